// 3D drawing: camera, z-buffer switches, light, fog, billboards and the batching of boxes.

#include "render_fixture.h"

#include "platform/render/batch_list.h"
#include "platform/render/frame_recording.h"

using platform::colour;
using platform::Vec3;

namespace {

// Both tests want a nearly pure colour. The half-fogged 202, 75, 75, for example, does not count
// as red.
bool isRed(Rgb c) { return c.r > 200 && c.g < 40 && c.b < 40; }
bool isBlue(Rgb c) { return c.b > 200 && c.r < 40 && c.g < 40; }

// A square facing the camera at depth z, as the stage draws its panels.
void panel(float x, float y, float z, float size, platform::Colour c, Vec3 normal = {0, 0, -1}) {
    platform::Vertex3D v[4];
    // The corner passed in is the lower left one, as y points up. The two triangles share the
    // diagonal from corner 1 to corner 2 and turn the same way round, so both face the same side.
    const Vec3 corners[4] = {{x, y, z}, {x, y + size, z}, {x + size, y, z}, {x + size, y + size, z}};
    for (int i = 0; i < 4; ++i) v[i] = {corners[i], normal, c, colour(0, 0, 0, 0)};
    const std::uint16_t indices[6] = {0, 1, 2, 3, 2, 1};
    platform::drawTriangles(v, 4, indices, 2);
}

}  // namespace

TEST_F(RenderTest, WorldAxesAppearAsTheGameExpects) {
    frame([] {
        platform::drawBox3D({90, -10, -10}, {110, 10, 10}, colour(255, 0, 0), colour(0, 0, 0), true);
        platform::drawBox3D({-10, 90, -10}, {10, 110, 10}, colour(0, 0, 255), colour(0, 0, 0), true);
    });
    // x to the right, y up; 100 units at 300 away is 100 / tan(30 deg) / 300 * 240 = 138 pixels.
    EXPECT_TRUE(isRed(at(320 + 138, 240)));
    // Screen rows count downwards, so a higher y in the world is a smaller row. The boxes mirror
    // each other across the diagonal, and equal pixel counts below mean that both axes have the
    // same scale.
    EXPECT_TRUE(isBlue(at(320, 240 - 138)));
    EXPECT_EQ(count(0, 0, 640, 480, isRed), count(0, 0, 640, 480, isBlue));
}

TEST_F(RenderTest, ZBufferSwitchesDecideWhetherAFarBoxHidesANearOne) {
    struct Case {
        bool use, write;
        bool nearShows;
    };
    // The near red box is drawn first each time. With both switches on, its depth rejects the blue
    // one. With both off, the later box simply paints over it. With the test on but writing off,
    // red leaves no depth behind, so blue passes and covers it too.
    for (Case c : {Case{true, true, true}, Case{false, false, false}, Case{true, false, false}}) {
        platform::setZBufferUse(c.use);
        platform::setZBufferWrite(c.write);
        frame([] {
            platform::drawBox3D({-20, -20, -120}, {20, 20, -80}, colour(255, 0, 0), colour(0, 0, 0), true);
            platform::drawBox3D({-100, -100, 100}, {100, 100, 200}, colour(0, 0, 255), colour(0, 0, 0), true);
        });
        EXPECT_EQ(isRed(at(320, 240)), c.nearShows) << "use " << c.use << " write " << c.write;
        // 100 pixels above the centre lies outside the red box, whose front reaches 20 / 180 *
        // 415.7 = 46 pixels, and inside the blue one, which reaches 100 / 400 * 415.7 = 104.
        EXPECT_TRUE(isBlue(at(320, 140)));
    }
}

TEST_F(RenderTest, OutlineEdgesShowOverTheirOwnFilledBox) {
    platform::setZBufferUse(true);
    platform::setZBufferWrite(true);
    frame([] {
        platform::drawBox3D({-60, -60, -60}, {60, 60, 60}, colour(255, 255, 255), colour(0, 0, 0), true);
        // The outline has exactly the coordinates of the filled box, so its depths tie with the
        // faces. The edges must win that tie to be seen.
        platform::drawBox3D({-60, -60, -60}, {60, 60, 60}, colour(255, 0, 0), colour(0, 0, 0), false);
    });
    // The front face's top edge at y 60, z -60: 60 / 240 of the way up, seen 240 away.
    const int edgeY = 240 - static_cast<int>(60.0f / 240.0f * 415.692f);
    EXPECT_GT(count(300, edgeY - 2, 340, edgeY + 3, isRed), 30);
    // The edge works out at 103.9 pixels above the centre, cut to 103, so the line may fall on a
    // neighbouring row.
    EXPECT_TRUE(isRed(at(320, edgeY)) || isRed(at(320, edgeY - 1)) || isRed(at(320, edgeY + 1)));
    EXPECT_EQ(count(310, 230, 330, 250, isRed), 0);
}

TEST_F(RenderTest, FogTurnsFarPanelsGrey) {
    platform::setFog(true);
    platform::setFogColour(150, 150, 150);
    platform::setFogRange(1000, 1500);
    // Eye depth 800: clear of the fog; 1250: half way; 1800: all fog.
    const struct {
        float z;
        Rgb want;
    } cases[] = {{500, {255, 0, 0}}, {950, {202, 75, 75}}, {1500, {150, 150, 150}}};
    // Half way through the fog, red is (255 + 150) / 2 = 202 and the other two are 150 / 2 = 75.
    for (const auto& c : cases) {
        frame([&] { panel(-200, -200, c.z, 400, colour(255, 0, 0)); });
        EXPECT_RGB(at(320, 240), c.want);
    }
    platform::setFog(false);
    // The farthest panel again, now pure red, which shows that the grey came from the fog alone.
    frame([] { panel(-200, -200, 1500, 400, colour(255, 0, 0)); });
    EXPECT_RGB(at(320, 240), {255, 0, 0});
}

TEST_F(RenderTest, PointLightFadesWithDistanceButNeverToBlack) {
    platform::setLighting(true);
    platform::setPointLight({0, 0, -200}, 4000, 0, 0.002f, 1e-8f);
    // Returns the red of the centre pixel. Even at z 2000 the panel is about 60 / 2300 * 415.7 =
    // 10 pixels wide, so it still covers that pixel.
    auto centreRed = [&](float z, Vec3 normal) {
        frame([&] { panel(-30, -30, z, 60, colour(255, 0, 0), normal); });
        return at(320, 240).r;
    };
    int nearLit = centreRed(0, {0, 0, -1});
    int farLit = centreRed(2000, {0, 0, -1});
    // Same place as the near panel but with its normal turned from the light, so this is the floor
    // that the far panel must stay above.
    int facingAway = centreRed(0, {0, 0, 1});
    EXPECT_GT(nearLit, 240);
    EXPECT_LT(farLit, nearLit - 60);
    EXPECT_GT(farLit, facingAway);
    EXPECT_GT(facingAway, 40);  // ambient keeps it visible
}

TEST_F(RenderTest, BillboardFacesTheCameraAtItsSize) {
    // The right half is blue with zero alpha, so blue pixels would appear if transparency were
    // ignored.
    int picture = makePicture(4, 4, [](int x, int) { return x < 2 ? colour(0, 255, 0) : colour(0, 0, 255, 0); });
    ASSERT_GT(picture, 0);
    platform::setCamera({0, 0, -300}, {0, 0, 0}, {0, 1, 0});
    frame([&] { platform::drawBillboard({0, 0, 0}, 0.5f, 0.5f, 100, 0, picture, true); });
    // 100 units wide at 300 away: 138 pixels, centred; the right half is transparent.
    EXPECT_RGB(at(320 - 30, 240), {0, 255, 0});
    // Half of 138 pixels is 69, so 66 is just inside the left edge and 72 just outside.
    EXPECT_RGB(at(320 - 66, 240), {0, 255, 0});
    EXPECT_RGB(at(320 - 72, 240), {0, 0, 0});
    EXPECT_RGB(at(320 + 30, 240), {0, 0, 0});
    // Turned a quarter clockwise, the opaque half hangs above the centre.
    frame([&] { platform::drawBillboard({0, 0, 0}, 0.5f, 0.5f, 100, 1.5707964f, picture, true); });
    EXPECT_RGB(at(320, 240 - 30), {0, 255, 0});
    EXPECT_RGB(at(320, 240 + 30), {0, 0, 0});
}

TEST_F(RenderTest, BrokenTriangleListsDrawOnlyWhatIsValid) {
    frame([] {
        platform::Vertex3D v[3];
        const Vec3 corners[3] = {{-100, -100, 0}, {100, -100, 0}, {0, 100, 0}};
        for (int i = 0; i < 3; ++i) v[i] = {corners[i], {0, 0, -1}, colour(255, 0, 0), {}};
        // The second triangle names vertices 7 and 65535 of a list of three. It must be dropped
        // without reading them, and the first must still appear.
        const std::uint16_t indices[6] = {0, 1, 2, 0, 7, 65535};
        platform::drawTriangles(v, 3, indices, 2);
        platform::drawTriangles(nullptr, 3, indices, 1);
        platform::drawTriangles(v, 3, nullptr, 1);
    });
    EXPECT_TRUE(isRed(at(320, 250)));
}

TEST_F(RenderTest, ThousandsOfBoxesGoOutInAFewCalls) {
    platform::setLighting(true);
    platform::setZBufferUse(true);
    platform::setZBufferWrite(true);
    platform::setCamera({500, 100, -300}, {500, 40, 500}, {0, 1, 0});
    platform::renderer::BatchList list;
    frame([&] {
        for (int i = 0; i < 5000; ++i) {
            // The remainders scatter the boxes without a random source, so each run draws the same
            // scene: x from 300 to 699, y from 0 to 209, z from -300 to 599.
            float x = 300 + (i * 37) % 400, y = (i * 53) % 210, z = -300 + (i * 71) % 900;
            platform::drawBox3D({x - 4, y - 4, z - 4}, {x + 4, y + 4, z + 4}, colour(230, 120, 0),
                                colour(255, 255, 255), true);
            if (i % 100 == 0)
                platform::drawBox3D({x - 30, y - 30, 250}, {x + 30, y + 30, 310}, colour(255, 0, 0), colour(0, 0, 0),
                                    false);
        }
        // Built inside the frame and after the last box, so the counts cover the whole scene.
        platform::renderer::buildBatches(platform::renderer::recording(), list);
    });
    // One call for the faces, one for the edges (after the clear).
    EXPECT_LE(list.batchCount, 3u);
    EXPECT_GT(list.boxesCulled, 0u);
    // From outside a box at most three of its six faces can be seen, so more would mean that
    // hidden faces are sent.
    EXPECT_LE(list.facesSent, 3 * (5000 - list.boxesCulled));
    // The red threshold is far below the 230 the boxes are given, which leaves room for the
    // shading.
    EXPECT_GT(count(0, 0, 640, 480, [](Rgb c) { return c.r > 60 && c.b < 40; }), 1000);
}
