#pragma once
// Where the program runs from: the data search of the window and the runner starts there.

#include <string>

namespace platform {

// The working folder, absolute; "." when it cannot be read.
std::string workingFolder();
// The folder of the program's executable, ending in '/'; empty when it cannot be known.
std::string executableFolder();

}  // namespace platform
