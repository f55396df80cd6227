#pragma once
// Reading a whole small file the player may have pointed anywhere: only a regular file is read,
// opening never waits (a FIFO with no writer, a device), and no more than a bound is taken.

#include <string>

namespace platform {

enum class BoundedRead {
    Read,      // the whole file is in `text`
    Missing,   // there is no such file
    TooLarge,  // `text` holds its first `limit` bytes
    Refused,   // not a regular file, or it cannot be read: `reason` says why in a few words
};

BoundedRead readBoundedFile(const std::string& path, long limit, std::string& text, std::string& reason);

}  // namespace platform
