/*
 * Judges whether a journal's play fits the time it had. clockProblem has to come first: it holds
 * the journal's clock against its frame count and, finding nothing wrong, fills the GamePlay that
 * liveProblem then sets against the server's issue and submission times. Both return an empty
 * string for no objection.
 */
#include "server/fair_play.h"

#include "server/journal_check.h"

namespace server {
namespace {

std::string seconds(long long ms) { return std::to_string(ms / 1000) + "." + std::to_string((ms % 1000) / 100) + " s"; }

}  // namespace

std::string clockProblem(const std::vector<platform::ScriptEvent>& events, long long from, long long to,
                         GamePlay& play) {
    // Reset first, so an empty range or a problem leaves zeros, not an earlier game's totals.
    play = GamePlay{};
    if (to <= from) return "";
    const std::vector<long long> clock = clockReadings(events, from, to);
    for (std::size_t k = 1; k < clock.size(); ++k) {
        const long long frames = static_cast<long long>(k);
        const long long counted = clock[k] - clock[0];
        // Both bounds run from the first reading, not frame to frame, so one short hitch passes:
        // at 60 frames the count may lie from 600 to 12500 ms.
        if (counted < frames * 1000 / 60 - kClockLagMs)
            return "clock: at frame " + std::to_string(from + frames) + " the clock counted " + seconds(counted) +
                   " for " + std::to_string(frames) + " frames, slower than the 60 a second the game runs at most";
        if (counted > frames * 1000 / kSlowestFramesPerSecond + kStallBudgetMs)
            return "clock: at frame " + std::to_string(from + frames) + " the clock counted " + seconds(counted) +
                   " for " + std::to_string(frames) + " frames, more than " + std::to_string(kSlowestFramesPerSecond) +
                   " frames a second and a stall budget of " + seconds(kStallBudgetMs) + " allow";
    }
    play.frames = to - from;
    play.clockMs = clock.back() - clock.front();
    return "";
}

std::string liveProblem(long long issuedAt, long long submittedAt, const GamePlay& play) {
    const long long passed = submittedAt - issuedAt;
    const long long least = play.frames * 1000 / 60;
    // 3600 frames need 60000 ms: with the slack, 57000 ms passed is accepted and 56999 is not.
    if (least > passed + kLiveSlackMs)
        return "live: the journal holds " + seconds(least) + " of play at 60 frames a second, but only " +
               seconds(passed) + " passed since its game was issued";
    if (play.clockMs > passed + kLiveSlackMs)
        return "live: the journal's clock counts " + seconds(play.clockMs) + " of play, but only " + seconds(passed) +
               " passed since its game was issued";
    // Time the journal's clock does not cover is taken as the wait before the first frame, so a
    // late submission uses up the window too.
    if (passed - play.clockMs > kSeedWindowMs + kLiveSlackMs)
        return "live: the game began " + seconds(passed - play.clockMs) +
               " after its seed was issued; a seed is good for " + seconds(kSeedWindowMs);
    return "";
}

}  // namespace server
