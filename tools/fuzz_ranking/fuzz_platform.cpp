// The few platform calls the ranking file makes besides reading: the fuzzer has no screen.
#include "platform/host/backend.h"
#include "platform/platform.h"

namespace platform {
void logf(const char*, ...) {}
void trace(const char*, std::initializer_list<TraceField>) {}
void errorLine(const char*, ...) {}
// Its messages in the game's own language.
const char* tr(const char* japanese) { return japanese; }
}  // namespace platform
