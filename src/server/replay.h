#pragma once
// Replays a journal with the headless runner in a child process of its own: a fresh work folder
// beside a link to the game's data, limits on CPU time, memory and frames, and the ranking the
// replay wrote read back.

#include "server/rank_data.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace server {

struct ReplayLimits {
    long long cpuSeconds = 120;
    long long wallSeconds = 240;
    long long memoryBytes = 1LL << 30;          // 0: no limit (AddressSanitizer reserves terabytes)
    const std::atomic<bool>* cancel = nullptr;  // set: the replay is stopped (the server stops)
};

// One line of the replay's trace that tells what the game did: its frame, event and fields.
struct TraceEvent {
    long long frame = 0;
    std::string event;
    nlohmann::json fields;
};

struct ReplayOutcome {
    std::string problem;                  // empty when the replay ran to its end
    std::vector<RankDataRecord> records;  // what it wrote into its (empty) ranking
    long long resultFrame = -1;           // the frame the first result screen came up, or -1
    struct Reseed {
        long long frame;
        std::uint32_t seed;
    };
    std::vector<Reseed> reseeds;          // where the game reseeded its random source, in order
    std::vector<long long> resultFrames;  // every frame a result screen came up, in order
    std::vector<TraceEvent> play;         // spawns, shots, hits, misses and level-ups, in order
};

// `endFrame` is the journal's `end`; `scratch` a folder for the run's files.
ReplayOutcome replayJournal(const std::string& runner, const std::string& gameData, const std::string& scratch,
                            const std::string& journal, long long endFrame, const ReplayLimits& limits);

}  // namespace server
