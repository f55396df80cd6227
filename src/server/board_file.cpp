/*
 * Ties a SQLite board to an id noted in a text file beside it, then watches the board's file while
 * the server runs. The missing-file check and the putting aside of an old log look at the folder
 * alone and belong before the database is opened; the id is compared through the opened store. The
 * watcher takes the file's device and inode when built and compares them from its own thread until
 * it is destroyed or has acted on one loss.
 */
#include "server/board_file.h"

#include "server/iso_week.h"
#include "server/server_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace server {
namespace {

namespace fs = std::filesystem;

const char* kBoardFile = "board.sqlite3";
const char* kIdFile = "board.id";

// Gives an empty string when the file is missing or its first line is blank, which the callers
// take as no board noted here.
std::string readId(const std::string& folder) {
    std::ifstream in(folder + "/" + kIdFile);
    std::string id;
    std::getline(in, id);
    return id;
}

// Written whole or not at all: a new file, synced, then renamed over the old one.
std::string writeId(const std::string& folder, const std::string& id) {
    const std::string path = folder + "/" + kIdFile, fresh = path + ".new";
    const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string text = id + "\n";
    bool written =
        fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    // Kept now, as close may overwrite errno before the message is made.
    const int error = errno;
    if (fd >= 0) close(fd);
    if (!written || rename(fresh.c_str(), path.c_str()) != 0) {
        unlink(fresh.c_str());
        return "cannot write " + path + ": " + std::strerror(written ? errno : error);
    }
    // Syncing the folder makes the rename itself last through a power cut; a failure here goes
    // unreported.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return "";
}

std::string savedCopies(const std::string& folder) {
    std::string found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename().string().rfind(std::string(kBoardFile) + ".saved-", 0) == 0)
            found += (found.empty() ? "" : ", ") + entry.path().filename().string();
    return found;
}

}  // namespace

std::string missingBoard(const std::string& folder) {
    const std::string id = readId(folder);
    std::error_code error;
    if (id.empty() || fs::exists(folder + "/" + kBoardFile, error)) return "";
    const std::string saved = savedCopies(folder);
    return "a board was made in " + folder + " (" + kIdFile + " says so) but its " + kBoardFile +
           " is gone; put it back" + (saved.empty() ? "" : " (copies saved there: " + saved + ")") +
           ", or start with --new-board to begin an empty board";
}

// A log beside a board that exists is left alone, as it may hold commits not yet folded into the
// file.
void setAsideOldLog(const std::string& folder) {
    const std::string log = folder + "/" + kBoardFile + "-wal";
    std::error_code error;
    if (!fs::exists(folder + "/" + kBoardFile, error) && fs::exists(log, error))
        fs::rename(log, log + ".old-" + std::to_string(nowMs()), error);
}

std::string keepBoardId(BoardStore& store, const std::string& folder, bool anyBoard) {
    const std::string kept = readId(folder);
    // Asked without making one, so a file that is then refused is not given an id.
    std::string id = store.identity(false);
    if (!kept.empty() && id != kept && !anyBoard)
        return folder + "/" + kBoardFile + " is not the board made there (" + kIdFile + " names board " + kept +
               ", the file " + (id.empty() ? "names none" : "board " + id) +
               "); put that board back, or start with --new-board to go on with this file";
    if (id.empty()) id = store.identity(true);
    return id == kept ? "" : writeId(folder, id);
}

BoardFileWatch::BoardFileWatch(BoardStore& store, const std::string& folder)
    : store_(store), folder_(folder), path_(folder + "/" + kBoardFile) {
    struct stat file {};
    if (stat(path_.c_str(), &file) == 0) {
        device_ = file.st_dev;
        inode_ = file.st_ino;
    }
    // Stays 0 when there is no log yet, and lose() then leaves any log alone.
    if (stat((path_ + "-wal").c_str(), &file) == 0) logInode_ = file.st_ino;
    thread_ = std::thread([this] { watch(); });
}

BoardFileWatch::~BoardFileWatch() {
    {
        // Set under the mutex so the watcher cannot miss it between testing the flag and going to
        // sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    thread_.join();
}

void BoardFileWatch::watch() {
    std::unique_lock lock(mutex_);
    while (!stop_.wait_for(lock, std::chrono::milliseconds(500), [&] { return stopping_; })) {
        struct stat file {};
        if (stat(path_.c_str(), &file) != 0) {
            // Other errors, such as a folder that cannot be read for a while, do not prove a loss,
            // so the watch goes on.
            if (errno == ENOENT) return lose("was deleted");
        } else if (file.st_dev != device_ || file.st_ino != inode_) {
            return lose("was replaced by another file");
        }
    }
}

void BoardFileWatch::lose(const std::string& what) {
    // Stopped first, since acquire() then hands out only connections already open; a new one made
    // for the copy would look for the file by its name.
    store_.stopWrites(path_ + " " + what);
    logLine("the board's file " + path_ + " " + what + " while the server ran: writes stop (503) from now on; " +
            "restart once the board is back in place");
    const std::string stamp = std::to_string(nowMs());
    struct stat log {};
    const std::string logPath = path_ + "-wal";
    // The inode tells the old board's log from one that came with a replacement, which must keep
    // its name.
    if (logInode_ != 0 && stat(logPath.c_str(), &log) == 0 && log.st_ino == logInode_)
        std::rename(logPath.c_str(), (logPath + ".lost-" + stamp).c_str());
    const std::string saved = path_ + ".saved-" + stamp;
    try {
        store_.saveCopy(saved);
        logLine("the board as this server held it is saved in " + saved);
    } catch (const std::exception& e) {
        // An exception leaving this thread would end the process, so a failed copy is only logged.
        logLine("no copy of the board could be saved: " + std::string(e.what()));
    }
}

}  // namespace server
