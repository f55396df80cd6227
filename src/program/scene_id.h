#pragma once
#include <cstdint>

// The scenes by the values that `sceneId` holds.
namespace SceneId {
constexpr std::int32_t Title = 0;
constexpr std::int32_t Splash = 5;
constexpr std::int32_t TrialMode = 10;
constexpr std::int32_t EndlessMode = 15;
constexpr std::int32_t Pause = 18;
constexpr std::int32_t Result = 20;
constexpr std::int32_t Ranking = 30;
constexpr std::int32_t Quit = 255;
}  // namespace SceneId
