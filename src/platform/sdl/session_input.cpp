/*
 * Feeds the game either live input or a played-back journal, and writes its trace. start settles
 * which: once replay_ is set, the player's typing, edit keys and frame input are dropped, and seed
 * and clock come from the journal where it has them. In live play these are journaled on their way
 * through, except text still being composed. stop ends the journal and tells whether the trace is
 * whole.
 */
#include "platform/sdl/session_input.h"

#include "platform/desktop/xdg_folders.h"
#include "platform/platform.h"
#include "platform/session/trace_line.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

void SessionInput::start(const WindowOptions& options, std::vector<ScriptEvent>* replay) {
    pads_.start();
    traceFile_ = options.traceFile;
    if (!traceFile_.empty() && !(trace_ = std::fopen(traceFile_.c_str(), "w"))) {
        errorLine("cannot write the trace %s: %s", traceFile_.c_str(), std::strerror(errno));
        traceFailed_ = true;
    }
    if (replay) {
        replay_ = std::make_unique<ScriptPlayer>(std::move(*replay));
        return;
    }
    if (!options.recordFile.empty()) journal_.addFile(options.recordFile, 0);
    const std::string lastSession = lastSessionJournalPath();
    if (!lastSession.empty()) journal_.addFile(lastSession, kLastSessionBytes);
}

bool SessionInput::event(const SDL_Event& event) { return pads_.handle(event, pad_); }

void SessionInput::typed(const std::string& utf8) {
    if (replay_) return;
    journal_.typed(utf8);
    deliverTypedText(utf8);
}

void SessionInput::composing(const std::string& utf8) {
    if (!replay_) deliverComposition(utf8);
}

void SessionInput::editKey(int scanCode) {
    if (replay_) return;
    journal_.editKey(scanCode);
    deliverEditKey(scanCode);
}

bool SessionInput::finishFrame(long long frame, InputSnapshot& in) {
    if (replay_) return replay_->playFrame(frame, in);
    // The cursor follows the mouse when it moves, and the pad otherwise.
    if (in.mouseX != mouseX_ || in.mouseY != mouseY_) {
        // Compared with the mouse's own last place, not the cursor's, so a mouse at rest leaves
        // the cursor where the pad moved it.
        mouseX_ = cursorX_ = in.mouseX;
        mouseY_ = cursorY_ = in.mouseY;
    }
    pad_.feed(in, cursorX_, cursorY_);
    in.mouseX = cursorX_;
    in.mouseY = cursorY_;
    // Written after the pad is merged in, so the journal gets the final cursor.
    journal_.frameInput(frame, in);
    return true;
}

std::uint32_t SessionInput::seed(std::uint32_t real) {
    if (replay_) return replay_->hasSeed() ? replay_->seed() : real;
    journal_.seed(real);
    return real;
}

int SessionInput::millis(long long frame, int real) {
    if (replay_) {
        int ms = 0;
        if (replay_->readClock(ms)) return ms;
        // Without a journaled reading, time follows the frame count at 60 a second: frame 90 reads
        // 1500 ms, and a negative frame reads 0.
        return static_cast<int>((frame < 0 ? 0 : frame) * 1000 / 60);
    }
    journal_.clockRead(frame, real);
    return real;
}

void SessionInput::trace(long long frame, const std::string& fields) {
    if (!trace_) return;
    // A full disk or /dev/full: said once at the end, and the program's status tells it.
    if (std::fprintf(trace_, "%s\n", traceLine(frame, fields).c_str()) < 0 && !traceFailed_) {
        traceFailed_ = true;
        traceError_ = errno;
    }
}

bool SessionInput::stop(long long frame) {
    if (trace_) {
        const bool flushed = std::fflush(trace_) == 0 && !std::ferror(trace_);
        // EIO stands in for an errno of 0, since the message below needs a nonzero traceError_. An
        // error kept by trace() stays.
        if (!flushed && !traceFailed_) traceError_ = errno ? errno : EIO;
        if (std::fclose(trace_) != 0 && flushed && !traceFailed_) traceError_ = errno;
        if (traceError_) {
            traceFailed_ = true;
            errorLine("cannot write the trace %s: %s", traceFile_.c_str(),
                      std::strerror(traceError_));
        }
    }
    trace_ = nullptr;
    journal_.finish(frame);
    pads_.stop();
    // A trace that never opened skips the block above, but still gives false here.
    return !traceFailed_;
}

}  // namespace platform
