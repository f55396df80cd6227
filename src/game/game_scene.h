#pragma once
#include <cstdint>

struct Program;
struct PlayResult;
struct SceneTransition;

enum class GameMode { Trial, Endless };

// Placeholder until the play loop lands.
class GameScene {
public:
    GameScene(Program& program, GameMode mode);
    void frame(PlayResult& playResult, const SceneTransition& transition);

private:
    Program& program_;
    GameMode mode_;
};
