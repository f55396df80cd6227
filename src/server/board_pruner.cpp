/*
 * A background thread alternates between pruning the store and waiting on a condition variable, so
 * destruction need not sit out the hour. A failed pass is logged and the next one tries again.
 */
#include "server/board_pruner.h"

#include "server/iso_week.h"
#include "server/server_log.h"

namespace server {

BoardPruner::BoardPruner(BoardStore& store) : store_(store) {
    thread_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        do {
            // Let go for the pass, so the destructor can set its flag meanwhile; its join then
            // waits for that pass.
            lock.unlock();
            try {
                const long long removed = store_.prune(nowMs());
                if (removed > 0) logLine("pruned " + std::to_string(removed) + " old games, keys and refusals");
            } catch (const std::exception& e) {
                logThrottled("prune", "cannot prune the board: " + std::string(e.what()));
            }
            lock.lock();
        } while (!stop_.wait_for(lock, std::chrono::hours(1), [&] { return stopping_; }));
    });
}

BoardPruner::~BoardPruner() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    thread_.join();
}

}  // namespace server
