#include "platform/render/letterbox.h"

#include "platform/platform.h"

#include <algorithm>

namespace platform::renderer {

Letterbox letterbox(int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    Letterbox box;
    box.scale = std::min(static_cast<double>(windowWidth) / kScreenWidth,
                         static_cast<double>(windowHeight) / kScreenHeight);
    box.left = (windowWidth - kScreenWidth * box.scale) / 2;
    box.top = (windowHeight - kScreenHeight * box.scale) / 2;
    return box;
}

}  // namespace platform::renderer
