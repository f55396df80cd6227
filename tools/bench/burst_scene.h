#pragma once
// The heaviest play the rules allow, shared by the benchmarks: a game scene with every panel of
// the corridor lit, shots kept in flight, and ten targets bursting at once.

#include "game/game_scene.h"
#include "platform/platform.h"
#include "program/program.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace bench {

inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * (v.size() - 1))];
}

class BurstScene {
public:
    BurstScene() {
        program_ = std::make_unique<Program>();
        scene_ = std::make_unique<GameScene>(*program_, GameMode::Endless);
        // Let the corridor build and the plates come in, then light what is still dark.
        for (int i = 0; i < 120; ++i) {
            platform::clearScreen();
            step();
            platform::present();
            platform::processMessages();
        }
        lightEveryPanel();
    }

    // The first `count` shots are launched again whenever they have landed.
    void keepShots(int count) {
        for (int s = 0; s < count; ++s)
            if (!scene_->shots[s].active) scene_->shots[s].launch(460.0f + 25 * s, 90);
    }

    // The scene's frame routine: simulation and the recording of its draws.
    void step() { scene_->frame(program_->playResult, program_->transition); }

    bool anyBursting() const {
        for (const Target& t : scene_->targets)
            if (t.exploding) return true;
        return false;
    }

    void burst(int slot) {
        Target& t = scene_->targets[slot];
        t.spawn();
        t.explode();
    }

    void burstAll() {
        for (Target& t : scene_->targets) t.active = false;  // the scene's own spawns stay out
        for (int slot = 0; slot < GameScene::kTargets; ++slot) burst(slot);
    }

    GameScene& scene() { return *scene_; }

private:
    void lightEveryPanel() {
        scene_->stage.forEachPair([](Panel& a, Panel& b, int, int, bool) {
            a.visible = true;
            b.visible = true;
        });
    }

    std::unique_ptr<Program> program_;
    std::unique_ptr<GameScene> scene_;
};

}  // namespace bench
