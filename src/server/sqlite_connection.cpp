#include "server/sql_connection.h"

#include <sqlite3.h>

#include <map>

namespace server {
namespace {

class SqliteConnection : public SqlConnection {
public:
    SqliteConnection(const std::string& path, bool create, bool exclusive) {
        // One process owns the board (its lock file says so): "unix-excl" keeps the write-ahead
        // log's index in this process's memory, not in a mapped -shm file that a full or
        // read-only disk turns into SIGBUS; the connections of this process still share it.
        // Shared, other processes (sqlite3, a backup) may open the board meanwhile.
        if (sqlite3_open_v2(path.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX,
                            exclusive ? "unix-excl" : nullptr) != SQLITE_OK) {
            std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + path + ": " + why);
        }
        sqlite3_busy_timeout(db_, 10000);
        // WAL lets the board be read while a verdict is written; FULL makes a commit survive a
        // power cut, since a 202 promises the submission is kept.
        script("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
        // Checkpoints run on the store's own thread, not inside the commit of whoever answers.
        script("PRAGMA wal_autocheckpoint=0;");
        // No mapping: each of the many connections mapping the whole file faulted its pages in
        // again, and mapped it anew whenever the file grew. The board's pages are read from the
        // rows kept in memory (server/board_rows.h); what is left reads through the file cache.
        script("PRAGMA mmap_size=0;");
    }
    ~SqliteConnection() override {
        for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }
    Dialect dialect() const override { return Dialect::Sqlite; }
    void begin() override { script("BEGIN IMMEDIATE"); }
    void commit() override { script("COMMIT"); }
    void rollback() override {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    std::vector<SqlRow> run(const std::string& sql, const std::vector<SqlParam>& params) override {
        sqlite3_stmt*& statement = statements_[sql];
        if (!statement && sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) fail("prepare");
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (std::size_t k = 0; k < params.size(); ++k) {
            const std::string name = "$" + std::to_string(k + 1);
            int index = sqlite3_bind_parameter_index(statement, name.c_str());
            if (index == 0) continue;
            const SqlParam& p = params[k];
            int rc = p.isInt ? sqlite3_bind_int64(statement, index, p.i)
                             : sqlite3_bind_text(statement, index, p.s.data(), static_cast<int>(p.s.size()),
                                                 SQLITE_TRANSIENT);
            if (rc != SQLITE_OK) fail("bind");
        }
        std::vector<SqlRow> rows;
        for (;;) {
            int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                sqlite3_reset(statement);
                fail("run");
            }
            SqlRow row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                    row.emplace_back();
                } else {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                    row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(statement);
        return rows;
    }

    void script(const std::string& sql) override {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string why = message ? message : "unknown error";
            sqlite3_free(message);
            throwFor(sqlite3_errcode(db_), "SQLite: " + why);
        }
    }

private:
    [[noreturn]] void fail(const char* what) {
        throwFor(sqlite3_errcode(db_), std::string("SQLite ") + what + ": " + sqlite3_errmsg(db_));
    }

    // What the disk did is told apart from a fault of the server: it passes, and the client may
    // come back.
    [[noreturn]] static void throwFor(int code, const std::string& why) {
        switch (code & 0xff) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED: throw SqlBusy(why);
            case SQLITE_FULL: throw SqlUnavailable("the board's disk is full; try again later", why);
            case SQLITE_READONLY: throw SqlUnavailable("the board's disk cannot be written; try again later", why);
            case SQLITE_IOERR:
            case SQLITE_CANTOPEN: throw SqlUnavailable("the board's disk failed; try again later", why);
            default: throw std::runtime_error(why);
        }
    }

    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<SqlConnection> openSqlite(const std::string& path, bool create, bool exclusive) {
    return std::make_unique<SqliteConnection>(path, create, exclusive);
}

}  // namespace server
