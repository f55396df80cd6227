#include "platform/session/session_input.h"

#include "platform/host/host.h"
#include "platform/platform.h"
#include "platform/session/trace_line.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

SessionInput::~SessionInput() {
    if (traceFile_) std::fclose(traceFile_);
}

void SessionInput::replay(std::vector<ScriptEvent> replay) {
    // The seeds are copied out first, since the next line moves the vector away.
    seeds_ = std::make_unique<JournalSeeds>(replay);
    replay_ = std::make_unique<ScriptPlayer>(std::move(replay));
}

void SessionInput::useSeedSource(std::unique_ptr<SeedSource> source) {
    if (!replay_) seeds_ = std::move(source);
}

void SessionInput::record(const std::string& path, std::size_t byteLimit) {
    if (!replay_ && !path.empty()) journal_.addFile(path, byteLimit);
}

bool SessionInput::traceInto(const std::string& path) {
    tracePath_ = path;
    if (path.empty()) return true;
    if ((traceFile_ = std::fopen(path.c_str(), "w"))) {
        // Whole lines as they happen: a trace can be followed live while the game plays
        // (events are few, a handful a second).
        std::setvbuf(traceFile_, nullptr, _IOLBF, 0);
        return true;
    }
    const int error = errno ? errno : EIO;
    errorLine("cannot write the trace %s: %s", path.c_str(), std::strerror(error));
    traceError_ = error;
    return false;
}

void SessionInput::traceInto(std::function<void(const std::string&)> sink) { traceSink_ = std::move(sink); }

void SessionInput::typed(const std::string& utf8) {
    if (replay_) return;
    journal_.typed(journalledTyping(utf8));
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
        mouseX_ = cursorX_ = in.mouseX;
        mouseY_ = cursorY_ = in.mouseY;
    }
    pad_.feed(in, cursorX_, cursorY_);
    in.mouseX = cursorX_;
    in.mouseY = cursorY_;
    // Written into the journal as the Z it stands for: a replay needs no rule to repeat it.
    if (returnHoldsZ() && in.keys[key::Return]) in.keys[key::Z] = 0x80;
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
        // With no recorded reading, time runs at 60 frames a second: frame 90 gives 90 * 1000 / 60
        // = 1500 ms.
        return static_cast<int>((frame < 0 ? 0 : frame) * 1000 / 60);
    }
    journal_.clockRead(frame, real);
    return real;
}

void SessionInput::trace(long long frame, const std::string& fields) {
    if (!traceFile_ && !traceSink_) return;
    const std::string line = traceLine(frame, fields);
    // A full disk or /dev/full: said once at the end, and the program's status tells it.
    if (traceFile_ && std::fprintf(traceFile_, "%s\n", line.c_str()) < 0 && !traceError_)
        traceError_ = errno ? errno : EIO;
    if (traceSink_) traceSink_(line);
}

bool SessionInput::stop(long long frame) {
    if (traceFile_) {
        const bool flushed = std::fflush(traceFile_) == 0 && !std::ferror(traceFile_);
        if (!flushed && !traceError_) traceError_ = errno ? errno : EIO;
        if (std::fclose(traceFile_) != 0 && !traceError_) traceError_ = errno ? errno : EIO;
        if (traceError_) errorLine("cannot write the trace %s: %s", tracePath_.c_str(), std::strerror(traceError_));
    }
    traceFile_ = nullptr;
    journal_.finish(frame);
    return traceError_ == 0;
}

}  // namespace platform
