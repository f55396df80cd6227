/*
 * Renders a song to stereo samples: the intro, then one pass of the body. The body is rendered
 * apart so that its ringing end can wrap round, and both are mixed before the echo runs over the
 * whole. A single gain then sets the level.
 */
#include "assetgen/song.h"

#include <algorithm>
#include <cmath>

#include "assetgen/asset_list.h"

namespace assetgen {

// With an intro, the beat is fitted to the loop point and tempo is ignored: 29142 ms over 17 bars
// of 3 beats gives about 0.571 s, or 105 beats per minute.
double secondsPerBeat(const Song& song) {
    if (song.introBars > 0) return song.loopStartMs / 1000.0 / (song.introBars * song.intro.beatsPerBar());
    return 60.0 / song.tempo;
}

namespace {
void renderAll(const Score& score, std::size_t offset, double beatSeconds, MixBuffers& mix) {
    for (const NoteEvent& note : score.notes()) {
        // Rounded from the absolute beat, so rounding errors do not add up along the track.
        const std::size_t start =
            offset + static_cast<std::size_t>(std::llround(note.beat * beatSeconds * kSampleRate));
        renderNote(note, start, note.beats * beatSeconds, mix);
    }
}

// Ping-pong echo with a darkening feedback path.
void addEcho(MixBuffers& mix, std::size_t delay, float feedback) {
    const std::size_t n = mix.left.size();
    std::vector<float> tapLeft(n), tapRight(n);
    float dampLeft = 0, dampRight = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float fromLeft = i >= delay ? tapLeft[i - delay] : 0.0f;
        const float fromRight = i >= delay ? tapRight[i - delay] : 0.0f;
        dampLeft += 0.35f * (fromRight - dampLeft);
        dampRight += 0.35f * (fromLeft - dampRight);
        // The sends enter on the left, cross to the right one delay later and return after two. At
        // feedback 0.4 the low tones fall to 0.4, then 0.16; higher ones fade faster through the
        // damping.
        tapLeft[i] = 0.5f * (mix.echoLeft[i] + mix.echoRight[i]) + feedback * dampLeft;
        tapRight[i] = feedback * dampRight;
        mix.left[i] += 0.55f * tapLeft[i];
        mix.right[i] += 0.55f * tapRight[i];
    }
}
}  // namespace

StereoSamples renderSong(const Song& song) {
    const double beatSeconds = secondsPerBeat(song);
    const std::size_t loopStart = static_cast<std::size_t>(std::llround(song.loopStartMs * (kSampleRate / 1000.0)));
    const std::size_t body =
        static_cast<std::size_t>(std::llround(song.bodyBars * song.body.beatsPerBar() * beatSeconds * kSampleRate));
    const std::size_t tail = 6 * kSampleRate;  // longer than any note rings

    // The body once, with what rings past its end folded back onto its opening: exactly what a
    // repeat of the body sounds like after the one before it.
    MixBuffers folded(body + tail);
    renderAll(song.body, 0, beatSeconds, folded);
    MixBuffers mix(loopStart + 2 * body);
    renderAll(song.intro, 0, beatSeconds, mix);
    for (std::size_t i = 0; i < body + tail; ++i)
        for (std::size_t pass = 0; pass < 2; ++pass) {
            // The modulo wraps the tail, even one longer than the body: sample body + 100 lands at
            // 100. The body must not be empty.
            const std::size_t at = loopStart + pass * body + i % body;
            mix.left[at] += folded.left[i];
            mix.right[at] += folded.right[i];
            mix.echoLeft[at] += folded.echoLeft[i];
            mix.echoRight[at] += folded.echoRight[i];
        }
    // Two passes, so the echo has settled by the one that is kept.
    addEcho(mix, static_cast<std::size_t>(std::llround(song.echoBeats * beatSeconds * kSampleRate)), song.echoFeedback);

    StereoSamples out;
    out.left.assign(mix.left.begin(), mix.left.begin() + loopStart);
    out.right.assign(mix.right.begin(), mix.right.begin() + loopStart);
    // Leaves out the first pass, which takes the intro's echoes past the loop start.
    out.left.insert(out.left.end(), mix.left.begin() + loopStart + body, mix.left.end());
    out.right.insert(out.right.end(), mix.right.begin() + loopStart + body, mix.right.end());
    // The floor keeps a silent song from dividing by zero.
    float peak = 1e-6f;
    for (std::size_t i = 0; i < out.left.size(); ++i)
        peak = std::max({peak, std::fabs(out.left[i]), std::fabs(out.right[i])});
    const float gain = 0.84f / peak;
    for (float& s : out.left) s *= gain;
    for (float& s : out.right) s *= gain;
    return out;
}

}  // namespace assetgen
