// The game's command line: what starts the game, what ends it at once and with which status.
#include "launcher/command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Each test hands parse() a list of words and judges the Outcome it returns: the status, what went
// to each output stream, and the options that were filled in. In these tests -1 lets the game
// start, 0 ends it after help or version, and 2 reports a usage error.
struct Outcome {
    int status;
    std::string out, err;
    launcher::GameOptions options;
};

Outcome parse(std::vector<std::string> words) {
    // The program name must go in before any pointer is taken: inserting moves the strings, and
    // pointers collected earlier would dangle.
    words.insert(words.begin(), "torumerika");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    // As in main(), argv ends with a null pointer that argc does not count, so argc comes from
    // words and not from argv.
    argv.push_back(nullptr);
    Outcome outcome;
    // Both captures must be fetched again before parse() returns, because googletest allows only
    // one running capture per stream.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    outcome.status = launcher::parseCommandLine(static_cast<int>(words.size()), argv.data(), outcome.options);
    outcome.out = testing::internal::GetCapturedStdout();
    outcome.err = testing::internal::GetCapturedStderr();
    return outcome;
}

TEST(CommandLine, UsageErrorsEndWithStatusTwoAndTheUsageOnStderr) {
    // Some near misses are deliberate: "--dat" shows that an abbreviation of --data is refused,
    // the twenty-digit frame is larger than a long long can hold, and "500=/tmp" names a folder
    // where a file is needed.
    const std::vector<std::vector<std::string>> cases{
        {"--no-such-flag"},
        {"-x"},
        {"--data"},
        {"--ranking"},
        {"stray"},
        {"--scale", "big"},
        {"--help=yes"},
        {"--data", "d", "extra"},
        {"--dat", "/x"},
        {"--scale=big"},
        {"--fullscreen=1"},
        {"--ranking=x", "--", "y"},
        {"--screenshot", "500"},
        {"--screenshot", "=/tmp/a.png"},
        {"--screenshot", "-1=/tmp/a.png"},
        {"--screenshot", "5x=/tmp/a.png"},
        {"--screenshot", "500="},
        {"--screenshot", "99999999999999999999=/tmp/a.png"},
        {"--screenshot", "500=/nonexistent/folder/a.png"},
        {"--screenshot", "500=/tmp"},
    };
    for (const auto& words : cases) {
        const Outcome outcome = parse(words);
        EXPECT_EQ(outcome.status, 2) << words[0];
        EXPECT_NE(outcome.err.find("usage: torumerika"), std::string::npos) << words[0];
        EXPECT_EQ(outcome.out, "") << words[0];
    }
}

TEST(CommandLine, WordsFromTheCommandLineAreShownAsEveryMessageShowsThem) {
    // Control bytes come out as four visible characters, so the byte 0x1B is printed as \x1B and
    // never reaches the terminal as the start of an escape sequence.
    EXPECT_NE(parse({"--\x1b[2Jx"}).err.find("unknown option --\\x1B[2Jx"), std::string::npos);
    EXPECT_NE(parse({"--scale=\x07"}).err.find("--scale takes fit or integer, not '\\x07'"), std::string::npos);
    EXPECT_NE(parse({"a\x9b"}).err.find("unexpected argument 'a\\x9B'"), std::string::npos);
}

TEST(CommandLine, HelpAndVersionEndWithStatusZeroOnStdout) {
    for (const char* flag : {"--help", "-h"}) {
        const Outcome outcome = parse({flag});
        EXPECT_EQ(outcome.status, 0);
        // rfind with position 0 can match only at the start, so this checks a prefix.
        EXPECT_EQ(outcome.out.rfind("usage: torumerika", 0), 0u) << flag;
        for (const char* option : {"--data DIR", "--ranking FILE", "--version"})
            EXPECT_NE(outcome.out.find(option), std::string::npos) << option;
        EXPECT_EQ(outcome.err, "");
    }
    for (const char* flag : {"--version", "-V"}) {
        const Outcome outcome = parse({flag});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, std::string(launcher::versionText()) + "\n");
        EXPECT_EQ(outcome.out.rfind("torumerika 1.", 0), 0u) << outcome.out;
    }
}

TEST(CommandLine, FoldersAreTakenAsGiven) {
    // The two lists swap forms, so each option is tried both with its value as a separate word and
    // joined by an equals sign.
    for (const auto& words : {std::vector<std::string>{"--data", "/opt/data", "--ranking=my rank.csv"},
                              std::vector<std::string>{"--data=/opt/data", "--ranking", "my rank.csv"}}) {
        const Outcome outcome = parse(words);
        EXPECT_EQ(outcome.status, -1);
        EXPECT_EQ(outcome.options.dataFolder, "/opt/data");
        EXPECT_EQ(outcome.options.rankingFile, "my rank.csv");
        EXPECT_EQ(outcome.err, "");
    }
}

TEST(CommandLine, ScreenshotsAreTakenByFrame) {
    // In "--screenshot=0=/tmp/b.png" the first equals sign ends the option name and the second
    // ends the frame, giving frame 0. Frame 500 is named twice, and the later file, c.png,
    // replaces a.png.
    const Outcome outcome =
        parse({"--screenshot", "500=a.png", "--screenshot=0=/tmp/b.png", "--screenshot", "500=c.png"});
    EXPECT_EQ(outcome.status, -1) << outcome.err;
    EXPECT_EQ(outcome.options.screenshots, (std::map<long long, std::string>{{0, "/tmp/b.png"}, {500, "c.png"}}));
    EXPECT_NE(
        parse({"--screenshot", "500=/nonexistent/a.png"}).err.find("--screenshot cannot write '/nonexistent/a.png': "),
        std::string::npos);
    EXPECT_NE(parse({"--screenshot", "x=a.png"}).err.find("--screenshot needs FRAME=FILE.png"), std::string::npos);
}

}  // namespace
