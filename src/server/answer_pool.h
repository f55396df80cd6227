#pragma once
// The threads that answer requests, and what a stop waits for: connections the kernel holds
// that were not accepted yet, and accepted ones no thread has begun. A stop that waits until
// both are none answers every request sent before it.

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <memory>

namespace server {

class AnswerPool : public httplib::TaskQueue {
public:
    explicit AnswerPool(std::size_t threads) : pool_(threads) {}
    void enqueue(std::function<void()> fn) override;
    void shutdown() override { pool_.shutdown(); }
    // Connections accepted that no thread has begun.
    static std::size_t waiting() { return waiting_; }

private:
    httplib::ThreadPool pool_;
    static std::atomic<std::size_t> waiting_;
};

// Connections the kernel has completed for the listening socket `fd` and not handed out yet.
int unacceptedConnections(int fd);

// Waits until nothing sent to the server is left unanswered (nothing waiting in the kernel or in
// the pool a while running), or `seconds`; the answers meanwhile close their connections.
void awaitAnswered(int listener, int seconds);

}  // namespace server
