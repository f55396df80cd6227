// torumerika-server: the shared ranking, where every score is proven by replaying its journal.
#include "server/board_api.h"
#include "server/board_file.h"
#include "server/board_pruner.h"
#include "server/board_store.h"
#include "server/http_server.h"
#include "server/play_folder.h"
#include "server/review_command.h"
#include "server/server_options.h"
#include "server/usable_cpus.h"
#include "server/verifier.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <atomic>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The folder of the running binary, through the kernel's own link to it, so it does not depend on
// how the command was typed. If the link cannot be read, paths are tried from the working
// directory instead.
std::string executableFolder() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().string();
}

// The runner beside the server (a build or a copy), then where the package puts it, then this
// build's own.
std::string findRunner(const std::string& given) {
    // A runner named by the user is used or refused, never replaced by one found elsewhere: an
    // empty result lets main say which path failed.
    if (!given.empty()) return access(given.c_str(), X_OK) == 0 ? given : "";
    const std::string here = executableFolder();
    for (const std::string& path : {here + "/torumerika-sim", here + "/../libexec/torumerika-server/torumerika-sim",
                                    std::string(TORUMERIKA_BUILD_RUNNER)})
        if (access(path.c_str(), X_OK) == 0) return fs::weakly_canonical(path).string();
    return "";
}

// Follows the same rule as findRunner: a given folder is the only one tried, and empty means not
// found. A folder with nothing in it does not count as data, so the search goes on past it.
std::string findGameData(const std::string& given) {
    auto holdsData = [](const std::string& folder) {
        std::error_code error;
        return fs::is_directory(folder, error) && !fs::is_empty(folder, error);
    };
    if (!given.empty()) return holdsData(given) ? fs::absolute(given).string() : "";
    const std::string here = executableFolder();
    for (const std::string& folder : {here + "/../share/torumerika/Item", std::string(TORUMERIKA_ITEM_DIR)})
        if (holdsData(folder)) return fs::weakly_canonical(folder).string();
    return "";
}

// Hands the status back so that a caller can report and leave in one statement.
int fail(const std::string& message, int status = 1) {
    std::fprintf(stderr, "torumerika-server: %s\n", message.c_str());
    return status;
}

}  // namespace

// Runs in a fixed order: options, signals and limits, the lock on the data folder, the database,
// the tools a replay needs, then the threads and the server. Until the scratch folder is made a
// failure simply returns; after that it goes into `status`, so that the cleanup at the end still
// runs.
int main(int argc, char** argv) {
    // Taken before the option parser, so the words after `review` reach runReview untouched and
    // none of the server's setup happens.
    if (argc > 1 && std::string(argv[1]) == "review")
        return server::runReview(std::vector<std::string>(argv + 2, argv + argc));
    server::ServerOptions options;
    std::string error;
    if (!server::parseServerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "torumerika-server: %s\n%s", error.c_str(), server::kServerUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(server::kServerUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("torumerika-server %s\n", TORUMERIKA_RELEASE);
        return 0;
    }
    // Signals are taken by sigwait below, in no other thread.
    sigset_t stopSignals;
    // Blocked here because threads started later inherit the mask. A thread with these signals
    // unblocked could take one, and its default action would end the process without the orderly
    // stop.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a socket or pipe whose other end has closed then returns an error instead of
    // killing the process.
    signal(SIGPIPE, SIG_IGN);
    // Every connection is a descriptor: as many as the system lets this process hold.
    rlimit files{};
    // Raising the soft limit up to the hard one needs no privilege. It must come before
    // HttpServer::start, which derives its connection cap from the soft limit: 4096 descriptors
    // allow 3968 connections.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // Stays empty when no data folder is given, and the later steps that concern only a board file
    // test for that.
    std::string sqlitePath;
    int lockFile = -1;
    if (!options.dataFolder.empty()) {
        std::error_code made;
        fs::create_directories(options.dataFolder, made);
        if (made) return fail("cannot make the data folder " + options.dataFolder + ": " + made.message());
        // A folder the board cannot be written in is named as such, not taken for a lock held.
        if (!options.check && access(options.dataFolder.c_str(), W_OK) != 0)
            return fail(errno == EROFS ? "the data folder " + options.dataFolder +
                                             " is on a read-only file system: the board cannot be kept there"
                                       : "the data folder " + options.dataFolder + " cannot be written (" +
                                             std::strerror(errno) + ")");
        // One process owns a SQLite board: its workers' leases are given back at its start.
        const std::string lockPath = options.dataFolder + "/board.lock";
        // O_CLOEXEC keeps the descriptor out of programs started by exec, which could otherwise
        // hold the lock after this process has gone.
        lockFile = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lockFile < 0) return fail("cannot open " + lockPath + ": " + std::strerror(errno));
        // Does not wait: a held lock is an error at once, for a check too. The kernel drops the
        // lock when the process ends, so a board.lock file left behind does not block the next
        // start.
        if (flock(lockFile, LOCK_EX | LOCK_NB) != 0)
            return fail("another torumerika-server keeps the board in " + options.dataFolder +
                        " (for several processes use PostgreSQL)");
        sqlitePath = options.dataFolder + "/board.sqlite3";
        if (!options.newBoard && !options.check) {
            const std::string missing = server::missingBoard(options.dataFolder);
            if (!missing.empty()) return fail(missing);
        }
        // Done only with the lock held, so no running server's log is moved from under it.
        if (options.newBoard) server::setAsideOldLog(options.dataFolder);
    }
    // The cores this process may run on (taskset, a container's share), not the machine's.
    const int cores = server::usableCpus();
    const int workers = options.workers > 0 ? options.workers : cores;
    // Handlers wait on the database as much as they compute: two per core keeps the cores busy
    // (and two more answer the writes, server/http_connection.h).
    const int httpThreads = options.httpThreads > 0 ? options.httpThreads : std::max(4, 2 * cores);
    std::unique_ptr<server::BoardStore> store;
    try {
        // With 4 usable cores and no counts given there are 8 handlers and 4 workers, so this is 8
        // + 2 + 4 + 2 = 16. The first 2 stands for the threads that answer the writes; raise the
        // sum along with any thread count that grows.
        store = std::make_unique<server::BoardStore>(sqlitePath, options.database, httpThreads + 2 + workers + 2,
                                                     options.sharedBoardFile);
    } catch (const std::exception& e) {
        return fail(std::string("cannot open the board's database: ") + e.what());
    }
    if (!sqlitePath.empty() && !options.check) {
        std::string other;
        // An exception is turned into the same text as a refusal, so both leave by the one test
        // below.
        try {
            other = server::keepBoardId(*store, options.dataFolder, options.newBoard);
        } catch (const std::exception& e) {
            other = std::string("cannot keep the board's id: ") + e.what();
        }
        if (!other.empty()) return fail(other);
    }
    // Ends before the runner, the game's data and the scratch folder are looked for, so a board
    // can be checked where none of them is installed. Only the exact answer "ok" gives status 0.
    if (options.check) {
        std::string found = store->integrityCheck();
        std::printf("%s%s", found.c_str(), found.back() == '\n' ? "" : "\n");
        return found == "ok" ? 0 : 1;
    }
    server::VerifierSettings verify;
    verify.runner = findRunner(options.runner);
    if (verify.runner.empty())
        return fail(options.runner.empty() ? "cannot find the runner torumerika-sim; name it with --runner PATH"
                                           : "cannot run " + options.runner);
    verify.gameData = findGameData(options.gameData);
    if (verify.gameData.empty())
        return fail(options.gameData.empty() ? "cannot find the game's data; name it with --game-data DIR"
                                             : "the game's data is not in " + options.gameData);
    if (!options.playFolder.empty()) {
        const std::string wrong = server::checkPlayFolder(options.playFolder);
        if (!wrong.empty()) return fail(wrong);
    }
    // Only for SQLite, where the lock shows that no other server is working on these jobs; on
    // PostgreSQL they may belong to another live process. It comes before the pool is built, so it
    // cannot take back a job of this run.
    if (store->dialect() == server::Dialect::Sqlite) store->releaseHeldJobs();
    try {
        store->followRanks();
    } catch (const std::exception& e) {
        return fail(std::string("cannot read the board's records: ") + e.what());
    }
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the X's in this string itself, so afterwards it holds the real folder's
    // name. An empty TMPDIR counts as unset.
    std::string scratchTemplate = std::string(tmp && *tmp ? tmp : "/tmp") + "/torumerika-server-XXXXXX";
    if (!mkdtemp(scratchTemplate.data())) return fail("cannot make a folder for the replays in " + scratchTemplate);
    verify.scratch = scratchTemplate;
    verify.release = TORUMERIKA_RELEASE;
    verify.frameLimit = options.frameLimit;
    verify.workers = workers;
    verify.limits.cpuSeconds = options.replayCpuSeconds;
    verify.limits.wallSeconds = options.replayCpuSeconds * 2;
    verify.limits.memoryBytes = options.replayMemoryMb << 20;
    // By default longer than the wall limit, so a replay that uses all its time still holds its
    // lease: 60 CPU seconds give a wall limit of 120 s and a lease of 60 * 2 + 60 = 180 s, or
    // 180000 ms. A lease set by option is taken as it is.
    verify.leaseMs = (options.leaseSeconds > 0 ? options.leaseSeconds : options.replayCpuSeconds * 2 + 60) * 1000;

    int status = 0;
    {
        // The inner block destroys the pool and the server before the scratch folder is removed.
        // Locals go in reverse order, so `core`, declared last, goes first, while the routes, the
        // board and the pool still exist.
        server::VerifierPool pool(*store, verify);
        server::ApiSettings api;
        api.queueLimit = options.queueLimit;
        api.release = TORUMERIKA_RELEASE;
        api.frameLimit = options.frameLimit;
        api.rate = options.rate;
        api.burst = options.burst;
        api.pendingLimit = options.pendingLimit;
        for (const std::string& cidr : options.trustedProxies) api.proxies.add(cidr);
        // One flag shared by the API and the HTTP core: HttpServer::stop sets it through
        // `http.stopping`, and the API sees it through its own pointer.
        std::atomic<bool> stopping{false};
        api.stopping = &stopping;
        server::BoardApi board(*store, &pool, api);
        server::BoardPruner pruner(*store);
        std::unique_ptr<server::BoardFileWatch> watch;
        if (!sqlitePath.empty()) watch = std::make_unique<server::BoardFileWatch>(*store, options.dataFolder);
        server::HttpRoutes routes;
        board.mount(routes);
        server::mountPlayFolder(routes, options.playFolder);
        server::HttpSettings http;
        http.bind = options.bind;
        http.port = options.port;
        http.handlerThreads = httpThreads;
        // A loop thread per usable core: reads answered from memory keep them all busy.
        http.ioThreads = cores;
        http.headerSeconds = options.headerTimeoutSeconds;
        http.bodySeconds = options.readTimeoutSeconds;
        http.idleSeconds = options.keepAliveSeconds;
        // Never under 30 seconds: a read timeout of 10 gives 30, one of 45 gives 45.
        http.writeSeconds = std::max(30, options.readTimeoutSeconds);
        http.maxBody = api.maxBody;
        http.connectionsPerClient = options.connectionsPerClient;
        // A pointer into `api`, not a copy, so `api` must outlive `core`.
        http.proxies = &api.proxies;
        http.stopping = &stopping;
        server::HttpServer core(routes, http);
        std::string why;
        // The port really bound, so when the option is 0 the system picks one and the message
        // below shows it. A result of 0 means failure.
        const int port = core.start(why);
        if (port == 0) {
            status = fail("cannot listen on " + options.bind + ":" + std::to_string(options.port) + ": " + why);
        } else {
            std::fprintf(stderr, "torumerika-server: serving http://%s:%d/ (%s, %d workers, runner %s, data %s)\n",
                         options.bind.c_str(), port,
                         store->dialect() == server::Dialect::Sqlite ? sqlitePath.c_str() : "PostgreSQL", workers,
                         verify.runner.c_str(), verify.gameData.c_str());
            int signal = 0;
            // The main thread sleeps here while the others serve. A signal that came during
            // startup has stayed pending and is taken at once.
            sigwait(&stopSignals, &signal);
            std::fprintf(stderr, "torumerika-server: stopping: answering the requests sent before the stop\n");
            // Returns only once the handler and loop threads are joined; `stopSeconds` bounds the
            // wait for open connections, which are then closed.
            core.stop(options.stopSeconds);
            std::fprintf(stderr, "torumerika-server: stopped\n");
        }
    }
    std::error_code ignored;
    // A failure to remove the folder is ignored, so the exit status still tells how the serving
    // went.
    fs::remove_all(verify.scratch, ignored);
    if (lockFile >= 0) close(lockFile);
    return status;
}
