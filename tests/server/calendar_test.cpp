// The week a record counts for, its date as text, and each address's token bucket.

#include "server/iso_week.h"
#include "server/rate_limiter.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Milliseconds since 1970 in UTC, at noon unless an hour is given.
long long day(int y, int m, int d, int hour = 12) {
    using namespace std::chrono;
    const sys_days date = std::chrono::year(y) / std::chrono::month(static_cast<unsigned>(m)) /
                          std::chrono::day(static_cast<unsigned>(d));
    return duration_cast<milliseconds>(date.time_since_epoch()).count() + hour * 3600000LL;
}

TEST(Calendar, IsoWeeksStartOnMondayAndBelongToTheirThursdaysYear) {
    // The Thursday of this Sunday's week is 31 December 2020, so the week is counted to 2020.
    EXPECT_EQ(server::isoWeek(day(2021, 1, 3)), "2020-W53");  // a Sunday
    EXPECT_EQ(server::isoWeek(day(2021, 1, 4)), "2021-W01");  // the Monday after
    // A Monday whose Thursday is 2 January 2025.
    EXPECT_EQ(server::isoWeek(day(2024, 12, 30)), "2025-W01");
    // One hour parts these two times, across Sunday's midnight.
    EXPECT_EQ(server::isoWeek(day(2025, 6, 15, 23)), "2025-W24");
    EXPECT_EQ(server::isoWeek(day(2025, 6, 16, 0)), "2025-W25");
    // The half second is dropped, not rounded up.
    EXPECT_EQ(server::isoTime(day(2025, 1, 17, 9) + 30 * 60000 + 5500), "2025-01-17T09:30:05Z");
}

TEST(RateLimiter, EachAddressHasItsOwnBucketThatRefills) {
    server::RateLimiter limiter(2, 3);  // 2 a second, bursts of 3
    long long t = 1000000;
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(limiter.allow("10.0.0.1", t));
    EXPECT_FALSE(limiter.allow("10.0.0.1", t));
    EXPECT_TRUE(limiter.allow("10.0.0.2", t));
    // A refusal costs nothing: the 0.8 stays, and 100 ms later the bucket holds a whole token.
    EXPECT_FALSE(limiter.allow("10.0.0.1", t + 400));  // 0.8 of a token
    EXPECT_TRUE(limiter.allow("10.0.0.1", t + 500));
    EXPECT_FALSE(limiter.allow("10.0.0.1", t + 500));
    // A rate of 0 turns the limit off, even with a burst of 1.
    server::RateLimiter off(0, 1);
    for (int k = 0; k < 100; ++k) EXPECT_TRUE(off.allow("10.0.0.1", t));
}

}  // namespace
