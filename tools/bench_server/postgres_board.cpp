/*
 * Runs a private PostgreSQL server for the benchmark and gives each run a database in it.
 * Everything goes through cluster(): its first call prepares the data folder, starts the server
 * and waits until it answers, and the same object stops the server at process exit. PostgresBoard
 * has fill() copy the SQLite board into a database once, marks that with a .done file, then clones
 * it into the database run, which its destructor drops. Errors on the way end the process through
 * fail(); only the last drop merely reports one.
 */
#include "postgres_board.h"

#include "support/free_port.h"

#include "server/board_store.h"

#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// std::exit runs the destructors of statics already built, so a finished Cluster still stops its
// server when a later step fails.
[[noreturn]] void fail(const std::string& why) {
    std::fflush(stdout);
    std::fprintf(stderr, "bench_server: %s\n", why.c_str());
    std::exit(1);
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// args is taken by value because argv points into its strings, which must stay alive and writable
// until execv. execv searches no PATH, so the first word has to be a full path. The caller must
// wait for the child.
pid_t spawn(std::vector<std::string> args, const fs::path& log) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Opened before execv, so still with the benchmark's own rights even when setpriv drops
        // them next. "w" empties the log at each start; if it cannot be opened, the child writes
        // where the benchmark does.
        if (FILE* out = std::fopen(log.c_str(), "w")) {
            dup2(fileno(out), 1);
            dup2(fileno(out), 2);
        }
        execv(argv[0], argv.data());
        // Reached only when execv failed. _exit skips the exit handlers and the stdio buffers that
        // fork copied, which would otherwise be flushed twice.
        _exit(127);
    }
    return pid;
}

using testsupport::freePort;

// The newest PostgreSQL installed, as /usr/lib/postgresql/VERSION/bin.
fs::path postgresBin(int* major) {
    fs::path best;
    *major = 0;
    // With an error_code a missing folder yields an empty walk instead of an exception, and the
    // check on best reports it.
    std::error_code none;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", none)) {
        // Compared as numbers, so 16 beats 9; a name without leading digits gives 0 and is passed
        // over.
        const int version = std::atoi(entry.path().filename().c_str());
        if (version > *major && fs::exists(entry.path() / "bin" / "postgres")) {
            *major = version;
            best = entry.path() / "bin";
        }
    }
    if (best.empty()) fail("BENCH_DATABASE=postgresql, but no PostgreSQL is installed (/usr/lib/postgresql/*/bin)");
    return best;
}

// A cluster trusting local connections, fsync off as the tests' own: the figures are the
// server's, not the disk's. Started once a process, stopped by its pid when the process ends.
class Cluster {
public:
    Cluster() {
        bin_ = postgresBin(&major_);
        const char* keep = std::getenv("BENCH_FILL_DIR");
        // Set but empty counts as not set.
        kept_ = keep && *keep;
        if (kept_) {
            dir_ = fs::absolute(fs::path(keep) / "postgres");
            fs::create_directories(dir_);
        } else {
            // mkdtemp replaces the X's in place, so made holds the real path afterwards.
            std::string made = (fs::temp_directory_path() / "bench-server-postgres-XXXXXX").string();
            if (!mkdtemp(made.data())) fail("cannot make a folder for PostgreSQL in " + made);
            dir_ = made;
        }
        // PostgreSQL refuses to run as root: as root it runs as the postgres user.
        if (geteuid() == 0) {
            passwd* user = getpwnam("postgres");
            if (!user) user = getpwnam("nobody");
            if (!user) fail("no user to run PostgreSQL as (neither postgres nor nobody)");
            // Done before initdb, which runs as this user and must create the data folder inside.
            if (chown(dir_.c_str(), user->pw_uid, user->pw_gid) != 0)
                fail("cannot give " + dir_.string() + " to PostgreSQL's user");
            as_ = {"/usr/bin/setpriv", "--reuid=" + std::to_string(user->pw_uid),
                   "--regid=" + std::to_string(user->pw_gid), "--clear-groups"};
        }
        const fs::path data = dir_ / "data";
        // PG_VERSION alone does not prove a whole cluster, since an interrupted initdb can leave
        // it behind. The marker is written only after initdb exits with 0; lacking either, the
        // data folder is made anew.
        if (!fs::exists(data / "PG_VERSION") || !fs::exists(dir_ / "initialised")) {
            fs::remove_all(data);
            const pid_t init = spawn(command({(bin_ / "initdb").string(), "-D", data.string(), "-A", "trust", "-U",
                                              "postgres", "--no-sync", "-E", "UTF8"}),
                                     dir_ / "initdb.log");
            int status = 0;
            waitpid(init, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("initdb failed:\n" + readAll(dir_ / "initdb.log"));
            std::ofstream(dir_ / "initialised") << "\n";
        }
        // BENCH_SERVER_CPUS: the database serves the server, on the same cores, as on a
        // machine of its own.
        std::vector<std::string> pin;
        if (const char* cpus = std::getenv("BENCH_SERVER_CPUS"); cpus && *cpus) {
            pin = {"/usr/bin/taskset", "-c", cpus};
            where_ = std::string("on cores ") + cpus + " (BENCH_SERVER_CPUS, with the server)";
        }
        // A free port may be taken before PostgreSQL binds it: then it stops at once and
        // another is tried.
        for (int attempt = 0; attempt < 5 && pid_ < 0; ++attempt) {
            port_ = freePort();
            // The words become taskset, setpriv, postgres, the first two only where needed. Each
            // replaces itself with the next in the same process, so pid_ is the server's own and
            // the signals in stop() reach it.
            std::vector<std::string> server = pin;
            const std::vector<std::string> postgres = command(
                {(bin_ / "postgres").string(), "-D", data.string(), "-p", std::to_string(port_), "-k", dir_.string(),
                 "-c", "listen_addresses=127.0.0.1", "-c", "fsync=off", "-c", "max_connections=300"});
            server.insert(server.end(), postgres.begin(), postgres.end());
            pid_ = spawn(server, dir_ / "postgres.log");
            for (int k = 0; k < 600; ++k) {
                // openPostgres throws while the server is still starting, which only means another
                // round. 600 rounds with 100 ms of sleep make up the 60 s.
                try {
                    if (server::openPostgres(url("postgres"))->run("SELECT 1").size() == 1) break;
                } catch (const std::exception&) {
                }
                int status = 0;
                // Reaps a server that ended by itself. With pid_ back at -1 the outer loop tries
                // another port, five attempts in all.
                if (waitpid(pid_, &status, WNOHANG) == pid_) {
                    pid_ = -1;
                    break;
                }
                if (k == 599) {
                    // Needed here because exit runs no destructor for a Cluster whose constructor
                    // has not returned: without it the server would outlive the benchmark.
                    stop();
                    fail("PostgreSQL did not answer within 60 s:\n" + readAll(dir_ / "postgres.log"));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        if (pid_ < 0) fail("PostgreSQL did not start:\n" + readAll(dir_ / "postgres.log"));
        std::printf("(PostgreSQL %d at 127.0.0.1:%d %s, its cluster in %s)\n", major_, port_, where_.c_str(),
                    dir_.c_str());
        std::fflush(stdout);
    }
    ~Cluster() {
        // The server goes first, as it uses the folder until it ends. A folder under
        // BENCH_FILL_DIR stays, so a later process finds its filled databases.
        stop();
        std::error_code ignored;
        if (!kept_) fs::remove_all(dir_, ignored);
    }

    std::string url(const std::string& database) const {
        return "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/" + database;
    }
    const fs::path& dir() const { return dir_; }
    int major() const { return major_; }

private:
    // as_ is empty unless the benchmark runs as root; the words then pass through unchanged.
    std::vector<std::string> command(std::vector<std::string> words) const {
        words.insert(words.begin(), as_.begin(), as_.end());
        return words;
    }
    // A fast shutdown (SIGINT), a minute to finish it.
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGINT);
        int status = 0;
        for (int k = 0; k < 6000 && waitpid(pid_, &status, WNOHANG) != pid_; ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (kill(pid_, 0) == 0) {
            // Still running after 6000 waits of 10 ms: killed outright, then reaped.
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }

    fs::path bin_, dir_;
    int major_ = 0;
    bool kept_ = false;
    std::vector<std::string> as_;
    std::string where_ = "on any core (no BENCH_SERVER_CPUS)";
    // -1 while no server runs; the start loop and stop() both go by it.
    pid_t pid_ = -1;
    int port_ = 0;
};

// The first call, wherever it comes from, pays for starting the server; later ones return the same
// object.
Cluster& cluster() {
    static Cluster one;
    return one;
}

// One table's rows, every column, from the SQLite board into PostgreSQL, many rows a statement.
long long copyTable(server::SqlConnection& from, server::SqlConnection& to, const std::string& table) {
    // Column name to PostgreSQL type: it shows whether a SQLite column has a counterpart, supplies
    // the casts in the INSERT and tells whether the table has a seq.
    std::map<std::string, std::string> types;
    for (const server::SqlRow& r :
         to.run("SELECT column_name, data_type FROM information_schema.columns WHERE table_name = $1", {table}))
        types[r[0].value_or("")] = r[1].value_or("");
    std::vector<std::string> columns;
    // The table and column names go into the SQL text as they are, so they must be plain
    // identifiers, as in fill's fixed list.
    for (const server::SqlRow& r : from.run("PRAGMA table_info(" + table + ")")) {
        const std::string name = r[1].value_or("");
        if (!types.count(name)) fail("PostgreSQL's " + table + " has no column " + name + " (its schema is older?)");
        columns.push_back(name);
    }
    // rowid comes first for the paging, which shifts the table's own columns by one: column c is
    // field c + 1 of a row.
    std::string select = "SELECT rowid";
    std::string names;
    for (const std::string& c : columns) {
        select += ", " + c;
        names += (names.empty() ? "" : ", ") + c;
    }
    select += " FROM " + table + " WHERE rowid > $1 ORDER BY rowid LIMIT $2";
    // Each field is one parameter, and PostgreSQL takes at most 65535 in a statement. With 10
    // columns the limit of 1000 rows holds (10000 parameters); with 60 columns it is 500 rows
    // (30000 parameters).
    const long long batch = std::max<long long>(1, std::min<long long>(1000, 30000 / columns.size()));
    long long copied = 0, after = -1;
    for (;;) {
        // Pages by the last rowid seen instead of an OFFSET, so late batches need not step over
        // all the earlier rows.
        const std::vector<server::SqlRow> rows = from.run(select, {after, batch});
        if (rows.empty()) break;
        std::string insert = "INSERT INTO " + table + " (" + names + ") VALUES ";
        std::vector<server::SqlParam> values;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            insert += k ? ", (" : "(";
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const std::optional<std::string>& field = rows[k][c + 1];
                if (!field) fail(table + "." + columns[c] + " is NULL in the SQLite board");
                values.emplace_back(*field);
                // The number is the count of values so far: with 3 columns the second row starts
                // at $4. The cast has the text read as the column's own type.
                insert += (c ? ", $" : "$") + std::to_string(values.size()) + "::" + types[columns[c]];
            }
            insert += ")";
        }
        to.run(insert, values);
        copied += static_cast<long long>(rows.size());
        after = std::atoll(rows.back()[0].value_or("0").c_str());
    }
    // The next seq after the copied ones, as SQLite would give.
    if (types.count("seq"))
        to.run("SELECT setval(pg_get_serial_sequence('" + table + "', 'seq'), (SELECT coalesce(max(seq), 0) + 1 FROM " +
               table + "), false)");
    return copied;
}

void fill(const fs::path& sqliteBoard, const std::string& database) {
    const auto start = std::chrono::steady_clock::now();
    auto admin = server::openPostgres(cluster().url("postgres"));
    // Clears what an interrupted fill left. Both statements run from the postgres database, as
    // PostgreSQL drops no database the session is connected to.
    admin->script("DROP DATABASE IF EXISTS " + database);
    admin->script("CREATE DATABASE " + database);
    // The store is opened on the empty database before any copying, because copyTable looks up the
    // columns of tables that must already exist.
    const std::string url = cluster().url(database);
    { server::BoardStore schema("", url, 1); }
    auto from = server::openSqlite(sqliteBoard.string(), false);
    auto to = server::openPostgres(url);
    long long records = 0;
    to->begin();
    for (const char* table : {"submissions", "records", "games", "idempotency", "name_owners"}) {
        const long long n = copyTable(*from, *to, table);
        if (std::string(table) == "records") records = n;
    }
    // Must come before the store opens, whose own connection would not see uncommitted rows, and
    // before VACUUM, which PostgreSQL refuses inside a transaction.
    to->commit();
    // Opened once by the server's store, as the SQLite board is: whatever a first start does
    // is done, and each run starts as a restart does.
    { server::BoardStore fold("", url, 1); }
    // Statistics and frozen rows, as a board long in use has them.
    to->script("VACUUM (FREEZE, ANALYZE)");
    std::printf("(%lld records copied into PostgreSQL in %.1f s)\n", records,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    std::fflush(stdout);
}

}  // namespace

bool postgresWanted() {
    const char* which = std::getenv("BENCH_DATABASE");
    // Unset, empty and "sqlite" all mean the SQLite board.
    if (!which || !*which || std::string(which) == "sqlite") return false;
    if (std::string(which) == "postgresql") return true;
    fail(std::string("BENCH_DATABASE is sqlite or postgresql, not ") + which);
}

PostgresBoard::PostgresBoard(const fs::path& sqliteBoard, int records) {
    // For 1000 records the database is filled_v2_1000 and its marker filled_v2_1000.done. Only
    // this name decides on reuse: when the marker exists, sqliteBoard is not read.
    const std::string filled = "filled_v2_" + std::to_string(records);
    const fs::path done = cluster().dir() / (filled + ".done");
    try {
        if (!fs::exists(done)) {
            fill(sqliteBoard, filled);
            // Written only once fill has returned, so a fill cut short is done again from the
            // start.
            std::ofstream(done) << "\n";
        }
        // A fresh copy of the filled board for every run; the files copied as they are (no
        // write-ahead log of the whole database).
        auto admin = server::openPostgres(cluster().url("postgres"));
        // A kept cluster may still hold the database of a run that ended abruptly; FORCE ends
        // sessions that would block the drop. The name is fixed, so only one PostgresBoard may be
        // in use at a time.
        admin->script("DROP DATABASE IF EXISTS run WITH (FORCE)");
        // PostgreSQL copies no template that has other sessions, so nothing may stay connected to
        // the filled database. The STRATEGY option exists from version 15; earlier versions copy
        // the files anyway.
        admin->script("CREATE DATABASE run TEMPLATE " + filled +
                      (cluster().major() >= 15 ? " STRATEGY FILE_COPY" : ""));
    } catch (const std::exception& e) {
        fail(std::string("the PostgreSQL board could not be made: ") + e.what());
    }
}

PostgresBoard::~PostgresBoard() {
    // An exception must not leave a destructor, so a failed drop is only reported.
    try {
        server::openPostgres(cluster().url("postgres"))->script("DROP DATABASE IF EXISTS run WITH (FORCE)");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_server: the run's PostgreSQL database stays: %s\n", e.what());
    }
}

std::string PostgresBoard::url() const { return cluster().url("run"); }

// Each call opens a new connection, which the caller owns.
std::unique_ptr<server::SqlConnection> PostgresBoard::connect() const {
    try {
        return server::openPostgres(url());
    } catch (const std::exception& e) {
        fail(std::string("cannot reach the PostgreSQL board: ") + e.what());
    }
}
