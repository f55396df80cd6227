// The runner as a program: where its output files go, what it says when they cannot be written,
// and that it leaves the sound device alone unless asked.
#include "scene/sim_fixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Path of the built program below the build folder given at compile time; runIn wraps it in single
// quotes for the shell.
const std::string kRunner = std::string(TORUMERIKA_BINARY_DIR) + "/tools/sim/torumerika-sim";

// `status` is the exit code, or -1 when the shell itself did not exit normally; `err` is all that
// went to standard error, so a failed check can print it.
struct Outcome {
    int status;
    std::string err;
};

// Runs the runner from `folder` with `arguments` (and `environment` before it).
Outcome runIn(const fs::path& folder, const std::string& arguments, const std::string& environment = "") {
    const fs::path err = folder / "stderr.txt";
    // The && keeps the runner from starting in the wrong folder when the cd fails, and the
    // assignments in `environment` hold for this one command only. The paths stand in single
    // quotes, so none may contain one; `arguments` goes in raw and must bring its own quotes.
    const std::string command = "cd '" + folder.string() + "' && " + environment + " '" + kRunner + "' " + arguments +
                                " 2>'" + err.string() + "' >/dev/null";
    // std::system gives back a wait status, not an exit code: on Linux an exit with 1 arrives as
    // 256, so it is unpacked before it is compared.
    const int raw = std::system(command.c_str());
    std::ifstream in(err);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, std::string(std::istreambuf_iterator<char>(in), {})};
}

class RunnerFiles : public testing::Test {
protected:
    void SetUp() override {
        workdir_ = simtest::makeWorkdir("runner-files");
        // makeWorkdir returns the `run` folder below a root of its own, so `start` becomes its
        // sibling. The two must differ, or an output landing in the wrong one would go unnoticed.
        start_ = fs::path(workdir_).parent_path() / "start";
        fs::create_directories(start_);
    }
    void TearDown() override { fs::remove_all(fs::path(workdir_).parent_path()); }
    std::string workdir_;
    fs::path start_;
};

TEST_F(RunnerFiles, RelativeOutputsLandInTheStartFolder) {
    const Outcome outcome =
        runIn(start_, "--frames 3 --workdir '" + workdir_ + "' --screenshot 1=shot.png --trace trace.jsonl");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // file_size throws when the file is missing, which fails the test too.
    EXPECT_GT(fs::file_size(start_ / "shot.png"), 0u);
    EXPECT_GT(fs::file_size(start_ / "trace.jsonl"), 0u);
    EXPECT_FALSE(fs::exists(fs::path(workdir_) / "shot.png"));
    EXPECT_FALSE(fs::exists(fs::path(workdir_) / "trace.jsonl"));
}

// The first three paths fail at opening, as their folders do not exist. /dev/full does open, but
// writing to it fails for want of space, so that case passes only if errors after the opening are
// noticed as well.
TEST_F(RunnerFiles, UnwritableScreenshotOrTraceEndsWithAFailure) {
    const std::string run = "--frames 3 --workdir '" + workdir_ + "' ";
    const struct {
        const char* arguments;
        const char* says;
    } cases[] = {
        {"--screenshot 1=/proc/no/shot.png", "cannot write /proc/no/shot.png"},
        {"--screenshot 1=missing-folder/shot.png", "missing-folder/shot.png"},
        {"--trace /proc/no/trace.jsonl", "cannot write the trace"},
        {"--trace /dev/full", "cannot write the trace /dev/full"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = runIn(start_, run + c.arguments);
        EXPECT_NE(outcome.status, 0) << c.arguments;
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << c.arguments << ": " << outcome.err;
    }
}

// OpenAL's wave output writes a file as soon as a device opens: its absence shows none was.
TEST_F(RunnerFiles, SoundDeviceOnlyWithAudioAndEverySoundTraced) {
    const fs::path conf = start_ / "alsoft.conf";
    const fs::path wave = start_ / "heard.wav";
    std::ofstream(conf) << "[general]\ndrivers = wave\n[wave]\nfile = " << wave.string() << "\n";
    const std::string environment = "ALSOFT_CONF='" + conf.string() + "' ALSOFT_DRIVERS=wave";
    // Z on the title (frame 500) plays the confirm sound and starts a game's music.
    std::ofstream(start_ / "input.txt") << "500 key Z down\n505 key Z up\n";
    const std::string run = "--frames 620 --input input.txt --workdir '" + workdir_ + "' ";
    for (bool audio : {false, true}) {
        // A file left by an earlier pass would count as an opened device.
        fs::remove(wave);
        const std::string trace = audio ? "loud.jsonl" : "quiet.jsonl";
        const Outcome outcome = runIn(start_, run + "--trace " + trace + (audio ? " --audio" : ""), environment);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(fs::exists(wave), audio) << (audio ? "--audio" : "silent run");
    }
    auto text = [&](const char* name) {
        std::ifstream in(start_ / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string quiet = text("quiet.jsonl");
    EXPECT_NE(quiet.find("\"event\":\"se\""), std::string::npos);
    EXPECT_NE(quiet.find("\"event\":\"music\""), std::string::npos);
    // Playing aloud must not change the game: the two traces are compared byte for byte.
    EXPECT_EQ(quiet, text("loud.jsonl"));
}

}  // namespace
