#include "server/board_store.h"

#include "server/iso_week.h"
#include "server/name_key.h"
#include "server/name_owners.h"
#include "server/reader_priority.h"
#include "server/server_log.h"

#include <charconv>
#include <chrono>
#include <future>
#include <cstdio>
#include <random>
#include <cstdlib>
#include <type_traits>
#include <unordered_map>

namespace server {
namespace {

// The schema, version by version; a server applies the ones its database lacks at start.
struct Migration {
    int version;
    const char* sqlite;
    const char* postgres;
};

#define TM_SUBMISSIONS(SERIAL)                                                                     \
    "CREATE TABLE submissions ("                                                                   \
    " seq " SERIAL                                                                                 \
    " PRIMARY KEY,"                                                                                \
    " id TEXT NOT NULL UNIQUE,"                                                                    \
    " journal TEXT NOT NULL,"                                                                      \
    " claim_name TEXT NOT NULL, claim_level BIGINT NOT NULL, claim_points BIGINT NOT NULL,"        \
    " claim_progress BIGINT NOT NULL,"                                                             \
    " status TEXT NOT NULL, reason TEXT NOT NULL DEFAULT '',"                                      \
    " lease_owner TEXT NOT NULL DEFAULT '', lease_until BIGINT NOT NULL DEFAULT 0,"                \
    " attempts INTEGER NOT NULL DEFAULT 0,"                                                        \
    " submitted_at BIGINT NOT NULL, decided_at BIGINT NOT NULL DEFAULT 0);"                        \
    "CREATE INDEX submissions_open ON submissions (seq) WHERE status IN ('pending', 'verifying');" \
    "CREATE TABLE records ("                                                                       \
    " seq " SERIAL                                                                                 \
    " PRIMARY KEY,"                                                                                \
    " id TEXT NOT NULL UNIQUE,"                                                                    \
    " name TEXT NOT NULL, level BIGINT NOT NULL, points BIGINT NOT NULL,"                          \
    " level_progress BIGINT NOT NULL,"                                                             \
    " at BIGINT NOT NULL, week TEXT NOT NULL, game_digest TEXT NOT NULL UNIQUE,"                   \
    " later_all INTEGER NOT NULL, later_week INTEGER NOT NULL);"                                   \
    "CREATE INDEX records_alltime ON records (points DESC, later_all, seq DESC);"                  \
    "CREATE INDEX records_week ON records (week, points DESC, later_week, seq DESC);"              \
    "CREATE INDEX records_name ON records (name);"

// Seeds the server issues for games, the game a submission names, and the keys clients retry a
// submission with.
#define TM_GAMES                                                                                \
    "CREATE TABLE games (id TEXT PRIMARY KEY, seed BIGINT NOT NULL, issued_at BIGINT NOT NULL," \
    " used_by TEXT NOT NULL DEFAULT '');"                                                       \
    "ALTER TABLE submissions ADD COLUMN game TEXT NOT NULL DEFAULT '';"                         \
    "CREATE TABLE idempotency (idem_key TEXT PRIMARY KEY, body_digest TEXT NOT NULL,"           \
    " submission TEXT NOT NULL, at BIGINT NOT NULL);"

// The figures a game was judged by and its digest, kept with the submission: a game held for
// review is ranked from them when accepted. Records from before keep empty figures.
#define TM_FIGURES                                                             \
    "ALTER TABLE submissions ADD COLUMN figures TEXT NOT NULL DEFAULT '';"     \
    "ALTER TABLE submissions ADD COLUMN game_digest TEXT NOT NULL DEFAULT '';" \
    "CREATE INDEX submissions_held ON submissions (seq) WHERE status = 'held';"

// Who sent each submission and its turn among that client's waiting ones (the queue serves
// clients in turn); a journal refused on arrival kept as its digest alone.
#define TM_SHARES                                                                                        \
    "ALTER TABLE submissions ADD COLUMN client TEXT NOT NULL DEFAULT '';"                                \
    "ALTER TABLE submissions ADD COLUMN turn BIGINT NOT NULL DEFAULT 0;"                                 \
    "ALTER TABLE submissions ADD COLUMN journal_digest TEXT NOT NULL DEFAULT '';"                        \
    "CREATE INDEX submissions_turn ON submissions (turn, seq) WHERE status IN ('pending', 'verifying');" \
    "CREATE INDEX submissions_client ON submissions (client) WHERE status IN ('pending', 'verifying');"  \
    "CREATE INDEX submissions_decided ON submissions (decided_at) WHERE status = 'rejected';"            \
    "CREATE INDEX games_issued ON games (issued_at);"                                                    \
    "CREATE INDEX idempotency_at ON idempotency (at);"

// The player each submission came from (its key's digest; empty: none sent), the names players
// own, and each record's folded name, which the find and the owners compare.
#define TM_OWNERS                                                                                      \
    "ALTER TABLE submissions ADD COLUMN player TEXT NOT NULL DEFAULT '';"                              \
    "CREATE INDEX submissions_player ON submissions (player) WHERE player <> '';"                      \
    "ALTER TABLE records ADD COLUMN name_key TEXT NOT NULL DEFAULT '';"                                \
    "CREATE INDEX records_name_key ON records (name_key);"                                             \
    "CREATE TABLE name_owners (name_key TEXT PRIMARY KEY, player TEXT NOT NULL, record TEXT NOT NULL," \
    " at BIGINT NOT NULL);"

const Migration kMigrations[] = {
    {1, TM_SUBMISSIONS("INTEGER"), TM_SUBMISSIONS("BIGSERIAL")},
    {2, TM_GAMES, TM_GAMES},
    {3, TM_FIGURES, TM_FIGURES},
    {4, TM_SHARES, TM_SHARES},
    {5, TM_OWNERS, TM_OWNERS},
};

// A board entry's columns: the record's, whether its submission named an issued game, and the
// figures it was judged by.
const char* kEntryColumns =
    "SELECT r.id, r.name, r.level, r.points, r.level_progress, r.at, s.game, s.figures, r.seq FROM records r"
    " JOIN submissions s ON s.id = r.id";

// A missing field and an SQL null both read as 0, which is what max() over an empty table needs in
// migrate.
long long number(const std::optional<std::string>& field) {
    return field ? std::strtoll(field->c_str(), nullptr, 10) : 0;
}

// The game's own order: points first; among equal points the one that got there first, then
// the others newest first (a new result goes right after the first of its equals).
const char* orderBy(Board board) {
    return board == Board::AllTime ? " ORDER BY r.points DESC, r.later_all, r.seq DESC"
                                   : " ORDER BY r.points DESC, r.later_week, r.seq DESC";
}

}  // namespace

// Holds one pooled connection and gives it back on leaving scope, also when an exception passes
// through.
class BoardStore::Lease {
public:
    Lease(BoardStore& store, std::unique_ptr<SqlConnection> c) : store_(&store), c_(std::move(c)) {}
    // The moved-from lease is left with a null pointer, so its destructor returns nothing and the
    // connection goes back to the pool once.
    Lease(Lease&& other) noexcept : store_(other.store_), c_(std::move(other.c_)) {}
    ~Lease() {
        if (c_) store_->give(std::move(c_));
    }
    SqlConnection& operator*() { return *c_; }

private:
    BoardStore* store_;
    std::unique_ptr<SqlConnection> c_;
};

BoardStore::BoardStore(const std::string& sqlitePath, const std::string& postgresUrl, int connections, bool sharedFile)
    : dialect_(postgresUrl.empty() ? Dialect::Sqlite : Dialect::Postgres),
      most_(std::max(1, connections)),
      postgresUrl_(postgresUrl) {
    sharedFile_ = dialect_ == Dialect::Sqlite && sharedFile;
    if (dialect_ == Dialect::Sqlite)
        open_ = [sqlitePath, sharedFile] { return openSqlite(sqlitePath, true, !sharedFile); };
    else open_ = [postgresUrl] { return openPostgres(postgresUrl); };
    migrate();
    if (dialect_ == Dialect::Sqlite)
        open_ = [sqlitePath, sharedFile] { return openSqlite(sqlitePath, false, !sharedFile); };
    if (dialect_ == Dialect::Sqlite) checkpointer_ = std::thread([this] { checkpoints(); });
}

BoardStore::~BoardStore() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    closed_.notify_all();
    if (checkpointer_.joinable()) checkpointer_.join();
    if (rowWarmer_.joinable()) rowWarmer_.join();
    if (presenceKeeper_.joinable()) presenceKeeper_.join();
}

void BoardStore::checkpoints() {
    // A connection of its own, outside the pool: it is not counted in open_count_ and takes no
    // place from requests.
    std::unique_ptr<SqlConnection> c;
    std::unique_lock lock(mutex_);
    // wait_for returns the predicate's value, so a timeout gives false and runs one round, while
    // closing gives true and ends the loop.
    while (!closed_.wait_for(lock, std::chrono::milliseconds(500), [&] { return closing_; })) {
        // The pool shares this mutex, so holding it during a checkpoint would stall each acquire
        // and give.
        lock.unlock();
        try {
            if (!c) c = open_();
            // PASSIVE: readers and writers go on meanwhile; what it cannot fold now waits.
            c->script("PRAGMA wal_checkpoint(PASSIVE)");
        } catch (const std::exception&) {
            // A failed checkpoint ends neither the thread nor the server: the connection is
            // dropped and the next round, half a second later, opens a new one.
            c.reset();
        }
        lock.lock();
    }
}

BoardStore::Lease BoardStore::acquire() {
    std::unique_lock lock(mutex_);
    // A board whose file was lost is read through the connections open already: a new one
    // would find no file.
    returned_.wait(lock, [&] { return !idle_.empty() || (open_count_ < most_ && !writesStopped_); });
    if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(c));
    }
    ++open_count_;
    lock.unlock();
    try {
        return Lease(*this, open_());
    } catch (...) {
        lock.lock();
        --open_count_;
        returned_.notify_one();
        throw;
    }
}

void BoardStore::reading(const std::function<void(SqlConnection&)>& f) {
    Lease lease = acquire();
    f(*lease);
}

void BoardStore::give(std::unique_ptr<SqlConnection> connection) {
    std::lock_guard lock(mutex_);
    if (connection->usable()) idle_.push_back(std::move(connection));
    else --open_count_;
    returned_.notify_one();
}

void BoardStore::stopWrites(const std::string& why) {
    std::lock_guard lock(mutex_);
    stoppedWhy_ = why;
    writesStopped_ = true;
}

void BoardStore::saveCopy(const std::string& path) {
    std::string quoted;
    for (char c : path) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    Lease lease = acquire();
    (*lease).script("VACUUM INTO '" + quoted + "'");
}

template <class F>
auto BoardStore::transact(F f) {
    if (writesStopped_) {
        std::lock_guard lock(mutex_);
        throw SqlUnavailable("the board's database was lost; writes have stopped", stoppedWhy_);
    }
    std::unique_lock<std::mutex> writer;
    if (dialect_ == Dialect::Sqlite) writer = std::unique_lock(writing_);
    Lease lease = acquire();
    SqlConnection& c = *lease;
    c.begin();
    try {
        if constexpr (std::is_void_v<decltype(f(c))>) {
            f(c);
            c.commit();
        } else {
            auto result = f(c);
            c.commit();
            return result;
        }
    } catch (...) {
        c.rollback();
        throw;
    }
}

void BoardStore::migrate() {
    transact([&](SqlConnection& c) {
        // Two processes starting together over one PostgreSQL must not both migrate.
        if (dialect_ == Dialect::Postgres) c.run("SELECT pg_advisory_xact_lock(7261001)");
        c.script("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        auto rows = c.run("SELECT max(version) FROM schema_version");
        long long have = rows.empty() ? 0 : number(rows[0][0]);
        for (const Migration& m : kMigrations) {
            if (m.version <= have) continue;
            c.script(dialect_ == Dialect::Sqlite ? m.sqlite : m.postgres);
            c.run("INSERT INTO schema_version (version) VALUES ($1)", {m.version});
        }
        // Every start: a server of an older release sharing the board ranks records unfolded.
        foldRecordNames(c);
    });
}

int BoardStore::schemaVersion() {
    Lease lease = acquire();
    auto rows = (*lease).run("SELECT max(version) FROM schema_version");
    return rows.empty() ? 0 : static_cast<int>(number(rows[0][0]));
}

long long BoardStore::databaseNow(SqlConnection& c) {
    return number(c.run("SELECT (extract(epoch FROM clock_timestamp()) * 1000)::bigint")[0][0]);
}

void BoardStore::issueGame(const IssuedGame& game) {
    transact([&](SqlConnection& c) {
        const long long at = dialect_ == Dialect::Postgres ? databaseNow(c) : game.at;
        c.run("INSERT INTO games (id, seed, issued_at) VALUES ($1, $2, $3)",
              {game.id, static_cast<long long>(game.seed), at});
    });
}

// Why the game a submission names cannot count for it; empty when it can. The game is then used.
std::string BoardStore::takeGame(SqlConnection& c, const NewSubmission& n) {
    const std::string forUpdate = dialect_ == Dialect::Postgres ? " FOR UPDATE" : "";
    auto rows = c.run("SELECT seed, issued_at, used_by FROM games WHERE id = $1" + forUpdate, {n.game});
    if (rows.empty()) return "game: the server issued no game " + n.game.substr(0, 40);
    if (!rows[0][2].value_or("").empty()) return "game: the game was used by another submission";
    // Used by the first submission that names it, whatever its verdict: one game, one try.
    c.run("UPDATE games SET used_by = $1 WHERE id = $2", {n.id, n.game});
    if (n.at - number(rows[0][1]) > kGameLifetimeMs) return "game: its seed was issued more than 24 hours ago";
    const long long seed = number(rows[0][0]);
    // The last seed line is the game's own; earlier ones began the session's earlier games.
    if (n.journalReseeds.empty() || static_cast<long long>(n.journalReseeds.back()) != seed)
        return "game: the journal's seed line does not carry the seed issued for the game";
    return liveProblem(number(rows[0][1]), n.at, n.play);
}

Stored BoardStore::storeOne(SqlConnection& c, const NewSubmission& n) {
    Stored out{false, false, n.id, n.status, n.reason};
    if (!n.idempotencyKey.empty()) {
        auto fresh = c.run(
            "INSERT INTO idempotency (idem_key, body_digest, submission, at) VALUES ($1, $2, $3, $4)"
            " ON CONFLICT (idem_key) DO NOTHING RETURNING idem_key",
            {n.idempotencyKey, n.bodyDigest, n.id, n.at});
        if (fresh.empty()) {
            auto first = c.run(
                "SELECT i.submission, i.body_digest, s.status, s.reason FROM idempotency i"
                " JOIN submissions s ON s.id = i.submission WHERE i.idem_key = $1",
                {n.idempotencyKey});
            out.repeated = true;
            if (!first.empty()) {
                out.id = first[0][0].value_or("");
                out.sameBody = first[0][1].value_or("") == n.bodyDigest;
                out.status = first[0][2].value_or("");
                out.reason = first[0][3].value_or("");
            }
            return out;
        }
    }
    if (!n.game.empty()) {
        const std::string problem = takeGame(c, n);
        if (!problem.empty() && out.status != "rejected") {
            out.status = "rejected";
            out.reason = problem;
        }
    }
    if (out.status == "pending") {
        const std::string owned = nameRefusal(c, n.claim.name, n.player);
        if (!owned.empty()) {
            out.status = "rejected";
            out.reason = owned;
        }
    }
    // Its turn: how many of this client's submissions wait before it.
    const long long turn = out.status == "pending" ? pendingOf(c, n.client) : 0;
    c.run(
        "INSERT INTO submissions (id, journal, claim_name, claim_level, claim_points,"
        " claim_progress, status, reason, submitted_at, decided_at, game, client, turn, journal_digest, player)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15)",
        {n.id, n.journal, n.claim.name, n.claim.level, n.claim.points, n.claim.levelProgress, out.status, out.reason,
         n.at, out.status == "pending" ? 0LL : n.at, n.game, n.client, turn, n.journalDigest, n.player});
    return out;
}

// Submissions that arrive while one commit is under way go into the next commit together: one
// durable write for many, so a busy board does not queue its clients behind one sync each.
Stored BoardStore::addSubmission(const NewSubmission& s) {
    Arrival me{&s, {}, false, nullptr};
    std::unique_lock lock(arrivals_);
    waiting_.push_back(&me);
    while (!me.done) {
        if (committing_) {
            committed_.wait(lock);
            continue;
        }
        committing_ = true;
        std::vector<Arrival*> batch;
        batch.swap(waiting_);
        lock.unlock();
        std::exception_ptr error;
        try {
            transact([&](SqlConnection& c) {
                if (dialect_ == Dialect::Postgres) {
                    // Measured against the games' issue times, which the database's clock gave.
                    const long long now = databaseNow(c);
                    for (Arrival* a : batch) {
                        NewSubmission at = *a->submission;
                        at.at = now;
                        a->stored = storeOne(c, at);
                    }
                    return;
                }
                for (Arrival* a : batch) a->stored = storeOne(c, *a->submission);
            });
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        for (Arrival* a : batch) {
            a->done = true;
            a->error = error;
        }
        committing_ = false;
        committed_.notify_all();
    }
    if (me.error) std::rethrow_exception(me.error);
    return me.stored;
}

std::optional<SubmissionState> BoardStore::submission(const std::string& id, const std::string& week) {
    yieldToReplays();
    Lease lease = acquire();
    SqlConnection& c = *lease;
    auto rows = c.run("SELECT status, reason, figures, player FROM submissions WHERE id = $1", {id});
    if (rows.empty()) return std::nullopt;
    SubmissionState state{rows[0][0].value_or(""), rows[0][1].value_or(""), rows[0][2].value_or(""), "", 0, 0, 0,
                          rows[0][3].value_or("")};
    if (state.status == "accepted") {
        state.record = id;
        state.rank = rankOf(c, Board::AllTime, "", id).value_or(0);
        if (!week.empty()) {
            state.weekRank = rankOf(c, Board::Week, week, id).value_or(0);
            state.weekSize = ranks_.size(c, Board::Week, week);
        }
    }
    return state;
}

long long BoardStore::pendingOf(SqlConnection& c, const std::string& client) {
    return number(c.run("SELECT count(*) FROM submissions WHERE status IN ('pending', 'verifying') AND client = $1",
                        {client})[0][0]);
}

long long BoardStore::pendingOf(const std::string& client) {
    Lease lease = acquire();
    return pendingOf(*lease, client);
}

long long BoardStore::prune(long long now) {
    // In small batches: a writer never waits long behind the pruning.
    const std::string batch = " LIMIT 500)";
    struct Rule {
        const char* table;
        const char* key;
        const char* where;
        long long age;
    };
    const Rule rules[] = {
        // A game's seed is good for a day; a day more covers a submission on its way.
        {"games", "id",
         "issued_at < $1 AND NOT EXISTS (SELECT 1 FROM submissions s WHERE s.game = games.id AND s.status IN"
         " ('pending', 'verifying'))",
         kGamePruneMs},
        {"idempotency", "idem_key", "at < $1", kIdempotencyPruneMs},
        {"submissions", "id", "status = 'rejected' AND decided_at < $1", kRejectedPruneMs},
    };
    long long removed = 0;
    for (const Rule& rule : rules) {
        const std::string sql = std::string("DELETE FROM ") + rule.table + " WHERE " + rule.key + " IN (SELECT " +
                                rule.key + " FROM " + rule.table + " WHERE " + rule.where + batch + " RETURNING 1";
        for (;;) {
            const long long gone = transact([&](SqlConnection& c) {
                // On PostgreSQL ages go by the clock the times were written with, not this process's.
                if (dialect_ == Dialect::Postgres) now = databaseNow(c);
                return static_cast<long long>(c.run(sql, {now - rule.age}).size());
            });
            removed += gone;
            if (gone < 500) break;
        }
    }
    return removed;
}

long long BoardStore::unverifiedCount() {
    Lease lease = acquire();
    auto rows = (*lease).run("SELECT count(*) FROM submissions WHERE status IN ('pending', 'verifying')");
    return rows.empty() ? 0 : number(rows[0][0]);
}

namespace {
// The advisory lock of a process's presence: the first half of its key marks the board's
// presence locks, the second comes from the process's name (`name` is SQL).
std::string presenceLock(const std::string& name) {
    return "7261003, ('x' || left(md5(" + name + "), 8))::bit(32)::int";
}
}  // namespace

void BoardStore::holdPresence(const std::string& process) {
    try {
        if (!presence_) {
            presence_ = open_();
            // A holder's machine that vanishes is noticed by the database in half a minute, not
            // in the two hours of the system's keep-alive.
            presence_->script(
                "SET tcp_keepalives_idle = 10; SET tcp_keepalives_interval = 5;"
                " SET tcp_keepalives_count = 3");
        }
        if (present_) {
            presence_->run("SELECT 1");
        } else if (presence_->run("SELECT pg_try_advisory_lock(" + presenceLock("$1") + ")", {process})[0][0] == "t") {
            present_ = true;
        }
        if (!presence_->usable()) throw SqlBusy("lost PostgreSQL");
    } catch (const std::exception& e) {
        // Until it holds its presence again this process takes no job: another may take its own.
        if (present_) logLine("lost this process's presence on the board's database: " + std::string(e.what()));
        present_ = false;
        presence_.reset();
    }
}

void BoardStore::keepPresence(const std::string& process) {
    if (dialect_ != Dialect::Postgres || presenceKept_) return;
    presenceKept_ = true;
    holdPresence(process);
    presenceKeeper_ = std::thread([this, process] {
        std::unique_lock lock(mutex_);
        while (!closed_.wait_for(lock, std::chrono::seconds(1), [&] { return closing_; })) {
            lock.unlock();
            holdPresence(process);
            lock.lock();
        }
        lock.unlock();
        presence_.reset();
    });
}

std::optional<Job> BoardStore::claimJob(const std::string& worker, long long now, long long leaseMs) {
    // SKIP LOCKED: processes sharing a PostgreSQL board each take a different submission
    // without waiting on one another. SQLite has one writer at a time anyway.
    const bool shared = dialect_ == Dialect::Postgres;
    const std::string lock = shared ? " FOR UPDATE SKIP LOCKED" : "";
    // Held by a process that lives no more: the lock of its presence is free. The lock taken
    // here to see that goes with the transaction.
    const std::string abandoned =
        shared ? "pg_try_advisory_xact_lock(" + presenceLock("regexp_replace(lease_owner, ':[^:]*$', '')") + ")"
               : "lease_until < $3";
    if (shared && !present_) return std::nullopt;
    return transact([&](SqlConnection& c) -> std::optional<Job> {
        // On PostgreSQL the lease's end is the database's clock's, for those who read it.
        if (shared) now = databaseNow(c);
        std::vector<SqlParam> params{worker, now + leaseMs};
        if (!shared) params.push_back(now);
        auto rows = c.run(
            "UPDATE submissions SET status = 'verifying', lease_owner = $1, lease_until = $2,"
            " attempts = attempts + 1 WHERE seq = (SELECT seq FROM submissions"
            // The IN term is the open-submissions index's own condition: without it the
            // query planners scan every submission ever made.
            " WHERE status IN ('pending', 'verifying') AND (status = 'pending' OR " +
                abandoned +
                ")"
                // Clients in turn: each one's first waiting submission before anyone's second.
                " ORDER BY turn, seq LIMIT 1" +
                lock +
                ")"
                " RETURNING id, journal, claim_name, claim_level, claim_points, claim_progress, submitted_at, game",
            params);
        if (rows.empty()) return std::nullopt;
        const SqlRow& r = rows[0];
        Job job{r[0].value_or(""), r[1].value_or(""),
                GameResult{r[2].value_or(""), number(r[3]), number(r[4]), number(r[5])}, number(r[6])};
        const std::string game = r[7].value_or("");
        if (!game.empty()) {
            auto issued = c.run("SELECT seed FROM games WHERE id = $1", {game});
            job.seeded = !issued.empty();
            if (job.seeded) job.issuedSeed = static_cast<std::uint32_t>(number(issued[0][0]));
        }
        return job;
    });
}

bool BoardStore::giveBack(const std::string& id, const std::string& worker) {
    return transact([&](SqlConnection& c) {
        return !c.run(
                     "UPDATE submissions SET status = 'pending', lease_until = 0"
                     " WHERE id = $1 AND lease_owner = $2 AND status = 'verifying' RETURNING id",
                     {id, worker})
                    .empty();
    });
}

void BoardStore::releaseHeldJobs() {
    transact([&](SqlConnection& c) {
        c.run(
            "UPDATE submissions SET status = 'pending', lease_owner = '', lease_until = 0"
            " WHERE status = 'verifying'");
    });
}

bool BoardStore::hasGame(const std::string& gameDigest) {
    Lease lease = acquire();
    // The answer can be out of date by the time a verdict arrives; the unique digest in finishJob
    // settles it.
    return !(*lease).run("SELECT 1 FROM records WHERE game_digest = $1", {gameDigest}).empty();
}

// Ranks an accepted game; false when a game with its digest is on the board already.
bool BoardStore::insertRecord(SqlConnection& c, const std::string& id, const GameResult& r, long long submittedAt,
                              const std::string& digest) {
    // Who was first among equal points decides the order: one verdict at a time.
    if (dialect_ == Dialect::Postgres) c.run("SELECT pg_advisory_xact_lock(7261002)");
    const std::string week = isoWeek(submittedAt);
    const long long laterAll = !c.run("SELECT 1 FROM records WHERE points = $1 LIMIT 1", {r.points}).empty();
    const long long laterWeek =
        !c.run("SELECT 1 FROM records WHERE week = $1 AND points = $2 LIMIT 1", {week, r.points}).empty();
    auto inserted = c.run(
        "INSERT INTO records (id, name, level, points, level_progress, at, week, game_digest,"
        " later_all, later_week) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)"
        " ON CONFLICT (game_digest) DO NOTHING RETURNING id",
        {id, r.name, r.level, r.points, r.levelProgress, submittedAt, week, digest, laterAll, laterWeek});
    // Other processes' rank indexes take it in when this commits (server/rank_follower.h).
    if (dialect_ == Dialect::Postgres && !inserted.empty())
        c.run(std::string("SELECT pg_notify('") + kRecordsChannel + "', '')");
    return !inserted.empty();
}

bool BoardStore::finishJob(const Job& job, const std::string& worker, const Verdict& verdict, long long now) {
    const std::string forUpdate = dialect_ == Dialect::Postgres ? " FOR UPDATE" : "";
    const bool finished = transact([&](SqlConnection& c) {
        auto held = c.run("SELECT status, lease_owner FROM submissions WHERE id = $1" + forUpdate, {job.id});
        if (held.empty() || held[0][0] != "verifying" || held[0][1] != worker) return false;
        std::string status = verdict.accepted ? "accepted" : verdict.held ? "held" : "rejected";
        std::string reason = verdict.reason;
        if (verdict.accepted)
            rankUnderName(c, job.id, verdict.record, job.submittedAt, verdict.gameDigest, status, reason);
        if (dialect_ == Dialect::Postgres) now = databaseNow(c);
        // lease_owner stays: it names the worker that judged.
        c.run(
            "UPDATE submissions SET status = $2, reason = $3, decided_at = $4, lease_until = 0,"
            " figures = $5, game_digest = $6 WHERE id = $1",
            {job.id, status, reason, now, verdict.figures, verdict.gameDigest});
        return true;
    });
    if (finished && verdict.accepted && ranks_.built()) catchUpRanks();
    return finished;
}

std::vector<HeldGame> BoardStore::heldGames() {
    Lease lease = acquire();
    std::vector<HeldGame> out;
    for (const SqlRow& r :
         (*lease).run("SELECT id, claim_name, claim_level, claim_points, claim_progress, submitted_at, reason, figures"
                      " FROM submissions WHERE status = 'held' ORDER BY seq"))
        out.push_back(HeldGame{r[0].value_or(""),
                               GameResult{r[1].value_or(""), number(r[2]), number(r[3]), number(r[4])}, number(r[5]),
                               r[6].value_or(""), r[7].value_or("")});
    return out;
}

std::optional<HeldGame> BoardStore::heldGame(const std::string& id) {
    for (HeldGame& held : heldGames())
        if (held.id == id) return held;
    return std::nullopt;
}

std::string BoardStore::review(const std::string& id, bool accept, long long now) {
    const std::string forUpdate = dialect_ == Dialect::Postgres ? " FOR UPDATE" : "";
    const std::string why = transact([&](SqlConnection& c) -> std::string {
        auto rows = c.run(
            "SELECT status, claim_name, claim_level, claim_points, claim_progress, submitted_at,"
            " game_digest FROM submissions WHERE id = $1" +
                forUpdate,
            {id});
        if (rows.empty()) return "no submission " + id;
        if (rows[0][0].value_or("") != "held")
            return "submission " + id + " is " + rows[0][0].value_or("") + ", not held";
        std::string status = accept ? "accepted" : "rejected";
        std::string reason;
        if (!accept) {
            auto why = c.run("SELECT reason FROM submissions WHERE id = $1", {id});
            reason = "refused on review: " + why[0][0].value_or("");
        }
        if (accept) {
            const GameResult r{rows[0][1].value_or(""), number(rows[0][2]), number(rows[0][3]), number(rows[0][4])};
            rankUnderName(c, id, r, number(rows[0][5]), rows[0][6].value_or(""), status, reason);
        }
        if (dialect_ == Dialect::Postgres) now = databaseNow(c);
        c.run("UPDATE submissions SET status = $2, reason = $3, decided_at = $4 WHERE id = $1",
              {id, status, reason, now});
        return "";
    });
    if (why.empty() && accept && ranks_.built()) catchUpRanks();
    return why;
}

std::optional<long long> BoardStore::rankOf(SqlConnection& c, Board board, const std::string& week,
                                            const std::string& record) {
    auto me = board == Board::AllTime
                  ? c.run("SELECT points, later_all, seq FROM records WHERE id = $1", {record})
                  : c.run("SELECT points, later_week, seq FROM records WHERE id = $1 AND week = $2", {record, week});
    if (me.empty()) return std::nullopt;
    return ranks_.rankOf(c, board, week, RankKey{number(me[0][0]), number(me[0][1]) != 0, number(me[0][2])});
}

void BoardStore::catchUpRanks() {
    Lease lease = acquire();
    ranks_.follow(*lease);
}

void BoardStore::followRanks() {
    // The rows are read in beside the index, not after it: each takes seconds at a million.
    std::future<void> warmed;
    if (!rowWarmer_.joinable()) {
        std::promise<void> done;
        warmed = done.get_future();
        rowWarmer_ = std::thread([this, done = std::move(done)]() mutable {
            warmRows();
            done.set_value();
        });
    }
    catchUpRanks();
    {
        // This week's board too: the first verdict's week rank would otherwise read it in (a
        // third of a million records at a million) while the submissions behind it wait.
        Lease lease = acquire();
        ranks_.size(*lease, Board::Week, isoWeek(nowMs()));
    }
    // The caller serves once the rows are in (or after a while): a fresh start's first reads are
    // then answered from memory like any others, not each from a database busy with the crowd.
    if (warmed.valid()) warmed.wait_for(std::chrono::seconds(30));
    // A shared SQLite file has no notices: what another process wrote (`review accept`, a
    // backup put back) is found by the follower's poll alone.
    if ((dialect_ == Dialect::Postgres || sharedFile_) && !follower_)
        follower_ = std::make_unique<RankFollower>(postgresUrl_, [this] { catchUpRanks(); });
}

std::vector<BoardEntry> BoardStore::entries(SqlConnection& c, const std::string& sql,
                                            const std::vector<SqlParam>& params, long long firstRank) {
    std::vector<BoardEntry> out;
    for (const SqlRow& r : c.run(sql, params))
        out.push_back(BoardEntry{firstRank + static_cast<long long>(out.size()), r[1].value_or(""), number(r[2]),
                                 number(r[3]), number(r[4]), r[0].value_or(""), number(r[5]),
                                 !r[6].value_or("").empty(), r[7].value_or(""), nullptr});
    return out;
}

// The rows read in at start, in slices from a thread of their own (at the replays' priority, not
// the readers': a few seconds a million rows), so the reads of deep pages soon find them kept
// instead of each waiting on the database. Rows missed here are read when asked.
void BoardStore::warmRows() {
    const auto start = std::chrono::steady_clock::now();
    long long after = 0;
    for (std::size_t kept = 0; kept < BoardRows::kRowsKept;) {
        {
            std::lock_guard lock(mutex_);
            if (closing_) return;
        }
        std::vector<SqlRow> slice;
        try {
            Lease lease = acquire();
            slice = (*lease).run(std::string(kEntryColumns) + " WHERE r.seq > $1 ORDER BY r.seq LIMIT 20000", {after});
        } catch (const std::exception& e) {
            logLine("cannot read the board's rows in ahead: " + std::string(e.what()));
            return;
        }
        if (slice.empty()) break;
        for (const SqlRow& r : slice) {
            after = number(r[8]);
            rows_.keep(after,
                       BoardEntry{0, r[1].value_or(""), number(r[2]), number(r[3]), number(r[4]), r[0].value_or(""),
                                  number(r[5]), !r[6].value_or("").empty(), r[7].value_or(""), nullptr});
        }
        kept += slice.size();
    }
    char took[32];
    std::snprintf(took, sizeof took, "%.1f",
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (rows_.size() > 0)
        logLine("the board's " + std::to_string(rows_.size()) + " rows are kept in memory (read in " + took + " s)");
}

std::vector<BoardEntry> BoardStore::rowsOf(SqlConnection& c, const std::vector<long long>& seqs,
                                           const std::vector<long long>& ranks) {
    std::vector<std::shared_ptr<const BoardRows::Row>> found = rows_.find(seqs);
    std::string missing;
    for (std::size_t k = 0; k < seqs.size(); ++k)
        if (!found[k]) missing += (missing.empty() ? "" : ",") + std::to_string(seqs[k]);
    if (!missing.empty()) {
        // The rows not kept yet, by their keys, one statement for any page.
        const std::string listed = dialect_ == Dialect::Sqlite
                                       ? " WHERE r.seq IN (SELECT value FROM json_each('[' || $1 || ']'))"
                                       : " WHERE r.seq = ANY(string_to_array($1, ',')::bigint[])";
        std::unordered_map<long long, std::shared_ptr<const BoardRows::Row>> read;
        for (const SqlRow& r : c.run(std::string(kEntryColumns) + listed, {missing})) {
            // The seq is the last column: kEntryColumns' own are read as entries() reads them.
            BoardEntry e{0,
                         r[1].value_or(""),
                         number(r[2]),
                         number(r[3]),
                         number(r[4]),
                         r[0].value_or(""),
                         number(r[5]),
                         !r[6].value_or("").empty(),
                         r[7].value_or(""),
                         nullptr};
            read[number(r[8])] = rows_.keep(number(r[8]), std::move(e));
        }
        for (std::size_t k = 0; k < seqs.size(); ++k)
            if (!found[k]) {
                auto it = read.find(seqs[k]);
                if (it != read.end()) found[k] = it->second;
            }
    }
    std::vector<BoardEntry> out;
    out.reserve(seqs.size());
    for (std::size_t k = 0; k < found.size(); ++k) {
        if (!found[k]) continue;
        out.push_back(found[k]->entry);
        out.back().rank = ranks[k];
        out.back().text = std::shared_ptr<const EntryText>(found[k], &found[k]->text);
    }
    return out;
}

BoardPage BoardStore::board(Board board, const std::string& week, long long offset, long long limit) {
    yieldToReplays();
    Lease lease = acquire();
    SqlConnection& c = *lease;
    BoardPage page;
    page.total = ranks_.size(c, board, week);
    const std::vector<long long> seqs = ranks_.page(c, board, week, offset, limit);
    std::vector<long long> ranks;
    for (std::size_t k = 0; k < seqs.size(); ++k) ranks.push_back(offset + 1 + static_cast<long long>(k));
    page.entries = rowsOf(c, seqs, ranks);
    return page;
}

namespace {

// A page's JSON around its entries, as pageText writes it.
bool pageFrom(const BoardRows& rows, const std::vector<long long>& seqs, long long firstRank,
              const std::vector<long long>* ranks, long long total, std::string& out) {
    out.assign("{\"entries\":[");
    out.reserve(seqs.size() * 200 + 64);  // a row is ~170 bytes: no regrowing copies
    if (!rows.appendTexts(seqs, firstRank, ranks, out)) return false;
    out += "],\"total\":";
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, total).ptr);
    out += '}';
    return true;
}

}  // namespace

bool BoardStore::boardText(Board board, const std::string& week, long long offset, long long limit, std::string& out) {
    thread_local std::vector<long long> seqs;
    long long total = 0;
    const bool top = offset == 0 && limit == 100;
    TopPage& kept = top_[board == Board::AllTime ? 0 : 1];
    const long long before = top ? ranks_.highWater() : 0;
    if (top) {
        std::shared_lock reading(topMutex_);
        if (kept.highWater == before && kept.week == week) {
            out = kept.text;
            return true;
        }
    }
    if (!ranks_.pageKept(board, week, offset, limit, seqs, total) ||
        !pageFrom(rows_, seqs, offset + 1, nullptr, total, out))
        return false;
    // Kept only when no record came in while it was written.
    if (top && ranks_.highWater() == before) {
        std::unique_lock writing(topMutex_);
        kept = {week, before, out};
    }
    return true;
}

bool BoardStore::aroundText(Board board, const std::string& week, const std::string& record, long long n,
                            std::string& out) {
    long long rank = 0;
    // A record the index has not taken in yet is looked up in the database by around().
    if (board != Board::AllTime || !ranks_.rankOfIdKept(record, rank)) return false;
    const long long first = std::max(1LL, rank - n);
    return boardText(board, week, first - 1, rank + n - first + 1, out);
}

bool BoardStore::byNameText(Board board, const std::string& name, long long limit, long long offset, std::string& out) {
    if (board != Board::AllTime) return false;
    const std::string key = nameKey(name);
    if (key.empty()) return false;
    thread_local std::vector<long long> seqs, ranks;
    long long total = 0;
    return ranks_.namedKept(key, offset, limit, seqs, ranks, total) && pageFrom(rows_, seqs, 0, &ranks, total, out);
}

std::optional<BoardPage> BoardStore::around(Board board, const std::string& week, const std::string& record,
                                            long long n) {
    long long rank = 0;
    {
        // The inner block gives the connection back before board takes its own; with a pool of
        // one, holding it would block forever.
        Lease lease = acquire();
        auto found = rankOf(*lease, board, week, record);
        if (!found) return std::nullopt;
        rank = *found;
    }
    // Cut off at the top of the board. For place 10 and n of 2, first is 8, so board gets offset 7
    // and limit 5, places 8 to 12. For place 3 and n of 5, first is 1 and the limit 8, places 1 to
    // 8.
    const long long first = std::max(1LL, rank - n);
    return this->board(board, week, first - 1, rank + n - first + 1);
}

BoardPage BoardStore::byName(Board board, const std::string& week, const std::string& name, long long limit,
                             long long offset) {
    yieldToReplays();
    Lease lease = acquire();
    SqlConnection& c = *lease;
    BoardPage page;
    const std::string key = nameKey(name);
    if (key.empty()) return page;  // spaces alone: no name
    // The player's records in board order, ranked by the index and read from the rows kept.
    if (board == Board::AllTime) {
        std::vector<long long> seqs, ranks;
        for (const auto& [seq, rank] : ranks_.named(c, key, offset, limit, page.total)) {
            seqs.push_back(seq);
            ranks.push_back(rank);
        }
        page.entries = rowsOf(c, seqs, ranks);
        return page;
    }
    // A week's board: its records under the name from the database, ranked by the index.
    const std::vector<SqlRow> mine =
        c.run("SELECT r.seq, r.points, r.later_week FROM records r WHERE r.name_key = $1 AND r.week = $3" +
                  std::string(orderBy(board)) + " LIMIT $2 OFFSET $4",
              {key, limit, week, offset});
    std::vector<long long> seqs, ranks;
    for (const SqlRow& r : mine) {
        seqs.push_back(number(r[0]));
        ranks.push_back(ranks_.rankOf(c, board, week, RankKey{number(r[1]), number(r[2]) != 0, seqs.back()}));
    }
    page.entries = rowsOf(c, seqs, ranks);
    page.total = number(c.run("SELECT count(*) FROM records WHERE name_key = $1 AND week = $2", {key, week})[0][0]);
    return page;
}

std::optional<std::string> BoardStore::journal(const std::string& record) {
    yieldToReplays();
    Lease lease = acquire();
    auto rows =
        (*lease).run("SELECT s.journal FROM records r JOIN submissions s ON s.id = r.id WHERE r.id = $1", {record});
    if (rows.empty()) return std::nullopt;
    return rows[0][0].value_or("");
}

std::string BoardStore::identity(bool make) {
    return transact([&](SqlConnection& c) -> std::string {
        c.script("CREATE TABLE IF NOT EXISTS board_identity (id TEXT NOT NULL)");
        auto rows = c.run("SELECT id FROM board_identity");
        if (!rows.empty()) return rows[0][0].value_or("");
        if (!make) return "";
        char id[40];
        std::snprintf(id, sizeof id, "%016llx%016llx",
                      static_cast<unsigned long long>(std::random_device{}()) << 32 ^ std::random_device{}(),
                      static_cast<unsigned long long>(nowMs()));
        c.run("INSERT INTO board_identity (id) VALUES ($1)", {std::string(id)});
        return std::string(id);
    });
}

std::string BoardStore::integrityCheck() {
    Lease lease = acquire();
    SqlConnection& c = *lease;
    std::string found;
    if (dialect_ == Dialect::Sqlite) {
        // SQLite answers with a single "ok" row when it finds nothing wrong, and otherwise with
        // one row for each problem.
        for (const SqlRow& r : c.run("PRAGMA integrity_check"))
            if (r[0].value_or("") != "ok") found += r[0].value_or("") + "\n";
    }
    // Every record belongs to an accepted submission, and every accepted submission has its record.
    auto stray = c.run(
        "SELECT (SELECT count(*) FROM records r LEFT JOIN submissions s ON s.id = r.id"
        " WHERE s.status IS NULL OR s.status <> 'accepted') + (SELECT count(*) FROM submissions s"
        " LEFT JOIN records r ON r.id = s.id WHERE s.status = 'accepted' AND r.id IS NULL)");
    if (number(stray[0][0]) != 0) found += std::to_string(number(stray[0][0])) + " records without their verdict\n";
    return found.empty() ? "ok" : found;
}

}  // namespace server
