#pragma once
#include <cstdint>

class Stage;
class Marker;
struct Target;
struct KeyHoldFrames;

// The developer's view: the debug camera follows the keys, and a white panel lists the
// marker and camera (page 0) or the first target slot and the game (page 1). Keeps its page
// and camera in the stage.
void drawDebugOverlay(Stage& stage, const Marker& marker, const Target targets[10], const KeyHoldFrames& keys,
                      std::int32_t points);
