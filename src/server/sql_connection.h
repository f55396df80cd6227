#pragma once
// One connection to the board's database, SQLite or PostgreSQL, seen the same way: prepared
// statements with $1, $2, ... parameters, rows of text, and explicit transactions.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

struct SqlParam {
    SqlParam(long long v) : isInt(true), i(v) {}
    SqlParam(int v) : isInt(true), i(v) {}
    SqlParam(std::string v) : isInt(false), s(std::move(v)) {}
    SqlParam(const char* v) : isInt(false), s(v) {}
    bool isInt;
    long long i = 0;
    std::string s;
};

using SqlRow = std::vector<std::optional<std::string>>;

// A database that is busy (locked, too many connections): the request may be tried again.
struct SqlBusy : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The board's disk cannot take a write now (full, read-only, failing, or the board's file was
// lost under the server): the request may be tried later. `what()` is for clients and names no
// path; `detail` is for the log.
struct SqlUnavailable : std::runtime_error {
    SqlUnavailable(const std::string& message, std::string detail = "")
        : std::runtime_error(message), detail(std::move(detail)) {}
    std::string detail;
};

enum class Dialect { Sqlite, Postgres };

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    virtual Dialect dialect() const = 0;
    // A transaction that writes: SQLite takes the write lock at once, so two writers never
    // deadlock upgrading.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // Runs `sql` as a prepared statement (prepared once per connection, then reused).
    virtual std::vector<SqlRow> run(const std::string& sql, const std::vector<SqlParam>& params = {}) = 0;
    // Schema statements, several at once, no parameters.
    virtual void script(const std::string& sql) = 0;
    // False once the connection is lost for good: the pool then drops it.
    virtual bool usable() const { return true; }
};

// `create`: makes the file when there is none (the board's first connection only: later ones
// must not make an empty board where the file was deleted). `exclusive`: this process owns the
// file and keeps the write-ahead log's index in its own memory (no -shm file); no other process
// can open it meanwhile.
std::unique_ptr<SqlConnection> openSqlite(const std::string& path, bool create = true, bool exclusive = false);
std::unique_ptr<SqlConnection> openPostgres(const std::string& url);

}  // namespace server
