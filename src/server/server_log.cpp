/*
 * Writes the server's log lines to standard error, holding back repeats of one kind.
 */
#include "server/server_log.h"

#include "server/iso_week.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace server {
namespace {

struct Quiet {
    long long lastMs = -1000000;
    long long left = 0;
};

std::mutex gLogMutex;
std::map<std::string, Quiet> gQuiet;

}  // namespace

void logLine(const std::string& message) { std::fprintf(stderr, "torumerika-server: %s\n", message.c_str()); }

void logThrottled(const std::string& kind, const std::string& message) {
    std::string line;
    {
        std::lock_guard lock(gLogMutex);
        Quiet& q = gQuiet[kind];
        const long long now = nowMs();
        // Lines at 0, 300, 600 and 1000 ms print the first and the last, which adds "(and 2 more
        // like it)". A clock set back lets the line through.
        if (now - q.lastMs < 1000 && now >= q.lastMs) {
            ++q.left;
            return;
        }
        line = message;
        if (q.left > 0) line += " (and " + std::to_string(q.left) + " more like it)";
        q.lastMs = now;
        q.left = 0;
    }
    logLine(line);
}

}  // namespace server
