/*
 * Runs the screen on which the player gives a game key another keyboard key or pad button. Each
 * call of `frame` is in one of two states: with `waiting_` negative it moves the cursor and
 * handles Z and Escape, otherwise `waiting_` is the row being changed. A wait first needs every
 * key let go, then hands the next key down to `take`, or gives up after a time limit. Raw input
 * capture is on during a wait and is switched off on every way out of it.
 */
#include "frontend/options_keys.h"

#include "platform/platform.h"
#include "program/program.h"

#include <iterator>

namespace {

constexpr int kRowPitch = 30, kFirstRowY = 96, kLabelX = 80, kKeysX = 280, kPadX = 370;
constexpr std::int32_t kWaitFrames = 300;  // five seconds

// `gameKey` is the name `take` writes to the settings, `code` the key by which `draw` looks up
// what is bound now; both must mean the same game key.
struct KeyRow {
    const char* label;
    const char* gameKey;  // as [keys] names it; null: the row that goes back
    int code;
};

// The game keys of the page's settings panel (web_settings.cpp), in its order.
const KeyRow kKeyRows[] = {
    {platform::marked("撃つ・決定"), "Z", platform::key::Z},
    {platform::marked("上"), "UP", platform::key::Up},
    {platform::marked("下"), "DOWN", platform::key::Down},
    {platform::marked("戻る・一時停止"), "ESCAPE", platform::key::Escape},
    {platform::marked("結果の決定（Shift）"), "LSHIFT", platform::key::LShift},
    {platform::marked("結果の決定（Ctrl）"), "LCONTROL", platform::key::LControl},
    {platform::marked("戻る"), nullptr, 0},
};
// Taken from the table, so a row added there is reached by the cursor and drawn without further
// change.
constexpr int kKeyRowCount = static_cast<int>(std::size(kKeyRows));

// True at hold counts 1, 11, 21 and so on; a key that is up counts 0 and does not fire.
bool repeats(std::int32_t holdFrames) { return holdFrames % 10 == 1; }

}  // namespace

// A screen destroyed in the middle of a wait would otherwise leave the capture switched on.
OptionsKeys::~OptionsKeys() {
    if (waiting_ >= 0) platform::captureRawInput(false);
}

void OptionsKeys::open() {
    open_ = true;
    cursor = 0;
    said_.clear();
}

void OptionsKeys::frame() {
    const KeyHoldFrames& keys = program_.keys;
    using namespace platform::key;
    // The wait comes before the menu keys and returns, so Up, Down, Z and Escape can themselves be
    // given to a row without moving the cursor or closing the screen.
    if (waiting_ >= 0) {
        // The key that began the wait is let go first: the next key down is the one to give.
        bool held = false;
        int pressed = -1;
        // One pass finds both whether anything is held and which key went down on this frame; if
        // several did, the lowest code wins.
        for (int code = 1; code < 256; ++code) {
            held = held || keys[code] != 0;
            if (pressed < 0 && keys[code] == 1) pressed = code;
        }
        if (!released_) {
            released_ = !held;
            if (released_) platform::captureRawInput(true);  // a pad button pressed before is not it
        } else if (pressed >= 0) {
            take(pressed);
        }
        // `take` has set `waiting_` to -1 if a key came, so its message is not overwritten, even
        // on the last frame. The count includes the time spent letting go of the first key: 300
        // frames at 60 a second are 5 seconds.
        if (waiting_ >= 0 && ++waited_ >= kWaitFrames) {
            platform::captureRawInput(false);
            waiting_ = -1;
            said_ = platform::tr("そのままにしました");
        }
        draw();
        return;
    }
    if (repeats(keys[Down])) {
        cursor = (cursor + 1) % kKeyRowCount;
        program_.soundEffects.play(MenuMoveSound);
    }
    if (repeats(keys[Up])) {
        // Adding the count first keeps the remainder from going negative: from row 0, (0 - 1 + 7)
        // % 7 = 6, the last row.
        cursor = (cursor - 1 + kKeyRowCount) % kKeyRowCount;
        program_.soundEffects.play(MenuMoveSound);
    }
    // Z on the row without a game key leaves, so the wait below only ever starts on a row that has
    // one; `take` builds strings from that name and relies on it.
    if (keys[Escape] == 1 || (keys[Z] == 1 && !kKeyRows[cursor].gameKey)) {
        open_ = false;
        program_.soundEffects.play(MenuConfirmSound);
        return;
    }
    if (keys[Z] == 1) {
        waiting_ = cursor;
        released_ = false;
        waited_ = 0;
        said_.clear();
        platform::captureRawInput(true);
        program_.soundEffects.play(MenuConfirmSound);
    }
    draw();
}

// `pressed` went down while the row waited: a pad button when one was pressed meanwhile (it
// reached the game as Z), else that key.
void OptionsKeys::take(int pressed) {
    const KeyRow& row = kKeyRows[waiting_];
    const int button = platform::capturedPadButton();
    platform::captureRawInput(false);
    waiting_ = -1;
    std::string why;
    const bool pad = button >= 0;
    // The two kinds of entry run in opposite directions: a pad button is the name and the game key
    // its value, while for the keyboard the game key is the name and the pressed key its value.
    const std::string name = pad ? "pad_" + platform::padButtonName(button) : row.gameKey;
    const std::string value = pad ? row.gameKey : platform::scanCodeName(pressed);
    // A change that returns false but gives no reason still counts as taken; only a stated reason
    // leads to the refusal message.
    const bool taken = platform::changeKeyRow(name, value, why) || why.empty();
    platform::trace("keyRow", {{"name", name}, {"value", value}, {"taken", taken}, {"why", why}});
    if (taken) {
        said_ = "[keys] " + name + " = " + value;
        program_.soundEffects.play(MenuConfirmSound);
    } else {
        said_ = std::string(platform::tr("そのキーは使えません: ")) + why;
        program_.soundEffects.play(MenuMoveSound);
    }
}

void OptionsKeys::draw() const {
    const platform::Colour white = platform::colour(255, 255, 255), black = platform::colour(0, 0, 0);
    const platform::Colour chosen = platform::colour(255, 220, 90), grey = platform::colour(170, 170, 200);
    const int font = program_.fonts.small;
    platform::drawBox(40, 40, 600, 440, platform::colour(16, 16, 40), true);
    platform::drawBox(40, 40, 600, 440, platform::colour(120, 120, 180), false);
    platform::drawText(kLabelX, 54, platform::tr("キーとボタン"), white, program_.fonts.large, black);
    platform::drawText(kKeysX, 72, platform::tr("キー"), grey, font, black);
    platform::drawText(kPadX, 72, platform::tr("パッド"), grey, font, black);
    for (int i = 0; i < kKeyRowCount; ++i) {
        const KeyRow& row = kKeyRows[i];
        // Rows stand 30 pixels apart from 96, so the last of the seven is at 276, clear of the
        // message at 374.
        const int y = kFirstRowY + kRowPitch * i;
        const platform::Colour c = i == cursor ? chosen : white;
        if (i == cursor)
            platform::drawBox(kLabelX - 22, y + 3, kLabelX - 10, y + 15, platform::colour(255, 0, 0), true);
        platform::drawText(kLabelX, y, platform::tr(row.label), c, font, black);
        if (!row.gameKey) continue;
        // The waiting row shows only the question mark, with its pad column left blank, since
        // either kind of input may answer.
        if (i == waiting_) {
            platform::drawText(kKeysX, y, platform::tr("？"), c, font, black);
            continue;
        }
        const std::string keys = platform::keysOfGameKey(row.code), pads = platform::padButtonsOfGameKey(row.code);
        platform::drawText(kKeysX, y, keys.empty() ? platform::tr("（なし）") : keys, c, font, black);
        platform::drawText(kPadX, y, pads.empty() ? platform::tr("（なし）") : pads, c, font, black);
    }
    if (!said_.empty()) platform::drawText(kLabelX, 374, said_, white, font, black);
    const char* hint = waiting_ >= 0 ? platform::marked("キーかパッドのボタンを押してください（5 秒でそのまま）")
                                     : platform::marked("↑↓ 選ぶ　Z 変える　Esc 戻る");
    platform::drawText(kLabelX, 404, platform::tr(hint), white, font, black);
}
