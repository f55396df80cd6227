// The board against its disk: a board file deleted or replaced under the running server, a start
// where the board made there is gone, a read-only or full disk, and a stop in the middle of the
// work. The small disks are tmpfs mounts of the test's own (root only), unmounted after.

#include "server/api_client.h"
#include "server/game_journals.h"
#include "server/issued_games.h"
#include "server/server_process.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cstdlib>
#include <fstream>

namespace servertest {
PostgresCluster& postgres();
}

namespace {

using namespace servertest;

std::vector<std::string> diskArgs(const std::string& data, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--data", data, "--workers", "1", "--rate", "0"};
    if (TORUMERIKA_SANITIZED) args.insert(args.end(), {"--replay-memory-mb", "0"});
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Runs the server to its end (it is to refuse to start); its exit status and what it said.
std::pair<int, std::string> refusedStart(const std::vector<std::string>& args) {
    const std::string log = tempFolder("refused") + "/server.log";
    std::vector<std::string> argv = {TORUMERIKA_SERVER_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(), {"--port", "0"});
    const int status = reap(spawn(argv, log), 30);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(log)};
}

// A tmpfs of `size` at a fresh folder; nothing (and the test skips) when this user cannot mount.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& size, bool readOnly = false) : dir_(tempFolder("disk")) {
        mounted_ = mount("tmpfs", dir_.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, ("size=" + size).c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& dir() const { return dir_; }
    // Writes a file until the disk takes no more.
    void fill() {
        std::ofstream out(dir_ + "/filler", std::ios::binary);
        const std::string block(64 * 1024, 'x');
        for (int k = 0; k < 100000 && out.write(block.data(), static_cast<std::streamsize>(block.size())); ++k) {
        }
        out.close();
        // What is left is less than a block: fill it in bytes.
        std::ofstream tail(dir_ + "/filler-tail", std::ios::binary);
        for (int k = 0; k < 70000 && tail.put('x'); ++k) tail.flush();
    }
    void empty() {
        std::error_code ignored;
        fs::remove(dir_ + "/filler", ignored);
        fs::remove(dir_ + "/filler-tail", ignored);
    }

private:
    std::string dir_;
    bool mounted_ = false;
};

httplib::Result newGame(httplib::Client& http) { return http.Post("/api/v1/games", "", "application/json"); }

// A runner that takes `seconds` before it replays, so that a test can act while a job is held.
std::string slowRunner(int seconds) {
    const std::string path = tempFolder("runner") + "/slow-runner";
    // It serves no replays (--serve), so each one is a process of its own and takes its time.
    std::ofstream(path) << "#!/bin/sh\n[ \"$1\" = --serve ] && exit 2\nsleep " << seconds << "\nexec "
                        << TORUMERIKA_RUNNER_BIN << " \"$@\"\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

json waitForStatus(ApiClient& client, const std::string& id, const std::string& status, int seconds) {
    json last;
    for (int k = 0; k < seconds * 20; ++k) {
        last = client.get("/api/v1/submissions/" + id).body;
        if (last["status"] == status) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return last;
}

// A game issued by a server on `data` and pinned to `seed` while no server holds the board (a
// running one owns it alone).
std::string pinnedBetweenRuns(const std::string& data, std::uint32_t seed) {
    std::string game;
    {
        ServerProcess server(diskArgs(data));
        ApiClient client(server.port());
        game = client.post("/api/v1/games", "").body.value("game", "");
        EXPECT_EQ(server.stop(), 0);
    }
    auto db = server::openSqlite(data + "/board.sqlite3", false);
    db->run("UPDATE games SET seed = $1, issued_at = issued_at - 300000 WHERE id = $2",
            {static_cast<long long>(seed), game});
    return game;
}

// A fresh PostgreSQL database (its name in `database`) and the arguments of a server on it whose
// replays take half a minute: its jobs stay held while a test looks.
std::vector<std::string> slowPostgresBoard(std::string& database) {
    const std::string url = postgres().newDatabase();
    database = url.substr(url.rfind('/') + 1);
    std::vector<std::string> args = {"--database", url, "--workers", "1", "--rate", "0", "--runner", slowRunner(30)};
    if (TORUMERIKA_SANITIZED) args.insert(args.end(), {"--replay-memory-mb", "0"});
    return args;
}

int linesWith(const std::string& text, const std::string& needle) {
    int n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

TEST(BoardDisk, ADeletedBoardStopsWritesIsSavedAndIsNotBegunAgainEmpty) {
    const std::string data = tempFolder("deleted");
    const std::string board = data + "/board.sqlite3";
    std::string record;
    const std::string game = pinnedBetweenRuns(data, 7);
    {
        ServerProcess server(diskArgs(data));
        ApiClient client(server.port());
        Answer a = client.submit(idleTrialJournal(5, "Kept", 7), claimOf({"Kept", 1, 0, 0}), game);
        ASSERT_EQ(a.status, 202);
        ASSERT_EQ(client.verdict(a.body["id"])["status"], "accepted");
        record = a.body["id"];
        // The write-ahead log's index lives in the server's memory: no mapped file a full disk
        // could turn into SIGBUS.
        EXPECT_FALSE(fs::exists(board + "-shm"));
        fs::remove(board);
        httplib::Client http("127.0.0.1", server.port());
        int status = 0;
        std::string retryAfter, body;
        for (int k = 0; k < 50 && status != 503; ++k) {
            if (k) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            httplib::Result r = newGame(http);
            ASSERT_TRUE(r);
            status = r->status;
            retryAfter = r->get_header_value("Retry-After");
            body = r->body;
        }
        EXPECT_EQ(status, 503);
        EXPECT_FALSE(retryAfter.empty());
        EXPECT_EQ(body.find(data), std::string::npos) << body;
        // What the server holds is still read.
        EXPECT_EQ(client.get("/api/v1/boards/alltime").body["total"], 1);
        EXPECT_NE(server.log().find("board.sqlite3 was deleted while the server ran"), std::string::npos)
            << server.log();
        EXPECT_EQ(server.stop(), 0);
    }
    // The next start will not make an empty board in its place.
    const auto [status, said] = refusedStart(diskArgs(data));
    EXPECT_NE(status, 0);
    EXPECT_NE(said.find("board.sqlite3 is gone"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(board));
    // The copy the server saved is the board, record and all.
    std::string saved;
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().filename().string().rfind("board.sqlite3.saved-", 0) == 0) saved = entry.path().string();
    ASSERT_FALSE(saved.empty());
    EXPECT_NE(said.find(fs::path(saved).filename().string()), std::string::npos) << said;
    fs::rename(saved, board);
    ServerProcess again(diskArgs(data));
    ApiClient client(again.port());
    EXPECT_EQ(client.get("/api/v1/submissions/" + record).body["status"], "accepted");
    EXPECT_EQ(client.get("/api/v1/boards/alltime").body["total"], 1);
}

TEST(BoardDisk, AnotherBoardPutInThePlaceOfTheOneMadeThereIsRefusedUnlessToldSo) {
    const std::string kept = tempFolder("kept"), other = tempFolder("other");
    for (const std::string& data : {kept, other}) {
        ServerProcess server(diskArgs(data));
        ApiClient client(server.port());
        EXPECT_EQ(client.post("/api/v1/games", "").status, 201);
        EXPECT_EQ(server.stop(), 0);
    }
    fs::copy_file(other + "/board.sqlite3", kept + "/board.sqlite3", fs::copy_options::overwrite_existing);
    const auto [status, said] = refusedStart(diskArgs(kept));
    EXPECT_NE(status, 0);
    EXPECT_NE(said.find("is not the board made there"), std::string::npos) << said;
    // Told to, it goes on with the file it finds, and that board is the one made there from now on.
    {
        ServerProcess server(diskArgs(kept, {"--new-board"}));
        EXPECT_GT(server.port(), 0);
        EXPECT_EQ(server.stop(), 0);
    }
    ServerProcess server(diskArgs(kept));
    EXPECT_GT(server.port(), 0);
}

TEST(BoardDisk, AReplacedBoardFileStopsWrites) {
    const std::string data = tempFolder("replaced");
    ServerProcess server(diskArgs(data));
    ApiClient client(server.port());
    ASSERT_EQ(client.post("/api/v1/games", "").status, 201);
    fs::copy_file(data + "/board.sqlite3", data + "/copy.sqlite3");
    fs::rename(data + "/copy.sqlite3", data + "/board.sqlite3");
    int status = 0;
    for (int k = 0; k < 50 && status != 503; ++k) {
        status = client.post("/api/v1/games", "").status;
        if (status != 503) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(status, 503);
    EXPECT_NE(server.log().find("was replaced by another file"), std::string::npos) << server.log();
}

TEST(BoardDisk, AReadOnlyFolderIsNamedAsSuch) {
    const std::string data = tempFolder("readonly");
    {
        ServerProcess server(diskArgs(data));
        EXPECT_EQ(server.stop(), 0);
    }
    SmallDisk disk("1m", true);
    if (!disk.mounted()) GTEST_SKIP() << "this user cannot mount a file system";
    for (const std::string& folder : {disk.dir(), data + "/mounted"}) {
        SCOPED_TRACE(folder);
        if (folder != disk.dir()) {
            // The board made before, bound read-only in its own place.
            fs::create_directories(folder);
            ASSERT_EQ(mount(data.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr), 0);
            ASSERT_EQ(mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0);
        }
        const auto [status, said] = refusedStart(diskArgs(folder));
        if (folder != disk.dir()) umount2(folder.c_str(), MNT_DETACH);
        EXPECT_NE(status, 0);
        EXPECT_NE(said.find("is on a read-only file system"), std::string::npos) << said;
        EXPECT_EQ(said.find("another torumerika-server"), std::string::npos) << said;
    }
}

TEST(BoardDisk, AFullDiskAnswers503WithRetryAfterLogsLittleAndGivesTheJobBack) {
    SmallDisk disk("3m");
    if (!disk.mounted()) GTEST_SKIP() << "this user cannot mount a file system";
    const std::string game = pinnedBetweenRuns(disk.dir() + "/board", 11);
    // The replay waits for the word go: the disk is full by then.
    const std::string folder = tempFolder("gated-runner"), go = folder + "/go", runner = folder + "/runner";
    std::ofstream(runner) << "#!/bin/sh\nwhile [ ! -e " << go << " ]; do sleep 0.1; done\nexec "
                          << TORUMERIKA_RUNNER_BIN << " \"$@\"\n";
    fs::permissions(runner, fs::perms::owner_all);
    ServerProcess server(diskArgs(disk.dir() + "/board", {"--runner", runner}));
    ApiClient client(server.port());
    Answer a = client.submit(idleTrialJournal(5, "Full", 11), claimOf({"Full", 1, 0, 0}), game);
    ASSERT_EQ(a.status, 202);
    const std::string id = a.body["id"];
    ASSERT_EQ(waitForStatus(client, id, "verifying", 10)["status"], "verifying");
    disk.fill();
    httplib::Client http("127.0.0.1", server.port());
    const auto start = std::chrono::steady_clock::now();
    int refused = 0, failed = 0;
    auto hammer = [&](int most) {
        for (int k = 0; k < most; ++k) {
            httplib::Result r = newGame(http);
            ASSERT_TRUE(r) << "the server is gone:\n" << server.log();
            if (r->status == 503) {
                ++refused;
                EXPECT_TRUE(r->has_header("Retry-After"));
                EXPECT_NE(r->body.find("disk is full"), std::string::npos) << r->body;
            } else if (r->status != 201) {
                ++failed;
            }
        }
    };
    for (int k = 0; k < 300 && refused < 100; ++k) hammer(10);
    ASSERT_GT(refused, 0);
    // Its verdict cannot be written: the job goes back to the queue.
    std::ofstream(go) << "go\n";
    for (int k = 0; k < 300 && server.log().find("cannot record a verdict") == std::string::npos; ++k) {
        hammer(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(failed, 0);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    const std::string log = server.log();
    ASSERT_NE(log.find("cannot record a verdict"), std::string::npos)
        << client.get("/api/v1/submissions/" + id).body.dump() << "\n"
        << log;
    EXPECT_LE(linesWith(log, "disk is full"), 3 * (seconds.count() + 2)) << log;
    EXPECT_NE(client.get("/api/v1/submissions/" + id).body["status"], "accepted");
    disk.empty();
    // With room again it is judged now, not when its five-minute lease runs out.
    EXPECT_EQ(client.verdict(id, 30)["status"], "accepted") << server.log();
    EXPECT_EQ(newGame(http)->status, 201);
    EXPECT_EQ(server.stop(), 0);
}

TEST(BoardDisk, AStopAnswersTheRequestsSentBeforeIt) {
    ServerProcess server(diskArgs(tempFolder("stop"), {"--http-threads", "4"}));
    std::vector<int> sockets;
    for (int k = 0; k < 40; ++k) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(server.port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        sockets.push_back(fd);
    }
    for (std::size_t k = 0; k < sockets.size(); ++k) {
        const std::string request = k % 2 ? "GET /api/v1/boards/alltime HTTP/1.1\r\nHost: x\r\n\r\n"
                                          : "POST /api/v1/games HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n";
        ASSERT_EQ(send(sockets[k], request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    }
    kill(server.pid(), SIGTERM);
    int answered = 0;
    for (int fd : sockets) {
        std::string got;
        char buffer[4096];
        timeval wait{15, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        for (ssize_t n; got.find("\r\n\r\n") == std::string::npos && (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            got.append(buffer, static_cast<std::size_t>(n));
        answered += got.rfind("HTTP/1.1 20", 0) == 0;
        close(fd);
    }
    EXPECT_EQ(answered, 40);
    EXPECT_EQ(server.stop(), 0);
}

TEST(BoardDisk, APostgresServerStoppedGivesItsJobsBack) {
    ASSERT_TRUE(postgres().running());
    std::string database;
    const std::vector<std::string> args = slowPostgresBoard(database);
    ServerProcess server(args);
    ApiClient client(server.port());
    Answer a =
        client.submit(idleTrialJournal(5, "Lease", 21), claimOf({"Lease", 1, 0, 0}), pinnedGame(client, args, 21));
    ASSERT_EQ(a.status, 202);
    ASSERT_EQ(waitForStatus(client, a.body["id"], "verifying", 10)["status"], "verifying");
    // The lease runs out five minutes from the database's now.
    const std::string lease = postgres().psql(
        database,
        "SELECT abs(lease_until - (extract(epoch FROM now()) * 1000)::bigint - 300000) < 10000 FROM submissions");
    EXPECT_EQ(lease, "t");
    EXPECT_EQ(server.stop(), 0);
    EXPECT_EQ(postgres().psql(database, "SELECT status || ' ' || lease_until FROM submissions"), "pending 0");
}

}  // namespace

namespace {

using namespace servertest;

// A server whose own clock runs two days ahead of the database's (libfaketime).
std::unique_ptr<ServerProcess> aheadTwoDays(const std::vector<std::string>& args) {
    const char* library = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
    if (!fs::exists(library)) {
        ADD_FAILURE() << "libfaketime is not installed; scripts/install-deps.sh installs it";
        return nullptr;
    }
    // Under AddressSanitizer the preloaded clock comes before its runtime: it is told to allow that.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string sanitizer = asan ? asan : "";
    setenv("ASAN_OPTIONS", (sanitizer + (sanitizer.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
    setenv("LD_PRELOAD", library, 1);
    setenv("FAKETIME", "+2d", 1);
    setenv("FAKETIME_DONT_FAKE_MONOTONIC", "1", 1);
    auto server = std::make_unique<ServerProcess>(args);
    unsetenv("LD_PRELOAD");
    if (asan) setenv("ASAN_OPTIONS", sanitizer.c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
    unsetenv("FAKETIME");
    unsetenv("FAKETIME_DONT_FAKE_MONOTONIC");
    return server;
}

TEST(BoardDisk, OnPostgresGamesAndLeasesGoByTheDatabaseClockNotTheProcesses) {
    ASSERT_TRUE(postgres().running());
    std::string database;
    const std::vector<std::string> args = slowPostgresBoard(database);
    ServerProcess onTime(args);
    std::unique_ptr<ServerProcess> ahead = aheadTwoDays(args);
    ASSERT_TRUE(ahead && ahead->port() > 0);
    // A game issued by one process is not a day old to another whose clock is two days on.
    ApiClient first(onTime.port()), second(ahead->port());
    Answer game = first.post("/api/v1/games", "");
    ASSERT_EQ(game.status, 201);
    const std::uint32_t seed = game.body["seed"];
    json body{{"journal", playedOnIssuedSeed(seed, "Clock")},
              {"claim", claimOf({"Clock", 1, 0, 0})},
              {"game", game.body["game"]}};
    EXPECT_EQ(onTime.stop(), 0);
    Answer sent = second.post("/api/v1/submissions", body.dump());
    ASSERT_EQ(sent.status, 202);
    EXPECT_EQ(sent.body.value("reason", "").find("24 hours"), std::string::npos) << sent.body.dump();
    // The lease the process ahead takes runs out five minutes from the database's now.
    if (sent.body["status"] == "pending") {
        ASSERT_EQ(waitForStatus(second, sent.body["id"], "verifying", 10)["status"], "verifying");
    }
    const std::string times = postgres().psql(
        database,
        "SELECT bool_and(abs(submitted_at - (extract(epoch FROM now()) * 1000)::bigint) < 60000) AND"
        " bool_and(status <> 'verifying' OR abs(lease_until - (extract(epoch FROM now()) * 1000)::bigint"
        " - 300000) < 60000) FROM submissions");
    EXPECT_EQ(times, "t");
    EXPECT_EQ(ahead->stop(), 0);
}

}  // namespace
