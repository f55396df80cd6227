#pragma once
// What the board keeps: submissions, their verdicts and the records that made it.

#include "server/fair_play.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace server {

struct EntryText;

// A game's result as a client claims it, or as a replay produced it.
struct GameResult {
    std::string name;  // UTF-8
    long long level = 0;
    long long points = 0;
    long long levelProgress = 0;
};

struct NewSubmission {
    std::string id;
    std::string journal;
    GameResult claim;
    std::string status;  // "pending", or "rejected" when the journal failed its first checks
    std::string reason;
    long long at = 0;  // ms since 1970
    std::string game;  // the game the server issued its seed for; empty: none named
    // A client's key for retrying this very submission, and the digest of the body it came with.
    std::string idempotencyKey, bodyDigest;
    std::vector<std::uint32_t> journalReseeds;  // the seeds of its `F seed S` lines past frame 0
    GamePlay play;                              // the named game's frames and clock, by its journal
    std::string client;                         // the address it came from: its share of the queue
    // A journal refused on arrival is not kept: its digest (hex SHA-256) stands for it.
    std::string journalDigest;
    std::string player;  // the digest of the player's key; empty when none was sent
};

// What storing a submission came to.
struct Stored {
    // The idempotency key was used before: `id` is that submission's, and nothing was stored
    // when `sameBody`; with another body the request is refused.
    bool repeated = false, sameBody = false;
    std::string id, status, reason;
};

// A game the server issued: the seed its journal must reseed with.
struct IssuedGame {
    std::string id;
    std::uint32_t seed = 0;
    long long at = 0;
};
// A game's seed was good for a day after it was issued (its game must now begin within
// kSeedWindowMs, server/fair_play.h).
constexpr long long kGameLifetimeMs = 24LL * 60 * 60 * 1000;
// How long the board keeps what it no longer needs: games, retry keys, refused submissions.
constexpr long long kGamePruneMs = 2 * kGameLifetimeMs;
constexpr long long kIdempotencyPruneMs = 30 * kGameLifetimeMs;
constexpr long long kRejectedPruneMs = 30 * kGameLifetimeMs;

struct SubmissionState {
    std::string status;
    std::string reason;
    std::string figures;                   // JSON, once judged by them
    std::string record;                    // when accepted
    long long rank = 0;                    // all-time, when accepted
    long long weekRank = 0, weekSize = 0;  // on the week's board asked for; 0: not on it
    std::string player;                    // the key's digest it came with; empty: none
};

// A submission a worker holds for verification until `leaseUntil`.
struct Job {
    std::string id;
    std::string journal;
    GameResult claim;
    long long submittedAt = 0;
    bool seeded = false;  // it names a game: the replay must reseed with its seed
    std::uint32_t issuedSeed = 0;
};

struct Verdict {
    bool accepted = false;
    std::string reason;      // when rejected or held
    GameResult record;       // when accepted or held
    std::string gameDigest;  // when accepted or held
    bool held = false;       // beyond what people do: waits for review, `reason` says why
    std::string figures;     // JSON of the figures it was judged by (server/play_figures.h)
};

// A game held for review: what it claims (the replay's record, checked), why it was held and
// the figures that said so.
struct HeldGame {
    std::string id;
    GameResult record;
    long long submittedAt = 0;
    std::string reason, figures;
};

enum class Board { AllTime, Week };

struct BoardEntry {
    long long rank = 0;
    std::string name;
    long long level = 0, points = 0, levelProgress = 0;
    std::string record;
    long long at = 0;
    bool issued = false;  // played on a game the server issued (every record since fair play)
    std::string figures;  // JSON of the figures it was judged by; empty for records before them
    // Its JSON made once, when the entry comes from the board's rows in memory (server/board_rows.h).
    std::shared_ptr<const EntryText> text;
};

struct BoardPage {
    long long total = 0;
    std::vector<BoardEntry> entries;
};

// A record's own page: the entry with its all-time rank, and its place on this week's board.
struct RecordPage {
    BoardEntry entry;
    long long weekRank = 0, weekSize = 0;  // 0: not on this week's board
};

}  // namespace server
