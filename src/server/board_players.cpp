// The board seen by player and by record: what a player's page and a record's page show, and
// the ranking of a record under a name its player owns.

#include "server/board_store.h"
#include "server/name_owners.h"

#include <cstdlib>

namespace server {
namespace {

// A null field and text that starts with no number both give 0.
long long number(const std::optional<std::string>& field) {
    return field ? std::strtoll(field->c_str(), nullptr, 10) : 0;
}

// entries() reads these columns by position, so their order must match it.
const char* kColumns =
    "SELECT r.id, r.name, r.level, r.points, r.level_progress, r.at, s.game, s.figures FROM records r"
    " JOIN submissions s ON s.id = r.id";

}  // namespace

// Runs in the caller's transaction with status already set to accepted; status and reason change
// only on a refusal. The name is taken before the record goes in, so a copy found by its digest
// gives the name back, but only if this call took it: a name the player owned before stays theirs.
void BoardStore::rankUnderName(SqlConnection& c, const std::string& id, const GameResult& r, long long submittedAt,
                               const std::string& digest, std::string& status, std::string& reason) {
    bool took = false;
    const std::string owned = takeName(c, id, r.name, submittedAt, took);
    if (!owned.empty()) {
        status = "rejected";
        reason = owned;
        return;
    }
    if (!insertRecord(c, id, r, submittedAt, digest)) {
        if (took) giveUpName(c, id, r.name);
        status = "rejected";
        reason = "a copy: this game is on the board already";
        return;
    }
    keepNameKey(c, id, r.name);
}

BoardPage BoardStore::byPlayer(const std::string& player, long long limit) {
    BoardPage page;
    reading([&](SqlConnection& c) {
        page.entries = entries(c, std::string(kColumns) + " WHERE s.player = $1 ORDER BY r.points DESC, r.seq LIMIT $2",
                               {player, limit}, 0);
        // entries() only numbers the rows 0, 1, 2 as read, so each gets its place on the all-time
        // board here; the total below also counts records past the limit.
        for (BoardEntry& e : page.entries) e.rank = rankOf(c, Board::AllTime, "", e.record).value_or(0);
        page.total = number(c.run(
            "SELECT count(*) FROM records r JOIN submissions s ON s.id = r.id WHERE s.player = $1", {player})[0][0]);
    });
    return page;
}

// A name is spelled as in the record its ownership points to, and the oldest holding comes first.
std::vector<std::string> BoardStore::namesOf(const std::string& player) {
    std::vector<std::string> names;
    reading([&](SqlConnection& c) {
        for (const SqlRow& r : c.run("SELECT r.name FROM name_owners o JOIN records r ON r.id = o.record"
                                     " WHERE o.player = $1 ORDER BY o.at",
                                     {player}))
            names.push_back(r[0].value_or(""));
    });
    return names;
}

std::optional<RecordPage> BoardStore::record(const std::string& id, const std::string& week) {
    std::optional<RecordPage> page;
    reading([&](SqlConnection& c) {
        std::vector<BoardEntry> found = entries(c, std::string(kColumns) + " WHERE r.id = $1", {id}, 0);
        if (found.empty()) return;
        page = RecordPage{found[0]};
        page->entry.rank = rankOf(c, Board::AllTime, "", id).value_or(0);
        // rankOf finds nothing when the record belongs to another week; the rank is then 0 and
        // weekSize is not filled in.
        page->weekRank = rankOf(c, Board::Week, week, id).value_or(0);
        if (page->weekRank > 0) page->weekSize = ranks_.size(c, Board::Week, week);
    });
    return page;
}

}  // namespace server
