#pragma once
// A small sequencer: notes written as text, bar by bar.
//
// Melodies are tokens, one per step: a note name with octave ("e5", "f#4", "bb5") starts a
// note, "-" holds the one before, "." is a rest. Drum patterns are one character per step:
// "x" full, "o" softer, "g" a ghost note, "." nothing. Chord lines name a chord per bar ("Em",
// "C", "B7", "Fmaj7", "Dm7", "Asus4") and play its tones by pattern: "R" root, "3", "5", "7"
// chord tones, "8" the root an octave up, "-" hold, "." rest.

#include <string>
#include <vector>

#include "assetgen/synth.h"

namespace assetgen {

std::vector<int> chordTones(const std::string& name, int octave);  // root first, then upward

class Score {
public:
    explicit Score(int beatsPerBeatGroup) : beatsPerBar_(beatsPerBeatGroup) {}
    int beatsPerBar() const { return beatsPerBar_; }

    void melody(int bar, Voice voice, const std::string& tokens, int stepsPerBeat, float velocity = 1, float pan = 0,
                float echo = 0, int transpose = 0);
    void drums(int bar, Voice voice, const std::string& pattern, int stepsPerBeat, float velocity = 1, float pan = 0,
               int pitch = 60);
    // A held chord over `bars` bars, its tones spread across the stereo field.
    void chord(int bar, int bars, Voice voice, const std::string& name, int octave, float velocity = 1, float echo = 0);
    // Chord tones by pattern within one bar.
    void line(int bar, Voice voice, const std::string& chordName, const std::string& pattern, int stepsPerBeat,
              int octave, float velocity = 1, float pan = 0, float echo = 0);

    const std::vector<NoteEvent>& notes() const { return notes_; }

private:
    void add(NoteEvent note);
    int beatsPerBar_;
    std::vector<NoteEvent> notes_;
};

}  // namespace assetgen
