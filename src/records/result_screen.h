#pragma once
#include <cstdint>

struct Program;
struct PlayResult;
struct SceneTransition;

// Placeholder until the records screens land.
class ResultScreen {
public:
    explicit ResultScreen(Program& program, const PlayResult& playResult);
    void frame(const SceneTransition& transition);
    std::uint8_t recordResult = 0;  // set by the scene switch

private:
    Program& program_;
};
