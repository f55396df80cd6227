// Fair play, tried as a cheater would against a real server (what the accepted clock edits would
// have done to the targets is told by the scene tests: nothing): a game with no issued seed, a seed
// of one's own, a copied journal with an inert line, edited clocks, a game sent sooner than it
// could have been played or long after its seed, and a perfect-aim bot driven by the runner's
// trace; and a humanly timed game that is ranked with the figures it was judged by.

#include "server/api_client.h"
#include "server/game_journals.h"
#include "server/server_process.h"
#include "server/sql_connection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {
// A seed on which the aimed players below hit enough of the targets they aim at to be judged (4 or more).
constexpr std::uint32_t kBotSeed = 7;

using namespace servertest;

// A TrialMode game on an issued seed, played by the runner with --issued-seed and recorded as
// the game records a session: `hits` targets aimed at, each `reactFrames` after it appeared (the
// cursor gliding there over `glideFrames`, `offset` pixels off), then the game lost to its
// misses and the name confirmed.
Game aimedGame(std::uint32_t issued, const std::string& name, int hits, long long reactFrames, long long glideFrames,
               int offset) {
    using simtest::tap;
    Game game;
    auto play = [&](const std::string& script, long long frames, std::string* journal) {
        std::string ranking;
        const simtest::Run run = playScript(script, frames, journal ? &ranking : nullptr, issued, journal);
        if (journal) {
            const auto records = server::readRankData(ranking);
            EXPECT_EQ(records.size(), 1u);
            if (!records.empty()) game.record = {name, records[0].level, records[0].points, records[0].levelProgress};
        }
        return run;
    };
    std::string script = "0 seed 5\n" + tap(simtest::timeline::kTitleOpen, "Z");
    long long from = simtest::timeline::kTrialFirstFrame;
    int lastX = 300, lastY = 200;
    for (int k = 0; k < hits; ++k) {
        const simtest::Run run = play(script, from + 400, nullptr);
        std::string line;
        for (const std::string& l : run.events("spawn"))
            if (line.empty() && simtest::Run::frameField(l) >= from) line = l;
        if (line.empty()) break;
        const long long spawn = simtest::Run::frameField(line);
        std::istringstream aim(aimAt(spawn + 1, line));
        long long f = 0;
        std::string word;
        int x = 0, y = 0;
        aim >> f >> word >> x >> y;
        x += (k % 2) * offset;
        const long long start = spawn + std::max(1LL, reactFrames - glideFrames);
        for (long long g = 1; g <= glideFrames; ++g)
            script += std::to_string(start + g - 1) + " mouse " +
                      std::to_string(lastX + (x - lastX) * g / glideFrames) + " " +
                      std::to_string(lastY + (y - lastY) * g / glideFrames) + "\n";
        if (glideFrames == 0)
            script += std::to_string(spawn + 1) + " mouse " + std::to_string(x) + " " + std::to_string(y) + "\n";
        script += tap(spawn + reactFrames, "Z");
        lastX = x;
        lastY = y;
        from = spawn + 1;
    }
    const simtest::Run over = play(script, 200000, nullptr);
    const long long result = firstFrame(over, "scene", "\"id\":20}", 0);
    EXPECT_GT(result, 0);
    const long long confirm = result + 60;
    script += std::to_string(result + 5) + " text " + name + "\n" + std::to_string(confirm) + " key RSHIFT down\n" +
              std::to_string(confirm) + " key LCONTROL down\n";
    play(script, confirm + 60, &game.journal);
    return game;
}

long long framesOf(const std::string& journal) {
    const std::size_t end = journal.rfind(" end\n");
    const std::size_t line = journal.rfind('\n', end - 1);
    return std::atoll(journal.c_str() + line + 1);
}

class FairPlay : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = tempFolder("fair-play");
        std::vector<std::string> args = {"--data", data_, "--workers", "2", "--rate", "0", "--shared-board-file"};
        // AddressSanitizer's shadow memory cannot live under a replay's memory limit.
        if (TORUMERIKA_SANITIZED) args.insert(args.end(), {"--replay-memory-mb", "0"});
        server_ = std::make_unique<ServerProcess>(args);
        client_ = std::make_unique<ApiClient>(server_->port());
    }
    void TearDown() override { EXPECT_EQ(server_->stop(), 0); }

    std::pair<std::string, std::uint32_t> issue() {
        Answer a = client_->post("/api/v1/games", "");
        EXPECT_EQ(a.status, 201) << a.body.dump();
        return {a.body.value("game", ""), a.body.value("seed", 0u)};
    }
    // A game issued on a seed the test chose: a bot's run then hits the same targets every time
    // (on an issued seed of chance the bot missed half its shots in 1 run of 6, too few hits to
    // judge its times).
    std::pair<std::string, std::uint32_t> issueOn(std::uint32_t seed) {
        const auto issued = issue();
        issuedEarlier(issued.first, 0, seed);
        return {issued.first, seed};
    }
    // What the database is told behind the server's back: the game was issued `ms` earlier.
    void issuedEarlier(const std::string& game, long long ms, long long seed = -1) {
        std::unique_ptr<server::SqlConnection> db = server::openSqlite(data_ + "/board.sqlite3");
        db->run("UPDATE games SET issued_at = issued_at - $1 WHERE id = $2", {ms, game});
        if (seed >= 0) db->run("UPDATE games SET seed = $1 WHERE id = $2", {seed, game});
    }
    // Long enough ago for the journal's play, as a live game would be.
    void playedLive(const std::string& game, const std::string& journal) {
        issuedEarlier(game, framesOf(journal) * 1000 / 60 + 5000);
    }
    json send(const std::string& journal, const std::string& name, const std::string& game, long long points = 0) {
        json body{{"journal", journal}, {"claim", claimOf({name, 1, points, 0})}};
        if (!game.empty()) body["game"] = game;
        Answer a = client_->post("/api/v1/submissions", body.dump());
        EXPECT_EQ(a.status, 202) << a.body.dump();
        return a.body;
    }
    json judged(const json& sent) { return client_->verdict(sent.value("id", "")); }
    // The board page as a browser shows it once its script ran (headless Chromium).
    std::string renderedBoard() {
        const std::string profile = tempFolder("board-browser");
        const std::string command =
            "chromium --headless --no-sandbox --disable-gpu --user-data-dir=" + profile +
            " --virtual-time-budget=5000 --dump-dom http://127.0.0.1:" + std::to_string(server_->port()) +
            "/ 2>/dev/null";
        std::string out;
        if (FILE* p = popen(command.c_str(), "r")) {
            char block[4096];
            for (std::size_t n; (n = fread(block, 1, sizeof block, p)) > 0;) out.append(block, n);
            pclose(p);
        }
        std::error_code ignored;
        fs::remove_all(profile, ignored);
        return out;
    }
    std::string review(const std::string& words) {
        const std::string command =
            std::string(TORUMERIKA_SERVER_BIN) + " review " + words + " --data " + data_ + " 2>&1";
        std::string out;
        if (FILE* p = popen(command.c_str(), "r")) {
            char block[4096];
            for (std::size_t n; (n = fread(block, 1, sizeof block, p)) > 0;) out.append(block, n);
            EXPECT_EQ(pclose(p), 0) << out;
        }
        return out;
    }

    std::string data_;
    std::unique_ptr<ServerProcess> server_;
    std::unique_ptr<ApiClient> client_;
};

TEST_F(FairPlay, GamesNotPlayedLiveOnAnIssuedSeedAreRefusedWithTheirReason) {
    const auto [game, seed] = issue();
    const std::string journal = playedOnIssuedSeed(seed, "Idle");
    ASSERT_EQ(journal.rfind("torumerika-journal 3 ", 0), 0u);
    // No game named, on the journal's own seed or on one the player chose.
    json sent = send(idleTrialJournal(424242, "Mine"), "Mine", "");
    EXPECT_EQ(sent["status"], "rejected");
    EXPECT_NE(sent.value("reason", "").find("only games the server issued"), std::string::npos) << sent.dump();
    // Sooner than its play could have taken: issued just now, 28 s of play.
    sent = send(journal, "Idle", game);
    EXPECT_EQ(sent["status"], "rejected");
    // (However long a busy machine took to play it here: far less than its 19 s.)
    EXPECT_EQ(
        sent.value("reason", "").rfind("live: the journal holds 19.0 s of play at 60 frames a second, but only ", 0),
        0u)
        << sent.dump();
    EXPECT_NE(sent.value("reason", "").find(" s passed since its game was issued"), std::string::npos) << sent.dump();
    // Its seed issued long before its game began: rehearsed.
    const auto [late, lateSeed] = issue();
    issuedEarlier(late, 60LL * 60 * 1000);
    sent = send(playedOnIssuedSeed(lateSeed, "Idle"), "Idle", late);
    EXPECT_NE(sent.value("reason", "").find("after its seed was issued"), std::string::npos) << sent.dump();
    // A journal of format 2 on an issued seed: the clock could steer it.
    const auto [older, olderSeed] = issue();
    std::string format2 = playedOnIssuedSeed(olderSeed, "Idle");
    format2[std::string("torumerika-journal ").size()] = '2';
    playedLive(older, format2);
    sent = send(format2, "Idle", older);
    EXPECT_NE(sent.value("reason", "").find("format 2 lets the clock steer"), std::string::npos) << sent.dump();
    EXPECT_EQ(client_->get("/api/v1/boards/alltime").body["total"], 0);
}

TEST_F(FairPlay, EveryClockEditIsRefusedOrMovesNothing) {
    const long long built = simtest::timeline::kTrialBuilt;
    struct Edit {
        const char* what;
        long long (*ms)(long long);
        const char* refusal;  // nullptr: accepted (the scenery's own source keeps the targets)
    };
    const Edit edits[] = {
        {"half speed", [](long long f) { return f * 500 / 60; }, "slower than the 60 a second"},
        {"frozen", [](long long f) { return std::min(f, 700LL) * 1000 / 60; }, "slower than the 60 a second"},
        {"five times as fast", [](long long f) { return f * 5000 / 60; }, "more than 24 frames a second"},
        {"a stall of 30 s", [](long long f) { return f * 1000 / 60 + (f >= 700 ? 30000 : 0); }, "a stall budget"},
        // A window's clock counts from before the game (the splash, the menus): only its pace counts.
        {"a real clock begun 5 s earlier", [](long long f) { return f * 1000 / 60 + 5000; }, nullptr},
        // An honest machine at 30 frames a second: its clock runs at twice the frames' time.
        {"a machine at 30 frames a second", [](long long f) { return f * 2000 / 60; }, nullptr},
        {"a stall of 333 ms", [](long long f) { return f * 1000 / 60 + (f >= 700 ? 333 : 0); }, nullptr},
        {"a stall of 2997 ms", [](long long f) { return f * 1000 / 60 + (f >= 700 ? 2997 : 0); }, nullptr},
        {"jitter of 8 ms", [](long long f) { return f * 1000 / 60 + (f % 2 ? 8 : -8); }, nullptr},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        const auto [game, seed] = issue();
        const std::string journal = playedOnIssuedSeed(seed, "Clock");
        const std::size_t endAt = journal.rfind('\n', journal.size() - 2) + 1;
        std::string clocks;
        for (long long f = built; f < framesOf(journal); ++f)
            clocks += std::to_string(f) + " clock " + std::to_string(std::max(0LL, e.ms(f))) + "\n";
        const std::string edited = journal.substr(0, endAt) + clocks + journal.substr(endAt);
        issuedEarlier(game, framesOf(journal) * 5000 / 60 + 5000);
        const json verdict = judged(send(edited, "Clock", game));
        if (e.refusal) {
            EXPECT_EQ(verdict["status"], "rejected");
            EXPECT_NE(verdict.value("reason", "").find(e.refusal), std::string::npos) << verdict.dump();
        } else {
            EXPECT_EQ(verdict["status"], "accepted") << verdict.dump();
        }
    }
}

TEST_F(FairPlay, ACopyWithAnInertLineOrAnotherNameIsACopy) {
    const auto [game, seed] = issue();
    const std::string journal = playedOnIssuedSeed(seed, "First");
    playedLive(game, journal);
    const json first = judged(send(journal, "First", game));
    ASSERT_EQ(first["status"], "accepted") << first.dump();
    std::string copy = journal;
    copy.replace(copy.find(" text First"), 11, " text Other");
    copy.insert(copy.find('\n') + 1, "10 mouse 3 3\n");
    // Without a game it is no issued game; with another game, not on its seed; and on a game
    // that happens to have the same seed, what the replay did is the same game.
    EXPECT_NE(send(copy, "Other", "").value("reason", "").find("only games the server issued"), std::string::npos);
    const auto [other, otherSeed] = issue();
    playedLive(other, copy);
    EXPECT_NE(judged(send(copy, "Other", other)).value("reason", "").find("seed"), std::string::npos);
    const auto [same, ignored] = issue();
    issuedEarlier(same, framesOf(copy) * 1000 / 60 + 5000, seed);
    const json verdict = judged(send(copy, "Other", same));
    EXPECT_EQ(verdict["status"], "rejected");
    EXPECT_NE(verdict.value("reason", "").find("a copy"), std::string::npos) << verdict.dump();
    EXPECT_EQ(client_->get("/api/v1/boards/alltime").body["total"], 1);
}

TEST_F(FairPlay, ABotIsHeldForReviewAndAHumanlyTimedGameIsRanked) {
    const auto [botGame, botSeed] = issueOn(kBotSeed);
    // The cursor set on each target's centre the frame it appears, and fired 100 ms later.
    const Game bot = aimedGame(botSeed, "Bot", 6, 6, 0, 0);
    ASSERT_GT(bot.record.points, 0) << "the bot missed";
    playedLive(botGame, bot.journal);
    json body{{"journal", bot.journal}, {"claim", claimOf(bot.record)}, {"game", botGame}};
    const std::string botId = client_->post("/api/v1/submissions", body.dump()).body.value("id", "");
    const json held = client_->verdict(botId);
    ASSERT_EQ(held["status"], "held") << held.dump();
    EXPECT_NE(held.value("reason", "").find("ms"), std::string::npos) << held.dump();
    EXPECT_LT(held["figures"]["medianShotMs"].get<long long>(), 150);
    EXPECT_EQ(client_->get("/api/v1/boards/alltime").body["total"], 0);
    EXPECT_NE(review("list").find(botId), std::string::npos);
    EXPECT_NE(review("show " + botId).find("medianShotMs"), std::string::npos);

    // A person: a glide of a third of a second begun a quarter second after the target showed,
    // the shot 600 ms after it, every other one a few pixels off the centre.
    const auto [game, seed] = issueOn(kBotSeed);
    const Game human = aimedGame(seed, "Human", 6, 36, 20, 3);
    ASSERT_GT(human.record.points, 0) << "the person missed";
    playedLive(game, human.journal);
    body = {{"journal", human.journal}, {"claim", claimOf(human.record)}, {"game", game}};
    const json accepted = client_->verdict(client_->post("/api/v1/submissions", body.dump()).body.value("id", ""));
    ASSERT_EQ(accepted["status"], "accepted") << accepted.dump();
    EXPECT_GE(accepted["figures"]["medianShotMs"].get<long long>(), 500);
    json board = client_->get("/api/v1/boards/alltime").body;
    ASSERT_EQ(board["total"], 1);
    EXPECT_EQ(board["entries"][0]["issued"], true);
    EXPECT_GT(board["entries"][0]["figures"]["hits"].get<long long>(), 0);
    // The board page shows the figures each record was judged by.
    const std::string page = renderedBoard();
    EXPECT_NE(page.find("Human"), std::string::npos) << page.substr(0, 2000);
    EXPECT_NE(page.find("s to hit · "), std::string::npos) << page.substr(0, 2000);
    EXPECT_NE(page.find("% centre"), std::string::npos);

    // Accepted on review, the bot's game is ranked; a decided game is no longer held.
    EXPECT_NE(review("accept " + botId).find("accepted"), std::string::npos);
    EXPECT_EQ(client_->verdict(botId)["status"], "accepted");
    EXPECT_EQ(client_->get("/api/v1/boards/alltime").body["total"], 2);
    EXPECT_NE(review("list").find("no game is held"), std::string::npos);
}

TEST_F(FairPlay, AHeldGameRefusedOnReviewStaysOffTheBoards) {
    const auto [game, seed] = issueOn(kBotSeed);
    const Game bot = aimedGame(seed, "Bot", 6, 4, 0, 0);
    playedLive(game, bot.journal);
    json body{{"journal", bot.journal}, {"claim", claimOf(bot.record)}, {"game", game}};
    const std::string id = client_->post("/api/v1/submissions", body.dump()).body.value("id", "");
    const json held = client_->verdict(id);
    ASSERT_EQ(held["status"], "held") << held.dump();
    EXPECT_NE(review("reject " + id).find("rejected"), std::string::npos);
    const json verdict = client_->verdict(id);
    EXPECT_EQ(verdict["status"], "rejected");
    EXPECT_NE(verdict.value("reason", "").find("refused on review"), std::string::npos) << verdict.dump();
    EXPECT_EQ(client_->get("/api/v1/boards/alltime").body["total"], 0);
    // A decided game is decided: neither word moves it again, and mistakes are said.
    const auto status = [&](const std::string& words) {
        return WEXITSTATUS(
            std::system((std::string(TORUMERIKA_SERVER_BIN) + " review " + words + " >/dev/null 2>&1").c_str()));
    };
    EXPECT_EQ(status("accept " + id + " --data " + data_), 1);
    EXPECT_EQ(status("show " + std::string(32, 'a') + " --data " + data_), 1);
    EXPECT_EQ(status("approve " + id + " --data " + data_), 2);
    EXPECT_EQ(status("accept --data " + data_), 2);
    EXPECT_EQ(status("list"), 2);
    EXPECT_EQ(client_->get("/api/v1/boards/alltime").body["total"], 0);
}

}  // namespace
