#include "platform/web/web_canvas.h"

#include "platform/platform.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace platform::page {
namespace {
constexpr const char* kCanvas = "#canvas";

// The canvas's size on the page in CSS pixels; the game's own size before the page has laid it
// out (or when it is hidden).
void cssSize(double& width, double& height) {
    emscripten_get_element_css_size(kCanvas, &width, &height);
    if (width <= 0 || height <= 0) {
        width = kScreenWidth;
        height = kScreenHeight;
    }
}
}  // namespace

void fitCanvas(int& width, int& height) {
    double cssWidth = 0, cssHeight = 0;
    cssSize(cssWidth, cssHeight);
    const double ratio = std::max(emscripten_get_device_pixel_ratio(), 0.25);
    width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    int shownWidth = 0, shownHeight = 0;
    emscripten_get_canvas_element_size(kCanvas, &shownWidth, &shownHeight);
    // Setting the size clears the buffer, so only when it changes.
    if (shownWidth != width || shownHeight != height) emscripten_set_canvas_element_size(kCanvas, width, height);
}

void canvasToGame(double cssX, double cssY, int& gx, int& gy) {
    double cssWidth = 0, cssHeight = 0;
    cssSize(cssWidth, cssHeight);
    int width = 0, height = 0;
    emscripten_get_canvas_element_size(kCanvas, &width, &height);
    const double toBufferX = width / cssWidth, toBufferY = height / cssHeight;
    renderer::windowToGame(renderer::letterbox(width, height), static_cast<int>(std::floor(cssX * toBufferX)),
                           static_cast<int>(std::floor(cssY * toBufferY)), gx, gy);
}

}  // namespace platform::page
