#pragma once
// One recorded draw call. Commands are small and fixed in size so that recording a frame that
// will be dropped costs next to nothing; variable data (triangle lists, text) sits in side
// arrays of the recording.

#include "platform/platform.h"

#include <cstdint>

namespace platform::renderer {

struct DrawCommand {
    enum Kind : std::uint8_t {
        Clear,
        Picture,    // f: x, y, cx, cy, scale, angle
        Line,       // f: x1, y1, x2, y2, thickness
        Box,        // f: x1, y1, x2, y2; flag = filled
        Text,       // f: x, y; first = text index; colour, colour2 = edge
        Box3D,      // f: a.xyz, b.xyz; flag = filled
        Line3D,     // f: a.xyz, b.xyz
        Billboard,  // f: position.xyz, cx, cy, size, angle
        Triangles,  // first = first vertex, count = vertices; first2/count2 = indices
    };
    Kind kind = Clear;
    bool flag = false;
    std::uint32_t state = 0;  // index into the recording's states
    int handle = 0;           // picture or font
    float f[8] = {};
    Colour colour, colour2;
    std::uint32_t first = 0, count = 0, first2 = 0, count2 = 0;
};

}  // namespace platform::renderer
