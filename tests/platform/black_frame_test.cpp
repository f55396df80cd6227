// A frame that can only be black is painted by its clears alone: what decides it, and that the
// frames after it still draw all they hold.

#include "render_fixture.h"

#include "platform/render/black_frame.h"

using platform::colour;
using platform::renderer::Batch;
using platform::renderer::BatchList;
using platform::renderer::FlatVertex;
using platform::renderer::leavesBlack;
using platform::renderer::TexturedVertex;

namespace {

struct Draw {
    bool textured;
    std::uint8_t red;  // of the vertex colour
    std::uint8_t fog;  // red of the fog's colour (textured only)
    bool depthWrite;
};

// A clear of `clearRed` (or none: -1), then one quad for each draw.
BatchList listOf(int clearRed, std::initializer_list<Draw> draws) {
    BatchList list;
    if (clearRed >= 0) {
        Batch clear;
        clear.clear = true;
        clear.clearColour = colour(static_cast<std::uint8_t>(clearRed), 0, 0);
        list.batches.push_back(clear);
    }
    for (const Draw& d : draws) {
        Batch b;
        b.textured = d.textured;
        b.blend = Batch::Alpha;
        b.depthWrite = d.depthWrite;
        for (int corner = 0; corner < 4; ++corner) {
            b.indices.push_back(static_cast<std::uint32_t>(d.textured ? list.textured.size() : list.flat.size()));
            if (d.textured)
                list.textured.push_back(TexturedVertex{0, 0, 0, 0, 0, {d.red, 0, 0, 255}, {d.fog, 0, 0, 255}});
            else list.flat.push_back(FlatVertex{0, 0, 0, {d.red, 0, 0, 255}});
        }
        list.batches.push_back(b);
    }
    list.batchCount = list.batches.size();
    return list;
}

}  // namespace

TEST(BlackFrame, OnlyBlackOverBlackWithoutDepthWritesLeavesTheFrameBlack) {
    struct Case {
        const char* what;
        BatchList list;
        bool blackBefore, expected;
    };
    const Draw black{true, 0, 0, false}, flatBlack{false, 0, 0, false};
    const Case cases[] = {
        {"black draws over a black clear", listOf(0, {black, flatBlack}), false, true},
        {"nothing drawn over black", listOf(-1, {}), true, true},
        {"nothing drawn over a picture", listOf(-1, {}), false, false},
        {"black drawn over a picture, no clear", listOf(-1, {black}), false, false},
        {"black drawn over black, no clear", listOf(-1, {black}), true, true},
        {"a clear that is not black", listOf(1, {black}), true, false},
        {"a lit texel", listOf(0, {black, {true, 3, 0, false}}), true, false},
        {"a fog's colour", listOf(0, {{true, 0, 2, false}}), true, false},
        {"a lit flat colour", listOf(0, {{false, 9, 0, false}}), true, false},
        {"a depth write", listOf(0, {{true, 0, 0, true}}), true, false},
    };
    for (const Case& c : cases) EXPECT_EQ(leavesBlack(c.list, c.blackBefore), c.expected) << c.what;
}

class BlackFrameDrawing : public RenderTest {};

// The first frame of a fade-in draws its picture in no light; the next frames draw it lit, the
// texture made only then.
TEST_F(BlackFrameDrawing, AFadeInFromBlackDrawsItsPictureOnceLit) {
    const int picture = makePicture(64, 64, [](int x, int) { return colour(200, static_cast<std::uint8_t>(x), 40); });
    ASSERT_GT(picture, 0);
    for (int brightness : {0, 128, 255}) {
        frame([&] {
            platform::setBrightness(brightness, brightness, brightness);
            platform::setBlend(platform::Blend::Alpha, 255);
            platform::drawPicture(100, 100, picture, true);
            platform::drawBox(300, 300, 340, 340, colour(90, 200, 30), true);
        });
        const Rgb p = at(110, 110), box = at(310, 310);
        EXPECT_NEAR(p.r, 200 * brightness / 255, 1) << brightness;
        EXPECT_NEAR(p.g, 10 * brightness / 255, 1) << brightness;
        EXPECT_NEAR(box.g, 200 * brightness / 255, 1) << brightness;
    }
}
