/*
 * Answers ranks, pages and sizes from memory, and reads the database only to catch up or to load a
 * week. follow() takes in rows past highWater_ and puts each into the all-time order, the name
 * lists, the id map and its week's tree if that is loaded. Readers hold trees_ shared and writers
 * hold it alone; following_ lets one thread at a time read rows in. Locks are taken in the order
 * following_, trees_, weeksUsedMutex_. The methods ending in Kept never touch the database and
 * return false when memory cannot answer.
 */
#include "server/rank_index.h"

#include "server/name_key.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace server {
namespace {

// NULL reads as 0, so a missing flag counts as false.
long long numberOf(const std::optional<std::string>& field) {
    return field ? std::strtoll(field->c_str(), nullptr, 10) : 0;
}

// Read in slices: a board of millions is taken in without one huge result, and a reader waits
// behind one slice at most.
constexpr long long kSlice = 20000;

}  // namespace

bool RankIndex::follow(SqlConnection& c) {
    // Held to the end: highWater_ changes only under this lock, so it can be read below without
    // trees_.
    std::lock_guard following(following_);
    bool found = false;
    for (;;) {
        const std::vector<SqlRow> rows = c.run(
            "SELECT seq, points, later_all, later_week, week, name, id FROM records WHERE seq > $1 ORDER BY seq LIMIT $2",
            {highWater_, kSlice});
        if (rows.empty()) break;
        found = true;
        std::vector<Entry> added;
        added.reserve(rows.size());
        for (const SqlRow& r : rows)
            added.push_back(entryOf(RankKey{numberOf(r[1]), numberOf(r[2]) != 0, numberOf(r[0])}));
        // Rows arrive by seq and are put in board order here. With 500 points, the first to get
        // there has 500*2+1 = 1001 and a later one 1000, both ahead of a first with 499 points at
        // 999.
        std::sort(added.begin(), added.end(), std::greater<Entry>());
        // A fold copies the whole board: made before the lock (only follow() changes the order).
        AllTimeOrder::Folded folded;
        const bool folding = allTime_.foldsWith(added.size());
        if (folding) folded = allTime_.foldWith(added);
        std::unique_lock writing(trees_);
        if (folding) allTime_.take(folded);
        else allTime_.add(added);
        for (const SqlRow& r : rows) {
            const long long seq = numberOf(r[0]), points = numberOf(r[1]);
            const Entry all = entryOf(RankKey{points, numberOf(r[2]) != 0, seq});
            std::vector<Entry>& named = names_[nameKey(r[5].value_or(""))];
            auto at = std::lower_bound(named.begin(), named.end(), all, std::greater<Entry>());
            // lower_bound finds the first entry not ahead of this one; an equal one means the
            // record is already listed.
            if (at == named.end() || *at != all) named.insert(at, all);
            // An id that is not 32 lowercase hex digits is left out of this map, but the record
            // still counts everywhere else.
            if (IdBits id; idBits(r[6].value_or(""), id)) ids_[id] = all;
            auto week = weeks_.find(r[4].value_or(""));
            // Only loaded weeks are updated. Another week gets this record from the database when
            // treeOf() loads it.
            if (week != weeks_.end()) week->second.insert(entryOf(RankKey{points, numberOf(r[3]) != 0, seq}));
            // Rows come in seq order, so this ends on the slice's greatest.
            highWater_ = seq;
        }
        writing.unlock();
        folded = {};  // the old order let go outside the lock
        // A short slice was the last; a full one may have more behind it.
        if (static_cast<long long>(rows.size()) < kSlice) break;
    }
    // Set only after the last slice, so the Kept readers never answer from a half-read first
    // build. An empty table counts as built too.
    built_ = true;
    return found;
}

// Packs the first 16 digits into the high half and the last 16 into the low. On failure `bits` is
// left as it was.
bool RankIndex::idBits(const std::string& id, IdBits& bits) {
    if (id.size() != 32) return false;
    unsigned long long half[2] = {0, 0};
    for (std::size_t k = 0; k < 32; ++k) {
        const char c = id[k];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return false;
        half[k / 16] = half[k / 16] << 4 | static_cast<unsigned>(digit);
    }
    bits = {half[0], half[1]};
    return true;
}

bool RankIndex::pageKept(Board board, const std::string& week, long long offset, long long limit,
                         std::vector<long long>& seqs, long long& total) {
    if (!built_) return false;
    std::shared_lock reading(trees_);
    seqs.clear();
    if (board == Board::AllTime) {
        total = static_cast<long long>(allTime_.size());
        allTime_.page(offset, limit, seqs);
        return true;
    }
    const Tree* tree = nullptr;
    {
        auto kept = weeks_.find(week);
        if (kept == weeks_.end()) return false;
        tree = &kept->second;
        // Readers share trees_, so reordering this list needs a mutex of its own.
        std::lock_guard used(weeksUsedMutex_);
        if (weeksUsed_.empty() || weeksUsed_.front() != week)
            for (auto it = weeksUsed_.begin(); it != weeksUsed_.end(); ++it)
                if (*it == week) {
                    weeksUsed_.splice(weeksUsed_.begin(), weeksUsed_, it);
                    break;
                }
    }
    total = static_cast<long long>(tree->size());
    // An offset past the end is still an answer: no seqs, but the true total.
    if (offset < 0 || offset >= total) return true;
    // find_by_order counts from 0, so offset 20 starts at rank 21.
    for (auto it = tree->find_by_order(static_cast<std::size_t>(offset));
         it != tree->end() && static_cast<long long>(seqs.size()) < limit; ++it)
        seqs.push_back(it->second);
    return true;
}

bool RankIndex::namedKept(const std::string& key, long long offset, long long limit, std::vector<long long>& seqs,
                          std::vector<long long>& ranks, long long& total) {
    if (!built_) return false;
    seqs.clear();
    ranks.clear();
    std::shared_lock reading(trees_);
    auto found = names_.find(key);
    total = found == names_.end() ? 0 : static_cast<long long>(found->second.size());
    if (found == names_.end() || offset >= total) return true;
    auto it = found->second.begin();
    std::advance(it, offset);
    for (; it != found->second.end() && static_cast<long long>(seqs.size()) < limit; ++it) {
        seqs.push_back(it->second);
        // The rank is the one on the whole all-time board, not the place among this name's
        // records.
        ranks.push_back(allTimeRank(*it));
    }
    return true;
}

// False covers a malformed id as well as one not taken in yet.
bool RankIndex::rankOfIdKept(const std::string& id, long long& rank) {
    IdBits bits;
    if (!built_ || !idBits(id, bits)) return false;
    std::shared_lock reading(trees_);
    auto found = ids_.find(bits);
    if (found == ids_.end()) return false;
    rank = allTimeRank(found->second);
    return true;
}

long long RankIndex::highWater() const {
    std::shared_lock reading(trees_);
    return highWater_;
}

// The reference returned is good only while `shared` stays held, since a writer may change or drop
// the tree. The lock may be released in between, so whatever the caller looked up under it before
// must be looked up again.
const RankIndex::Tree& RankIndex::treeOf(SqlConnection& c, Board board, const std::string& week,
                                         std::shared_lock<std::shared_mutex>& shared) {
    (void)board;
    {
        std::lock_guard used(weeksUsedMutex_);
        for (auto it = weeksUsed_.begin(); it != weeksUsed_.end(); ++it)
            if (*it == week) {
                weeksUsed_.splice(weeksUsed_.begin(), weeksUsed_, it);
                break;
            }
    }
    auto kept = weeks_.find(week);
    if (kept != weeks_.end()) return kept->second;
    // Released before waiting for following_: follow() holds that one while it waits for trees_
    // alone, so keeping the shared lock here would deadlock both.
    shared.unlock();
    {
        // Taken in under the follower's lock: no record is missed or counted twice between the
        // week's load and the follower's next slice.
        std::lock_guard following(following_);
        bool loaded = false;
        {
            // Another thread may have loaded the week while this one waited.
            std::shared_lock reading(trees_);
            loaded = weeks_.count(week) != 0;
        }
        if (!loaded) {
            Tree tree;
            // Read without trees_, so other readers carry on meanwhile. Records past highWater_
            // are left to the next follow(), which adds them to the loaded tree.
            for (const SqlRow& r :
                 c.run("SELECT seq, points, later_week FROM records WHERE week = $1 AND seq <= $2", {week, highWater_}))
                tree.insert(entryOf(RankKey{numberOf(r[1]), numberOf(r[2]) != 0, numberOf(r[0])}));
            std::unique_lock writing(trees_);
            std::lock_guard used(weeksUsedMutex_);
            weeks_[week].swap(tree);
            weeksUsed_.push_front(week);
            // Drops the week unused for longest. The new week is at the front, so it is not the
            // one to go.
            while (weeksUsed_.size() > kWeeksKept) {
                weeks_.erase(weeksUsed_.back());
                weeksUsed_.pop_back();
            }
        }
    }
    shared.lock();
    // Looked up afresh, because the map may have changed while the lock was released.
    kept = weeks_.find(week);
    // Put out again by loads of other weeks in between: asked for by this many at once, the
    // week is read as an empty board rather than waited for.
    static const Tree kNone;
    return kept != weeks_.end() ? kept->second : kNone;
}

// The caller must hold trees_.
long long RankIndex::allTimeRank(const Entry& entry) const { return allTime_.rankOf(entry); }

long long RankIndex::rankOf(SqlConnection& c, Board board, const std::string& week, const RankKey& key) {
    // A record committed since the last follow (this process's own verdict, or another's):
    // taken in first, so a record's rank is never read off a board that lacks it.
    if (!built_ || key.seq > highWater()) follow(c);
    std::shared_lock reading(trees_);
    if (board == Board::AllTime) return allTimeRank(entryOf(key));
    const Tree& tree = treeOf(c, board, week, reading);
    // order_of_key counts the entries ahead of the key whether or not it is in the tree: four
    // ahead gives rank 5.
    return static_cast<long long>(tree.order_of_key(entryOf(key))) + 1;
}

std::vector<long long> RankIndex::page(SqlConnection& c, Board board, const std::string& week, long long offset,
                                       long long limit) {
    // Only the first read builds the index. Later pages show the board as of the last follow().
    if (!built_) follow(c);
    std::shared_lock reading(trees_);
    std::vector<long long> seqs;
    if (board == Board::AllTime) {
        allTime_.page(offset, limit, seqs);
        return seqs;
    }
    const Tree& tree = treeOf(c, board, week, reading);
    if (offset < 0 || offset >= static_cast<long long>(tree.size())) return seqs;
    for (auto it = tree.find_by_order(static_cast<std::size_t>(offset));
         it != tree.end() && static_cast<long long>(seqs.size()) < limit; ++it)
        seqs.push_back(it->second);
    return seqs;
}

// Like page(), this loads the week's tree if it is not kept.
long long RankIndex::size(SqlConnection& c, Board board, const std::string& week) {
    if (!built_) follow(c);
    std::shared_lock reading(trees_);
    if (board == Board::AllTime) return static_cast<long long>(allTime_.size());
    return static_cast<long long>(treeOf(c, board, week, reading).size());
}

std::vector<std::pair<long long, long long>> RankIndex::named(SqlConnection& c, const std::string& key,
                                                              long long offset, long long limit, long long& total) {
    if (!built_) follow(c);
    std::shared_lock reading(trees_);
    std::vector<std::pair<long long, long long>> out;
    auto found = names_.find(key);
    // Set before the offset is checked, so a page past the end still reports how many there are.
    total = found == names_.end() ? 0 : static_cast<long long>(found->second.size());
    if (found == names_.end() || offset >= total) return out;
    auto it = found->second.begin();
    std::advance(it, offset);
    // The list is already in board order, so the pairs of seq and rank come out best first.
    for (; it != found->second.end() && static_cast<long long>(out.size()) < limit; ++it)
        out.emplace_back(it->second, allTimeRank(*it));
    return out;
}

}  // namespace server
