#include <string>
#include <vector>

#include "assetgen/song.h"

namespace assetgen {

namespace {
// A gentle waltz bar: the bass on the downbeat, the chord on two and three.
void waltz(Score& s, int bar, const std::string& chord) {
    s.line(bar, Voice::EPiano, chord, "R-----", 2, 2, 0.8f, -0.2f);
    s.line(bar, Voice::EPiano, chord, "..35..", 2, 4, 0.45f, 0.2f);
    s.line(bar, Voice::EPiano, chord, "....35", 2, 4, 0.4f, 0.25f);
    s.chord(bar, 1, Voice::Pad, chord, 4, 0.35f);
    s.drums(bar, Voice::Shaker, "x.o.o.", 2, 0.5f, 0.4f);
}

const char* kThemeA =
    "a5 - - - c6 - g5 - - - e5 - f5 - - - a5 - e5 - - - - - "
    "d5 - f5 - bb5 - a5 - - - f5 - g5 - a5 - bb5 - c6 - - - - - "
    "a5 - - - c6 - g5 - - - e5 - f5 - - - d6 - c6 - - - a5 - "
    "bb5 - a5 - g5 - e5 - - - g5 - f5 - - - - - - - - - . . ";
const std::vector<std::string> kChordsA{"F", "C", "Dm", "Am", "Bb", "F", "Gm", "C",
                                        "F", "C", "Dm", "Am", "Bb", "C", "F",  "F"};
}  // namespace

// MORVELTIN03, the pause screen: a calm waltz in F major, a music box over a soft e-piano.
// One bar of swell and the 16-bar theme fill the intro (29142 ms); a second theme and the
// first again make the 24-bar body, so both end on the same cadence.
Song composePauseTrack() {
    Song song;
    song.loopStartMs = 29142;
    song.introBars = 17;
    song.bodyBars = 24;
    song.echoBeats = 1.5;
    song.echoFeedback = 0.4f;
    song.intro = Score(3);
    song.body = Score(3);

    Score& intro = song.intro;
    intro.chord(0, 1, Voice::Pad, "Fmaj7", 4, 0.5f);
    intro.line(0, Voice::EPiano, "Fmaj7", "R35785", 2, 3, 0.5f, 0.0f, 0.3f);
    for (int bar = 0; bar < 16; ++bar) waltz(intro, bar + 1, kChordsA[bar]);
    intro.melody(1, Voice::Bell, kThemeA, 2, 0.8f, 0.1f, 0.35f);

    Score& s = song.body;
    const std::vector<std::string> chordsB{"Dm", "Bb", "F", "C", "Dm", "Bb", "Gm", "C"};
    for (int bar = 0; bar < 8; ++bar) waltz(s, bar, chordsB[bar]);
    for (int bar = 0; bar < 16; ++bar) waltz(s, bar + 8, kChordsA[bar]);
    s.melody(0, Voice::Bell,
             "d6 - c6 - a5 - bb5 - - - f5 - a5 - g5 - f5 - g5 - - - - - "
             "d6 - c6 - a5 - d6 - - - f6 - e6 - d6 - bb5 - c6 - - - - - ",
             2, 0.8f, 0.1f, 0.35f);
    s.melody(8, Voice::Bell, kThemeA, 2, 0.8f, -0.1f, 0.35f);
    s.melody(8, Voice::Chip, kThemeA, 2, 0.18f, 0.3f, 0.2f, -12);
    return song;
}

}  // namespace assetgen
