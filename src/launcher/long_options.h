#pragma once
// One way to read a command line, shared by the game, the runner and the ranking server:
// getopt_long over a table, `--name=value` and `--name value` alike, every name written whole
// (an abbreviation that works today would change its meaning the day an option is added), and
// a mistake told in a line of our own, the words it quotes shown as every message shows
// untrusted text. Header only: the server needs none of the game's libraries for it (it compiles
// platform/text/ itself).

#include "platform/text/quoted_text.h"

#include <getopt.h>

#include <cstring>
#include <string>
#include <vector>

namespace launcher {

class LongOptions {
public:
    // `args` without the program's name. `table` ends with a zero row, as getopt_long wants it;
    // `shortNames` is getopt's short string ("hV"), without a leading ':' or '+'.
    LongOptions(const std::vector<std::string>& args, const option* table, const char* shortNames)
        : words_(args), table_(table), shortNames_(std::string("+:") + shortNames) {
        words_.insert(words_.begin(), "program");
        for (std::string& word : words_) argv_.push_back(word.data());
        argv_.push_back(nullptr);
        optind = 0;  // 0, not 1: glibc then also forgets a half-read cluster of an earlier parse
        opterr = 0;  // the mistakes are told by error(), in the program's own words
    }

    // The next option's id (the table's `val`); 0 after the last one; -1 on a mistake, told by
    // error(). Arguments that are not options are mistakes: none of the programs takes one.
    int next() {
        if (failed_) return -1;
        int row = -1;
        const int id = getopt_long(static_cast<int>(argv_.size()) - 1, argv_.data(), shortNames_.c_str(), table_, &row);
        if (id == -1) {
            if (optind < static_cast<int>(argv_.size()) - 1)
                return fail("unexpected argument " + platform::quotedText(argv_[optind]));
            return 0;
        }
        // Where the option was written: the word before optind, or the one before its value.
        const int at = (optarg && optind >= 2 && optarg == argv_[optind - 1]) ? optind - 2 : optind - 1;
        const std::string word = at >= 1 ? argv_[at] : "";
        if (id == '?') {
            if (optopt != 0 && word.rfind("--", 0) == 0) return fail(spelled(word) + " takes no value");
            if (optopt != 0)
                return fail("unknown option -" + platform::printableText(std::string(1, static_cast<char>(optopt))));
            return fail("unknown option " + spelled(word));
        }
        if (id == ':') {
            if (word.rfind("--", 0) == 0) return fail(spelled(word) + " needs a value");
            return fail("-" + platform::printableText(std::string(1, static_cast<char>(optopt))) + " needs a value");
        }
        if (row >= 0 && word.rfind("--", 0) == 0) {
            name_ = "--" + std::string(table_[row].name);
            if (spelled(word) != name_) return fail("unknown option " + spelled(word));
        } else {
            name_ = "-" + std::string(1, static_cast<char>(id));
        }
        return id;
    }

    // The option just read, as the player would name it ("--frames", "-h").
    const std::string& name() const { return name_; }
    // Its value; empty for an option that takes none.
    std::string value() const { return optarg ? optarg : ""; }
    const std::string& error() const { return error_; }

    // Records a mistake in the value of the option just read; next() then ends the reading.
    int fail(const std::string& message) {
        failed_ = true;
        error_ = message;
        return -1;
    }

private:
    static std::string spelled(const std::string& word) {
        return platform::printableText(word.substr(0, word.find('=')), 80);
    }

    std::vector<std::string> words_;
    std::vector<char*> argv_;
    const option* table_;
    std::string shortNames_;
    std::string name_, error_;
    bool failed_ = false;
};

}  // namespace launcher
