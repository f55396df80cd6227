#include "frontend/options_screen.h"

#include "program/program.h"
#include "platform/platform.h"

#include <cstdlib>
#include <iterator>
#include <string>

namespace {

constexpr int kOptionsKey = 0x18;  // O
constexpr int kRowPitch = 30, kFirstRowY = 96, kLabelX = 80, kValueX = 330;
constexpr int kServerBytes = 180;  // as settings.ini takes it
constexpr int kKeyBytes = 100;     // the longest key, 64 digits, with room to group them
constexpr int kKeyX = 220;         // the key is wider than the value column
constexpr int kHintY = 416;

struct OptionRow {
    const char* label;
    const char* setting;  // settings.ini's name; null: the row that closes the screen
    enum Kind { Percent, Switch, Choice, Address, Keys, PlayerKey, Close } kind;
    const char* words[3];  // Choice: the settings' words
    const char* shown[3];  // and how the screen shows them
};

const OptionRow kRows[] = {
    {platform::marked("音楽の音量"), "music_volume", OptionRow::Percent, {}, {}},
    {platform::marked("効果音の音量"), "effects_volume", OptionRow::Percent, {}, {}},
    {platform::marked("全画面"), "fullscreen", OptionRow::Switch, {}, {}},
    {platform::marked("拡大"),
     "scale",
     OptionRow::Choice,
     {"fit", "integer"},
     {platform::marked("画面に合わせる"), platform::marked("整数倍")}},
    {platform::marked("言語"),
     "language",
     OptionRow::Choice,
     {"auto", "ja", "en"},
     {platform::marked("自動"), platform::marked("日本語"), "English"}},
    {platform::marked("フレームレート表示"), "frame_rate", OptionRow::Switch, {}, {}},
    {platform::marked("共有ランキング"), "shared_ranking", OptionRow::Switch, {}, {}},
    {platform::marked("ランキングサーバー"), "ranking_server", OptionRow::Address, {}, {}},
    {platform::marked("プレイヤーの鍵"), nullptr, OptionRow::PlayerKey, {}, {}},
    {platform::marked("キーとボタン"), nullptr, OptionRow::Keys, {}, {}},
    {platform::marked("戻る"), nullptr, OptionRow::Close, {}, {}},
};
constexpr int kRowCount = static_cast<int>(std::size(kRows));

// Fires on the first frame of a press and every 10th frame of a hold, as the menus do.
bool repeats(std::int32_t holdFrames) { return holdFrames % 10 == 1; }

int wordIndex(const OptionRow& row, const std::string& value) {
    for (int i = 0; i < 3 && row.words[i]; ++i)
        if (value == row.words[i]) return i;
    return 0;
}

int wordCount(const OptionRow& row) { return row.words[2] ? 3 : 2; }

std::string shownValue(const OptionRow& row) {
    if (row.kind == OptionRow::Keys) return "→";
    if (row.kind == OptionRow::PlayerKey) return platform::playerKeyShown();
    if (!row.setting) return "";
    const std::string value = platform::settingValue(row.setting);
    switch (row.kind) {
        case OptionRow::Percent: return value + " %";
        case OptionRow::Switch: return value == "true" ? platform::tr("オン") : platform::tr("オフ");
        case OptionRow::Choice: return platform::tr(row.shown[wordIndex(row, value)]);
        case OptionRow::Address: return value.empty() ? platform::tr("（なし）") : value;
        case OptionRow::Keys:
        case OptionRow::PlayerKey:
        case OptionRow::Close: break;
    }
    return "";
}

}  // namespace

OptionsScreen::~OptionsScreen() {
    platform::deleteTextEntry(serverEntry_);
    platform::deleteTextEntry(keyEntry_);
}

bool OptionsScreen::frame() {
    const KeyHoldFrames& keys = program_.keys;
    using namespace platform::key;
    if (!open_) {
        if (swallowing_ && (keys[Z] != 0 || keys[Escape] != 0)) return true;
        swallowing_ = false;
        if (keys[kOptionsKey] != 1 || keys.menuLock != 0) return false;
        open_ = true;
        program_.soundEffects.play(MenuConfirmSound);
        draw();
        return true;
    }
    if (keys_.isOpen()) {
        keys_.frame();
        if (!keys_.isOpen()) draw();
        return true;
    }
    if (serverEntry_ >= 0 || keyEntry_ >= 0) {
        // Typing: only Return (keep) and Esc (leave it as it was) end it.
        if (keys[Return] == 1) finishTyping(true);
        else if (keys[Escape] == 1) finishTyping(false);
        draw();
        return true;
    }
    if (repeats(keys[Down])) {
        cursor = (cursor + 1) % kRowCount;
        program_.soundEffects.play(MenuMoveSound);
    }
    if (repeats(keys[Up])) {
        cursor = (cursor - 1 + kRowCount) % kRowCount;
        program_.soundEffects.play(MenuMoveSound);
    }
    const OptionRow& row = kRows[cursor];
    if (repeats(keys[Right])) step(1, false);
    if (repeats(keys[Left])) step(-1, false);
    // Z (a pad's A) steps every value forward, round to its first: a pad has no Left or Right.
    if (keys[Z] == 1) {
        if (row.kind == OptionRow::Address || row.kind == OptionRow::PlayerKey) startTyping();
        else if (row.kind == OptionRow::Keys) {
            // From the next frame on, when this Z is no longer new to it.
            keys_.open();
            program_.soundEffects.play(MenuConfirmSound);
        } else step(1, true);
    }
    if (keys[Escape] == 1 || (keys[Z] == 1 && row.kind == OptionRow::Close)) {
        open_ = false;
        swallowing_ = true;
        program_.soundEffects.play(MenuConfirmSound);
    }
    draw();
    return true;
}

// Left (-1) or Right (+1) on the chosen row; a volume stops at its ends unless `round`.
void OptionsScreen::step(int direction, bool round) {
    const OptionRow& row = kRows[cursor];
    if (!row.setting) return;
    const std::string value = platform::settingValue(row.setting);
    std::string next;
    switch (row.kind) {
        case OptionRow::Percent: {
            int percent = std::atoi(value.c_str()) + 10 * direction;
            if (round && percent > 100) percent = 0;
            percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
            next = std::to_string(percent);
            break;
        }
        case OptionRow::Switch: next = value == "true" ? "false" : "true"; break;
        case OptionRow::Choice: {
            const int count = wordCount(row);
            next = row.words[(wordIndex(row, value) + direction + count) % count];
            break;
        }
        case OptionRow::Address:
        case OptionRow::Keys:
        case OptionRow::PlayerKey:
        case OptionRow::Close: return;
    }
    if (next == value) return;
    platform::changeSetting(row.setting, next);
    program_.soundEffects.play(MenuMoveSound);
}

void OptionsScreen::startTyping() {
    // The key is a secret: its field lets only its shape reach the journal.
    if (kRows[cursor].kind == OptionRow::PlayerKey) {
        keyEntry_ = platform::createSecretTextEntry(kKeyBytes);
        platform::activateTextEntry(keyEntry_);
    } else {
        serverEntry_ = platform::createTextEntry(kServerBytes);
        platform::activateTextEntry(serverEntry_);
    }
    program_.soundEffects.play(MenuConfirmSound);
}

// An address the settings cannot take (not one word of visible ASCII) leaves the old one.
void OptionsScreen::finishTyping(bool keep) {
    if (keyEntry_ >= 0) {
        finishTypingKey(keep);
        return;
    }
    const std::string typed = platform::textEntryText(serverEntry_);
    platform::deleteTextEntry(serverEntry_);
    serverEntry_ = -1;
    if (keep && !typed.empty() && !platform::changeSetting("ranking_server", typed))
        platform::logf("%s", platform::tr("そのアドレスは使えません（空白のない一語で）"));
    program_.soundEffects.play(MenuConfirmSound);
}

// The game never reads the key: the platform takes it from the field. An empty field, like Esc,
// leaves the key as it was.
void OptionsScreen::finishTypingKey(bool keep) {
    if (keep && !platform::textEntryText(keyEntry_).empty()) {
        std::string why;
        const bool taken = platform::takePlayerKey(keyEntry_, why);
        platform::trace("playerKeyTyped", {{"taken", taken}});
        platform::logf(
            "%s", taken ? platform::tr(
                              "プレイヤーの鍵を受け取りました: この機械のゲームはそのプレイヤーのものとして送られます")
                        : why.c_str());
    }
    platform::deleteTextEntry(keyEntry_);
    keyEntry_ = -1;
    program_.soundEffects.play(MenuConfirmSound);
}

void OptionsScreen::draw() const {
    const platform::Colour white = platform::colour(255, 255, 255), black = platform::colour(0, 0, 0);
    const platform::Colour chosen = platform::colour(255, 220, 90);
    const int font = program_.fonts.small;
    platform::drawBox(40, 40, 600, 440, platform::colour(16, 16, 40), true);
    platform::drawBox(40, 40, 600, 440, platform::colour(120, 120, 180), false);
    platform::drawText(kLabelX, 54, platform::tr("オプション"), white, program_.fonts.large, black);
    for (int i = 0; i < kRowCount; ++i) {
        const OptionRow& row = kRows[i];
        const int y = kFirstRowY + kRowPitch * i;
        const platform::Colour c = i == cursor ? chosen : white;
        if (i == cursor)
            platform::drawBox(kLabelX - 22, y + 3, kLabelX - 10, y + 15, platform::colour(255, 0, 0), true);
        platform::drawText(kLabelX, y, platform::tr(row.label), c, font, black);
        const int x = row.kind == OptionRow::PlayerKey ? kKeyX : kValueX;
        if (row.kind == OptionRow::Address && serverEntry_ >= 0 && i == cursor)
            platform::drawTextEntry(serverEntry_, x, y);
        else if (row.kind == OptionRow::PlayerKey && keyEntry_ >= 0 && i == cursor)
            platform::drawTextEntry(keyEntry_, x, y);
        else platform::drawText(x, y, shownValue(row), c, font, black);
    }
    const char* hint = serverEntry_ >= 0 || keyEntry_ >= 0 ? platform::marked("Enter で決定　Esc で取り消し")
                                                           : platform::marked("↑↓ 選ぶ　←→ 変える　Esc 戻る");
    platform::drawText(kLabelX, kHintY, platform::tr(hint), white, font, black);
}
