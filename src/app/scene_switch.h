#pragma once
#include <cstdint>
#include <memory>

#include "frontend/splash_scene.h"
#include "frontend/title_scene.h"
#include "game/game_scene.h"
#include "records/pause_screen.h"
#include "records/ranking_screen.h"
#include "records/result_screen.h"

struct Program;

// The main loop's scene slots, one per scene kind; a slot holds its object from construction
// until the switch destroys it.
struct Scenes {
    std::unique_ptr<SplashScene> splash;
    std::unique_ptr<TitleScene> title;
    std::unique_ptr<GameScene> trialMode;
    std::unique_ptr<GameScene> endlessMode;
    std::unique_ptr<PauseScreen> pause;
    std::unique_ptr<ResultScreen> result;
    std::unique_ptr<RankingScreen> ranking;
};

// Builds the scene object of kind `id` in its slot. Start-up makes the splash this way; every
// other scene comes from the switch.
void constructScene(Scenes& scenes, Program& program, std::int32_t id);

// Runs the frame routine of the scene `sceneId` names; then, if the wipe reports closed, destroys
// that scene and constructs the one the new `sceneId` names, with the switch's side effects.
void runSceneStep(Scenes& scenes, Program& program);

// The switch alone: destroys the scene `ran` and builds what `program.sceneId` now names.
void switchScenes(Scenes& scenes, Program& program, std::int32_t ran);

void destroyAllScenes(Scenes& scenes);
