#pragma once
// Seeds the ranking server issued, on their way to the game: a new game takes one (through
// platform::takeIssuedSeed) and reseeds its random source with it, so a shared score cannot come
// from a seed its player picked. A back end with no source plays every game on its own seed.

#include "platform/session/input_script.h"

#include <cstdint>
#include <vector>

namespace platform {

// A client keeps a seed the server issued at hand for the next game this long, then asks for a
// fresh one; a seed older than kSeedUsableMs goes to no game. The server ranks a game only when
// it began soon enough after its seed was issued for that (server/fair_play.h), so a seed is
// known minutes, not hours, before its game.
constexpr long long kSeedRefreshMs = 2LL * 60 * 1000;
constexpr long long kSeedUsableMs = 4LL * 60 * 1000;

class SeedSource {
public:
    virtual ~SeedSource() = default;
    // A seed for the game built during `frame`, handed over once; false when none is at hand.
    virtual bool take(long long frame, std::uint32_t& seed) = 0;
    // Whether the game built on the seed last taken draws its scenery from a source of its own
    // (journals before format 3 recorded games that did not).
    virtual bool ownScenery() const { return true; }
};

// One seed, for the first game that asks (the runner's --issued-seed).
class OneSeed final : public SeedSource {
public:
    explicit OneSeed(std::uint32_t seed) : seed_(seed) {}
    bool take(long long frame, std::uint32_t& seed) override;

private:
    std::uint32_t seed_;
    bool taken_ = false;
};

// The seeds a journal recorded (`F seed S` past frame 0), each for the game built in its frame:
// a replay reseeds where the recorded session did, without the server.
class JournalSeeds final : public SeedSource {
public:
    explicit JournalSeeds(const std::vector<ScriptEvent>& journal);
    bool any() const { return !seeds_.empty(); }
    bool take(long long frame, std::uint32_t& seed) override;
    bool ownScenery() const override { return ownScenery_; }

private:
    struct Reseed {
        long long frame;
        std::uint32_t seed;
        bool taken;
        bool ownScenery;
    };
    std::vector<Reseed> seeds_;
    bool ownScenery_ = true;
};

}  // namespace platform
