#pragma once
// A track as the game plays it: an intro heard once, then a body that repeats from the loop
// start. What rings over the body's end (releases, echoes) is folded into its opening, so the
// jump back is seamless; the intro's last bar matches the body's, so the first entry is too.

#include <vector>

#include "assetgen/score.h"

namespace assetgen {

struct Song {
    int loopStartMs = 0;  // where the game loops back to; the intro fills exactly this
    double tempo = 120;   // beats per minute, used only when there is no intro to fit
    int introBars = 0;
    int bodyBars = 16;
    double echoBeats = 0.75;
    float echoFeedback = 0.35f;
    Score intro{4};
    Score body{4};
};

struct StereoSamples {
    std::vector<float> left, right;
};

double secondsPerBeat(const Song& song);
// The whole file: intro, then one pass of the body; loud parts peak just below full scale.
StereoSamples renderSong(const Song& song);

// The tracks, each in its own file.
Song composeTitleTrack();    // MORVELTIN01: the title screen
Song composeDrivingTrack();  // MORVELTIN02(修正): a game track, bright and fast
Song composePauseTrack();    // MORVELTIN03: the pause screen
Song composeResultTrack();   // MORVELTIN04: result and ranking
Song composeTenseTrack();    // MORVELTIN05: a game track, dark and tense

}  // namespace assetgen
