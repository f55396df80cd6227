#include "frontend/menu_grid.h"

#include "platform/platform.h"

namespace {
constexpr int kPitch = 30;  // pixels between grid lines
constexpr float kStreakSpeed = 2;
// A streak lives until its picture has left the screen entirely.
constexpr float kMinEdge = -282, kMaxX = 922, kMaxY = 762;
}  // namespace

MenuGrid::MenuGrid() : picture(platform::loadPicture("../Item/Line.png")) {}

// In: `frameCount`, the random source. In-out: the streaks. Out: none.
void MenuGrid::update() {
    // Idle slots get their chance only every 15th frame, each drawing in group-then-slot order,
    // so a seeded run places the same streaks.
    if (frameCount % 15 == 0) {
        for (int g = 0; g < kGroups; ++g)
            for (int n = 0; n < lines(); ++n)
                if (!streaks[g][n].active && platform::random(250) == 0) launch(g, n);
    }
    for (int g = 0; g < kGroups; ++g) {
        for (int n = 0; n < lines(); ++n) {
            GridStreak& s = streaks[g][n];
            if (!s.active) continue;
            s.x += s.speedX;
            s.y += s.speedY;
            if (s.x < kMinEdge || s.x > kMaxX || s.y < kMinEdge || s.y > kMaxY) s.active = false;
        }
    }
}

void MenuGrid::launch(int g, int n) {
    if (g < 0 || g >= kGroups || n < 0 || n >= lines()) return;
    GridStreak& s = streaks[g][n];
    s = GridStreak{};
    s.active = true;
    const float line = static_cast<float>(kPitch * n);
    switch (g) {
        case 0:
            s.x = line;
            s.speedY = kStreakSpeed;
            s.angle = 4.712389f;
            break;
        case 1:
            s.y = line;
            s.speedX = kStreakSpeed;
            s.angle = 3.1415927f;
            break;
        case 2:
            s.x = line;
            s.y = platform::kScreenHeight;
            s.speedY = -kStreakSpeed;
            s.angle = 1.5707964f;
            break;
        default:
            s.x = platform::kScreenWidth;
            s.y = line;
            s.speedX = -kStreakSpeed;
            break;
    }
}

// In: the streaks. Out: the grid and the streaks on screen.
void MenuGrid::draw() const {
    const platform::Colour dim = platform::colour(50, 50, 0);
    // All lines are drawn, also those past the window's bottom edge.
    for (int i = 0; i < lines(); ++i) platform::drawLine(kPitch * i, 0, kPitch * i, platform::kScreenHeight, dim, 2);
    for (int i = 0; i < lines(); ++i) platform::drawLine(0, kPitch * i, platform::kScreenWidth, kPitch * i, dim, 2);
    platform::setBlend(platform::Blend::Add, 255);
    for (int g = 0; g < kGroups; ++g) {
        for (int n = 0; n < lines(); ++n) {
            const GridStreak& s = streaks[g][n];
            if (!s.active) continue;
            platform::drawPictureRotated(static_cast<int>(s.x), static_cast<int>(s.y), centreX, centreY, 1.0, s.angle,
                                         picture, true);
        }
    }
    platform::setBlend(platform::Blend::None, 0);
}
