/*
 * Builds one looping track as two scores, an intro that adds instruments step by step and a body
 * of verse, chorus and bridge, eight bars each. Both scores end in the same fill, so the body's
 * first bar is approached alike from the intro and from its own end.
 */
#include <string>
#include <vector>

#include "assetgen/song.h"

namespace assetgen {

namespace {
// One bar of the full band over a chord.
void band(Score& s, int bar, const std::string& chord, bool full) {
    // In a full bar the pad goes up from 0.6 to 0.8 and the open hat joins, while the pluck drops
    // from 0.75 to 0.6.
    s.chord(bar, 1, Voice::Pad, chord, 4, full ? 0.8f : 0.6f);
    s.line(bar, Voice::Bass, chord, "R.R.8.R.R.R.8.5.", 4, 2);
    s.line(bar, Voice::Pluck, chord, "R358R358R358R358", 4, 4, full ? 0.6f : 0.75f, -0.35f, 0.3f);
    s.drums(bar, Voice::Kick, "x.....x...x.....", 4);
    s.drums(bar, Voice::Snare, "....x.......x...", 4);
    s.drums(bar, Voice::Hat, "xoxoxoxoxoxoxoxo", 4, 0.9f, 0.3f);
    if (full) s.drums(bar, Voice::OpenHat, "..o...o...o...o.", 4, 0.8f, -0.2f);
}

// The bar that ends the intro and the body alike: a snare run into the loop point.
void fill(Score& s, int bar) {
    // The chord is fixed at D, matching the last entry of both the verse and the bridge; a change
    // to either ending has to be made here too.
    s.chord(bar, 1, Voice::Pad, "D", 4, 0.8f);
    s.line(bar, Voice::Bass, "D", "R.R.8.R.R-R-8-5-", 4, 2);
    s.drums(bar, Voice::Kick, "x.....x...x.....", 4);
    s.drums(bar, Voice::Snare, "....x...xoxoxxxx", 4);
    s.drums(bar, Voice::Tom, "............x.x.", 4, 0.8f, 0.3f, 50);
    s.drums(bar, Voice::Hat, "xoxoxoxo........", 4, 0.9f, 0.3f);
}
}  // namespace

// MORVELTIN02(修正), a game track: bright and driving, E minor, 170 BPM. Eight bars of intro
// (11294 ms) build up; the 24-bar body loops.
Song composeDrivingTrack() {
    Song song;
    // 8 bars of 4 beats at 170 BPM last 32 * 60000 / 170 = 11294 ms. The game's track list holds
    // the same number, so tempo or intro length cannot change here alone.
    song.loopStartMs = 11294;
    song.introBars = 8;
    song.bodyBars = 24;
    song.echoBeats = 0.75;

    const std::vector<std::string> verse{"Em", "C", "D", "Bm", "Em", "C", "D", "D"};
    Score& intro = song.intro;
    // Stops before bar 7, which belongs to the fill. Hats thicken at bar 2; at bar 4 the kick
    // pattern changes and pluck, pad and snare enter.
    for (int bar = 0; bar < 7; ++bar) {
        const std::string& c = verse[bar];
        intro.line(bar, Voice::Bass, c, "R.R.8.R.R.R.8.5.", 4, 2);
        intro.drums(bar, Voice::Kick, bar < 4 ? "x...x...x...x..." : "x.....x...x.....", 4);
        intro.drums(bar, Voice::Hat, bar < 2 ? "..x...x...x...x." : "xoxoxoxoxoxoxoxo", 4, 0.9f, 0.3f);
        if (bar >= 4) {
            intro.line(bar, Voice::Pluck, c, "R358R358R358R358", 4, 4, 0.7f, -0.35f, 0.3f);
            intro.chord(bar, 1, Voice::Pad, c, 4, 0.6f);
            intro.drums(bar, Voice::Snare, "....x.......x...", 4);
        }
    }
    fill(intro, 7);
    intro.drums(0, Voice::Crash, "x", 1, 0.7f);

    Score& s = song.body;
    const std::vector<std::string> chorus{"C", "D", "Em", "Em", "C", "D", "B7", "B7"};
    const std::vector<std::string> bridge{"Am", "Bm", "C", "D", "Am", "Bm", "C", "D"};
    for (int bar = 0; bar < 23; ++bar) {
        // Each table covers eight bars, so the section's first bar is subtracted: bar 10 takes
        // chorus[2], Em, and bar 18 takes bridge[2], C.
        const std::string& c = bar < 8 ? verse[bar] : bar < 16 ? chorus[bar - 8] : bridge[bar - 16];
        band(s, bar, c, bar >= 8 && bar < 16);
    }
    fill(s, 23);
    for (int bar : {0, 8, 16}) s.drums(bar, Voice::Crash, "x", 1, 0.8f);
    // Each melody has 64 entries, two to a beat, which fills its eight bars exactly; more would
    // run into the next section. The space closing each string piece keeps the last entry apart
    // from the first of the next piece.
    s.melody(0, Voice::Lead,
             "e5 - - b4 e5 - f#5 g5 - - e5 - d5 - c5 - d5 - - a4 d5 - e5 f#5 - - d5 - b4 - - - "
             "e5 - - b4 e5 - f#5 g5 - - a5 - g5 - e5 - f#5 - - - d5 - e5 f#5 a5 - - - - - . . ",
             2, 1.0f, 0.0f, 0.3f);
    s.melody(8, Voice::Lead,
             "g5 - e5 - g5 - a5 - f#5 - d5 - a5 - - - g5 - f#5 - e5 - b4 - e5 - - - - - . . "
             "g5 - e5 - g5 - c6 - b5 - a5 - f#5 - d5 - d#5 - f#5 - b5 - a5 - f#5 - - - d#5 - . . ",
             2, 1.0f, 0.0f, 0.3f);
    s.melody(16, Voice::Chip,
             "a5 - e5 - a5 - c6 - b5 - f#5 - b5 - d6 - c6 - g5 - e5 - g5 - d6 - a5 - f#5 - a5 - "
             "a5 - g5 - e5 - - - b5 - a5 - f#5 - - - c6 - b5 - g5 - e5 - f#5 - - - d5 - . . ",
             2, 0.9f, 0.15f, 0.35f);
    return song;
}

}  // namespace assetgen
