// Pictures of the corridor, probed where they must hold a colour. Skipped where this machine
// cannot draw offscreen.

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "stage/stage.h"

#include <gtest/gtest.h>

#include "support/offscreen_drawing.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Pixels = std::vector<std::uint8_t>;

struct Shot {
    bool onePanelPerCall = false;
    bool banner = false;
};

// One frame of a fully built corridor, presented and read back.
Pixels photograph(Shot shot) {
    platform::HeadlessOptions options;
    options.render = true;
    platform::useHeadless(options);
    if (platform::init(platform::kScreenWidth, platform::kScreenHeight, "test") != 0) return {};
    auto stage = std::make_unique<Stage>();
    std::uint8_t flag = shot.banner ? 1 : 0;
    stage->levelUpRef = &flag;
    stage->buildPattern = 1;
    for (int step = 0; step < 30; ++step) stage->buildUpStep();

    platform::present();
    platform::processMessages();
    platform::clearScreen();
    stage->onePanelPerCall = shot.onePanelPerCall;
    stage->draw();
    platform::present();
    Pixels pixels = platform::lastPresentedPixels();
    platform::shutdown();
    return pixels;
}

struct Rgb {
    int r, g, b;
};
Rgb at(const Pixels& pixels, int x, int y) {
    const std::uint8_t* p = &pixels[(y * platform::kScreenWidth + x) * 4];
    return {p[0], p[1], p[2]};
}

bool panelLike(Rgb c) { return c.r > 60 && c.r > c.g && c.g >= c.b; }

// Share of pixels in a box that look like a lit panel.
double panelShare(const Pixels& pixels, int x1, int y1, int x2, int y2) {
    int hits = 0, all = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x, ++all) hits += panelLike(at(pixels, x, y)) ? 1 : 0;
    return static_cast<double>(hits) / all;
}

double meanBrightness(const Pixels& pixels, int y1, int y2) {
    long long sum = 0, all = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = 0; x < platform::kScreenWidth; ++x, ++all) {
            Rgb c = at(pixels, x, y);
            sum += c.r + c.g + c.b;
        }
    return static_cast<double>(sum) / all;
}

}  // namespace

TEST(StagePicture, OneBatchLooksLikeOnePanelPerCall) {
    Pixels batch = photograph({});
    if (batch.empty()) SKIP_WITHOUT_OFFSCREEN_DRAWING();
    Pixels single = photograph({.onePanelPerCall = true});
    ASSERT_EQ(batch.size(), single.size());
    int differing = 0;
    for (std::size_t i = 0; i < batch.size(); ++i) differing += batch[i] != single[i] ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

TEST(StagePicture, CorridorIsLitNearAndFoggedFar) {
    Pixels pixels = photograph({});
    if (pixels.empty()) SKIP_WITHOUT_OFFSCREEN_DRAWING();
    // Walls fill the sides, the floor the bottom.
    EXPECT_GT(panelShare(pixels, 0, 150, 80, 300), 0.3);
    EXPECT_GT(panelShare(pixels, 560, 150, 640, 300), 0.3);
    EXPECT_GT(panelShare(pixels, 200, 400, 440, 480), 0.3);
    // Deep in the corridor the panels fade into the grey fog.
    bool grey = false;
    for (int y = 180; y < 260 && !grey; ++y)
        for (int x = 260; x < 380 && !grey; ++x) {
            Rgb c = at(pixels, x, y);
            grey = c.r > 120 && c.r < 180 && std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12;
        }
    EXPECT_TRUE(grey);
}

TEST(StagePicture, BannerStripDarkensItsRows) {
    Pixels plain = photograph({});
    if (plain.empty()) SKIP_WITHOUT_OFFSCREEN_DRAWING();
    Pixels banner = photograph({.banner = true});
    // Without the picture the strip is black at alpha 150 over the panels: rows 50..139 only.
    EXPECT_LT(meanBrightness(banner, 60, 130), 0.6 * meanBrightness(plain, 60, 130));
    EXPECT_NEAR(meanBrightness(banner, 150, 300), meanBrightness(plain, 150, 300), 1.0);
}
