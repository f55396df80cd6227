#pragma once
// Runs the whole game in this process, headless, and reads its trace.

#include "platform/session/input_script.h"
#include "sim/sim_run.h"
#include "support/trace_reader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace simtest {

// A working folder whose ../Item holds the generated assets, so the run sees them as the game
// does, without touching the real ranking file. Named after the test process too: tests run as
// parallel processes.
inline std::string makeWorkdir(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("torumerika-test-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "run");
    fs::create_directories(root / "Item");
    fs::path assets = TORUMERIKA_ITEM_DIR;
    if (fs::exists(assets))
        for (const auto& entry : fs::directory_iterator(assets))
            if (entry.path().filename() != "RankData.csv")
                fs::create_symlink(entry.path(), root / "Item" / entry.path().filename());
    return (root / "run").string();
}

struct Run {
    std::vector<std::string> trace;
    int status = 0;

    // Trace lines of one event, in order.
    std::vector<std::string> events(const std::string& event) const {
        std::vector<std::string> out;
        for (const std::string& line : trace)
            if (eventOf(line) == event) out.push_back(line);
        return out;
    }
    // The frame of the first line of `event` holding `fields` ("\"id\":10"), or -1.
    long long frameOf(const std::string& event, const std::string& fields = "") const {
        for (const std::string& line : events(event))
            if (holdsFields(line, fields)) return frameField(line);
        return -1;
    }
    // The frame of the first line of `event` whose "text" holds `part`, or -1.
    long long frameOfText(const std::string& event, const std::string& part) const {
        for (const std::string& line : events(event))
            if (textField(line, "text").find(part) != std::string::npos) return frameField(line);
        return -1;
    }
    static long long frameField(const std::string& line) { return numberField(line, "frame"); }
};

// The timeline of a fresh run: the splash asks for the wipe in frame 401 and hands over to the
// title in 446; the title's wipe is fully open from 490, the first frame a confirm is taken; a
// confirm carried out in frame C builds the chosen scene in C + 45, whose first frame routine
// runs in C + 46. TrialMode is the first entry; EndlessMode is reached with Down in 500.
namespace timeline {
constexpr long long kSplashClosing = 401;
constexpr long long kTitleBuilt = 446;
constexpr long long kTitleOpen = 490;
constexpr long long kSceneChange = 45;
constexpr long long kTrialBuilt = kTitleOpen + kSceneChange;  // 535
constexpr long long kTrialFirstFrame = kTrialBuilt + 1;       // 536
constexpr long long kEndlessDown = 500;
constexpr long long kEndlessConfirm = 510;
constexpr long long kEndlessBuilt = kEndlessConfirm + kSceneChange;  // 555
constexpr long long kEndlessFirstFrame = kEndlessBuilt + 1;          // 556
}  // namespace timeline

// The ranking file of a run in `workdir`: the game keeps it in ../Item beside its data.
inline std::string rankingPath(const std::string& workdir) {
    return (std::filesystem::path(workdir) / ".." / "Item" / "RankData.csv").string();
}

// Script lines: a key pressed in `frame` and let go in the next, or pressed and held.
inline std::string tap(long long frame, const char* key) {
    return std::to_string(frame) + " key " + key + " down\n" + std::to_string(frame + 1) + " key " + key + " up\n";
}
inline std::string hold(long long frame, const char* key) { return std::to_string(frame) + " key " + key + " down\n"; }

inline Run run(long long frames, const std::string& script = "", std::uint32_t seed = 20061,
               const std::string& workdir = "") {
    sim::SimOptions options;
    options.headless.frames = frames;
    options.headless.seed = seed;
    options.workdir = workdir.empty() ? makeWorkdir("default") : workdir;
    std::istringstream in(script);
    std::string error;
    EXPECT_TRUE(platform::parseInputScript(in, options.headless.script, error)) << error;
    Run result;
    result.status = sim::runSim(options, &result.trace);
    return result;
}

}  // namespace simtest
