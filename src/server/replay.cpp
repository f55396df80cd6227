#include "server/replay.h"
#include "server/runner_service.h"
#include "sim/replay_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace server {
namespace {

namespace fs = std::filesystem;

// Reads at most `most` bytes and silently leaves the rest. A file that cannot be opened reads as
// empty, since gcount() is then 0.
std::string readFile(const fs::path& path, std::size_t most) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    text.resize(most);
    in.read(text.data(), static_cast<std::streamsize>(most));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// The first line of the runner's complaint, for the reason.
std::string firstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    // The prefix is exactly 16 characters long. Text without a newline counts as one line, and the
    // result is cut at 300 bytes.
    if (line.rfind("torumerika-sim: ", 0) == 0) line.erase(0, 16);
    return line.substr(0, 300);
}

// The trace, read line by line as JSON: result screens (scene 20), reseeds, and the events of
// play. A line that is not an object with a frame and an event is no line of the game's.
void readTrace(const fs::path& trace, ReplayOutcome& outcome) {
    static const char* const kPlay[] = {"spawn", "fire", "hit", "miss", "levelup"};
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_integer() || !e.contains("event") ||
            !e["event"].is_string())
            continue;
        const long long frame = e["frame"].get<long long>();
        const std::string event = e["event"].get<std::string>();
        if (event == "scene" && e.value("id", -1) == 20) outcome.resultFrames.push_back(frame);
        if (event == "reseed" && e.contains("seed") && e["seed"].is_number_unsigned())
            outcome.reseeds.push_back({frame, e["seed"].get<std::uint32_t>()});
        for (const char* name : kPlay)
            if (event == name) {
                nlohmann::json fields = e;
                fields.erase("frame");
                fields.erase("event");
                outcome.play.push_back({frame, event, std::move(fields)});
            }
    }
}

ReplayOutcome failedReplay(std::string problem) {
    ReplayOutcome outcome;
    outcome.problem = std::move(problem);
    return outcome;
}

}  // namespace

ReplayOutcome replayJournal(const std::string& runner, const std::string& gameData, const std::string& scratch,
                            const std::string& journal, long long endFrame, const ReplayLimits& limits) {
    ReplayOutcome outcome;
    std::error_code error;
    const fs::path root(scratch);
    fs::remove_all(root, error);
    // The runner plays in run/ and keeps its ranking in ../Item, as the game does: the data is
    // linked in file by file so that every replay starts from an empty ranking of its own.
    fs::create_directories(root / "run", error);
    fs::create_directories(root / "Item", error);
    // The server's own folders and pid are no business of the player's: the log has them.
    if (error) {
        std::fprintf(stderr, "torumerika-server: cannot make the work folder %s: %s\n", scratch.c_str(),
                     error.message().c_str());
        return failedReplay("the server cannot replay the journal now");
    }
    for (const auto& entry : fs::directory_iterator(gameData, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("RankData.csv", 0) == 0) continue;
        fs::create_symlink(fs::absolute(entry.path()), root / "Item" / name, error);
        if (error) return failedReplay("the server cannot link the game's data: " + error.message());
    }
    if (error) return failedReplay("the server cannot read the game's data in " + gameData + ": " + error.message());
    {
        std::ofstream out(root / "journal.replay", std::ios::binary);
        out << journal;
        if (!out.flush()) return failedReplay("the server cannot write the journal for its replay");
    }
    const std::string journalPath = (root / "journal.replay").string();
    const std::string tracePath = (root / "trace.jsonl").string();
    const std::string workdir = (root / "run").string();
    const std::string errors = (root / "stderr.txt").string();
    const std::string frames = std::to_string(endFrame + 1);
    std::vector<std::string> args = {runner,     "--input", journalPath, "--workdir", workdir,
                                     "--frames", frames,    "--trace",   tracePath};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The runner's service forks the replay from a runner started once (runner_service.h); a
    // runner that serves none is started for it here.
    const ServedReplay served = playServed(runner, root.string(), endFrame + 1, limits);
    const pid_t parent = getpid();
    pid_t child = served.ran ? -1 : fork();
    if (child < 0 && !served.ran) return failedReplay("the server cannot start a replay");
    if (child == 0) {
        // Only async-signal-safe calls from here to exec: the server has other threads.
        if (!sim::limitReplayChild(parent, limits.cpuSeconds, limits.memoryBytes, errors.c_str())) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = served.status;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.wallSeconds);
    bool late = served.late;
    for (; !served.ran;) {
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0 && errno != EINTR) break;
        if (!late && limits.cancel && *limits.cancel) {
            kill(child, SIGKILL);
            late = true;
        }
        if (!late && std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            late = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::string complaint = firstLine(readFile(errors, 4096));
    // The runner names the file it read: the scratch path is the server's, not the player's.
    for (std::size_t at; (at = complaint.find(journalPath)) != std::string::npos;)
        complaint.replace(at, journalPath.size(), "the journal");
    for (std::size_t at; (at = complaint.find(root.string())) != std::string::npos;)
        complaint.replace(at, root.string().size(), "the replay");
    if (late || (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))) {
        outcome.problem = "the replay ran out of time";
    } else if (WIFSIGNALED(status)) {
        outcome.problem = "the replay crashed (signal " + std::to_string(WTERMSIG(status)) + ")";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        outcome.problem = "the server cannot run its runner " + runner;
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        outcome.problem = complaint.empty() ? "the replay failed (status " + std::to_string(WEXITSTATUS(status)) + ")"
                                            : "the replay refused the journal: " + complaint;
    }
    if (outcome.problem.empty()) {
        outcome.records = readRankData(readFile(root / "Item" / "RankData.csv", 1 << 20));
        readTrace(tracePath, outcome);
        if (!outcome.resultFrames.empty()) outcome.resultFrame = outcome.resultFrames.front();
    }
    fs::remove_all(root, error);
    return outcome;
}

}  // namespace server
