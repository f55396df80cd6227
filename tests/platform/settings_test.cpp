// settings.ini: what is read, what a damaged file gives, and the file written back in one step.

#include "platform/desktop/settings_file.h"
#include "platform/input/key_names.h"
#include "platform/platform.h"
#include "platform/settings/settings_table.h"

#include "support/read_all.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Only clears what an earlier run left under the same name and returns the path; the folder is not
// created. A test that needs it on disk makes it itself, and the round-trip test relies on its
// absence. The process id keeps runs that go on at the same time out of each other's folders.
fs::path scratchFolder(const std::string& name) {
    fs::path folder = fs::temp_directory_path() / ("torumerika-settings-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    return folder;
}

using testsupport::readAll;

TEST(Settings, EverySettingIsReadAndAMissingOneKeepsItsDefault) {
    std::vector<std::string> warnings;
    // Spacing around the equals sign and the line ending vary on purpose, so both spellings and a
    // CRLF have to be taken. effects_volume is left out, which is why 100 is expected for it
    // below.
    const platform::Settings s = platform::parseSettings(
        "; remembered\nfullscreen = yes\nscale=integer\r\n"
        "window_width = 1280\nwindow_height = 960\nmusic_volume = 0\n",
        warnings);
    // The message is only built when the expectation fails, that is when there is at least one
    // warning, so front() is never called on an empty vector.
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
        "fullscreen = maybe\n"         // 1
        "scale = stretch\n"            // 2
        "window_width = 99999\n"       // 3
        "window_height = 7x\n"         // 4
        "music_volume = -1\n"          // 5
        "effects_volume = 101\n"       // 6
        "colour = blue\n"              // 7
        "this line is no setting\n"    // 8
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
    // rfind with position 0 can match only at the start, so this is a prefix test. The wording
    // after the quoted part may change without breaking it.
    for (std::size_t i = 0; i < warnings.size(); ++i) EXPECT_EQ(warnings[i].rfind(expected[i], 0), 0u) << warnings[i];
    const platform::Settings defaults;
    // Comparing the formatted text covers what formatSettings writes in one go, so a damaged line
    // that altered its setting shows up here.
    EXPECT_EQ(platform::formatSettings(s), platform::formatSettings(defaults));
}

TEST(Settings, WrittenByOneRunAndReadByTheNext) {
    const fs::path folder = scratchFolder("round");
    const fs::path file = folder / "torumerika" / "settings.ini";
    // The path lies two levels below the temporary directory and neither level exists, so the
    // later change has to make the folders as well as the file.
    platform::useSettingsFile(file.string());  // not there yet: the defaults
    EXPECT_FALSE(platform::settings().fullscreen);
    platform::Settings changed = platform::settings();
    changed.fullscreen = true;
    changed.windowWidth = 800;
    ASSERT_TRUE(platform::changeSettings(changed));
    // Written whole under its name, with no temporary file left beside it.
    EXPECT_EQ(readAll(file), platform::formatSettings(changed));
    // The folder may hold one entry, settings.ini itself; a second one would be a leftover of the
    // writing.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);

    // Naming the same file again makes it be read anew, which stands for the next start of the
    // program. The values checked next therefore come from the disk and not from the change made
    // above.
    platform::useSettingsFile(file.string());
    EXPECT_TRUE(platform::settings().fullscreen);
    EXPECT_EQ(platform::settings().windowWidth, 800);
    // The current settings file is state shared by the whole process, so it is switched away from
    // the scratch path before the folder goes.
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
    // The return value speaks of the file alone. A failed write gives false, yet the new values
    // are in force in memory, as the next line checks.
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
    // The last name has the shape mkstemp gives a temporary file, the real name with a dot and six
    // characters. A rewrite that cleaned up by pattern, or reused such a name, would destroy a
    // file of the player.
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
    // The link's target is relative and is resolved from the link's own folder, so it leads to the
    // pipe made above.
    fs::create_symlink("pipe", file);
    changed.integerScale = true;
    // A plain open of a FIFO for writing waits until somebody reads, and nobody does here. The
    // rewrite must look at the kind of file first, or this test hangs instead of failing.
    EXPECT_FALSE(platform::changeSettings(changed));
    // Both ends are checked: a rename onto the path would leave the pipe alone but replace the
    // link with a regular file.
    EXPECT_TRUE(fs::is_fifo(folder / "pipe"));
    EXPECT_TRUE(fs::is_symlink(file));
    platform::useSettingsFile("");
    fs::remove_all(folder);
}

}  // namespace

namespace {

// Parses for the warnings alone and drops the settings. Each warning ends in a newline, so
// counting newlines in the result counts the warnings.
std::string warningsOf(const std::string& text) {
    std::vector<std::string> warnings;
    platform::parseSettings(text, warnings);
    std::string out;
    for (const std::string& w : warnings) out += w + "\n";
    return out;
}

// Every row of the table reads what it writes, at both ends of its range, and refuses what lies
// past it.
TEST(SettingsTable, EveryRowReadsBackWhatItWritesAndRefusesPastItsRange) {
    using platform::SettingRow;
    for (int i = 0; i < platform::settingRowCount(); ++i) {
        const SettingRow& row = platform::settingRows()[i];
        std::vector<std::string> values, refused;
        if (row.kind == SettingRow::Text) {
            // For a Text row, high is the greatest length in bytes: exactly that many are taken
            // and one more is refused. A space or a byte outside ASCII is refused at any length.
            values = {"", "https://ranking.example.org/board", std::string(row.high, 'a')};
            refused = {std::string(row.high + 1, 'a'), "two words", "caf\xc3\xa9"};
        } else {
            // The other kinds take their two end values through set, and settingText turns them
            // into the spelling the file uses, so words and numbers go through the same loop
            // below.
            for (int value : {row.low, row.high}) {
                platform::Settings s;
                row.set(s, value);
                values.push_back(platform::settingText(row, s));
            }
            // The default is held twice, as the row's fallback and in a fresh Settings; the two
            // must agree.
            EXPECT_EQ(row.get(platform::Settings{}), row.fallback) << row.name;
            if (row.kind == SettingRow::Whole) refused = {std::to_string(row.high + 1)};
        }
        for (const std::string& value : values) {
            platform::Settings s;
            ASSERT_TRUE(platform::takeSettingText(row, value, s)) << row.name << " " << value;
            std::vector<std::string> warnings;
            // The value goes from text into the settings, out to a whole file and back, so a row
            // whose writer and reader disagree fails even if each works alone.
            const platform::Settings back = platform::parseSettings(platform::formatSettings(s), warnings);
            EXPECT_TRUE(warnings.empty()) << row.name;
            EXPECT_EQ(platform::settingText(row, back), value) << row.name;
        }
        for (const std::string& value : refused)
            EXPECT_NE(warningsOf(std::string(row.name) + " = " + value).find("cannot be"), std::string::npos)
                << row.name << " " << value;
    }
}

TEST(Settings, TheSharedRankingIsOffWithNoServerUntilTheFileTurnsItOn) {
    const platform::Settings defaults;
    EXPECT_FALSE(defaults.sharedRanking);
    EXPECT_EQ(defaults.rankingServer, "");
    std::vector<std::string> warnings;
    const platform::Settings s =
        platform::parseSettings("shared_ranking = on\nranking_server = http://127.0.0.1:8080/\n", warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(s.sharedRanking);
    EXPECT_EQ(s.rankingServer, "http://127.0.0.1:8080/");
}

// inih reads a line in a buffer of 200 bytes: a longer line came in pieces, and a piece that
// looked like a setting was taken.
TEST(Settings, ALineLongerThanTheReaderTakesIsSkippedWholeAndLinesKeepTheirNumbers) {
    // This line has 2 + 230 + 18 = 250 bytes before its newline. Being a comment does not spare
    // it: it is over the limit, so it is dropped with a warning, and its tail must not switch
    // fullscreen on.
    const std::string comment = "; " + std::string(230, 'x') + " fullscreen = true\n";
    // With 2 + 196 = 198 bytes this is the longest line still accepted, so it gives no warning.
    const std::string longest = "; " + std::string(196, 'y') + "\n";  // 198 bytes and the end
    std::vector<std::string> warnings;
    const platform::Settings s =
        platform::parseSettings(comment + longest + "scale = nonsense\nfullscreen = on", warnings);
    EXPECT_TRUE(s.fullscreen) << "the last line is read";
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "line 1: longer than 198 bytes; it is skipped");
    EXPECT_EQ(warnings[1].rfind("line 3: 'scale' cannot be", 0), 0u) << warnings[1];
    warnings.clear();
    const platform::Settings split = platform::parseSettings(comment, warnings);
    EXPECT_FALSE(split.fullscreen);
}

TEST(Settings, WarningsShowControlBytesEscapedAndStopAfterAFewDozenWithACount) {
    // The literal is split after \x9b because a hex escape takes every hex digit that follows; the
    // 3 and 1 would otherwise become part of it.
    std::string text =
        "\x1b[2Jcolour\x07 = \x9b"
        "31m\n";
    // With the line above this makes 100 warnings. 70 are reported as not shown, so 30 are listed
    // and the count takes one more line, which is the + 1 below.
    for (int i = 0; i < 99; ++i) text += "unknown" + std::to_string(i) + " = 1\n";
    const std::string out = warningsOf(text);
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_EQ(out.find('\x07'), std::string::npos);
    EXPECT_EQ(out.find('\x9b'), std::string::npos);
    EXPECT_NE(out.find("line 1: unknown setting '\\x1B[2Jcolour\\x07'"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), platform::kSettingsWarnings + 1);
    EXPECT_NE(out.find("and 70 more warnings not shown"), std::string::npos) << out;

    // Bytes that only look like UTF-8 are shown as bytes: an overlong 'A', a surrogate half.
    const std::string odd = warningsOf("\xC1\x81\xED\xA0\x80 = 1\n");
    EXPECT_NE(odd.find("unknown setting '\\xC1\\x81\\xED\\xA0\\x80'"), std::string::npos) << odd;
}

TEST(Settings, ARewriteChangesOnlyTheValuesThatChangedAndKeepsThePlayersLines) {
    const std::string text =
        "# mine\r\n"
        "fullscreen = false   ; F11 flips it\r\n"
        "colour = blue\r\n"
        "music_volume = 40\r\n"
        "\r\n"
        "[keys]\r\n"
        "Z = X\r\n";
    std::vector<std::string> warnings;
    const platform::Settings before = platform::parseSettings(text, warnings);
    platform::Settings after = before;
    after.fullscreen = true;
    // The text has no window_width line, so this one must be added. It has to go above [keys],
    // since a setting below a header belongs to that section. The new line ends in a bare newline
    // while the kept ones keep their CRLF.
    after.windowWidth = 800;
    EXPECT_EQ(platform::rewriteSettings(text, before, after),
              "# mine\r\n"
              "fullscreen = true   ; F11 flips it\r\n"
              "colour = blue\r\n"
              "music_volume = 40\r\n"
              "\r\n"
              "window_width = 800\n"
              "[keys]\r\n"
              "Z = X\r\n");
    // An empty text has no lines to keep, so the result is the complete formatted file.
    EXPECT_EQ(platform::rewriteSettings("", before, after), platform::formatSettings(after));
}

// The reader never waits on a FIFO nor reads a device or a huge file; such a file is refused
// with a message, and the settings are then never written over it.
TEST(Settings, OnlyARegularFileOfBoundedSizeIsReadAndARefusedOneIsNeverWritten) {
    const fs::path folder = scratchFolder("refused");
    fs::create_directories(folder);
    ASSERT_EQ(::mkfifo((folder / "fifo.ini").c_str(), 0600), 0);
    // The bound in semicolons plus a newline is one byte too many, the smallest size that is
    // refused.
    std::ofstream(folder / "huge.ini") << std::string(platform::kSettingsFileBytes, ';') << "\n";
    struct Case {
        std::string path, message;
    } cases[] = {
        {(folder / "fifo.ini").string(), "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {(folder / "huge.ini").string(), "is larger than 64 KiB"},
    };
    for (const Case& c : cases) {
        // The capture spans both the reading and the change, so one string holds the reason for
        // the refusal and the notice that the change lasts for this run only.
        testing::internal::CaptureStderr();
        platform::useSettingsFile(c.path);
        platform::Settings changed = platform::settings();
        changed.fullscreen = true;
        EXPECT_FALSE(platform::changeSettings(changed));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.message), std::string::npos) << c.path << ": " << said;
        EXPECT_NE(said.find("for this run only"), std::string::npos) << said;
    }
    EXPECT_TRUE(fs::is_fifo(folder / "fifo.ini"));
    EXPECT_EQ(fs::file_size(folder / "huge.ini"), platform::kSettingsFileBytes + 1);
    platform::useSettingsFile("");
    fs::remove_all(folder);
}

// [keys]: each row either takes effect whole or warns and leaves its game key as it was.
TEST(SettingsKeys, RowsRemapKeysAndPadButtonsAndABadRowWarnsAndChangesNothing) {
    using platform::scanCodeFromName;
    auto key = [](const char* name) { return scanCodeFromName(name); };
    std::vector<std::string> warnings;
    const platform::Settings s = platform::parseSettings(
        "[keys]\n"
        "Z = X, space\n"               // 2
        "UP = W\n"                     // 3
        "DOWN = X\n"                   // 4: X is Z's already
        "ESCAPE = NOSUCHKEY\n"         // 5
        "NOSUCHKEY = Q\n"              // 6
        "UP = E\n"                     // 7: UP is given already
        "pad_b = Z\n"                  // 8
        "pad_leftshoulder = LSHIFT\n"  // 9
        "pad_nosuch = Z\n",            // 10
        warnings);
    // These are compared in full, not by prefix, and come in the order of the lines.
    const char* expected[] = {
        "line 4: 'X' is already given to 'Z'; 'DOWN' keeps what it had",
        "line 5: unknown key 'NOSUCHKEY'; 'ESCAPE' keeps what it had",
        "line 6: unknown key 'NOSUCHKEY'",
        "line 7: 'UP' is given twice; the first is kept",
        "line 10: unknown pad button 'nosuch'",
    };
    ASSERT_EQ(warnings.size(), std::size(expected)) << warnings.front();
    for (std::size_t i = 0; i < warnings.size(); ++i) EXPECT_EQ(warnings[i], expected[i]);
    // gameKey goes from the key pressed to the game key it acts as, the reverse of how a row is
    // written. The row for Z names X and space, so both give Z, while the key Z itself now gives
    // -1, no game key.
    EXPECT_EQ(s.keys.gameKey(key("X")), key("Z"));
    EXPECT_EQ(s.keys.gameKey(key("SPACE")), key("Z"));
    EXPECT_EQ(s.keys.gameKey(key("Z")), -1);
    EXPECT_EQ(s.keys.gameKey(key("W")), key("UP"));
    EXPECT_EQ(s.keys.gameKey(key("UP")), -1);
    // The refused row for DOWN changed nothing: the key still acts as itself, and X stays with Z.
    EXPECT_EQ(s.keys.gameKey(key("DOWN")), key("DOWN"));
    EXPECT_EQ(s.keys.gameKey(key("ESCAPE")), key("ESCAPE"));
    EXPECT_EQ(s.pad.keys(platform::PadB), std::vector<int>{key("Z")});
    EXPECT_EQ(s.pad.keys(platform::PadA), std::vector<int>{key("Z")});
    // Naming one shoulder button in a row takes that button out of its pair; the other stays in.
    EXPECT_FALSE(s.pad.inPair(platform::PadLeftShoulder));
    EXPECT_TRUE(s.pad.inPair(platform::PadRightShoulder));
}

TEST(SettingsKeys, TwoKeysSwappedReachEachOthersGameKeysInEitherOrder) {
    // When the first row is read, the key it names still has its own game key by default. Only a
    // key given by another row counts as taken, otherwise a swap would be refused.
    for (const char* text : {"[keys]\nZ = UP\nUP = Z\n", "[keys]\nUP = Z\nZ = UP\n"}) {
        std::vector<std::string> warnings;
        const platform::Settings s = platform::parseSettings(text, warnings);
        EXPECT_TRUE(warnings.empty()) << text;
        EXPECT_EQ(s.keys.gameKey(platform::key::Up), platform::key::Z) << text;
        EXPECT_EQ(s.keys.gameKey(platform::key::Z), platform::key::Up) << text;
    }
}

}  // namespace
