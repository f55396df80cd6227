/*
 * Hands out recorded or given seeds, each entry once: either a single seed to whichever game asks
 * first, or a journal's seeds matched by exact frame.
 */
#include "platform/session/seed_source.h"

namespace platform {

bool OneSeed::take(long long, std::uint32_t& seed) {
    if (taken_) return false;
    taken_ = true;
    seed = seed_;
    return true;
}

JournalSeeds::JournalSeeds(const std::vector<ScriptEvent>& journal) {
    // Frame 0's seed is the session's own, read before the first frame.
    for (const ScriptEvent& event : journal)
        if (event.kind == ScriptEvent::Seed && event.frame > 0)
            seeds_.push_back({event.frame, event.seed, false, event.down});
}

bool JournalSeeds::take(long long frame, std::uint32_t& seed) {
    for (Reseed& r : seeds_) {
        // Relies on the journal being in frame order. Two seeds in one frame go out on successive
        // calls.
        if (r.frame > frame) break;
        if (r.frame == frame && !r.taken) {
            r.taken = true;
            seed = r.seed;
            ownScenery_ = r.ownScenery;
            return true;
        }
    }
    return false;
}

}  // namespace platform
