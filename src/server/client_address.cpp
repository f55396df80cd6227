#include "server/client_address.h"

#include <arpa/inet.h>

#include <cstdlib>

namespace server {
namespace {

// The address as 4 or 16 bytes; false when it is no IP address. "::ffff:1.2.3.4" is 1.2.3.4.
bool parse(std::string text, int& family, std::array<unsigned char, 16>& bytes) {
    bytes.fill(0);
    if (text.size() > 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
    if (inet_pton(AF_INET, text.c_str(), bytes.data()) == 1) return family = AF_INET, true;
    if (inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) return false;
    static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::equal(kMapped, kMapped + 12, bytes.begin())) {
        std::copy(bytes.begin() + 12, bytes.end(), bytes.begin());
        std::fill(bytes.begin() + 4, bytes.end(), 0);
        return family = AF_INET, true;
    }
    return family = AF_INET6, true;
}

std::string trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(by, from)) != std::string::npos; from = at + 1)
        out.push_back(trim(text.substr(from, at - from)));
    out.push_back(trim(text.substr(from)));
    return out;
}

// The addresses of Forwarded's for= parameters, in order: for=1.2.3.4, for="[::1]:80".
std::vector<std::string> forwardedFor(const std::string& header) {
    std::vector<std::string> out;
    for (const std::string& element : split(header, ','))
        for (const std::string& pair : split(element, ';')) {
            if (pair.size() < 4 ||
                (pair.compare(0, 4, "for=") != 0 && pair.compare(0, 4, "For=") != 0 && pair.compare(0, 4, "FOR=") != 0))
                continue;
            std::string value = pair.substr(4);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            // A port after the address: "[v6]:port", "v4:port".
            if (!value.empty() && value.front() == '[') {
                value = value.substr(0, value.find(']') + 1);
            } else if (value.find(':') == value.rfind(':') && value.find(':') != std::string::npos) {
                value = value.substr(0, value.find(':'));
            }
            out.push_back(value);
        }
    return out;
}

// The address in the form a socket's is written, so that one client has one key.
std::string canonical(const std::string& text) {
    int family = 0;
    std::array<unsigned char, 16> bytes{};
    if (!parse(text, family, bytes)) return "";
    char out[INET6_ADDRSTRLEN] = "";
    inet_ntop(family, bytes.data(), out, sizeof out);
    return out;
}

}  // namespace

bool TrustedProxies::add(const std::string& cidr) {
    const std::size_t slash = cidr.find('/');
    Range r{};
    if (!parse(cidr.substr(0, slash), r.family, r.bytes)) return false;
    const int most = r.family == AF_INET ? 32 : 128;
    r.bits = most;
    if (slash != std::string::npos) {
        const std::string bits = cidr.substr(slash + 1);
        if (bits.empty() || bits.size() > 3 || bits.find_first_not_of("0123456789") != std::string::npos) return false;
        r.bits = std::atoi(bits.c_str());
        if (r.bits > most) return false;
    }
    ranges_.push_back(r);
    return true;
}

bool TrustedProxies::trusts(const std::string& address) const {
    int family = 0;
    std::array<unsigned char, 16> bytes{};
    if (!parse(address, family, bytes)) return false;
    for (const Range& r : ranges_) {
        if (r.family != family) continue;
        int bit = 0;
        for (; bit < r.bits; ++bit)
            if (((bytes[bit / 8] ^ r.bytes[bit / 8]) >> (7 - bit % 8)) & 1) break;
        if (bit == r.bits) return true;
    }
    return false;
}

std::string TrustedProxies::clientOf(const std::string& socketAddress, const std::string& forwarded,
                                     const std::string& forwardedHeader) const {
    if (!trusts(socketAddress)) return socketAddress;
    // Each proxy adds the address it was reached from at the end: from the right, the first one
    // that is no proxy of ours is the client.
    std::vector<std::string> chain = !forwarded.empty() ? forwardedFor(forwarded) : split(forwardedHeader, ',');
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
        const std::string address = canonical(*at);
        if (address.empty()) break;  // "unknown" or an obfuscated name: no further back is known
        if (!trusts(address)) return address;
    }
    return socketAddress;
}

}  // namespace server
