// The page calls behind web_page.h, in JavaScript.

#include "platform/web/web_page.h"

#include <emscripten.h>

namespace platform::page {
namespace {

// The splash's face is part of the page's data (the whole face follows: web_loading.js); a
// FontFace made from its bytes needs a moment to load.
EM_ASYNC_JS(void, loadFace, (), {
    try {
        const bytes = FS.readFile(TORUMERIKA.fontFile);
        const face = new FontFace(TORUMERIKA.fontFamily, bytes);
        await face.load();
        document.fonts.add(face);
        TORUMERIKA.splashFace = face;
    } catch (error) {
        console.error("torumerika: the bundled font did not load: " + error);
    }
});

// The JavaScript in EM_JS and EM_ASM is written as JavaScript: clang-format would read it as C++.
// clang-format off
// A game that never starts loads nothing more: the loading bar goes with the message.
EM_JS(void, showLine, (const char* text), {
    const line = UTF8ToString(text);
    console.error("torumerika: " + line);
    const status = document.getElementById("status");
    if (status) status.textContent = line;
    const bar = document.getElementById("loading");
    if (bar && TORUMERIKA.frame < 0) bar.hidden = true;
});

// The moments the page's start is measured by (tools/bench_page/page_start.mjs reads them).
EM_JS(void, markMoment, (const char* name), { performance.mark("torumerika-" + UTF8ToString(name)); });

EM_JS(unsigned, pageSeed, (), {
    const asked = new URLSearchParams(location.search).get("seed");
    if (asked !== null && /^[0-9]+$/.test(asked)) return Number(asked) >>> 0;
    return (Math.random() * 4294967296) >>> 0;
});

EM_JS(void, hideCanvasCursor, (), { Module.canvas.style.cursor = "none"; });

EM_JS(void, focusTextField, (int on), {
    const field = document.getElementById("text-entry");
    if (!field) return;
    field.value = "";
    // The touch layer shows its confirm button and opens the phone's keyboard while this holds.
    TORUMERIKA.listening = on != 0;
    if (TORUMERIKA.onListening) TORUMERIKA.onListening(on != 0);
    if (on) field.focus({preventScroll: true});
    else field.blur();
});

EM_JS(void, noteTextField, (int shown), {
    TORUMERIKA.naming = shown != 0;
    if (TORUMERIKA.onListening) TORUMERIKA.onListening(TORUMERIKA.listening);
});

EM_JS(void, traceLine, (const char* line), { console.log("trace " + UTF8ToString(line)); });

EM_JS(void, noteFrame, (double frame, double busy), {
    const now = performance.now();
    if (TORUMERIKA.firstFrameAt === undefined) TORUMERIKA.firstFrameAt = now;
    TORUMERIKA.frame = frame;
    // Frame 0 is the splash's first: the files it did not need come now.
    if (frame >= 0 && !TORUMERIKA.loading.gameStarted) {
        performance.mark("torumerika-first-frame");
        TORUMERIKA.loading.firstFrame();
    }
    const log = TORUMERIKA.frameLog;
    if (log.length >= 20000) log.splice(0, 10000);
    log.push([frame, now, busy]);
});

EM_JS(void, showEnded, (), {
    const bar = document.getElementById("loading");
    if (bar) bar.hidden = true;
    const status = document.getElementById("status");
    if (status) status.textContent = "The game has ended. Reload the page to play again.";
    console.log("torumerika: ended");
});

EM_ASYNC_JS(int, syncSaved, (), {
    const error = await TORUMERIKA.store();
    if (error) console.error("torumerika: the browser did not store the ranking: " + error);
    return error ? 0 : 1;
});

EM_JS(void, syncLater, (), { TORUMERIKA.store(); });

// A text of the page's: which one (0 the journal's file, 1 the fetched replay, 2 why the fetch
// failed, 3 the replay's address), copied into `out` when it has room; returns the room it needs.
EM_JS(int, pageText, (int which, char* out, int size), {
    const text = [TORUMERIKA.journalFile, TORUMERIKA.replayFile, TORUMERIKA.replayError,
                  TORUMERIKA.replayUrl][which] || "";
    if (out) stringToUTF8(text, out, size);
    return lengthBytesUTF8(text) + 1;
});

// 0: no replay asked; 1: fetched; -1: TORUMERIKA.replayError says why not.
EM_JS(int, replayState, (), {
    if (TORUMERIKA.replayUrl === null) return 0;
    return TORUMERIKA.replayError ? -1 : 1;
});

std::string text(int which) {
    std::string out(static_cast<std::size_t>(pageText(which, nullptr, 0)), '\0');
    pageText(which, out.data(), static_cast<int>(out.size()));
    out.resize(out.size() - 1);
    return out;
}

}  // namespace

void prepare() {
    mark("game-open");
    loadFace();
    mark("face-loaded");
}
void mark(const char* moment) { markMoment(moment); }
void say(const std::string& text) { showLine(text.c_str()); }
std::uint32_t seed() { return pageSeed(); }
void hideCursor() { hideCanvasCursor(); }
void listenForText(bool on) { focusTextField(on ? 1 : 0); }
void showTextField(bool shown) { noteTextField(shown ? 1 : 0); }
void trace(const std::string& jsonLine) { traceLine(jsonLine.c_str()); }
void framePresented(long long frame, double busyMillis) {
    noteFrame(static_cast<double>(frame), busyMillis);
}
void ended() { showEnded(); }
bool persist() { return syncSaved() != 0; }
void persistLater() { syncLater(); }
std::string journalPath() { return text(0); }

bool replayAsked(std::string& path, std::string& url, std::string& error) {
    const int state = replayState();
    if (state == 0) return false;
    url = text(3);
    if (state > 0) path = text(1);
    else error = text(2);
    return true;
}

}  // namespace platform::page
// clang-format on
