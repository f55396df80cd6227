#pragma once
#include "frontend/menu.h"

#include <cstdint>

struct FontPair;
struct Program;
struct SceneTransition;

// The game-over picture with "Retry", "Title" and "Exit". It confirms only while a Shift key and
// a Ctrl key are held together, so that every letter can go into the name beside it.
struct GameOverPanel {
    Menu menu;  // the items, the selector and `menuCursor`
    std::int32_t picture = -1;

    GameOverPanel();
    // Navigate, confirm, and once the wipe has closed write the chosen scene.
    void input(Program& program, const SceneTransition& transition);
    // The picture, then the labels, then the selector step.
    void draw(const FontPair& fonts);
};

// Whether the keys held now confirm the panel: a Shift and a Ctrl, either side of each.
bool shiftAndCtrlHeld(const Program& program);
