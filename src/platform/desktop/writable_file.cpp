/*
 * Asks the system without opening or creating anything: an existing file is judged by its own
 * write permission, a missing one by that of its folder.
 */
#include "platform/desktop/writable_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

bool canWriteFile(const std::string& path, std::string& why) {
    if (path.empty()) {
        why = "no file named";
        return false;
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            why = "it is a folder";
            return false;
        }
        if (::access(path.c_str(), W_OK) != 0) {
            why = std::strerror(errno);
            return false;
        }
        return true;
    }
    const std::size_t slash = path.rfind('/');
    // "out.png" is checked in ".", "/out.png" in "/", and "shots/out.png" in "shots".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (::access(folder.c_str(), W_OK) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace platform
