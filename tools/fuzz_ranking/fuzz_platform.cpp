// The few platform calls the ranking file makes besides reading: the fuzzer has no screen.
#include "platform/backend.h"
#include "platform/platform.h"

namespace platform {
void logf(const char*, ...) {}
void trace(const char*, std::initializer_list<TraceField>) {}
void errorLine(const char*, ...) {}
bool writesRefused() { return false; }
}  // namespace platform
