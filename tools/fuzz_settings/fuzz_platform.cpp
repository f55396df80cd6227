// The platform calls the settings reader makes besides reading: the fuzzer saves nothing.
#include "platform/host/backend.h"
#include "platform/platform.h"
#include "platform/text/catalogue.h"

#include <string>

namespace platform {
void errorLine(const char*, ...) {}
// The pad's menu keys reach the name field; the fuzzer has none.
void deliverEditKey(int) {}
void noteInputDevice(InputDevice) {}
// The language read is only kept; nothing is drawn in it.
void chooseLanguage(LanguageChoice) {}
bool replaceFile(const char*, const std::string&, std::string* reason) {
    if (reason) *reason = "the fuzzer saves nothing";
    return false;
}
}  // namespace platform
