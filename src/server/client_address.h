#pragma once
// Who a request comes from. Behind a proxy every socket is the proxy's: the client's address
// is then taken from what the proxy says (Forwarded, else X-Forwarded-For), and only when the
// socket is one of the proxies the server was told to trust (--trust-proxy CIDR); from anyone
// else those headers are ignored, as anybody may write them.

#include <array>
#include <string>
#include <vector>

namespace server {

class TrustedProxies {
public:
    // "10.0.0.0/8", "::1/128", "127.0.0.1" (one address); false when it is none of these.
    bool add(const std::string& cidr);
    bool trusts(const std::string& address) const;
    // The client's address: the socket's, or, from a trusted proxy, the last address in the
    // headers that is not itself a trusted proxy.
    std::string clientOf(const std::string& socketAddress, const std::string& forwarded,
                         const std::string& forwardedFor) const;

private:
    struct Range {
        int family;
        std::array<unsigned char, 16> bytes;
        int bits;
    };
    std::vector<Range> ranges_;
};

}  // namespace server
