/*
 * Builds a 16-bar loop by writing notes into the body score of one Song. A single pass over the
 * bars lays the backing from a chord table, thinner and softer for the first four bars. Two
 * melodies then go on top, from the fifth and the ninth bar to the end.
 */
#include <string>
#include <vector>

#include "assetgen/song.h"

namespace assetgen {

// MORVELTIN01, the title screen: cool, inviting synth-pop in A minor, 118 BPM. It loops whole,
// so bar 16's turnaround (E7) leads straight back into bar 1.
Song composeTitleTrack() {
    Song song;
    song.tempo = 118;
    song.bodyBars = 16;
    song.echoBeats = 0.75;
    Score& s = song.body;
    // One chord per bar: the loop indexes this list unchecked, so it needs an entry for every bar.
    const std::vector<std::string> chords{"F", "G", "Em", "Am", "F",  "G", "Em", "Am",
                                          "F", "G", "Em", "Am", "Dm", "G", "C",  "E7"};
    for (int bar = 0; bar < 16; ++bar) {
        const std::string& c = chords[bar];
        s.chord(bar, 1, Voice::Pad, c, 4, bar < 4 ? 0.7f : 1.0f);
        s.line(bar, Voice::Bass, c, "R.R.8.R.R.R.8.5.", 4, 2, 0.9f);
        s.line(bar, Voice::Pluck, c, "R538R538R538R535", 4, 4, bar < 4 ? 0.55f : 0.75f, 0.35f, 0.35f);
        s.drums(bar, Voice::Kick, "x...x...x...x...", 4);
        s.drums(bar, Voice::Hat, "..x...x...x...x.", 4, 1.0f, 0.25f);
        s.drums(bar, Voice::Shaker, "oxoxoxoxoxoxoxox", 4, 0.8f, -0.3f);
        if (bar >= 4) s.drums(bar, Voice::Snare, "....x.......x...", 4, 0.9f);
        if (bar == 4 || bar == 12) s.drums(bar, Voice::Crash, "x", 1, 0.8f);
    }
    // This adds to the pattern bar 15 already has, so step 12 carries a hit from both.
    s.drums(15, Voice::Snare, "............xoxx", 4, 0.7f);
    // The tune, from bar 5.
    s.melody(4, Voice::Chip,
             "c6 - a5 - g5 - a5 - b5 - - - g5 - d5 - e5 - g5 - b5 - a5 - a5 - - - - - . . "
             "c6 - a5 - g5 - a5 - d6 - - - b5 - g5 - g5 - b5 - e6 - d6 - c6 - - - a5 - . . "
             "f5 - a5 - d6 - c6 - b5 - - - d6 - b5 - c6 - e6 - g6 - e6 - g#5 - - - b5 - d6 - ",
             2, 1.0f, -0.1f, 0.4f);
    // 64 tokens at 8 a bar fill bars 8 to 15, ending together with the tune.
    s.melody(8, Voice::Lead,
             "a4 - - - - - - - b4 - - - - - - - g4 - - - - - - - a4 - - - - - - - "
             "a4 - - - - - - - b4 - - - - - - - c5 - - - - - - - b4 - - - - - - - ",
             2, 0.45f, 0.3f, 0.3f);
    return song;
}

}  // namespace assetgen
