#pragma once
// What the server learns from a journal's text before it replays it: whether the game could have
// written it, and how far it runs. The replay itself judges everything else.

#include <cstdint>
#include <string>
#include <vector>

namespace server {

struct JournalCheck {
    std::string problem;    // empty when the journal may be replayed
    long long endFrame = 0; // the frame before which the replay stops
    // The seeds of its `F seed S` lines past frame 0 (format 2): where the game was reseeded
    // with a seed the server issued. A line in the last frame the replay runs is left out (the
    // next game, begun as the result was recorded, plays no frame).
    std::vector<std::uint32_t> reseeds;
};

// `release` is the game's release the runner plays ("1.1.0"); `frameLimit` the most frames a
// replay may run. Reads formats 1 and 2 (which adds reseeds). Refuses a journal of another
// release or format, a damaged line, one that is
// cut short (no `end`), goes on after its `end` or back in time, runs past the limit, or holds
// commands the game never records (a script's test-only `writes`, pads, sticks).
JournalCheck checkJournal(const std::string& text, const std::string& release, long long frameLimit);

// The journal cut before `frame`: its lines of earlier frames, then `frame end` (a replay of it
// stops where that frame would begin).
std::string journalBefore(const std::string& text, long long frame);

// A digest of the game a journal plays up to `untilFrame` (where the result screen comes up):
// its input without comments, spacing, or anything after that frame, so that the same game with
// another name typed into it has the same digest. Hex SHA-256.
std::string gameDigest(const std::string& text, long long untilFrame);

}  // namespace server
