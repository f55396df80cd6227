#pragma once
// The OpenGL context the painter draws with. Each back end opens it with a call of its own
// (desktop/gl_context.h, web/web_gl_context.h); these are what the painter asks of it after.

namespace platform::renderer {

void swapWindow();
void closeContext();

// The shading language header the context takes: desktop GLSL 1.20 or GLSL ES 1.00.
const char* shaderPrelude();

}  // namespace platform::renderer
