#pragma once
#include <cstdint>

struct Program;
struct PlayResult;
struct SceneTransition;

// Placeholder until the records screens land.
class PauseScreen {
public:
    explicit PauseScreen(Program& program);
    void frame(const SceneTransition& transition);
    std::int32_t returnScene = 0;  // set by the scene switch

private:
    Program& program_;
};
