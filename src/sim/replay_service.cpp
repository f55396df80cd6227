/*
 * Forks a child for each readable replay request and reports its fate, all from a single thread
 * built around poll. Standard input brings requests and kills, a signalfd tells when children end,
 * and the map from pid to request id joins the two. A child takes back the signal state the
 * service changed, puts itself under limitReplayChild, then goes through parseArguments and runSim
 * as a command-line run would. When input ends the children are killed, but the loop goes on until
 * they have been reaped.
 */
#include "sim/replay_service.h"

#include "sim/replay_child.h"
#include "sim/sim_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace sim {
namespace {

struct Request {
    std::string id, folder;
    long long frames = 0, cpuSeconds = 0, memoryBytes = 0;
};

// The folder is the rest of the line, so it may hold spaces: "replay 7 600 120 0 /tmp/a b" gives
// id 7, 600 frames, 120 seconds, no memory limit and the folder "/tmp/a b". Zero frames pass, zero
// seconds are refused.
bool parseRequest(const std::string& line, Request& request) {
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word != "replay") return false;
    if (!(in >> request.id >> request.frames >> request.cpuSeconds >> request.memoryBytes)) return false;
    std::getline(in >> std::ws, request.folder);
    return !request.folder.empty() && request.frames >= 0 && request.cpuSeconds > 0 && request.memoryBytes >= 0;
}

void say(const std::string& line) {
    const std::string out = line + "\n";
    // A pipe may take part of a line, so the next write starts where the last one stopped.
    for (std::size_t at = 0; at < out.size();) {
        const ssize_t n = write(1, out.data() + at, out.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // nobody listens any more; the end of input follows
        at += static_cast<std::size_t>(n);
    }
}

// In the child: the limits a replay runs under, then the run, as `torumerika-sim --input ...`.
[[noreturn]] void playInChild(const Request& request, pid_t service, const sigset_t& mask) {
    // Both the blocked SIGCHLD and the ignored SIGPIPE pass through fork; the game must not start
    // with either.
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    signal(SIGPIPE, SIG_DFL);
    const std::string errors = request.folder + "/stderr.txt";
    if (!limitReplayChild(service, request.cpuSeconds, request.memoryBytes, errors.c_str())) _exit(127);
    SimOptions options;
    std::string error;
    const std::vector<std::string> args = {
        "--input",  request.folder + "/journal.replay", "--workdir", request.folder + "/run",
        "--frames", std::to_string(request.frames),     "--trace",   request.folder + "/trace.jsonl"};
    if (!parseArguments(args, options, error)) {
        std::fprintf(stderr, "torumerika-sim: %s\n", error.c_str());
        std::fflush(stderr);
        _exit(2);
    }
    const int status = runSim(std::move(options));
    std::fflush(nullptr);
    // The service's own exit handlers are not the replay's to run.
    _exit(status);
}

}  // namespace

int serveReplays() {
    const pid_t service = getpid();
    // A write to a server that has gone must not end the service before it stops its children.
    signal(SIGPIPE, SIG_IGN);
    sigset_t childEnded, before;
    sigemptyset(&childEnded);
    sigaddset(&childEnded, SIGCHLD);
    // Blocked before the first fork, so that a child's end stays pending for the signalfd. The old
    // mask is kept for the children.
    sigprocmask(SIG_BLOCK, &childEnded, &before);
    const int ends = signalfd(-1, &childEnded, SFD_CLOEXEC | SFD_NONBLOCK);
    if (ends < 0) {
        std::perror("torumerika-sim: signalfd");
        return 1;
    }
    std::map<pid_t, std::string> running;  // pid -> request id
    std::string pending;
    bool open = true;
    auto reap = [&] {
        for (;;) {
            int status = 0;
            struct rusage used {};
            const pid_t done = wait4(-1, &status, WNOHANG, &used);
            if (done <= 0) break;
            auto it = running.find(done);
            if (it == running.end()) continue;
            auto micros = [](const timeval& t) { return std::to_string(t.tv_sec * 1000000LL + t.tv_usec); };
            // The wait status goes out raw: on Linux a child that exits with 2 shows as 512, one
            // killed by SIGKILL as 9.
            say("ended " + it->second + " " + std::to_string(status) + " " + micros(used.ru_utime) + " " +
                micros(used.ru_stime));
            running.erase(it);
        }
    };
    while (open || !running.empty()) {
        // Once input has ended, descriptor 0 is left out: its lasting end-of-file would make poll
        // return at once while the killed children are awaited.
        pollfd watch[2] = {{ends, POLLIN, 0}, {0, POLLIN, 0}};
        if (poll(watch, open ? 2 : 1, -1) < 0 && errno != EINTR) break;
        if (watch[0].revents & POLLIN) {
            signalfd_siginfo info;
            // Pending SIGCHLDs merge, so one record may stand for several ended children. The
            // records are only drained; reap() finds out from wait4 who ended.
            while (read(ends, &info, sizeof info) == sizeof info) {
            }
            reap();
        }
        if (!open || !(watch[1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[4096];
        const ssize_t got = read(0, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // The server has gone: nobody waits for these replays.
            open = false;
            // The entries stay in the map until reap() removes them, which keeps the loop waiting
            // for these children.
            for (const auto& [pid, id] : running) kill(pid, SIGKILL);
            continue;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        // One read may bring several lines or part of one: whole lines are handled in turn, and
        // the tail waits in `pending` for the next read.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            // A kill has no answer of its own: the "ended" line follows once the child is reaped.
            // An id that is not running changes nothing.
            if (line.rfind("kill ", 0) == 0) {
                const std::string id = line.substr(5);
                for (const auto& [pid, runningId] : running)
                    if (runningId == id) kill(pid, SIGKILL);
                continue;
            }
            Request request;
            if (!parseRequest(line, request)) {
                std::istringstream words(line);
                // A bare "replay" leaves the id at "-", so the refusal still has a word in the
                // id's place.
                std::string word, id = "-";
                words >> word >> id;
                say("refused " + id + " the request cannot be read");
                continue;
            }
            // Text left in stdio's buffers would be copied into the child and written a second
            // time by its own flush.
            std::fflush(nullptr);
            const pid_t child = fork();
            if (child < 0) {
                say("refused " + request.id + " the service cannot fork");
                continue;
            }
            if (child == 0) {
                close(ends);
                playInChild(request, service, before);
            }
            // Reaping happens in this same loop, so even a child that ends at once is in the map
            // by then, and its "started" goes out before its "ended".
            running[child] = request.id;
            say("started " + request.id + " " + std::to_string(child));
        }
    }
    close(ends);
    return 0;
}

}  // namespace sim
