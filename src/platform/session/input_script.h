#pragma once
// The input-script language: one `FRAME COMMAND ARGS` a line, `#` starts a comment. The headless
// runner plays scripts, and a journal of a real session is a script too: its first line names the
// journal format and the game's version, and its last command is `end`.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace platform {

// One line of a script, already parsed.
struct ScriptEvent {
    enum Kind { Key, Mouse, Button, Text, Close, Seed, Clock, Pad, Stick, Edit, End, Writes, Focus };
    long long frame = 0;
    Kind kind = Key;
    int code = 0;  // Key, Edit: scan code; Button: bit index; Pad: PadButton
    // Key, Button, Pad; Writes: true = refuse file writes from here on; Focus: true = lost
    // Seed past frame 0: true = the game built on it draws its scenery from a source of its own
    bool down = false;
    int x = 0, y = 0;        // Mouse; Stick
    std::string text;        // Text (UTF-8)
    std::uint32_t seed = 0;  // Seed
    std::vector<int> clock;  // Clock: the counter's readings during the frame, in order
};

constexpr const char* kJournalMagic = "torumerika-journal";
// Format 1 is every journal's first; format 2 is a journal that also holds `F seed S` past frame
// 0 (the random source reseeded there with a seed the ranking server issued). A journal is
// written as format 1 and only becomes format 2 when its session reseeds. Format 3 is format 2
// whose reseeded games draw the scenery's colours from a source of their own (so the clock's
// ticks move no target); a game writes 3 where it wrote 2 before, and 2 replays as it did.
constexpr int kJournalFormat = 1;
constexpr int kJournalFormatReseeds = 2;
constexpr int kJournalFormatOwnScenery = 3;
// Bounds a replay accepts. A file: twice the size the last-session journal is capped at. Frames:
// five hours of play at 60 a second (the last-session journal holds about an hour and a half).
// The clock: a step of a day at most between two readings (a machine suspended mid-game).
constexpr std::size_t kMostScriptBytes = 16u << 20;
constexpr long long kMostJournalFrames = 5LL * 60 * 60 * 60;
constexpr long long kMostClockStep = 24LL * 60 * 60 * 1000;

// The game's release ("1.1.0"): a journal replays exactly only with the game that recorded it.
std::string gameRelease();
// The first line of a journal written by this game.
std::string journalHeader();

// Parses a script into `events`, sorted by frame (lines of one frame keep their order). A
// journal must carry this game's format and release and end with `end`. On a bad line returns
// false and says which line and why in `error`.
// With `journalOnly`, anything but a journal (its first line) is refused at line 1.
bool parseInputScript(std::istream& in, std::vector<ScriptEvent>& events, std::string& error, bool journalOnly = false);
// The same for the file at `path`; `error` then starts with the path.
bool loadInputScript(const std::string& path, std::vector<ScriptEvent>& events, std::string& error);
// The same for a replay: only a regular file, and only a journal (its first line and its `end`).
bool loadJournal(const std::string& path, std::vector<ScriptEvent>& events, std::string& error);

}  // namespace platform
