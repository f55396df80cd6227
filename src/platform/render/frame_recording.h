#pragma once
// What the game asked to draw since the last present, with the drawing state of each call.

#include "platform/render/draw_command.h"
#include "platform/render/render_state.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::renderer {

struct FrameRecording {
    RenderState current;       // set by the setting calls, kept across frames
    bool stateChanged = true;  // `current` differs from states.back()
    bool recordingOn = false;  // false before start, after stop and with nothing to draw into

    std::vector<RenderState> states;
    std::vector<DrawCommand> commands;
    std::vector<Vertex3D> vertices;  // triangle lists
    std::vector<std::uint16_t> indices;
    std::vector<std::string> texts;

    // A new command stamped with the state in force; nullptr while nothing is recorded.
    DrawCommand* add(DrawCommand::Kind kind);
    // Forgets the frame's commands; the state stays.
    void drop();
};

FrameRecording& recording();

// Every setting call goes through here so that the next draw takes a fresh copy of the state.
RenderState& changeState();

}  // namespace platform::renderer
