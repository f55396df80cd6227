#include "server/answer_pool.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

namespace server {

std::atomic<std::size_t> AnswerPool::waiting_{0};

void AnswerPool::enqueue(std::function<void()> fn) {
    ++waiting_;
    pool_.enqueue([fn = std::move(fn)] {
        --waiting_;
        fn();
    });
}

int unacceptedConnections(int fd) {
    // For a listening socket Linux reports its accept queue in tcpi_unacked.
    tcp_info info{};
    socklen_t length = sizeof info;
    if (fd < 0 || getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return 0;
    return static_cast<int>(info.tcpi_unacked);
}

void awaitAnswered(int listener, int seconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    int calm = 0;
    // Five looks in a row at nothing waiting: a connection made just before the stop has had
    // the time to be accepted and begun.
    while (calm < 5 && Clock::now() < deadline) {
        calm = unacceptedConnections(listener) == 0 && AnswerPool::waiting() == 0 ? calm + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace server
