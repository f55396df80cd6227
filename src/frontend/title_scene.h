#pragma once
#include <cstdint>

struct Program;
struct SceneTransition;

// Placeholder until the title menu lands: a black screen that waits.
class TitleScene {
public:
    explicit TitleScene(Program& program);
    void frame(const SceneTransition& transition);

private:
    Program& program_;
};
