#include "server/rate_limiter.h"

#include <algorithm>

namespace server {

bool RateLimiter::allow(const std::string& address, long long nowMs) {
    if (rate_ <= 0) return true;
    std::lock_guard lock(mutex_);
    // Full buckets hold nothing worth keeping: forget them now and then, so that many
    // addresses cannot grow the table without end.
    if (nowMs - lastSweepMs_ > 10000) {
        lastSweepMs_ = nowMs;
        std::erase_if(buckets_, [&](const auto& entry) {
            return entry.second.tokens + (nowMs - entry.second.lastMs) * rate_ / 1000.0 >= burst_;
        });
    }
    auto [it, fresh] = buckets_.try_emplace(address, Bucket{burst_, nowMs});
    Bucket& b = it->second;
    b.tokens = std::min(burst_, b.tokens + std::max(0LL, nowMs - b.lastMs) * rate_ / 1000.0);
    b.lastMs = nowMs;
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

}  // namespace server
