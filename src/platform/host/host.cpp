// The calls of platform.h that belong to the host: window and frame, time, chance, input, the
// on-screen log and the trace, answered through the back end the entry point chose. Drawing
// lives in render/, sound in audio/.

#include "platform/host/host.h"

#include "platform/audio/audio_device.h"
#include "platform/platform.h"
#include "platform/render/renderer.h"
#include "platform/session/seed_source.h"
#include "platform/settings/settings_table.h"
#include "platform/session/trace_line.h"
#include "platform/text/player_key_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <memory>
#include <random>
#include <utility>

namespace platform {
namespace {

BackendMaker gMakeBackend;
std::unique_ptr<Backend> gBackend;
bool gOpen = false;
std::mt19937 gRandom;
// The scenery's own source: in a game built on an issued seed the corridor's colours draw from
// it, so when the clock ticks decides nothing about where targets appear.
std::mt19937 gScenery;
bool gSceneryOwn = false;
bool gIssuedOwnScenery = true;
Colour gBackground{0, 0, 0, 255};
std::deque<std::string> gLog;
InputSnapshot gInput;
InputDevice gDevice = InputDevice::Keyboard;
bool gReturnHoldsZ = false;
bool gNoted[3] = {};

// The keyboard or mouse gave input when a key or button went down or the cursor moved.
bool keyboardMoved(const InputSnapshot& before, const InputSnapshot& now) {
    for (int i = 0; i < 256; ++i)
        if (now.keys[i] && !before.keys[i]) return true;
    return (now.buttons & ~before.buttons) != 0 || now.mouseX != before.mouseX || now.mouseY != before.mouseY;
}

constexpr std::size_t kLogLines = 20;

// A printf-style text, cut to `most` - 1 bytes.
std::string formatted(std::size_t most, const char* format, va_list args) {
    std::string text(most, '\0');
    // vsnprintf returns the length the whole text needs, not what it wrote. With `most` at 512, a
    // 600-byte text returns 600 and is cut to 511, which leaves out the terminating zero; a
    // negative result, a formatting error, gives an empty text.
    int length = std::vsnprintf(text.data(), most, format, args);
    text.resize(length < 0 ? 0 : std::min(static_cast<std::size_t>(length), most - 1));
    return text;
}

void drawLog() {
    int y = 0;
    for (const std::string& line : gLog) {
        drawText(0, y, line, colour(255, 255, 255), defaultFont(), colour(0, 0, 0));
        y += 18;
    }
}

}  // namespace

InputSnapshot& input() { return gInput; }

void useBackend(BackendMaker make) {
    gMakeBackend = std::move(make);
    gBackend.reset();
}

void seedRandom(std::uint32_t seed) { gRandom.seed(seed); }

// Gives -1 while no back end exists, so frame 0 is a real frame.
long long currentFrame() { return gBackend ? gBackend->frame() : -1; }

int init(int width, int height, const char* title) {
    gInput = InputSnapshot{};
    gDevice = InputDevice::Keyboard;
    gReturnHoldsZ = false;
    gLog.clear();
    gBackground = Colour{0, 0, 0, 255};
    if (!gMakeBackend) {
        errorLine("no back end was chosen before the window opened");
        return -1;
    }
    gBackend = gMakeBackend();
    if (gBackend->open(width, height, title) != 0) {
        gBackend.reset();
        return -1;
    }
    gRandom.seed(gBackend->seed());
    gSceneryOwn = false;
    if (gBackend->opensSound()) audio::start();
    gOpen = true;
    return 0;
}

int present() {
    if (!gOpen) return -1;
    drawLog();
    return gBackend->present();
}

int processMessages() {
    if (!gOpen) return -1;
    audio::service();
    gInput.lookedAway = false;
    const InputSnapshot before = gInput;
    const int status = gBackend->processMessages();
    if (gNoted[static_cast<int>(InputDevice::Touch)]) gDevice = InputDevice::Touch;
    else if (gNoted[static_cast<int>(InputDevice::Pad)]) gDevice = InputDevice::Pad;
    else if (keyboardMoved(before, gInput)) gDevice = InputDevice::Keyboard;
    for (bool& noted : gNoted) noted = false;
    gReturnHoldsZ = false;  // the game asks again in each frame it wants it
    return status;
}

int clearScreen() {
    if (!gOpen) return -1;
    renderer::clear(gBackground.r, gBackground.g, gBackground.b);
    return 0;
}

void shutdown() {
    if (!gOpen) return;
    // Traced while the back end is still open; the gOpen check above keeps a second shutdown()
    // from tracing another quit.
    trace("quit");
    // The frame that asked to quit is still shown (and photographed by the runner).
    drawLog();
    gBackend->present();
    audio::stop();
    gBackend->close();
    gOpen = false;
}

void setBackgroundColour(int r, int g, int b) { gBackground = colour(r, g, b); }

int millis() { return gBackend ? gBackend->millis() : 0; }

void sleepMillis(int ms) {
    if (gBackend && ms > 0) gBackend->sleep(ms);
}

// Draws from 0 to n inclusive: random(5) takes the remainder by 6 and gives 0 to 5. The sum is
// unsigned, so the largest int does not overflow. For n of 0 or less no number is drawn, which
// leaves the sequence where it was.
int random(int n) {
    if (n <= 0) return 0;
    return static_cast<int>(gRandom() % (static_cast<std::uint32_t>(n) + 1u));
}

int sceneryRandom(int n) {
    if (n <= 0) return 0;
    std::mt19937& source = gSceneryOwn ? gScenery : gRandom;
    return static_cast<int>(source() % (static_cast<std::uint32_t>(n) + 1u));
}

bool takeIssuedSeed(std::uint32_t& seed) {
    SeedSource* source = gBackend ? gBackend->seedSource() : nullptr;
    if (!source || !source->take(gBackend->frame(), seed)) return false;
    gIssuedOwnScenery = source->ownScenery();
    return true;
}

void reseedRandom(std::uint32_t seed) {
    gRandom.seed(seed);
    // Journals before format 3 played their issued games on one source: they replay so.
    gSceneryOwn = gIssuedOwnScenery;
    gIssuedOwnScenery = true;
    if (gSceneryOwn) gScenery.seed(seed ^ 0x5CE7E5EDu);
    if (gBackend) gBackend->reseeded(seed, gSceneryOwn);
    // Older journals' reseeds keep the trace they always had; only the own source is told.
    if (gSceneryOwn) trace("reseed", {{"seed", static_cast<long long>(seed)}, {"ownScenery", true}});
    else trace("reseed", {{"seed", static_cast<long long>(seed)}});
}

void shareResult(const SharedResult& result) {
    if (gBackend) gBackend->shareResult(result);
}

std::string playerKeyShown() {
    const std::string key = gBackend ? gBackend->playerKey() : "";
    return key.empty() ? tr("（ここでは表示しません）") : groupedKey(key);
}

bool takePlayerKey(int secretEntry, std::string& why) {
    // A replay's field holds the key's shape (0 for each digit): judged alike, kept nowhere.
    const std::string key = keyOfTyped(textEntryText(secretEntry));
    if (key.empty()) {
        why = tr("プレイヤーの鍵ではありません: 鍵は別の機械が示す 16 進数 32 桁です");
        return false;
    }
    std::string reason;
    if (!gBackend || gBackend->keepPlayerKey(key, reason)) return true;
    why = std::string(tr("鍵を保存できません: ")) + reason;
    return false;
}

std::string settingValue(const char* name) {
    const SettingRow* row = name ? findSettingRow(name) : nullptr;
    return row ? settingText(*row, settings()) : std::string{};
}

bool changeSetting(const char* name, const std::string& value) {
    const SettingRow* row = name ? findSettingRow(name) : nullptr;
    const Settings before = settings();
    Settings changed = before;
    if (!row || !takeSettingText(*row, value, changed)) return false;
    if (sameSetting(*row, before, changed)) return true;
    const bool kept = changeSettings(changed);
    // The mixer reads the volumes as it sets a sound's gain; what plays now takes them too.
    audio::applyVolumes();
    if (gBackend) gBackend->settingsChanged(before);
    return kept;
}

bool changeKeyRow(const std::string& name, const std::string& value, std::string& why) {
    const Settings before = settings();
    if (!keepKeyRow(name, value, why)) return false;
    if (gBackend) gBackend->settingsChanged(before);
    return true;
}

void readKeyboard(std::uint8_t state[256]) {
    for (int i = 0; i < 256; ++i) state[i] = gInput.keys[i];
}

InputDevice lastInputDevice() { return gDevice; }

void letReturnConfirm() { gReturnHoldsZ = true; }
bool returnHoldsZ() { return gReturnHoldsZ; }

void noteInputDevice(InputDevice device) { gNoted[static_cast<int>(device)] = true; }

int mouseButtons() { return gInput.buttons; }

void mousePosition(int& x, int& y) {
    x = gInput.mouseX;
    y = gInput.mouseY;
}

bool windowLookedAway() { return gInput.lookedAway; }

void hideCursor() {
    if (gBackend) gBackend->hideCursor();
}

// With no back end there is nowhere further to keep the file, which counts as success.
bool keepFile(const std::string& path) { return !gBackend || gBackend->keepFile(path); }

void listenForText(bool on) {
    if (gBackend) gBackend->listenForText(on);
}

void showTextField(bool shown) {
    if (gBackend) gBackend->showTextField(shown);
}

void logf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatted(512, format, args);
    va_end(args);
    // The trace gets the text with its line ends; showOnLog() strips them from its own copy only.
    trace("log", {{"text", text}});
    showOnLog(text);
}

void showOnLog(const std::string& line) {
    // The log shows whole lines; a trailing line end only closes the line.
    std::string text = line;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    gLog.push_back(text);
    while (gLog.size() > kLogLines) gLog.pop_front();
}

void errorLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatted(1024, format, args);
    va_end(args);
    std::fprintf(stderr, "torumerika: %s\n", text.c_str());
}

bool writesRefused() { return gBackend && gBackend->refusesWrites(); }

void trace(const char* event, std::initializer_list<TraceField> fields) {
    if (gBackend) gBackend->trace(traceFields(event, fields));
}

}  // namespace platform
