/*
 * Writes a looping track as patterns, one bar at a time, into the two scores of a Song. groove
 * lays down a regular bar and turn a closing one; composeTenseTrack strings them together and adds
 * the crashes and melodies on top. Bar numbers start again at 0 in the body.
 */
#include <string>
#include <vector>

#include "assetgen/song.h"

namespace assetgen {

namespace {
void groove(Score& s, int bar, const std::string& chord, bool lift) {
    // lift strengthens only the acid line and the pad; the drums stay the same.
    s.line(bar, Voice::Acid, chord, "R.R8.RR5R.8R.R8R", 4, 2, lift ? 1.0f : 0.75f);
    s.drums(bar, Voice::Kick, "x.....x...x..x..", 4);
    s.drums(bar, Voice::Clap, "....x.......x...", 4, 0.9f);
    s.drums(bar, Voice::Snare, "..g.......g....g", 4, 0.8f);
    s.drums(bar, Voice::Hat, "x.xxx.xxx.xxx.xo", 4, 0.8f, 0.35f);
    s.chord(bar, 1, Voice::Pad, chord, 3, lift ? 0.9f : 0.6f);
}

// Closes the intro and the body: the toms tumble into the loop point.
void turn(Score& s, int bar) {
    s.line(bar, Voice::Acid, "A", "R.R8.RR5R.8R....", 4, 2, 0.9f);
    s.chord(bar, 1, Voice::Pad, "A", 3, 0.8f);
    s.drums(bar, Voice::Kick, "x.....x...x.....", 4);
    s.drums(bar, Voice::Clap, "....x...........", 4, 0.9f);
    // The two tom patterns fill each other's gaps, so the toms alternate over the last six steps,
    // where hat and clap are silent.
    s.drums(bar, Voice::Tom, "..........x.x.x.", 4, 0.9f, -0.3f, 57);
    s.drums(bar, Voice::Tom, "...........x.x.x", 4, 0.9f, 0.3f, 50);
    s.drums(bar, Voice::Hat, "x.xxx.xxx.......", 4, 0.8f, 0.35f);
}
}  // namespace

// MORVELTIN05, the other game track: dark and tense, D minor, 127.5 BPM, an acid bass under a
// square-wave motif. Six bars of intro (11294 ms); the 16-bar body loops.
Song composeTenseTrack() {
    Song song;
    // Must match introBars: 6 bars of 4 beats at 127.5 BPM are 24 * 60000 / 127.5 = 11294 ms.
    song.loopStartMs = 11294;
    song.introBars = 6;
    song.bodyBars = 16;
    song.echoBeats = 0.75;
    song.echoFeedback = 0.45f;

    Score& intro = song.intro;
    const std::vector<std::string> start{"Dm", "Dm", "Bb", "A", "Dm"};
    for (int bar = 0; bar < 5; ++bar) {
        // Builds from 0.4 to 0.88 over the five bars; turn supplies the sixth.
        intro.line(bar, Voice::Acid, start[bar], "R.R8.RR5R.8R.R8R", 4, 2, 0.4f + 0.12f * bar);
        intro.drums(bar, Voice::Hat, "x.xxx.xxx.xxx.xo", 4, 0.6f, 0.35f);
        if (bar >= 2) intro.drums(bar, Voice::Kick, "x...x...x...x...", 4);
        if (bar >= 3) intro.chord(bar, 1, Voice::Pad, start[bar], 3, 0.6f);
    }
    intro.melody(2, Voice::Bell, "d5 - - - . . a4 - - - . . f5 - - - e5 - - - - - - - . . . . . . . . ", 4, 0.7f, 0.3f,
                 0.5f);
    turn(intro, 5);

    Score& s = song.body;
    const std::vector<std::string> chords{"Dm", "Dm", "Bb", "A",  "Dm", "Dm", "Gm", "A",
                                          "Bb", "C",  "Dm", "Dm", "Bb", "C",  "A",  "A"};
    // Bar 15 belongs to turn. lift begins at bar 8, together with the second crash and the change
    // from Chip to Lead.
    for (int bar = 0; bar < 15; ++bar) groove(s, bar, chords[bar], bar >= 8);
    turn(s, 15);
    for (int bar : {0, 8}) s.drums(bar, Voice::Crash, "x", 1, 0.8f);
    // This melody and the next have 64 steps, two to a beat, which fills eight bars exactly.
    s.melody(0, Voice::Chip,
             "a5 - - - f5 - e5 - d5 - - - - - . . f5 - - - d5 - c5 - c#5 - - - e5 - - - "
             "a5 - - - f5 - e5 - d5 - f5 - a5 - d6 - bb5 - a5 - g5 - f5 - e5 - - - c#5 - - - ",
             2, 1.0f, -0.15f, 0.45f);
    s.melody(8, Voice::Lead,
             "d6 - - - c6 - bb5 - c6 - - - g5 - - - a5 - f5 - d5 - f5 - a5 - - - - - . . "
             "d6 - - - f6 - e6 - e6 - - - c6 - - - c#6 - - - a5 - - - e5 - - - - - . . ",
             2, 0.85f, 0.1f, 0.35f);
    return song;
}

}  // namespace assetgen
