#pragma once
#include "game/play_timer.h"
#include "game/shot.h"
#include "game/status_bar.h"
#include "game/target.h"
#include "stage/marker.h"
#include "stage/stage.h"

#include <cstdint>

struct Program;
struct PlayResult;
struct SceneTransition;

enum class GameMode { Trial, Endless };

// The play field of both game modes: fires shots, grades hits, spawns targets, counts misses,
// raises the level and decides when the game ends or pauses. The result lives in PlayResult.
class GameScene {
public:
    static constexpr int kShots = 4;
    static constexpr int kTargets = 10;

    GameScene(Program& program, GameMode mode);
    void frame(PlayResult& playResult, const SceneTransition& transition);

    // Declared in the order they are built: the order fixes the sequence of random draws.
    Stage stage;
    Shot shots[kShots];
    Target targets[kTargets];
    Marker marker;
    PlayTimer timer;
    std::int32_t frameCounter = 0;
    bool pauseRequested = false;
    StatusBar statusBar;

private:
    void fire();
    void flyShots(PlayResult& playResult);
    void spawnOnSchedule(const PlayResult& playResult);
    void stepTargets(const PlayResult& playResult);
    void checkLevel(PlayResult& playResult);
    void showStatus(const PlayResult& playResult);
    void runDebugOverlay(const PlayResult& playResult);
    void decideEnd(const SceneTransition& transition);

    Program& program_;
    GameMode mode_;
};
