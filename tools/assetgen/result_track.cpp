#include <string>
#include <vector>

#include "assetgen/song.h"

namespace assetgen {

namespace {
void ballad(Score& s, int bar, const std::string& chord, bool drums) {
    s.line(bar, Voice::EPiano, chord, "R-35-8-5R-35-8-5", 4, 3, 0.55f, 0.0f, 0.15f);
    s.line(bar, Voice::Bass, chord, "R-----R-.-R---5-", 4, 2, 0.8f);
    s.chord(bar, 1, Voice::Pad, chord, 4, 0.45f);
    if (!drums) return;
    s.drums(bar, Voice::Kick, "x......xx.......", 4, 0.8f);
    s.drums(bar, Voice::Snare, "....o.......o...", 4, 0.7f);
    s.drums(bar, Voice::Hat, "x.o.x.o.x.o.x.oo", 4, 0.7f, 0.3f);
}

const std::vector<std::string> kChordsA{"C", "G", "Am", "Em", "F", "C", "Dm", "G",
                                        "C", "G", "Am", "Em", "F", "G", "C",  "C"};
const char* kTuneA =
    "e5 - - - g5 - c6 - b5 - - - a5 - g5 - a5 - - - e5 - - - g5 - - - - - . . "
    "f5 - a5 - c6 - a5 - b5 - - - d6 - b5 - c6 - - - - - - - - - - - . . . . ";
}  // namespace

// MORVELTIN04, result and ranking: warm and reflective, C major, 120 BPM, an e-piano ballad
// with a singing lead. A pickup bar and the 16-bar first theme fill the intro (34000 ms); the
// 16-bar second theme loops and ends on the same bar of C as the intro.
Song composeResultTrack() {
    Song song;
    song.loopStartMs = 34000;
    song.introBars = 17;
    song.bodyBars = 16;
    song.echoBeats = 0.75;

    Score& intro = song.intro;
    intro.line(0, Voice::EPiano, "Fmaj7", "R-3-5-7-8-7-5-3-", 4, 3, 0.6f, 0.0f, 0.3f);
    intro.chord(0, 1, Voice::Pad, "G", 4, 0.4f);
    for (int bar = 0; bar < 16; ++bar) ballad(intro, bar + 1, kChordsA[bar], bar >= 4);
    intro.drums(5, Voice::Crash, "x", 1, 0.6f);
    intro.melody(9, Voice::Lead, kTuneA, 2, 0.8f, 0.0f, 0.35f);

    Score& s = song.body;
    const std::vector<std::string> chordsB{"F", "G", "Em", "Am", "Dm", "G", "C", "C",
                                           "F", "G", "Em", "Am", "F",  "G", "C", "C"};
    for (int bar = 0; bar < 16; ++bar) ballad(s, bar, chordsB[bar], true);
    s.drums(0, Voice::Crash, "x", 1, 0.6f);
    s.drums(8, Voice::Crash, "x", 1, 0.6f);
    s.melody(0, Voice::Lead,
             "a5 - - - c6 - f6 - e6 - - - d6 - b5 - g5 - - - b5 - e6 - e6 - - - c6 - a5 - "
             "f5 - a5 - d6 - f6 - e6 - d6 - b5 - g5 - c6 - - - - - e6 - g6 - - - - - . . "
             "a6 - - - g6 - f6 - e6 - - - d6 - b5 - c6 - - - b5 - g5 - a5 - - - c6 - e6 - "
             "f6 - e6 - d6 - c6 - b5 - - - d6 - g6 - e6 - - - - - - - - - - - . . . . ",
             2, 0.8f, 0.0f, 0.35f);
    return song;
}

}  // namespace assetgen
