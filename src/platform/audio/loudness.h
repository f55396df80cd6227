#pragma once
// The sound calls' volume scale, shared by the desktop mixer and the web page's.

#include <algorithm>
#include <cmath>

namespace platform::audio {

// Loudness is heard on a ratio scale: each halving of the volume value is 10 dB quieter, which
// the ear takes for half as loud.
inline float gainOf(double volume) {
    volume = std::clamp(volume, 0.0, 255.0);
    if (volume <= 0) return 0.0f;
    double decibels = 10.0 * std::log2(volume / 255.0);
    return static_cast<float>(std::pow(10.0, decibels / 20.0));
}

}  // namespace platform::audio
