// What a replay child runs under, whether the runner's service forked it or the server started a
// runner of its own for it: one set of limits for both. Only async-signal-safe calls: the parent
// may have other threads.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace sim {

// Dies with `parent`, takes at most `cpuSeconds` of processor and `memoryBytes` of address space
// (0: no limit), yields to the parent's work, leaves no core file, reads nothing and writes its
// messages to `errorsPath`. False when those files cannot be opened.
inline bool limitReplayChild(pid_t parent, long long cpuSeconds, long long memoryBytes, const char* errorsPath) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) return false;
    struct rlimit cpu = {static_cast<rlim_t>(cpuSeconds), static_cast<rlim_t>(cpuSeconds + 1)};
    setrlimit(RLIMIT_CPU, &cpu);
    if (memoryBytes > 0) {
        struct rlimit memory = {static_cast<rlim_t>(memoryBytes), static_cast<rlim_t>(memoryBytes)};
        setrlimit(RLIMIT_AS, &memory);
    }
    // Replays yield to the HTTP side: a busy queue must not slow the board's answers.
    setpriority(PRIO_PROCESS, 0, 10);
    struct rlimit core = {0, 0};
    setrlimit(RLIMIT_CORE, &core);
    const int devnull = open("/dev/null", O_RDWR);
    const int err = open(errorsPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (devnull < 0 || err < 0) return false;
    dup2(devnull, 0);
    dup2(devnull, 1);
    dup2(err, 2);
    close(devnull);
    close(err);
    return true;
}

}  // namespace sim
