#include "stage/stage.h"

#include <cmath>
#include <numbers>

namespace {

platform::Colour randomPanelColour() {
    // Green is drawn before red.
    int green = 100 + platform::sceneryRandom(35);
    int red = 200 + platform::sceneryRandom(55);
    return platform::colour(red, green, 0, 255);
}

constexpr platform::Colour kStripeRed = platform::colour(255, 0, 0, 255);
constexpr float kFarEnd = 1650;
constexpr float kNearEnd = -300;

// Every visible panel of a frame goes to the renderer in one call. One thread draws, so one
// buffer serves every stage.
constexpr int kMaxPanels = 2 * (Stage::kWallRows + Stage::kCeilingRows) * Stage::kColumns;
struct PanelBatch {
    platform::Vertex3D vertices[kMaxPanels * 4];
    std::uint16_t indices[kMaxPanels * 6];
    int count = 0;

    void add(platform::Vec3 a, platform::Vec3 b, platform::Colour colour) {
        panelVertices(a, b, colour, &vertices[count * 4]);
        panelIndices(static_cast<std::uint16_t>(count * 4), &indices[count * 6]);
        ++count;
    }
};
PanelBatch gBatch;

void addPanel(const Panel& panel, bool wall) {
    if (panel.visible) gBatch.add({panel.x, panel.y, panel.z}, panelFarCorner(panel, wall), panel.colour);
}

// Lights the lowest (or highest) unlit column of one row in both panels of a pair. Returns
// false when the row has no unlit panel left.
bool lightNextInRow(Panel* deciding, Panel* partner, bool descending) {
    for (int i = 0; i < Stage::kColumns; ++i) {
        int c = descending ? Stage::kColumns - 1 - i : i;
        if (!deciding[c].visible) {
            deciding[c].visible = true;
            partner[c].visible = true;
            return true;
        }
    }
    return false;
}

void movePair(Panel& deciding, Panel& partner) {
    if (deciding.z > kNearEnd) {
        deciding.z -= 2;
        partner.z -= 2;
    } else {
        deciding.z = kFarEnd;
        partner.z = kFarEnd;
    }
}

}  // namespace

Stage::Stage() {
    levelUpPicture = platform::loadPicture("../Item/LevelUp.png");
    banner = LevelUpBanner{};

    forEachPair([](Panel& deciding, Panel& partner, int r, int c, bool wall) {
        const float across = (wall ? 15.0f : 315.0f) + 65.0f * r;
        const float z = 65.0f * c - 300.0f;
        if (wall) {
            deciding = Panel{false, 300, across, z, randomPanelColour()};
            partner = Panel{false, 700, across, z, randomPanelColour()};
        } else {
            deciding = Panel{false, across, 210, z, randomPanelColour()};
            partner = Panel{false, across, 0, z, randomPanelColour()};
        }
    });

    platform::setLighting(true);
    platform::setZBufferUse(true);
    platform::setZBufferWrite(true);
    platform::setPointLight({cameraPosition.x, cameraPosition.y, -200}, 4000, 0, 0.002f, 1e-8f);
    platform::setCamera(cameraPosition, cameraTarget, {0, 1, 0});
    platform::setFog(true);
    platform::setFogColour(150, 150, 150);
    platform::setFogRange(1000, 1500);
}

// Contract: in `buildPattern`, `frames`; in-out the panels' `visible` and `buildingUp`; draws
// random numbers for pattern 0.
void Stage::buildUpStep() {
    switch (buildPattern) {
        case 0:
            for (int round = 0; round < 14; ++round) {
                // The row of each panel is drawn before its column.
                int a = platform::random(2);
                leftWall[a][platform::random(29)].visible = true;
                a = platform::random(2);
                rightWall[a][platform::random(29)].visible = true;
                a = platform::random(5);
                ceiling[a][platform::random(29)].visible = true;
                a = platform::random(5);
                floor[a][platform::random(29)].visible = true;
            }
            if (frames > 100) {
                for (auto* surface : {&leftWall[0][0], &rightWall[0][0]})
                    for (int i = 0; i < kWallRows * kColumns; ++i) surface[i].visible = true;
                for (auto* surface : {&ceiling[0][0], &floor[0][0]})
                    for (int i = 0; i < kCeilingRows * kColumns; ++i) surface[i].visible = true;
            }
            break;
        case 1:
            for (int r = 0; r < kWallRows; ++r) lightNextInRow(leftWall[r], rightWall[r], false);
            for (int r = 0; r < kCeilingRows; ++r) lightNextInRow(ceiling[r], floor[r], false);
            break;
        case 2:
            for (int r = kWallRows - 1; r >= 0; --r) lightNextInRow(leftWall[r], rightWall[r], true);
            for (int r = kCeilingRows - 1; r >= 0; --r) {
                // Row 0 is searched last; finding it full ends the build-up.
                if (!lightNextInRow(ceiling[r], floor[r], true) && r == 0) buildingUp = false;
            }
            break;
        default: break;
    }
}

// Contract: in `tick`; in-out the panels' colours and depths, `recolourCount`, `stripesOff`;
// draws 1,080 random numbers on a tick (two for each of the 540 panels).
void Stage::advance() {
    if (tick) {
        // One red pair per column and surface; its row climbs with the column, so the stripes
        // run diagonally, and they shift one column each pass.
        forEachPair([this](Panel& deciding, Panel& partner, int r, int c, bool wall) {
            deciding.colour = randomPanelColour();
            partner.colour = randomPanelColour();
            const int rows = wall ? kWallRows : kCeilingRows;
            if (stripesOff == 0 && (recolourCount + c) % rows == r) {
                deciding.colour = kStripeRed;
                partner.colour = kStripeRed;
            }
        });
        if (recolourCount % 50 == 49) stripesOff = 1 - stripesOff;
        recolourCount += 1;
    }
    forEachPair([](Panel& deciding, Panel& partner, int, int, bool) { movePair(deciding, partner); });
}

// Contract: in the panels, `frames`, `debugMode`, the flag behind `levelUpRef`; in-out the
// camera, `banner`, that flag; out the drawn panels and banner, `frames` + 1.
void Stage::runFrame(bool timerTick, std::uint8_t& levelUpFlag) {
    if (banner.counter != 0) platform::setBrightness(100, 100, 100);
    else platform::setBrightness(255, 255, 255);
    tick = timerTick;
    levelUpRef = &levelUpFlag;
    if (frames == 0) buildPattern = static_cast<std::int8_t>(platform::random(2));
    if (buildingUp && frames % 2 == 1) buildUpStep();
    advance();
    draw();
}

void Stage::draw() {
    gBatch.count = 0;
    if (platform::framesDrawn())
        forEachPair([this](const Panel& deciding, const Panel& partner, int, int, bool wall) {
            if (onePanelPerCall) {
                for (const Panel* p : {&deciding, &partner})
                    if (p->visible) drawPanel({p->x, p->y, p->z}, panelFarCorner(*p, wall), p->colour);
                return;
            }
            addPanel(deciding, wall);
            addPanel(partner, wall);
        });
    if (gBatch.count > 0) platform::drawTriangles(gBatch.vertices, gBatch.count * 4, gBatch.indices, gBatch.count * 2);

    // The panels above were drawn with last frame's camera; the sway applies from here on.
    if (!debugMode) {
        const double t = frames * 2.0 * std::numbers::pi;
        const float swayX = static_cast<float>(std::sin(t / 300));
        const float swayY = static_cast<float>(std::sin(t / 450));
        cameraPosition.x = 500.0f + 50.0f * swayX;
        cameraPosition.y = 70.0f + 20.0f * swayY;
        platform::setCamera(cameraPosition, cameraTarget, {0, 1, 0});
    }

    // A stage whose owner never handed it the flag has no level-ups to show.
    const bool flagSet = levelUpRef != nullptr && *levelUpRef == 1;
    if (flagSet || banner.counter != 0) {
        platform::setBrightness(255, 255, 255);
        platform::setBlend(platform::Blend::Alpha, 150);
        platform::drawBox(0, static_cast<int>(banner.y), 640, static_cast<int>(banner.y + 90),
                          platform::colour(0, 0, 0), true);
        platform::setBlend(platform::Blend::Add, 255);
        platform::drawPicture(static_cast<int>(banner.x), static_cast<int>(banner.y), levelUpPicture, true);
        platform::setBlend(platform::Blend::None, 255);
        if (banner.counter > 60) {
            banner.counter = 0;
        } else {
            banner.counter += 1;
            if (levelUpRef != nullptr) *levelUpRef = 0;
        }
    }

    frames += 1;
}

void Stage::drawPanel(platform::Vec3 a, platform::Vec3 b, platform::Colour colour) {
    platform::Vertex3D vertices[4];
    std::uint16_t indices[6];
    panelVertices(a, b, colour, vertices);
    panelIndices(0, indices);
    platform::drawTriangles(vertices, 4, indices, 2);
}
