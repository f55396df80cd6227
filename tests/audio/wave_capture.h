#pragma once
// Runs the real mixer with OpenAL Soft's wave back end, which writes what would be heard to a
// WAV file, and reads that file back.
//
// OpenAL reads its configuration once per process, at the first device it opens, so every
// audio test in this program shares one configuration and one output file: each test opens the
// device, plays, closes it, and then reads what was written.

#include "platform/audio/audio_device.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace wavecapture {

constexpr int kRate = 44100;

inline std::filesystem::path folder() {
    static const std::filesystem::path path = [] {
        auto p = std::filesystem::temp_directory_path() / ("torumerika-audio-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return path;
}

// Removes the folder when the test program ends.
struct FolderCleanup : testing::Environment {
    void TearDown() override { std::filesystem::remove_all(folder()); }
};
inline testing::Environment* const kFolderCleanup = testing::AddGlobalTestEnvironment(new FolderCleanup);

inline std::filesystem::path wavePath() { return folder() / "heard.wav"; }

// Must run before the process's first device is opened.
inline void configure() {
    static bool done = false;
    if (done) return;
    done = true;
    auto conf = folder() / "alsoft.conf";
    std::ofstream out(conf);
    out << "[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\nfrequency = " << kRate
        << "\n[wave]\nfile = " << wavePath().string() << "\n";
    out.close();
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
}

// The samples of the last closed device (mono, 16-bit), or empty when there is no such file.
inline std::vector<float> readHeard() {
    std::ifstream in(wavePath(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples;
    if (bytes.size() < 12) return samples;
    std::size_t at = 12;
    auto u32 = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 3])) << 24;
    };
    while (at + 8 <= bytes.size()) {
        std::string id(bytes.data() + at, 4);
        std::size_t size = u32(at + 4);
        at += 8;
        if (id == "data") {
            // The size is only final once the device closed; read what is there.
            std::size_t end = std::min(bytes.size(), at + size);
            for (std::size_t i = at; i + 1 < end; i += 2) {
                auto v = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                   static_cast<unsigned char>(bytes[i + 1]) << 8);
                samples.push_back(v / 32768.0f);
            }
            break;
        }
        at += size + (size & 1);
    }
    return samples;
}

// Lets the mixer run for `millis` of real time, feeding the streams as the main loop would,
// once every `frameMillis`.
inline void runFor(int millis, int frameMillis = 16) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    while (std::chrono::steady_clock::now() < end) {
        platform::audio::service();
        std::this_thread::sleep_for(std::chrono::milliseconds(frameMillis));
    }
}

// Lets the mixer run until the device has written `samples` samples: the mixer's own clock,
// which a busy machine slows down but never shortens. Gives up after 20 s of real time.
inline void runForSamples(std::size_t samples, int frameMillis = 16) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (readHeard().size() < samples && std::chrono::steady_clock::now() < giveUp) {
        platform::audio::service();
        std::this_thread::sleep_for(std::chrono::milliseconds(frameMillis));
    }
}

// Energy of `frequency` in samples [from, from + count), by the Goertzel recurrence.
inline double toneEnergy(const std::vector<float>& s, std::size_t from, std::size_t count, double frequency) {
    const double w = 2.0 * M_PI * frequency / kRate;
    const double c = 2.0 * std::cos(w);
    double a = 0, b = 0;
    for (std::size_t i = from; i < from + count && i < s.size(); ++i) {
        double next = s[i] + c * a - b;
        b = a;
        a = next;
    }
    return (a * a + b * b - c * a * b) / static_cast<double>(count);
}

// Root mean square of samples [from, from + count).
inline double rms(const std::vector<float>& s, std::size_t from, std::size_t count) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = from; i < from + count && i < s.size(); ++i, ++n) sum += s[i] * s[i];
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

// First sample index at or after `from` whose 5 ms neighbourhood is louder than `level`.
inline std::size_t onset(const std::vector<float>& s, std::size_t from, double level) {
    for (std::size_t i = from; i + 220 < s.size(); i += 22)
        if (rms(s, i, 220) > level) return i;
    return s.size();
}

}  // namespace wavecapture
