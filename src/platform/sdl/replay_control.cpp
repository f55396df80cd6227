/*
 * Turns keys and pad buttons into a pause request and a speed, decides which frames are shown, and
 * builds the triangles of the on-screen mark. Input goes through setSpeed and togglePause; shows
 * then notes whether the current frame is visible, and a pause takes hold only on such a frame.
 * mark reads the same speed and pause request.
 */
#include "platform/sdl/replay_control.h"

#include "platform/render/letterbox.h"

#include <algorithm>
#include <utility>

namespace platform::sdl {
namespace {

// Doubling and halving between 1 and 4 stays within this list, which setSpeed checks against.
constexpr int kSpeeds[] = {1, 2, 4};

// The mark in picture pixels: a dark plate at the top-right corner, with room for four
// triangles of 14 x 18.
constexpr float kPlateWidth = 84, kPlateHeight = 26, kMargin = 8;
// These add up to the plate's width: 8 + 4 * 14 + 3 * 4 + 8 = 84, so a change to one needs the
// others changed too.
constexpr float kGlyphWidth = 14, kGlyphGap = 4, kInset = 8;

void triangle(std::vector<FlatVertex>& out, float x1, float y1, float x2, float y2, float x3, float y3,
              const std::uint8_t (&rgba)[4]) {
    for (const auto& [x, y] : {std::pair{x1, y1}, {x2, y2}, {x3, y3}})
        out.push_back(FlatVertex{x, y, 0, {rgba[0], rgba[1], rgba[2], rgba[3]}});
}

void box(std::vector<FlatVertex>& out, float x, float y, float w, float h, const std::uint8_t (&rgba)[4]) {
    triangle(out, x, y, x + w, y, x, y + h, rgba);
    triangle(out, x + w, y, x + w, y + h, x, y + h, rgba);
}

}  // namespace

bool ReplayControl::takeKey(const SDL_KeyboardEvent& key) {
    const SDL_Scancode code = key.keysym.scancode;
    // Repeats and releases change nothing but are still taken, so a held Space toggles the pause
    // once and its release does not reach the game.
    const bool press = key.type == SDL_KEYDOWN && !key.repeat;
    switch (code) {
        case SDL_SCANCODE_SPACE:
        case SDL_SCANCODE_P:
            if (press) togglePause();
            return true;
        case SDL_SCANCODE_1:
        case SDL_SCANCODE_KP_1:
            if (press) setSpeed(1);
            return true;
        case SDL_SCANCODE_2:
        case SDL_SCANCODE_KP_2:
            if (press) setSpeed(2);
            return true;
        case SDL_SCANCODE_3:
        case SDL_SCANCODE_4:
        case SDL_SCANCODE_KP_3:
        case SDL_SCANCODE_KP_4:
            if (press) setSpeed(4);
            return true;
        case SDL_SCANCODE_RIGHT:
            if (press) setSpeed(std::min(speed_ * 2, 4));
            return true;
        case SDL_SCANCODE_LEFT:
            if (press) setSpeed(std::max(speed_ / 2, 1));
            return true;
        default: return false;
    }
}

bool ReplayControl::takePadButton(const SDL_ControllerButtonEvent& button) {
    if (button.type != SDL_CONTROLLERBUTTONDOWN) return false;
    switch (button.button) {
        case SDL_CONTROLLER_BUTTON_START: togglePause(); return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: setSpeed(std::min(speed_ * 2, 4)); return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: setSpeed(std::max(speed_ / 2, 1)); return true;
        default: return false;
    }
}

// At speed 4 frames 0, 4 and 8 are shown; a pause asked at frame 5 therefore holds at frame 8.
// Negative frames are shown at any speed.
bool ReplayControl::shows(long long frame) {
    lastShown_ = frame < 0 || frame % speed_ == 0;
    return lastShown_;
}

// Other values are ignored, so speed_ is never zero where shows and pacing divide by it.
void ReplayControl::setSpeed(int speed) {
    if (std::find(std::begin(kSpeeds), std::end(kSpeeds), speed) == std::end(kSpeeds)) return;
    speed_ = speed;
}

void ReplayControl::togglePause() { pauseAsked_ = !pauseAsked_; }

std::vector<FlatVertex> ReplayControl::mark(int windowWidth, int windowHeight) const {
    const renderer::Letterbox lb = renderer::letterbox(windowWidth, windowHeight);
    const float s = static_cast<float>(lb.scale);
    // The picture is 640 wide before scaling. With scale 2 and left and top at 0, right is 1280
    // and the plate starts at 1280 - 92 * 2 = 1096, 16 down from the top.
    const float right = static_cast<float>(lb.left + 640 * lb.scale);
    const float x0 = right - (kMargin + kPlateWidth) * s;
    const float y0 = static_cast<float>(lb.top) + kMargin * s;
    static constexpr std::uint8_t kPlate[4] = {16, 16, 24, 200};
    static constexpr std::uint8_t kGlyph[4] = {255, 255, 255, 255};
    std::vector<FlatVertex> out;
    box(out, x0, y0, kPlateWidth * s, kPlateHeight * s, kPlate);
    const float top = y0 + 4 * s, bottom = y0 + (kPlateHeight - 4) * s;
    float x = x0 + kInset * s;
    // Two bars 5 wide with 4 between them fill one glyph's 14. The request alone decides, so the
    // bars may appear a few frames before the replay stands still.
    if (pauseAsked_) {
        box(out, x, top, 5 * s, bottom - top, kGlyph);
        box(out, x + 9 * s, top, 5 * s, bottom - top, kGlyph);
        return out;
    }
    // One triangle for each step of speed, pointing right. At speed 4 the last spans 62 to 76 of
    // the plate's 84, leaving the same inset of 8 as on the left.
    for (int i = 0; i < speed_; ++i, x += (kGlyphWidth + kGlyphGap) * s)
        triangle(out, x, top, x + kGlyphWidth * s, (top + bottom) / 2, x, bottom, kGlyph);
    return out;
}

}  // namespace platform::sdl
