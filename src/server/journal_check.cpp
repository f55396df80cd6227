/*
 * Checks a journal's text and derives from it what a replay of it needs. checkJournal parses the
 * whole text into events first, then walks them once and returns at the first rule broken, so its
 * lists may be half filled whenever `problem` is set. journalBefore cuts the raw text line by
 * line, while clockReadings works from events already parsed; the calls share no state.
 */
#include "server/journal_check.h"

#include <algorithm>
#include <sstream>

namespace server {

JournalCheck checkJournal(const std::string& text, long long frameLimit) {
    JournalCheck check;
    if (text.empty()) {
        check.problem = "the journal is empty";
        return check;
    }
    std::istringstream in(text);
    std::string error;
    if (!platform::parseInputScript(in, check.events, error, true)) {
        check.problem = error;
        return check;
    }
    const std::string header = text.substr(0, text.find('\n'));
    std::istringstream words(header);
    std::string magic;
    words >> magic >> check.format;
    for (const platform::ScriptEvent& e : check.events) {
        using K = platform::ScriptEvent;
        if (e.kind == K::Writes || e.kind == K::Pad || e.kind == K::Stick) {
            const char* name = e.kind == K::Writes ? "writes" : e.kind == K::Pad ? "pad" : "stick";
            check.problem =
                "frame " + std::to_string(e.frame) + ": the command '" + name + "' is not one the game records";
            return check;
        }
        if (e.frame > frameLimit) {
            check.problem = "the journal runs to frame " + std::to_string(e.frame) + ", past the limit of " +
                            std::to_string(frameLimit);
            return check;
        }
        if (e.kind == K::End) check.endFrame = e.frame;
        if (e.kind == K::Seed && e.frame > 0) {
            check.reseeds.push_back(e.seed);
            check.reseedFrames.push_back(e.frame);
        }
    }
    // A game built in the last frame the replay runs plays none of its own: the game sent its
    // result in the frame the player chose to play again, and that next game is no part of it.
    while (!check.reseedFrames.empty() && check.reseedFrames.back() >= check.endFrame - 1) {
        // With endFrame 500 a reseed at frame 499 is dropped and one at 498 stays. Both lists are
        // popped together, since one index names the same reseed in each.
        check.reseedFrames.pop_back();
        check.reseeds.pop_back();
    }
    return check;
}

std::string journalBefore(const std::string& text, long long frame) {
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    std::string out = line + "\n";
    while (std::getline(in, line)) {
        std::istringstream words(line);
        long long at = -1;
        std::string command;
        // A line that does not begin with a number and a word is dropped, and so is the old end,
        // since a new one at `frame` is added after the loop.
        if (!(words >> at >> command) || command == "end") continue;
        if (at < frame) out += line + "\n";
    }
    return out + std::to_string(frame) + " end\n";
}

std::vector<long long> clockReadings(const std::vector<platform::ScriptEvent>& events, long long from, long long to) {
    std::vector<long long> out;
    if (to < from) return out;
    out.reserve(static_cast<std::size_t>(to - from + 1));
    // The virtual clock in whole milliseconds, rounded down: frames 1, 2 and 3 give 16, 33 and 50.
    for (long long k = from; k <= to; ++k) out.push_back(k * 1000 / 60);
    // Slot `e.frame - from` belongs to that frame; of several clock events in one frame, the last
    // in `events` wins.
    for (const platform::ScriptEvent& e : events)
        if (e.kind == platform::ScriptEvent::Clock && e.frame >= from && e.frame <= to && !e.clock.empty())
            out[static_cast<std::size_t>(e.frame - from)] = e.clock.front();
    return out;
}

}  // namespace server
