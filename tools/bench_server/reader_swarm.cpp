/*
 * Loads the server with many keep-alive HTTP readers spread over a few threads and gathers how
 * long each answer took. The constructor opens the connections and returns when the loops have
 * nothing left to do; run() then gives each reader its first due time and runs the loops again
 * until the plan's end. A reader goes round in a circle of waiting, sending, reading and
 * recording, reconnecting when its connection is lost. Every reader belongs to one loop and each
 * loop to one thread, so a reader's state needs no lock; latencies are merged after the threads
 * have joined.
 */
#include "reader_swarm.h"

#include <utility>

#include <boost/asio.hpp>

#include <cstdlib>
#include <map>
#include <memory>
#include <thread>

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// One thread's readers and the latencies they gathered, handed over once at the end.
struct Loop {
    asio::io_context io{1};
    std::map<CallFigures*, std::vector<double>> ms;
};

// Each pending handler holds a shared_ptr to its reader. A reader that starts no further operation
// is thus released, and a loop ends once none of its readers has work left.
class Reader : public std::enable_shared_from_this<Reader> {
public:
    Reader(Loop& loop, const SwarmPlan& plan, unsigned seed)
        : loop_(loop), plan_(plan), socket_(loop.io), pace_(loop.io), deadline_(loop.io), chance_(seed), k_(seed) {}

    // Opens the reader's connection and stops there: the readers begin together once all are open.
    void open() { connect(); }
    bool opened() const { return opened_; }
    // Called while no loop is running, so it may touch the reader from the calling thread.
    void begin(Clock::time_point firstDue) {
        due_ = firstDue;
        started_ = true;
        if (opened_) waitForTurn();
        else connect();
    }

private:
    void connect() {
        // A fresh socket for each attempt, as the former one may be closed or half connected.
        socket_ = tcp::socket(loop_.io);
        auto self = shared_from_this();
        socket_.async_connect(
            tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(plan_.port)),
            [this, self](const boost::system::error_code& error) {
                if (error) return retryLater();
                socket_.set_option(tcp::no_delay(true));
                opened_ = true;
                // During the opening phase nothing follows here, which lets the loop run dry;
                // after begin() a reconnected reader goes on with its turns.
                if (started_) waitForTurn();
            });
    }

    void retryLater() {
        auto self = shared_from_this();
        pace_.expires_after(std::chrono::milliseconds(100));
        pace_.async_wait([this, self](const boost::system::error_code&) {
            // Before begin() the tries also stop at openBy_, 20 s after the reader was made, so an
            // unreachable server cannot hold up the constructor until the plan's end.
            if (Clock::now() < plan_.end && (started_ || Clock::now() < openBy_)) connect();
        });
    }

    void waitForTurn() {
        if (plan_.readsPerSecond <= 0) {
            // Without a rate the next read is due at once, so its latency counts from the sending.
            due_ = Clock::now();
            if (due_ < plan_.end) send();
            return;
        }
        if (due_ >= plan_.end || Clock::now() >= plan_.end) return;
        auto self = shared_from_this();
        // A due time already past fires immediately: a reader that fell behind sends its overdue
        // reads one after another.
        pace_.expires_at(due_);
        pace_.async_wait([this, self](const boost::system::error_code&) { send(); });
    }

    void send() {
        std::string path;
        // Fills path and returns the figures this read counts towards. Loops call it from their
        // own threads, possibly at the same moment, so plan_.next must allow that.
        call_ = plan_.next(k_++, chance_, path);
        request_ = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                   (plan_.gzip ? "Accept-Encoding: gzip, deflate, br\r\n\r\n" : "\r\n");
        pending_.clear();
        bodyLeft_ = -1;
        finished_ = false;
        auto self = shared_from_this();
        deadline_.expires_after(std::chrono::seconds(plan_.timeoutSeconds));
        deadline_.async_wait([this, self](const boost::system::error_code& error) {
            if (!error && !finished_) socket_.close();  // the read in hand ends with an error
        });
        // request_ is a member because the buffer must outlive this function, until the write
        // completes.
        asio::async_write(socket_, asio::buffer(request_),
                          [this, self](const boost::system::error_code& error, std::size_t) {
                              if (error) return failed();
                              read();
                          });
    }

    // The headers are kept until whole; of the body only its length is counted (copying every
    // answer cost the load more than the server's reading it).
    void read() {
        auto self = shared_from_this();
        socket_.async_read_some(
            asio::buffer(chunk_), [this, self](const boost::system::error_code& error, std::size_t n) {
                if (error) return failed();
                if (bodyLeft_ < 0) {
                    pending_.append(chunk_, n);
                    const std::size_t headerEnd = pending_.find("\r\n\r\n");
                    if (headerEnd == std::string::npos) return read();
                    const std::size_t at = pending_.find("Content-Length: ");
                    // The server must spell the header exactly so; without it the body counts as
                    // empty. 16 is the length of "Content-Length: ".
                    const long long length =
                        at != std::string::npos && at < headerEnd ? std::atoll(pending_.c_str() + at + 16) : 0;
                    // The status follows "HTTP/1.1 ", which is 9 characters long.
                    status_ = std::atoi(pending_.c_str() + 9);
                    // When nothing is found, npos is the largest value and the comparison is
                    // false.
                    closing_ = pending_.find("Connection: close") < headerEnd;
                    // Part of the body may have come with the headers: of 1000 bytes with
                    // headerEnd at 196, 800 are body, so a length of 2000 leaves 1200.
                    bodyLeft_ = length - static_cast<long long>(pending_.size() - headerEnd - 4);
                } else {
                    bodyLeft_ -= static_cast<long long>(n);
                }
                if (bodyLeft_ > 0) return read();
                answered(status_, closing_);
            });
    }

    void answered(int status, bool closing) {
        finished_ = true;
        deadline_.cancel();
        if (status == 200) {
            // Measured from the due time, not the sending, so waiting behind a slow answer counts
            // too: due at 10.00 s, sent at 10.05 and answered at 10.07 gives 70 ms, not 20. It
            // must precede nextDue(), which moves due_.
            loop_.ms[call_].push_back(std::chrono::duration<double, std::milli>(Clock::now() - due_).count());
            ++call_->answered;
        } else {
            ++call_->failed;
        }
        nextDue();
        if (closing) {
            socket_.close();
            opened_ = false;
            return connect();
        }
        waitForTurn();
    }

    // The read is not repeated: it counts as failed, its turn is used up, and the reader
    // reconnects for the next one.
    void failed() {
        finished_ = true;
        deadline_.cancel();
        ++call_->failed;
        nextDue();
        boost::system::error_code ignored;
        socket_.close(ignored);
        opened_ = false;
        connect();
    }

    // Steps from the last due time rather than from now, so the planned rate does not slip when
    // answers are late.
    void nextDue() {
        if (plan_.readsPerSecond > 0)
            due_ += std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(plan_.readers / plan_.readsPerSecond));
    }

    Loop& loop_;
    const SwarmPlan& plan_;
    tcp::socket socket_;
    asio::steady_timer pace_, deadline_;
    std::mt19937 chance_;
    Clock::time_point due_;
    long long k_;
    CallFigures* call_ = nullptr;
    bool finished_ = false, opened_ = false, started_ = false;
    Clock::time_point openBy_ = Clock::now() + std::chrono::seconds(20);
    std::string request_, pending_;  // pending_: the answer's headers, as far as they came
    long long bodyLeft_ = -1;        // -1 until the headers are whole
    int status_ = 0;
    bool closing_ = false;
    char chunk_[16384];
};

}  // namespace

struct ReaderSwarm::Loops {
    std::vector<std::unique_ptr<Loop>> loops;
    // Declared after loops so that it is destroyed first: the readers' sockets and timers belong
    // to the loops' io_contexts.
    std::vector<std::shared_ptr<Reader>> readers;
    void runAll() {
        std::vector<std::thread> threads;
        for (auto& loop : loops)
            threads.emplace_back([&loop] {
                // An io_context that ran out of work stays stopped, and without restart() the
                // second runAll() would return at once.
                loop->io.restart();
                loop->io.run();
            });
        for (std::thread& t : threads) t.join();
    }
};

ReaderSwarm::ReaderSwarm(SwarmPlan& plan) : plan_(plan), loops_(std::make_unique<Loops>()) {
    for (int t = 0; t < std::max(1, plan.threads); ++t) loops_->loops.push_back(std::make_unique<Loop>());
    for (int r = 0; r < plan.readers; ++r) {
        Loop& loop = *loops_->loops[static_cast<std::size_t>(r) % loops_->loops.size()];
        // The seed also starts the reader's count k_: 1, 7920, 15839 for the first three, so they
        // do not all ask for the same things in step.
        loops_->readers.push_back(std::make_shared<Reader>(loop, plan_, static_cast<unsigned>(r) * 7919u + 1));
        loops_->readers.back()->open();
    }
    loops_->runAll();
    for (const auto& reader : loops_->readers) opened_ += reader->opened();
}

ReaderSwarm::~ReaderSwarm() = default;

void ReaderSwarm::run() {
    const auto start = Clock::now();
    // The seconds between two reads of one reader: 200 readers at 50 reads a second give 4 s, and
    // reader r starts r times 20 ms in.
    const double every = plan_.readsPerSecond > 0 ? plan_.readers / plan_.readsPerSecond : 0;
    for (int r = 0; r < plan_.readers; ++r)
        // Paced readers start spread over one interval, so the rate is even from the first second.
        loops_->readers[static_cast<std::size_t>(r)]->begin(
            start +
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(every * r / plan_.readers)));
    // From here only pending handlers keep the readers alive. The list stays empty afterwards, so
    // run() can be called once per swarm.
    loops_->readers.clear();
    loops_->runAll();
    for (auto& loop : loops_->loops)
        for (auto& [call, ms] : loop->ms) call->ms.addAll(ms);
}
