#include "http_probe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

HttpProbe::~HttpProbe() {
    if (fd_ >= 0) close(fd_);
}

bool HttpProbe::connectNow() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from_.c_str(), &local.sin_addr);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return false;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port_));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (timeout_ > 0) {
        // Bounds the connect too (Linux): a listen queue that overflows retries its SYN for minutes.
        timeval limit{timeout_, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    }
    return connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
}

int HttpProbe::request(const std::string& method, const std::string& path, const std::string& payload,
                       std::string* body) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (fd_ < 0 && !connectNow()) {
            close(fd_);
            fd_ = -1;
            return 0;
        }
        std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (method == "POST")
            request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(payload.size()) + "\r\n";
        request += "\r\n" + payload;
        pending_.clear();
        errno = 0;
        bool sent = send(fd_, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
        std::size_t headerEnd = std::string::npos;
        char buffer[65536];
        while (sent && headerEnd == std::string::npos) {
            ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            pending_.append(buffer, static_cast<std::size_t>(n));
            headerEnd = pending_.find("\r\n\r\n");
        }
        if (headerEnd == std::string::npos) {  // the server closed a kept connection: once more
            const bool timedOut = errno == EAGAIN || errno == EWOULDBLOCK;
            close(fd_);
            fd_ = -1;
            if (timedOut) return 0;
            continue;
        }
        const int status = std::atoi(pending_.c_str() + 9);
        std::size_t length = 0;
        std::size_t at = pending_.find("Content-Length: ");
        if (at != std::string::npos && at < headerEnd) length = std::strtoul(pending_.c_str() + at + 16, nullptr, 10);
        while (pending_.size() < headerEnd + 4 + length) {
            ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
        if (body) *body = pending_.substr(headerEnd + 4, length);
        if (pending_.find("Connection: close") < headerEnd) {
            close(fd_);
            fd_ = -1;
        }
        return status;
    }
    return 0;
}
