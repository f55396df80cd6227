// The result screen after a game: the place the result will take, the name typed into its field,
// Shift + Ctrl to leave, and the ranking file rewritten with the new line on the frame the wipe
// has closed, whichever entry was chosen.

#include "platform/render/frame_recording.h"
#include "scene/records_screen_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kThree = "Ann,5,3000,2\r\nBob,4,1500,1\r\nCid,2,900,0\r\n";

using simtest::rankingPath;
void writeRanking(const std::string& workdir, const std::string& bytes) {
    std::ofstream(rankingPath(workdir), std::ios::binary) << bytes;
}
std::string readRanking(const std::string& workdir) {
    std::ifstream in(rankingPath(workdir), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using simtest::hold;
using simtest::tap;

struct Seen {
    std::int32_t place = -1;
    int recordResult = -1;
    std::vector<std::string> texts;  // what frame kTextsFrame wrote on the screen
};
constexpr long long kTextsFrame = 20;

bool showsText(const Seen& seen, const std::string& fragment) {
    for (const std::string& text : seen.texts)
        if (text.find(fragment) != std::string::npos) return true;
    return false;
}

simtest::Run runResult(const std::string& workdir, PlayResult result, const std::string& script, long long frames,
                       Seen* seen = nullptr, std::int32_t ran = SceneId::TrialMode) {
    simtest::ScreenRun options;
    options.ran = ran;
    options.next = SceneId::Result;
    options.playResult = result;
    options.frames = frames;
    options.script = script;
    options.workdir = workdir;
    options.watch = [seen](long long frame, Scenes& scenes, Program&) {
        if (!seen || !scenes.result) return;
        seen->place = scenes.result->place;
        seen->recordResult = scenes.result->recordResult;
        // The texts are recorded even where nothing is drawn, from the next frame on.
        platform::renderer::recording().recordingOn = true;
        if (frame == kTextsFrame) seen->texts = platform::renderer::recording().texts;
    };
    return simtest::runScreen(options);
}

constexpr long long kConfirm = 60;
constexpr long long kCarriedOut = kConfirm + 45;
const std::string kShiftCtrl = hold(kConfirm, "LSHIFT") + hold(kConfirm, "RCONTROL");

// Each entry leaves for its scene and writes the file on the way, with the new line where its
// points belong; the place is fixed when the screen is built.
TEST(ResultScreen, EveryEntryRecordsTheResultAtItsPlace) {
    struct Case {
        const char* what;
        int downs;
        std::int32_t points;
        std::int32_t place;
        int scene;
        std::string file;
    };
    const Case cases[] = {
        {"Retry, between two entries", 0, 1200, 2, SceneId::TrialMode,
         "Ann,5,3000,2\r\nBob,4,1500,1\r\nZoe,3,1200,7\r\nCid,2,900,0\r\n"},
        {"Title, best of all", 1, 5000, 0, SceneId::Title,
         "Zoe,3,5000,7\r\nAnn,5,3000,2\r\nBob,4,1500,1\r\nCid,2,900,0\r\n"},
        {"Exit, last of all", 2, 100, 3, SceneId::Quit, kThree + "Zoe,3,100,7\r\n"},
        {"equal points go after the first equal entry", 0, 1500, 2, SceneId::TrialMode,
         "Ann,5,3000,2\r\nBob,4,1500,1\r\nZoe,3,1500,7\r\nCid,2,900,0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string workdir = simtest::makeWorkdir("result-entries");
        writeRanking(workdir, kThree);
        std::string script = "10 text Zoe\n";
        for (int i = 0; i < c.downs; ++i) script += tap(50 + 2 * i, "DOWN");
        Seen seen;
        simtest::Run run = runResult(workdir, PlayResult{c.points, 3, 7}, script + kShiftCtrl, 200, &seen);
        EXPECT_EQ(seen.place, c.place);
        EXPECT_EQ(run.frameOf("scene", "\"id\":" + std::to_string(c.scene)), kCarriedOut);
        ASSERT_EQ(run.events("ranking-write").size(), 1u);
        EXPECT_EQ(run.frameOf("ranking-write", "\"records\":4,\"ok\":true"), kCarriedOut);
        EXPECT_EQ(readRanking(workdir), c.file);
    }
}

// A missing file is told on the log, the result takes the first place, and leaving creates the
// file with that one line; nothing typed stores "NoName".
TEST(ResultScreen, MissingFileAndEmptyNameStillRecord) {
    const std::string workdir = simtest::makeWorkdir("result-missing");
    Seen seen;
    simtest::Run run = runResult(workdir, PlayResult{4500, 3, 2}, kShiftCtrl, 200, &seen);
    EXPECT_EQ(run.frameOfText("log", "read error"), 0);
    EXPECT_EQ(seen.place, 0);
    EXPECT_EQ(readRanking(workdir), "NoName,3,4500,2\r\n");
}

// The last text in the field counts: Back erases, the field holds at most 18 bytes, and a
// Japanese name is stored as its CP932 bytes.
TEST(ResultScreen, TheFieldTextAtLeavingIsTheName) {
    struct Case {
        const char* what;
        std::string typing;
        std::string stored;
    };
    const Case cases[] = {
        {"Back erases the last letter", "10 text Zoey\n" + tap(20, "BACK"), "Zoe"},
        {"cut at 18 bytes", "10 text ABCDEFGHIJKLMNOPQRSTUVWXYZ\n", "ABCDEFGHIJKLMNOPQR"},
        {"Japanese in CP932", "10 text 太郎\n", "\x91\xbe\x98\x59"},
        {"typed while the wipe closes", "70 text Zoe\n", "Zoe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string workdir = simtest::makeWorkdir("result-name");
        writeRanking(workdir, kThree);
        runResult(workdir, PlayResult{100, 3, 7}, c.typing + kShiftCtrl, 200);
        EXPECT_EQ(readRanking(workdir), kThree + c.stored + ",3,100,7\r\n");
    }
}

// Only both kinds held confirm, either side of each; letters (Z among them) never do.
TEST(ResultScreen, OnlyShiftWithCtrlConfirms) {
    struct Case {
        const char* what;
        std::string keys;
        bool confirms;
    };
    const Case cases[] = {
        {"left Shift alone", hold(kConfirm, "LSHIFT"), false},
        {"right Ctrl alone", hold(kConfirm, "RCONTROL"), false},
        {"Z held and typed", hold(kConfirm, "Z") + std::to_string(kConfirm) + " text z\n", false},
        {"left Shift + right Ctrl", kShiftCtrl, true},
        {"right Shift + left Ctrl", hold(kConfirm, "RSHIFT") + hold(kConfirm + 30, "LCONTROL"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string workdir = simtest::makeWorkdir("result-keys");
        writeRanking(workdir, kThree);
        simtest::Run run = runResult(workdir, PlayResult{100, 3, 7}, c.keys, 200);
        const long long confirm = c.confirms ? run.frameOf("se", "\"index\":3") : -1;
        if (c.confirms) {
            EXPECT_GE(confirm, kConfirm);
            EXPECT_EQ(run.frameOf("scene", "\"id\":10"), confirm + 45);
            EXPECT_EQ(run.events("ranking-write").size(), 1u);
        } else {
            EXPECT_TRUE(run.events("se").empty());
            EXPECT_EQ(run.frameOf("scene", "\"id\":10"), -1);
            EXPECT_EQ(readRanking(workdir), kThree);
        }
    }
}

// After an EndlessMode game the screen offers nothing for the ranking: it leaves as asked but
// never writes the file.
TEST(ResultScreen, WithoutRecordResultTheFileIsNotWritten) {
    const std::string workdir = simtest::makeWorkdir("result-norecord");
    writeRanking(workdir, kThree);
    Seen seen;
    simtest::Run run =
        runResult(workdir, PlayResult{5000, 3, 7}, "10 text Zoe\n" + kShiftCtrl, 200, &seen, SceneId::EndlessMode);
    EXPECT_EQ(seen.recordResult, 0);
    EXPECT_TRUE(showsText(seen, "No record"));
    EXPECT_FALSE(showsText(seen, "位"));
    EXPECT_FALSE(showsText(seen, "Zoe"));
    EXPECT_EQ(run.frameOf("scene", "\"id\":10"), kCarriedOut);
    EXPECT_TRUE(run.events("ranking-write").empty());
    EXPECT_EQ(readRanking(workdir), kThree);
}

// The place is shown counted from 1 up to the tenth; from the eleventh on nothing stands there,
// and the record still enters the file at its place. With a record of its own the screen never
// says "No record".
TEST(ResultScreen, ThePlaceIsShownUpToTheTenth) {
    std::string nine;
    for (int k = 1; k <= 9; ++k) nine += "P" + std::to_string(k) + ",1," + std::to_string(1000 - k) + ",0\r\n";
    const std::string ten = nine + "P10,1,990,0\r\n";
    struct Case {
        const char* what;
        std::string ranking;
        std::int32_t points;
        const char* shown;  // nullptr: no place shown
    } const cases[] = {
        {"first", kThree, 5000, "1位"},
        {"fourth", kThree, 100, "4位"},
        {"tenth", nine, 5, "10位"},
        {"eleventh", ten, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string workdir = simtest::makeWorkdir("result-place");
        writeRanking(workdir, c.ranking);
        Seen seen;
        runResult(workdir, PlayResult{c.points, 3, 7}, kShiftCtrl, 200, &seen);
        EXPECT_FALSE(showsText(seen, "No record"));
        if (c.shown) {
            EXPECT_TRUE(showsText(seen, c.shown));
        } else {
            EXPECT_FALSE(showsText(seen, "位"));
            EXPECT_NE(readRanking(workdir).find("P10,1,990,0\r\nNoName,3,5,7\r\n"), std::string::npos);
        }
    }
}

// Up and Down move the panel while the name field keeps the letters; from "Retry" Up selects
// "Exit".
TEST(ResultScreen, ArrowsMoveThePanelAndLettersStayInTheName) {
    const std::string workdir = simtest::makeWorkdir("result-arrows");
    writeRanking(workdir, kThree);
    simtest::Run run =
        runResult(workdir, PlayResult{100, 3, 7}, "10 text Zo\n" + tap(50, "UP") + "55 text e\n" + kShiftCtrl, 200);
    EXPECT_EQ(run.frameOf("se", "\"index\":2"), 50);
    EXPECT_EQ(run.frameOf("quit"), kCarriedOut);
    EXPECT_EQ(readRanking(workdir), kThree + "Zoe,3,100,7\r\n");
}

// A ranking file that cannot be replaced (the runner makes every write fail, as a full disk
// would): the player is told on the log and on stderr, the old ranking stays as it was, and the
// chosen scene follows all the same.
TEST(ResultScreen, AFailedWriteIsToldAndTheGameGoesOn) {
    const std::string workdir = simtest::makeWorkdir("result-unwritable");
    writeRanking(workdir, kThree);
    testing::internal::CaptureStderr();
    simtest::Run run = runResult(workdir, PlayResult{100, 3, 7}, "0 writes fail\n" + kShiftCtrl, 200);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.frameOf("ranking-write", "\"ok\":false"), kCarriedOut);
    EXPECT_EQ(run.frameOfText("log", "write error"), kCarriedOut);
    EXPECT_EQ(run.frameOf("scene", "\"id\":10"), kCarriedOut);
    EXPECT_NE(errors.find("cannot write ../Item/RankData.csv"), std::string::npos) << errors;
    EXPECT_EQ(readRanking(workdir), kThree);
}

}  // namespace
