/*
 * Turns the words of a command line into ServerOptions, or into one error text. The table gives
 * each long option an id, the reader walks the words, and the switch stores each value after
 * checking it. A bad value is noted in the reader and turned into a false return after the loop,
 * so the options may be half filled by then and should be used only on true. Fields that no word
 * names keep what the caller passed in.
 */
#include "server/server_options.h"

#include "launcher/long_options.h"
#include "server/client_address.h"

#include <cstdlib>

namespace server {

// The defaults named here are plain text that nothing ties to ServerOptions, so a default changed
// there has to be changed here as well.
const char* const kServerUsage =
    "usage: torumerika-server (--data DIR | --database postgresql://...) [OPTION]...\n"
    "The shared ranking: every score is proven by replaying its journal before it is ranked.\n"
    "\n"
    "  --data DIR                keep the board in SQLite, in DIR\n"
    "  --database URL            keep the board in PostgreSQL (postgresql://...)\n"
    "  --port P                  listen on port P (default 8080; 0: any free port)\n"
    "  --bind ADDRESS            listen on ADDRESS (default 127.0.0.1)\n"
    "  --workers N               replay N journals at once (default: one per core it may use)\n"
    "  --runner PATH             replay with the runner PATH (default: found beside the server)\n"
    "  --game-data DIR           the game's data for the replays (default: found beside the server)\n"
    "  --frame-limit N           refuse journals longer than N frames\n"
    "  --queue-limit N           refuse submissions while N wait for their replay\n"
    "  --rate PER_SECOND         submissions a client may make each second\n"
    "  --burst N                 submissions a client may make at once\n"
    "  --replay-cpu-seconds S    processor time a replay may take\n"
    "  --replay-memory-mb M      memory a replay may take (0: no limit)\n"
    "  --lease-seconds S         how long a worker holds a replay before another may take it\n"
    "                            (SQLite; on PostgreSQL only once its process has ended)\n"
    "  --read-timeout S          how long a request's body may take to arrive\n"
    "  --header-timeout S        how long a request's headers may take to arrive (default 10)\n"
    "  --keep-alive-timeout S    how long a connection may wait idle for its next request (default 5)\n"
    "  --connections-per-client N  connections one client may hold open (default 256; 0: no cap)\n"
    "  --http-threads N          threads that answer requests (default: two per usable core)\n"
    "  --play DIR                serve the built web page in DIR under /play/\n"
    "  --pending-limit N         refuse a client's submissions while N of its own wait (default 20)\n"
    "  --trust-proxy CIDR        take the client's address from Forwarded or X-Forwarded-For when the\n"
    "                            request comes from CIDR (a proxy in front; repeatable)\n"
    "  --new-board               start even though the board made in --data is missing or another\n"
    "                            file has its place (that file, or a new empty board, is kept)\n"
    "  --shared-board-file       let other processes (sqlite3, a backup) open the SQLite board while\n"
    "                            the server runs; its log's index is then a shared -shm file\n"
    "  --stop-seconds S          how long a stop may take to answer the requests sent before it\n"
    "  --check                   check the database's integrity and exit\n"
    "  -h, --help                show this help and exit\n"
    "  -V, --version             show the version and exit\n";

namespace {

// Help and Version are their own letters, so the short and the long form arrive as the same id.
// The others start at 1000, above any character, and all are positive because the parse loop ends
// at the first id that is not.
enum OptionId {
    Help = 'h',
    Version = 'V',
    Data = 1000,
    Database,
    Bind,
    Port,
    Workers,
    Runner,
    GameData,
    Play,
    FrameLimit,
    QueueLimit,
    Rate,
    Burst,
    ReplayCpuSeconds,
    ReplayMemoryMb,
    LeaseSeconds,
    ReadTimeout,
    HttpThreads,
    Check,
    NewBoard,
    StopSeconds,
    SharedBoardFile,
    PendingLimit,
    TrustProxy,
    HeaderTimeout,
    KeepAliveTimeout,
    ConnectionsPerClient,
};

// With a null flag pointer, the last column is what the reader gets back as the id; the row of
// zeros ends the table. A new option needs an id, a row here, a case in the switch and a line in
// the usage text.
const option kOptions[] = {
    {"help", no_argument, nullptr, Help},
    {"version", no_argument, nullptr, Version},
    {"data", required_argument, nullptr, Data},
    {"database", required_argument, nullptr, Database},
    {"bind", required_argument, nullptr, Bind},
    {"port", required_argument, nullptr, Port},
    {"workers", required_argument, nullptr, Workers},
    {"runner", required_argument, nullptr, Runner},
    {"game-data", required_argument, nullptr, GameData},
    {"play", required_argument, nullptr, Play},
    {"frame-limit", required_argument, nullptr, FrameLimit},
    {"queue-limit", required_argument, nullptr, QueueLimit},
    {"rate", required_argument, nullptr, Rate},
    {"burst", required_argument, nullptr, Burst},
    {"replay-cpu-seconds", required_argument, nullptr, ReplayCpuSeconds},
    {"replay-memory-mb", required_argument, nullptr, ReplayMemoryMb},
    {"lease-seconds", required_argument, nullptr, LeaseSeconds},
    {"read-timeout", required_argument, nullptr, ReadTimeout},
    {"http-threads", required_argument, nullptr, HttpThreads},
    {"check", no_argument, nullptr, Check},
    {"new-board", no_argument, nullptr, NewBoard},
    {"stop-seconds", required_argument, nullptr, StopSeconds},
    {"shared-board-file", no_argument, nullptr, SharedBoardFile},
    {"pending-limit", required_argument, nullptr, PendingLimit},
    {"trust-proxy", required_argument, nullptr, TrustProxy},
    {"header-timeout", required_argument, nullptr, HeaderTimeout},
    {"keep-alive-timeout", required_argument, nullptr, KeepAliveTimeout},
    {"connections-per-client", required_argument, nullptr, ConnectionsPerClient},
    {nullptr, 0, nullptr, 0},
};

// Takes plain digits only, so a sign, a space or `1e3` is refused. At most 15 digits, leading
// zeros included, always fit a long long, so strtoll cannot overflow. `value` is written even when
// it is out of range: 70000 for a port is stored and then refused, so trust it only on true.
bool whole(const std::string& text, long long low, long long high, long long& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 15) return false;
    value = std::strtoll(text.c_str(), nullptr, 10);
    return value >= low && value <= high;
}

}  // namespace

bool parseServerOptions(const std::vector<std::string>& args, ServerOptions& o, std::string& error) {
    launcher::LongOptions reader(args, kOptions, "hV");
    // Checks the current option's value and, on failure, notes an error that names the option and
    // its range, such as "needs a whole number from 0 to 65535" for the port.
    auto number = [&](long long low, long long high, long long& out) {
        if (whole(reader.value(), low, high, out)) return true;
        reader.fail(reader.name() + " needs a whole number from " + std::to_string(low) + " to " +
                    std::to_string(high));
        return false;
    };
    // A go-between for the fields that are int or double: they are assigned only after the range
    // check, which also makes the narrowing casts exact. The long long fields are handed to
    // `number` directly.
    long long n = 0;
    for (int id; (id = reader.next()) > 0;) {
        switch (id) {
            case Help: o.help = true; break;
            case Version: o.version = true; break;
            case Data: o.dataFolder = reader.value(); break;
            case Database:
                o.database = reader.value();
                // rfind from position 0 tests the start of the text only; both spellings of the
                // scheme pass, and the rest of the address is not looked at here.
                if (o.database.rfind("postgresql://", 0) != 0 && o.database.rfind("postgres://", 0) != 0)
                    reader.fail("--database takes a postgresql:// address");
                break;
            case Bind: o.bind = reader.value(); break;
            case Port:
                if (number(0, 65535, n)) o.port = static_cast<int>(n);
                break;
            case Workers:
                if (number(0, 256, n)) o.workers = static_cast<int>(n);
                break;
            case Runner: o.runner = reader.value(); break;
            case GameData: o.gameData = reader.value(); break;
            case Play: o.playFolder = reader.value(); break;
            // The result can be ignored here: a refused value has already left its error in the
            // reader, which is looked at after the loop.
            case FrameLimit: number(1, 100000000, o.frameLimit); break;
            case QueueLimit: number(1, 100000000, o.queueLimit); break;
            case Rate:
                if (number(0, 1000000, n)) o.rate = static_cast<double>(n);
                break;
            case Burst:
                if (number(1, 1000000, n)) o.burst = static_cast<double>(n);
                break;
            case ReplayCpuSeconds: number(1, 86400, o.replayCpuSeconds); break;
            // The top is 1048576 MB, or 1 TiB, which still fits a long long with ease when counted
            // in bytes. 0 is let through because it stands for no limit.
            case ReplayMemoryMb: number(0, 1 << 20, o.replayMemoryMb); break;
            case LeaseSeconds: number(1, 86400, o.leaseSeconds); break;
            case ReadTimeout:
                if (number(1, 3600, n)) o.readTimeoutSeconds = static_cast<int>(n);
                break;
            case HeaderTimeout:
                if (number(1, 3600, n)) o.headerTimeoutSeconds = static_cast<int>(n);
                break;
            case KeepAliveTimeout:
                if (number(1, 3600, n)) o.keepAliveSeconds = static_cast<int>(n);
                break;
            case ConnectionsPerClient:
                // 0 is in range because it means no cap, whereas the timeouts above start at 1.
                if (number(0, 1000000, n)) o.connectionsPerClient = static_cast<int>(n);
                break;
            case HttpThreads:
                if (number(1, 1024, n)) o.httpThreads = static_cast<int>(n);
                break;
            case Check: o.check = true; break;
            case NewBoard: o.newBoard = true; break;
            case SharedBoardFile: o.sharedBoardFile = true; break;
            case PendingLimit: number(1, 100000000, o.pendingLimit); break;
            case TrustProxy:
                // The temporary list only tests whether the text can be read as an address or a
                // range. The text itself is what is kept, and each further --trust-proxy adds to
                // it instead of replacing the last.
                if (!TrustedProxies().add(reader.value()))
                    reader.fail("--trust-proxy takes an address or a range such as 10.0.0.0/8 or fd00::/8");
                else o.trustedProxies.push_back(reader.value());
                break;
            case StopSeconds:
                if (number(0, 3600, n)) o.stopSeconds = static_cast<int>(n);
                break;
        }
    }
    // Looked at before the board is, so a mistyped option is reported as such and not as a missing
    // --data. The comma sets `error` first and then returns false.
    if (!reader.error().empty()) return error = reader.error(), false;
    // Equal means both or neither was given, and an empty value counts as not given. --help and
    // --version pass without a board, so a caller that goes on to open one has to check for
    // itself, as runReview does.
    if (!o.help && !o.version && o.dataFolder.empty() == o.database.empty())
        return error = "give either --data DIR (SQLite) or --database postgresql://... (PostgreSQL)", false;
    return true;
}

}  // namespace server
