#pragma once
// The SQLite board's file and the note beside it (board.id, the board's own id) that a board was
// made in the folder: a start that finds the board gone, or another file in its place, refuses
// to go on rather than begin an empty board over it; a running server notices the file deleted
// or replaced, stops writing and saves a copy of the board it still holds open.

#include "server/board_store.h"

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace server {

// Before the board is opened: why the server must not start (a board was made in `folder` and
// its file is not there), or empty.
std::string missingBoard(const std::string& folder);

// A new board begun where the old one's file is gone must not take its write-ahead log: it is
// put aside (renamed) first.
void setAsideOldLog(const std::string& folder);

// Once it is open: keeps the board's id beside it. Why the server must not start when the file
// holds another board than the one made here, or empty; `anyBoard` takes the file as it is.
std::string keepBoardId(BoardStore& store, const std::string& folder, bool anyBoard);

// Looks at the board's file twice a second; the first time it is gone or another file has its
// name, stops the store's writes, saves what the store holds beside it and says so in the log.
// Its write-ahead log is put aside then: left by the name, it would be replayed into whatever
// board is put back.
class BoardFileWatch {
public:
    BoardFileWatch(BoardStore& store, const std::string& folder);
    ~BoardFileWatch();
    BoardFileWatch(const BoardFileWatch&) = delete;

private:
    void watch();
    void lose(const std::string& what);

    BoardStore& store_;
    std::string folder_, path_;
    dev_t device_ = 0;
    ino_t inode_ = 0, logInode_ = 0;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace server
