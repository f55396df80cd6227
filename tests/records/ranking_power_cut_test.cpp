// A power cut at any moment of a ranking write leaves a whole ranking on the disk. This program
// stands between the game and the C library's write, fsync and rename, and keeps what a cut would
// lose: bytes written since their file's last fsync, and a rename not yet followed by a sync of
// its folder.

#include "records/ranking_file.h"
#include "records/ranking_folder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

struct Disk {
    bool watching = false;
    std::set<ino_t> unsynced;  // files written since their last fsync
    std::set<ino_t> synced;    // files fsynced since their last write
    std::vector<std::string> steps;
};
Disk gDisk;

ino_t inodeOf(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? info.st_ino : 0;
}

template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    if (gDisk.watching && fd > 2) {
        gDisk.unsynced.insert(inodeOf(fd));
        gDisk.synced.erase(inodeOf(fd));
    }
    return next(fd, bytes, count);
}

extern "C" int fsync(int fd) {
    static const auto next = real<int (*)(int)>("fsync");
    const int result = next(fd);
    if (gDisk.watching && result == 0) {
        struct stat info {};
        ::fstat(fd, &info);
        gDisk.unsynced.erase(info.st_ino);
        gDisk.synced.insert(info.st_ino);
        gDisk.steps.push_back(S_ISDIR(info.st_mode) ? "sync folder" : "sync file");
    }
    return result;
}

extern "C" int rename(const char* from, const char* to) {
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    if (gDisk.watching) {
        struct stat info {};
        ::lstat(from, &info);
        const bool whole = gDisk.synced.count(info.st_ino) && !gDisk.unsynced.count(info.st_ino);
        gDisk.steps.push_back(std::string("rename ") + (whole ? "a synced file" : "a file a cut would lose"));
    }
    return next(from, to);
}

namespace {

RankingTable oneRecord(const char* name, int points) {
    RankingTable table;
    RankRecord r;
    std::strncpy(r.name, name, sizeof r.name - 1);
    r.level = 1;
    r.points = points;
    table.records = {r, RankRecord{}};
    table.count = 1;
    return table;
}

TEST(RankingPowerCut, TheNewRankingIsOnTheDiskBeforeItTakesTheNameAndTheNameAfter) {
    RankingFolder folder;
    folder.write("Old,1,100,0\r\n");
    gDisk = Disk{};
    gDisk.watching = true;
    const bool written = writeTable(oneRecord("New", 500), folder.path().c_str());
    gDisk.watching = false;
    ASSERT_TRUE(written);
    // The file's bytes reach the disk, then the name moves to them, then the name reaches it.
    EXPECT_EQ(gDisk.steps, (std::vector<std::string>{"sync file", "rename a synced file", "sync folder"}));
    EXPECT_EQ(folder.read().rfind("New,1,500,", 0), 0u) << folder.read();
}

}  // namespace
