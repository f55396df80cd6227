#pragma once
// What the board keeps: submissions, their verdicts and the records that made it.

#include <string>
#include <vector>

namespace server {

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
    long long at = 0;    // ms since 1970
};

struct SubmissionState {
    std::string status;
    std::string reason;
    std::string record;  // when accepted
    long long rank = 0;  // all-time, when accepted
};

// A submission a worker holds for verification until `leaseUntil`.
struct Job {
    std::string id;
    std::string journal;
    GameResult claim;
    long long submittedAt = 0;
};

struct Verdict {
    bool accepted = false;
    std::string reason;       // when rejected
    GameResult record;        // when accepted
    std::string gameDigest;   // when accepted
};

enum class Board { AllTime, Week };

struct BoardEntry {
    long long rank = 0;
    std::string name;
    long long level = 0, points = 0, levelProgress = 0;
    std::string record;
    long long at = 0;
};

struct BoardPage {
    long long total = 0;
    std::vector<BoardEntry> entries;
};

}  // namespace server
