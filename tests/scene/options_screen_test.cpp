// The options screen through the runner, with a settings.ini of the player's own: opened by O on
// the title and on the pause screen (by the pad's Y too), driven by keys and by the pad, every
// change read back from the file with its comments, unknown keys and [keys] kept; closed, the
// screen below it goes on as it was.

#include "platform/desktop/settings_file.h"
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
    "mystery = 7\n"
    "\n"
    "[keys]\n"
    "ESCAPE = ESCAPE, P\n";

using testsupport::readAll;

struct Played {
    simtest::Run run;
    std::string file;  // settings.ini afterwards
};

Played play(const std::string& script, long long frames) {
    const fs::path path = fs::temp_directory_path() / ("torumerika-options-" + std::to_string(getpid()) + ".ini");
    std::ofstream(path) << kPlayersFile;
    sim::SimOptions options;
    options.headless.frames = frames;
    options.headless.settingsFile = path.string();
    options.workdir = simtest::makeWorkdir("options");
    std::istringstream in(script);
    std::string error;
    EXPECT_TRUE(platform::parseInputScript(in, options.headless.script, error)) << error;
    Played played;
    played.run.status = sim::runSim(options, &played.run.trace);
    played.file = readAll(path);
    platform::useSettingsFile("");
    fs::remove(path);
    return played;
}

std::string pad(long long frame, const char* button) {
    return std::to_string(frame) + " pad " + button + " down\n" + std::to_string(frame + 1) + " pad " + button +
           " up\n";
}

// The line of `name` in the file's top section, or "".
std::string lineOf(const std::string& file, const std::string& name) {
    std::istringstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name + " ", 0) == 0) return line;
    return "";
}

// Music down twice, effects down once, language one step on, the frame-rate figure off by Z,
// Esc; then Z on the title still starts TrialMode, the entry its cursor was on.
TEST(OptionsScreen, KeysChangeTheSettingsAndTheFileKeepsTheRest) {
    const long long o = kTitleOpen + 10;
    std::string script =
        tap(o, "O") + tap(o + 10, "LEFT") + tap(o + 20, "LEFT") + tap(o + 30, "DOWN") + tap(o + 40, "LEFT");
    for (long long f = o + 50; f < o + 80; f += 10) script += tap(f, "DOWN");  // to the language
    script +=
        tap(o + 80, "RIGHT") + tap(o + 90, "DOWN") + tap(o + 100, "Z") + tap(o + 110, "ESCAPE") + tap(o + 120, "Z");
    const Played played = play(script, o + 120 + kSceneChange + 2);
    EXPECT_EQ(lineOf(played.file, "music_volume"), "music_volume = 80   ; loud") << played.file;
    EXPECT_EQ(lineOf(played.file, "effects_volume"), "effects_volume = 90") << played.file;
    EXPECT_EQ(lineOf(played.file, "language"), "language = ja") << played.file;
    EXPECT_EQ(lineOf(played.file, "frame_rate"), "frame_rate = false") << played.file;
    for (const char* kept : {"; my own notes\n", "mystery = 7\n", "[keys]\nESCAPE = ESCAPE, P\n"})
        EXPECT_NE(played.file.find(kept), std::string::npos) << kept << " lost:\n" << played.file;
    EXPECT_TRUE(lineOf(played.file, "fullscreen").empty()) << "an unchanged setting was written";
    EXPECT_EQ(played.run.frameOf("scene", "\"id\":10"), o + 120 + kSceneChange);
}

// Up from the first row wraps to the last, "Back": Z there closes the screen, and that Z, still
// held, does not confirm the title's entry.
TEST(OptionsScreen, TheCursorWrapsAndZOnBackClosesWithoutConfirmingTheTitle) {
    const long long o = kTitleOpen + 10;
    const std::string script = tap(o, "O") + tap(o + 10, "UP") + std::to_string(o + 20) + " key Z down\n" +
                               std::to_string(o + 40) + " key Z up\n" + tap(o + 50, "DOWN") + tap(o + 60, "Z");
    const Played played = play(script, o + 60 + kSceneChange + 2);
    EXPECT_EQ(played.file, kPlayersFile) << "nothing was to change";
    // Down on the title moved to EndlessMode: the title took its keys again, and only its own.
    EXPECT_EQ(played.run.frameOf("scene", "\"id\":10"), -1);
    EXPECT_EQ(played.run.frameOf("scene", "\"id\":15"), o + 60 + kSceneChange);
}

// The pad alone: Y opens, the d-pad chooses, A steps a value round (effects 100 -> 0, the
// shared ranking on), Start closes. From the pause screen, whose Return then resumes the game.
TEST(OptionsScreen, APadDrivesItFromThePauseScreen) {
    const long long start = kTitleOpen + 10, paused = start + 400, o = paused + 120;
    std::string script =
        tap(start, "Z") + tap(paused, "ESCAPE") + pad(o, "y") + pad(o + 10, "dpdown") + pad(o + 20, "a");
    for (long long f = o + 30; f < o + 80; f += 10) script += pad(f, "dpdown");  // to the shared ranking
    script += pad(o + 80, "a") + pad(o + 90, "start") + pad(o + 110, "a");
    const Played played = play(script, o + 110 + kSceneChange + 2);
    EXPECT_EQ(lineOf(played.file, "effects_volume"), "effects_volume = 0") << played.file;
    EXPECT_EQ(lineOf(played.file, "shared_ranking"), "shared_ranking = true") << played.file;
    EXPECT_EQ(lineOf(played.file, "music_volume"), "music_volume = 100   ; loud");
    const long long pause = played.run.frameOf("scene", "\"id\":18");
    ASSERT_GT(pause, start);
    ASSERT_LT(pause, o);
    long long resumed = -1;
    for (const std::string& line : played.run.events("scene"))
        if (line.find("\"id\":10") != std::string::npos && simtest::Run::frameField(line) > pause)
            resumed = simtest::Run::frameField(line);
    EXPECT_EQ(resumed, o + 110 + kSceneChange) << "Return did not resume the game";
}

}  // namespace
