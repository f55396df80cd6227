#pragma once
// The ranking server's verdict on one game, as the game's panel shows it: the ranks this week
// and of all time, the player's best, and where the record is watched. A server that does not
// give a figure leaves it at -1, and the panel leaves its line out.

#include <string>
#include <vector>

namespace platform::network {

struct SharedVerdict {
    std::string status;  // accepted, rejected or held
    std::string reason;  // rejected or held: the server's words
    long long weekRank = -1, weekSize = -1;
    long long rank = -1, allTimeSize = -1;  // all time
    long long bestRank = -1, bestLevel = -1, bestPoints = -1;
    std::string watch;    // the record's watch address, whole
    std::string records;  // the board page of the player's own records, whole
};

// The verdict in a submission's state (the body of GET /api/v1/submissions/ID) from `server`.
SharedVerdict readVerdict(const std::string& body, const std::string& server);
// The panel's lines, in the player's language (its heading first).
std::vector<std::string> verdictLines(const SharedVerdict& verdict);

}  // namespace platform::network
