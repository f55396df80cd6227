#pragma once
// A token bucket for each client address: `rate` requests a second, bursts up to `burst`.

#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
public:
    RateLimiter(double rate, double burst) : rate_(rate), burst_(burst) {}
    // Takes one token for `address` at `nowMs`; false when its bucket is empty. A rate of 0
    // lets everything through.
    bool allow(const std::string& address, long long nowMs);

private:
    struct Bucket {
        double tokens;
        long long lastMs;
    };
    double rate_, burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    long long lastSweepMs_ = 0;
};

}  // namespace server
