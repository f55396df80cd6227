// Pictures, effects and fonts named ahead (decoded on the loading thread while the window
// opens) load exactly as if they had been loaded then: the same pixels, the same messages, and
// never an older state of a file that changed in between.

#include "platform/desktop/png_file.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/render/picture_store.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class LoadAhead : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder_);
        effect_ = readAll(fs::path(TORUMERIKA_ITEM_DIR) / "MORVELTIN/sse01.ogg");
        song_ = readAll(fs::path(TORUMERIKA_ITEM_DIR) / "MORVELTIN/MORVELTIN01.ogg");
        ASSERT_GT(effect_.size(), 1000u) << "the generated assets are needed";
        ASSERT_TRUE(platform::writePng(path("marker.png"), 1, 1, {1, 2, 3, 4}));
    }
    void TearDown() override { fs::remove_all(folder_); }

    static std::string readAll(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string path(const char* name) const { return (folder_ / name).string(); }
    // Jobs run in the order they are named: once a picture named after them is decoded, every
    // job named before has run.
    void waitForTheLoadingThread() const {
        const std::string marker = path("marker.png");
        platform::prefetchPicture(marker.c_str());
        platform::renderer::Picture picture;
        std::string why;
        platform::renderer::decodePicture(marker.c_str(), picture, why);
    }
    void write(const std::string& to, const std::string& bytes) const {
        fs::remove(to);  // a new file, as a replaced asset would be
        std::ofstream(to, std::ios::binary) << bytes;
    }
    // What loading `file` says on the error line, and whether it gave a handle.
    static std::string soundSays(const std::string& file, bool& loaded) {
        testing::internal::CaptureStderr();
        loaded = platform::loadSound(file.c_str(), 1) >= 0;
        return testing::internal::GetCapturedStderr();
    }

    const fs::path folder_ = fs::temp_directory_path() / ("load-ahead-" + std::to_string(getpid()));
    std::string effect_, song_;  // a short sound (decoded whole) and a long one (streamed)
};

std::vector<std::uint8_t> stripes(int width, int height, std::uint8_t shade) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4));
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(shade + i % 7);
    return rgba;
}

TEST_F(LoadAhead, APictureDecodedAheadIsTheFileAsItIsWhenLoaded) {
    const std::string file = path("card.png");
    ASSERT_TRUE(platform::writePng(file, 4, 3, stripes(4, 3, 10)));
    platform::renderer::Picture now;
    std::string why;
    ASSERT_TRUE(platform::renderer::decodePicture(file.c_str(), now, why));

    platform::prefetchPicture(file.c_str());
    platform::renderer::Picture ahead;
    ASSERT_TRUE(platform::renderer::decodePicture(file.c_str(), ahead, why));
    EXPECT_EQ(ahead.width, 4);
    EXPECT_EQ(ahead.rgba, now.rgba);

    // Replaced after it was decoded ahead: the new picture is the one loaded.
    platform::prefetchPicture(file.c_str());
    waitForTheLoadingThread();
    ASSERT_TRUE(platform::writePng(file, 5, 2, stripes(5, 2, 90)));
    platform::renderer::Picture replaced;
    ASSERT_TRUE(platform::renderer::decodePicture(file.c_str(), replaced, why));
    EXPECT_EQ(replaced.width, 5);
    EXPECT_EQ(replaced.rgba, stripes(5, 2, 90));

    // Not a picture at all: the same refusal as loading it then.
    write(file, "not a picture");
    platform::prefetchPicture(file.c_str());
    platform::renderer::Picture broken;
    std::string whyAhead;
    EXPECT_FALSE(platform::renderer::decodePicture(file.c_str(), broken, whyAhead));
    EXPECT_FALSE(platform::renderer::decodePicture(file.c_str(), broken, why));
    EXPECT_EQ(whyAhead, why);
}

TEST_F(LoadAhead, ASoundReadAheadSaysWhatLoadingItThenWouldSay) {
    platform::useHeadless({});
    platform::init(platform::kScreenWidth, platform::kScreenHeight, "test");
    const std::string whole = effect_;
    const std::string cut = effect_.substr(0, effect_.size() * 2 / 3);
    const std::string song = song_;
    const std::string cutSong = song_.substr(0, song_.size() / 2);
    const std::string file = path("effect.ogg");
    struct Case {
        const char* what;
        std::string before, after;  // the file when it is named ahead, and when it is loaded
        bool loads;
        const char* says;  // empty: nothing
    } const cases[] = {
        {"whole", whole, whole, true, ""},
        {"cut short", cut, cut, true, "cut short"},
        {"cut short, then whole", cut, whole, true, ""},
        {"whole, then cut short", whole, cut, true, "cut short"},
        {"not a sound", "noise", "noise", false, "not an Ogg Vorbis"},
        {"whole, then gone", whole, "", false, "No such file"},
        {"long", song, song, true, ""},
        {"long, cut short", cutSong, cutSong, true, "cut short"},
        {"long, then cut short", song, cutSong, true, "cut short"},
        {"long, then short", song, whole, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(file, c.before);
        platform::prefetchSound(file.c_str());
        waitForTheLoadingThread();
        if (c.after.empty()) fs::remove(file);
        else if (c.after != c.before) write(file, c.after);
        bool loaded = false;
        const std::string said = soundSays(file, loaded);
        EXPECT_EQ(loaded, c.loads);
        if (*c.says == '\0') EXPECT_EQ(said, "");
        else EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
    platform::shutdown();
}

}  // namespace
