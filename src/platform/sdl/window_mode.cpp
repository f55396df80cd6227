// Fullscreen (borderless, at the desktop's size) and the window's size and scaling, as the
// settings remember them and the command line overrides them.

#include "platform/sdl/sdl_backend.h"
#include "platform/settings/player_settings.h"
#include "platform/render/letterbox.h"
#include "platform/sdl/window_parts.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform {
namespace sdl {
namespace {

SDL_Window* gWindow = nullptr;
// A size waits this many frames before it is written, so a drag writes the file once.
constexpr int kSettleFrames = 30;
int gSizeWaits = 0;
bool gFullscreen = false;
bool gByHand = false;  // fullscreen made without the window manager's help
SDL_Rect gWindowed{};  // where the window was before that

bool isFullscreen() { return gWindow && gFullscreen; }

// On X11, fullscreen is a request to the window manager; with none running (a bare X server,
// a kiosk, Xvfb) nobody answers it.
bool windowManagerTakesFullscreen() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(gWindow, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       count == 1;
    if (data) XFree(data);
    return found;
}

void showFullscreen(bool on) {
    if (!gWindow || on == gFullscreen) return;
    gFullscreen = on;
    if (!on && gByHand) {
        gByHand = false;
        SDL_SetWindowBordered(gWindow, SDL_TRUE);
        SDL_SetWindowSize(gWindow, gWindowed.w, gWindowed.h);
        SDL_SetWindowPosition(gWindow, gWindowed.x, gWindowed.y);
        return;
    }
    if (windowManagerTakesFullscreen()) {
        SDL_SetWindowFullscreen(gWindow, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        return;
    }
    // The window covers the screen itself, without borders.
    gByHand = true;
    SDL_GetWindowPosition(gWindow, &gWindowed.x, &gWindowed.y);
    SDL_GetWindowSize(gWindow, &gWindowed.w, &gWindowed.h);
    SDL_Rect screen{};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(gWindow)), &screen);
    SDL_SetWindowBordered(gWindow, SDL_FALSE);
    SDL_SetWindowPosition(gWindow, screen.x, screen.y);
    SDL_SetWindowSize(gWindow, screen.w, screen.h);
}

// The size is read when it is written: events still queued from a switch may name the screen.
void rememberSize() {
    if (isFullscreen()) return;
    Settings changed = settings();
    SDL_GetWindowSize(gWindow, &changed.windowWidth, &changed.windowHeight);
    changeSettings(changed);
}

}  // namespace

void attachWindow(SDL_Window* window) {
    gWindow = window;
    gSizeWaits = 0;
    gFullscreen = gByHand = false;
    const Settings& remembered = settings();
    const WindowOptions& options = windowOptions();
    using Display = WindowOptions::Display;
    const bool fullscreen =
        options.display == Display::Remembered ? remembered.fullscreen : options.display == Display::Fullscreen;
    const bool integer = options.scale.empty() ? remembered.integerScale : options.scale == "integer";
    renderer::setScaling(integer ? renderer::Scaling::Integer : renderer::Scaling::Fit);
    // A remembered size larger than the screen (another monitor's, or a hand-edited file) would
    // open a window nobody can see whole, and cost memory for every pixel of it.
    int width = remembered.windowWidth, height = remembered.windowHeight;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &usable) == 0 && usable.w > 0 &&
        usable.h > 0) {
        width = std::min(width, usable.w);
        height = std::min(height, usable.h);
    }
    SDL_SetWindowSize(window, width, height);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    showFullscreen(fullscreen);
    SDL_ShowWindow(window);
}

void detachWindow() {
    if (gSizeWaits > 0 && gWindow) rememberSize();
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

void applyWindowSettings() {
    if (!gWindow) return;
    const Settings& chosen = settings();
    renderer::setScaling(chosen.integerScale ? renderer::Scaling::Integer : renderer::Scaling::Fit);
    if (chosen.fullscreen != isFullscreen()) showFullscreen(chosen.fullscreen);
}

void settleWindowSize() {
    if (gSizeWaits > 0 && --gSizeWaits == 0) rememberSize();
}

void noteWindowEvent(const SDL_WindowEvent& event) {
    // Only the window's own size is remembered, not the screen's while fullscreen.
    if (event.event != SDL_WINDOWEVENT_SIZE_CHANGED || isFullscreen()) return;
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
