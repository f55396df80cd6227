#pragma once
#include "platform/host.h"

#include <istream>
#include <string>
#include <vector>

namespace sim {

// Parses an input script: one `FRAME COMMAND ARGS` a line, `#` starts a comment. On a malformed
// line returns false and says which line and why in `error`.
bool parseInputScript(std::istream& in, std::vector<platform::ScriptEvent>& events,
                      std::string& error);

}  // namespace sim
