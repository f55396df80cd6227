// The desktop's OpenGL contexts: an SDL window's, or EGL's offscreen one with no display at all.

#include "platform/desktop/gl_context.h"
#include "platform/platform.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include <cstdio>

namespace platform::renderer {
namespace {

SDL_Window* gWindow = nullptr;
SDL_GLContext gSdlContext = nullptr;
EGLDisplay gDisplay = EGL_NO_DISPLAY;
EGLContext gEglContext = EGL_NO_CONTEXT;
EGLSurface gSurface = EGL_NO_SURFACE;

void dropOffscreen() {
    if (gDisplay == EGL_NO_DISPLAY) return;
    eglMakeCurrent(gDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (gSurface != EGL_NO_SURFACE) eglDestroySurface(gDisplay, gSurface);
    if (gEglContext != EGL_NO_CONTEXT) eglDestroyContext(gDisplay, gEglContext);
    gSurface = EGL_NO_SURFACE;
    gEglContext = EGL_NO_CONTEXT;
}

EGLDisplay surfacelessDisplay() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

bool openWindowContext(SDL_Window* window) {
    if (!window) return false;
    gSdlContext = SDL_GL_CreateContext(window);
    if (!gSdlContext) {
        errorLine("no OpenGL context: %s", SDL_GetError());
        return false;
    }
    gWindow = window;
    SDL_GL_MakeCurrent(window, gSdlContext);
    // The loop paces itself; waiting for the display as well would halve the rate.
    SDL_GL_SetSwapInterval(0);
    return true;
}

bool openOffscreenContext() {
    if (gEglContext != EGL_NO_CONTEXT) {
        return eglMakeCurrent(gDisplay, gSurface, gSurface, gEglContext) == EGL_TRUE;
    }
    if (gDisplay == EGL_NO_DISPLAY) {
        gDisplay = surfacelessDisplay();
        EGLint major = 0, minor = 0;
        if (gDisplay == EGL_NO_DISPLAY || !eglInitialize(gDisplay, &major, &minor)) {
            gDisplay = EGL_NO_DISPLAY;
            return false;
        }
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        dropOffscreen();
        return false;
    }
    const EGLint configWanted[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    if (!eglChooseConfig(gDisplay, configWanted, &config, 1, &found) || found < 1) {
        dropOffscreen();
        return false;
    }
    gEglContext = eglCreateContext(gDisplay, config, EGL_NO_CONTEXT, nullptr);
    if (gEglContext == EGL_NO_CONTEXT) {
        dropOffscreen();
        return false;
    }
    // The game draws into its own framebuffer object; a surface is needed only where the
    // driver cannot make a context current without one.
    if (!eglMakeCurrent(gDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, gEglContext)) {
        const EGLint size[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
        gSurface = eglCreatePbufferSurface(gDisplay, config, size);
        if (gSurface == EGL_NO_SURFACE || !eglMakeCurrent(gDisplay, gSurface, gSurface, gEglContext)) {
            dropOffscreen();
            return false;
        }
    }
    return true;
}

void swapWindow() {
    if (gWindow) SDL_GL_SwapWindow(gWindow);
}

void closeContext() {
    if (gSdlContext) SDL_GL_DeleteContext(gSdlContext);
    gSdlContext = nullptr;
    gWindow = nullptr;
    // The offscreen context stays for the whole process: once released, Mesa's software driver
    // behind glvnd gives a second context no working dispatch, and tests start and stop the
    // renderer many times. The painter has deleted everything it made in it.
}

const char* shaderPrelude() { return "#version 120\n"; }

}  // namespace platform::renderer
