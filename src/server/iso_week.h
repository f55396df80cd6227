#pragma once
// Calendar helpers for the board: the ISO week a record counts for, and its time as text.

#include <string>

namespace server {

// "2025-W03": the ISO 8601 week (weeks start on Monday, week 1 holds the year's first
// Thursday) of the UTC moment `unixMs`.
std::string isoWeek(long long unixMs);

// "2025-01-17T09:30:00Z".
std::string isoTime(long long unixMs);

// Milliseconds since 1970 now, as the wall clock said at start and the monotonic clock since.
long long nowMs();

}  // namespace server
