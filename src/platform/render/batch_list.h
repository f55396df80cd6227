#pragma once
// A recorded frame turned into vertex data and the few draw calls that show it. Built on the
// CPU only: no GL here, so it can be checked without a context.

#include "platform/render/frame_recording.h"
#include "platform/render/view_math.h"

#include <cstdint>
#include <vector>

namespace platform::renderer {

struct TextImage;

struct FlatVertex {
    float x, y, z;
    std::uint8_t rgba[4];
};

struct TexturedVertex {
    float x, y, z, u, v;
    std::uint8_t rgba[4];  // multiplies the texel
    std::uint8_t fog[4];   // rgb: fog colour already weighted; a: share of the lit colour
};

struct Batch {
    enum BlendKind : std::uint8_t { Opaque, Alpha, Add };
    bool clear = false;
    Colour clearColour;
    bool lines = false;
    bool textured = false;
    int picture = 0;            // the texture is this picture ...
    TextImage* text = nullptr;  // ... or this rendered text
    bool textureAlpha = false;
    // Every texel lands on one whole pixel: nearest sampling gives what filtering would, for
    // less work in a software rasteriser.
    bool wholeTexels = false;
    BlendKind blend = Opaque;
    bool depthTest = false, depthWrite = false;
    int transform = 0;                   // 0: the screen; others: a camera's view and projection
    std::vector<std::uint32_t> indices;  // into `flat` or `textured` of the list
};

struct BatchList {
    std::vector<FlatVertex> flat;
    std::vector<TexturedVertex> textured;
    std::vector<Mat4> transforms;
    std::vector<Batch> batches;  // only the first `batchCount` belong to this frame
    std::size_t batchCount = 0;
    // Counted for the benchmark: what culling saved.
    std::size_t boxesCulled = 0, facesSent = 0;
};

void buildBatches(const FrameRecording& frame, BatchList& out);

// The game's default perspective: 60 degree field of view, near 10, far 10000, 4:3.
Mat4 cameraTransform(const RenderState& state);

}  // namespace platform::renderer
