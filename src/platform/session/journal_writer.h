#pragma once
// Writes the journal of a session: everything that reached the game through the
// platform, as an input script the runner (or `torumerika --replay`) plays back exactly. Only
// changes are written; a file that cannot be written costs one line on stderr, never the game.

#include "platform/host/backend.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// The always-kept journal of the last session stops growing past this size: it then ends where
// it stands (the rest of the session goes unrecorded) so that it still replays.
constexpr std::size_t kLastSessionBytes = 8u << 20;

class JournalWriter {
public:
    ~JournalWriter();
    // Starts a journal in `path` (replacing what was there); `byteLimit` 0 = unbounded.
    void addFile(const std::string& path, std::size_t byteLimit);
    bool recording() const;

    void seed(std::uint32_t seed);
    // The game reseeded its random source with `seed` during `frame` (a seed the server issued):
    // written as `F seed S`, and the journal becomes one of format 3 (its scenery drew from a
    // source of its own) or, replaying an older journal's game, of format 2.
    void reseed(long long frame, std::uint32_t seed, bool ownScenery = true);
    // What happened during the current frame's events, in order.
    void typed(const std::string& utf8);
    void editKey(int scanCode);
    void closeButton();
    // The frame's input is complete: writes what changed since the last frame.
    void frameInput(long long frame, const InputSnapshot& in);
    // The counter read `ms` during `frame`.
    void clockRead(long long frame, int ms);
    // The session ended during `frame`; closes every file.
    void finish(long long frame);
    // What was written reaches the files.
    void flush();
    // The first journal as it stands during `frame`: what was written so far, ended before
    // `frame` (whose input and clock are not all written yet) so that it replays. False when
    // nothing was recorded.
    bool soFar(long long frame, std::string& text);

private:
    struct File {
        std::FILE* file = nullptr;
        std::string path;
        std::size_t limit = 0, bytes = 0;
        int reseedFormat = 0;  // the format its header names since it reseeded; 0: not yet
    };
    struct Delivery {
        bool text;
        int code;
        std::string utf8;
    };
    void flushClock();
    void write(const std::string& text);
    void markReseeds(File& file, int format);
    void closeFile(File& file, long long endFrame, const char* why);

    std::vector<File> files_;
    std::vector<Delivery> deliveries_;
    bool closed_ = false;
    InputSnapshot last_;
    long long clockFrame_ = -1;
    std::vector<int> clock_;
    std::string lines_;
    long long framesSinceFlush_ = 0;
};

}  // namespace platform
