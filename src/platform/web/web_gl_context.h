#pragma once
// The page's OpenGL context (web_gl_context.cpp): WebGL 2 on the page's #canvas. It is then
// drawn with through render/renderer.h startDrawing().

#include "platform/render/gl_context.h"

namespace platform::renderer {
bool openCanvasContext();
}  // namespace platform::renderer
