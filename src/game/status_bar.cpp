#include "game/status_bar.h"

#include "platform/platform.h"

#include <cmath>

namespace {

const char* const kFormats[StatusBar::kMaxPlates] = {platform::marked("Points...%d"), platform::marked("Level...%d"),
                                                     platform::marked("NextLevel...%d"), platform::marked("Life...%d")};
// Where each plate's text stands on the plate.
const int kTextOffset[StatusBar::kMaxPlates][2] = {{205, 20}, {200, 20}, {160, 20}, {160, 20}};

float restX(int plate) { return -200.0f + 38.0f * plate; }

}  // namespace

StatusBar::StatusBar(std::uint8_t mode) : mode(mode) {
    platePicture = platform::loadPicture("../Item/StateBar.png");
    plateCount = mode == 1 ? 3 : 4;
    for (int i = 0; i < plateCount; ++i) {
        formats[i] = kFormats[i];
        plates[i] = StatusPlate{false, 50.0f * i - 500.0f, 40.0f * i + 300.0f, 0};
    }
}

// Contract: in-out the plates' `x`, `speed` and `active`. A plate eases in, at least a pixel a
// frame, and releases the next one once it is within 20 pixels of rest.
void StatusBar::update() {
    for (int i = 0; i < plateCount; ++i) {
        StatusPlate& plate = plates[i];
        if (!plate.active && i != 0) continue;
        const float rest = restX(i);
        const auto d = static_cast<float>(std::fabs(static_cast<double>(plate.x - rest)));
        plate.speed = d * d / 380.0f;
        if (plate.speed < 1) plate.speed = 1;
        const auto truncated = static_cast<std::int32_t>(plate.x);
        if (truncated == static_cast<std::int32_t>(rest)) plate.speed = 0;
        if (truncated > rest - 20 && i + 1 < plateCount) plates[i + 1].active = true;
        plate.x += plate.speed;
    }
}

void StatusBar::draw() const {
    for (int i = 0; i < plateCount; ++i)
        platform::drawPicture(static_cast<int>(plates[i].x), static_cast<int>(plates[i].y), platePicture, true);
    if (!playResult) return;
    const std::int32_t level = playResult->level;
    std::int32_t nextLevel = levelThreshold(playResult->level) - playResult->levelProgress;
    // Only at the top level, where no level-up comes, can progress pass the threshold.
    if (nextLevel < 0) nextLevel = 0;
    const std::int32_t values[kMaxPlates] = {playResult->points, level, nextLevel, 5 - misses};
    const int shown = mode == 0 ? plateCount : (plateCount < 3 ? plateCount : 3);
    const platform::Colour white = platform::colour(255, 255, 255);
    for (int i = 0; i < shown; ++i)
        platform::drawFormat(static_cast<int>(plates[i].x) + kTextOffset[i][0],
                             static_cast<int>(plates[i].y) + kTextOffset[i][1], white, platform::defaultFont(),
                             platform::tr(formats[i]), values[i]);
}
