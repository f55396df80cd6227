// Every asset that fails to load says so in one stderr line naming the file and why; the game
// goes on with an invalid handle.

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

#include "support/read_all.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

using testsupport::readAll;

// A PNG signature and header chunk that claim 20000 x 20000 pixels (nothing follows).
std::string hugePngHeader() {
    // The length is given as in the next pieces, where a zero byte would end a plain C string.
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    // 0x0d is 13, the bytes of the header's body: four for each side and the five appended after
    // the loop.
    bytes += std::string("\0\0\0\x0d", 4) + "IHDR";
    // Width, then height, highest byte first as PNG wants it: 20000 is 0x4E20, so each side
    // becomes 00 00 4E 20.
    for (unsigned side : {20000u, 20000u})
        for (int shift : {24, 16, 8, 0}) bytes += static_cast<char>((side >> shift) & 0xFF);
    bytes += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
    return bytes;
}

TEST(AssetErrors, EachFailedLoadGivesOneLineNamingTheFile) {
    // The process id keeps two runs at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("asset-errors-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path song = fs::path(TORUMERIKA_ITEM_DIR) / "MORVELTIN/MORVELTIN01.ogg";
    const std::string songBytes = readAll(song);
    // Stops here, before the platform is started, as half of an empty song would test nothing.
    ASSERT_GT(songBytes.size(), 1000u) << "the generated assets are needed";
    // Each unnamed stream closes at the end of its statement, so the bytes are on disk before any
    // load. The first half keeps the song's beginning, which is why this one still loads.
    std::ofstream(folder / "cut.ogg", std::ios::binary) << songBytes.substr(0, songBytes.size() / 2);
    std::ofstream(folder / "noise.png", std::ios::binary) << "not a picture at all";
    std::ofstream(folder / "huge.png", std::ios::binary) << hugePngHeader();

    platform::useHeadless({});
    platform::init(platform::kScreenWidth, platform::kScreenHeight, "test");
    struct Case {
        const char* what;
        std::string path;
        bool picture;
        bool loads;
        std::string says;  // empty: nothing
    } const cases[] = {
        {"missing picture", (folder / "gone.png").string(), true, false, "No such file"},
        {"picture that is no PNG", (folder / "noise.png").string(), true, false, "noise.png"},
        {"huge picture", (folder / "huge.png").string(), true, false, "20000 x 20000"},
        {"missing sound", (folder / "gone.ogg").string(), false, false, "No such file"},
        {"sound cut short", (folder / "cut.ogg").string(), false, true, "cut short"},
        {"whole sound", song.string(), false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the load runs between the two capture calls, so the count below sees no other
        // output.
        testing::internal::CaptureStderr();
        const int handle = c.picture ? platform::loadPicture(c.path.c_str()) : platform::loadSound(c.path.c_str(), 1);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(handle >= 0, c.loads);
        // The silent case leaves early: the checks below demand exactly one line.
        if (c.says.empty()) {
            EXPECT_EQ(said, "");
            continue;
        }
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(c.path), std::string::npos) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
    // The handles that loaded are never released one by one, so the platform goes down before
    // their files do.
    platform::shutdown();
    fs::remove_all(folder);
}

}  // namespace
