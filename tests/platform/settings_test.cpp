// settings.ini: what is read, what a damaged file gives, and the file written back in one step.

#include "platform/settings/player_settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

fs::path scratchFolder(const std::string& name) {
    fs::path folder = fs::temp_directory_path() /
                      ("torumerika-settings-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    return folder;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Settings, EverySettingIsReadAndAMissingOneKeepsItsDefault) {
    std::vector<std::string> warnings;
    const platform::Settings s = platform::parseSettings(
        "; remembered\nfullscreen = yes\nscale=integer\r\n"
        "window_width = 1280\nwindow_height = 960\nmusic_volume = 0\n",
        warnings);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_TRUE(s.fullscreen);
    EXPECT_TRUE(s.integerScale);
    EXPECT_EQ(s.windowWidth, 1280);
    EXPECT_EQ(s.windowHeight, 960);
    EXPECT_EQ(s.musicVolume, 0);
    EXPECT_EQ(s.effectsVolume, 100);
}

TEST(Settings, EachDamagedLineGivesOneWarningWithItsKeyAndLineAndTheDefault) {
    std::vector<std::string> warnings;
    const platform::Settings s = platform::parseSettings(
        "fullscreen = maybe\n"       // 1
        "scale = stretch\n"          // 2
        "window_width = 99999\n"     // 3
        "window_height = 7x\n"       // 4
        "music_volume = -1\n"        // 5
        "effects_volume = 101\n"     // 6
        "colour = blue\n"            // 7
        "this line is no setting\n"  // 8
        "[extra]\nscale = integer\n",  // 9, 10
        warnings);
    const char* expected[] = {
        "line 1: 'fullscreen' cannot be 'maybe'",   "line 2: 'scale' cannot be 'stretch'",
        "line 3: 'window_width' cannot be '99999'", "line 4: 'window_height' cannot be '7x'",
        "line 5: 'music_volume' cannot be '-1'",    "line 6: 'effects_volume' cannot be '101'",
        "line 7: unknown setting 'colour'",         "line 10: 'scale' in a section [extra]",
        "line 8: not a 'key = value' line",
    };
    ASSERT_EQ(warnings.size(), std::size(expected));
    for (std::size_t i = 0; i < warnings.size(); ++i)
        EXPECT_EQ(warnings[i].rfind(expected[i], 0), 0u) << warnings[i];
    const platform::Settings defaults;
    EXPECT_EQ(platform::formatSettings(s), platform::formatSettings(defaults));
}

TEST(Settings, WrittenByOneRunAndReadByTheNext) {
    const fs::path folder = scratchFolder("round");
    const fs::path file = folder / "torumerika" / "settings.ini";
    platform::useSettingsFile(file.string());  // not there yet: the defaults
    EXPECT_FALSE(platform::settings().fullscreen);
    platform::Settings changed = platform::settings();
    changed.fullscreen = true;
    changed.windowWidth = 800;
    ASSERT_TRUE(platform::changeSettings(changed));
    // Written whole under its name, with no temporary file left beside it.
    EXPECT_EQ(readAll(file), platform::formatSettings(changed));
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);

    platform::useSettingsFile(file.string());
    EXPECT_TRUE(platform::settings().fullscreen);
    EXPECT_EQ(platform::settings().windowWidth, 800);
    platform::useSettingsFile("");
    fs::remove_all(folder);
}

TEST(Settings, AFolderThatCannotBeMadeKeepsTheChangeForThisRunOnly) {
    // A file where the folder should be: not even root can write below it.
    const fs::path folder = scratchFolder("blocked");
    fs::create_directories(folder);
    std::ofstream(folder / "torumerika") << "not a folder";
    const fs::path file = folder / "torumerika" / "settings.ini";
    platform::useSettingsFile(file.string());
    platform::Settings changed = platform::settings();
    changed.integerScale = true;
    EXPECT_FALSE(platform::changeSettings(changed));
    EXPECT_TRUE(platform::settings().integerScale);
    platform::useSettingsFile("");
    fs::remove_all(folder);
}

// The player's own files beside settings.ini outlive a rewrite; a settings.ini linked to
// something that is not a file (here a FIFO, standing in for /dev/null) is refused and stays.
TEST(Settings, RewritingKeepsTheFilesBesideAndRefusesAnythingButAFile) {
    const fs::path folder = scratchFolder("beside");
    fs::create_directories(folder);
    for (const char* name : {"settings.ini.backup", ".bashrc", "settings.ini.a1B2c3"})
        std::ofstream(folder / name) << "mine";
    const fs::path file = folder / "settings.ini";
    platform::useSettingsFile(file.string());
    platform::Settings changed = platform::settings();
    changed.fullscreen = true;
    ASSERT_TRUE(platform::changeSettings(changed));
    for (const char* name : {"settings.ini.backup", ".bashrc", "settings.ini.a1B2c3"})
        EXPECT_EQ(readAll(folder / name), "mine") << name;

    // Swapped for a link after the reading: only the rewrite is under test here.
    fs::remove(file);
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    fs::create_symlink("pipe", file);
    changed.integerScale = true;
    EXPECT_FALSE(platform::changeSettings(changed));
    EXPECT_TRUE(fs::is_fifo(folder / "pipe"));
    EXPECT_TRUE(fs::is_symlink(file));
    platform::useSettingsFile("");
    fs::remove_all(folder);
}

}  // namespace
