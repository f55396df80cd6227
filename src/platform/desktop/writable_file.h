#pragma once
// Whether a file named on the command line could be written later, told before the run starts,
// so that a picture asked for is never lost at the end of a long run.

#include <string>

namespace platform {
// True when `path` names a file (new, or one that may be replaced) in a folder that takes files.
// False with the reason in `why`.
bool canWriteFile(const std::string& path, std::string& why);
}
