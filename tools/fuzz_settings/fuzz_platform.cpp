// The platform calls the settings reader makes besides reading: the fuzzer saves nothing.
#include "platform/platform.h"

#include <string>

namespace platform {
void errorLine(const char*, ...) {}
bool replaceFile(const char*, const std::string&, std::string* reason) {
    if (reason) *reason = "the fuzzer saves nothing";
    return false;
}
}  // namespace platform
