#pragma once
// The OpenGL context: on an SDL window, or offscreen through EGL with no display at all.

struct SDL_Window;

namespace platform::renderer {

bool openWindowContext(SDL_Window* window);
bool openOffscreenContext();
void swapWindow();
void closeContext();

// The shading language header the context takes: desktop GLSL 1.20 or GLSL ES 1.00.
const char* shaderPrelude();

}  // namespace platform::renderer
