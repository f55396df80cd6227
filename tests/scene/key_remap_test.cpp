// settings.ini's [keys] in the runner: `Z = X` makes X confirm on the title and Z do nothing;
// the window's way from a key to the journal writes game keys, so that journal replays to the
// same game without the settings.

#include "platform/desktop/settings_file.h"
#include "platform/input/held_input.h"
#include "platform/input/key_names.h"
#include "platform/session/journal_writer.h"
#include "scene/sim_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using simtest::timeline::kTitleBuilt;
using simtest::timeline::kTitleOpen;
using simtest::timeline::kTrialBuilt;

// The scenes built after the title, frame and id.
std::vector<std::pair<long long, int>> scenesAfterTitle(const simtest::Run& run) {
    std::vector<std::pair<long long, int>> out;
    for (const std::string& line : run.events("scene")) {
        const long long frame = simtest::Run::frameField(line);
        // The comparison is strict, so the title, built in kTitleBuilt itself, and the splash
        // before it are both left out. An empty result means the game stayed on the title.
        if (frame > kTitleBuilt) out.emplace_back(frame, simtest::numberField(line, "id"));
    }
    return out;
}

// The process id in the name keeps test processes running side by side apart. Within one process
// the name is the same each time, so a second call overwrites the first file. The caller removes
// it.
std::string writeSettings(const std::string& text) {
    const fs::path path = fs::temp_directory_path() / ("torumerika-keys-" + std::to_string(getpid()) + ".ini");
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // closed before the path is handed out.
    std::ofstream(path) << text;
    return path.string();
}

// A script that doesn't parse is recorded as a test failure, but the run still goes ahead. The 600
// frames leave room for a press in 490 to build its scene in 535.
simtest::Run runWith(const std::string& settingsFile, const std::string& script) {
    sim::SimOptions options;
    options.headless.frames = 600;
    options.headless.settingsFile = settingsFile;
    options.workdir = simtest::makeWorkdir("keys");
    std::istringstream in(script);
    std::string error;
    EXPECT_TRUE(platform::parseInputScript(in, options.headless.script, error)) << error;
    simtest::Run result;
    result.status = sim::runSim(options, &result.trace);
    return result;
}

using Scenes = std::vector<std::pair<long long, int>>;
// The whole list is compared, so a second scene or a different frame fails as surely as a missing
// game.
const Scenes kTrialFromTheFirstOpenFrame{{kTrialBuilt, 10}};

TEST(KeyRemap, XConfirmsOnTheTitleInZsFrameAndZDoesNothingAndPadRowsRemapButtons) {
    // In a key row the game key stands left and the pressed key right. A pad row names the button,
    // then the game key it gives: pad_b = Z confirms although the Z key itself no longer does.
    const std::string remapped = writeSettings("[keys]\nZ = X\npad_b = Z\npad_a = ESCAPE\n");
    const std::string open = std::to_string(kTitleOpen), next = std::to_string(kTitleOpen + 1);
    const std::string padB = open + " pad b down\n" + next + " pad b up\n";
    const std::string padA = open + " pad a down\n" + next + " pad a up\n";
    struct Case {
        const char* what;
        std::string settings;
        std::string script;
        Scenes scenes;
    } cases[] = {
        {"X with Z = X", remapped, simtest::tap(kTitleOpen, "X"), kTrialFromTheFirstOpenFrame},
        {"Z with Z = X", remapped, simtest::tap(kTitleOpen, "Z"), {}},
        {"Z without settings", "", simtest::tap(kTitleOpen, "Z"), kTrialFromTheFirstOpenFrame},
        {"X without settings", "", simtest::tap(kTitleOpen, "X"), {}},
        {"pad b with pad_b = Z", remapped, padB, kTrialFromTheFirstOpenFrame},
        {"pad a with pad_a = ESCAPE", remapped, padA, {}},
        {"pad a without settings", "", padA, kTrialFromTheFirstOpenFrame},
    };
    for (const Case& c : cases) {
        const simtest::Run run = runWith(c.settings, c.script);
        EXPECT_EQ(scenesAfterTitle(run), c.scenes) << c.what;
    }
    fs::remove(remapped);
    // The settings chosen here outlive a run, so they are dropped before another test can inherit
    // them.
    platform::useSettingsFile("");
}

// As the window does: keys go through the settings' map on their way into the frame's input,
// and the journal writes that input. Played back without the settings, X's press is Z's.
TEST(KeyRemap, AJournalRecordedWithTheSettingsReplaysWithoutThem) {
    const std::string remapped = writeSettings("[keys]\nZ = X\n");
    // This has to come before the first held.key, which is given no map of its own.
    platform::useSettingsFile(remapped);
    const fs::path journalPath =
        fs::temp_directory_path() / ("torumerika-keys-" + std::to_string(getpid()) + ".replay");
    {
        // The inner block destroys the writer before the file is opened for reading below.
        platform::JournalWriter journal;
        journal.addFile(journalPath.string(), 0);
        platform::HeldInput held;
        for (long long frame = 0; frame < 600; ++frame) {
            if (frame == kTitleOpen) held.key(platform::scanCodeFromName("X"), true);
            if (frame == kTitleOpen + 1) held.key(platform::scanCodeFromName("X"), false);
            platform::InputSnapshot in;
            held.finishFrame(in);
            journal.frameInput(frame, in);
        }
        journal.finish(600);
    }
    // X has already become Z in the journal. With the map still in use, that Z would be mapped a
    // second time and confirm nothing.
    platform::useSettingsFile("");
    std::ifstream in(journalPath);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(std::to_string(kTitleOpen) + " key Z down"), std::string::npos) << text.str();
    const simtest::Run run = runWith("", text.str());
    EXPECT_EQ(scenesAfterTitle(run), kTrialFromTheFirstOpenFrame);
    fs::remove(remapped);
    fs::remove(journalPath);
}

}  // namespace
