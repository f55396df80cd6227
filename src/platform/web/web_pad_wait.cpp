// The settings panel's pad column (web_settings.js): a click on a game key's cell waits for the
// next pad button pressed, which then stands for that game key alone (`pad_b = Z`): one [keys]
// row, kept and applied as the options' page of keys keeps the one it is given, under the same
// rules. Meanwhile, and until every button is let go after it, the pads are the panel's: the game
// reads them as let go, so the press that gives a button never reaches the game, and the journal
// holds what the game read. Five seconds without a press leave it as it was, as on that page.

#include "platform/web/web_pad_wait.h"

#include "platform/platform.h"

#include <emscripten.h>

#include <string>

namespace platform {
namespace {

constexpr int kWaitFrames = 300;  // five seconds

std::string gGameKey;    // the row waiting for its button, by [keys]'s name ("": none)
int gWaited = 0;         // frames
bool gReleased = false;  // every button was let go since the wait began
bool gHolding = false;   // the pads are the panel's

// The JavaScript in EM_JS and EM_ASM is written as JavaScript: clang-format would read it as C++.
// clang-format off
// The panel shows the row's buttons again, and what came of it.
EM_JS(void, showPadWaitEnded, (const char* said), {
    TORUMERIKA.settings.padWaitEnded(UTF8ToString(said));
});

void endWait(const std::string& said) {
    gGameKey.clear();
    showPadWaitEnded(said.c_str());
}

void give(int button) {
    const std::string name = "pad_" + padButtonName(button), value = gGameKey;
    std::string why;
    // False with no why: taken, but kept for this visit only (the panel's warnings say so).
    const bool taken = changeKeyRow(name, value, why) || why.empty();
    endWait(taken ? "[keys] " + name + " = " + value : std::string(tr("そのキーは使えません: ")) + why);
}

}  // namespace

bool panelTakesPads(const bool held[kPadButtons]) {
    int pressed = -1;
    for (int b = 0; b < kPadButtons && pressed < 0; ++b)
        if (held[b]) pressed = b;
    if (!gGameKey.empty()) {
        if (!gReleased) gReleased = pressed < 0;
        else if (pressed >= 0) give(pressed);
        if (!gGameKey.empty() && ++gWaited >= kWaitFrames) endWait(tr("そのままにしました"));
    }
    if (gGameKey.empty() && pressed < 0) gHolding = false;
    return gHolding;
}

}  // namespace platform

// A click on a row's pad cell (web_settings.js): the wait for that game key's button begins;
// "" (the same cell clicked again) ends it, leaving the row as it was.
extern "C" EMSCRIPTEN_KEEPALIVE void torumerika_wait_pad_button(const char* gameKey) {
    using namespace platform;
    const std::string key = gameKey ? gameKey : "";
    if (key.empty()) {
        if (!gGameKey.empty()) endWait(tr("そのままにしました"));
        return;
    }
    gGameKey = key;
    gWaited = 0;
    gReleased = false;
    gHolding = true;
}
// clang-format on
