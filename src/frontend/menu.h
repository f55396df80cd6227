#pragma once
// What every menu of the game shares: white labels in a column, a red square that glides to the
// chosen entry, Up and Down with auto-repeat, one confirm key, and a choice carried out only once
// the wipe has closed. A menu screen runs the steps below inside its own frame routine, in the
// order its screen asks for.

#include <cstdint>
#include <initializer_list>
#include <span>

struct FontPair;
struct Program;
struct SceneTransition;

struct MenuItem {
    float x = 0;  // top left of the label
    float y = 0;
    const char* label = "";
    std::int32_t font = -1;  // set to the large font before every draw
};

// The red square; it heads for the row of `index` at up to 10 pixels a frame.
struct MenuSelector {
    float x = 0;  // centre of the square
    float y = 260;
    float speedX = 0;
    float speedY = 0;
    std::int32_t baseY = 260;  // centre y belonging to entry 0
    std::int8_t index = 0;
};

constexpr int kMenuItemRoom = 4;  // the title menu is the longest

struct Menu {
    MenuItem items[kMenuItemRoom];
    std::int32_t itemCount = 0;
    MenuSelector selector;
    std::int8_t menuCursor = 0;  // the selected entry
};

// Entry i's label at (labelX, 250 + 40 i), the square at selectorX on entry 0. Labels beyond the
// room are left out.
Menu makeMenu(std::initializer_list<const char*> labels, float labelX, float selectorX);

// Up and Down with auto-repeat every 10 frames, wrapping at both ends; each move plays the move
// sound. Nothing moves while a confirmed choice waits for the wipe.
void navigateMenu(Menu& menu, Program& program);

void drawMenuLabels(Menu& menu, const FontPair& fonts);

// Moves the square one step toward the selected row and draws it.
void stepMenuSelector(Menu& menu);

// Accepts a confirm when `condition` holds and no choice is waiting: plays the confirm sound,
// asks the wipe to close and locks the menus. While locked it keeps asking, so a confirm made
// while the wipe was still closed from the last switch is not undone by the wipe's reopening.
void confirmMenu(bool condition, Program& program);

// On the frame the wipe reports closed: writes the scene `choices` gives for the cursor (if it
// gives one) and unlocks the menus.
void carryOutMenu(const Menu& menu, const SceneTransition& transition, std::span<const std::int32_t> choices,
                  Program& program);
