#pragma once
// A minimal keep-alive HTTP/1.1 client that sends from a loopback address of its choice, so
// that one benchmark process can be many clients as the server's rate limit sees them.

#include <string>

class HttpProbe {
public:
    HttpProbe(const std::string& from, int port) : from_(from), port_(port) {}
    ~HttpProbe();
    // A request not answered within `seconds` gives up (status 0) and drops its connection.
    void setTimeout(int seconds) { timeout_ = seconds; }
    // The status of one request (0 when the connection failed); the body in `body`.
    int request(const std::string& method, const std::string& path, const std::string& payload, std::string* body);

private:
    bool connectNow();
    std::string from_;
    int port_;
    int fd_ = -1;
    int timeout_ = 0;
    std::string pending_;
};
