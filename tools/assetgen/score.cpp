/*
 * Turns written notation into a flat list of note events, timed in beats from the start of bar 0.
 * Chord names become pitch numbers, with c4 at 60, and chord patterns are rewritten as melody
 * tokens, so one parser handles their holds and rests. Events stay in the order of the calls, not
 * sorted by time.
 */
#include "assetgen/score.h"

#include <cctype>
#include <sstream>

namespace assetgen {

namespace {
int noteClass(char letter) {
    switch (std::tolower(static_cast<unsigned char>(letter))) {
        case 'c': return 0;
        case 'd': return 2;
        case 'e': return 4;
        case 'f': return 5;
        case 'g': return 7;
        case 'a': return 9;
        case 'b': return 11;
    }
    return -1;
}

// "f#4" -> 66; -1 for anything that is not a note.
int parseNote(const std::string& token) {
    if (token.size() < 2) return -1;
    int pitch = noteClass(token[0]);
    if (pitch < 0) return -1;
    std::size_t i = 1;
    // A "b" is a flat only when more follows: "bb5" gives 11 - 1 + 72 = 82, while in "b5" the
    // second character is already the octave.
    if (token[i] == '#') ++pitch, ++i;
    else if (token[i] == 'b' && i + 1 < token.size()) --pitch, ++i;
    if (i >= token.size() || !std::isdigit(static_cast<unsigned char>(token[i]))) return -1;
    return pitch + 12 * (std::stoi(token.substr(i)) + 1);
}

std::vector<std::string> split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string token; in >> token;) out.push_back(token);
    return out;
}
}  // namespace

// Gives at least three tones, which line relies on when it indexes 0 to 2; an unlisted quality
// falls through to a major triad. "Bb" at octave 4 has base 70 and tones 70, 74 and 77.
std::vector<int> chordTones(const std::string& name, int octave) {
    int root = noteClass(name.empty() ? 'c' : name[0]);
    std::size_t i = 1;
    if (i < name.size() && name[i] == '#') ++root, ++i;
    else if (i < name.size() && name[i] == 'b') --root, ++i;
    const std::string quality = name.substr(i);
    const int base = root + 12 * (octave + 1);
    if (quality == "m") return {base, base + 3, base + 7};
    if (quality == "7") return {base, base + 4, base + 7, base + 10};
    if (quality == "m7") return {base, base + 3, base + 7, base + 10};
    if (quality == "maj7") return {base, base + 4, base + 7, base + 11};
    if (quality == "sus4") return {base, base + 5, base + 7};
    if (quality == "dim") return {base, base + 3, base + 6};
    return {base, base + 4, base + 7};
}

// The seed is the note's position counted from 1, so inserting a note shifts the seeds of those
// after it.
void Score::add(NoteEvent note) {
    note.seed = static_cast<std::uint32_t>(notes_.size() + 1);
    notes_.push_back(note);
}

void Score::melody(int bar, Voice voice, const std::string& tokens, int stepsPerBeat, float velocity, float pan,
                   float echo, int transpose) {
    const double step = 1.0 / stepsPerBeat, start = static_cast<double>(bar) * beatsPerBar_;
    NoteEvent* open = nullptr;
    std::size_t openIndex = 0;
    const std::vector<std::string> list = split(tokens);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string& token = list[i];
        if (token == "-") {
            // "e5 - -" at two steps per beat lasts 1.5 beats. A hold with no open note is silent
            // but still takes up its step.
            if (open) notes_[openIndex].beats += step;
            continue;
        }
        // A rest or unreadable token also closes the note, so a "-" after it extends nothing.
        open = nullptr;
        const int pitch = parseNote(token);
        if (pitch < 0) continue;
        add({start + i * step, step, pitch + transpose, velocity, voice, pan, echo, 0});
        openIndex = notes_.size() - 1;
        open = &notes_[openIndex];
    }
}

void Score::drums(int bar, Voice voice, const std::string& pattern, int stepsPerBeat, float velocity, float pan,
                  int pitch) {
    const double step = 1.0 / stepsPerBeat, start = static_cast<double>(bar) * beatsPerBar_;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Any other character is silent but still takes a step, as time comes from the index.
        const float level = c == 'x' ? 1.0f : c == 'o' ? 0.65f : c == 'g' ? 0.35f : 0.0f;
        if (level > 0) add({start + i * step, step, pitch, velocity * level, voice, pan, 0, 0});
    }
}

void Score::chord(int bar, int bars, Voice voice, const std::string& name, int octave, float velocity, float echo) {
    const std::vector<int> tones = chordTones(name, octave);
    for (std::size_t i = 0; i < tones.size(); ++i) {
        // The lowest tone sits left, the highest right: three tones at -0.6, 0 and 0.6, four at
        // -0.6, -0.2, 0.2 and 0.6.
        const float pan = tones.size() > 1 ? -0.6f + 1.2f * i / (tones.size() - 1) : 0.0f;
        add({static_cast<double>(bar) * beatsPerBar_, static_cast<double>(bars) * beatsPerBar_ - 0.05, tones[i],
             velocity, voice, pan, echo, 0});
    }
}

void Score::line(int bar, Voice voice, const std::string& chordName, const std::string& pattern, int stepsPerBeat,
                 int octave, float velocity, float pan, float echo) {
    const std::vector<int> tones = chordTones(chordName, octave);
    std::string tokens;
    for (char c : pattern) {
        int pitch = -1;
        if (c == 'R') pitch = tones[0];
        else if (c == '3') pitch = tones[1];
        else if (c == '5') pitch = tones[2];
        else if (c == '7') pitch = tones.size() > 3 ? tones[3] : tones[0] + 12;
        else if (c == '8') pitch = tones[0] + 12;
        else if (c == '0') pitch = tones[1] + 12;  // the third, an octave up
        // Spelled so that parseNote reads the same number back: 70 becomes "a#4", which is 9 + 1 +
        // 60.
        if (pitch >= 0) {
            static const char* names[] = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
            tokens += std::string(names[pitch % 12]) + std::to_string(pitch / 12 - 1) + " ";
        } else if (c == '-' || c == '.') {
            tokens += std::string(1, c) + " ";
        }
    }
    melody(bar, voice, tokens, stepsPerBeat, velocity, pan, echo);
}

}  // namespace assetgen
