#pragma once
// The drawing state that the game's setting calls change. It lives on the CPU and persists
// across frames, drawn or dropped; each recorded draw refers to the state in force at its call.

#include "platform/platform.h"

#include <cstdint>

namespace platform::renderer {

struct RenderState {
    // Draw brightness, 0..255 per channel, multiplies everything drawn.
    std::uint8_t brightR = 255, brightG = 255, brightB = 255;
    Blend blend = Blend::None;
    int blendParam = 255;

    bool lighting = true;
    bool zUse = false;
    bool zWrite = false;

    // Until the game places a point light, the light shines along this direction.
    bool pointLight = false;
    Vec3 lightDirection{0.57735f, -0.57735f, 0.57735f};
    Vec3 lightPosition{0, 0, 0};
    float lightRange = 0, attenConstant = 1, attenLinear = 0, attenQuadratic = 0;

    Vec3 eye{0, 0, -300};
    Vec3 target{0, 0, 0};
    Vec3 up{0, 1, 0};

    bool fog = false;
    std::uint8_t fogR = 0, fogG = 0, fogB = 0;
    float fogStart = 0, fogEnd = 1000;
};

}  // namespace platform::renderer
