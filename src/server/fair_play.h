#pragma once
// The rules that make a ranked game one played live on a seed nobody could rehearse: the
// journal's frames and clock against the server's clock since the game was issued.

#include "platform/session/input_script.h"
#include "platform/session/seed_source.h"

#include <string>
#include <vector>

namespace server {

// The loop never runs faster than 60 frames a second, so a journal's frames at 60 a second are
// the least time its play took. Slack: the server's clocks (processes sharing a board may run on
// hosts a little apart) and the request's way.
constexpr long long kLiveSlackMs = 3000;
// How long a seed is good for before its game must have begun: what the clients keep one at hand
// (platform/session/seed_source.h), and a minute for a refresh that failed once.
constexpr long long kSeedWindowMs = platform::kSeedUsableMs + 60 * 1000;
// The clock may lag the frames by no more than one pacing window of 20 frames (the loop makes up
// a late frame within its window) and rounding.
constexpr long long kClockLagMs = 400;
// The clock may run ahead of the frames down to 24 frames a second on average, and beyond that
// by the stall budget (a window dragged, a disk that hung): a slower clock came from an edit.
constexpr long long kSlowestFramesPerSecond = 24;
constexpr long long kStallBudgetMs = 10000;

// The issued game's frames and the time its clock counted, from its first frame to the end.
struct GamePlay {
    long long frames = 0;
    long long clockMs = 0;
};

// What is wrong with the journal's clock from frame `from` (the game's first) to `to`, or empty;
// `play` gets the game's frames and clock.
std::string clockProblem(const std::vector<platform::ScriptEvent>& events, long long from, long long to,
                         GamePlay& play);

// What is wrong with a game played between `issuedAt` and `submittedAt` (server ms), or empty:
// more play than the time allows, a clock that counts more time than passed, or a game begun
// after its seed's window.
std::string liveProblem(long long issuedAt, long long submittedAt, const GamePlay& play);

}  // namespace server
