#include "server/http_server.h"

#include "server/http_connection.h"
#include "server/server_log.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <future>

#include <sys/syscall.h>
#include <unistd.h>

namespace server {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

constexpr int kLoopNice = 7;

// Connections the kernel has completed for the listening socket `fd` and not handed out yet:
// for a listening socket Linux reports its accept queue in tcpi_unacked.
int unacceptedConnections(int fd) {
    tcp_info info{};
    socklen_t length = sizeof info;
    if (fd < 0 || getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return 0;
    return static_cast<int>(info.tcpi_unacked);
}

std::string addressOf(const tcp::socket& socket) {
    boost::system::error_code error;
    const auto endpoint = socket.remote_endpoint(error);
    if (error) return "";
    asio::ip::address address = endpoint.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    return address.to_string();
}

void take(const std::shared_ptr<HttpCore>& core, tcp::socket socket) {
    const std::string address = addressOf(socket);
    if (address.empty()) return;
    const TrustedProxies* proxies = core->settings.proxies;
    const std::string client = proxies && proxies->trusts(address) ? "" : address;
    std::shared_ptr<HttpConnection> connection;
    {
        std::lock_guard lock(core->mutex);
        // Past the descriptors the process may hold, or past the client's share: closed at once.
        if (core->connections.size() >= core->maxConnections) return;
        if (!client.empty() && !core->enter(client)) return;
        boost::system::error_code ignored;
        // Headers and body leave in separate writes: without this each answer waits out a delayed ACK.
        socket.set_option(tcp::no_delay(true), ignored);
        connection = std::make_shared<HttpConnection>(*core, std::move(socket), address, client);
        core->connections[connection.get()] = connection;
    }
    // On the connection's own loop, as everything it does.
    asio::dispatch(connection->executor(), [connection] { connection->start(); });
}

void accept(const std::shared_ptr<HttpCore>& core) {
    // Each connection on a loop of its own, in turn: one thread runs each loop, so a
    // connection's handlers never run at once and need no strand.
    core->acceptor->async_accept(
        core->nextLoop().get_executor(), [core](boost::system::error_code error, tcp::socket socket) {
            if (!core->acceptor->is_open()) return;
            if (error) {
                // Out of descriptors, say: a moment's wait, not a loop spinning on the error.
                auto timer =
                    std::make_shared<asio::steady_timer>(core->acceptor->get_executor(), std::chrono::milliseconds(50));
                timer->async_wait([core, timer](boost::system::error_code) { accept(core); });
                return;
            }
            take(core, std::move(socket));
            // And every other one waiting now: one a turn of a loop busy with a thousand reads
            // would leave the last of a crowd arriving at once seconds in the kernel's queue.
            for (int k = 0; k < 1024; ++k) {
                boost::system::error_code none;
                tcp::socket next(core->nextLoop().get_executor());
                core->acceptor->accept(next, none);  // non-blocking: would_block when none waits
                if (none) break;
                take(core, std::move(next));
            }
            accept(core);
        });
}

// Runs `act` on every open connection, each on its own loop, and waits for them all; then
// how many are open.
template <typename Act>
std::size_t onEachConnection(HttpCore& core, Act act) {
    std::vector<std::shared_ptr<HttpConnection>> all;
    {
        std::lock_guard lock(core.mutex);
        for (const auto& entry : core.connections)
            if (auto connection = entry.second.lock()) all.push_back(connection);
    }
    std::vector<std::future<void>> done;
    for (const auto& connection : all) {
        auto task = std::make_shared<std::packaged_task<void()>>([connection, act] { act(*connection); });
        done.push_back(task->get_future());
        asio::post(connection->executor(), [task] { (*task)(); });
    }
    for (auto& d : done) d.wait();
    std::lock_guard lock(core.mutex);
    return core.connections.size();
}

}  // namespace

HttpServer::HttpServer(const HttpRoutes& routes, HttpSettings settings)
    : core_(std::make_shared<HttpCore>(routes, settings, std::max(1, settings.handlerThreads))) {}

HttpServer::~HttpServer() {
    if (!core_->threads.empty()) stop(0);
}

int HttpServer::start(std::string& error) {
    HttpCore& core = *core_;
    boost::system::error_code failed;
    tcp::resolver resolver(*core.loops.front());
    const auto found = resolver.resolve(core.settings.bind, std::to_string(core.settings.port), failed);
    if (failed || found.empty()) {
        error = failed ? failed.message() : "no such address";
        return 0;
    }
    const tcp::endpoint endpoint = *found.begin();
    core.acceptor->open(endpoint.protocol(), failed);
    if (!failed) core.acceptor->set_option(tcp::acceptor::reuse_address(true), failed);
    if (!failed) core.acceptor->bind(endpoint, failed);
    // Room for the connections of a crowd arriving at once.
    if (!failed) core.acceptor->listen(core.settings.backlog, failed);
    if (!failed) core.acceptor->non_blocking(true, failed);
    if (failed) {
        error = failed.message();
        return 0;
    }
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        core.maxConnections = files.rlim_cur > 256 ? files.rlim_cur - 128 : files.rlim_cur / 2;
    else core.maxConnections = 1 << 20;
    accept(core_);
    for (auto& loop : core.loops) {
        auto busy = std::make_shared<asio::executor_work_guard<asio::io_context::executor_type>>(loop->get_executor());
        core.threads.emplace_back([core = core_, loop = loop.get(), busy] {
            // Below the replays (nice 7, not the handlers' 19: the loop also carries the
            // submissions and must not starve): a board read as hard as the cores allow still
            // leaves the verification workers the time they need. At nice 10 a loop sharing a
            // core with a replay fell so far behind the other that a crowd's slowest reads took
            // twice as long; at 3 or less the verdicts fell behind.
            setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kLoopNice);
            // A handler on the loop that throws loses its connection, not the loop.
            for (;;) {
                try {
                    loop->run();
                    break;
                } catch (const std::exception& e) {
                    logThrottled("http", std::string("a connection failed: ") + e.what());
                }
            }
        });
    }
    return core.acceptor->local_endpoint().port();
}

void HttpServer::stop(int seconds) {
    HttpCore& core = *core_;
    core.stopping = true;
    if (core.settings.stopping) *core.settings.stopping = true;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    const int listener = core.acceptor->native_handle();
    int calm = 0;
    // Five looks in a row at no connection open and none waiting in the kernel: a connection
    // made just before the stop has had the time to be taken and answered.
    while (calm < 5 && Clock::now() < deadline) {
        const std::size_t open = onEachConnection(core, [](HttpConnection& c) { c.closeIfIdle(); });
        calm = open == 0 && unacceptedConnections(listener) == 0 ? calm + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    {
        // Closed on the acceptor's loop, where its handler runs.
        std::promise<void> closed;
        asio::post(core.acceptor->get_executor(), [&core, &closed] {
            boost::system::error_code ignored;
            core.acceptor->close(ignored);
            closed.set_value();
        });
        closed.get_future().wait();
    }
    onEachConnection(core, [](HttpConnection& c) { c.close(); });
    core.pool.join();
    core.writers.join();
    for (auto& loop : core.loops) loop->stop();
    for (std::thread& t : core.threads) t.join();
    core.threads.clear();
}

}  // namespace server
