/*
 * Each test gets a fresh headless 640 by 480 platform that really renders, with the drawing state
 * put back to fixed values. A test passes its drawing calls to frame(), which runs one whole frame
 * and keeps the result in pixels_; at() and count() read from there, so they need a frame() first
 * and show the latest one. Pictures for a test are painted by a callback and go through a
 * temporary PNG, so they take the same loading path as picture files. EXPECT_RGB then compares a
 * probed pixel with a small tolerance.
 */
#pragma once
// Draws single frames offscreen through the platform calls and reads what they show.

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/desktop/png_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct Rgb {
    int r, g, b;
};

class RenderTest : public testing::Test {
protected:
    void SetUp() override {
        platform::HeadlessOptions options;
        // Without this, and with no screenshots asked for, the headless platform draws nothing and
        // lastPresentedPixels() stays empty.
        options.render = true;
        platform::useHeadless(options);
        ASSERT_EQ(platform::init(640, 480, "t"), 0);
        resetState();
    }
    void TearDown() override { platform::shutdown(); }

    // The state persists between runs; every test starts from the same one.
    static void resetState() {
        platform::setBackgroundColour(0, 0, 0);
        platform::setBrightness(255, 255, 255);
        platform::setBlend(platform::Blend::None, 255);
        platform::setLighting(false);
        platform::setZBufferUse(false);
        platform::setZBufferWrite(false);
        platform::setFog(false);
        platform::setCamera({0, 0, -300}, {0, 0, 0}, {0, 1, 0});
    }

    // One frame: clear, draw, present; then the presented pixels.
    void frame(const std::function<void()>& draw) {
        // A failed ASSERT leaves frame() but not the test that called it, which goes on with the
        // old pixels_.
        ASSERT_EQ(platform::processMessages(), 0);
        platform::clearScreen();
        draw();
        platform::present();
        pixels_ = platform::lastPresentedPixels();
        ASSERT_EQ(pixels_.size(), 640u * 480u * 4u) << "nothing was rendered";
    }

    Rgb at(int x, int y) const {
        // Rows lie top down with four bytes to a pixel: (10, 2) starts at (2 * 640 + 10) * 4 =
        // 5160. Nothing checks the range, and x = 640 would read the next row's first pixel.
        const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * 640 + x) * 4];
        return {p[0], p[1], p[2]};
    }

    // Pixels in the rectangle [x1, x2) x [y1, y2) for which `test` holds.
    int count(int x1, int y1, int x2, int y2, const std::function<bool(Rgb)>& test) const {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }

    // A picture made on the spot: `paint` gives each pixel's RGBA.
    static int makePicture(int w, int h, const std::function<platform::Colour(int, int)>& paint) {
        std::vector<std::uint8_t> rgba;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                platform::Colour c = paint(x, y);
                rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
            }
        // The counter separates pictures within one process, and the process id separates test
        // processes that run at the same time.
        static int serial = 0;
        std::string path =
            testing::TempDir() + "render_test_" + std::to_string(getpid()) + "_" + std::to_string(serial++) + ".png";
        if (!platform::writePng(path, w, h, rgba)) return -1;
        int handle = platform::loadPicture(path.c_str());
        // The file can go once the picture is loaded, so the handle must not depend on it.
        std::remove(path.c_str());
        return handle;
    }

    std::vector<std::uint8_t> pixels_;
};

inline bool near(Rgb c, Rgb want, int tolerance = 3) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}

// The wanted colour is variadic because the preprocessor splits {255, 0, 0} at its commas;
// __VA_ARGS__ joins it again.
#define EXPECT_RGB(actual, ...)                                                                                  \
    do {                                                                                                         \
        Rgb got_ = (actual), want_ = __VA_ARGS__;                                                                \
        EXPECT_TRUE(near(got_, want_)) << #actual << " is (" << got_.r << ", " << got_.g << ", " << got_.b       \
                                       << "), wanted (" << want_.r << ", " << want_.g << ", " << want_.b << ")"; \
    } while (0)
