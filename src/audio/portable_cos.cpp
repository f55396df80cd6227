#include "audio/portable_cos.h"

#include <cmath>

namespace {

// pi/2 as a head exact to 33 bits (n times it is exact) and its tail, for the reduction (Cody
// and Waite), and 2/pi.
constexpr double kHalfPiHead = 1.57079632673412561417e+00;
constexpr double kHalfPiTail = 6.07710050650619224932e-11;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;

// Minimax polynomials of cos and sin on [-pi/4, pi/4] (the classic fdlibm coefficients).
constexpr double kC[] = {4.16666666666666019037e-02,  -1.38888888888741095749e-03, 2.48015872894767294178e-05,
                         -2.75573143513906633035e-07, 2.08757232129817482790e-09,  -1.13596475577881948265e-11};
constexpr double kS[] = {-1.66666666666666324348e-01, 8.33333333332248946124e-03,  -1.98412698298579493134e-04,
                         2.75573137070700676789e-06,  -2.50507602534068634195e-08, 1.58969099521155010221e-10};

// cos(x + y) for |x| <= pi/4, y the tail of the reduced argument.
double kernelCos(double x, double y) {
    const double z = x * x;
    const double r = z * (kC[0] + z * (kC[1] + z * (kC[2] + z * (kC[3] + z * (kC[4] + z * kC[5])))));
    const double hz = 0.5 * z;
    const double w = 1.0 - hz;
    return w + (((1.0 - w) - hz) + (z * r - x * y));
}

// sin(x + y) for |x| <= pi/4.
double kernelSin(double x, double y) {
    const double z = x * x;
    const double v = z * x;
    const double r = kS[1] + z * (kS[2] + z * (kS[3] + z * (kS[4] + z * kS[5])));
    return x - ((z * (0.5 * y - v * r) - y) - v * kS[0]);
}

}  // namespace

double portableCos(double x) {
    if (!std::isfinite(x)) return x - x;
    // x less the nearest multiple of pi/2, as r + rTail.
    const double n = std::floor(x * kTwoOverPi + 0.5);
    const double t = x - n * kHalfPiHead;
    const double w = n * kHalfPiTail;
    const double r = t - w;
    const double rTail = (t - r) - w;
    switch (static_cast<long long>(std::fmod(n, 4.0) + 4.0) % 4) {
        case 0: return kernelCos(r, rTail);
        case 1: return -kernelSin(r, rTail);
        case 2: return -kernelCos(r, rTail);
        default: return kernelSin(r, rTail);
    }
}
