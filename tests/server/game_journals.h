#pragma once
// Genuine journals: games played by the runner's code in this process with scripted input, then
// written as the window writes a journal (its header line, the input, `end`), with the record
// the game itself wrote into its ranking.

#include "platform/session/input_script.h"
#include "scene/sim_fixture.h"
#include "server/board_types.h"
#include "server/player_name.h"
#include "server/rank_data.h"
#include "server/server_process.h"
#include "sim/sim_run.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace servertest {

struct Game {
    std::string journal;
    server::GameResult record;  // what the game wrote (name in UTF-8)
};

inline long long frameOfLine(const std::string& line) { return std::atoll(line.c_str()); }

// Script lines sorted by frame, lines of one frame in their order: a journal runs forwards.
inline std::string sortedScript(const std::string& script) {
    std::vector<std::string> lines;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const std::string& a, const std::string& b) { return frameOfLine(a) < frameOfLine(b); });
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

inline int intField(const std::string& line, const std::string& key) {
    const std::size_t at = line.find("\"" + key + "\":");
    return at == std::string::npos ? -9999 : std::atoi(line.c_str() + at + key.size() + 3);
}

// The mouse position whose marker goal puts a shot through a spawned target at depth 240.
inline std::string aimAt(long long frame, const std::string& spawnLine) {
    const double x = intField(spawnLine, "x"), y = intField(spawnLine, "y");
    const int markerX = static_cast<int>((x - 499) / 0.96 + 500.5);
    const int markerY = static_cast<int>((y + 1) / 0.96 + 0.5);
    return std::to_string(frame) + " mouse " + std::to_string(markerX - 200) + " " + std::to_string(300 - markerY) +
           "\n";
}

inline long long firstFrame(const simtest::Run& run, const std::string& event, const std::string& needle,
                            long long from) {
    for (const std::string& line : run.events(event))
        if (simtest::Run::frameField(line) >= from && line.find(needle) != std::string::npos)
            return simtest::Run::frameField(line);
    return -1;
}

// A journal of format 3 around `script`'s lines: an issued game's, the first game built reseeded
// with `issued` in frame `built` (what the runner's --issued-seed and --record write). -1: a
// format-1 journal of a game on its own seed.
inline std::string journalOf(const std::string& script, long long issued, long long built) {
    if (issued < 0) return platform::journalHeader() + "\n" + sortedScript(script);
    std::string header = platform::journalHeader();
    header[std::string(platform::kJournalMagic).size() + 1] = '0' + platform::kJournalFormatOwnScenery;
    return header + "\n" + sortedScript(script + std::to_string(built) + " seed " + std::to_string(issued) + "\n");
}

// Plays `script` (seeded in it; the first game built on `issued` unless it is -1) and returns
// the run with the ranking it wrote and, with `journal`, what it recorded as the game records a
// session (--record).
inline simtest::Run playScript(const std::string& script, long long frames, std::string* ranking = nullptr,
                               long long issued = -1, std::string* journal = nullptr) {
    const std::string workdir = simtest::makeWorkdir("server-journal");
    sim::SimOptions options;
    options.headless.frames = frames;
    options.headless.seed = 20061;
    options.headless.hasIssuedSeed = issued >= 0;
    options.headless.issuedSeed = static_cast<std::uint32_t>(issued);
    options.workdir = workdir;
    if (journal) options.headless.recordFile = workdir + "/../game.replay";
    std::istringstream in(sortedScript(script));
    std::string error;
    EXPECT_TRUE(platform::parseInputScript(in, options.headless.script, error)) << error;
    simtest::Run run;
    run.status = sim::runSim(options, &run.trace);
    if (ranking) *ranking = readAll(workdir + "/../Item/RankData.csv");
    if (journal) *journal = readAll(options.headless.recordFile);
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(workdir).parent_path(), ignored);
    return run;
}

// A TrialMode game on `seed`: up to `hits` targets aimed at and shot, then the fifth miss, the
// name typed on the result screen and confirmed with Shift + Ctrl. `pause` adds a pause and a
// "Return" into the game (its points carry over).
inline Game trialGame(const std::string& name, int hits, std::uint32_t seed, bool pause = false,
                      long long pauseFrames = 60, long long issued = -1) {
    using simtest::tap;
    std::string script = "0 seed " + std::to_string(seed) + "\n" + tap(simtest::timeline::kTitleOpen, "Z");
    long long from = simtest::timeline::kTrialFirstFrame;
    for (int k = 0; k < hits; ++k) {
        simtest::Run run = playScript(script, from + 400, nullptr, issued);
        long long spawn = firstFrame(run, "spawn", "", from);
        if (spawn < 0) break;
        std::string line;
        for (const std::string& l : run.events("spawn"))
            if (simtest::Run::frameField(l) == spawn) line = l;
        script += aimAt(spawn + 1, line) + tap(spawn + 40, "Z");
        from = spawn + 1;
    }
    if (pause) {
        // Esc while the next target stands; "Return" once the pause screen is fully open.
        script += tap(from + 100, "ESCAPE") + tap(from + 100 + 45 + 44 + pauseFrames, "Z");
    }
    simtest::Run over = playScript(script, 200000, nullptr, issued);
    const long long result = firstFrame(over, "scene", "\"id\":20}", 0);
    EXPECT_GT(result, 0) << "the game never reached its result";
    const long long confirm = result + 60;
    script += std::to_string(result + 5) + " text " + name + "\n" + std::to_string(confirm) + " key RSHIFT down\n" +
              std::to_string(confirm) + " key LCONTROL down\n";
    std::string ranking;
    simtest::Run done = playScript(script, confirm + 100, &ranking, issued);
    const long long written = firstFrame(done, "ranking-write", "\"ok\":true", 0);
    EXPECT_GT(written, 0) << "the game wrote no ranking";
    script += std::to_string(written + 5) + " end\n";
    Game game;
    game.journal = journalOf(script, issued, simtest::timeline::kTrialBuilt);
    const std::vector<server::RankDataRecord> records = server::readRankData(ranking);
    EXPECT_EQ(records.size(), 1u);
    if (!records.empty()) {
        EXPECT_TRUE(server::cp932ToUtf8(records[0].name, game.record.name));
        game.record.level = records[0].level;
        game.record.points = records[0].points;
        game.record.levelProgress = records[0].levelProgress;
    }
    return game;
}

// A TrialMode game with no shot fired: its timeline does not hang on the seed (a target escapes
// every 200 frames), so journals of many distinct games are written without playing them.
// `issued`: the game played on that issued seed, as a format-3 journal.
inline std::string idleTrialJournal(std::uint32_t seed, const std::string& name, long long issued = -1) {
    using simtest::tap;
    const long long result = 1571, confirm = result + 60;
    return journalOf("0 seed " + std::to_string(seed) + "\n" + tap(simtest::timeline::kTitleOpen, "Z") +
                         std::to_string(result + 5) + " text " + name + "\n" + std::to_string(confirm) +
                         " key RSHIFT down\n" + std::to_string(confirm) + " key LCONTROL down\n" +
                         std::to_string(confirm + 50) + " end\n",
                     issued, simtest::timeline::kTrialBuilt);
}

// An EndlessMode game left through the pause screen's "Title": it never records a result.
inline std::string endlessJournal(long long issued = -1) {
    using simtest::tap;
    return journalOf("0 seed 7\n" + tap(simtest::timeline::kEndlessDown, "DOWN") +
                         tap(simtest::timeline::kEndlessConfirm, "Z") + tap(900, "ESCAPE") + tap(990, "DOWN") +
                         tap(1000, "Z") + "1100 end\n",
                     issued, simtest::timeline::kEndlessBuilt);
}

// An idle TrialMode game (its timeline does not hang on the seed) played by the runner with
// --issued-seed and recorded with --record, as the game records a session.
inline std::string playedOnIssuedSeed(std::uint32_t issued, const std::string& name) {
    std::string journal;
    EXPECT_EQ(playScript(idleTrialJournal(5, name), -1, nullptr, issued, &journal).status, 0);
    return journal;
}

}  // namespace servertest
