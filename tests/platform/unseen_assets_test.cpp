// A run that draws nothing (the runner verifying a journal) reads of its pictures and sounds only
// what it uses, their headers; a picture loaded so is decoded when it is drawn after all, and
// shows as if it had been decoded at once.

#include "support/offscreen_drawing.h"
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
#include <vector>

namespace {

namespace fs = std::filesystem;

using testsupport::readAll;

// The bytes of `whole` with [from, to) overwritten: headers intact, the data in between garbage.
std::string spoiled(std::string whole, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < whole.size(); ++i) whole[i] = static_cast<char>(i * 7);
    return whole;
}

class UnseenAssets : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("unseen-assets-" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
        return (folder_ / name).string();
    }
    fs::path folder_;
};

TEST_F(UnseenAssets, ARunThatDrawsNothingReadsOnlyHeaders) {
    const std::string picture = readAll(fs::path(TORUMERIKA_ITEM_DIR) / "title.png");
    const std::string song = readAll(fs::path(TORUMERIKA_ITEM_DIR) / "MORVELTIN/MORVELTIN01.ogg");
    ASSERT_GT(song.size(), 200000u) << "the generated assets are needed";
    // Past the PNG's header chunk, and between the Vorbis identification header and the last
    // page: a decoder would refuse both.
    const std::string badPicture = write("body.png", spoiled(picture, 40, picture.size()));
    const std::string badSong = write("body.ogg", spoiled(song, 200, song.size() - 70000));

    platform::useHeadless({});
    ASSERT_EQ(platform::init(platform::kScreenWidth, platform::kScreenHeight, "test"), 0);
    EXPECT_FALSE(platform::framesDrawn());
    testing::internal::CaptureStderr();
    EXPECT_GT(platform::loadPicture(badPicture.c_str()), 0);
    EXPECT_GE(platform::loadSound(badSong.c_str(), 1), 0);
    EXPECT_GT(platform::createFont("no such family at all", 16, 6, platform::FontNormal), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // What is no picture or sound at all still says so.
    testing::internal::CaptureStderr();
    EXPECT_LT(platform::loadPicture(write("noise.png", "not a picture").c_str()), 0);
    EXPECT_LT(platform::loadSound(write("noise.ogg", "not a sound").c_str(), 1), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("noise.png"), std::string::npos) << said;
    EXPECT_NE(said.find("noise.ogg is not an Ogg Vorbis sound"), std::string::npos) << said;
    platform::shutdown();
}

TEST_F(UnseenAssets, APictureLoadedUnseenIsDrawnAsIfDecodedAtOnce) {
    const std::string picture = readAll(fs::path(TORUMERIKA_ITEM_DIR) / "Target1.png");
    const std::string unseen = write("unseen.png", picture);
    const std::string seen = write("seen.png", picture);
    const std::string bad = write("bad.png", spoiled(picture, 40, picture.size()));

    platform::useHeadless({});
    ASSERT_EQ(platform::init(platform::kScreenWidth, platform::kScreenHeight, "test"), 0);
    const int early = platform::loadPicture(unseen.c_str());
    const int badEarly = platform::loadPicture(bad.c_str());
    ASSERT_GT(early, 0);
    ASSERT_GT(badEarly, 0);
    platform::shutdown();

    platform::HeadlessOptions drawing;
    drawing.render = true;
    platform::useHeadless(drawing);
    ASSERT_EQ(platform::init(platform::kScreenWidth, platform::kScreenHeight, "test"), 0);
    if (!platform::framesDrawn()) {
        platform::shutdown();
        SKIP_WITHOUT_OFFSCREEN_DRAWING();
    }
    EXPECT_EQ(platform::loadPicture(unseen.c_str()), early) << "a file loaded once is one picture";
    auto show = [](int handle) {
        EXPECT_EQ(platform::processMessages(), 0);
        platform::setBackgroundColour(0, 0, 80);
        platform::clearScreen();
        platform::drawPicture(100, 50, handle, true);
        platform::drawPictureRotated(400, 300, 10, 10, 1.5, 0.5, handle, false);
        platform::present();
        return platform::lastPresentedPixels();
    };
    const std::vector<std::uint8_t> late = show(early);
    const std::vector<std::uint8_t> atOnce = show(platform::loadPicture(seen.c_str()));
    ASSERT_EQ(late.size(), 640u * 480u * 4u);
    EXPECT_TRUE(late == atOnce) << "the picture decoded when first drawn shows otherwise";
    EXPECT_NE(std::count(late.begin(), late.end(), 80), static_cast<long>(late.size() / 4));
    // A body that cannot be decoded is said when it is drawn, once, and shows nothing.
    testing::internal::CaptureStderr();
    show(badEarly);
    show(badEarly);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::size_t first = said.find("cannot load picture " + bad);
    EXPECT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find("cannot load picture", first + 1), std::string::npos) << said;
    platform::setBackgroundColour(0, 0, 0);
    platform::shutdown();
}

}  // namespace
