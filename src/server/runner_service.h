#pragma once
// The server's side of the runner's service (torumerika-sim --serve, sim/replay_service.h): one
// service per runner, started at the first replay and shared by every worker; each replay is a
// fork of it, so a replay pays no process start of its own.

#include "server/replay.h"

#include <string>

namespace server {

struct ServedReplay {
    bool ran = false;       // false: the service could not play it (`problem` says why)
    bool late = false;      // stopped at the wall-clock limit or by the cancel flag
    int status = 0;         // the child's wait status
    double cpuSeconds = 0;  // the processor time the replay took
    std::string problem;
};

// Plays FOLDER/journal.replay for `frames` frames in FOLDER/run under `limits` (see the
// protocol for the files); waits for its end. Not `ran` when there is no service to play it (a
// runner that serves no replays says so once, by ending, and is not asked again): the caller
// then starts the runner itself.
ServedReplay playServed(const std::string& runner, const std::string& folder, long long frames,
                        const ReplayLimits& limits);

}  // namespace server
