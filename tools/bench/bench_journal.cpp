// What recording the journal costs a frame, and how large a five-minute game's journal grows:
// a session of 18000 frames (five minutes at 60 frames a second) with the mouse moving in
// every frame of play, the fire button and keys changing now and then, and the counter read
// twice a frame off the virtual clock, written to two files as the window does (--record and
// the last session's).
#include "platform/host/backend.h"
#include "platform/session/journal_writer.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    const std::string record = folder + "/bench-" + std::to_string(getpid()) + ".replay";
    const std::string last = record + ".last";
    constexpr long long kFrames = 18000;
    std::vector<double> costs;
    costs.reserve(kFrames);
    {
        platform::JournalWriter journal;
        journal.addFile(record, 0);
        journal.addFile(last, platform::kLastSessionBytes);
        journal.seed(123456789u);
        platform::InputSnapshot in;
        int startMs = 1353;
        for (long long frame = 0; frame < kFrames; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            in.mouseX = 320 + static_cast<int>(200 * std::sin(frame * 0.021));
            in.mouseY = 240 + static_cast<int>(120 * std::cos(frame * 0.013));
            in.buttons = (frame / 90) % 3 == 0 ? 1 : 0;
            in.keys[0x2C] = (frame / 400) % 7 == 0 ? 0x80 : 0;
            if (frame % 900 == 0) journal.typed("a");
            journal.frameInput(frame, in);
            const int now = startMs + static_cast<int>(frame * 1000 / 60) + static_cast<int>(frame % 3);
            journal.clockRead(frame, now);
            journal.clockRead(frame, now + static_cast<int>(frame % 5 == 0));
            costs.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        journal.finish(kFrames - 1);
    }
    std::FILE* file = std::fopen(record.c_str(), "rb");
    long size = 0;
    if (file) {
        std::fseek(file, 0, SEEK_END);
        size = std::ftell(file);
        std::fclose(file);
    }
    std::remove(record.c_str());
    std::remove(last.c_str());
    std::vector<double> sorted = costs;
    std::sort(sorted.begin(), sorted.end());
    double total = 0;
    for (double c : costs) total += c;
    std::printf("frames: %lld (five minutes at 60 frames a second)\n", kFrames);
    std::printf("journal size: %ld bytes (%.0f KiB)\n", size, size / 1024.0);
    std::printf(
        "recording cost per frame: mean %.2f us, median %.2f us, 99th percentile %.2f us, "
        "worst %.1f us (a frame lasts 16667 us)\n",
        total / kFrames, sorted[kFrames / 2], sorted[kFrames * 99 / 100], sorted.back());
    return 0;
}
