/*
 * Writes the text to a temporary file in the target's own folder and renames it over the target,
 * so a reader opening the path finds either the old contents or the new, not a half-written file.
 */
#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace platform {

bool replaceFileContents(const std::string& path, const std::string& text, std::string& error) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code made;
    // The error is not checked here: without the folder mkstemp fails and gives the reason.
    if (!folder.empty()) std::filesystem::create_directories(folder, made);
    // mkstemp writes the chosen name over the X's, so this string later serves the rename and the
    // unlink.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // The mask can only be read by setting it, so it is put back at once. mkstemp makes a private
    // file; with mask 022 the fchmod below gives the usual 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    std::size_t done = 0;
    bool ok = ::fchmod(fd, 0666 & ~mask) == 0;
    while (ok && done < text.size()) {
        // write may take only part of the text, so `done` advances by what it took.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so that after a crash the path does not name a file whose data
    // never reached the disk.
    ok = ok && ::fsync(fd) == 0;
    // close stands on the left so that it runs even after an earlier failure.
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        error = std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    // Flushing the folder makes the rename itself last. The contents are already replaced, so a
    // failure here is not reported.
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace platform
