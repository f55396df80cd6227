/*
 * Picks six untranslated lines by input device, then swaps in the endless wording on a copy; the
 * caller passes each line through platform::tr() when drawing.
 */
#include "frontend/title_help.h"

namespace {
using platform::marked;

constexpr TitleHelp kKeyboard = {
    marked("ルール…"),
    marked("出てきた的を破壊してポイントを稼げ！"),
    marked("5回ミスでゲームオーバー"),
    marked("操作説明…マウスでマーカーが移動"),
    marked("左クリックで撃ち込む"),
    marked("Escキーでゲーム終了"),
};
constexpr TitleHelp kPad = {
    kKeyboard[0],
    kKeyboard[1],
    kKeyboard[2],
    marked("操作説明…スティックでマーカーが移動"),
    marked("Aボタンで撃ち込む・決定"),
    marked("STARTボタンで一時停止"),
};
constexpr TitleHelp kTouch = {
    kKeyboard[0],
    kKeyboard[1],
    kKeyboard[2],
    marked("操作説明…指でマーカーが移動"),
    marked("タップかOKボタンで撃ち込む・決定"),
    marked("Escボタンで一時停止"),
};
constexpr const char* kEndlessGoesOn = marked("EndlessModeはミスしても続く");

}  // namespace

TitleHelp titleHelp(platform::InputDevice device, bool endless) {
    TitleHelp help = device == platform::InputDevice::Pad     ? kPad
                     : device == platform::InputDevice::Touch ? kTouch
                                                              : kKeyboard;
    // Index 2 must stay the miss-limit line in each table, since it is the one replaced: five
    // misses end only a TrialMode game.
    if (endless) help[2] = kEndlessGoesOn;
    return help;
}
