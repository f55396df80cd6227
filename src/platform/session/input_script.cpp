/*
 * Turns the text of an input script or a journal into a list of events in frame order. The two
 * loaders first check what kind of file the path names, then share one path: the text is read line
 * by line, stripped of its comment, parsed into an event and held to the rules that span several
 * lines. A problem travels back as a string, empty when all is well, and each layer puts its line
 * number, frame or path in front. Events are appended to the caller's list, which keeps the lines
 * parsed before a bad one when the parse fails.
 */
#include "platform/session/input_script.h"

#include "game_version.h"

#include "platform/input/key_names.h"
#include "platform/input/pad_mapping.h"
#include "platform/text/quoted_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

constexpr const char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr const char kNoJournal[] = "this is no journal: its first line must name torumerika-journal";

// The whole word must be a number: strtoll stops at the x of "12x", so `end` falls short of the
// word's end. An empty word needs its own test, since there `end` would equal the word's end and
// it would pass as 0. errno is cleared first because strtoll sets it on overflow but does not
// reset it on success.
bool parseInteger(const std::string& word, long long& value) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(word.c_str(), &end, 10);
    return end == word.c_str() + word.size() && errno == 0;
}

// `value` may be overwritten even when the answer is false, so it counts only after true.
bool parseInRange(const std::string& word, long long low, long long high, long long& value) {
    return parseInteger(word, value) && value >= low && value <= high;
}

bool parseUpDown(const std::string& word, bool& down) {
    if (word == "down") down = true;
    else if (word == "up") down = false;
    else return false;
    return true;
}

// One line without its comment. Returns an empty string when it is fine.
// `format`: the journal's (0 for a script); from 2 on `seed` may come at any frame.
std::string parseLine(const std::string& line, std::vector<ScriptEvent>& events, int format) {
    // A plain script has format 0 and so falls under the rule of format 1: a seed at frame 0 only.
    const bool reseeds = format >= kJournalFormatReseeds;
    std::istringstream words(line);
    std::string frameWord, command;
    if (!(words >> frameWord)) return "";  // blank
    ScriptEvent event;
    if (!parseInteger(frameWord, event.frame) || event.frame < 0)
        return "a frame number (0 or more) must come first, not " + quotedText(frameWord);
    if (!(words >> command)) return "a command must follow the frame number";
    std::string a, b, extra;
    long long x = 0, y = 0;
    if (command == "key" || command == "edit") {
        event.kind = command == "key" ? ScriptEvent::Key : ScriptEvent::Edit;
        if (event.kind == ScriptEvent::Key && !(words >> a >> b)) return "'key' needs a key name and down or up";
        if (event.kind == ScriptEvent::Edit && !(words >> a)) return "'edit' needs a key name";
        event.code = scanCodeFromName(a);
        if (event.code < 0) return "unknown key " + quotedText(a);
        if (event.kind == ScriptEvent::Key && !parseUpDown(b, event.down))
            return "'key' needs down or up, not " + quotedText(b);
    } else if (command == "mouse") {
        // The range is checked while the numbers are still long long, so the casts to int below
        // cannot change them.
        if (!(words >> a >> b) || !parseInRange(a, INT_MIN, INT_MAX, x) || !parseInRange(b, INT_MIN, INT_MAX, y))
            return "'mouse' needs two whole numbers X Y";
        event.kind = ScriptEvent::Mouse;
        event.x = static_cast<int>(x);
        event.y = static_cast<int>(y);
    } else if (command == "button") {
        if (!(words >> a >> b)) return "'button' needs left, right or middle and down or up";
        event.kind = ScriptEvent::Button;
        if (a == "left") event.code = 0;
        else if (a == "right") event.code = 1;
        else if (a == "middle") event.code = 2;
        else if (a == "x1") event.code = 3;
        else if (a == "x2") event.code = 4;
        else return "unknown button " + quotedText(a);
        if (!parseUpDown(b, event.down)) return "'button' needs down or up, not " + quotedText(b);
    } else if (command == "text") {
        event.kind = ScriptEvent::Text;
        // Reading the command stopped before the space that follows it, so the rest of the line
        // starts with that space. Just one is removed: "5 text  hi" with two spaces types " hi".
        std::getline(words, event.text);
        if (!event.text.empty() && event.text[0] == ' ') event.text.erase(0, 1);
        if (event.text.empty()) return "'text' needs the text to type";
    } else if (command == "close") {
        event.kind = ScriptEvent::Close;
    } else if (command == "seed") {
        event.kind = ScriptEvent::Seed;
        if (!(words >> a) || !parseInRange(a, 0, 0xFFFFFFFFLL, x)) return "'seed' needs a number from 0 to 4294967295";
        if (event.frame != 0 && !reseeds) return "'seed' belongs to frame 0";
        event.seed = static_cast<std::uint32_t>(x);
        // Set only for a reseed past frame 0 in a format 3 journal. The same line in a format 2
        // journal leaves it false, which is how the two kinds of replay are told apart.
        event.down = event.frame != 0 && format >= kJournalFormatOwnScenery;
    } else if (command == "clock") {
        event.kind = ScriptEvent::Clock;
        // Takes words until the line runs out, so one line can carry several readings of a frame,
        // and a stray word is reported here as a bad reading.
        while (words >> a) {
            if (!parseInRange(a, 0, INT_MAX, x)) return "'clock' needs milliseconds (0 or more), not " + quotedText(a);
            event.clock.push_back(static_cast<int>(x));
        }
        if (event.clock.empty()) return "'clock' needs the milliseconds the counter reads";
    } else if (command == "pad") {
        if (!(words >> a >> b)) return "'pad' needs a button name and down or up";
        event.kind = ScriptEvent::Pad;
        event.code = padButtonFromName(a);
        if (event.code < 0) return "unknown pad button " + quotedText(a);
        if (!parseUpDown(b, event.down)) return "'pad' needs down or up, not " + quotedText(b);
    } else if (command == "stick") {
        if (!(words >> a >> b) || !parseInRange(a, -32768, 32767, x) || !parseInRange(b, -32768, 32767, y))
            return "'stick' needs two whole numbers X Y from -32768 to 32767";
        event.kind = ScriptEvent::Stick;
        event.x = static_cast<int>(x);
        event.y = static_cast<int>(y);
    } else if (command == "end") {
        event.kind = ScriptEvent::End;
    } else if (command == "focus") {
        if (!(words >> a)) return "'focus' needs lost or gained";
        if (a != "lost" && a != "gained") return "'focus' needs lost or gained, not " + quotedText(a);
        event.kind = ScriptEvent::Focus;
        event.down = a == "lost";
    } else if (command == "writes") {
        // Makes file writes fail from this frame on (or work again), as a full disk would.
        if (!(words >> a) || (a != "fail" && a != "ok")) return "'writes' needs fail or ok";
        event.kind = ScriptEvent::Writes;
        event.down = a == "fail";
    } else {
        return "unknown command " + quotedText(command);
    }
    // 'text' and 'clock' have used up the rest of the line themselves. For the other commands a
    // word left over is an error, so a mistyped line is not half obeyed.
    if (command != "text" && command != "clock" && (words >> extra))
        return "unexpected " + quotedText(extra) + " at the end";
    // Reached only when the whole line is good: a refused line adds no event.
    events.push_back(event);
    return "";
}

// The first line of a journal: `torumerika-journal FORMAT RELEASE [the build it came from]`.
// `number` is its format.
std::string checkHeader(const std::string& line, int& number) {
    std::istringstream words(line);
    std::string magic, format, release;
    words >> magic >> format >> release;
    // The caller has compared only the start of the line. Here the whole first word must match, so
    // a longer word that merely begins with the magic is refused.
    if (magic != kJournalMagic) return "the first word is " + quotedText(magic) + ", not '" + kJournalMagic + "'";
    number = 0;
    // Compared as text, so "01" is not taken for format 1. `number` stays 0 when no known format
    // matches.
    for (int known : {kJournalFormat, kJournalFormatReseeds, kJournalFormatOwnScenery})
        if (format == std::to_string(known)) number = known;
    if (number == 0)
        return "journal format " + quotedText(format) + " is not one this game reads (it reads " +
               std::to_string(kJournalFormat) + " to " + std::to_string(kJournalFormatOwnScenery) + ")";
    // Only the third word counts: in "torumerika-journal 1 1.1.0 (revision)" that is 1.1.0, and
    // the build named after it may differ.
    if (release != gameRelease())
        return "the journal was recorded by torumerika " +
               (release.empty() ? std::string("?") : printableText(release, 80)) + ", this is " + gameRelease() +
               ": the game's rules may differ";
    return "";
}

// The counter's readings, across the whole journal, never go back and never leap further than
// kMostClockStep: a replay paces itself by them.
std::string checkClock(const ScriptEvent& event, long long& last) {
    // `last` carries over from one event to the next and starts at -1, which lets the first
    // reading be any number from 0 up. After a reading of 100, 86400100 still passes, being
    // exactly one day later, and 86400101 is refused.
    for (int reading : event.clock) {
        if (reading < last)
            return "the clock goes back from " + std::to_string(last) + " to " + std::to_string(reading) + " ms";
        if (last >= 0 && reading - last > kMostClockStep)
            return "the clock leaps " + std::to_string(reading - last) + " ms (at most " +
                   std::to_string(kMostClockStep) + ")";
        last = reading;
    }
    return "";
}

// The lines of a regular file, counted ahead so that its events take their room once, not
// twice over as a growing list would. Reads no further than a script may reach.
std::size_t countLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Starts at 1 for a last line without a newline: "a\nb" gives 2. A file that ends in a newline
    // counts one too many, which only reserves a spare place.
    std::size_t lines = 1, read = 0;
    char block[1 << 16];
    // The last block is usually short and sets the stream's fail state, yet gcount() still tells
    // what it held. The next read then yields 0 and ends the loop.
    while (read <= kMostScriptBytes && in.read(block, sizeof block).gcount() > 0) {
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        lines += static_cast<std::size_t>(std::count(block, block + got, '\n'));
        read += got;
    }
    return lines;
}

}  // namespace

std::string gameRelease() {
    // The version reads "torumerika 1.1.0 (revision)".
    std::istringstream words(TORUMERIKA_VERSION_TEXT);
    std::string name, release;
    words >> name >> release;
    return release;
}

// Keeps everything after the version's first word, so "torumerika 1.1.0 (revision)" becomes
// "torumerika-journal 1 1.1.0 (revision)", the order checkHeader() reads it back in.
std::string journalHeader() {
    const char* version = TORUMERIKA_VERSION_TEXT;
    const char* space = std::strchr(version, ' ');
    return std::string(kJournalMagic) + " " + std::to_string(kJournalFormat) + " " + (space ? space + 1 : version);
}

bool parseInputScript(std::istream& in, std::vector<ScriptEvent>& events, std::string& error, bool journalOnly) {
    std::string line;
    int number = 0;
    bool journal = false, ended = false;
    int format = 0;
    // -1 means none yet: no 'end' seen, no clock read.
    long long endFrame = -1, lastReading = -1;
    std::size_t bytes = 0;
    // Returns false so that a caller can report the problem and leave in one statement.
    auto fail = [&](const std::string& problem) {
        error = "line " + std::to_string(number) + ": " + problem;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // Read no further than the bound: a pipe fed without end must not fill the memory.
        bytes += line.size() + 1;
        if (bytes > kMostScriptBytes)
            return fail("the file goes on past " + std::to_string(kMostScriptBytes >> 20) +
                        " MiB, more than any journal holds");
        // Lines from a file with CRLF endings keep their '\r' after getline, and typed text would
        // carry it along.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The mark has to go before the header is looked for, or a journal that starts with it
        // would not be recognised.
        if (number == 1 && line.rfind(kByteOrderMark, 0) == 0) line.erase(0, 3);
        // rfind from position 0 can match only at the very start, so this asks whether the line
        // begins with the magic.
        if (number == 1 && journalOnly && line.rfind(kJournalMagic, 0) != 0) return fail(kNoJournal);
        if (number == 1 && line.rfind(kJournalMagic, 0) == 0) {
            journal = true;
            std::string problem = checkHeader(line, format);
            if (!problem.empty()) return fail(problem);
            continue;
        }
        // A '#' starts a comment, except inside typed text, which is taken as it stands.
        std::istringstream head(line);
        // A second stream peeks at the command, leaving the line whole for parseLine(). "5 stick 0
        // 0 # centre" is cut to "5 stick 0 0 ".
        std::string f, command;
        head >> f >> command;
        if (command != "text") {
            std::size_t hash = line.find('#');
            if (hash != std::string::npos) line.erase(hash);
        }
        const std::size_t before = events.size();
        std::string problem = parseLine(line, events, format);
        if (!problem.empty()) return fail(problem);
        // A blank line or a bare comment adds nothing. Without this, back() below would be an
        // earlier line's event, or there would be none at all.
        if (events.size() == before) continue;
        const ScriptEvent& event = events.back();
        // Tested before this line's own 'end' is noted, so the first 'end' passes and any command
        // after it, even a second 'end', is refused.
        if (journal && ended) return fail("the journal goes on after its 'end'");
        if (journal && event.frame > kMostJournalFrames)
            return fail("frame " + std::to_string(event.frame) + " is past the last frame a " + "journal may reach (" +
                        std::to_string(kMostJournalFrames) + ")");
        if (event.kind == ScriptEvent::Clock) {
            // Checks the readings in the order of the file; they are checked again below if
            // sorting changes that order.
            problem = checkClock(event, lastReading);
            if (!problem.empty()) return fail(problem);
        }
        if (event.kind == ScriptEvent::End) {
            ended = true;
            endFrame = event.frame;
        }
    }
    if (journalOnly && number == 0) {
        number = 1;
        return fail(kNoJournal);
    }
    if (journal && !ended) return fail("the journal is cut short: it has no 'end' line");
    // A line for a frame after the end would never be played: the journal is not what it says.
    for (const ScriptEvent& event : events)
        if (endFrame >= 0 && event.frame > endFrame) {
            // This also catches a line that stands before the 'end' in the file but names a later
            // frame. Lines of the end's own frame are allowed.
            error =
                "frame " + std::to_string(event.frame) + " comes after the 'end' at frame " + std::to_string(endFrame);
            return false;
        }
    // A journal is in frame order already; sorting it anyway would take a second copy.
    const auto byFrame = [](const auto& a, const auto& b) { return a.frame < b.frame; };
    if (!std::is_sorted(events.begin(), events.end(), byFrame)) {
        // Stable, because the order within a frame matters: a key's press and release in one frame
        // must not change places.
        std::stable_sort(events.begin(), events.end(), byFrame);
        // Lines out of frame order play in frame order: the clock must hold in that order too.
        long long last = -1;
        // Frame 10 reading 100 ms, then frame 5 reading 200 ms, rises in the file, but played by
        // frame it goes from 200 back to 100 and is refused. The message names the frame, as the
        // events do not carry their line numbers.
        for (const ScriptEvent& event : events) {
            if (event.kind != ScriptEvent::Clock) continue;
            const std::string problem = checkClock(event, last);
            if (problem.empty()) continue;
            error = "frame " + std::to_string(event.frame) + ": " + problem;
            return false;
        }
    }
    return true;
}

namespace {
// Reads and parses the script at `path`; `regular` files have their lines counted ahead.
bool parseFile(const std::string& path, const char* what, bool regular, bool journalOnly,
               std::vector<ScriptEvent>& events, std::string& error) {
    // `what` only words the message when the file cannot be opened.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::string("cannot read the ") + what + " " + path;
        return false;
    }
    // A pipe is not counted ahead, as that would use up the input the parser needs. The room is
    // added to the events already in the list; blank and comment lines make it a generous guess.
    if (regular) events.reserve(events.size() + countLines(path));
    std::string problem;
    if (parseInputScript(in, events, problem, journalOnly)) return true;
    error = path + ": " + problem;
    return false;
}
}  // namespace

bool loadInputScript(const std::string& path, std::vector<ScriptEvent>& events, std::string& error) {
    // A folder or a device is no script (and /dev/zero would never end); a pipe is.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && (S_ISDIR(info.st_mode) || S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))) {
        error = "the input script " + path + " is not a file";
        return false;
    }
    // When stat() fails, `info` is still all zeros and so not a regular file; parseFile() then
    // tries to open the path and reports it if it cannot.
    return parseFile(path, "input script", S_ISREG(info.st_mode), false, events, error);
}

// O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer, so its type
// can be checked and refused.
bool loadJournal(const std::string& path, std::vector<ScriptEvent>& events, std::string& error) {
    // A regular file only: a FIFO would hold the window before its first frame, a device never end.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    const bool seen = fd >= 0 && ::fstat(fd, &info) == 0;
    // The descriptor serves the check only, and is closed before any return; parseFile() opens the
    // path itself.
    if (fd >= 0) ::close(fd);
    if (!seen) {
        error = "cannot read the journal " + path;
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "the journal " + path + " is not a file";
        return false;
    }
    // Only regular files get this far, so the lines can be counted ahead, and the first line must
    // be a journal's.
    return parseFile(path, "journal", true, true, events, error);
}

}  // namespace platform
