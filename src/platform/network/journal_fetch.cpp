/*
 * Downloads a journal with one GET under wider limits than the default and parses the body into
 * script events, putting the address into either kind of error.
 */
#include "platform/network/journal_fetch.h"

#include "platform/network/http_client.h"

#include <sstream>

namespace platform::network {

bool isJournalAddress(const std::string& place) { return hasWebScheme(place); }

bool fetchJournal(const std::string& url, std::vector<ScriptEvent>& events, std::string& error) {
    HttpLimits limits;
    limits.totalSeconds = 60;
    limits.bodyBytes = 16u << 20;  // as large as a journal file may be
    const HttpAnswer answer = request("GET", url, "", {}, limits);
    // Only 200 counts. Status 0 means no answer came, so the client's own error is shown in place
    // of an HTTP number.
    if (answer.status != 200) {
        error = "cannot fetch the journal " + url + ": " +
                (answer.status ? "HTTP " + std::to_string(answer.status) : answer.error);
        return false;
    }
    std::istringstream in(answer.body);
    if (!parseInputScript(in, events, error, true)) {
        error = url + ": " + error;
        return false;
    }
    return true;
}

}  // namespace platform::network
