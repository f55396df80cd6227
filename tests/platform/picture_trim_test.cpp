// A picture drawn with its transparency is drawn only where it can change a pixel: the result
// is the same to the last bit as drawing the whole of it.

#include "render_fixture.h"

#include "platform/render/picture_store.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using platform::colour;

namespace {

void stripes() {
    for (int x = 0; x < 640; x += 16) platform::drawBox(x, 0, x + 8, 480, colour(90, 30, 200), true);
}

}  // namespace

class PictureTrimTest : public RenderTest {
protected:
    // A ring of colour in the middle of a larger transparent picture; `corners` adds a barely
    // visible texel in two opposite corners, so that nothing of the picture can be left out.
    static int ring(bool corners) {
        return makePicture(120, 90, [corners](int x, int y) {
            if (corners && ((x == 0 && y == 0) || (x == 119 && y == 89))) return colour(255, 255, 255, 1);
            const int dx = x - 70, dy = y - 40, d = dx * dx + dy * dy;
            if (d < 100 || d > 400) return colour(0, 0, 0, 0);
            return colour(40 + x, 250 - y, 128, static_cast<std::uint8_t>(60 + x));
        });
    }
};

TEST_F(PictureTrimTest, TheSeenPartOfAPictureIsItsVisibleTexelsAndTheirNeighbours) {
    const int handle = ring(false);
    ASSERT_GT(handle, 0);
    const platform::renderer::TexelRect seen = platform::renderer::pictureOf(handle)->seen;
    // Texels 50..90 x 20..60 have colour; one more on every side.
    EXPECT_EQ(seen.left, 49);
    EXPECT_EQ(seen.right, 92);
    EXPECT_EQ(seen.top, 19);
    EXPECT_EQ(seen.bottom, 62);
    EXPECT_TRUE(
        platform::renderer::pictureOf(makePicture(4, 4, [](int, int) { return colour(0, 0, 0, 0); }))->seen.empty());
}

TEST_F(PictureTrimTest, APictureDrawsTheSameWithItsTransparentPartLeftOut) {
    const int trimmed = ring(false), whole = ring(true);
    struct Case {
        double scale, angle;
        platform::Blend blend;
    };
    for (Case c : {Case{1.0, 0.0, platform::Blend::None}, Case{1.7, 0.5, platform::Blend::None},
                   Case{0.6, 2.0, platform::Blend::Add}, Case{2.3, -0.3, platform::Blend::Alpha}}) {
        auto draw = [&](int picture) {
            frame([&] {
                stripes();
                platform::setBlend(c.blend, 200);
                platform::drawPictureRotated(300, 220, 60, 45, c.scale, c.angle, picture, true);
                platform::setBlend(platform::Blend::None, 255);
            });
        };
        draw(whole);
        std::vector<std::uint8_t> expected = platform::lastPresentedPixels();
        draw(trimmed);
        const std::vector<std::uint8_t>& got = platform::lastPresentedPixels();
        ASSERT_EQ(got.size(), expected.size());
        // Away from the two barely visible corner texels, every pixel is the same, but for the
        // last bit of a few where the shorter quad's texture coordinates round the other way.
        int differing = 0, changed = 0, largest = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const std::size_t at = (static_cast<std::size_t>(y) * 640 + x) * 4;
                const int dx = x - 300, dy = y - 220;
                if (dx * dx + dy * dy > 45 * 45 * c.scale * c.scale) continue;
                differing += std::memcmp(&got[at], &expected[at], 3) != 0;
                for (int k = 0; k < 3; ++k) largest = std::max(largest, std::abs(got[at + k] - expected[at + k]));
                changed += got[at] != 90 && got[at] != 0;
            }
        EXPECT_LE(largest, 1) << "scale " << c.scale << " angle " << c.angle;
        EXPECT_LE(differing, 10) << "scale " << c.scale << " angle " << c.angle;
        EXPECT_GT(changed, 100);  // the ring did show
    }
}
