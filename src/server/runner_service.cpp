/*
 * Keeps one long-lived child process per runner and plays replays through it over two pipes, one
 * line per message. A worker calls playServed, which finds the runner's Service; play writes a
 * request and sleeps on a condition variable, while a detached listener thread reads the answers
 * and fills the slot the worker waits on. One mutex per Service guards its slots, flags and pipe,
 * and is released only while a worker waits. When the child ends, each replay still waiting is
 * failed, and a later call may start a new child.
 */
#include "server/runner_service.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

namespace server {
namespace {

// The answer to one replay, guarded by the Service's mutex. The waiting worker holds its own
// shared pointer, so the slot stays valid whatever happens to the map.
struct Slot {
    bool done = false;
    ServedReplay outcome;
};

class Service {
public:
    explicit Service(std::string runner) : runner_(std::move(runner)) {}

    ServedReplay play(const std::string& folder, long long frames, const ReplayLimits& limits) {
        std::unique_lock lock(mutex_);
        // Started on demand: a service that has answered before and then ended is started again
        // here, while `unserved_` skips start() for good.
        if (!alive_ && (unserved_ || !start())) {
            ServedReplay failed;
            failed.problem = unserved_ ? "the runner " + runner_ + " serves no replays"
                                       : "the server cannot start its runner " + runner_;
            return failed;
        }
        // Ids are not reused, so an answer that comes after its replay was given up finds no slot
        // and cannot land on another replay.
        const std::string id = std::to_string(++lastId_);
        auto slot = std::make_shared<Slot>();
        slots_[id] = slot;
        const long long memory = limits.memoryBytes > 0 ? limits.memoryBytes : 0;
        if (!say("replay " + id + " " + std::to_string(frames) + " " + std::to_string(limits.cpuSeconds) + " " +
                 std::to_string(memory) + " " + folder)) {
            slots_.erase(id);
            ServedReplay failed;
            failed.problem = "the runner's service stopped";
            return failed;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.wallSeconds);
        bool late = false;
        std::chrono::steady_clock::time_point killed;
        while (!slot->done) {
            // The wait is short because the cancel flag is a plain atomic that wakes nobody: it
            // and the deadline have to be polled.
            changed_.wait_for(lock, std::chrono::milliseconds(late ? 50 : 5));
            if (slot->done) continue;
            const auto now = std::chrono::steady_clock::now();
            if (late) {
                // A service that does not stop its child in time is stopped with all it runs.
                if (now - killed > std::chrono::seconds(2) && pid_ > 0) kill(pid_, SIGKILL);
                continue;
            }
            if ((limits.cancel && *limits.cancel) || now > deadline) {
                // Set once, so the kill request is sent once. The loop then goes on until the slot
                // is done: with wallSeconds at 240, the request goes out just after 240 s and the
                // whole service is killed from about 242 s on, which ends the listener's read and
                // so finishes every slot.
                late = true;
                killed = now;
                say("kill " + id);
            }
        }
        slots_.erase(id);
        ServedReplay outcome = slot->outcome;
        if (late) {
            // Stopped, whatever else the service said: the replay ran out of time.
            outcome.ran = true;
            outcome.late = true;
            outcome.problem.clear();
            // A replay may have ended by itself just as it was stopped, or left no status at all.
            // The bare signal number is a wait status that reads as killed by SIGKILL, so callers
            // see a late replay as a killed one.
            if (!WIFSIGNALED(outcome.status)) outcome.status = SIGKILL;
        }
        return outcome;
    }

private:
    // Called with the lock held.
    bool start() {
        // stopped() leaves `pid_` set for this: the ended process is collected here, before its
        // number is overwritten.
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        int in[2], out[2];
        // Close-on-exec keeps these ends out of other programs the server starts; a stray copy of
        // a write end would hide the end of the stream from its reader. The copies dup2 makes at 0
        // and 1 lose the flag and survive the exec.
        if (pipe2(in, O_CLOEXEC) != 0) return false;
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]);
            close(in[1]);
            return false;
        }
        // Built before the fork, since the child must not allocate memory.
        std::string runner = runner_, serve = "--serve";
        char* argv[] = {runner.data(), serve.data(), nullptr};
        const pid_t parent = getpid();
        const pid_t child = fork();
        if (child == 0) {
            // Only async-signal-safe calls from here to exec: the server has other threads.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            // If the server ended between fork and prctl, the death signal would never come; a
            // changed parent gives that away.
            if (getppid() != parent) _exit(127);
            dup2(in[0], 0);
            dup2(out[1], 1);
            execv(argv[0], argv);
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        if (child < 0) {
            close(in[1]);
            close(out[0]);
            return false;
        }
        pid_ = child;
        toService_ = in[1];
        alive_ = true;
        std::thread(&Service::listen, this, out[0], child).detach();
        return true;
    }

    // Call with the lock held, so that lines from two workers do not mix. A short write goes on
    // from `at`; a failed one counts as the end of the service and finishes every waiting slot,
    // the caller's own included.
    bool say(const std::string& line) {
        const std::string text = line + "\n";
        for (std::size_t at = 0; at < text.size();) {
            const ssize_t n = write(toService_, text.data() + at, text.size() - at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                stopped();
                return false;
            }
            at += static_cast<std::size_t>(n);
        }
        return true;
    }

    // With the lock held: every replay still waiting ends without an answer. A service that ends
    // before it ever answered (a runner without --serve) is not started again.
    void stopped() {
        // Both a failed write and the listener's end of file lead here for the same service; only
        // the first does the work, so the pipe is closed once.
        if (!alive_) return;
        alive_ = false;
        if (!answered_) unserved_ = true;
        close(toService_);
        toService_ = -1;
        for (auto& [id, slot] : slots_) {
            if (slot->done) continue;
            slot->done = true;
            slot->outcome.problem = "the runner's service stopped";
        }
        changed_.notify_all();
    }

    // Runs on a thread of its own and reads without the lock. `pending` keeps an unfinished line
    // between reads: `ended 7 0 12` followed by `00 300` and a newline is heard as one line.
    void listen(int from, pid_t service) {
        std::string pending;
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(from, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            pending.append(buffer, static_cast<std::size_t>(got));
            std::lock_guard lock(mutex_);
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                heard(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
        close(from);
        std::lock_guard lock(mutex_);
        // After a failed write a new service may already be running; the old listener must not
        // stop it.
        if (pid_ == service) stopped();
    }

    // With the lock held.
    void heard(const std::string& line) {
        std::istringstream in(line);
        std::string word, id;
        in >> word >> id;
        answered_ = true;
        // `ended 7 0 1200000 300000` gives replay 7 the status 0 and 1.5 s of processor time. A
        // word other than `started` or `ended` is a refusal with its reason behind it, and `ran`
        // stays false.
        auto it = slots_.find(id);
        if (it == slots_.end() || word == "started") return;
        Slot& slot = *it->second;
        if (word == "ended") {
            long long user = 0, system = 0;
            in >> slot.outcome.status >> user >> system;
            slot.outcome.ran = true;
            slot.outcome.cpuSeconds = static_cast<double>(user + system) / 1e6;
        } else {
            std::getline(in >> std::ws, slot.outcome.problem);
            slot.outcome.problem = "the runner's service refused the replay: " + slot.outcome.problem;
        }
        slot.done = true;
        changed_.notify_all();
    }

    const std::string runner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::shared_ptr<Slot>> slots_;
    long long lastId_ = 0;
    bool alive_ = false;
    bool answered_ = false;  // the service has answered a request once
    bool unserved_ = false;  // it never did and has ended
    pid_t pid_ = -1;
    int toService_ = -1;
};

}  // namespace

ServedReplay playServed(const std::string& runner, const std::string& folder, long long frames,
                        const ReplayLimits& limits) {
    static std::mutex mutex;
    // Kept to the end of the program: the detached listeners use them.
    static auto* services = new std::map<std::string, std::unique_ptr<Service>>;
    Service* service = nullptr;
    {
        // Held for the lookup only, so a long replay does not block calls for other runners. The
        // map owns each Service by pointer, which keeps its address fixed as runners are added.
        std::lock_guard lock(mutex);
        auto& slot = (*services)[runner];
        if (!slot) slot = std::make_unique<Service>(runner);
        service = slot.get();
    }
    return service->play(folder, frames, limits);
}

}  // namespace server
