// Three server processes on one PostgreSQL, each in a network namespace of its own as on three
// machines, their clocks minutes apart: under load each is killed and started again in turn, and
// every submission the board took is judged exactly once, none lost, none judged twice, none
// taken from a process that still lived.

#include "server/api_client.h"
#include "server/game_journals.h"
#include "server/issued_games.h"
#include "server/private_network.h"
#include "server/server_process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <mutex>
#include <set>

namespace {

using namespace servertest;

constexpr int kMachines = 3;

// A server on machine k, its clock `offset` from the host's (libfaketime), started again on the
// same log after a kill.
class MachineServer {
public:
    MachineServer(const PrivateNetwork& network, int k, std::string offset, std::vector<std::string> args)
        : network_(network),
          k_(k),
          offset_(std::move(offset)),
          args_(std::move(args)),
          log_(tempFolder("machine") + "/server.log") {}
    ~MachineServer() { kill9(); }

    bool start() {
        std::vector<std::string> argv = {TORUMERIKA_SERVER_BIN};
        argv.insert(argv.end(), args_.begin(), args_.end());
        argv.insert(argv.end(), {"--bind", network_.machine(k_), "--port", "0"});
        std::vector<std::string> env;
        if (!offset_.empty()) {
            const char* asan = std::getenv("ASAN_OPTIONS");
            env = {"LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1", "FAKETIME=" + offset_,
                   "FAKETIME_DONT_FAKE_MONOTONIC=1",
                   // Under AddressSanitizer the preloaded clock comes before its runtime.
                   std::string("ASAN_OPTIONS=") + (asan ? asan + std::string(":") : "") + "verify_asan_link_order=0"};
        }
        const std::size_t from = readAll(log_).size();
        pid_ = network_.spawnIn(k_, argv, env, log_);
        const std::regex serving("serving http://[0-9.]+:([0-9]+)/");
        for (int n = 0; n < 2000; ++n) {
            std::smatch m;
            const std::string text = readAll(log_).substr(from);
            if (std::regex_search(text, m, serving)) {
                port_ = std::stoi(m[1]);
                return true;
            }
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "the server on machine " << k_ << " did not start:\n" << readAll(log_);
        kill9();
        return false;
    }
    // Kills it as a machine's power cut would: no stop, no jobs given back.
    void kill9() {
        port_ = 0;
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        reap(pid_, 30);
        pid_ = -1;
    }
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    std::string address() const { return network_.machine(k_); }
    std::string log() const { return readAll(log_); }

private:
    const PrivateNetwork& network_;
    int k_;
    std::string offset_;
    std::vector<std::string> args_;
    std::string log_;
    pid_t pid_ = -1;
    std::atomic<int> port_{0};
};

// Every claim of a job and every verdict written, as the database saw them.
const char* kAudit =
    "CREATE TABLE audit_claims (n BIGSERIAL, id TEXT, owner TEXT);"
    "CREATE TABLE audit_verdicts (id TEXT, owner TEXT, status TEXT);"
    "CREATE FUNCTION audit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
    " IF NEW.status = 'verifying' AND NEW.attempts <> OLD.attempts THEN"
    "  INSERT INTO audit_claims (id, owner) VALUES (NEW.id, NEW.lease_owner); END IF;"
    " IF OLD.status = 'verifying' AND NEW.status IN ('accepted', 'rejected', 'held') THEN"
    "  INSERT INTO audit_verdicts VALUES (NEW.id, NEW.lease_owner, NEW.status); END IF;"
    " RETURN NEW; END $$;"
    "CREATE TRIGGER audit AFTER UPDATE ON submissions FOR EACH ROW EXECUTE FUNCTION audit();";

TEST(Cluster, ThreeMachinesKilledInTurnJudgeEverySubmissionExactlyOnce) {
    PrivateNetwork network(kMachines);
    if (!network.problem().empty()) GTEST_SKIP() << "no machines of the test's own: " << network.problem();
    PostgresCluster postgres("127.0.0.1," + network.host(), network.range());
    ASSERT_TRUE(postgres.running());
    network.adopt(postgres.pid());
    const std::string local = postgres.newDatabase();
    const std::string database = local.substr(local.rfind('/') + 1);
    // As the servers reach it from their machines (the test too, through the bridge).
    const std::string url = std::regex_replace(local, std::regex("127\\.0\\.0\\.1"), network.host());
    // Each replay a moment longer, so that a kill finds jobs in hand. It serves no replays
    // (--serve): each one is a process of its own.
    const std::string runner = tempFolder("runner") + "/slower-runner";
    std::ofstream(runner) << "#!/bin/sh\n[ \"$1\" = --serve ] && exit 2\nsleep 0.2\nexec " << TORUMERIKA_RUNNER_BIN
                          << " \"$@\"\n";
    fs::permissions(runner, fs::perms::owner_all);
    std::vector<std::string> args = {"--database",      url,    "--workers", "2",   "--rate", "0",
                                     "--pending-limit", "1000", "--runner",  runner};
    if (TORUMERIKA_SANITIZED) args.insert(args.end(), {"--replay-memory-mb", "0"});
    // Minutes apart, ahead and behind: what they share goes by the database's clock.
    const std::string offsets[kMachines] = {"-5m", "", "+7m"};
    std::vector<std::unique_ptr<MachineServer>> servers;
    for (int k = 0; k < kMachines; ++k) {
        servers.push_back(std::make_unique<MachineServer>(network, k, offsets[k], args));
        ASSERT_TRUE(servers.back()->start());
    }
    ASSERT_EQ(postgres.psql(database, std::string(kAudit) + "SELECT 'audited'"), "audited");

    // Clients play in turn through the machines; one whose machine went down sends again, with
    // the same Idempotency-Key, through the next.
    const int most = TORUMERIKA_SANITIZED ? 90 : 160;
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0}, unanswered{0};
    std::mutex idsMutex;
    std::set<std::string> ids;
    auto client = [&](int c) {
        for (int n = 0; !stop && sent < most; ++n) {
            const std::uint32_t seed = static_cast<std::uint32_t>(1000 + c * 1000 + n);
            const std::string name = "C" + std::to_string(c) + "x" + std::to_string(n);
            const std::string key = "cluster-" + std::to_string(c) + "-" + std::to_string(n);
            std::string id, game;
            for (int attempt = 0; attempt < 12 && id.empty() && !stop; ++attempt) {
                const MachineServer& s = *servers[(c + n + attempt) % kMachines];
                const int port = s.port();
                if (port == 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    continue;
                }
                ApiClient api(port, s.address());
                if (game.empty()) game = pinnedGame(api, args, seed);
                if (game.empty()) continue;
                json body{
                    {"journal", idleTrialJournal(5, name, seed)}, {"claim", claimOf({name, 1, 0, 0})}, {"game", game}};
                Answer a = api.post("/api/v1/submissions", body.dump(), {{"Idempotency-Key", key}});
                if (a.status == 202 && a.body.is_object()) id = a.body.value("id", "");
            }
            if (id.empty()) {
                ++unanswered;
                continue;
            }
            ++sent;
            {
                std::lock_guard lock(idsMutex);
                ids.insert(id);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    };
    std::vector<std::thread> clients;
    for (int c = 0; c < 4; ++c) clients.emplace_back(client, c);
    std::vector<pid_t> killed;
    for (int k = 0; k < kMachines; ++k) {
        // Killed with a job in hand (or after 4 s).
        const std::string pid = std::to_string(servers[k]->pid());
        for (int n = 0; n < 80; ++n) {
            if (n >= 20 && postgres.psql(database,
                                         "SELECT count(*) FROM submissions WHERE status = 'verifying' AND"
                                         " split_part(lease_owner, ':', 2) = '" +
                                             pid + "'") != "0")
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        killed.push_back(servers[k]->pid());
        servers[k]->kill9();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_TRUE(servers[k]->start());
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    stop = true;
    for (std::thread& t : clients) t.join();

    // Every submission is judged within a bounded time, though its first holder was killed.
    std::string open;
    for (int n = 0; n < 600; ++n) {
        open = postgres.psql(database, "SELECT count(*) FROM submissions WHERE status IN ('pending', 'verifying')");
        if (open == "0") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(open, "0") << postgres.psql(database,
                                          "SELECT id, status, lease_owner FROM submissions"
                                          " WHERE status IN ('pending', 'verifying')");
    const std::string stored = postgres.psql(database, "SELECT count(*) FROM submissions");
    std::cout << "submissions " << stored << " (" << ids.size() << " answered, " << unanswered
              << " never answered), taken again after a kill: "
              << postgres.psql(database, "SELECT count(*) - count(DISTINCT id) FROM audit_claims") << "\n";
    EXPECT_GE(ids.size(), 30u);
    EXPECT_EQ(unanswered, 0);
    // The kills took jobs in hand with them: others took them over.
    EXPECT_NE(postgres.psql(database, "SELECT count(*) - count(DISTINCT id) FROM audit_claims"), "0");

    std::string list;
    for (const std::string& id : ids) list += (list.empty() ? "'" : ",'") + id + "'";
    // Each answered submission is on the board, and every one stored was accepted, genuine as it is.
    EXPECT_EQ(postgres.psql(database, "SELECT count(*) FROM submissions WHERE id IN (" + list + ")"),
              std::to_string(ids.size()));
    EXPECT_EQ(postgres.psql(database, "SELECT count(*) FROM submissions WHERE status <> 'accepted'"), "0")
        << postgres.psql(database, "SELECT status, reason, count(*) FROM submissions GROUP BY 1, 2");
    EXPECT_EQ(postgres.psql(database, "SELECT count(*) FROM records"), stored);
    // One verdict each, none twice.
    EXPECT_EQ(postgres.psql(database, "SELECT count(*) FROM audit_verdicts"), stored);
    EXPECT_EQ(postgres.psql(database,
                            "SELECT count(*) FROM (SELECT id FROM audit_verdicts GROUP BY id"
                            " HAVING count(*) <> 1) AS twice"),
              "0");
    // A job was taken again only from a process that had been killed.
    std::string dead;
    for (pid_t pid : killed) dead += (dead.empty() ? "'" : ",'") + std::to_string(pid) + "'";
    EXPECT_EQ(postgres.psql(database,
                            "SELECT count(*) FROM audit_claims a WHERE EXISTS (SELECT 1 FROM audit_claims b"
                            " WHERE b.id = a.id AND b.n > a.n) AND split_part(a.owner, ':', 2) NOT IN (" +
                                dead + ")"),
              "0")
        << postgres.psql(database,
                         "SELECT * FROM audit_claims WHERE id IN (SELECT id FROM audit_claims GROUP BY id"
                         " HAVING count(*) > 1)");
    // The board's times come from one clock: nothing is judged before it was sent.
    EXPECT_EQ(postgres.psql(database, "SELECT count(*) FROM submissions WHERE decided_at < submitted_at"), "0");
    // The restarted processes took their share.
    EXPECT_GE(std::stoi(postgres.psql(database,
                                      "SELECT count(DISTINCT regexp_replace(lease_owner, ':[^:]*$', ''))"
                                      " FROM submissions")),
              4);
    for (const auto& s : servers)
        EXPECT_EQ(s->log().find("taken over before its verdict"), std::string::npos) << s->log();
    servers.clear();
}

}  // namespace
