#include "server/iso_week.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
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
    // The wall clock read once, then carried on by the monotonic clock: a step of the system's
    // clock while the server runs (a correction, a hand-set date) neither ages every open game
    // nor ends every lease at once. A step is taken up at the next start, and said once here.
    static const long long wallAtStart = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    static const steady_clock::time_point steadyAtStart = steady_clock::now();
    static std::atomic<long long> stepSaid{0};
    const long long now = wallAtStart + duration_cast<milliseconds>(steady_clock::now() - steadyAtStart).count();
    const long long step = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() - now;
    long long said = stepSaid.load(std::memory_order_relaxed);
    if (std::llabs(step - said) > 10000 && stepSaid.compare_exchange_strong(said, step))
        std::fprintf(stderr,
                     "torumerika-server: the system clock stepped %+lld s; the board keeps the time it had until the"
                     " server starts again\n",
                     (step - said) / 1000);
    return now;
}

}  // namespace server
