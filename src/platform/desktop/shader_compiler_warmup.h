#pragma once
// Mesa sets its shading-language compiler up once for the whole process, at the first shader any
// of its contexts compiles: some milliseconds, which the window would pay between opening its
// context and its first frame. A warm-up compiles one shader in an offscreen context of its own
// on a thread of its own while the window opens, and loads the driver meanwhile; the window's
// context then finds both done. Where there is no such context (no Mesa, no EGL) it does nothing.

#include <memory>

namespace platform::desktop {

class ShaderCompilerWarmup {
public:
    ShaderCompilerWarmup();
    ShaderCompilerWarmup(const ShaderCompilerWarmup&) = delete;
    ShaderCompilerWarmup& operator=(const ShaderCompilerWarmup&) = delete;
    ~ShaderCompilerWarmup();  // finish()

    void start();
    // The window's context has compiled its own shaders (and so holds the compiler itself): the
    // offscreen context is closed as soon as its shader is done.
    void release();
    // release(), then waits for the thread to have closed its context: before the program ends,
    // while the driver's own libraries are still whole.
    void finish();

private:
    struct Thread;
    std::unique_ptr<Thread> thread_;
};

}  // namespace platform::desktop
