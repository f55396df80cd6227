#include "platform/render/black_frame.h"

namespace platform::renderer {
namespace {

bool noColour(const std::uint8_t (&rgba)[4]) { return rgba[0] == 0 && rgba[1] == 0 && rgba[2] == 0; }

// Each shader's colour is the vertex colour times the texel, plus the fog's own colour: nothing
// but black where every vertex is black without fog.
bool drawsBlack(const BatchList& list, const Batch& b) {
    for (std::uint32_t i : b.indices) {
        if (b.textured) {
            const TexturedVertex& v = list.textured[i];
            if (!noColour(v.rgba) || !noColour(v.fog)) return false;
        } else if (!noColour(list.flat[i].rgba)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool leavesBlack(const BatchList& list, bool blackBefore) {
    bool black = blackBefore;
    for (std::size_t i = 0; i < list.batchCount; ++i) {
        const Batch& b = list.batches[i];
        if (b.clear) {
            black = b.clearColour.r == 0 && b.clearColour.g == 0 && b.clearColour.b == 0;
            continue;
        }
        if (b.indices.empty()) continue;
        // Black over black stays black in every blend; a depth write would change what later
        // frames draw.
        if (!black || b.depthWrite || !drawsBlack(list, b)) return false;
    }
    return black;
}

}  // namespace platform::renderer
