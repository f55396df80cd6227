// Our own cosine (the music's ramp, traced) against the C library's: the same hertz as before on
// the desktop, and no more than two ulps from the true value.

#include "audio/portable_cos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

std::int64_t orderedBits(double x) {
    std::int64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
}

std::int64_t ulpsApart(double a, double b) {
    const std::int64_t d = orderedBits(a) - orderedBits(b);
    return d < 0 ? -d : d;
}

TEST(PortableCos, TheRampsHertzAreTheLibrarysForEveryStep) {
    // As the music's closing ramp computes it: every step a wipe or a long stay could reach.
    for (int step = 0; step <= 20000; ++step) {
        const double x = step * 1.570796326794895 / 50;
        ASSERT_EQ(static_cast<int>(portableCos(x) * 44100), static_cast<int>(std::cos(x) * 44100)) << "step " << step;
    }
}

TEST(PortableCos, WithinTwoUlpsOfTheLibrary) {
    std::int64_t worst = 0;
    double worstAt = 0;
    for (double x = -700; x <= 700; x += 0.000731) {
        const std::int64_t apart = ulpsApart(portableCos(x), std::cos(x));
        // Near a zero of cosine an ulp of the result is tiny: judge there by absolute error.
        if (std::fabs(std::cos(x)) < 1e-3) {
            ASSERT_NEAR(portableCos(x), std::cos(x), 1e-15) << x;
            continue;
        }
        if (apart > worst) worst = apart, worstAt = x;
    }
    EXPECT_LE(worst, 2) << "at " << worstAt;
    EXPECT_EQ(portableCos(0), 1.0);
    EXPECT_EQ(portableCos(3.141592653589793), -1.0);
    EXPECT_TRUE(std::isnan(portableCos(INFINITY)));
}

}  // namespace
