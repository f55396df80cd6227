#include "server/journal_check.h"

#include "platform/text/quoted_text.h"
#include "server/sha256_hex.h"

#include <cerrno>
#include <cstdlib>
#include <set>
#include <sstream>
#include <vector>

namespace server {
namespace {

// What the game's journal writer records; anything else came from a hand-written script.
const std::set<std::string> kRecorded = {"seed",   "key",   "edit",  "text", "mouse",
                                         "button", "focus", "clock", "close", "end"};

bool parseFrame(const std::string& word, long long& frame) {
    if (word.empty() || word.size() > 18) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    frame = std::strtoll(word.c_str(), nullptr, 10);
    return true;
}

// One line as its words, without the comment (typed text keeps its '#').
std::vector<std::string> wordsOf(std::string line, std::string& typed) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream head(line);
    std::string frame, command;
    head >> frame >> command;
    typed.clear();
    if (command == "text") {
        std::getline(head, typed);
        if (!typed.empty() && typed[0] == ' ') typed.erase(0, 1);
        return {frame, command};
    }
    std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace

JournalCheck checkJournal(const std::string& text, const std::string& release, long long frameLimit) {
    JournalCheck check;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    long long lastFrame = 0;
    bool ended = false, reseeds = false;
    std::vector<long long> reseedFrames;
    auto fail = [&](const std::string& problem) {
        check.problem = number > 0 ? "line " + std::to_string(number) + ": " + problem : problem;
        return check;
    };
    while (std::getline(in, line)) {
        ++number;
        if (number == 1) {
            std::istringstream words(line);
            std::string magic, format, journalRelease;
            words >> magic >> format >> journalRelease;
            if (magic != "torumerika-journal") return fail("this is not a journal of the game");
            if (format != "1" && format != "2")
                return fail("journal format " + platform::quotedText(format) + " is not one the server reads");
            reseeds = format == "2";
            if (journalRelease != release)
                return fail("the journal was recorded by torumerika " + platform::quotedText(journalRelease) +
                            ", the server replays " + release);
            continue;
        }
        std::string typed;
        std::vector<std::string> words = wordsOf(line, typed);
        if (words.empty()) continue;
        long long frame = 0;
        if (!parseFrame(words[0], frame)) return fail("a frame number must come first, not " + platform::quotedText(words[0]));
        if (words.size() < 2) return fail("a command must follow the frame number");
        if (ended) return fail("the journal goes on after its 'end'");
        if (!kRecorded.count(words[1]))
            return fail("the command " + platform::quotedText(words[1]) + " is not one the game records");
        if (frame < lastFrame) return fail("frame " + words[0] + " comes after frame " + std::to_string(lastFrame));
        if (frame > frameLimit)
            return fail("the journal runs to frame " + words[0] + ", past the limit of " +
                        std::to_string(frameLimit));
        if (words[1] == "text" && typed.empty()) return fail("'text' needs the text to type");
        lastFrame = frame;
        if (words[1] == "seed" && frame > 0) {
            long long seed = -1;
            if (!reseeds) return fail("'seed' belongs to frame 0 in a journal of format 1");
            if (words.size() != 3 || !parseFrame(words[2], seed) || seed > 0xFFFFFFFFLL)
                return fail("'seed' needs a number from 0 to 4294967295");
            check.reseeds.push_back(static_cast<std::uint32_t>(seed));
            reseedFrames.push_back(frame);
        }
        if (words[1] == "end") {
            ended = true;
            check.endFrame = frame;
        }
    }
    if (number == 0) return fail("the journal is empty");
    if (!ended) return fail("the journal is cut short: it has no 'end' line");
    // A game built in the last frame the replay runs plays none of its own: the game sent its
    // result in the frame the player chose to play again, and that next game is no part of it.
    while (!reseedFrames.empty() && reseedFrames.back() >= check.endFrame - 1) {
        reseedFrames.pop_back();
        check.reseeds.pop_back();
    }
    return check;
}

namespace {

// Calls `take(line, words, frame)` for each command line of a journal after its header.
template <class Take>
void eachCommand(const std::string& text, Take take) {
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);  // the header: the release is checked on its own
    while (std::getline(in, line)) {
        std::string typed;
        const std::vector<std::string> words = wordsOf(line, typed);
        long long frame = 0;
        if (words.size() >= 2 && parseFrame(words[0], frame)) take(line, words, frame);
    }
}

}  // namespace

std::string journalBefore(const std::string& text, long long frame) {
    std::string out = text.substr(0, text.find('\n')) + "\n";
    eachCommand(text, [&](const std::string& line, const std::vector<std::string>& words, long long at) {
        if (at < frame && words[1] != "end") out += line + "\n";
    });
    return out + std::to_string(frame) + " end\n";
}

std::string gameDigest(const std::string& text, long long untilFrame) {
    std::string canonical;
    eachCommand(text, [&](const std::string&, const std::vector<std::string>& words, long long frame) {
        if (frame >= untilFrame || words[1] == "text" || words[1] == "edit") return;
        for (std::size_t k = 0; k < words.size(); ++k) canonical += (k ? " " : "") + words[k];
        canonical += '\n';
    });
    return sha256Hex(canonical);
}

}  // namespace server
