/*
 * Opens first and examines the open descriptor, so the type test and the reads concern the same
 * file, then gathers blocks until the end, an error or the limit.
 */
#include "platform/files/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

BoundedRead readBoundedFile(const std::string& path, long limit, std::string& text, std::string& reason) {
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return BoundedRead::Missing;
        reason = std::string("cannot be read: ") + std::strerror(errno);
        return BoundedRead::Refused;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        reason = "is not a regular file";
        return BoundedRead::Refused;
    }
    BoundedRead result = BoundedRead::Read;
    char buffer[8192];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            reason = std::string("cannot be read: ") + std::strerror(errno);
            result = BoundedRead::Refused;
        }
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        // Only more than limit is too large: a file of exactly limit bytes still ends as Read.
        // With limit 100, a block of 150 bytes is cut back to 100.
        if (static_cast<long>(text.size()) > limit) {
            text.resize(static_cast<std::size_t>(limit));
            result = BoundedRead::TooLarge;
            break;
        }
    }
    ::close(fd);
    // A read that fails midway must not leave part of a file in text.
    if (result == BoundedRead::Refused) text.clear();
    return result;
}

}  // namespace platform
