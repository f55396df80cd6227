// The runner's back end: a virtual clock that reads floor(frame * 1000 / 60), input from a
// script, drawing offscreen only for the frames someone will look at, and a JSON Lines trace.
// Targets: any Linux machine, with or without a display or a GPU (Mesa's surfaceless EGL).
// Limits: no window, no cursor, no pad but the scripted one; sound only with --audio.
// Depends on: EGL and OpenGL (offscreen drawing), libpng (screenshots), inih (--settings).

#include "platform/headless/headless_backend.h"

#include "platform/desktop/gl_context.h"
#include "platform/desktop/settings_file.h"
#include "platform/desktop/png_file.h"
#include "platform/input/key_map.h"
#include "platform/network/player_key.h"
#include "platform/platform.h"
#include "platform/render/renderer.h"
#include "platform/session/journal_writer.h"
#include "platform/session/script_player.h"
#include "platform/session/seed_source.h"
#include "platform/session/trace_line.h"
#include "platform/text/catalogue.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

namespace platform {
namespace {

std::vector<std::uint8_t> gPresented;
int gWriteErrors = 0;

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(const HeadlessOptions& options, std::shared_ptr<const std::vector<ScriptEvent>> script)
        : options_(options), player_(script) {
        auto journalSeeds = std::make_unique<JournalSeeds>(*script);
        if (journalSeeds->any()) seeds_ = std::move(journalSeeds);
        else if (options_.hasIssuedSeed) seeds_ = std::make_unique<OneSeed>(options_.issuedSeed);
    }

    int open(int, int, const char*) override {
        // A journal asked for and not written would be a run nobody can replay.
        if (!options_.recordFile.empty()) {
            journal_.addFile(options_.recordFile, 0);
            if (!journal_.recording()) return -1;
            journal_.seed(seed());
            player_.recordInto(&journal_);
        }
        useSettingsFile(options_.settingsFile);
        LanguageChoice choice = settings().language;
        if (!options_.language.empty()) languageChoiceOf(options_.language, choice);
        chooseLanguage(choice, Language::Japanese);
        // A script's keys are the player's: with the player's settings they follow the keys the
        // player gives meanwhile too. Without them a journal replays as recorded, whatever keys
        // its options screen gave.
        if (options_.settingsFile.empty()) player_.mapKeys(keyMap());
        else player_.followKeyMap();
        wantsPixels_ = options_.render || !options_.screenshots.empty();
        if (wantsPixels_) {
            if (!renderer::startDrawing(renderer::openOffscreenContext())) {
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
        if (options_.frames >= 0 && frame_ >= options_.frames) {
            ended_ = true;
            return -1;
        }
        const bool going = player_.playFrame(frame_, input());
        player_.writesFail(refuseWrites_);
        if (!going) {
            // A close is the frame's own; an end or the frame bound stops before this frame.
            ended_ = !player_.closed();
            return -1;
        }
        journal_.frameInput(frame_, input());
        return 0;
    }

    void close() override {
        if (!closed_) journal_.finish(ended_ ? frame_ - 1 : frame_);
        closed_ = true;
    }

    int millis() override {
        const int ms = readClock();
        journal_.clockRead(frame_, ms);
        return ms;
    }

    void sleep(int ms) override {
        if (options_.realtime) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }

    std::uint32_t seed() override { return player_.hasSeed() ? player_.seed() : options_.seed; }
    void hideCursor() override {}

    void trace(const std::string& fields) override {
        if (options_.traceSink) options_.traceSink(traceLine(frame_, fields));
    }
    bool opensSound() const override { return options_.audio; }

    long long frame() const override { return frame_; }
    // Only in the file --player-key-file names: without one the runner shows and keeps no key.
    std::string playerKey() override {
        if (options_.playerKeyFile.empty() || keyLooked_) return playerKey_;
        keyLooked_ = true;
        std::string why;
        playerKey_ = network::playerKeyOf(options_.playerKeyFile, why);
        if (playerKey_.empty())
            std::fprintf(stderr, "torumerika-sim: the player key cannot be made: %s\n", why.c_str());
        return playerKey_;
    }
    bool keepPlayerKey(const std::string& key, std::string& why) override {
        if (options_.playerKeyFile.empty()) return true;
        if (!network::keepPlayerKey(options_.playerKeyFile, key, why)) return false;
        playerKey_ = key;
        keyLooked_ = true;
        return true;
    }
    bool refusesWrites() const override { return refuseWrites_; }
    SeedSource* seedSource() override { return seeds_.get(); }
    void reseeded(std::uint32_t seed, bool ownScenery) override { journal_.reseed(frame_, seed, ownScenery); }

private:
    int readClock() {
        int scripted = 0;
        if (frame_ >= 0 && player_.readClock(scripted)) return scripted;
        if (options_.realtime)
            return static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
                    .count());
        long long f = frame_ < 0 ? 0 : frame_;
        return static_cast<int>(f * 1000 / 60);
    }

    HeadlessOptions options_;
    bool wantsPixels_ = false;
    bool closed_ = false;
    bool refuseWrites_ = options_.refuseWrites;
    long long frame_ = -1;
    ScriptPlayer player_;
    std::unique_ptr<SeedSource> seeds_;
    JournalWriter journal_;
    std::string playerKey_;
    bool keyLooked_ = false;
    bool ended_ = false;  // the run stopped before frame_ rather than during it
    std::chrono::steady_clock::time_point start_;
};

}  // namespace

void useHeadless(HeadlessOptions options) {
    renderer::expectDrawing(options.render || !options.screenshots.empty());
    auto script = std::make_shared<const std::vector<ScriptEvent>>(std::move(options.script));
    options.script.clear();
    useBackend([options = std::move(options), script] { return std::make_unique<HeadlessBackend>(options, script); });
}

const std::vector<std::uint8_t>& lastPresentedPixels() { return gPresented; }

int headlessWriteErrors() { return gWriteErrors; }

}  // namespace platform
