#pragma once
// The server's log (its standard error). A fault that repeats with every request or every poll
// (a full disk, a lost database) is written at most once a second, with a count of the lines
// left out, so that the log says what happened without filling the disk further.

#include <string>

namespace server {

void logLine(const std::string& message);
// At most one line a second for each `kind`.
void logThrottled(const std::string& kind, const std::string& message);

}  // namespace server
