#pragma once
// What every back end with a player feeds the game besides its own events: the pad, and the
// journal of the session, written while the player plays or played back in place of the
// player's input (the back end's own keys and closing keep working during a replay); and the
// game's trace. The window and the page each read their events and hand them here, as a
// journal wraps a system's events.

#include "platform/host/backend.h"
#include "platform/input/pad_mapping.h"
#include "platform/session/input_script.h"
#include "platform/session/journal_writer.h"
#include "platform/session/script_player.h"
#include "platform/session/seed_source.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class SessionInput {
public:
    ~SessionInput();
    // Plays `replay` (a journal, already read, taken over: a long one is held once) in place of
    // the player's input; a replay records nothing.
    void replay(std::vector<ScriptEvent> replay);
    bool replaying() const { return replay_ != nullptr; }
    // Records the session's journal into `path` too (`byteLimit` 0 = unbounded).
    void record(const std::string& path, std::size_t byteLimit);
    // The trace goes to the file `path`, or to `sink` one line at a time. False (and said on
    // the error line) when the file cannot be made.
    bool traceInto(const std::string& path);
    void traceInto(std::function<void(const std::string&)> sink);

    // The pad the back end reads its controllers into.
    PadState& pad() { return pad_; }
    // The player's typing and key presses, on their way to the text-entry field.
    void typed(const std::string& utf8);
    void composing(const std::string& utf8);
    void editKey(int scanCode);
    void closeButton() { journal_.closeButton(); }

    // The frame's keyboard and mouse are in `in` (`mouseX/Y` where the mouse stands): adds the
    // pad, or puts the replayed input in their place, and writes the journal. False when a
    // replayed journal has ended.
    bool finishFrame(long long frame, InputSnapshot& in);

    // One event of the game, as the runner writes its trace.
    void trace(long long frame, const std::string& fields);

    std::uint32_t seed(std::uint32_t real);
    // Seeds the server issued reach a recorded session from `source` (none: no game is
    // reseeded); a replay takes them from its journal instead.
    void useSeedSource(std::unique_ptr<SeedSource> source);
    SeedSource* seedSource() { return seeds_.get(); }
    // The game reseeded its random source during `frame`: the journal says so.
    void reseeded(long long frame, std::uint32_t seed, bool ownScenery) { journal_.reseed(frame, seed, ownScenery); }
    int millis(long long frame, int real);
    // What was recorded reaches the files (the page then stores them).
    void flushJournal() { journal_.flush(); }
    // The journal as it stands during `frame`, ended there so that it replays; false when
    // nothing is recorded.
    bool journalSoFar(long long frame, std::string& text) { return journal_.soFar(frame, text); }
    // Ends the journal and the trace; false when the trace file lost lines (said once).
    bool stop(long long frame);

private:
    PadState pad_;
    JournalWriter journal_;
    std::unique_ptr<ScriptPlayer> replay_;
    std::unique_ptr<SeedSource> seeds_;
    std::FILE* traceFile_ = nullptr;
    std::string tracePath_;
    int traceError_ = 0;  // the first failed write's cause
    std::function<void(const std::string&)> traceSink_;
    int cursorX_ = 0, cursorY_ = 0;
    int mouseX_ = INT_MIN, mouseY_ = INT_MIN;
};

}  // namespace platform
