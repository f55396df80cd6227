// The runner's host: a virtual clock that reads floor(frame * 1000 / 60), input from a script,
// drawing offscreen only for the frames someone will look at, and a JSON Lines trace.

#include "platform/headless/headless_backend.h"

#include "platform/png_file.h"
#include "platform/platform.h"
#include "platform/render/renderer.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace platform {
namespace {

std::vector<std::uint8_t> gPresented;
int gWriteErrors = 0;

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(const HeadlessOptions& options) : options_(options) {}

    int open(int, int, const char*) override {
        wantsPixels_ = options_.render || !options_.screenshots.empty();
        if (wantsPixels_) {
            if (!renderer::startOffscreen()) {
                std::fprintf(stderr, "torumerika-sim: no offscreen OpenGL; drawing nothing\n");
                if (!options_.screenshots.empty()) ++gWriteErrors;  // no screenshot can be made
                renderer::startNone();
                wantsPixels_ = false;
            }
        } else {
            renderer::startNone();
        }
        gPresented.clear();
        gWriteErrors = 0;
        start_ = std::chrono::steady_clock::now();
        return 0;
    }

    int present() override {
        if (closed_) return -1;
        if (frame_ < 0) {
            renderer::finishFrame(false);
            return 0;
        }
        auto shot = options_.screenshots.find(frame_);
        bool draw = wantsPixels_ && (options_.render || shot != options_.screenshots.end());
        renderer::finishFrame(draw);
        if (draw && renderer::readPixels(gPresented) && shot != options_.screenshots.end()) {
            if (!writePng(shot->second, kScreenWidth, kScreenHeight, gPresented)) {
                std::fprintf(stderr, "torumerika-sim: cannot write %s\n", shot->second.c_str());
                ++gWriteErrors;
            }
        }
        return 0;
    }

    int processMessages() override {
        if (closed_) return -1;
        ++frame_;
        if (options_.frames >= 0 && frame_ >= options_.frames) return -1;
        InputSnapshot& in = input();
        while (next_ < options_.script.size() && options_.script[next_].frame <= frame_) {
            const ScriptEvent& event = options_.script[next_++];
            switch (event.kind) {
                case ScriptEvent::Key:
                    in.keys[event.code & 0xFF] = event.down ? 0x80 : 0;
                    if (event.down) deliverEditKey(event.code);
                    break;
                case ScriptEvent::Mouse:
                    in.mouseX = event.x;
                    in.mouseY = event.y;
                    break;
                case ScriptEvent::Button:
                    if (event.down) in.buttons |= 1 << event.code;
                    else in.buttons &= ~(1 << event.code);
                    break;
                case ScriptEvent::Text: deliverTypedText(event.text); break;
                case ScriptEvent::Close: return -1;
                case ScriptEvent::Writes: refuseWrites_ = event.down; break;
            }
        }
        return 0;
    }

    void close() override { closed_ = true; }

    int millis() override {
        if (options_.realtime)
            return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - start_)
                                        .count());
        long long f = frame_ < 0 ? 0 : frame_;
        return static_cast<int>(f * 1000 / 60);
    }

    void sleep(int ms) override {
        if (options_.realtime) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }

    std::uint32_t seed() override { return options_.seed; }
    void hideCursor() override {}

    void trace(const std::string& fields) override {
        if (options_.traceSink)
            options_.traceSink("{\"frame\":" + std::to_string(frame_ < 0 ? 0 : frame_) + "," +
                               fields + "}");
    }

    long long frame() const override { return frame_; }
    bool refusesWrites() const override { return refuseWrites_; }

private:
    HeadlessOptions options_;
    bool wantsPixels_ = false;
    bool closed_ = false;
    bool refuseWrites_ = options_.refuseWrites;
    long long frame_ = -1;
    std::size_t next_ = 0;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace

Backend* makeHeadlessBackend(const HeadlessOptions& options) { return new HeadlessBackend(options); }

const std::vector<std::uint8_t>& lastPresentedPixels() { return gPresented; }

int headlessWriteErrors() { return gWriteErrors; }

}  // namespace platform
