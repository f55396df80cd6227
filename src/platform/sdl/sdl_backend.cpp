// The window's back end: an SDL2 window with an OpenGL context, the real clock and real input.
// Targets: Linux desktops (X11, or Wayland through SDL). The window's own keys, fullscreen,
// scaling and focus live beside this file (window_parts.h), the pads in gamepad.h; the journal,
// its replay and the trace in session/session_input.h.
// Limits: fullscreen on X11 asks the window manager; with none running, the window covers the
// screen by itself.
// Depends on: SDL2 (window, input, pads), OpenGL, Xlib (to tell whether a window manager runs),
// and through desktop/: EGL (shader_compiler_warmup.h), OpenAL Soft, libvorbis, SDL_ttf with
// fontconfig, SDL_image, libpng, inih (settings.ini), glibc's iconv; libcurl for the shared
// ranking (network/), opened only when a server is asked.

#include "platform/sdl/sdl_backend.h"

#include "platform/audio/audio_device.h"
#include "platform/desktop/gl_context.h"
#include "platform/desktop/settings_file.h"
#include "platform/desktop/shader_compiler_warmup.h"
#include "platform/input/held_input.h"
#include "platform/network/player_key.h"
#include "platform/network/ranking_link.h"
#include "platform/platform.h"
#include "platform/desktop/xdg_folders.h"
#include "platform/render/renderer.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/gamepad.h"
#include "platform/sdl/replay_control.h"
#include "platform/sdl/window_shots.h"
#include "platform/session/session_input.h"
#include "platform/text/catalogue.h"
#include "platform/sdl/window_parts.h"

#include <SDL.h>

#include <memory>
#include <utility>

namespace platform {
namespace {

WindowOptions gOptions;
std::vector<ScriptEvent> gReplay;
bool gTraceLost = false;
bool gShotsLost = false;

constexpr const char* kNoDisplay = "no display to open the window on (is DISPLAY or WAYLAND_DISPLAY set?)";

// Without a display SDL falls back to drivers that show nothing: the game would run unseen
// until killed. They count only when asked for by name.
bool hasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    if (SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0) return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && SDL_strcasecmp(asked, driver) == 0;
}

class WindowBackend final : public Backend {
public:
    WindowBackend(const WindowOptions& options, std::vector<ScriptEvent>* replay)
        : options_(options), replay_(replay) {}

    int open(int width, int height, const char* title) override {
        // With no display named at all there is nothing to try (and the probing would only
        // add the display libraries' own complaints to the one line that matters).
        if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
            errorLine("%s", kNoDisplay);
            return -1;
        }
        // The game's own handlers end it (end_signal.cpp); SDL's would only post a quit event.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // While SDL and the window start, on another core.
        compilerWarmup_.start();
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            errorLine("cannot start SDL: %s", SDL_GetError());
            return -1;
        }
        if (!hasDisplay()) {
            errorLine("%s", kNoDisplay);
            SDL_Quit();
            return -1;
        }
        // The sound device opens meanwhile (host.cpp's start then finds it begun).
        audio::start();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // depth lives in the game's own framebuffer
        useSettingsFile(defaultSettingsPath());
        if (replay_) keepSettingsForThisRun();
        LanguageChoice choice = settings().language;
        if (!options_.language.empty()) languageChoiceOf(options_.language, choice);
        chooseLanguage(choice, languageOfLocale(SDL_getenv("LC_ALL"), SDL_getenv("LC_MESSAGES"), SDL_getenv("LANG")));
        title_ = title;
        window_ = SDL_CreateWindow(tr(title), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
        if (!window_) {
            errorLine("cannot open the window: %s", SDL_GetError());
            audio::stop();
            SDL_Quit();
            return -1;
        }
        sdl::attachWindow(window_);
        if (!renderer::startDrawing(renderer::openWindowContext(window_))) {
            errorLine("no OpenGL on this display; drawing nothing");
            renderer::startNone();
        }
        // SDL starts with text input on; it is switched on only while a name is typed.
        SDL_StopTextInput();
        pads_.start();
        session_.traceInto(options_.traceFile);
        if (replay_) {
            session_.replay(std::move(*replay_));
        } else {
            session_.record(options_.recordFile, 0);
            session_.record(lastSessionJournalPath(), kLastSessionBytes);
        }
        sharing_.start(session_);
        shots_.ask(options_.screenshots);
        return 0;
    }

    int present() override {
        if (!window_) return -1;
        // A replay at ×2 or ×4 shows every second or fourth frame the game draws; a frame to be
        // saved is shown at any speed.
        const bool shot = shots_.due(frame_);
        const bool shown = (!session_.replaying() || replayControl_.shows(frame_)) || shot;
        sharing_.draw();
        renderer::finishFrame(shown);
        if (shown) show(shot);
        // Frame 0 has been shown with the window's own shaders.
        if (frame_ >= 0) compilerWarmup_.release();
        return 0;
    }

    int processMessages() override {
        if (!window_) return -1;
        ++frame_;
        if (endSignal()) {
            session_.closeButton();
            return -1;
        }
        if (!takeEvents()) return -1;
        // A paused replay shows the frame it stands at until it goes on; the game is not asked
        // for another.
        if (replayControl_.holds()) {
            audio::silence(true);
            while (replayControl_.holds()) {
                show();
                rest(15);
                if (endSignal() || !takeEvents()) {
                    if (endSignal()) session_.closeButton();
                    return -1;
                }
            }
            audio::silence(false);
        }
        InputSnapshot& in = input();
        sdl::settleWindowSize();
        held_.finishFrame(in);
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        sdl::mouseToGame(x, y, in.mouseX, in.mouseY);
        const bool going = session_.finishFrame(frame_, in);
        sharing_.afterFrameInput(session_, frame_);
        return going ? 0 : -1;
    }

    // The events waiting: false when the window is to close.
    bool takeEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (session_.replaying() && takeReplayControl(event)) continue;
            if (pads_.handle(event, session_.pad())) continue;
            switch (event.type) {
                case SDL_QUIT: session_.closeButton(); return false;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    if (sdl::takeWindowKey(event.key)) break;
                    int code = scanCodeFromSdl(event.key.keysym.scancode);
                    if (code < 0) break;
                    const int gameKey = held_.key(code, event.type == SDL_KEYDOWN);
                    if (event.type == SDL_KEYDOWN && gameKey >= 0) session_.editKey(gameKey);
                    break;
                }
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    held_.button(buttonBit(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
                    break;
                }
                case SDL_TEXTINPUT: session_.typed(event.text.text); break;
                case SDL_TEXTEDITING: session_.composing(event.edit.text); break;
                case SDL_WINDOWEVENT:
                    sdl::noteWindowEvent(event.window);
                    sdl::watchFocus(event.window);
                    break;
                default: break;
            }
        }
        return true;
    }

    // The replay's own keys and pad buttons.
    bool takeReplayControl(const SDL_Event& event) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) return replayControl_.takeKey(event.key);
        if (event.type == SDL_CONTROLLERBUTTONDOWN || event.type == SDL_CONTROLLERBUTTONUP)
            return replayControl_.takePadButton(event.cbutton);
        return false;
    }

    // The game's last drawn picture on the window, with a replay's mark over it.
    void show(bool saved = false) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        if (session_.replaying()) renderer::setWindowMark(replayControl_.mark(w, h));
        if (saved) shots_.showAndSave(frame_, w, h);
        else renderer::showOnWindow(w, h);
    }

    void close() override {
        // The journal is finished first: a result written in this last frame goes out with it.
        if (!session_.stop(frame_)) gTraceLost = true;
        if (!shots_.finish()) gShotsLost = true;
        sharing_.stop(session_, frame_);
        pads_.stop();
        compilerWarmup_.finish();
        renderer::stop();
        sdl::detachWindow();
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_Quit();
    }

    int millis() override { return session_.millis(frame_, static_cast<int>(SDL_GetTicks())); }
    void sleep(int ms) override { rest(session_.replaying() ? replayControl_.pacing(ms) : ms); }
    std::uint32_t seed() override { return session_.seed(static_cast<std::uint32_t>(SDL_GetPerformanceCounter())); }
    void hideCursor() override { SDL_ShowCursor(SDL_DISABLE); }
    void trace(const std::string& fields) override { session_.trace(frame_, fields); }
    void listenForText(bool on) override {
        if (on) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    long long frame() const override { return frame_; }
    SeedSource* seedSource() override { return session_.seedSource(); }
    void reseeded(std::uint32_t seed, bool ownScenery) override { session_.reseeded(frame_, seed, ownScenery); }
    void shareResult(const SharedResult& result) override { sharing_.resultWritten(result); }
    // A replay shows no key and keeps none: its journal holds only a typed key's shape.
    std::string playerKey() override {
        if (session_.replaying()) return "";
        if (!keyLooked_) {
            keyLooked_ = true;  // once: a state folder that takes no file is not tried every frame
            std::string why;
            playerKey_ = network::playerKeyOf(network::playerKeyFile(), why);
            if (playerKey_.empty()) errorLine("the player key cannot be made: %s", why.c_str());
        }
        return playerKey_;
    }
    bool keepPlayerKey(const std::string& key, std::string& why) override {
        if (session_.replaying()) return true;
        if (!network::keepPlayerKey(network::playerKeyFile(), key, why)) return false;
        playerKey_ = key;
        keyLooked_ = true;
        return true;
    }
    void settingsChanged(const Settings& before) override {
        const Settings& now = settings();
        if (now.fullscreen != before.fullscreen || now.integerScale != before.integerScale) sdl::applyWindowSettings();
        if (now.language != before.language) {
            chooseLanguage(now.language,
                           languageOfLocale(SDL_getenv("LC_ALL"), SDL_getenv("LC_MESSAGES"), SDL_getenv("LANG")));
            SDL_SetWindowTitle(window_, tr(title_.c_str()));
        }
        // Switched on, off or to another server: the link starts anew (a result waiting goes
        // into the outbox first).
        if (now.sharedRanking != before.sharedRanking || now.rankingServer != before.rankingServer) {
            sharing_.stop(session_, frame_);
            session_.useSeedSource(nullptr);
            sharing_.start(session_);
        }
    }

private:
    // In short steps, so that a signal to end is seen within a few milliseconds.
    static void rest(int ms) {
        for (; ms > 0 && !endSignal(); ms -= 10) SDL_Delay(static_cast<Uint32>(ms < 10 ? ms : 10));
    }

    // Bit of the game's button mask: 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
    static int buttonBit(Uint8 sdlButton) {
        switch (sdlButton) {
            case SDL_BUTTON_LEFT: return 0;
            case SDL_BUTTON_RIGHT: return 1;
            case SDL_BUTTON_MIDDLE: return 2;
            case SDL_BUTTON_X1: return 3;
            case SDL_BUTTON_X2: return 4;
            default: return -1;
        }
    }

    WindowOptions options_;
    desktop::ShaderCompilerWarmup compilerWarmup_;
    std::vector<ScriptEvent>* replay_;  // taken over by the session's player at the start
    Gamepads pads_;
    SessionInput session_;
    network::RankingLink sharing_;  // the shared ranking, when the player has it on
    SDL_Window* window_ = nullptr;
    std::string title_;
    long long frame_ = -1;
    HeldInput held_;
    sdl::ReplayControl replayControl_;
    sdl::WindowShots shots_;
    std::string playerKey_;
    bool keyLooked_ = false;
};

}  // namespace

void useWindow(const WindowOptions& options, std::vector<ScriptEvent> replay) {
    gOptions = options;
    gReplay = std::move(replay);
    renderer::expectDrawing(true);
    useBackend([] {
        const bool replaying = !gOptions.replayFile.empty();
        return std::make_unique<WindowBackend>(gOptions, replaying ? &gReplay : nullptr);
    });
}

const WindowOptions& windowOptions() { return gOptions; }

bool traceLost() { return gTraceLost; }
bool screenshotsLost() { return gShotsLost; }

}  // namespace platform
