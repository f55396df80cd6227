/*
 * Computes one scale and offset from the window's size and the current mode, and takes window
 * pixels back through that same box, so the mouse and the picture agree.
 */
#include "platform/render/letterbox.h"

#include "platform/platform.h"

#include <algorithm>
#include <cmath>

namespace platform::renderer {
namespace {
Scaling gScaling = Scaling::Fit;
}  // namespace

void setScaling(Scaling mode) { gScaling = mode; }
Scaling scaling() { return gScaling; }

Letterbox letterbox(int windowWidth, int windowHeight) { return letterbox(windowWidth, windowHeight, gScaling); }

Letterbox letterbox(int windowWidth, int windowHeight, Scaling mode) {
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    Letterbox box;
    box.scale =
        std::min(static_cast<double>(windowWidth) / kScreenWidth, static_cast<double>(windowHeight) / kScreenHeight);
    // A window smaller than the game has no whole multiple, so it is scaled as in Fit. At 1000 x
    // 600, Fit gives scale 1.25 and left 100; Integer gives 1, 180 and top 60.
    if (mode == Scaling::Integer && box.scale >= 1) {
        // Whole pixels and a whole-pixel offset, so every game pixel is the same square.
        box.scale = std::floor(box.scale);
        box.left = std::floor((windowWidth - kScreenWidth * box.scale) / 2);
        box.top = std::floor((windowHeight - kScreenHeight * box.scale) / 2);
        return box;
    }
    box.left = (windowWidth - kScreenWidth * box.scale) / 2;
    box.top = (windowHeight - kScreenHeight * box.scale) / 2;
    return box;
}

// Nothing is clamped: a point on a bar gives a negative or too large coordinate, and floor keeps
// -0.3 from becoming pixel 0.
void windowToGame(const Letterbox& box, int wx, int wy, int& gx, int& gy) {
    gx = static_cast<int>(std::floor((wx + 0.5 - box.left) / box.scale));
    gy = static_cast<int>(std::floor((wy + 0.5 - box.top) / box.scale));
}

}  // namespace platform::renderer
