/*
 * Keeps one program-wide recording, in which setting calls edit the current state and draws share
 * a saved copy of it until it is marked changed.
 */
#include "platform/render/frame_recording.h"

namespace platform::renderer {

DrawCommand* FrameRecording::add(DrawCommand::Kind kind) {
    if (!recordingOn) return nullptr;
    if (stateChanged || states.empty()) {
        states.push_back(current);
        stateChanged = false;
    }
    DrawCommand& command = commands.emplace_back();
    command.kind = kind;
    command.state = static_cast<std::uint32_t>(states.size() - 1);
    // Valid only until the next add() or drop(), as growing the vector may move its commands.
    return &command;
}

void FrameRecording::drop() {
    states.clear();
    commands.clear();
    vertices.clear();
    indices.clear();
    texts.clear();
    stateChanged = true;
}

FrameRecording& recording() {
    static FrameRecording instance;
    return instance;
}

RenderState& changeState() {
    FrameRecording& r = recording();
    r.stateChanged = true;
    return r.current;
}

}  // namespace platform::renderer
