#pragma once
// The five short effects, each mono samples at 44100 Hz.

#include <vector>

namespace assetgen {

std::vector<float> shotEffect();      // sse03: a shot leaves
std::vector<float> hitEffect();       // sse05: a target bursts
std::vector<float> menuMoveEffect();  // sse04: the selection moves
std::vector<float> confirmEffect();   // sse02: a choice is confirmed
std::vector<float> levelUpEffect();   // sse01: the level rises

}  // namespace assetgen
