// The main loop shows each frame as soon as it is drawn and waits out the rest of the frame's
// time after that, never before.

#include "app/main_loop.h"
#include "platform/files/game_paths.h"
#include "platform/host/backend.h"
#include "platform/host/host.h"
#include "platform/platform.h"
#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A back end that runs five frames on a clock standing still (so every frame has time left to
// wait) and notes the calls the loop makes.
class CallLog final : public platform::Backend {
public:
    explicit CallLog(std::vector<std::string>& calls) : calls_(calls) {}
    int open(int, int, const char*) override {
        platform::renderer::startNone();
        return 0;
    }
    int present() override {
        calls_.push_back("present");
        return 0;
    }
    int processMessages() override {
        ++frame_;
        calls_.push_back("frame " + std::to_string(frame_));
        return frame_ < 5 ? 0 : -1;
    }
    void close() override { platform::renderer::stop(); }
    int millis() override { return 0; }
    void sleep(int) override { calls_.push_back("sleep"); }
    std::uint32_t seed() override { return 1; }
    void hideCursor() override {}
    bool opensSound() const override { return false; }
    long long frame() const override { return frame_; }

private:
    std::vector<std::string>& calls_;
    long long frame_ = -1;
};

TEST(MainLoop, EachFrameIsPresentedBeforeItsWait) {
    platform::mapGamePaths(TORUMERIKA_ITEM_DIR, "");
    std::vector<std::string> calls;
    platform::useBackend([&] { return std::make_unique<CallLog>(calls); });
    testing::internal::CaptureStderr();
    EXPECT_EQ(runGame(), 0);
    testing::internal::GetCapturedStderr();
    const std::vector<std::string>
        expected = {"present", "frame 0", "present", "sleep",   "frame 1", "present", "sleep",
                    "frame 2", "present", "sleep",   "frame 3", "present", "sleep",   "frame 4",
                    "present", "sleep",   "frame 5", "present"};  // the last present shows the frame that asked to quit
    EXPECT_EQ(calls, expected);
}

}  // namespace
