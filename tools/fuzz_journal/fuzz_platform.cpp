// The few platform calls the script reader and player make besides their own: the fuzzer has
// no screen and no back end.
#include "platform/host/backend.h"
#include "platform/platform.h"

namespace platform {
void logf(const char*, ...) {}
void trace(const char*, std::initializer_list<TraceField>) {}
void errorLine(const char*, ...) {}
void listenForText(bool) {}
}  // namespace platform
