#include "stage/panel.h"

void panelVertices(platform::Vec3 a, platform::Vec3 b, platform::Colour colour, platform::Vertex3D vertices[4]) {
    if (a.y != b.y) {  // a wall: stands in the plane x = a.x
        vertices[0].position = {a.x, a.y, a.z};
        vertices[1].position = {a.x, b.y, a.z};
        vertices[2].position = {b.x, a.y, b.z};
        vertices[3].position = {b.x, b.y, b.z};
    } else {  // ceiling or floor
        vertices[0].position = {a.x, a.y, a.z};
        vertices[1].position = {b.x, a.y, a.z};
        vertices[2].position = {a.x, a.y, b.z};
        vertices[3].position = {b.x, b.y, b.z};
    }
    // Every panel faces the camera as far as the light is concerned, whatever its plane.
    for (int i = 0; i < 4; ++i) {
        vertices[i].normal = {0, 0, -1};
        vertices[i].diffuse = colour;
        vertices[i].specular = platform::colour(0, 0, 0, 0);
    }
}

void panelIndices(std::uint16_t first, std::uint16_t indices[6]) {
    const std::uint16_t order[6] = {0, 1, 2, 3, 2, 1};
    for (int i = 0; i < 6; ++i) indices[i] = static_cast<std::uint16_t>(first + order[i]);
}
