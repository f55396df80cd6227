/*
 * Turns a count of milliseconds since 1970 into UTC text, and reads the clock in that same unit.
 * Both formatters round down to the day, so a moment before 1970 lands in its own day.
 */
#include "server/iso_week.h"

#include <chrono>
#include <cstdio>

namespace server {

std::string isoWeek(long long unixMs) {
    using namespace std::chrono;
    const sys_days day = floor<days>(sys_time<milliseconds>(milliseconds(unixMs)));
    // c_encoding counts Sunday as 0; adding 6 modulo 7 makes Monday 0 and Sunday 6, so Monday
    // moves 3 days on and Sunday 3 back.
    const weekday wd{day};
    // The week's Thursday decides its year.
    const sys_days thursday = day + days(3 - static_cast<int>((wd.c_encoding() + 6) % 7));
    const year_month_day ymd{thursday};
    const sys_days firstOfYear = sys_days{ymd.year() / January / 1};
    // 2025-01-17, a Friday, moves to Thursday the 16th: 15 days / 7 + 1 gives W03.
    const int week = static_cast<int>((thursday - firstOfYear).count() / 7 + 1);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-W%02d", static_cast<int>(ymd.year()), week);
    return text;
}

std::string isoTime(long long unixMs) {
    using namespace std::chrono;
    const sys_time<milliseconds> t{milliseconds(unixMs)};
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{floor<seconds>(t - day)};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return text;
}

long long nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace server
