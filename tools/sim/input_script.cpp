/*
 * Turns the text of an input script into events sorted by frame. parseInputScript takes the stream
 * line by line, strips the line ending and the comment, and hands the rest to parseLine, which
 * appends at most one event and reports trouble as a message, an empty one meaning the line is
 * fine. The first such message ends the reading, gets its line number in front, and leaves the
 * events of earlier lines in the caller's vector, unsorted.
 */
#include "sim/input_script.h"

#include "platform/key_names.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace sim {
namespace {

bool parseInteger(const std::string& word, long long& value) {
    // An empty word is refused here because strtoll would stop at its start, which is also its
    // end, and the word would pass as 0.
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(word.c_str(), &end, 10);
    // The whole word must be used up, so 12x fails. A value too large for long long sets errno,
    // which tells something only because it was cleared before the call.
    return end == word.c_str() + word.size() && errno == 0;
}

// A word of a malformed line as its message shows it: at most 80 bytes, and bytes that would
// cut the message short or garble the terminal written as \xNN.
std::string quoted(const std::string& word) {
    constexpr std::size_t kShown = 80;
    std::string out = "'";
    for (std::size_t k = 0; k < word.size() && k < kShown; ++k) {
        unsigned char c = static_cast<unsigned char>(word[k]);
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += word.size() > kShown ? "'..." : "'";
    return out;
}

bool parseUpDown(const std::string& word, bool& down) {
    if (word == "down") down = true;
    else if (word == "up") down = false;
    else return false;
    return true;
}

// One line without its comment. Returns an empty string when it is fine.
std::string parseLine(const std::string& line, std::vector<platform::ScriptEvent>& events) {
    std::istringstream words(line);
    std::string frameWord, command;
    if (!(words >> frameWord)) return "";  // blank
    platform::ScriptEvent event;
    if (!parseInteger(frameWord, event.frame) || event.frame < 0)
        return "a frame number (0 or more) must come first, not " + quoted(frameWord);
    if (!(words >> command)) return "a command must follow the frame number";
    std::string a, b, extra;
    if (command == "key") {
        if (!(words >> a >> b)) return "'key' needs a key name and down or up";
        event.kind = platform::ScriptEvent::Key;
        event.code = platform::scanCodeFromName(a);
        if (event.code < 0) return "unknown key " + quoted(a);
        if (!parseUpDown(b, event.down)) return "'key' needs down or up, not " + quoted(b);
    } else if (command == "mouse") {
        long long x = 0, y = 0;
        // The numbers are read as long long and held to the range of int, so the casts below keep
        // their value: 3000000000 parses but is refused.
        if (!(words >> a >> b) || !parseInteger(a, x) || !parseInteger(b, y) || x < INT_MIN ||
            x > INT_MAX || y < INT_MIN || y > INT_MAX)
            return "'mouse' needs two whole numbers X Y";
        event.kind = platform::ScriptEvent::Mouse;
        event.x = static_cast<int>(x);
        event.y = static_cast<int>(y);
    } else if (command == "button") {
        if (!(words >> a >> b)) return "'button' needs left, right or middle and down or up";
        event.kind = platform::ScriptEvent::Button;
        if (a == "left") event.code = 0;
        else if (a == "right") event.code = 1;
        else if (a == "middle") event.code = 2;
        else return "unknown button " + quoted(a);
        if (!parseUpDown(b, event.down)) return "'button' needs down or up, not " + quoted(b);
    } else if (command == "text") {
        event.kind = platform::ScriptEvent::Text;
        std::getline(words, event.text);
        // Only the one space that parts the command from its text goes: with two spaces before hi,
        // the typed text still starts with a space.
        if (!event.text.empty() && event.text[0] == ' ') event.text.erase(0, 1);
        if (event.text.empty()) return "'text' needs the text to type";
    } else if (command == "close") {
        event.kind = platform::ScriptEvent::Close;
    } else if (command == "writes") {
        // Makes file writes fail from this frame on (or work again), as a full disk would.
        if (!(words >> a) || (a != "fail" && a != "ok")) return "'writes' needs fail or ok";
        event.kind = platform::ScriptEvent::Writes;
        event.down = a == "fail";
    } else {
        return "unknown command " + quoted(command);
    }
    // Leftover words are an error: "5 close now" is refused for 'now'. The event is appended only
    // after this check, so a refused line adds none.
    if (command != "text" && (words >> extra)) return "unexpected " + quoted(extra) + " at the end";
    events.push_back(event);
    return "";
}

}  // namespace

bool parseInputScript(std::istream& in, std::vector<platform::ScriptEvent>& events,
                      std::string& error) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in a message matches the file.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A '#' starts a comment, except inside typed text, which is taken as it stands.
        std::istringstream head(line);
        std::string f, command;
        head >> f >> command;
        if (command != "text") {
            std::size_t hash = line.find('#');
            if (hash != std::string::npos) line.erase(hash);
        }
        std::string problem = parseLine(line, events);
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    // Lines may stand in any frame order. The stable sort keeps events of one frame as written, so
    // a down and an up in the same frame are not swapped.
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
    return true;
}

}  // namespace sim
