#pragma once
// A journal fetched from the ranking server (`torumerika --replay URL`): any record on the board
// plays back in the window as a journal file would.

#include "platform/session/input_script.h"

#include <string>
#include <vector>

namespace platform::network {

// Whether `place` names a journal on a server rather than a file.
bool isJournalAddress(const std::string& place);

// Fetches the journal at `url` and reads it as loadJournal() reads a file: false with `error`
// (the address, and the server's or the journal's fault) when it cannot be played.
bool fetchJournal(const std::string& url, std::vector<ScriptEvent>& events, std::string& error);

}  // namespace platform::network
