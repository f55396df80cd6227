// Byte-wise file reading. Handles start at 1 so that 0 can mean "could not open".

#include "platform/platform.h"
#include "platform/data_folder.h"

#include <cstdio>
#include <map>

namespace platform {
namespace {
std::map<int, std::FILE*> gFiles;
int gNextFile = 1;

std::FILE* fileOf(int handle) {
    auto it = gFiles.find(handle);
    return it == gFiles.end() ? nullptr : it->second;
}
}  // namespace

int openFile(const char* path) {
    std::FILE* file = std::fopen(hostPath(path).c_str(), "rb");
    if (!file) return 0;
    // Numbers are not reused after closeFile, so a stale handle finds no entry instead of another
    // file.
    int handle = gNextFile++;
    gFiles[handle] = file;
    return handle;
}

int readByte(int handle) {
    std::FILE* file = fileOf(handle);
    if (!file) return -1;
    int c = std::fgetc(file);
    // fgetc gives bytes as 0 to 255, so a 0xFF byte arrives as 255 and stays distinct from -1,
    // which covers both the end and a read error.
    return c == EOF ? -1 : c;
}

void rewindFile(int handle) {
    if (std::FILE* file = fileOf(handle)) std::rewind(file);
}

void closeFile(int handle) {
    if (std::FILE* file = fileOf(handle)) {
        std::fclose(file);
        gFiles.erase(handle);
    }
}

}  // namespace platform
