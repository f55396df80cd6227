// A seed the ranking server issued: the runner's --issued-seed hands it to the first game built,
// which reseeds there; --record writes the run's journal with that reseed in it, and the journal
// replays to the same trace without the option.
#include "scene/sim_fixture.h"

#include "support/read_all.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using SimRun = simtest::Run;

constexpr long long kFrames = 1300;
constexpr std::uint32_t kIssued = 3141592653u;

using testsupport::readAll;

class IssuedSeed : public testing::Test {
protected:
    void SetUp() override { workdir_ = simtest::makeWorkdir("issued-seed"); }
    void TearDown() override { fs::remove_all(fs::path(workdir_).parent_path()); }

    // The runner on `script` (written to a file and read back as the runner reads --input) with
    // the further command-line `args`.
    SimRun runner(const std::string& script, std::vector<std::string> args) {
        const std::string input = workdir_ + "/../input.txt";
        std::ofstream(input, std::ios::binary) << script;
        args.insert(args.begin(), {"--input", input, "--frames", std::to_string(kFrames)});
        sim::SimOptions options;
        std::string error;
        SimRun run;
        run.status = -1;
        // A refused input would leave the run without its frame bound.
        if (!sim::parseArguments(args, options, error)) {
            ADD_FAILURE() << error;
            return run;
        }
        options.workdir = workdir_;
        run.status = sim::runSim(options, &run.trace);
        return run;
    }
    std::string journalPath() const { return workdir_ + "/../session.replay"; }

    std::string workdir_;
};

const std::string kTrial = "0 seed 5\n" + simtest::tap(simtest::timeline::kTitleOpen, "Z");
const std::string kEndless = "0 seed 5\n" + simtest::tap(simtest::timeline::kEndlessDown, "DOWN") +
                             simtest::tap(simtest::timeline::kEndlessConfirm, "Z");

TEST_F(IssuedSeed, TheGameBuiltFirstReseedsAndItsJournalReplaysWithoutTheOption) {
    struct Case {
        const char* mode;
        const std::string& script;
        long long built;
    };
    const Case cases[] = {{"TrialMode", kTrial, simtest::timeline::kTrialBuilt},
                          {"EndlessMode", kEndless, simtest::timeline::kEndlessBuilt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const SimRun own = runner(c.script, {});
        const SimRun issued = runner(c.script, {"--issued-seed", std::to_string(kIssued), "--record", journalPath()});
        ASSERT_EQ(issued.status, 0);
        const std::vector<std::string> reseeds = issued.events("reseed");
        ASSERT_EQ(reseeds.size(), 1u);
        EXPECT_EQ(reseeds[0], "{\"frame\":" + std::to_string(c.built) + ",\"event\":\"reseed\",\"seed\":" +
                                  std::to_string(kIssued) + ",\"ownScenery\":true}");
        // The game plays on the issued seed: its targets stand elsewhere than on its own.
        ASSERT_FALSE(issued.events("spawn").empty());
        EXPECT_NE(issued.events("spawn"), own.events("spawn"));
        EXPECT_TRUE(own.events("reseed").empty());

        const std::string journal = readAll(journalPath());
        EXPECT_EQ(journal.rfind("torumerika-journal 3 ", 0), 0u) << journal.substr(0, 80);
        EXPECT_NE(journal.find("\n" + std::to_string(c.built) + " seed " + std::to_string(kIssued) + "\n"),
                  std::string::npos)
            << journal;
        const SimRun replay = runner(journal, {});
        EXPECT_EQ(replay.status, 0);
        EXPECT_EQ(replay.trace, issued.trace);
    }
}

TEST_F(IssuedSeed, OneSeedServesOneGame) {
    // Back to the title with Esc and "Title", then a second TrialMode game: it keeps the source.
    const std::string script = kTrial + simtest::tap(700, "ESCAPE") + simtest::tap(790, "DOWN") +
                               simtest::tap(800, "Z") + simtest::tap(1000, "Z");
    const SimRun issued = runner(script, {"--issued-seed", "7"});
    const auto trialBuilt = [](const std::string& line) { return simtest::numberField(line, "id") == 10; };
    const std::vector<std::string> scenes = issued.events("scene");
    ASSERT_EQ(std::count_if(scenes.begin(), scenes.end(), trialBuilt), 2) << "a second game never began";
    EXPECT_EQ(issued.events("reseed").size(), 1u);
}

TEST_F(IssuedSeed, WithoutItNothingChangesAndTheJournalStaysFormatOne) {
    const SimRun plain = runner(kTrial, {});
    const SimRun recorded = runner(kTrial, {"--record", journalPath()});
    EXPECT_EQ(recorded.trace, plain.trace);
    EXPECT_TRUE(plain.events("reseed").empty());
    const std::string journal = readAll(journalPath());
    EXPECT_EQ(journal.rfind("torumerika-journal 1 ", 0), 0u);
    EXPECT_EQ(journal.find(" seed "), journal.find("\n0 seed 5\n") + 2) << journal;
    EXPECT_EQ(journal.find(" seed ", journal.find(" seed ") + 1), std::string::npos) << journal;
    EXPECT_EQ(runner(journal, {}).trace, plain.trace);
}

TEST_F(IssuedSeed, BadOptionsAreRefused) {
    const std::vector<std::vector<std::string>> cases = {
        {"--issued-seed"}, {"--issued-seed", "-1"}, {"--issued-seed", "4294967296"}, {"--issued-seed", "7x"},
        {"--record"},      {"--record", ""}};
    for (const auto& args : cases) {
        sim::SimOptions options;
        std::string error;
        EXPECT_FALSE(sim::parseArguments(args, options, error)) << args[0];
        EXPECT_NE(error.find(args[0]), std::string::npos) << error;
    }
}

}  // namespace

namespace {

// The counter's readings from `from` to `to`, each frame's given by `ms(frame)`.
std::string clockLines(long long from, long long to, long long (*ms)(long long)) {
    std::string out;
    for (long long f = from; f < to; ++f) out += std::to_string(f) + " clock " + std::to_string(ms(f)) + "\n";
    return out;
}

TEST_F(IssuedSeed, OnAnIssuedSeedTheClockMovesNoTargetButAnOlderJournalPlaysAsItDid) {
    const long long from = simtest::timeline::kTrialBuilt + 1;
    struct Edit {
        const char* what;
        long long (*ms)(long long);
    };
    const Edit edits[] = {
        {"twice as fast", [](long long f) { return f * 2000 / 60; }},
        {"half as fast", [](long long f) { return f * 500 / 60; }},
        {"a stall of 2997 ms", [](long long f) { return f * 1000 / 60 + (f >= 700 ? 2997 : 0); }},
        {"jitter of 8 ms", [](long long f) { return f * 1000 / 60 + (f % 2 ? 8 : 0); }},
    };
    const SimRun steady = runner(kTrial, {"--issued-seed", std::to_string(kIssued), "--record", journalPath()});
    ASSERT_EQ(steady.status, 0);
    ASSERT_GE(steady.events("spawn").size(), 3u);
    const std::string journal = readAll(journalPath());
    ASSERT_EQ(journal.rfind("torumerika-journal 3 ", 0), 0u);
    // The journal as an older game wrote it: the same lines under format 2.
    std::string older = journal;
    older[std::string("torumerika-journal ").size()] = '2';
    const std::string body = journal.substr(journal.find('\n') + 1);
    const std::string endLine = body.substr(body.rfind('\n', body.size() - 2) + 1);
    const std::string withoutEnd = body.substr(0, body.size() - endLine.size());
    bool olderMoved = false;
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        const std::string clocks = clockLines(from, kFrames - 1, e.ms);
        const SimRun edited = runner(journal.substr(0, journal.find('\n') + 1) + withoutEnd + clocks + endLine, {});
        ASSERT_EQ(edited.status, 0);
        EXPECT_EQ(edited.events("spawn"), steady.events("spawn"));
        const SimRun olderEdited = runner(older.substr(0, older.find('\n') + 1) + withoutEnd + clocks + endLine, {});
        ASSERT_EQ(olderEdited.status, 0);
        olderMoved = olderMoved || olderEdited.events("spawn") != runner(older, {}).events("spawn");
    }
    // Format 2 keeps the one source it had: there the clock's ticks still decide where targets go.
    EXPECT_TRUE(olderMoved);
}

}  // namespace
