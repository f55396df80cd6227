/*
 * Renders five music tracks and five sound effects and writes them as Ogg files into one folder.
 * Two worker threads take the tracks while the calling thread writes the effects, and the results
 * are combined once both workers are joined. A file that cannot be written is reported on stderr
 * and the rest are still tried.
 */
#include "assetgen/audio_assets.h"

#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "assetgen/asset_list.h"
#include "assetgen/ogg_writer.h"
#include "assetgen/song.h"
#include "assetgen/sound_effects.h"

namespace assetgen {

namespace {
constexpr float kMusicQuality = 0.3f, kEffectQuality = 0.5f;

// Every file is stereo, the effects with the same sound on both sides.
bool writeStereo(const std::string& path, const std::vector<float>& left, const std::vector<float>& right,
                 float quality, int serial, const std::string& title) {
    // The loop indexes right by left's length, so right must be at least as long.
    std::vector<float> samples(left.size() * 2);
    for (std::size_t i = 0; i < left.size(); ++i) {
        samples[2 * i] = left[i];
        samples[2 * i + 1] = right[i];
    }
    return writeOgg(path, samples, 2, kSampleRate, quality, serial, {{"TITLE", title}, {"ARTIST", "トルメリカ"}});
}

bool writeTrack(const std::string& folder, int index, const std::function<Song()>& compose) {
    const StereoSamples samples = renderSong(compose());
    // Drops the ten characters of "MORVELTIN/", so the first track lands directly in folder as
    // MORVELTIN01.ogg, a name that also becomes its title.
    const std::string path = folder + "/" + (std::string(kTrackFiles[index].path).substr(10));
    if (writeStereo(path, samples.left, samples.right, kMusicQuality, 0x544d0100 + index,
                    path.substr(folder.size() + 1)))
        return true;
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return false;
}
}  // namespace

bool writeAudio(const std::string& folder) {
    // Matched to kTrackFiles by index, so both lists must keep the same order.
    const std::function<Song()> composers[5] = {composeTitleTrack, composeDrivingTrack, composePauseTrack,
                                                composeResultTrack, composeTenseTrack};
    // Each track is independent of the others; two at a time keep both cores busy.
    bool ok[5] = {true, true, true, true, true};
    std::vector<std::thread> workers;
    for (int half = 0; half < 2; ++half)
        workers.emplace_back([&, half] {
            // One worker takes tracks 0, 2 and 4, the other 1 and 3. Each writes only its own
            // elements of ok, so no lock is needed.
            for (int i = half; i < 5; i += 2) ok[i] = writeTrack(folder, i, composers[i]);
        });

    const std::function<std::vector<float>()> effects[5] = {shotEffect, hitEffect, menuMoveEffect, confirmEffect,
                                                            levelUpEffect};
    bool effectsOk = true;
    for (int i = 0; i < 5; ++i) {
        const std::vector<float> mono = effects[i]();
        const std::string path = folder + "/" + std::string(kEffectFiles[i]).substr(10);
        if (!writeStereo(path, mono, mono, kEffectQuality, 0x544d0200 + i, path.substr(folder.size() + 1))) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            effectsOk = false;
        }
    }
    // The workers must finish before ok is read, and destroying a thread still unjoined would end
    // the program.
    for (std::thread& worker : workers) worker.join();
    return effectsOk && ok[0] && ok[1] && ok[2] && ok[3] && ok[4];
}

}  // namespace assetgen
