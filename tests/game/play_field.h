#pragma once
// A game scene driven frame by frame in this process, headless and without drawing, with its
// trace collected. Rules are checked by placing shots and targets by hand.

#include "game/game_scene.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "program/program.h"

#include <memory>
#include <string>
#include <vector>

struct PlayField {
    explicit PlayField(GameMode mode = GameMode::Trial, PlayResult start = PlayResult{}, std::uint32_t seed = 77) {
        platform::HeadlessOptions options;
        options.seed = seed;
        options.traceSink = [this](const std::string& line) { trace.push_back(line); };
        platform::useHeadless(options);
        platform::init(platform::kScreenWidth, platform::kScreenHeight, "test");
        platform::processMessages();
        program = std::make_unique<Program>();
        program->playResult = start;
        program->sceneId = mode == GameMode::Trial ? SceneId::TrialMode : SceneId::EndlessMode;
        // The wipe rests open during play.
        program->transition.counter = 0;
        scene = std::make_unique<GameScene>(*program, mode);
    }
    ~PlayField() {
        scene.reset();
        platform::shutdown();
    }

    void frame() {
        platform::processMessages();
        scene->frame(program->playResult, program->transition);
    }

    // Trace lines of one event.
    std::vector<std::string> events(const std::string& event) const {
        std::vector<std::string> out;
        for (const std::string& line : trace)
            if (line.find("\"event\":\"" + event + "\"") != std::string::npos) out.push_back(line);
        return out;
    }

    // A standing target at (x, y) in `slot`, and a shot in `shotSlot` at depth `z` on the line
    // that passes (x + dx, y + dy) there.
    void standTarget(int slot, float x, float y) {
        Target& t = scene->targets[slot];
        t.active = true;
        t.exploding = false;
        t.x = x;
        t.y = y;
        t.z = 250;
        t.age = 0;
    }
    void placeShot(int shotSlot, float x, float y, float z) {
        Shot& s = scene->shots[shotSlot];
        s.active = true;
        s.x = x;
        s.y = y;
        s.z = z;
        s.speed = 20;
        s.aimX = 0;
        s.aimY = 100;
    }

    std::vector<std::string> trace;
    std::unique_ptr<Program> program;
    std::unique_ptr<GameScene> scene;
};
