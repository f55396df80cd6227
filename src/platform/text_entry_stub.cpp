// Placeholder until the name field lands: typed text goes nowhere.
#include "platform/backend.h"
#include "platform/platform.h"

namespace platform {
void deliverTypedText(const std::string&) {}
void deliverEditKey(int) {}
int createTextEntry(int) { return -1; }
void activateTextEntry(int) {}
void drawTextEntry(int, int, int) {}
std::string textEntryText(int) { return {}; }
void deleteTextEntry(int) {}
}  // namespace platform
