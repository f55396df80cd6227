#include "server/http_server.h"

#include "server/http_connection.h"
#include "server/server_log.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <future>

namespace server {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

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
    // Past the descriptors the process may hold, or past the client's share: closed at once.
    if (address.empty() || core->connections.size() >= core->maxConnections) return;
    const TrustedProxies* proxies = core->settings.proxies;
    const std::string client = proxies && proxies->trusts(address) ? "" : address;
    if (!client.empty() && !core->enter(client)) return;
    boost::system::error_code ignored;
    // Headers and body leave in separate writes: without this each answer waits out a delayed ACK.
    socket.set_option(tcp::no_delay(true), ignored);
    auto connection = std::make_shared<HttpConnection>(*core, std::move(socket), address, client);
    core->connections[connection.get()] = connection;
    connection->start();
}

void accept(const std::shared_ptr<HttpCore>& core) {
    core->acceptor.async_accept([core](boost::system::error_code error, tcp::socket socket) {
        if (!core->acceptor.is_open()) return;
        if (error) {
            // Out of descriptors, say: a moment's wait, not a loop spinning on the error.
            auto timer = std::make_shared<asio::steady_timer>(core->loop, std::chrono::milliseconds(50));
            timer->async_wait([core, timer](boost::system::error_code) { accept(core); });
            return;
        }
        take(core, std::move(socket));
        accept(core);
    });
}

// Runs `work` on the loop and waits for it.
template <typename Work>
auto onLoop(HttpCore& core, Work work) {
    std::packaged_task<decltype(work())()> task(std::move(work));
    auto result = task.get_future();
    asio::post(core.loop, [&task] { task(); });
    return result.get();
}

}  // namespace

HttpServer::HttpServer(const HttpRoutes& routes, HttpSettings settings)
    : core_(std::make_shared<HttpCore>(routes, settings, std::max(1, settings.handlerThreads))) {}

HttpServer::~HttpServer() {
    if (core_->thread.joinable()) stop(0);
}

int HttpServer::start(std::string& error) {
    HttpCore& core = *core_;
    boost::system::error_code failed;
    tcp::resolver resolver(core.loop);
    const auto found = resolver.resolve(core.settings.bind, std::to_string(core.settings.port), failed);
    if (failed || found.empty()) {
        error = failed ? failed.message() : "no such address";
        return 0;
    }
    const tcp::endpoint endpoint = *found.begin();
    core.acceptor.open(endpoint.protocol(), failed);
    if (!failed) core.acceptor.set_option(tcp::acceptor::reuse_address(true), failed);
    if (!failed) core.acceptor.bind(endpoint, failed);
    // Room for the connections of a crowd arriving at once.
    if (!failed) core.acceptor.listen(core.settings.backlog, failed);
    if (failed) {
        error = failed.message();
        return 0;
    }
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        core.maxConnections = files.rlim_cur > 256 ? files.rlim_cur - 128 : files.rlim_cur / 2;
    else core.maxConnections = 1 << 20;
    accept(core_);
    core.thread = std::thread([core = core_] {
        auto busy = asio::make_work_guard(core->loop);
        // A handler on the loop that throws loses its connection, not the loop.
        for (;;) {
            try {
                core->loop.run();
                break;
            } catch (const std::exception& e) {
                logThrottled("http", std::string("a connection failed: ") + e.what());
            }
        }
    });
    return core.acceptor.local_endpoint().port();
}

void HttpServer::stop(int seconds) {
    HttpCore& core = *core_;
    core.stopping = true;
    if (core.settings.stopping) *core.settings.stopping = true;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    const int listener = core.acceptor.native_handle();
    int calm = 0;
    // Five looks in a row at no connection open and none waiting in the kernel: a connection
    // made just before the stop has had the time to be taken and answered.
    while (calm < 5 && Clock::now() < deadline) {
        const std::size_t open = onLoop(core, [&core] {
            std::vector<std::weak_ptr<HttpConnection>> all;
            for (const auto& entry : core.connections) all.push_back(entry.second);
            for (const auto& weak : all)
                if (auto connection = weak.lock()) connection->closeIfIdle();
            return core.connections.size();
        });
        calm = open == 0 && unacceptedConnections(listener) == 0 ? calm + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    onLoop(core, [&core] {
        boost::system::error_code ignored;
        core.acceptor.close(ignored);
        std::vector<std::weak_ptr<HttpConnection>> all;
        for (const auto& entry : core.connections) all.push_back(entry.second);
        for (const auto& weak : all)
            if (auto connection = weak.lock()) connection->close();
        return 0;
    });
    core.pool.join();
    core.writers.join();
    core.loop.stop();
    core.thread.join();
}

}  // namespace server
