// The few platform calls the script reader, the player and the name field they type into make
// besides their own: the fuzzer has no screen and no back end.
#include "platform/host/backend.h"
#include "platform/platform.h"

namespace platform {
void logf(const char*, ...) {}
void trace(const char*, std::initializer_list<TraceField>) {}
void errorLine(const char*, ...) {}
void listenForText(bool) {}
void showTextField(bool) {}
void noteInputDevice(InputDevice) {}
// The name field draws itself; the fuzzer only types into it.
int millis() { return 0; }
int defaultFont() { return 0; }
int textWidth(const std::string&, int) { return 0; }
void drawText(int, int, const std::string&, Colour, int, Colour) {}
void drawBox(int, int, int, int, Colour, bool) {}
}  // namespace platform
