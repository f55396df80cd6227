/*
 * Checks how Stage::advance moves the corridor's panels and, when tick is set, recolours them in
 * passes. A HeadlessSession stands before each Stage because building a stage already draws random
 * colours, and it is torn down after the stage is gone. The recolour tests read colours by array
 * slot, so movement made by the same call does not disturb them.
 */
#include "headless_session.h"
#include "stage/stage.h"

#include <gtest/gtest.h>

namespace {

bool isRed(const Panel& panel) {
    return panel.colour.r == 255 && panel.colour.g == 0 && panel.colour.b == 0 && panel.colour.a == 255;
}

// Row of the one red pair in column c, or -1 when none; -2 when the pair disagrees or there
// are several.
template <int Rows>
int redRow(const Panel (&deciding)[Rows][Stage::kColumns], const Panel (&partner)[Rows][Stage::kColumns], int c) {
    int found = -1;
    for (int r = 0; r < Rows; ++r) {
        // A result of -2 fails both the striped check (at least 0) and the plain one (exactly -1),
        // so a mismatched pair is caught in either phase.
        if (isRed(deciding[r][c]) != isRed(partner[r][c])) return -2;
        if (isRed(deciding[r][c])) {
            if (found != -1) return -2;
            found = r;
        }
    }
    return found;
}

void recolour(Stage& stage) {
    stage.tick = true;
    stage.advance();
}

}  // namespace

TEST(StageRecolour, StripesForFiftyPassesThenNoneForFifty) {
    HeadlessSession session;
    Stage stage;
    int previousWall[30], previousCeiling[30];
    // Passes 0 to 49 are striped, 50 to 99 plain, 100 to 149 striped again, and pass 150 opens the
    // next plain phase.
    for (int pass = 0; pass <= 150; ++pass) {
        SCOPED_TRACE(pass);
        recolour(stage);
        const bool stripes = (pass / 50) % 2 == 0;
        for (int c = 0; c < 30; ++c) {
            int wall = redRow(stage.leftWall, stage.rightWall, c);
            int ceiling = redRow(stage.ceiling, stage.floor, c);
            if (stripes) {
                ASSERT_GE(wall, 0) << "column " << c;
                ASSERT_GE(ceiling, 0) << "column " << c;
            } else {
                ASSERT_EQ(wall, -1) << "column " << c;
                ASSERT_EQ(ceiling, -1) << "column " << c;
            }
            // The diagonal shifts by one column per pass.
            if (stripes && pass % 50 != 0 && c < 29) {
                // The arrays still hold the pass before, since they are refilled only below. The
                // first pass of a striped phase is left out because no stripes came right before
                // it.
                ASSERT_EQ(previousWall[c + 1], wall);
                ASSERT_EQ(previousCeiling[c + 1], ceiling);
            }
        }
        for (int c = 0; c < 30; ++c) {
            previousWall[c] = redRow(stage.leftWall, stage.rightWall, c);
            previousCeiling[c] = redRow(stage.ceiling, stage.floor, c);
        }
        // A stripe's row advances with the column: neighbouring columns differ by one row.
        if (stripes) {
            for (int c = 0; c < 29; ++c) {
                // Adding the row count keeps the wrap positive: from row 2 to row 0 a wall gives
                // (0 - 2 + 3) % 3 = 1.
                ASSERT_EQ((previousWall[c + 1] - previousWall[c] + 3) % 3, 1);
                ASSERT_EQ((previousCeiling[c + 1] - previousCeiling[c] + 6) % 6, 1);
            }
        }
    }
    EXPECT_EQ(stage.recolourCount, 151);
}

TEST(StageRecolour, NoTickKeepsColoursAndDrawsNoRandomNumbers) {
    HeadlessSession session;
    Stage stage;
    platform::seedRandom(3);
    // Peeks at the first number of the seed, then seeds again to rewind. This must follow
    // construction, which draws numbers itself.
    const int expectedNext = platform::random(1000000);
    platform::seedRandom(3);
    const platform::Colour before = stage.floor[4][17].colour;
    stage.tick = false;
    stage.advance();
    EXPECT_EQ(stage.floor[4][17].colour.r, before.r);
    EXPECT_EQ(stage.floor[4][17].colour.g, before.g);
    EXPECT_EQ(stage.recolourCount, 0);
    EXPECT_EQ(platform::random(1000000), expectedNext);
}

TEST(StageRecolour, OrdinaryColoursStayOrangeToAmber) {
    HeadlessSession session;
    Stage stage;
    // Without this the first pass paints red stripes, whose green of 0 would fail the range below.
    stage.stripesOff = 1;
    recolour(stage);
    for (const auto* surface : {&stage.ceiling[0][0], &stage.floor[0][0]}) {
        for (int i = 0; i < Stage::kCeilingRows * Stage::kColumns; ++i) {
            const platform::Colour c = surface[i].colour;
            ASSERT_GE(c.r, 200);
            ASSERT_GE(c.g, 100);
            ASSERT_LE(c.g, 135);
            ASSERT_EQ(c.b, 0);
            ASSERT_EQ(c.a, 255);
        }
    }
}

TEST(StageStream, PairsMoveTwoUnitsAndReEnterAtTheFarEnd) {
    HeadlessSession session;
    Stage stage;
    // The deciding panel rules its partner, even when the partner stands elsewhere.
    stage.leftWall[0][0].z = -300;
    stage.rightWall[0][0].z = 500;
    stage.leftWall[1][0].z = -299;
    stage.rightWall[1][0].z = -299;
    stage.ceiling[2][5].z = -300;
    stage.floor[2][5].z = 42;
    stage.ceiling[3][5].z = -299;
    stage.floor[3][5].z = -299;

    stage.advance();
    // Re-entry replaces the step, so the pair lands on 1650, not 1648. A pair at -299 is not yet
    // due: it steps to -301 and re-enters on the next call.
    EXPECT_EQ(stage.leftWall[0][0].z, 1650);
    EXPECT_EQ(stage.rightWall[0][0].z, 1650);
    EXPECT_EQ(stage.leftWall[1][0].z, -301);
    EXPECT_EQ(stage.rightWall[1][0].z, -301);
    EXPECT_EQ(stage.ceiling[2][5].z, 1650);
    EXPECT_EQ(stage.floor[2][5].z, 1650);
    EXPECT_EQ(stage.ceiling[3][5].z, -301);
    EXPECT_EQ(stage.leftWall[2][29].z, 1583);

    stage.advance();
    EXPECT_EQ(stage.leftWall[0][0].z, 1648);
    EXPECT_EQ(stage.leftWall[1][0].z, 1650);
    EXPECT_EQ(stage.rightWall[1][0].z, 1650);
    EXPECT_EQ(stage.ceiling[3][5].z, 1650);
    EXPECT_EQ(stage.floor[3][5].z, 1650);
}
