#pragma once
// Many keep-alive readers driven by a few threads (Boost.Asio), so the load generator's own cost
// stays small beside the server's: a thread per client spends more on switching than the server
// spends answering. Closed loop (each reader sends again once answered) or paced (the readers
// together offer a set rate, each on a schedule of its own; a read's time counts from when it was
// due, so a server that falls behind is charged for the wait it causes).

#include "call_figures.h"

#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

struct SwarmPlan {
    int port = 0;
    int readers = 0;
    int threads = 2;
    double readsPerSecond = 0;  // 0: closed loop
    int timeoutSeconds = 30;
    bool gzip = false;  // ask for compressed answers, as a browser does
    std::chrono::steady_clock::time_point end;
    // The k-th call of the reader: which figures it counts in, and its path.
    std::function<CallFigures*(long long k, std::mt19937& chance, std::string& path)> next;
};

class ReaderSwarm {
public:
    // Opens every reader's connection (untimed: a crowd's connecting is not what the reads
    // measure) and returns once all are open or 20 s have passed.
    explicit ReaderSwarm(SwarmPlan& plan);
    ~ReaderSwarm();
    int opened() const { return opened_; }
    // The readers read until plan.end (set it before).
    void run();

private:
    struct Loops;
    SwarmPlan& plan_;
    std::unique_ptr<Loops> loops_;
    int opened_ = 0;
};
