// Preloaded by bench_startup into the programs it times: each SDL_GL_SwapWindow, once done,
// writes the monotonic clock (nanoseconds, one line) to the descriptor named by
// TORUMERIKA_PRESENT_FD, so the moment a frame is presented is seen from outside the program
// without changing it.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

using SwapWindow = void (*)(void*);

extern "C" void SDL_GL_SwapWindow(void* window) {
    static SwapWindow real = reinterpret_cast<SwapWindow>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (real) real(window);
    const char* fd = std::getenv("TORUMERIKA_PRESENT_FD");
    if (!fd) return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    dprintf(std::atoi(fd), "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
}
