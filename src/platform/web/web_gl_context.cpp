// The OpenGL context of the page: WebGL 2 on the page's #canvas (a 24-bit depth buffer for the
// game's framebuffer needs WebGL 2). The browser shows what was drawn when the tab gets control
// back, so there is no swap.

#include "platform/web/web_gl_context.h"
#include "platform/platform.h"

#include <emscripten/html5.h>

#include <cstdio>

namespace platform::renderer {
namespace {
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gContext = 0;
}  // namespace

bool openCanvasContext() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;  // the game draws with depth into its own framebuffer
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    // Screenshots of the page read the canvas after the frame was handed over.
    attributes.preserveDrawingBuffer = EM_TRUE;
    gContext = emscripten_webgl_create_context("#canvas", &attributes);
    if (gContext <= 0) {
        errorLine("no WebGL 2 context (%d)", static_cast<int>(gContext));
        gContext = 0;
        return false;
    }
    return emscripten_webgl_make_context_current(gContext) == EMSCRIPTEN_RESULT_SUCCESS;
}

void swapWindow() {}

void closeContext() {
    if (gContext) emscripten_webgl_destroy_context(gContext);
    gContext = 0;
}

// The painter's shaders are written within GLSL ES 1.00; only the precision must be said.
const char* shaderPrelude() { return "#version 100\nprecision highp float;\n"; }

}  // namespace platform::renderer
