/*
 * Turns a replay's trace and mouse journal into figures, then judges them. figuresOf walks the
 * trace once, pairing each hit with its target's appearance and the latest shot, and then walks
 * the journal for cursor travel. heldBecause reads only the finished figures, and playDigest works
 * from the trace alone. The trace and the journal must be in frame order, and a game covers the
 * frames from `from` up to but not including `to`.
 */
#include "server/play_figures.h"

#include "server/sha256_hex.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace server {
namespace {

// A missing or non-integer field reads as -1.
long long field(const TraceEvent& e, const char* key) {
    return e.fields.contains(key) && e.fields[key].is_number_integer() ? e.fields[key].get<long long>() : -1;
}

// Division drops the fraction: 8 frames give 133 ms and 9 give 150, so a shot counts as
// anticipated at 8 frames or fewer.
long long framesToMs(long long frames) { return frames * 1000 / 60; }

}  // namespace

PlayFigures figuresOf(const std::vector<TraceEvent>& play, const std::vector<platform::ScriptEvent>& journal,
                      long long from, long long to) {
    PlayFigures f;
    f.playedMs = framesToMs(std::max(0LL, to - from));
    std::map<long long, long long> appeared;  // target slot -> frame it appeared
    long long lastShot = -1, run = 0;
    std::vector<long long> times;
    for (const TraceEvent& e : play) {
        if (e.frame < from || e.frame >= to) continue;
        // A later spawn in the same slot replaces the earlier frame, so a hit is timed from the
        // newest target there.
        if (e.event == "spawn") appeared[field(e, "target")] = e.frame;
        if (e.event == "fire") {
            lastShot = e.frame;
            ++f.shots;
        }
        if (e.event == "miss") {
            ++f.misses;
            run = 0;
        }
        if (e.event != "hit") continue;
        ++f.hits;
        f.longestRun = std::max(f.longestRun, ++run);
        if (field(e, "grade") == 3) ++f.centreHits;
        const auto seen = appeared.find(field(e, "target"));
        // The hit still counts, but it gets no time when its target appeared outside the game or
        // no shot followed the appearance.
        if (seen == appeared.end() || lastShot < seen->second) continue;
        const long long ms = framesToMs(lastShot - seen->second);
        times.push_back(ms);
        if (ms < kAnticipationMs) ++f.anticipated;
    }
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        f.fastestShotMs = times.front();
        // With an even count this takes the upper of the two middle times: 200, 250, 300 and 400
        // give 300.
        f.medianShotMs = times[times.size() / 2];
    }
    bool placed = false;
    long long x = 0, y = 0;
    for (const platform::ScriptEvent& e : journal) {
        // Mouse events before `from` still set the position, so the first step in the game is
        // measured from where the cursor already was.
        if (e.kind != platform::ScriptEvent::Mouse || e.frame >= to) continue;
        if (placed && e.frame >= from) {
            const long long step = std::llround(std::hypot(double(e.x - x), double(e.y - y)));
            f.markerTravel += step;
            // Each step is taken as one frame's movement: 5 pixels become 300 a second.
            f.fastestMarker = std::max(f.fastestMarker, step * 60);
        }
        placed = true;
        x = e.x;
        y = e.y;
    }
    return f;
}

std::string heldBecause(const PlayFigures& f) {
    const bool aimed =
        f.shots <= kAimedShotsPerHit * f.hits || double(f.centreHits) >= kAimedCentreShare * double(f.hits);
    // The median stays -1 when no hit could be timed, and that must not pass for a fast one.
    if (aimed && f.hits >= kHitsToJudgeTimes && f.medianShotMs >= 0 && f.medianShotMs < kFastestMedianMs)
        return "the middle of its times from a target's appearance to the shot that hit it is " +
               std::to_string(f.medianShotMs) + " ms; a person's reaction and aim take " +
               std::to_string(kFastestMedianMs) + " ms or more";
    // At 4 hits a single anticipated one is already a quarter, enough to hold the game.
    if (aimed && f.hits >= 4 && double(f.anticipated) >= kMostAnticipatedShare * double(f.hits))
        return std::to_string(f.anticipated) + " of its " + std::to_string(f.hits) + " hits came sooner than " +
               std::to_string(kAnticipationMs) + " ms after the target appeared, faster than a person reacts";
    // This test applies to unaimed play too; at 20 hits it takes 19 dead centres.
    if (f.hits >= kCentreHitsToJudge && double(f.centreHits) >= kMostCentreShare * double(f.hits))
        return std::to_string(f.centreHits) + " of its " + std::to_string(f.hits) +
               " hits struck the dead centre; a person's aim scatters";
    return "";
}

nlohmann::json figuresJson(const PlayFigures& f) {
    return nlohmann::json{{"hits", f.hits},
                          {"misses", f.misses},
                          {"shots", f.shots},
                          {"medianShotMs", f.medianShotMs},
                          {"fastestShotMs", f.fastestShotMs},
                          {"anticipatedHits", f.anticipated},
                          {"centreHits", f.centreHits},
                          {"longestRunWithoutMiss", f.longestRun},
                          {"markerTravelPx", f.markerTravel},
                          {"fastestMarkerPxPerS", f.fastestMarker},
                          {"playedMs", f.playedMs}};
}

std::string playDigest(const std::vector<TraceEvent>& play, long long from, long long to) {
    std::string canonical;
    for (const TraceEvent& e : play) {
        if (e.frame < from || e.frame >= to) continue;
        // Counting from `from` makes the digest independent of where the game starts in the
        // replay: frame 630 of a game from 600 is written as 30.
        canonical += std::to_string(e.frame - from) + " " + e.event + " " + e.fields.dump() + "\n";
    }
    return sha256Hex(canonical);
}

}  // namespace server
