// Finding the data folder from the command line, the working folder and the executable's folder;
// where the ranking goes; and the game's "../Item/" names led into the folder found.
#include "launcher/data_folder.h"
#include "platform/files/game_paths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Builds a throwaway folder tree for each test, so the search for data can run against real files.
// Tests create candidate folders with fill(), then pass working() and executable() to the launcher
// as the two starting points. The game path mapping is shared by the whole process, which is why
// TearDown() clears it along with the tree.
class DataFolder : public testing::Test {
protected:
    // root/work/run is the working folder, root/prefix/bin the executable's folder.
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's trees.
        root_ = fs::temp_directory_path() / ("torumerika-data-" + std::to_string(getpid()));
        // Process ids are reused, so a tree left by a run that was cut short could still be here.
        fs::remove_all(root_);
        fs::create_directories(working());
        fs::create_directories(executable());
    }
    void TearDown() override {
        // Without this, a mapping set by one test would still hold in the next, and the unmapped
        // check in GamePathsLeadIntoTheChosenFolders would depend on test order.
        platform::mapGamePaths("", "");
        fs::remove_all(root_);
    }
    std::string working() const { return (root_ / "work" / "run").string(); }
    std::string executable() const { return (root_ / "prefix" / "bin").string(); }
    // A folder holding the pictures the game needs first, or only some of them.
    void fill(const fs::path& folder, bool complete = true) {
        // An incomplete folder gets Sf_title.png but not title.png, so a search that looked for
        // just the first picture would wrongly accept it.
        fs::create_directories(folder);
        std::ofstream(folder / "Sf_title.png") << "png";
        if (complete) std::ofstream(folder / "title.png") << "png";
    }
    fs::path root_;
};

TEST_F(DataFolder, FirstFolderHoldingThePicturesWins) {
    // Seen from the working folder root/work/run this is ../Item, the same place the game's own
    // "../Item/" names point to. The other two candidates are found from the executable's folder:
    // Item beside it, and ../share/torumerika/Item.
    const fs::path classic = root_ / "work" / "Item";
    const fs::path build = root_ / "prefix" / "bin" / "Item";
    const fs::path installed = root_ / "prefix" / "share" / "torumerika" / "Item";
    struct Case {
        const char* name;
        bool classic, build, installed;
        fs::path expected;
        bool expectInstalled;
    };
    // Each case drops the winner of the one before, so the next folder in order has to be chosen.
    // Only the last candidate counts as installed.
    const Case cases[] = {
        {"all three", true, true, true, classic, false},
        {"build and installed", false, true, true, build, false},
        {"installed only", false, false, true, installed, true},
    };
    for (const Case& c : cases) {
        // fill() only adds files, so the folders of the previous case have to go first or they
        // would win again.
        fs::remove_all(classic);
        fs::remove_all(build);
        fs::remove_all(installed);
        if (c.classic) fill(classic);
        if (c.build) fill(build);
        if (c.installed) fill(installed);
        const launcher::DataChoice choice = launcher::findDataFolder("", working(), executable());
        EXPECT_EQ(choice.folder, c.expected.string()) << c.name;
        EXPECT_EQ(choice.installed, c.expectInstalled) << c.name;
    }
}

TEST_F(DataFolder, NoneFoundNamesEveryFolderTriedInOrder) {
    fill(root_ / "work" / "Item", false);  // pictures missing: not a data folder
    const launcher::DataChoice choice = launcher::findDataFolder("", working(), executable());
    EXPECT_EQ(choice.folder, "");
    // The incomplete work/Item is listed as well: a folder counts as tried even when it exists but
    // lacks a picture.
    const std::vector<std::string> expected{
        (root_ / "work" / "Item").string(),
        (root_ / "prefix" / "bin" / "Item").string(),
        (root_ / "prefix" / "share" / "torumerika" / "Item").string(),
    };
    EXPECT_EQ(choice.tried, expected);
}

TEST_F(DataFolder, DataOptionIsTheOnlyPlaceLookedAt) {
    // A complete folder stands where the ordinary search would look first, so a search that
    // ignored the option or fell back from it would show up in the results below.
    fill(root_ / "work" / "Item");
    fill(root_ / "mine");
    // Relative to the working folder.
    launcher::DataChoice choice = launcher::findDataFolder("../../mine", working(), executable());
    // From root/work/run the two steps up lead to root, which gives root/mine. The comparison is
    // between strings, so the dots must be resolved in the result.
    EXPECT_EQ(choice.folder, (root_ / "mine").string());
    EXPECT_FALSE(choice.installed);
    choice = launcher::findDataFolder((root_ / "nothing").string(), working(), executable());
    EXPECT_EQ(choice.folder, "");
    EXPECT_EQ(choice.tried, std::vector<std::string>{(root_ / "nothing").string()});
}

TEST_F(DataFolder, RankingBesideTheDataUnlessInstalledOrNamed) {
    // The choice is filled in by hand, since only its folder and installed flag are varied here. A
    // file named by the player wins in both cases; the flag matters only when none is named.
    launcher::DataChoice data;
    data.folder = "/d/Item";
    EXPECT_EQ(launcher::chooseRankingFile(data, "", "/home/p/.local/share/torumerika"), "/d/Item/RankData.csv");
    EXPECT_EQ(launcher::chooseRankingFile(data, "/r.csv", "/x"), "/r.csv");
    data.installed = true;
    EXPECT_EQ(launcher::chooseRankingFile(data, "", "/home/p/.local/share/torumerika"),
              "/home/p/.local/share/torumerika/RankData.csv");
    EXPECT_EQ(launcher::chooseRankingFile(data, "/r.csv", "/x"), "/r.csv");
    // No player folder known: never the install's own folder.
    EXPECT_EQ(launcher::chooseRankingFile(data, "", ""), "");
}

TEST_F(DataFolder, PlayerRankingSeededEmptyOrLeftAlone) {
    // Reads in binary so that the \r\n line ending is compared byte for byte.
    auto bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const fs::path seed = root_ / "seed.csv";
    std::ofstream(seed, std::ios::binary) << "AAA,1,100,0\r\n";
    std::string reason;
    // Neither xdg nor the folder below it exists yet, so preparing the file has to create both
    // levels.
    const fs::path seeded = root_ / "xdg" / "torumerika" / "RankData.csv";
    ASSERT_TRUE(launcher::preparePlayerRanking(seeded.string(), seed.string(), reason)) << reason;
    EXPECT_EQ(bytes(seeded), "AAA,1,100,0\r\n");

    const fs::path empty = root_ / "xdg2" / "torumerika" / "RankData.csv";
    // With no seed file to copy, the call still succeeds and leaves an empty ranking.
    ASSERT_TRUE(launcher::preparePlayerRanking(empty.string(), (root_ / "none").string(), reason));
    EXPECT_TRUE(fs::exists(empty));
    EXPECT_EQ(bytes(empty), "");

    // The contents now differ from the seed, so copying the seed over them a second time would be
    // noticed.
    std::ofstream(seeded, std::ios::binary) << "BBB,2,200,0\r\n";  // the player's own results
    ASSERT_TRUE(launcher::preparePlayerRanking(seeded.string(), seed.string(), reason));
    EXPECT_EQ(bytes(seeded), "BBB,2,200,0\r\n");

    // A regular file cannot hold RankData.csv, so creating the ranking fails whatever rights the
    // test runs with.
    std::ofstream(root_ / "file") << "x";  // a file where a folder must go
    EXPECT_FALSE(launcher::preparePlayerRanking((root_ / "file" / "RankData.csv").string(), seed.string(), reason));
    EXPECT_NE(reason, "");
}

TEST_F(DataFolder, GamePathsLeadIntoTheChosenFolders) {
    EXPECT_EQ(platform::hostPath("../Item/title.png"), "../Item/title.png");  // nothing chosen
    platform::mapGamePaths("/opt/share/torumerika/Item", "/home/p/rank.csv");
    EXPECT_EQ(platform::hostPath("../Item/title.png"), "/opt/share/torumerika/Item/title.png");
    EXPECT_EQ(platform::hostPath("../Item/MORVELTIN/sse01.ogg"), "/opt/share/torumerika/Item/MORVELTIN/sse01.ogg");
    // The ranking's own mapping takes precedence over the folder's; otherwise this name would lead
    // to /opt/share/torumerika/Item/RankData.csv.
    EXPECT_EQ(platform::hostPath("../Item/RankData.csv"), "/home/p/rank.csv");
    // Only names that begin with "../Item/" are led elsewhere; an absolute path, or "Item/"
    // without the leading dots, comes back unchanged.
    EXPECT_EQ(platform::hostPath("/tmp/other.png"), "/tmp/other.png");
    EXPECT_EQ(platform::hostPath("Item/title.png"), "Item/title.png");
}

}  // namespace
