// The sound calls on the real mixer, heard through OpenAL Soft's wave back end.

#include "audio/wave_capture.h"
#include "assetgen/ogg_writer.h"
#include "platform/desktop/ogg_decoder.h"
#include "platform/audio/audio_device.h"
#include "platform/desktop/settings_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

namespace {

using namespace wavecapture;

// A mono file of `seconds`, each sample given by `wave(frame)`.
std::string makeSound(const std::string& name, double seconds, const std::function<float(long)>& wave) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = wave(static_cast<long>(i));
    std::string path = (folder() / name).string();
    EXPECT_TRUE(assetgen::writeOgg(path, samples, 1, kRate, 0.7f, 20061));
    return path;
}

// The file as our decoder reads it, which is what a faithful mixer plays at its own rate.
std::vector<float> decode(const std::string& path) {
    platform::audio::OggDecoder decoder;
    std::vector<float> out;
    if (!decoder.open(path)) return out;
    std::int16_t chunk[4096];
    for (int n; (n = decoder.read(chunk, 4096)) > 0;)
        for (int i = 0; i < n; ++i) out.push_back(chunk[i] / 32768.0f);
    return out;
}

// The exact first sample of `file` in `heard`, searched near a rough onset.
std::size_t align(const std::vector<float>& heard, std::size_t rough, const std::vector<float>& file) {
    std::size_t best = rough;
    double bestError = 1e30;
    for (std::size_t at = rough > 600 ? rough - 600 : 0; at < rough + 600; ++at) {
        double error = 0;
        for (std::size_t k = 0; k < 2205 && at + k < heard.size(); ++k)
            error += (heard[at + k] - file[k]) * (heard[at + k] - file[k]);
        if (error < bestError) bestError = error, best = at;
    }
    return best;
}

float sine(double hz, long frame) { return static_cast<float>(std::sin(2.0 * M_PI * hz * frame / kRate)); }

class Mixer : public testing::Test {
protected:
    static void SetUpTestSuite() { configure(); }
    void SetUp() override { platform::audio::start(); }
    void TearDown() override { platform::audio::stop(); }
    std::vector<float> heard() {
        platform::audio::stop();
        return readHeard();
    }
};

TEST_F(Mixer, ToneAtHalfItsFilesRateSoundsAnOctaveLower) {
    std::string path = makeSound("tone440.ogg", 1.0, [](long f) { return 0.5f * sine(440, f); });
    int sound = platform::loadSound(path.c_str(), 1);
    ASSERT_GE(sound, 0);
    platform::setSoundFrequency(sound, 22050);
    platform::playSound(sound, platform::Play::Once);
    runFor(1000);
    std::vector<float> s = heard();
    std::size_t start = onset(s, 0, 0.05);
    ASSERT_LT(start + kRate * 6 / 10, s.size()) << "nothing was heard";
    std::size_t from = start + kRate / 20, count = kRate / 2;
    EXPECT_GT(toneEnergy(s, from, count, 220), 100 * toneEnergy(s, from, count, 440));
    int crossings = 0;
    for (std::size_t i = from + 1; i < from + count; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    EXPECT_NEAR(crossings, 220, 4);  // two per period over half a second
}

TEST_F(Mixer, LoopingSoundGoesOnAtItsLoopStartWithoutAGapEvenWhenFramesStall) {
    // A quiet intro, the loop start with a loud mark right after it, then the body. 441 Hz
    // repeats every 100 samples, so the seam is in phase. A short effect is decoded whole; the
    // longer one is streamed like the music, and here fed only every 200 ms, like a stalled
    // frame.
    struct Case {
        const char* name;
        long frames, loopStart;
    };
    for (Case c : {Case{"whole.ogg", 44100, 22050}, Case{"streamed.ogg", 132300, 110250}}) {
        SCOPED_TRACE(c.name);
        platform::audio::start();
        auto level = [&](long f) { return f < c.loopStart ? 0.15f : f < c.loopStart + 4410 ? 0.6f : 0.3f; };
        std::string path = makeSound(c.name, c.frames / double(kRate), [&](long f) { return level(f) * sine(441, f); });
        std::vector<float> file = decode(path);
        ASSERT_EQ(file.size(), static_cast<std::size_t>(c.frames));
        int sound = platform::loadSound(path.c_str(), 3);
        ASSERT_GE(sound, 0);
        platform::setSoundLoopStart(sound, static_cast<int>(c.loopStart * 1000 / kRate));
        platform::playSound(sound, platform::Play::Loop);
        const long loop = c.frames - c.loopStart;
        runFor(static_cast<int>((c.frames + 2 * loop) * 1000 / kRate) + 400, 200);
        std::vector<float> s = heard();

        // What must be heard: the file once, then its part from the loop start, again and again.
        auto expected = [&](std::size_t k) {
            return k < file.size() ? file[k] : file[c.loopStart + (k - file.size()) % loop];
        };
        std::size_t start = align(s, onset(s, 0, 0.05), file);
        const std::size_t span = c.frames + 2 * loop;
        ASSERT_LT(start + span, s.size()) << "fewer than two returns were heard";
        std::size_t worst = 0;
        double worstError = 0;
        for (std::size_t k = 0; k < span; ++k) {
            double error = std::fabs(s[start + k] - expected(k));
            if (error > worstError) worstError = error, worst = k;
        }
        // Mixing and 16-bit output leave the samples within a few steps; a gap, a repeated or
        // skipped piece, or a wrong loop start does not.
        EXPECT_LT(worstError, 0.002) << "worst at sample " << worst << " after the start";
    }
}

// The player's volumes scale what the game sets: 50 is half the game's value, 10 dB quieter.
// Music follows the music volume, every other sound the effects volume; a minimised window is
// silent.
TEST_F(Mixer, PlayersVolumesScaleTheGamesAndSilenceMutesEverything) {
    const std::string path = makeSound("level.ogg", 0.5, [](long f) { return 0.5f * sine(500, f); });
    const std::string settings = (folder() / "settings.ini").string();
    struct Case {
        const char* file;
        bool music, silenced;
        double expectedRatio;  // to the loudness at 100
    } cases[] = {
        {"music_volume = 50\neffects_volume = 0\n", true, false, std::pow(10.0, -0.5)},
        {"music_volume = 0\neffects_volume = 50\n", false, false, std::pow(10.0, -0.5)},
        {"music_volume = 0\n", true, false, 0},
        {"effects_volume = 0\n", false, false, 0},
        {"", true, true, 0},
    };
    auto loudness = [&](const char* file, bool music, bool silenced) {
        std::ofstream(settings) << file;
        platform::useSettingsFile(settings);
        platform::audio::start();
        const int sound = platform::loadSound(path.c_str(), 1);
        if (music) platform::markAsMusic(sound);
        platform::setSoundVolume(sound, 255);
        platform::audio::silence(silenced);
        platform::playSound(sound, platform::Play::Once);
        runForSamples(kRate * 6 / 10);
        platform::audio::silence(false);
        const std::vector<float> s = heard();
        // A stretch well inside the half-second sound, however long the device ran.
        const std::size_t start = onset(s, 0, 0.002);
        return start == s.size() ? 0.0 : rms(s, start + kRate / 20, kRate * 3 / 10);
    };
    for (const bool music : {false, true}) {
        const double full = loudness("", music, false);
        ASSERT_GT(full, 0.01) << "nothing was heard";
        for (const Case& c : cases) {
            if (c.music != music) continue;
            EXPECT_NEAR(loudness(c.file, c.music, c.silenced) / full, c.expectedRatio, 0.02)
                << c.file << (c.silenced ? " silenced" : "");
        }
    }
    platform::useSettingsFile("");
}

TEST_F(Mixer, FourthPlayOfAThreeBufferSoundCutsTheOldestAndStillSounds) {
    std::string path = makeSound("one.ogg", 1.0, [](long f) { return 0.2f * sine(500, f); });
    int sound = platform::loadSound(path.c_str(), 3);
    ASSERT_GE(sound, 0);
    for (int i = 0; i < 3; ++i) platform::playSound(sound, platform::Play::Once);
    runFor(500);
    platform::playSound(sound, platform::Play::Once);
    runFor(1600);
    std::vector<float> s = heard();
    std::size_t start = onset(s, 0, 0.05);
    ASSERT_LT(start + kRate * 18 / 10, s.size()) << "nothing was heard";
    // The fourth play started about 0.5 s in and runs a whole second.
    EXPECT_GT(rms(s, start + kRate * 12 / 10, 2205), 0.1);
    EXPECT_LT(rms(s, start + kRate * 17 / 10, 2205), 0.01);
}

TEST_F(Mixer, FrequencyOfZeroOrBelowSilencesATrackThatThenGoesOnWhereItWas) {
    for (int silence : {0, -1385}) {
        SCOPED_TRACE(silence);
        platform::audio::start();
        // One second of 300 Hz, then 700 Hz: long enough to be streamed like the music.
        std::string path =
            makeSound("two_tones.ogg", 2.5, [](long f) { return 0.4f * sine(f < kRate ? 300 : 700, f); });
        int sound = platform::loadSound(path.c_str(), 3);
        ASSERT_GE(sound, 0);
        platform::playSound(sound, platform::Play::Loop);
        runFor(600);
        platform::setSoundFrequency(sound, silence);
        runFor(600);
        platform::setSoundFrequency(sound, -1);
        runFor(800);
        std::vector<float> s = heard();

        std::size_t start = onset(s, 0, 0.05);
        ASSERT_LT(start, s.size()) << "nothing was heard";
        std::size_t hush = start;
        while (hush < s.size() && rms(s, hush, 441) > 0.01) hush += 441;
        std::size_t back = onset(s, hush, 0.05);
        ASSERT_LT(back + kRate / 2, s.size()) << "it never came back";
        EXPECT_GT(back - hush, static_cast<std::size_t>(kRate * 4 / 10)) << "too short a silence";
        // Halted about 0.6 s in: 0.4 s of the low tone are left, then the high one.
        std::size_t low = back + kRate / 5, high = back + kRate * 6 / 10;
        EXPECT_GT(toneEnergy(s, low, 2205, 300), 10 * toneEnergy(s, low, 2205, 700));
        EXPECT_GT(toneEnergy(s, high, 2205, 700), 10 * toneEnergy(s, high, 2205, 300));
    }
}

TEST_F(Mixer, MissingOrDamagedFilesGiveAnInvalidHandleThatEveryCallIgnores) {
    std::string damaged = (folder() / "damaged.ogg").string();
    std::ofstream(damaged) << "OggS but not really a sound";
    for (std::string path : {(folder() / "absent.ogg").string(), damaged}) {
        int sound = platform::loadSound(path.c_str(), 3);
        EXPECT_EQ(sound, -1) << path;
        platform::setSoundVolume(sound, 170);
        platform::setSoundLoopStart(sound, 100);
        platform::playSound(sound, platform::Play::Loop);
        platform::setSoundFrequency(sound, 0);
        platform::stopSound(sound);
    }
    for (int stray : {-7, 12345}) platform::playSound(stray, platform::Play::Once);
    platform::audio::service();
}

// A machine without sound: the device cannot open, yet loading and playing go on quietly.
TEST(NoSoundDevice, EverySoundCallStillWorksSilently) {
    std::string path = (wavecapture::folder() / "quiet.ogg").string();
    ASSERT_TRUE(assetgen::writeOgg(path, std::vector<float>(4410, 0.1f), 1, kRate, 0.5f, 20061));
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            // A fresh process: OpenAL has not read its configuration yet.
            setenv("ALSOFT_CONF", "/dev/null", 1);
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            platform::audio::start();
            int sound = platform::loadSound(path.c_str(), 3);
            platform::setSoundVolume(sound, 170);
            platform::playSound(sound, platform::Play::Loop);
            platform::setSoundFrequency(sound, 22050);
            platform::audio::service();
            platform::stopSound(sound);
            platform::audio::stop();
            std::filesystem::remove_all(wavecapture::folder());  // this process's own folder
            std::exit(sound >= 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "no sound device");
}

}  // namespace
