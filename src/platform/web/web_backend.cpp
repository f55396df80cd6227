// The web page's host: the game on a <canvas> in a browser tab.
//
// Target: browsers with WebGL 2 and Web Audio (Chromium 100+, Firefox 100+, Safari 16+), built
// with Debian's emscripten (3.1.x) and -sASYNCIFY, so the game's own blocking loop runs as it
// does on the desktop: present() and sleepMillis() give the tab back to the browser.
// The canvas fills the page and the picture is letterboxed into it (web_canvas.h).
// Known limits: one bundled face draws every font; sound starts
// only after the player's first key or click (browsers hold audio until then); the ranking is
// kept in the browser's IndexedDB for this site only.
// The journal, its replay (?replay=URL), the pad and the trace go through session/, as the
// window's do: this file only reads the browser's events. The journal of the last session is
// kept in IndexedDB and the page offers it for download.
// The settings (volumes, scale, [keys]) are kept in the browser's localStorage and changed in a
// panel beside the canvas (web_settings.h).
// Dependencies: emscripten's html5.h (keyboard, mouse, focus, Gamepad API), WebGL through its
// GLES 3 headers, IDBFS, stb_image (bundled with emscripten). Nothing is fetched from the network
// but the page's own files and a journal the address names, and, when a ranking server serves
// the page, the shared ranking's seeds and submissions (web_shared_ranking.h).
// Not here (yet): screenshots (F12); F11 is the page's (web_page_layout.js).

#include "platform/web/web_backend.h"

#include "platform/host/host.h"
#include "platform/input/held_input.h"
#include "platform/platform.h"
#include "platform/render/letterbox.h"
#include "platform/render/renderer.h"
#include "platform/audio/audio_device.h"
#include "platform/session/input_script.h"
#include "platform/session/session_input.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_gl_context.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_page.h"
#include "platform/web/web_pads.h"
#include "platform/web/web_settings.h"
#include "platform/web/web_shared_ranking.h"
#include "platform/web/web_watch.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

// What arrived from the browser between two frames, handled in order by processMessages() as
// the desktop handles its event queue.
struct PageEvent {
    enum Kind { KeyDown, KeyUp, ButtonDown, ButtonUp, Text, Composition, LookedAway } kind;
    int code = 0;
    std::string text;
};
std::vector<PageEvent> gEvents;
int gMouseX = 0, gMouseY = 0;
// The session of the open page, for the download link, and its frame.
SessionInput* gSession = nullptr;
long long gFrame = -1;

// The journal reaches the browser's storage this often, and whenever the player looks away (the
// tab may be closing).
constexpr long long kStoreJournalFrames = 300;

// A frame that takes longer than this without a sleep gives the tab back at present, so the
// page keeps drawing and taking input however slow the machine is.
constexpr double kLongestBusyMillis = 12.0;

constexpr int kFullscreenKey = 0x57;  // F11

// Keys the browser would act on itself (focus moves on Tab, Backspace edits the hidden field,
// arrows scroll); letters keep their default so that typed text still arrives.
bool keepFromBrowser(int code) {
    switch (code) {
        case key::Tab:
        case key::Back:
        case key::Return:
        case key::Escape:
        case key::Up:
        case key::Down:
        case key::Left:
        case key::Right:
        case key::F3:
        case 0x39 /* space */: return true;
        default: return false;
    }
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    int code = scanCodeFromDomCode(e->code);
    // F11 is the page's own key, as it is the window's on the desktop: fullscreen
    // (web_page_layout.js), never the game's.
    if (code < 0 || code == kFullscreenKey) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && e->repeat) return keepFromBrowser(code);
    gEvents.push_back({type == EMSCRIPTEN_EVENT_KEYDOWN ? PageEvent::KeyDown : PageEvent::KeyUp, code, {}});
    return keepFromBrowser(code);
}

int buttonBit(unsigned short domButton) {
    switch (domButton) {
        case 0: return 0;  // left
        case 2: return 1;  // right
        case 1: return 2;  // middle
        case 3: return 3;
        case 4: return 4;
        default: return -1;
    }
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        page::canvasToGame(e->targetX, e->targetY, gMouseX, gMouseY);
        return EM_FALSE;
    }
    int bit = buttonBit(e->button);
    if (bit < 0) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) page::canvasToGame(e->targetX, e->targetY, gMouseX, gMouseY);
    gEvents.push_back({type == EMSCRIPTEN_EVENT_MOUSEDOWN ? PageEvent::ButtonDown : PageEvent::ButtonUp, bit, {}});
    // The right button would open the browser's menu over the game.
    return bit == 1;
}

// The player looking away: the page loses the focus or is hidden (another tab, a minimised
// browser). Hidden, it is silent until shown again.
EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void*) {
    gEvents.push_back({PageEvent::LookedAway, 0, {}});
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (e->hidden) gEvents.push_back({PageEvent::LookedAway, 0, {}});
    audio::silence(e->hidden);
    return EM_FALSE;
}

// The page's hidden text field reports typed and composed text here (web_page.js).
extern "C" EMSCRIPTEN_KEEPALIVE void torumerika_typed(const char* utf8) {
    gEvents.push_back({PageEvent::Text, 0, utf8 ? utf8 : ""});
}
extern "C" EMSCRIPTEN_KEEPALIVE void torumerika_composing(const char* utf8) {
    gEvents.push_back({PageEvent::Composition, 0, utf8 ? utf8 : ""});
}

// The page's touch layer (web_touch.js) presses keys for its on-screen buttons and moves the
// mouse for a finger, into the same queue as the browser's own events: the journal records them
// as it records a keyboard and a mouse. `button`: 1 pressed, 0 let go, -1 only moved.
extern "C" EMSCRIPTEN_KEEPALIVE void torumerika_page_key(const char* domCode, int down) {
    platform::noteInputDevice(platform::InputDevice::Touch);
    const int code = domCode ? scanCodeFromDomCode(domCode) : -1;
    if (code < 0 || code == kFullscreenKey) return;
    gEvents.push_back({down ? PageEvent::KeyDown : PageEvent::KeyUp, code, {}});
}
extern "C" EMSCRIPTEN_KEEPALIVE void torumerika_page_pointer(double cssX, double cssY, int button) {
    platform::noteInputDevice(platform::InputDevice::Touch);
    page::canvasToGame(cssX, cssY, gMouseX, gMouseY);
    if (button >= 0) gEvents.push_back({button ? PageEvent::ButtonDown : PageEvent::ButtonUp, 0, {}});
}

class WebBackend final : public Backend {
public:
    ~WebBackend() override {
        if (gSession == &session_) gSession = nullptr;
    }

    int open(int, int, const char*) override {
        start_ = emscripten_get_now();
        lastYield_ = lastPresent_ = start_;
        page::prepare();
        useBrowserSettings();
        if (!renderer::startDrawing(renderer::openCanvasContext())) {
            page::say("This browser gives the page no WebGL 2: the game cannot draw here.");
            renderer::startNone();
        }
        page::mark("drawing-ready");
        const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
        emscripten_set_keydown_callback(window, nullptr, EM_FALSE, onKey);
        emscripten_set_keyup_callback(window, nullptr, EM_FALSE, onKey);
        emscripten_set_mousedown_callback("#canvas", nullptr, EM_FALSE, onMouse);
        emscripten_set_mousemove_callback("#canvas", nullptr, EM_FALSE, onMouse);
        // A button let go outside the canvas is still let go.
        emscripten_set_mouseup_callback(window, nullptr, EM_FALSE, onMouse);
        emscripten_set_blur_callback(window, nullptr, EM_FALSE, onBlur);
        emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
        session_.traceInto([](const std::string& line) {
            page::trace(line);
            watch::traced(line);
        });
        std::string replay, url, error;
        if (page::replayAsked(replay, url, error)) {
            // A journal is checked whole before the game starts: a bad one never starts a run.
            // Its faults name it as the address did, not by the page's copy.
            std::vector<ScriptEvent> events;
            if (error.empty() && !loadJournal(replay, events, error))
                error = "the replay " + url + error.substr(error.rfind(replay, 0) == 0 ? replay.size() : 0);
            if (!error.empty()) {
                page::say(error);
                renderer::stop();
                emscripten_html5_remove_all_event_listeners();
                return -1;
            }
            session_.replay(events);
        } else {
            session_.record(page::journalPath(), kLastSessionBytes);
            if (std::unique_ptr<SeedSource> seeds = page::startSharedRanking()) {
                session_.useSeedSource(std::move(seeds));
                sharing_ = true;
            }
        }
        gSession = &session_;
        open_ = true;
        return 0;
    }

    int present() override {
        if (!open_) return -1;
        // A watched record at ×2 or ×4 paints only some of its frames (web_watch.h).
        const bool painted = !session_.replaying() || watch::paints(frame_);
        renderer::finishFrame(painted);
        if (painted) {
            int width = 0, height = 0;
            page::fitCanvas(width, height);
            renderer::showOnWindow(width, height);
        }
        // The frame's work: the time since the last present, less what was spent asleep.
        const double now = emscripten_get_now();
        page::framePresented(frame_, now - lastPresent_ - slept_);
        if (now - lastYield_ > kLongestBusyMillis) sleep(0);
        if (session_.replaying()) watch::holdWhilePaused();
        lastPresent_ = emscripten_get_now();
        slept_ = 0;
        return 0;
    }

    int processMessages() override {
        if (!open_) return -1;
        gFrame = ++frame_;
        InputSnapshot& in = input();
        std::vector<PageEvent> events;
        events.swap(gEvents);
        for (const PageEvent& event : events) {
            switch (event.kind) {
                case PageEvent::KeyDown: {
                    const int gameKey = held_.key(event.code, true);
                    if (gameKey >= 0) session_.editKey(gameKey);
                    break;
                }
                case PageEvent::KeyUp: held_.key(event.code, false); break;
                case PageEvent::ButtonDown: held_.button(event.code, true); break;
                case PageEvent::ButtonUp: held_.button(event.code, false); break;
                case PageEvent::Text: session_.typed(event.text); break;
                case PageEvent::Composition: session_.composing(event.text); break;
                case PageEvent::LookedAway: in.lookedAway = true; break;
            }
        }
        held_.finishFrame(in);
        in.mouseX = gMouseX;
        in.mouseY = gMouseY;
        readBrowserPads(session_.pad());
        const bool going = session_.finishFrame(frame_, in);
        // A result written last frame: that frame is complete in the journal now.
        if (resultWritten_) {
            std::string journal;
            if (!session_.journalSoFar(frame_, journal)) journal.clear();
            page::sendSharedResult(journal);
            resultWritten_ = false;
        }
        if (!session_.replaying() && (in.lookedAway || frame_ % kStoreJournalFrames == 0)) {
            session_.flushJournal();
            page::persistLater();
        }
        return going ? 0 : -1;
    }

    void close() override {
        session_.stop(frame_);
        // Exit writes the result in the frame the game ends: it goes out with the journal
        // finished here (the page stays open while the outbox keeps it and it is sent).
        if (resultWritten_) {
            std::string journal;
            if (!session_.journalSoFar(frame_, journal)) journal.clear();
            page::sendSharedResult(journal);
            resultWritten_ = false;
        }
        if (!session_.replaying()) page::persist();
        renderer::stop();
        emscripten_html5_remove_all_event_listeners();
        open_ = false;
        page::ended();
        if (session_.replaying()) watch::finished();
    }

    int millis() override { return session_.millis(frame_, static_cast<int>(emscripten_get_now() - start_)); }

    void sleep(int ms) override {
        const double before = emscripten_get_now();
        if (session_.replaying() && (ms = watch::scaledSleep(frame_, ms)) < 0) return;
        emscripten_sleep(static_cast<unsigned>(std::max(ms, 0)));
        lastYield_ = emscripten_get_now();
        slept_ += lastYield_ - before;
    }

    std::uint32_t seed() override { return session_.seed(page::seed()); }
    void hideCursor() override { page::hideCursor(); }
    void listenForText(bool on) override { page::listenForText(on); }
    void showTextField(bool shown) override { page::showTextField(shown); }
    // The saved folder lives in memory until it is written out to IndexedDB, in one
    // transaction: the browser keeps either the old or the new file.
    bool keepFile(const std::string&) override { return page::persist(); }

    void trace(const std::string& fields) override { session_.trace(frame_, fields); }

    long long frame() const override { return frame_; }
    SeedSource* seedSource() override { return session_.seedSource(); }
    void reseeded(std::uint32_t seed, bool ownScenery) override { session_.reseeded(frame_, seed, ownScenery); }
    // A watched replay shows no key and keeps none: its journal holds only a typed key's shape.
    std::string playerKey() override { return session_.replaying() ? "" : page::pagePlayerKey(); }
    bool keepPlayerKey(const std::string& key, std::string& why) override {
        return session_.replaying() || page::keepPagePlayerKey(key, why);
    }
    void shareResult(const SharedResult& result) override {
        if (!sharing_) return;
        page::noteSharedResult(result);
        resultWritten_ = true;
    }

private:
    bool open_ = false;
    double start_ = 0, lastYield_ = 0, lastPresent_ = 0, slept_ = 0;
    long long frame_ = -1;
    HeldInput held_;
    SessionInput session_;
    bool sharing_ = false;        // a ranking server serves the page
    bool resultWritten_ = false;  // a result for it, sent once its frame is in the journal
};

}  // namespace

// The page's download link asks for the journal as it stands (web_page.js). Empty when nothing
// is recorded: a replay, or a journal that could not be written.
extern "C" EMSCRIPTEN_KEEPALIVE const char* torumerika_journal_so_far() {
    static std::string text;
    text.clear();
    if (!gSession || !gSession->journalSoFar(gFrame, text)) text.clear();
    return text.c_str();
}

void useWebPage() {
    useBackend([] { return std::make_unique<WebBackend>(); });
}

}  // namespace platform
