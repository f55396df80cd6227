/*
 * Turns the command line into a ServerOptions in one pass from left to right. Each option's branch
 * fetches its value through the two lambdas, which move the index past it and write the message on
 * a mistake. The first mistake ends the parse, and a repeated option keeps its last value. The
 * choice of database is checked at the end, once both options have had their chance to appear.
 */
#include "server/server_options.h"

#include <cerrno>
#include <cstdlib>

namespace server {

// The parser never reads this text, so a new option needs an entry here and a branch below. The
// header's extern declaration gives this const external linkage.
const char* const kServerUsage =
    "usage: torumerika-server (--data DIR | --database postgresql://...) [--port P] [--bind ADDRESS]\n"
    "                         [--workers N] [--runner PATH] [--game-data DIR] [--frame-limit N]\n"
    "                         [--queue-limit N] [--rate PER_SECOND] [--burst N] [--replay-cpu-seconds S]\n"
    "                         [--replay-memory-mb M] [--lease-seconds S] [--read-timeout S]\n"
    "                         [--http-threads N] [--play DIR] [--check] [--help] [--version]\n";

namespace {

// Takes digits only, so signs, spaces and an empty text fail, while 007 reads as 7. At most 15
// digits pass, which always fit a long long, so strtoll cannot overflow. `value` is written before
// the range is checked and may hold a refused number.
bool whole(const std::string& text, long long low, long long high, long long& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 15) return false;
    value = std::strtoll(text.c_str(), nullptr, 10);
    return value >= low && value <= high;
}

}  // namespace

bool parseServerOptions(const std::vector<std::string>& args, ServerOptions& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            // The comma operator sets the message and then returns false; the same form is used
            // for the other mistakes.
            if (i + 1 >= args.size()) return error = arg + " needs a value", false;
            // Moves the outer loop's index onto the value, so that the loop's own increment goes
            // on to the next option.
            out = args[++i];
            return true;
        };
        auto number = [&](long long low, long long high, long long& out) {
            std::string text;
            if (!value(text)) return false;
            if (!whole(text, low, high, out))
                return error = arg + " needs a whole number from " + std::to_string(low) + " to " +
                               std::to_string(high),
                       false;
            return true;
        };
        // Holds numbers bound for int or double fields until they are cast; the long long fields
        // are filled directly.
        long long n = 0;
        if (arg == "--data") {
            if (!value(o.dataFolder)) return false;
        } else if (arg == "--database") {
            if (!value(o.database)) return false;
            // rfind with position 0 tests only the start of the text; both spellings of the scheme
            // pass.
            if (o.database.rfind("postgresql://", 0) != 0 && o.database.rfind("postgres://", 0) != 0)
                return error = "--database takes a postgresql:// address", false;
        } else if (arg == "--bind") {
            if (!value(o.bind)) return false;
        } else if (arg == "--port") {
            if (!number(0, 65535, n)) return false;
            o.port = static_cast<int>(n);
        } else if (arg == "--workers") {
            if (!number(0, 256, n)) return false;
            o.workers = static_cast<int>(n);
        } else if (arg == "--runner") {
            if (!value(o.runner)) return false;
        } else if (arg == "--game-data") {
            if (!value(o.gameData)) return false;
        } else if (arg == "--play") {
            if (!value(o.playFolder)) return false;
        } else if (arg == "--frame-limit") {
            if (!number(1, 100000000, o.frameLimit)) return false;
        } else if (arg == "--queue-limit") {
            if (!number(1, 100000000, o.queueLimit)) return false;
        } else if (arg == "--rate") {
            // Zero is allowed and turns limiting off: RateLimiter lets everything through at a
            // rate of 0.
            if (!number(0, 1000000, n)) return false;
            o.rate = static_cast<double>(n);
        } else if (arg == "--burst") {
            // A burst below 1 could never fill a bucket to the one whole token a request costs.
            if (!number(1, 1000000, n)) return false;
            o.burst = static_cast<double>(n);
        } else if (arg == "--replay-cpu-seconds") {
            if (!number(1, 86400, o.replayCpuSeconds)) return false;
        } else if (arg == "--replay-memory-mb") {
            // Zero is allowed here, unlike for the CPU seconds; ReplayLimits takes 0 bytes of
            // memory as no limit.
            if (!number(0, 1 << 20, o.replayMemoryMb)) return false;
        } else if (arg == "--lease-seconds") {
            // The range starts at 1, so the default of 0, which derives the lease from the CPU
            // time, holds only when the option is left out.
            if (!number(1, 86400, o.leaseSeconds)) return false;
        } else if (arg == "--read-timeout") {
            if (!number(1, 3600, n)) return false;
            o.readTimeoutSeconds = static_cast<int>(n);
        } else if (arg == "--http-threads") {
            if (!number(1, 1024, n)) return false;
            o.httpThreads = static_cast<int>(n);
        } else if (arg == "--check") {
            o.check = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else {
            return error = "unknown option " + arg, false;
        }
    }
    // The two emptiness tests are equal when both options are missing or both are given, and
    // either is a mistake. Help and version need no database, but --check does.
    if (!o.help && !o.version && o.dataFolder.empty() == o.database.empty())
        return error = "give either --data DIR (SQLite) or --database postgresql://... (PostgreSQL)", false;
    return true;
}

}  // namespace server
