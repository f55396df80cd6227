// SIGTERM and SIGINT end the game as its close button does: the frame in hand finishes, the
// journal gets its end and the trace its last line, the ranking is left as it stands; then the
// program dies of the same signal, so whoever sent it sees a program ended by it.

#include "platform/sdl/sdl_backend.h"

#include <signal.h>

namespace platform {
namespace {

volatile sig_atomic_t gSignal = 0;

void noteSignal(int number) { gSignal = number; }

}  // namespace

void catchEndSignals() {
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGTERM, SIGINT}) ::sigaction(number, &action, nullptr);
}

int endSignal() { return gSignal; }

int windowExitStatus(int status) {
    if (const int number = gSignal) {
        ::signal(number, SIG_DFL);
        ::raise(number);
        return 128 + number;  // the signal is blocked: the shell's way of saying the same
    }
    if (status == 0 && (traceLost() || screenshotsLost())) return 1;
    return status;
}

}  // namespace platform
