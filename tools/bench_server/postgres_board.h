#pragma once
// BENCH_DATABASE=postgresql: the board the load runs on kept in PostgreSQL, in a cluster of the
// benchmark's own (127.0.0.1, a free port, fsync off, on BENCH_SERVER_CPUS beside the server).
// Its records are those of the SQLite board filledBoard made, copied once into a database of
// their own (kept with the cluster in BENCH_FILL_DIR when set); each run gets a fresh copy.

#include "server/sql_connection.h"

#include <filesystem>
#include <memory>
#include <string>

// Whether BENCH_DATABASE asks for PostgreSQL; a value it does not know ends the benchmark.
bool postgresWanted();

class PostgresBoard {
public:
    // The cluster started (once a process), `sqliteBoard`'s rows in its database filled<records>
    // (copied when not there yet), and the run's database made afresh from it. Any failure ends
    // the benchmark with a message.
    PostgresBoard(const std::filesystem::path& sqliteBoard, int records);
    // The run's database dropped.
    ~PostgresBoard();
    PostgresBoard(const PostgresBoard&) = delete;

    // The run's database, for --database.
    std::string url() const;
    std::unique_ptr<server::SqlConnection> connect() const;
};
