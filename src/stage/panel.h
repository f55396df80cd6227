#pragma once
#include "platform/platform.h"

// One 50 x 50 square of the corridor. A wall panel stands in the plane of its x and spans
// y..y+50, z..z+50; a ceiling or floor panel lies in the plane of its y and spans x..x+50,
// z..z+50.
struct Panel {
    bool visible = false;
    float x = 0;
    float y = 0;
    float z = 0;
    platform::Colour colour;
};

// The corner opposite (x, y, z): up and along the depth for a wall panel, across and along the
// depth for a ceiling or floor panel.
inline platform::Vec3 panelFarCorner(const Panel& panel, bool wall) {
    return wall ? platform::Vec3{panel.x, panel.y + 50, panel.z + 50}
                : platform::Vec3{panel.x + 50, panel.y, panel.z + 50};
}

// The four vertices and six indices that draw the square between corners a and b. `first` is
// the number of the square's first vertex in the array the indices point into.
void panelVertices(platform::Vec3 a, platform::Vec3 b, platform::Colour colour, platform::Vertex3D vertices[4]);
void panelIndices(std::uint16_t first, std::uint16_t indices[6]);
