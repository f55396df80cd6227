// The shared ranking's notices: the log shows each in the player's language, the error line in
// English, and the English the catalogue gives is the error line's word for word; a verdict from
// an older server, without the all-time board's size or the player's best, leaves those lines out.

#include "platform/network/ranking_notices.h"
#include "platform/network/shared_verdict.h"
#include "platform/platform.h"
#include "platform/text/catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Language;
using platform::network::RankingLine;

const std::string kBuiltCatalogue = std::string(TORUMERIKA_BINARY_DIR) + "/locale/en/LC_MESSAGES/torumerika.mo";

struct Languages : ::testing::Test {
    ~Languages() override { platform::useLanguage(Language::Japanese, {}); }
};

TEST_F(Languages, EveryNoticeOnTheLogIsTheErrorLinesEnglishInAnEnglishGame) {
    for (const platform::network::RankingNotice* notice : platform::network::kRankingNotices) {
        const RankingLine line{notice, "DETAIL"};
        platform::useLanguage(Language::Japanese, {});
        EXPECT_EQ(line.shown().rfind("共有ランキング: ", 0), 0u) << line.shown();
        EXPECT_EQ(std::string(notice->english).find("%s") == std::string::npos,
                  line.shown().find("DETAIL") == std::string::npos)
            << notice->english;
        platform::useLanguage(Language::English, {kBuiltCatalogue});
        EXPECT_EQ(line.shown(), line.english()) << notice->japanese;
    }
    // A verdict's own line is the panel's on the screen, and only the error line's.
    EXPECT_EQ((RankingLine{nullptr, "Shared ranking: 1st of 1 this week"}.shown()), "");
}

TEST_F(Languages, APanelSaysOnlyWhatTheServerGave) {
    struct Case {
        const char* body;
        std::vector<std::string> japanese, english;
    };
    const Case cases[] = {
        // An older server: ranks only.
        {R"({"status":"accepted","record":"r1","rank":4,"weekRank":2,"weekSize":3})",
         {"共有ランキングの判定", "今週: 2 位（3 人中）", "全期間: 4 位"},
         {"Shared ranking: the verdict", "This week: No. 2 of 3", "All time: No. 4"}},
        // Not on this week's board: its line is left out.
        {R"({"status":"accepted","rank":9,"allTimeSize":12,"weekSize":5,"watch":"/play/?watch=r9",)"
         R"("best":{"rank":3,"level":7,"points":2500}})",
         {"共有ランキングの判定", "全期間: 9 位（12 人中）", "あなたの最高: 3 位（レベル 7、2500 点）",
          "再生: http://board.example/play/?watch=r9"},
         {"Shared ranking: the verdict", "All time: No. 9 of 12", "Your best: No. 3 (level 7, 2500 points)",
          "Watch: http://board.example/play/?watch=r9"}},
        {R"({"status":"held","reason":"too quick"})",
         {"共有ランキングの判定", "審査待ちです: too quick"},
         {"Shared ranking: the verdict", "Held for review: too quick"}},
        // A watch address that is no path of the server's is not shown.
        {R"({"status":"accepted","rank":1,"watch":"http://elsewhere.example/x"})",
         {"共有ランキングの判定", "全期間: 1 位"},
         {"Shared ranking: the verdict", "All time: No. 1"}},
        // The player's key's digest names the board page of the player's own records; anything
        // but a digest's lowercase hex names none.
        {R"({"status":"accepted","rank":2,"player":"0a1b2c3d4e5f6789"})",
         {"共有ランキングの判定", "全期間: 2 位", "あなたの記録: http://board.example/?player=0a1b2c3d4e5f6789"},
         {"Shared ranking: the verdict", "All time: No. 2",
          "Your records: http://board.example/?player=0a1b2c3d4e5f6789"}},
        {R"({"status":"accepted","rank":2,"player":"0A1B&x=../"})",
         {"共有ランキングの判定", "全期間: 2 位"},
         {"Shared ranking: the verdict", "All time: No. 2"}},
        {"not json", {"共有ランキングの判定"}, {"Shared ranking: the verdict"}},
    };
    for (const Case& c : cases) {
        const auto verdict = platform::network::readVerdict(c.body, "http://board.example");
        platform::useLanguage(Language::Japanese, {});
        EXPECT_EQ(platform::network::verdictLines(verdict), c.japanese) << c.body;
        platform::useLanguage(Language::English, {kBuiltCatalogue});
        EXPECT_EQ(platform::network::verdictLines(verdict), c.english) << c.body;
    }
}

}  // namespace
