#pragma once
// torumerika-server's command line.

#include <string>
#include <vector>

namespace server {

struct ServerOptions {
    std::string dataFolder;  // --data: SQLite's folder
    std::string database;    // --database postgresql://...
    std::string bind = "127.0.0.1";
    int port = 8080;
    int workers = 0;                // 0: one per core the process may use
    std::string runner;             // --runner; empty: found beside the server
    std::string gameData;           // --game-data; empty: found beside the server
    std::string playFolder;         // --play: the built web page, served under /play/; empty: none
    long long frameLimit = 432000;  // two hours of play at 60 frames a second
    long long queueLimit = 1000;
    double rate = 5, burst = 20;
    long long replayCpuSeconds = 120;
    long long replayMemoryMb = 1024;
    long long leaseSeconds = 0;               // 0: twice the replay's CPU time, plus a minute
    int readTimeoutSeconds = 10;              // a request's body, whole
    int headerTimeoutSeconds = 10;            // a request's headers, whole
    int keepAliveSeconds = 5;                 // idle between requests
    int connectionsPerClient = 256;           // 0: no cap
    int httpThreads = 0;                      // 0: two per usable core
    long long pendingLimit = 20;              // --pending-limit: waiting submissions per client
    std::vector<std::string> trustedProxies;  // --trust-proxy CIDR, repeatable
    bool newBoard = false;                    // --new-board: go on where the board kept in --data is missing or another
    bool sharedBoardFile = false;             // --shared-board-file: other processes may open the SQLite board
    int stopSeconds = 10;                     // --stop-seconds: how long a stop may take to answer what was sent
    bool check = false;                       // --check: the database's integrity check, then exit
    bool help = false, version = false;
};

// false with a message in `error` on a mistake.
bool parseServerOptions(const std::vector<std::string>& args, ServerOptions& options, std::string& error);

extern const char* const kServerUsage;

}  // namespace server
