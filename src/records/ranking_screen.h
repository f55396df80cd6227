#pragma once
#include <cstdint>

struct Program;
struct PlayResult;
struct SceneTransition;

// Placeholder until the records screens land.
class RankingScreen {
public:
    explicit RankingScreen(Program& program);
    void frame(const SceneTransition& transition);


private:
    Program& program_;
};
