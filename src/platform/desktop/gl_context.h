#pragma once
// The desktop's OpenGL contexts (gl_context.cpp): on an SDL window, or offscreen through EGL
// with no display at all. Either is then drawn with through render/renderer.h startDrawing().

#include "platform/render/gl_context.h"

struct SDL_Window;

namespace platform::renderer {

bool openWindowContext(SDL_Window* window);  // made with SDL_WINDOW_OPENGL
bool openOffscreenContext();                 // EGL without any display (Mesa surfaceless)

}  // namespace platform::renderer
