// Whole-file replacing for the ranking: a temporary file beside the old one, synced, renamed
// over it, and the folder synced, so that a crash at any moment leaves one whole file.

#include "platform/host/backend.h"
#include "platform/files/game_paths.h"
#include "platform/platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <filesystem>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Temporary files carry the game's own marker and a leading dot, so that no file a player keeps
// beside the ranking or the settings ("RankData.csv.backup") can ever look like one.
constexpr const char kTemporaryMarker[] = ".torumerika-";
constexpr const char kTemporaryLetters[] = "XXXXXX";
constexpr int kMostLinks = 40;
// Another game holds the lock only while it reads and replaces a small file; a holder that takes
// longer than this is stuck, and the write goes on without it rather than lose the result.
constexpr int kLockWaitMilliseconds = 3000;  // as the kernel's own limit on a chain of links

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The file a link (or a chain of them) names, so that the link itself stays in place.
std::string linkTarget(const std::string& path) {
    std::string current = path;
    for (int k = 0; k < kMostLinks; ++k) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::error_code error;
        fs::path next = fs::read_symlink(current, error);
        if (error) return current;
        current = (next.is_absolute() ? next : fs::path(current).parent_path() / next).string();
    }
    return current;
}

mode_t modeFor(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string folderOf(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

std::string temporaryStem(const std::string& path) {
    return "." + fs::path(path).filename().string() + kTemporaryMarker;
}

// A writer killed between creating its temporary file and renaming it leaves the file behind;
// the next write clears away such leftovers of this file, and nothing else. A writer at work
// holds a lock on its temporary file, so another game's file in the making is never taken.
void removeLeftovers(const std::string& path) {
    const std::string stem = temporaryStem(path);
    const std::size_t length = stem.size() + sizeof kTemporaryLetters - 1;
    std::error_code error;
    for (fs::directory_iterator it(folderOf(path), error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.size() != length || name.compare(0, stem.size(), stem) != 0) continue;
        bool pattern = true;
        for (std::size_t k = stem.size(); k < name.size(); ++k)
            pattern = pattern && std::isalnum(static_cast<unsigned char>(name[k]));
        if (!pattern) continue;
        int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(it->path().c_str());
        ::close(fd);
    }
}

void syncFolder(const std::string& path) {
    int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// The plain rewrite, for a folder that lets the file be changed but no file be added.
bool rewriteInPlace(const std::string& path, const std::string& bytes, mode_t mode, int& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        error = errno;
        return false;
    }
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    return ok;
}

bool replaceBeside(const std::string& path, const std::string& bytes, int& error) {
    const mode_t mode = modeFor(path);
    removeLeftovers(path);
    std::string temporary = (fs::path(folderOf(path)) / temporaryStem(path)).string() + kTemporaryLetters;
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = errno;
        if (error != EACCES && error != EPERM) return false;
        if (!rewriteInPlace(path, bytes, mode, error)) return false;
        errorLine("no new file can be made beside %s; it was rewritten in place", path.c_str());
        return true;
    }
    bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) error = errno;
    // The file stays open, and so locked, until it has its name.
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    ::close(fd);  // the bytes reached the disk at fsync; nothing can be lost here any more
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself must reach the disk too, or a power cut may bring the old name back.
    syncFolder(path);
    return true;
}

// Only a regular file is replaced, or a new one made where none is: a folder's name has nothing
// to replace, and a device or a FIFO replaced by a file would be lost to the whole machine.
const char* refusalFor(const std::string& path, const std::string& target) {
    if (path.empty() || path.back() == '/') return "names a folder, not a file";
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) return nullptr;
    if (S_ISDIR(info.st_mode)) return "names a folder, not a file";
    if (!S_ISREG(info.st_mode)) return "is not a regular file; it was left untouched";
    return nullptr;
}

}  // namespace

bool replaceFile(const char* gamePath, const std::string& bytes, std::string* reason) {
    // The game names its ranking as it always has; the file may live elsewhere (see data_folder.h).
    const std::string path = hostPath(gamePath);
    if (writesRefused()) {
        if (reason) *reason = "writing is refused for this run";
        return false;
    }
    int error = 0;
    const std::string target = linkTarget(path);
    if (const char* refusal = refusalFor(path, target)) {
        if (reason) *reason = refusal;
        return false;
    }
    if (replaceBeside(target, bytes, error)) {
        // Where files live in memory first (the web page), the new contents must also reach
        // the lasting storage before the write counts.
        if (keepFile(target)) return true;
        if (reason) *reason = "the new contents could not be stored";
        return false;
    }
    if (reason) *reason = std::strerror(error);
    if (reason && path != gamePath) *reason = path + ": " + *reason;
    return false;
}

namespace {
std::map<int, int> gLocks;  // handle -> descriptor of the lock file
int gNextLock = 1;
}  // namespace

int lockFile(const char* gamePath) {
    if (writesRefused()) return 0;
    const std::string target = linkTarget(hostPath(gamePath));
    if (target.empty() || target.back() == '/') return 0;
    // A file of its own beside the target: the target itself is replaced by a rename, and a lock
    // on the old file would not hold off a game that opens the new one.
    const std::string lockPath =
        (fs::path(folderOf(target)) / ("." + fs::path(target).filename().string() + ".lock")).string();
    // Read-only is enough for flock, so players sharing one ranking share its lock too.
    int fd = ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return 0;  // a folder that takes no new file: go on unlocked, as the write will
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return 0;
    }
    for (int waited = 0;; waited += 10) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= kLockWaitMilliseconds) {
            errorLine("%s is held by another game; writing without waiting longer", target.c_str());
            ::close(fd);
            return 0;
        }
        struct timespec pause = {0, 10 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    int handle = gNextLock++;
    gLocks[handle] = fd;
    return handle;
}

void unlockFile(int lock) {
    auto it = gLocks.find(lock);
    if (it == gLocks.end()) return;
    ::close(it->second);  // closing the descriptor releases the lock
    gLocks.erase(it);
}

}  // namespace platform
