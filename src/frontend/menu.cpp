#include "frontend/menu.h"

#include "platform/platform.h"
#include "program/program.h"

namespace {
constexpr int kRowPitch = 40;
constexpr float kFirstLabelY = 250;
constexpr double kSelectorTopSpeed = 10;

// Fires on the first frame of a press and every 10th frame of a hold after it.
bool repeats(std::int32_t holdFrames) { return holdFrames % 10 == 1; }
}  // namespace

Menu makeMenu(std::initializer_list<const char*> labels, float labelX, float selectorX) {
    Menu menu;
    for (const char* label : labels) {
        if (menu.itemCount == kMenuItemRoom) break;
        MenuItem& item = menu.items[menu.itemCount];
        item.x = labelX;
        item.y = kFirstLabelY + kRowPitch * menu.itemCount;
        item.label = label ? label : "";
        menu.itemCount += 1;
    }
    menu.selector.x = selectorX;
    return menu;
}

// In: Down and Up hold counts, `menuLock`. In-out: `menuCursor`. Out: the move sound.
void navigateMenu(Menu& menu, Program& program) {
    if (menu.itemCount <= 0) return;
    const KeyHoldFrames& keys = program.keys;
    const int count = menu.itemCount;
    // Down first, then Up: pressed together they cancel, yet both are heard.
    if (repeats(keys[platform::key::Down]) && keys.menuLock == 0) {
        menu.menuCursor = static_cast<std::int8_t>((menu.menuCursor + 1) % count);
        program.soundEffects.play(MenuMoveSound);
    }
    if (repeats(keys[platform::key::Up]) && keys.menuLock == 0) {
        menu.menuCursor = static_cast<std::int8_t>((menu.menuCursor - 1 + count) % count);
        program.soundEffects.play(MenuMoveSound);
    }
}

// In: the entries. Out: their labels, white with a black edge in the large font.
void drawMenuLabels(Menu& menu, const FontPair& fonts) {
    for (int i = 0; i < menu.itemCount; ++i) {
        MenuItem& item = menu.items[i];
        item.font = fonts.large;
        platform::drawText(static_cast<int>(item.x), static_cast<int>(item.y), platform::tr(item.label),
                           platform::colour(255, 255, 255), item.font, platform::colour(0, 0, 0));
    }
}

// In: `menuCursor`. In-out: the selector. Out: the red square.
void stepMenuSelector(Menu& menu) {
    MenuSelector& s = menu.selector;
    s.index = menu.menuCursor;
    const float target = static_cast<float>(s.baseY + kRowPitch * s.index);
    // The cube keeps the sign; every distance is a multiple of 10, so the clamp makes the square
    // move 10 pixels a frame and land exactly on the row.
    const double distance = static_cast<double>(target) - static_cast<double>(s.y);
    double speed = distance * distance * distance;
    if (speed <= -kSelectorTopSpeed) speed = -kSelectorTopSpeed;
    if (speed >= kSelectorTopSpeed) speed = kSelectorTopSpeed;
    s.speedY = static_cast<float>(speed);
    s.x += s.speedX;
    s.y += s.speedY;
    const int cx = static_cast<int>(s.x), cy = static_cast<int>(s.y);
    platform::drawBox(cx - 5, cy - 5, cx + 5, cy + 5, platform::colour(255, 0, 0), true);
}

// In: the menu's confirm condition. In-out: `menuLock`. Out: the confirm sound,
// `transitionOpen` = 0.
void confirmMenu(bool condition, Program& program) {
    if (condition && program.keys.menuLock == 0) {
        program.soundEffects.play(MenuConfirmSound);
        program.transitionOpen = 0;
        program.keys.menuLock = 1;
    }
    if (program.keys.menuLock == 1) program.transitionOpen = 0;
}

// In: the wipe's `closed`, `menuCursor`. Out: `sceneId`, `menuLock` = 0.
void carryOutMenu(const Menu& menu, const SceneTransition& transition, std::span<const std::int32_t> choices,
                  Program& program) {
    if (transition.closed != 1) return;
    if (menu.menuCursor >= 0 && static_cast<std::size_t>(menu.menuCursor) < choices.size())
        program.sceneId = choices[static_cast<std::size_t>(menu.menuCursor)];
    program.keys.menuLock = 0;
}
