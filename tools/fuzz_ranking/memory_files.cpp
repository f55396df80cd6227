// The file calls of platform.h over files held in memory: the ranking code reads, locks and
// replaces through the same calls as in the game, without a system call, so the fuzzer spends
// its time in the reader rather than in the kernel.
#include "tools/fuzz_ranking/memory_files.h"

#include "platform/platform.h"

#include <map>
#include <string>

namespace platform {
namespace {

struct OpenFile {
    std::string bytes;  // what the file held when it was opened, as a real handle reads it
    std::size_t at = 0;
};

std::map<std::string, std::string> gFiles;
std::map<int, OpenFile> gOpen;
int gNextHandle = 1;

}  // namespace

void setMemoryFile(const std::string& path, std::string bytes) { gFiles[path] = std::move(bytes); }

int openFile(const char* path) {
    auto it = gFiles.find(path ? path : "");
    if (it == gFiles.end()) return 0;
    gOpen[gNextHandle] = OpenFile{it->second, 0};
    return gNextHandle++;
}

int readByte(int handle) {
    auto it = gOpen.find(handle);
    if (it == gOpen.end() || it->second.at >= it->second.bytes.size()) return -1;
    return static_cast<unsigned char>(it->second.bytes[it->second.at++]);
}

void rewindFile(int handle) {
    auto it = gOpen.find(handle);
    if (it != gOpen.end()) it->second.at = 0;
}

void closeFile(int handle) { gOpen.erase(handle); }

bool replaceFile(const char* path, const std::string& bytes, std::string*) {
    gFiles[path] = bytes;
    return true;
}

int lockFile(const char*) { return 1; }
void unlockFile(int) {}

}  // namespace platform
