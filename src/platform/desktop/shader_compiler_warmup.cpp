/*
 * A worker thread handles an offscreen EGL context from opening to teardown: run() opens it,
 * compiles one trivial shader, sleeps until released, then closes whatever was opened. The owner
 * and the worker share the `released` flag, guarded by `lock` and announced through `changed`; the
 * EGL handles stay local to run(), as a context is current on one thread. `thread_` itself has no
 * lock, so start(), release() and finish() belong on one thread.
 */
#include "platform/desktop/shader_compiler_warmup.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
// Must precede the GL headers, or glCreateShader() and the other shader calls stay undeclared.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform::desktop {
namespace {

// Mesa's display without any window system, and a context on it current without a surface (or
// with a small one where the driver asks for it). False when there is none.
bool openContext(EGLDisplay& display, EGLContext& context, EGLSurface& surface) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return false;
    display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        // Cleared so that run() skips eglTerminate(); later failures leave the handles set, and
        // run() closes what they name.
        display = EGL_NO_DISPLAY;
        return false;
    }
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8,
                             EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    // The API is bound per thread and decides what eglCreateContext() makes, so it comes first. A
    // choice that matches nothing still succeeds, hence the test of `found`.
    if (!eglBindAPI(EGL_OPENGL_API) || !eglChooseConfig(display, wanted, &config, 1, &found) || found < 1) return false;
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT) return false;
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) return true;
    const EGLint size[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, size);
    return surface != EGL_NO_SURFACE && eglMakeCurrent(display, surface, surface, context);
}

void compileOneShader() {
    const char* body = "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(shader, 1, &body, nullptr);
    glCompileShader(shader);
    glDeleteShader(shader);
}

}  // namespace

struct ShaderCompilerWarmup::Thread {
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
    std::thread worker;

    void run() {
        EGLDisplay display = EGL_NO_DISPLAY;
        EGLContext context = EGL_NO_CONTEXT;
        EGLSurface surface = EGL_NO_SURFACE;
        if (openContext(display, context, surface)) compileOneShader();
        // Closed only once the window's context has taken the compiler up itself: the last
        // context to let go of it would take it down again.
        {
            std::unique_lock held(lock);
            // A release() that came before this wait is seen in the flag, so it is not missed.
            changed.wait(held, [this] { return released; });
        }
        if (display != EGL_NO_DISPLAY) {
            // A context still current would only be marked for deletion, so it is let go first.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
            if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
            eglTerminate(display);
        }
        eglReleaseThread();
    }
};

ShaderCompilerWarmup::ShaderCompilerWarmup() = default;

void ShaderCompilerWarmup::start() {
    if (thread_) return;
    thread_ = std::make_unique<Thread>();
    thread_->worker = std::thread([thread = thread_.get()] { thread->run(); });
}

void ShaderCompilerWarmup::release() {
    if (!thread_) return;
    {
        std::lock_guard held(thread_->lock);
        thread_->released = true;
    }
    thread_->changed.notify_all();
}

void ShaderCompilerWarmup::finish() {
    if (!thread_) return;
    // Without this the join would wait forever on a sleeping worker.
    release();
    thread_->worker.join();
    thread_.reset();
}

ShaderCompilerWarmup::~ShaderCompilerWarmup() { finish(); }

}  // namespace platform::desktop
