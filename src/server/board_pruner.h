#pragma once
// Prunes the board at start and then every hour (BoardStore::prune says what goes), on a
// thread of its own.

#include "server/board_store.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace server {

class BoardPruner {
public:
    explicit BoardPruner(BoardStore& store);
    ~BoardPruner();
    BoardPruner(const BoardPruner&) = delete;

private:
    BoardStore& store_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace server
