#include "records/ranking_screen.h"

#include "platform/platform.h"
#include "program/program.h"
#include "records/ranking_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
const std::int32_t kChoices[] = {SceneId::Title};
}  // namespace

RankingScreen::RankingScreen(Program& program)
    : picture(platform::loadPicture("../Item/Ranking.png")),
      menu(makeMenu({platform::marked("Return")}, 120, 100)),
      table(readTopTen()),
      program_(program) {}

std::string rankingRow(int rank, const RankRecord& record) {
    // The name pads by its bytes as the file holds them, so a double-byte name takes two
    // columns a character, as it does on screen.
    const std::string name(record.name, strnlen(record.name, sizeof record.name));
    char row[sizeof record.name + 64];
    std::snprintf(row, sizeof row, "%2d: %10s Level...%2d Point...%5d", rank, name.c_str(),
                  static_cast<int>(record.level), record.points);
    return row;
}

// In: the keys, the wipe's `closed`, `table`. In-out: the menu, the grid, the marker,
// `menuLock`. Out: the screen, menu sounds, `transitionOpen` = 0 on a confirm, `sceneId` =
// Title once the wipe has closed.
void RankingScreen::frame(const SceneTransition& transition) {
    navigateMenu(menu, program_);
    platform::setBackgroundColour(0, 0, 0);
    grid.runFrame();
    drawMenuLabels(menu, program_.fonts);
    drawRows();
    platform::setBlend(platform::Blend::Add, 255);
    platform::drawPicture(0, 0, picture, true);
    platform::setBlend(platform::Blend::None, 0);
    marker.runFrame();
    stepMenuSelector(menu);
    confirmMenu(program_.keys[platform::key::Z] != 0, program_);
    carryOutMenu(menu, transition, kChoices, program_);
}

// Ranks 1 to 5 in the upper block, 6 to 10 in the lower; rows past the last record stay blank.
void RankingScreen::drawRows() const {
    const int shown =
        std::min({table.count, static_cast<std::int32_t>(kRows), static_cast<std::int32_t>(table.records.size())});
    for (int i = 0; i < shown; ++i) {
        const int x = i < 5 ? 170 : 5;
        const int y = i < 5 ? 90 + 25 * i : 185 + 25 * i;
        const std::string row = rankingRow(i + 1, table.records[static_cast<std::size_t>(i)]);
        platform::drawText(x, y, platform::utf8FromCp932(row), platform::colour(255, 255, 255), program_.fonts.small);
    }
}
