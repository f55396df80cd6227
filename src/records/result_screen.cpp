#include "records/result_screen.h"

#include "platform/platform.h"
#include "program/program.h"
#include "records/ranking_file.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
constexpr platform::Colour kWhite = platform::colour(255, 255, 255);
constexpr int kNameX = 350, kNameY = 260;

// How the result is confirmed with the device the player used last: the keyboard's words are
// the ones the screen has always shown.
const char* confirmHint(platform::InputDevice device) {
    switch (device) {
        case platform::InputDevice::Pad: return platform::marked("L + R ボタンで決定");
        case platform::InputDevice::Touch: return platform::marked("決定ボタンで決定");
        case platform::InputDevice::Keyboard: break;
    }
    return platform::marked("Shift + ctrl で決定");
}
}  // namespace

ResultScreen::ResultScreen(Program& program, const PlayResult& result)
    : table(readFullTable()), playResult(result), program_(program) {
    place = findPlace(table, playResult.points);
    nameEntry = platform::createTextEntry(kNameBytes);
    // Typing goes into the name from the first frame.
    platform::activateTextEntry(nameEntry);
}

ResultScreen::~ResultScreen() { platform::deleteTextEntry(nameEntry); }

// In: the wipe's `closed`, the keys, typed text, `playResult`. In-out: the panel, the grid,
// `name`, `recordResult`, `menuLock`. Out: the screen, menu sounds, `transitionOpen` = 0 on a
// confirm, `sceneId` once the wipe has closed and then the ranking file rewritten with this
// result.
void ResultScreen::frame(const SceneTransition& transition) {
    platform::setBackgroundColour(0, 0, 0);
    menuGrid.runFrame();
    gameOverPanel.input(program_, transition);
    gameOverPanel.draw(program_.fonts);
    platform::drawFormat(350, 335, kWhite, program_.fonts.large, platform::tr("Point...%5d"), playResult.points);
    platform::drawText(150, 200, platform::tr(confirmHint(platform::lastInputDevice())), kWhite, program_.fonts.large);
    if (recordResult != 1) {
        platform::drawText(kNameX, kNameY, platform::tr("No record"), kWhite, platform::defaultFont());
        return;
    }
    // Tab gives the field back the keys, e.g. after Return has ended the entry.
    if (program_.keys[platform::key::Tab] != 0) platform::activateTextEntry(nameEntry);
    drawPlace();
    // The field draws the name itself (as UTF-8, with its cursor); a second white copy on the
    // same spot would only thicken the glyphs.
    platform::drawTextEntry(nameEntry, kNameX, kNameY);
    takeName();
    if (program_.sceneId == SceneId::Result) return;
    recordTheResult();
}

// Places from the eleventh on are not shown: the screen counts to ten, like the ranking.
void ResultScreen::drawPlace() const {
    if (place < 10) platform::drawFormat(350, 315, kWhite, program_.fonts.large, platform::tr("%d位"), place + 1);
}

void ResultScreen::takeName() {
    const std::string typed = platform::textEntryText(nameEntry);
    const std::size_t kept = std::min(typed.size(), sizeof name - 1);
    std::memcpy(name, typed.data(), kept);
    name[kept] = '\0';
}

// Runs once, on the frame the panel's choice was carried out; the switch follows right after.
void ResultScreen::recordTheResult() {
    if (name[0] == '\0') std::strcpy(name, "NoName");
    RankRecord record;
    std::memcpy(record.name, name, sizeof record.name);
    record.points = playResult.points;
    record.level = playResult.level;
    record.levelProgress = playResult.levelProgress;
    // A failed write is told on the log by the writer; the chosen scene follows all the same.
    saveRecord(table, record);
    // The shared ranking, when the player has it on, takes the same result (a copy sent later;
    // the local ranking is as it always was).
    platform::shareResult({name, record.level, record.points, record.levelProgress});
    recordResult = 0;
}
