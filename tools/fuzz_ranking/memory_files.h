#pragma once
// The fuzzer's files, held in memory behind platform.h's file calls (memory_files.cpp).
#include <string>

namespace platform {
// Makes (or replaces) the file at `path` with `bytes`.
void setMemoryFile(const std::string& path, std::string bytes);
}  // namespace platform
