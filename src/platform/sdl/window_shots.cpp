/*
 * Saves the window's picture of chosen frames as PNG files: a request waits in the map until its
 * frame is shown, and a flag shared by the calls remembers any picture that was lost for the final
 * result.
 */
#include "platform/sdl/window_shots.h"

#include "platform/desktop/png_file.h"
#include "platform/platform.h"
#include "platform/render/renderer.h"

#include <cstdint>
#include <vector>

namespace platform::sdl {

void WindowShots::showAndSave(long long frame, int width, int height) {
    const auto shot = waiting_.find(frame);
    if (shot == waiting_.end()) return;
    std::vector<std::uint8_t> rgba;
    if (!renderer::showOnWindowKeeping(width, height, rgba)) {
        errorLine("--screenshot: frame %lld has no picture; %s not saved", frame, shot->second.c_str());
        lost_ = true;
    } else if (!writePng(shot->second, width, height, rgba)) {
        errorLine("--screenshot: cannot write %s", shot->second.c_str());
        lost_ = true;
    }
    // Erased after a failure too, or finish() would report the same shot a second time.
    waiting_.erase(shot);
}

bool WindowShots::finish() {
    for (const auto& [frame, path] : waiting_) {
        errorLine("--screenshot: the game ended before frame %lld; %s not saved", frame, path.c_str());
        lost_ = true;
    }
    waiting_.clear();
    return !lost_;
}

}  // namespace platform::sdl
