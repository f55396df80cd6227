// The options' page of keys through the runner, with a settings.ini of the player's own: a key
// and a pad button given by pressing them, a key the [keys] rules refuse, every row read back
// from the file beside the player's own lines, the new keys in use at once; and the session's
// journal replays to the same scenes without the settings.

#include "scene/sim_fixture.h"

#include "support/read_all.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using simtest::tap;
using simtest::timeline::kSceneChange;
using simtest::timeline::kTitleOpen;

const char kPlayersFile[] =
    "; my own notes\n"
    "music_volume = 100   ; loud\n"
    "\n"
    "[keys]\n"
    "ESCAPE = ESCAPE, P\n"
    "\n"
    "[mine]\n"
    "colour = blue\n";

using testsupport::readAll;

std::string pad(long long frame, const char* button) {
    return std::to_string(frame) + " pad " + button + " down\n" + std::to_string(frame + 1) + " pad " + button +
           " up\n";
}

struct Played {
    simtest::Run run;
    std::string file;  // settings.ini afterwards
};

// The runner on `script` (read as --input reads it), with the player's file when `settings`.
Played play(const fs::path& folder, const std::string& script, long long frames, bool settings,
            const std::string& record = "") {
    const fs::path input = folder / "input.txt", ini = folder / "settings.ini";
    std::ofstream(input, std::ios::binary) << script;
    if (settings) std::ofstream(ini, std::ios::binary) << kPlayersFile;
    std::vector<std::string> args{"--input", input.string(), "--frames", std::to_string(frames)};
    if (settings) args.insert(args.end(), {"--settings", ini.string()});
    if (!record.empty()) args.insert(args.end(), {"--record", record});
    sim::SimOptions options;
    std::string error;
    Played played;
    if (!sim::parseArguments(args, options, error)) {
        ADD_FAILURE() << error;
        return played;
    }
    options.workdir = simtest::makeWorkdir("options-keys");
    played.run.status = sim::runSim(options, &played.run.trace);
    if (settings) played.file = readAll(ini);
    return played;
}

TEST(OptionsKeys, KeysAndPadButtonsAreGivenByPressingThemAndKeptInTheFile) {
    const fs::path folder = fs::temp_directory_path() / ("torumerika-options-keys-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const long long o = kTitleOpen + 10;
    // O; Up twice wraps to the keys; Z opens them; Z waits on the first row ("shoot"), X gives it.
    std::string script =
        tap(o, "O") + tap(o + 10, "UP") + tap(o + 20, "UP") + tap(o + 30, "Z") + tap(o + 40, "Z") + tap(o + 50, "X");
    // X now shoots and chooses. On "up", Z, which stands for nothing now, is taken as it is
    // pressed; P is refused (ESCAPE has it).
    script += tap(o + 60, "DOWN") + tap(o + 70, "X") + tap(o + 80, "Z") + tap(o + 90, "X") + tap(o + 100, "P");
    // Z is "up" now, to the first row; the pad: A waits on "shoot" again, B gives it; Esc closes
    // both pages, and the pad's B starts TrialMode.
    script += tap(o + 110, "Z") + pad(o + 120, "a") + pad(o + 130, "b") + tap(o + 140, "ESCAPE") +
              tap(o + 150, "ESCAPE") + pad(o + 160, "b");
    const long long frames = o + 160 + kSceneChange + 2;
    const std::string journal = (folder / "session.replay").string();
    const Played played = play(folder, script, frames, true, journal);

    EXPECT_EQ(played.file,
              "; my own notes\n"
              "music_volume = 100   ; loud\n"
              "\n"
              "[keys]\n"
              "ESCAPE = ESCAPE, P\n"
              "Z = X\n"
              "UP = Z\n"
              "pad_b = Z\n"
              "\n"
              "[mine]\n"
              "colour = blue\n");
    const long long trial = played.run.frameOf("scene", "\"id\":10");
    EXPECT_EQ(trial, o + 160 + kSceneChange) << "the new keys were not in use at once";
    const std::vector<std::string> rows = played.run.events("keyRow");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_NE(rows[2].find("\"name\":\"UP\",\"value\":\"P\",\"taken\":false,"
                           "\"why\":\"'P' is already given to 'ESCAPE'; 'UP' keeps what it had\""),
              std::string::npos)
        << rows[2];
    EXPECT_EQ(simtest::Run::frameField(rows[3]), o + 130) << rows[3];

    // The journal holds what the game read: it replays to the same scenes without the settings.
    const Played replayed = play(folder, readAll(journal), frames, false);
    EXPECT_EQ(replayed.run.events("scene"), played.run.events("scene"));
    fs::remove_all(folder);
}

}  // namespace
