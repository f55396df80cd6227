// The few platform calls the ranking file makes besides reading: the fuzzer has no screen.
#include "platform/host/backend.h"
#include "platform/files/game_paths.h"
#include "platform/platform.h"

namespace platform {
void logf(const char*, ...) {}
void trace(const char*, std::initializer_list<TraceField>) {}
void errorLine(const char*, ...) {}
bool writesRefused() { return false; }
// The fuzzer's files are where it names them, and nothing outlives the process.
std::string hostPath(const char* gamePath) { return gamePath; }
bool keepFile(const std::string&) { return true; }
}  // namespace platform
