// Fullscreen (borderless, at the desktop's size) and the window's size and scaling, as the
// settings remember them and the command line overrides them.

#include "platform/host.h"
#include "platform/player_settings.h"
#include "platform/render/letterbox.h"
#include "platform/sdl/window_parts.h"

namespace platform {
namespace sdl {
namespace {

SDL_Window* gWindow = nullptr;
// A size waits this many frames before it is written, so a drag writes the file once.
constexpr int kSettleFrames = 30;
int gSizeWaits = 0;
int gWaitingWidth = 0, gWaitingHeight = 0;

bool isFullscreen() {
    return gWindow && (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_FULLSCREEN) != 0;
}

void showFullscreen(bool on) {
    if (gWindow) SDL_SetWindowFullscreen(gWindow, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void rememberSize() {
    Settings changed = settings();
    changed.windowWidth = gWaitingWidth;
    changed.windowHeight = gWaitingHeight;
    changeSettings(changed);
}

}  // namespace

void attachWindow(SDL_Window* window) {
    gWindow = window;
    gSizeWaits = 0;
    const Settings& remembered = settings();
    const GameOptions& options = windowOptions();
    using Display = GameOptions::Display;
    const bool fullscreen = options.display == Display::Remembered
                                ? remembered.fullscreen
                                : options.display == Display::Fullscreen;
    const bool integer = options.scale.empty() ? remembered.integerScale : options.scale == "integer";
    renderer::setScaling(integer ? renderer::Scaling::Integer : renderer::Scaling::Fit);
    SDL_SetWindowSize(window, remembered.windowWidth, remembered.windowHeight);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    showFullscreen(fullscreen);
    SDL_ShowWindow(window);
}

void detachWindow() {
    if (gSizeWaits > 0) rememberSize();
    gSizeWaits = 0;
    gWindow = nullptr;
    renderer::setScaling(renderer::Scaling::Fit);
}

void toggleFullscreen() {
    if (!gWindow) return;
    const bool on = !isFullscreen();
    showFullscreen(on);
    Settings changed = settings();
    changed.fullscreen = on;
    changeSettings(changed);
}

void settleWindowSize() {
    if (gSizeWaits > 0 && --gSizeWaits == 0) rememberSize();
}

void noteWindowEvent(const SDL_WindowEvent& event) {
    // Only the window's own size is remembered, not the screen's while fullscreen.
    if (event.event != SDL_WINDOWEVENT_SIZE_CHANGED || isFullscreen()) return;
    gWaitingWidth = event.data1;
    gWaitingHeight = event.data2;
    gSizeWaits = kSettleFrames;
}

void mouseToGame(int wx, int wy, int& gx, int& gy) {
    int w = 0, h = 0;
    if (gWindow) SDL_GetWindowSize(gWindow, &w, &h);
    if (w <= 0 || h <= 0) {
        gx = wx;
        gy = wy;
        return;
    }
    renderer::windowToGame(renderer::letterbox(w, h), wx, wy, gx, gy);
}

}  // namespace sdl

void setFullscreen(bool on) {
    if (sdl::gWindow && sdl::isFullscreen() != on) sdl::toggleFullscreen();
}

void setWindowSize(int width, int height) {
    if (!sdl::gWindow) return;
    if (sdl::isFullscreen()) sdl::toggleFullscreen();
    SDL_SetWindowSize(sdl::gWindow, width, height);
}

}  // namespace platform
