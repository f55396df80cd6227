/*
 * Names, renames and removes temporary files; the process id in the name keeps two simultaneous
 * runs apart, and a failed rename removes the temporary before reporting failure.
 */
#include "assetgen/output_file.h"

#include <unistd.h>

#include <cstdio>

namespace assetgen {

std::string temporaryPathFor(const std::string& path) {
    return path + ".part" + std::to_string(static_cast<long>(getpid()));
}

bool moveIntoPlace(const std::string& temporary, const std::string& path) {
    if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}

void discardTemporary(const std::string& temporary) { std::remove(temporary.c_str()); }

}  // namespace assetgen
