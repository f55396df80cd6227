// bench_server: figures for torumerika-server. The runner's cost a replay (bench_server runner),
// replay throughput on 5-minute sessions (one worker, then two, in the same run), latencies with
// 100,000 records stored and 64 clients, the time from submit to verdict, and the others' latency while one address
// floods the server. `bench_server board RECORDS CLIENTS...` reads the board hard beside genuine five-minute
// submissions, and `bench_server slowloris RECORDS CLIENTS` does so with 1,000 slow sockets
// hanging on (BENCH_SERVER_CPUS / BENCH_CLIENT_CPUS pin the server and the load, BENCH_SERVER_BIN
// measures another build's server, BENCH_FILL_DIR keeps the filled boards, BENCH_SECONDS;
// BENCH_DATABASE=postgresql keeps the board in a PostgreSQL cluster the benchmark starts itself,
// on the server's cores, see postgres_board.h; BENCH_READ_RATE paces the readers and BENCH_GZIP=1
// has them ask for gzip, BENCH_SUBMIT_RATE sets the games sent a second, see boardLoad).
// Everything runs on 127.0.0.0/8 and stops by itself; every process started is stopped by pid.

#include "call_figures.h"
#include "http_probe.h"
#include "postgres_board.h"
#include "reader_swarm.h"
#include "server/board_store.h"
#include "server/iso_week.h"
#include "server/replay.h"
#include "server/runner_service.h"
#include "server/sql_connection.h"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A press lasts one frame: tap(490, "Z") gives "490 key Z down" and "491 key Z up", each ending in
// a newline, so results can be strung together.
std::string tap(long long frame, const char* key) {
    return std::to_string(frame) + " key " + key + " down\n" + std::to_string(frame + 1) + " key " + key + " up\n";
}

// A TrialMode session of about five minutes with no shot fired: before each fifth miss the game
// is paused and resumed ("Return" starts the misses afresh), 18 times, then the fifth miss, the
// name and Shift + Ctrl. Each game: first frame G, four misses by G+790, Esc in G+800, the pause
// screen open in G+889, the next game's first frame in G+935; the fifth miss ends it in G+990
// and the result screen is built in G+1035.
std::string sessionJournal(std::uint32_t seed, const std::string& name, long long* frames) {
    // The first tap of Z starts the game 46 frames later, at 536, the same gap as between the tap
    // at G+889 and the next first frame at G+935.
    std::string script = "0 seed " + std::to_string(seed) + "\n" + tap(490, "Z");
    long long game = 536;
    // After the 18 cycles the last game starts at 536 + 18 * 935 = 17,366, so its result screen is
    // built at 18,401 and the journal ends at frame 18,511, about 5.1 minutes at 60 frames a
    // second.
    for (int cycle = 0; cycle < 18; ++cycle) {
        script += tap(game + 800, "ESCAPE") + tap(game + 889, "Z");
        game += 935;
    }
    const long long result = game + 1035;
    script += std::to_string(result + 5) + " text " + name + "\n" + std::to_string(result + 60) + " key RSHIFT down\n" +
              std::to_string(result + 60) + " key LCONTROL down\n" + std::to_string(result + 110) + " end\n";
    // The end frame is also the session's length, which throughput() hands to replayJournal.
    // Callers that need only the text pass null.
    if (frames) *frames = result + 110;
    return std::string("torumerika-journal 1 ") + TORUMERIKA_RELEASE + "\n" + script;
}

// A whole TrialMode game with no shot, 1,700 frames: the journal clients send most.
std::string shortJournal(std::uint32_t seed, const std::string& name) {
    // The same timing as sessionJournal with no pause cycle: the game starts at 536, the result
    // screen is built at 536 + 1035 = 1571, the name follows 5 frames later, the keys 60 and the
    // end 110. A change to the game's timing has to be carried into these fixed numbers by hand.
    return std::string("torumerika-journal 1 ") + TORUMERIKA_RELEASE + "\n0 seed " + std::to_string(seed) + "\n" +
           tap(490, "Z") + "1576 text " + name + "\n1631 key RSHIFT down\n1631 key LCONTROL down\n1681 end\n";
}

// The claim is fixed at level 1 with no points, so it fits only journals in which no shot is
// fired. The name has to be the one typed in the journal, which is why callers pass the same
// string to both. Building the body through json also escapes the journal's newlines.
std::string submitBody(const std::string& journal, const std::string& name) {
    return json{{"journal", journal}, {"claim", {{"name", name}, {"level", 1}, {"points", 0}, {"levelProgress", 0}}}}
        .dump();
}

class Server {
public:
    explicit Server(std::vector<std::string> args) {
        static int started = 0;
        log_ = fs::temp_directory_path() /
               ("bench-server-" + std::to_string(getpid()) + "-" + std::to_string(++started) + ".log");
        // BENCH_SERVER_BIN: another build's server, for a before and after in one way of measuring.
        const char* bin = std::getenv("BENCH_SERVER_BIN");
        args.insert(args.begin(), bin && *bin ? bin : TORUMERIKA_SERVER_BIN);
        // BENCH_SERVER_CPUS=2,3: the server on those processors alone (taskset).
        if (const char* cpus = std::getenv("BENCH_SERVER_CPUS"); cpus && *cpus)
            args.insert(args.begin(), {"/usr/bin/taskset", "-c", cpus});
        args.insert(args.end(), {"--port", "0"});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            FILE* out = std::fopen(log_.c_str(), "w");
            dup2(fileno(out), 2);
            execv(argv[0], argv.data());
            _exit(127);
        }
        const std::regex serving(":([0-9]+)/ \\(");
        for (int k = 0; k < 3000 && port_ == 0; ++k) {
            std::ifstream in(log_);
            std::string text((std::istreambuf_iterator<char>(in)), {});
            std::smatch m;
            if (std::regex_search(text, m, serving)) port_ = std::stoi(m[1]);
            else std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (port_ == 0) {
            std::fprintf(stderr, "bench_server: the server did not start\n");
            std::exit(1);
        }
    }
    ~Server() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        if (!getenv("KEEP_LOG")) fs::remove(log_);
    }
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    fs::path log_;
};

// Submits `journals` and waits until every one is judged; seconds taken.
double verifyAll(int port, const std::vector<std::pair<std::string, std::string>>& journals) {
    HttpProbe client("127.0.0.1", port);
    std::vector<std::string> ids;
    // The clock starts before the first upload, so the figure covers sending the journals as well
    // as judging them.
    const auto start = Clock::now();
    for (const auto& [journal, name] : journals) {
        std::string body;
        if (client.request("POST", "/api/v1/submissions", submitBody(journal, name), &body) != 202) {
            std::fprintf(stderr, "bench_server: a submission was refused: %s\n", body.c_str());
            std::exit(1);
        }
        ids.push_back(json::parse(body)["id"]);
    }
    // Waiting for the ids one after another still ends when the slowest is judged, whatever order
    // they finish in: those already done cost one request each. The 20 ms pause limits the load of
    // polling and makes the result coarse by about that much.
    for (const std::string& id : ids) {
        for (;;) {
            std::string body;
            client.request("GET", "/api/v1/submissions/" + id, "", &body);
            const std::string status = json::parse(body)["status"];
            if (status == "accepted") break;
            // A rejected journal would make the throughput figure meaningless, so the whole run
            // stops here instead of leaving it out.
            if (status == "rejected") {
                std::fprintf(stderr, "bench_server: a genuine journal was rejected: %s\n", body.c_str());
                std::exit(1);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return seconds(Clock::now() - start);
}

std::vector<std::string> serverArgs(const fs::path& data) {
    // Every client of the benchmark comes from one address: none is held to one client's share,
    // of its submissions or of its connections.
    return {"--data",
            data.string(),
            "--runner",
            TORUMERIKA_RUNNER_BIN,
            "--game-data",
            TORUMERIKA_ITEM_DIR,
            "--pending-limit",
            "100000000",
            "--connections-per-client",
            "0"};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A replay's folder as the server makes it: the journal, run/, and Item/ linking the game's data.
fs::path replayFolder(const fs::path& root, const std::string& journal) {
    fs::remove_all(root);
    fs::create_directories(root / "run");
    fs::create_directories(root / "Item");
    for (const auto& entry : fs::directory_iterator(TORUMERIKA_ITEM_DIR))
        if (entry.path().filename().string().rfind("RankData.csv", 0) != 0)
            fs::create_symlink(fs::absolute(entry.path()), root / "Item" / entry.path().filename());
    std::ofstream(root / "journal.replay", std::ios::binary) << journal;
    return root;
}

// Processor time of this process's waited-for children, in seconds.
double childrenCpu() {
    struct rusage used {};
    getrusage(RUSAGE_CHILDREN, &used);
    return used.ru_utime.tv_sec + used.ru_stime.tv_sec + (used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
}

// The runner alone: a five-minute aimed game and a one-frame replay (the fixed cost), each as the
// server replays it (its work folder made, the replay forked by the runner's service, the
// ranking and the trace read back) and through the service alone (one fork each).
// BENCH_RUNNER_BEFORE=PATH measures another runner in the same run, for a before and after: one
// without --serve is started as a process of its own for each replay.
void runnerFigures(const fs::path& root) {
    std::ifstream in(TORUMERIKA_AIMED_GAME, std::ios::binary);
    const std::string aimed((std::istreambuf_iterator<char>(in)), {});
    const long long aimedEnd = std::atoll(aimed.c_str() + aimed.rfind('\n', aimed.size() - 2) + 1);
    const std::string oneFrame = std::string("torumerika-journal 1 ") + TORUMERIKA_RELEASE + "\n0 seed 5\n1 end\n";
    std::printf("== the runner: a five-minute aimed game (%lld frames) and a one-frame replay\n", aimedEnd + 1);
    server::ReplayLimits limits;
    limits.memoryBytes = 0;
    const int kRounds = 15;
    auto processes = [&](const char* label, const std::string& runner) {
        for (const auto& [name, journal, end] :
             {std::tuple{"aimed game", aimed, aimedEnd}, std::tuple{"one frame", oneFrame, 1LL}}) {
            std::vector<double> wall, cpu;
            for (int k = 0; k < kRounds; ++k) {
                const double before = childrenCpu();
                const auto start = Clock::now();
                server::ReplayOutcome out = server::replayJournal(runner, TORUMERIKA_ITEM_DIR,
                                                                  (root / "process").string(), journal, end, limits);
                wall.push_back(seconds(Clock::now() - start));
                cpu.push_back(childrenCpu() - before);
                if (!out.problem.empty()) {
                    std::fprintf(stderr, "bench_server: %s did not replay: %s\n", name, out.problem.c_str());
                    std::exit(1);
                }
            }
            // A replay forked by the service is the service's child: its processor time is not ours to see.
            if (median(cpu) > 0)
                std::printf("%-28s %-10s: %7.2f ms a replay (processor %7.2f ms) = %6.2f a second per core\n", label,
                            name, median(wall) * 1000, median(cpu) * 1000, 1 / median(cpu));
            else
                std::printf("%-28s %-10s: %7.2f ms a replay (in the service's child) = %6.2f a second\n", label, name,
                            median(wall) * 1000, 1 / median(wall));
        }
    };
    if (const char* before = std::getenv("BENCH_RUNNER_BEFORE")) processes("before: the server's replay", before);
    processes("the server's replay", TORUMERIKA_RUNNER_BIN);
    for (const auto& [name, journal, end] :
         {std::tuple{"aimed game", aimed, aimedEnd}, std::tuple{"one frame", oneFrame, 1LL}}) {
        std::vector<double> wall, cpu;
        for (int k = 0; k < kRounds; ++k) {
            const fs::path folder = replayFolder(root / "served", journal);
            const auto start = Clock::now();
            server::ServedReplay out = server::playServed(TORUMERIKA_RUNNER_BIN, folder.string(), end + 1, limits);
            wall.push_back(seconds(Clock::now() - start));
            cpu.push_back(out.cpuSeconds);
            if (!out.ran || out.status != 0) {
                std::fprintf(stderr, "bench_server: %s did not replay through the service: %s (status %d)\n", name,
                             out.problem.c_str(), out.status);
                std::exit(1);
            }
        }
        std::printf("%-28s %-10s: %7.2f ms a replay (processor %7.2f ms) = %6.2f a second per core\n",
                    "the service alone", name, median(wall) * 1000, median(cpu) * 1000, 1 / median(cpu));
    }
    std::printf("(goals: 10 aimed games a second per core, a one-frame replay within 5 ms)\n\n");
}

void throughput(const fs::path& root) {
    long long frames = 0;
    const std::string journal = sessionJournal(1, "Bench", &frames);
    std::printf("== verification throughput: a %lld-frame session (%.1f minutes of play)\n", frames, frames / 3600.0);
    // One replay alone, process start included.
    server::ReplayLimits limits;
    limits.memoryBytes = 0;
    double alone = 1e9;
    for (int k = 0; k < 3; ++k) {
        const auto start = Clock::now();
        server::ReplayOutcome out = server::replayJournal(TORUMERIKA_RUNNER_BIN, TORUMERIKA_ITEM_DIR,
                                                          (root / "alone").string(), journal, frames, limits);
        alone = std::min(alone, seconds(Clock::now() - start));
        if (!out.problem.empty() || out.records.size() != 1) {
            std::fprintf(stderr, "bench_server: the session did not replay to one record: %s\n", out.problem.c_str());
            std::exit(1);
        }
    }
    std::printf("one replay, runner process start included: %.3f s (%.0f frames/s)\n", alone, frames / alone);
    double rate[3] = {};
    for (int workers : {1, 2}) {
        const fs::path data = root / ("throughput-" + std::to_string(workers));
        std::vector<std::string> args = serverArgs(data);
        args.insert(args.end(), {"--workers", std::to_string(workers), "--rate", "0"});
        Server server(args);
        std::vector<std::pair<std::string, std::string>> journals;
        const int count = 6 * workers;
        for (int k = 0; k < count; ++k) {
            const std::string name = "W" + std::to_string(workers) + "-" + std::to_string(k);
            journals.emplace_back(sessionJournal(100 * workers + k, name, nullptr), name);
        }
        const double took = verifyAll(server.port(), journals);
        rate[workers] = count / took;
        std::printf("%d worker%s: %d sessions verified in %.2f s = %.2f sessions/s, %.2f per worker\n", workers,
                    workers > 1 ? "s" : "", count, took, rate[workers], rate[workers] / workers);
    }
    std::printf("2 workers against 1: %.2fx (machine: %u cores)\n", rate[2] / rate[1],
                std::thread::hardware_concurrency());
}

// Twenty records a player however large the board (5,000 players at 100,000 records), so a
// name's page is the same call at every size.
int playersOf(int records) { return std::max(1, records / 20); }

// 100,000 accepted records, as many submissions, a third of them this week.
std::vector<std::string> fillBoard(const fs::path& data, int records) {
    fs::create_directories(data);
    const std::string path = (data / "board.sqlite3").string();
    { server::BoardStore migrate(path, "", 1); }
    auto c = server::openSqlite(path);
    std::mt19937 chance(7);
    std::set<long long> seen;
    std::set<std::pair<std::string, long long>> seenWeek;
    std::vector<std::string> ids;
    const long long now = server::nowMs();
    c->begin();
    for (int k = 0; k < records; ++k) {
        char id[40];
        std::snprintf(id, sizeof id, "%032x", 0x10000000 + k);
        const long long points = std::uniform_int_distribution<long long>(0, 200000)(chance) / 10 * 10;
        const long long at = k % 3 == 0 ? now - std::uniform_int_distribution<long long>(0, 3600000)(chance)
                                        : now - std::uniform_int_distribution<long long>(8, 365)(chance) * 86400000LL;
        const std::string week = server::isoWeek(at);
        const std::string name = "Player" + std::to_string(k % playersOf(records));
        c->run(
            "INSERT INTO submissions (id, journal, claim_name, claim_level, claim_points, claim_progress, status,"
            " submitted_at, decided_at, attempts) VALUES ($1, $2, $3, 1, $4, 0, 'accepted', $5, $5, 1)",
            {std::string(id), shortJournal(static_cast<std::uint32_t>(k), name), name, points, at});
        c->run(
            "INSERT INTO records (id, name, level, points, level_progress, at, week, game_digest, later_all,"
            " later_week) VALUES ($1, $2, 1, $3, 0, $4, $5, $6, $7, $8)",
            {std::string(id), name, points, at, week, "bench-" + std::string(id),
             static_cast<long long>(!seen.insert(points).second),
             static_cast<long long>(!seenWeek.insert({week, points}).second)});
        ids.push_back(id);
    }
    c->commit();
    return ids;
}

void loaded(const fs::path& root) {
    const int kRecords = 100000, kClients = 64, kRounds = 40;
    const fs::path data = root / "full";
    const auto fillStart = Clock::now();
    const std::vector<std::string> ids = fillBoard(data, kRecords);
    std::printf("\n== %d records stored (filled in %.1f s), %d clients at once on loopback\n", kRecords,
                seconds(Clock::now() - fillStart), kClients);
    std::vector<std::string> args = serverArgs(data);
    args.insert(args.end(), {"--rate", "0", "--queue-limit", "100000"});
    Server server(args);
    Latencies submit, page, deep, around, week;
    std::atomic<int> failures{0};
    std::atomic<std::uint32_t> seed{5000000};
    std::mutex idsMutex;
    std::vector<std::string> submitted;
    std::vector<std::thread> clients;
    std::barrier ready(kClients);
    const auto start = Clock::now();
    for (int t = 0; t < kClients; ++t) {
        clients.emplace_back([&, t] {
            HttpProbe client("127.0.0.1", server.port());
            std::mt19937 chance(static_cast<unsigned>(t));
            std::string warm;
            client.request("GET", "/api/v1/boards/week?limit=1", "", &warm);  // its connection, untimed
            ready.arrive_and_wait();
            for (int k = 0; k < kRounds; ++k) {
                std::string body;
                const auto begin = Clock::now();
                int status = 0;
                Latencies* into = nullptr;
                switch ((k + t) % 8) {
                    case 0: {
                        const std::string name = "L" + std::to_string(seed++);
                        status = client.request("POST", "/api/v1/submissions",
                                                submitBody(shortJournal(seed, name), name), &body);
                        into = &submit;
                        if (status == 202) {
                            std::lock_guard lock(idsMutex);
                            submitted.push_back(json::parse(body)["id"]);
                            status = 200;
                        }
                        break;
                    }
                    case 1:
                    case 2:
                        status = client.request("GET", "/api/v1/boards/alltime?limit=100", "", &body);
                        into = &page;
                        break;
                    case 3: {
                        const long long offset = std::uniform_int_distribution<long long>(0, kRecords - 100)(chance);
                        status = client.request(
                            "GET", "/api/v1/boards/alltime?limit=100&offset=" + std::to_string(offset), "", &body);
                        into = &deep;
                        break;
                    }
                    case 4:
                    case 5: {
                        const std::string& id =
                            ids[std::uniform_int_distribution<std::size_t>(0, ids.size() - 1)(chance)];
                        status = client.request("GET", "/api/v1/boards/alltime?around=" + id + "&n=5", "", &body);
                        into = &around;
                        break;
                    }
                    default: status = client.request("GET", "/api/v1/boards/week?limit=100", "", &body); into = &week;
                }
                into->add(seconds(Clock::now() - begin) * 1000);
                if (status != 200) ++failures;
            }
        });
    }
    for (std::thread& c : clients) c.join();
    const double took = seconds(Clock::now() - start);
    std::printf("%d requests in %.2f s (%.0f/s), %d not answered 200/202\n", kClients * kRounds, took,
                kClients * kRounds / took, failures.load());
    std::printf("submit:                 p50 %7.2f ms  p99 %7.2f ms\n", submit.at(0.5), submit.at(0.99));
    std::printf("all-time top 100:       p50 %7.2f ms  p99 %7.2f ms\n", page.at(0.5), page.at(0.99));
    std::printf("page of 100 at a random offset: p50 %7.2f ms  p99 %7.2f ms\n", deep.at(0.5), deep.at(0.99));
    std::printf("around a record (n=5):  p50 %7.2f ms  p99 %7.2f ms\n", around.at(0.5), around.at(0.99));
    std::printf("week page of 100:       p50 %7.2f ms  p99 %7.2f ms\n", week.at(0.5), week.at(0.99));

    // The queue is judged in order of arrival: it has drained when the last one is judged.
    HttpProbe client("127.0.0.1", server.port());
    const auto drain = Clock::now();
    for (const std::string& id : {submitted.back()}) {
        for (std::string body;;) {
            client.request("GET", "/api/v1/submissions/" + id, "", &body);
            if (json::parse(body)["status"] == "accepted" || json::parse(body)["status"] == "rejected") break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    std::printf("the %zu submissions of the load judged %.1f s after it ended\n", submitted.size(),
                seconds(Clock::now() - drain));
    Latencies verdict;
    for (int k = 0; k < 10; ++k) {
        const std::string name = "V" + std::to_string(k);
        const auto begin = Clock::now();
        std::string body;
        client.request("POST", "/api/v1/submissions", submitBody(shortJournal(9000000 + k, name), name), &body);
        const std::string id = json::parse(body)["id"];
        for (;;) {
            client.request("GET", "/api/v1/submissions/" + id, "", &body);
            if (json::parse(body)["status"] == "accepted" || json::parse(body)["status"] == "rejected") break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        verdict.add(seconds(Clock::now() - begin) * 1000);
    }
    std::printf("submit to verdict (a 1,681-frame game, after the load): p50 %.0f ms, max %.0f ms\n", verdict.at(0.5),
                verdict.at(1.0));
}

void flood(const fs::path& root) {
    const fs::path data = root / "full";
    std::printf("\n== a flood from 127.0.0.2 against 16 clients from their own addresses (rate 5/s, burst 20)\n");
    std::vector<std::string> args = serverArgs(data);
    args.insert(args.end(), {"--rate", "5", "--burst", "20"});
    Server server(args);
    for (bool flooding : {false, true}) {
        std::atomic<bool> stop{false};
        std::atomic<long long> sent{0}, refused{0};
        std::vector<std::thread> flooders;
        if (flooding) {
            for (int t = 0; t < 8; ++t) {
                flooders.emplace_back([&] {
                    HttpProbe client("127.0.0.2", server.port());
                    while (!stop) {
                        std::string body;
                        int status = client.request("GET", "/api/v1/boards/alltime?limit=100", "", &body);
                        ++sent;
                        refused += status == 429;
                    }
                });
            }
        }
        Latencies others;
        std::atomic<int> failures{0};
        std::vector<std::thread> clients;
        for (int t = 0; t < 16; ++t) {
            clients.emplace_back([&, t] {
                HttpProbe client("127.0.1." + std::to_string(t + 1), server.port());
                std::string warm;
                client.request("GET", "/api/v1/boards/week?limit=1", "", &warm);  // its connection, untimed
                for (int k = 0; k < 24; ++k) {  // 4 a second for 6 seconds: within their rate
                    const auto begin = Clock::now();
                    std::string body;
                    if (client.request("GET", "/api/v1/boards/alltime?limit=100&offset=" + std::to_string(k * 100), "",
                                       &body) != 200)
                        ++failures;
                    others.add(seconds(Clock::now() - begin) * 1000);
                    std::this_thread::sleep_until(begin + std::chrono::milliseconds(250));
                }
            });
        }
        for (std::thread& c : clients) c.join();
        stop = true;
        for (std::thread& f : flooders) f.join();
        std::printf("%-14s others' page of 100: p50 %6.2f ms  p99 %6.2f ms  (%d of 384 not 200)",
                    flooding ? "with flood:" : "without flood:", others.at(0.5), others.at(0.99), failures.load());
        if (flooding) std::printf("; the flood sent %lld, %lld answered 429", sent.load(), refused.load());
        std::printf("\n");
    }
}

// A genuine five-minute session on a game the server issued: sessionJournal's play in format 3,
// its first game reseeded with `issued` in the frame it is built.
std::string issuedSessionJournal(std::uint32_t seed, std::uint32_t issued, const std::string& name) {
    std::string journal = sessionJournal(seed, name, nullptr);
    const std::size_t header = journal.find('\n');
    journal.replace(header - std::string(TORUMERIKA_RELEASE).size() - 2, 1, "3");
    const std::string after = "491 key Z up\n";
    journal.insert(journal.find(after) + after.size(), "535 seed " + std::to_string(issued) + "\n");
    return journal;
}

// The board the load runs on: filled once per size (BENCH_FILL_DIR keeps it between runs), copied
// afresh for each run so every run starts from the same records.
fs::path filledBoard(const fs::path& root, int records) {
    const char* keep = std::getenv("BENCH_FILL_DIR");
    const fs::path folder = fs::path(keep && *keep ? keep : root.string()) / ("filled-v2-" + std::to_string(records));
    if (!fs::exists(folder / "done")) {
        fs::remove_all(folder);
        const auto start = Clock::now();
        fillBoard(folder, records);
        std::ofstream(folder / "done") << "\n";
        std::printf("(%d records filled in %.1f s)\n", records, seconds(Clock::now() - start));
    }
    if (!fs::exists(folder / "folded")) {
        // Opened once by the server's store, which folds the records' names for ?name=: each run
        // then starts as a restart does, not with a million names to fold.
        { server::BoardStore fold((folder / "board.sqlite3").string(), "", 1); }
        std::ofstream(folder / "folded") << "\n";
    }
    return folder;
}

// The record ids fillBoard made: k-th is 0x10000000 + k.
std::string filledId(long long k) {
    char id[40];
    std::snprintf(id, sizeof id, "%032llx", 0x10000000LL + k);
    return id;
}

// Sockets that send their request's headers a byte every five seconds and never finish.
class SlowSockets {
public:
    SlowSockets(int port, int count) : port_(port) {
        thread_ = std::thread([this, count] { run(count); });
    }
    ~SlowSockets() {
        stop_ = true;
        thread_.join();
    }
    int open() const { return open_; }

private:
    int connectOne() {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<uint16_t>(port_));
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server);
        return fd;
    }
    void run(int count) {
        std::vector<int> fds;
        std::vector<int> sent(count, 0);
        for (int k = 0; k < count; ++k) fds.push_back(connectOne());
        const std::string request = "GET /api/v1/boards/alltime HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
        for (int tick = 0; !stop_; ++tick) {
            int alive = 0;
            for (int k = 0; k < count; ++k) {
                // Each socket's turn comes every five seconds, spread over them.
                if ((tick + k) % 50 == 0) {
                    const char byte = sent[k] < static_cast<int>(request.size()) ? request[sent[k]] : 'a';
                    if (send(fds[k], &byte, 1, MSG_NOSIGNAL) == 1) {
                        ++sent[k];
                    } else if (errno != EAGAIN && errno != ENOTCONN && errno != EINPROGRESS) {
                        close(fds[k]);  // dropped by the server: another takes its place
                        fds[k] = connectOne();
                        sent[k] = 0;
                        ++dropped_;
                    }
                }
                char probe;
                const ssize_t got = recv(fds[k], &probe, 1, MSG_PEEK | MSG_DONTWAIT);
                alive += got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            }
            open_ = alive;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        for (int fd : fds) close(fd);
    }
    int port_;
    std::atomic<bool> stop_{false};
    std::atomic<int> open_{0}, dropped_{0};
    std::thread thread_;
};

// The board read hard: `clients` keep-alive readers looping over top 100, ?around=, ?name= and a
// page deep in the board, while 8 clients submit genuine five-minute sessions at 6 a second in
// all; `slow` sockets hang on meanwhile. Prints each call's p50/p95/p99, reads/s and verdicts/s.
void boardLoad(const fs::path& root, int records, int clients, int slow) {
    const int kSeconds = std::getenv("BENCH_SECONDS") ? std::atoi(std::getenv("BENCH_SECONDS")) : 30;
    const int kSubmitters = 8;
    // BENCH_SUBMIT_RATE: the genuine five-minute games sent a second (6: three a second a core of two).
    const double kSubmitsPerSecond =
        std::getenv("BENCH_SUBMIT_RATE") ? std::max(0.1, std::atof(std::getenv("BENCH_SUBMIT_RATE"))) : 6;
    // BENCH_READ_RATE: the readers together offer this many reads a second (0: each sends again
    // once answered); BENCH_GENERATOR_THREADS: the threads that drive them.
    const double kReadRate = std::getenv("BENCH_READ_RATE") ? std::atof(std::getenv("BENCH_READ_RATE")) : 0;
    // BENCH_GZIP=1: the readers ask for gzip, as browsers do.
    const bool kGzip = std::getenv("BENCH_GZIP") && std::string(std::getenv("BENCH_GZIP")) == "1";
    const int kGeneratorThreads =
        std::getenv("BENCH_GENERATOR_THREADS") ? std::atoi(std::getenv("BENCH_GENERATOR_THREADS")) : 2;
    const fs::path filled = filledBoard(root, records);
    const fs::path data = root / "board-run";
    fs::remove_all(data);
    std::unique_ptr<PostgresBoard> postgres;
    if (postgresWanted()) {
        postgres = std::make_unique<PostgresBoard>(filled / "board.sqlite3", records);
    } else {
        fs::copy(filled, data, fs::copy_options::recursive);
        fs::remove(data / "done");
        fs::remove(data / "folded");
    }
    auto openBoard = [&] {
        return postgres ? postgres->connect() : server::openSqlite((data / "board.sqlite3").string(), false);
    };
    // The copy on the disk before the load: its writeback would otherwise hold up the server's syncs.
    sync();
    // The games the submitters play, issued six and a half minutes before the load: their
    // five minutes of play fit, and each began within its seed's window.
    const int games = static_cast<int>(kSeconds * kSubmitsPerSecond) + 64;
    {
        auto c = openBoard();
        c->begin();
        for (int k = 0; k < games; ++k)
            c->run("INSERT INTO games (id, seed, issued_at) VALUES ($1, $2, $3)",
                   {std::string(32 - std::to_string(k).size(), 'a') + std::to_string(k), 700000LL + k,
                    server::nowMs() - 390000});
        c->commit();
    }
    std::vector<std::string> args = serverArgs(data);
    if (postgres) {
        args[0] = "--database";
        args[1] = postgres->url();
    }
    args.insert(args.end(), {"--rate", "0", "--queue-limit", "100000"});
    auto running = std::make_unique<Server>(args);
    Server& server = *running;
    std::printf("\n== %d records, %d keep-alive readers (%s%s)%s, %d submitters at %.0f/s, %d s\n", records, clients,
                kReadRate > 0
                    ? ("offering " + std::to_string(static_cast<long long>(kReadRate)) + " reads/s in all").c_str()
                    : "each sends again once answered",
                kGzip ? ", asking for gzip" : "", slow ? (", " + std::to_string(slow) + " slow sockets").c_str() : "",
                kSubmitters, kSubmitsPerSecond, kSeconds);
    std::fflush(stdout);
    std::unique_ptr<SlowSockets> slowSockets;
    if (slow > 0) {
        slowSockets = std::make_unique<SlowSockets>(server.port(), slow);
        std::this_thread::sleep_for(std::chrono::seconds(6));  // every one of them has begun its headers
    }
    CallFigures top{"top 100"}, around{"?around= (n=5)"}, name{"?name="}, deep{"deep page"}, submit{"submit 202"};
    CallFigures* reads[] = {&top, &around, &name, &deep};
    std::atomic<bool> stop{false};
    std::mutex submittedMutex;
    std::vector<std::string> submitted;
    std::atomic<int> gameTaken{0};
    std::vector<std::thread> threads;
    SwarmPlan plan;
    plan.port = server.port();
    plan.readers = clients;
    plan.threads = kGeneratorThreads;
    plan.readsPerSecond = kReadRate;
    plan.gzip = kGzip;
    plan.next = [&](long long k, std::mt19937& chance, std::string& path) {
        CallFigures* call = reads[k % 4];
        if (call == &top) path = "/api/v1/boards/alltime?limit=100";
        else if (call == &around)
            path = "/api/v1/boards/alltime?n=5&around=" +
                   filledId(std::uniform_int_distribution<long long>(0, records - 1)(chance));
        else if (call == &name)
            path = "/api/v1/boards/alltime?name=Player" +
                   std::to_string(std::uniform_int_distribution<int>(0, playersOf(records) - 1)(chance));
        else
            path = "/api/v1/boards/alltime?limit=100&offset=" +
                   std::to_string(std::uniform_int_distribution<long long>(0, records - 100)(chance));
        return call;
    };
    ReaderSwarm swarm(plan);
    if (swarm.opened() < clients) {
        std::fprintf(stderr, "bench_server: only %d of %d readers could connect\n", swarm.opened(), clients);
        std::exit(1);
    }
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(kSeconds);
    plan.end = end;
    threads.emplace_back([&swarm] { swarm.run(); });
    for (int t = 0; t < kSubmitters; ++t) {
        threads.emplace_back([&, t] {
            HttpProbe client("127.0.0.1", server.port());
            client.setTimeout(30);
            std::string warm;
            client.request("GET", "/api/v1/boards/week?limit=1", "", &warm);  // its connection, untimed
            const auto every = std::chrono::duration<double>(kSubmitters / kSubmitsPerSecond);
            for (int k = 0;; ++k) {
                const auto due =
                    start + std::chrono::duration_cast<Clock::duration>(every * (k + t / double(kSubmitters)));
                // Late ones (a request that waited out its time-out) are not sent after the end.
                if (due >= end || Clock::now() >= end || stop) break;
                std::this_thread::sleep_until(due);
                const int g = gameTaken++;
                if (g >= games) break;
                const std::string who = "S" + std::to_string(g);
                json body = json::parse(submitBody(issuedSessionJournal(900000 + g, 700000 + g, who), who));
                body["game"] = std::string(32 - std::to_string(g).size(), 'a') + std::to_string(g);
                std::string answer;
                const auto begin = Clock::now();
                const int status = client.request("POST", "/api/v1/submissions", body.dump(), &answer);
                if (status == 202) {
                    submit.ms.add(seconds(Clock::now() - begin) * 1000);
                    ++submit.answered;
                    std::lock_guard lock(submittedMutex);
                    submitted.push_back(json::parse(answer).value("id", ""));
                } else {
                    ++submit.failed;
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    const double took = seconds(Clock::now() - start);
    const long long windowEnd = server::nowMs();
    const int slowOpen = slowSockets ? slowSockets->open() : 0;
    slowSockets.reset();
    long long answered = 0, failed = 0;
    for (CallFigures* c : reads) answered += c->answered, failed += c->failed;
    std::printf("%-16s %8s %9s %9s %9s %8s\n", "call", "answered", "p50 ms", "p95 ms", "p99 ms", "gave up");
    for (CallFigures* c : {&top, &around, &name, &deep, &submit})
        std::printf("%-16s %8lld %9.1f %9.1f %9.1f %8lld\n", c->name, c->answered.load(), c->ms.at(0.5), c->ms.at(0.95),
                    c->ms.at(0.99), c->failed.load());
    std::printf("reads: %.0f/s answered (%lld gave up after 30 s or were refused)\n", answered / took, failed);
    if (slow) std::printf("slow sockets still held open by the server at the end: %d of %d\n", slowOpen, slow);
    // Verdicts as the server wrote them: its own arrival and decision times, read once it stopped.
    running.reset();
    {
        auto c = openBoard();
        Latencies verdict;
        long long judged = 0, waiting = 0, accepted = 0;
        std::set<std::string> mine(submitted.begin(), submitted.end());
        std::string rejected;
        for (const server::SqlRow& r : c->run("SELECT id, status, submitted_at, decided_at, reason FROM submissions"
                                              " WHERE submitted_at >= $1 AND claim_name LIKE 'S%'",
                                              {windowEnd - static_cast<long long>(took * 1000) - 1000})) {
            if (!mine.count(r[0].value_or(""))) continue;
            if (r[1] == std::optional<std::string>("rejected") && rejected.empty())
                rejected = r[0].value_or("") + ": " + r[4].value_or("");
            const long long decided = std::atoll(r[3].value_or("0").c_str());
            if (r[1] == std::optional<std::string>("pending") || r[1] == std::optional<std::string>("verifying") ||
                decided > windowEnd) {
                ++waiting;
                continue;
            }
            ++judged;
            accepted += r[1] == std::optional<std::string>("accepted");
            verdict.add(static_cast<double>(decided - std::atoll(r[2].value_or("0").c_str())));
        }
        std::printf(
            "verdicts: %.2f/s (%lld judged, %lld accepted, %lld still waiting at the end); submit to verdict"
            " p50 %.0f ms, p99 %.0f ms\n",
            judged / took, judged, accepted, waiting, verdict.at(0.5), verdict.at(0.99));
        if (!rejected.empty()) {
            std::fflush(stdout);
            std::fprintf(stderr, "bench_server: a genuine journal was rejected: %s\n", rejected.c_str());
            fs::remove_all(data);
            std::exit(1);
        }
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    const fs::path root = fs::temp_directory_path() / ("bench-server-" + std::to_string(getpid()));
    fs::create_directories(root);
    if (only.empty() || only == "runner") runnerFigures(root);
    if (only.empty() || only == "throughput") throughput(root);
    if (only.empty() || only == "load") loaded(root);
    if (only.empty() || only == "load") flood(root);
    if (only == "probe" && argc > 4) {  // bench_server probe PORT PATH CLIENTS: one request kind, timed
        const int port = std::atoi(argv[2]), clients = std::atoi(argv[4]);
        const std::string path = argv[3];
        Latencies got;
        std::vector<std::thread> threads;
        const auto start = Clock::now();
        std::atomic<std::uint32_t> n{0};
        for (int t = 0; t < clients; ++t)
            threads.emplace_back([&] {
                HttpProbe client("127.0.0.1", port);
                for (int k = 0; k < 30; ++k) {
                    std::string body;
                    const auto begin = Clock::now();
                    if (path == "submit") {
                        const std::string name = "Q" + std::to_string(++n);
                        client.request("POST", "/api/v1/submissions", submitBody(shortJournal(n + 7000000, name), name),
                                       &body);
                    } else {
                        client.request("GET", path, "", &body);
                    }
                    got.add(seconds(Clock::now() - begin) * 1000);
                }
            });
        for (auto& t : threads) t.join();
        std::printf("%d requests in %.2f s, p50 %.2f ms, p99 %.2f ms\n", clients * 30, seconds(Clock::now() - start),
                    got.at(0.5), got.at(0.99));
        return 0;
    }
    // bench_server board RECORDS CLIENTS...: the board read hard (see boardLoad); bench_server
    // slowloris RECORDS CLIENTS: the same with 1,000 slow sockets hanging on.
    if ((only == "board" || only == "slowloris") && argc > 3) {
        if (const char* cpus = std::getenv("BENCH_CLIENT_CPUS"); cpus && *cpus) {
            // The load on processors of its own: BENCH_CLIENT_CPUS=4,5.
            cpu_set_t set;
            CPU_ZERO(&set);
            for (const char* p = cpus; *p;) {
                CPU_SET(std::atoi(p), &set);
                while (*p && *p != ',') ++p;
                if (*p) ++p;
            }
            sched_setaffinity(0, sizeof set, &set);
        }
        for (int k = 3; k < argc; ++k)
            boardLoad(root, std::atoi(argv[2]), std::atoi(argv[k]), only == "slowloris" ? 1000 : 0);
        fs::remove_all(root / "board-run");
        if (!std::getenv("BENCH_FILL_DIR")) fs::remove_all(root);
        return 0;
    }
    if (only == "fill") {  // a full board to look at by hand: bench_server fill DIR
        fillBoard(argc > 2 ? argv[2] : "board", 100000);
        return 0;
    }
    fs::remove_all(root);
    return 0;
}
