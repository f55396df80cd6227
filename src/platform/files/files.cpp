// Byte-wise file reading. Handles start at 1 so that 0 can mean "could not open".

#include "platform/platform.h"
#include "platform/files/game_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

int openFile(const char* gamePath) {
    const std::string mapped = hostPath(gamePath);
    const char* path = mapped.c_str();
    // Without O_NONBLOCK a FIFO would hold the game until someone writes into it; a device or a
    // folder has no end or no bytes to give.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat info {};
    std::FILE* file = nullptr;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !(file = ::fdopen(fd, "rb"))) {
        ::close(fd);
        return 0;
    }
    int handle = gNextFile++;
    gFiles[handle] = file;
    return handle;
}

int readByte(int handle) {
    std::FILE* file = fileOf(handle);
    if (!file) return -1;
    int c = std::fgetc(file);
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
