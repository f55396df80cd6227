#pragma once
// Runs a frame's batches with OpenGL into the game's own 640 x 480 framebuffer, and shows or
// reads that framebuffer. Needs a current context (gl_context.h).

#include "platform/render/batch_list.h"

#include <cstdint>
#include <vector>

namespace platform::renderer {

bool startPainter();
void stopPainter();
void paint(const BatchList& list);
// `mark`: triangles in window pixels laid over the picture (renderer.h's setWindowMark). With
// `shown` the window's pixels are read back (top row first) once the picture is on, before the mark.
void showFrame(int windowWidth, int windowHeight, const std::vector<FlatVertex>& mark,
               std::vector<std::uint8_t>* shown = nullptr);
bool readFrame(std::vector<std::uint8_t>& rgba);  // top row first
void deleteTextures(const std::vector<unsigned>& textures);

}  // namespace platform::renderer
