#pragma once
// The figures that tell a person's game from a program's, worked out from the replay's trace
// (when targets appeared, shots were fired, targets were hit and escaped) and the journal's
// mouse, and the line past which a game is held for review rather than ranked.
//
// Where the lines come from:
// - A person's simple reaction to a light takes about 200-250 ms (Welford, "Reaction Times",
//   1980; Jain et al., "A comparative study of visual and auditory reaction times", Int. J. Appl.
//   Basic Med. Res. 5(2), 2015: 247 ms visual). Responses faster than 100-150 ms are counted as
//   anticipations, not reactions (Whelan, "Effective analysis of reaction time data", The
//   Psychological Record 58, 2008).
// - Pointing at a target that appears somewhere new adds a movement time that grows with the
//   distance over the target's size, by Fitts' law (Fitts 1954); for a mouse MT = a + b log2(D/W
//   + 1) with throughputs of 3.7-4.9 bits/s (Soukoreff & MacKenzie, "Towards a standard for
//   pointing device evaluation", IJHCS 61, 2004), so a few hundred milliseconds for the game's
//   distances. A person's shot at a target just shown thus comes 300 ms or more after it.
// - People who hit the dead centre do not do so every time: pointing endpoints scatter about the
//   target's centre (the basis of the effective width in ISO 9241-9).

#include "platform/session/input_script.h"
#include "server/replay.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace server {

// A shot this soon after its target appeared is no reaction to it.
constexpr long long kAnticipationMs = 150;
// The middle of a person's times from appearance to the hitting shot is no faster than this.
constexpr long long kFastestMedianMs = 300;
// Held when this share of hits or more came faster than kAnticipationMs (at 4 hits or more).
constexpr double kMostAnticipatedShare = 0.25;
// The times judge aimed play only: a player who holds the button while sweeping the field (a
// shot every 5 frames) hits some targets the moment they appear by luck, with most shots wasted
// and few dead centres. Aimed: at most this many shots a hit, or this share of dead centres.
constexpr long long kAimedShotsPerHit = 2;
constexpr double kAimedCentreShare = 0.5;
// Held when this share of hits or more hit the dead centre (grade 3), at 20 hits or more.
constexpr double kMostCentreShare = 0.95;
constexpr long long kCentreHitsToJudge = 20;
constexpr long long kHitsToJudgeTimes = 5;

struct PlayFigures {
    long long hits = 0, misses = 0, shots = 0;
    long long medianShotMs = -1;  // appearance to the shot that hit, the middle of them
    long long fastestShotMs = -1;
    long long anticipated = 0;    // hits whose shot came sooner than kAnticipationMs
    long long centreHits = 0;     // grade 3
    long long longestRun = 0;     // hits in a row without a target escaping
    long long markerTravel = 0;   // pixels the cursor moved during the game
    long long fastestMarker = 0;  // pixels a second, over its fastest frame
    long long playedMs = 0;       // frames at 60 a second
};

// The figures of the game played from frame `from` to `to`.
PlayFigures figuresOf(const std::vector<TraceEvent>& play, const std::vector<platform::ScriptEvent>& journal,
                      long long from, long long to);
// Why a game with these figures is beyond what people do, or empty.
std::string heldBecause(const PlayFigures& figures);
nlohmann::json figuresJson(const PlayFigures& figures);

// A digest of what the replay did in the game from `from` to `to`: its spawns, shots, hits,
// misses and level-ups, each by its frame counted from the game's first, so that the same game
// renamed, or with input that changed nothing, has the same digest. Hex SHA-256.
std::string playDigest(const std::vector<TraceEvent>& play, long long from, long long to);

}  // namespace server
