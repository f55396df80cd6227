#pragma once
#include "frontend/menu.h"
#include "frontend/menu_grid.h"

#include <cstdint>

struct Program;
struct SceneTransition;

// The hub: title picture, the mode menu and the rules, over the grid on black.
class TitleScene {
public:
    explicit TitleScene(Program& program);
    void frame(const SceneTransition& transition);

    static constexpr int kRuleLineRoom = 64;

    MenuGrid grid;
    Menu menu;
    std::int32_t picture = -1;
    std::int32_t ruleLineCount = 0;
    const char* ruleLines[kRuleLineRoom] = {};

private:
    Program& program_;
};
