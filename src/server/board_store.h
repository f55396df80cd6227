#pragma once
// The board's storage: submissions waiting for their replay, verdicts and ranked records, in
// SQLite (one server process) or PostgreSQL (any number of them sharing one board).

#include "server/board_rows.h"
#include "server/board_types.h"
#include "server/rank_follower.h"
#include "server/rank_index.h"
#include "server/sql_connection.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace server {

class BoardStore {
public:
    // `postgresUrl` empty: SQLite in `sqlitePath`, owned by this process alone unless
    // `sharedFile`. Runs the schema's migrations.
    BoardStore(const std::string& sqlitePath, const std::string& postgresUrl, int connections, bool sharedFile = false);
    ~BoardStore();

    Dialect dialect() const { return dialect_; }
    int schemaVersion();

    // Returns once the submission is committed. A submission naming a game takes it (it is
    // stored rejected when the game is unknown, used, a day old or not the journal's seed); one
    // whose idempotency key came before is not stored again.
    Stored addSubmission(const NewSubmission& submission);
    // With `week`, an accepted one's place on that week's board too.
    std::optional<SubmissionState> submission(const std::string& id, const std::string& week = "");
    // Keeps a game whose seed the server just issued.
    void issueGame(const IssuedGame& game);
    // Submissions not yet judged.
    long long unverifiedCount();
    // Those of them that came from `client`.
    long long pendingOf(const std::string& client);
    // Removes what the board keeps no longer (as the README says): games issued over two days
    // ago, idempotency keys over 30 days old, submissions rejected over 30 days ago. Returns
    // how many rows went.
    long long prune(long long now);

    // PostgreSQL: from now on a lock on a connection of its own says that `process` lives
    // (workers are named `process:index`). Another process takes a job over only once its
    // holder's process lives no more (ended, killed, its machine gone), never by a lease's
    // time, which a step of the database's clock would end for every job at once. Does
    // nothing on SQLite, where one process owns the board and leases go by its own clock.
    void keepPresence(const std::string& process);

    // Takes the oldest pending submission, or one whose holder's lease ran out (SQLite) or whose
    // holder's process lives no more (PostgreSQL), for `worker`.
    std::optional<Job> claimJob(const std::string& worker, long long now, long long leaseMs);
    // Gives submissions held by workers of a process that ended back to the queue (SQLite only:
    // there one process owns the board).
    void releaseHeldJobs();
    // Gives a job `worker` holds back to the queue at once (the server stops, or its verdict
    // could not be written); false when it was not held by `worker` any more.
    bool giveBack(const std::string& id, const std::string& worker);
    // Writes the whole board as this store sees it into a new SQLite file at `path`.
    void saveCopy(const std::string& path);
    // From now on every write fails with SqlUnavailable(`why`): the board's file was lost.
    void stopWrites(const std::string& why);
    // Whether a game with this digest is on the board already.
    bool hasGame(const std::string& gameDigest);
    // Records the verdict when `worker` still holds the job; false when it lost its lease (the
    // verdict of whoever holds it then counts). An accepted game already on the board is
    // rejected as a copy here.
    bool finishJob(const Job& job, const std::string& worker, const Verdict& verdict, long long now);

    // Games held for review, oldest first; one of them.
    std::vector<HeldGame> heldGames();
    std::optional<HeldGame> heldGame(const std::string& id);
    // Decides a held game: accepted, it is ranked (unless a copy is on the board by then);
    // refused, it stays off. Returns why it could not, or empty.
    std::string review(const std::string& id, bool accept, long long now);

    // Builds the boards' rank index from the database now (it is built at the first read
    // otherwise) and, on PostgreSQL, follows the records other processes accept from then on.
    // Returns once the board's rows are read into memory too (30 s at most).
    void followRanks();
    BoardPage board(Board board, const std::string& week, long long offset, long long limit);
    // The same pages' JSON (as pageText writes it) from the index and the rows kept in memory
    // alone, never waiting on the database: false when a part is not at hand, and the page is
    // then read by the calls above.
    bool boardText(Board board, const std::string& week, long long offset, long long limit, std::string& out);
    bool aroundText(Board board, const std::string& week, const std::string& record, long long n, std::string& out);
    bool byNameText(Board board, const std::string& name, long long limit, long long offset, std::string& out);
    // The entries from n places before `record` to n after it; nothing when it is not on the board.
    std::optional<BoardPage> around(Board board, const std::string& week, const std::string& record, long long n);
    // The records on the board under names that fold to `name`'s (server/name_key.h), at most `limit`.
    // `total` counts them all; the page starts `offset` records in.
    BoardPage byName(Board board, const std::string& week, const std::string& name, long long limit,
                     long long offset = 0);
    std::optional<std::string> journal(const std::string& record);
    // A player's records (by its key's digest), best first, each with its all-time rank; the
    // names it owns. Defined in board_players.cpp.
    BoardPage byPlayer(const std::string& player, long long limit);
    std::vector<std::string> namesOf(const std::string& player);
    // One record with its ranks now (the week's only while it is on this week's board).
    std::optional<RecordPage> record(const std::string& id, const std::string& week);

    // "ok", or what the database's own check found.
    std::string integrityCheck();
    // The board's own id, made with it: a file put in its place is told by another (or none).
    // Empty when it has none and `make` is false.
    std::string identity(bool make);

private:
    class Lease;
    Lease acquire();
    // Runs `f` on a connection of the pool, outside any transaction: for the readers kept in
    // other files.
    void reading(const std::function<void(SqlConnection&)>& f);
    void give(std::unique_ptr<SqlConnection> connection);
    template <class F>
    auto transact(F f);
    void migrate();
    Stored storeOne(SqlConnection& c, const NewSubmission& submission);
    std::string takeGame(SqlConnection& c, const NewSubmission& submission);
    void checkpoints();
    // Ranks an accepted game under its name unless the name is another player's or the game is
    // on the board already; `status` and `reason` then say why not.
    void rankUnderName(SqlConnection& c, const std::string& id, const GameResult& r, long long submittedAt,
                       const std::string& digest, std::string& status, std::string& reason);
    bool insertRecord(SqlConnection& c, const std::string& id, const GameResult& r, long long submittedAt,
                      const std::string& digest);
    std::optional<long long> rankOf(SqlConnection& c, Board board, const std::string& week, const std::string& record);
    std::vector<BoardEntry> entries(SqlConnection& c, const std::string& sql, const std::vector<SqlParam>& params,
                                    long long firstRank);
    // The entries of the records `seqs`, in their order (those not on the board left out), from
    // the rows kept in memory and the database for the rest; each with its rank in `ranks`.
    std::vector<BoardEntry> rowsOf(SqlConnection& c, const std::vector<long long>& seqs,
                                   const std::vector<long long>& ranks);

    long long pendingOf(SqlConnection& c, const std::string& client);
    // PostgreSQL: the database's clock in ms, the one clock of every process sharing the board.
    long long databaseNow(SqlConnection& c);
    // One try at holding this process's presence (keepPresence) on its own connection.
    void holdPresence(const std::string& process);

    Dialect dialect_;
    std::atomic<bool> writesStopped_{false};
    std::string stoppedWhy_;  // under mutex_
    std::function<std::unique_ptr<SqlConnection>()> open_;
    std::mutex mutex_;
    std::mutex writing_;  // SQLite: one writer at a time waits here, not in SQLite's busy sleeps
    std::condition_variable returned_;
    std::vector<std::unique_ptr<SqlConnection>> idle_;
    int open_count_ = 0;
    int most_ = 1;
    struct Arrival {
        const NewSubmission* submission;
        Stored stored;
        bool done = false;
        std::exception_ptr error;
    };
    std::mutex arrivals_;
    std::condition_variable committed_;
    std::vector<Arrival*> waiting_;
    bool committing_ = false;
    // SQLite: folds the write-ahead log into the database now and then, off the answering path.
    bool closing_ = false;
    std::condition_variable closed_;
    std::thread checkpointer_;
    // PostgreSQL: the connection whose lock says this process lives, kept by its own thread.
    std::unique_ptr<SqlConnection> presence_;
    std::atomic<bool> present_{false};
    bool presenceKept_ = false;
    std::thread presenceKeeper_;
    std::string postgresUrl_;
    bool sharedFile_ = false;  // SQLite: other processes may write the board file
    RankIndex ranks_;
    BoardRows rows_;
    // Each board's first page as last written, with the index's high water it was written at:
    // asked for most, it is copied while no record is added.
    struct TopPage {
        std::string week;
        long long highWater = -1;
        std::string text;
    };
    std::shared_mutex topMutex_;
    TopPage top_[2];
    void warmRows();
    std::thread rowWarmer_;
    void catchUpRanks();
    std::unique_ptr<RankFollower> follower_;  // last: stopped before what it reads through
};

}  // namespace server
