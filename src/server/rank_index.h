#pragma once
// The boards' order kept in memory: one order-statistic tree for the all-time board and one for
// each week asked for, so a rank, a page at any offset and a board's size cost O(log n) however
// many records the board holds. The database stays the truth: the index follows its `records`
// table by their `seq`, which only grows, and every process sharing a board follows it alike.

#include "server/all_time_order.h"
#include "server/board_types.h"
#include "server/sql_connection.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <atomic>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace server {

// A record's place in a board's order: points first; among equal points the first to get there
// (later = 0), then the others newest first (greater seq first).
struct RankKey {
    long long points = 0;
    bool later = false;
    long long seq = 0;
};

class RankIndex {
public:
    // How many weeks' boards are kept at once (the week asked for most is this one).
    static constexpr std::size_t kWeeksKept = 3;

    // Reads every record the database has past what the index holds; true when it found any.
    // Safe from any thread; callers that just committed a record call it so their own next read
    // sees it.
    bool follow(SqlConnection& c);
    // The highest `seq` taken in.
    long long highWater() const;
    // Whether the index was built: until then a write need not follow (a review command's
    // store never reads a board), and the first read builds it.
    bool built() const { return built_; }

    // 1 + how many records come before `key` on the board (the key need not be on it).
    long long rankOf(SqlConnection& c, Board board, const std::string& week, const RankKey& key);
    // The seqs at ranks offset + 1 ... offset + limit, in board order.
    std::vector<long long> page(SqlConnection& c, Board board, const std::string& week, long long offset,
                                long long limit);
    long long size(SqlConnection& c, Board board, const std::string& week);
    // The all-time board's records under the folded name `key`, in board order: the seqs and
    // ranks of those at offset + 1 ... offset + limit among them; `total`: how many there are.
    std::vector<std::pair<long long, long long>> named(SqlConnection& c, const std::string& key, long long offset,
                                                       long long limit, long long& total);

    // The same from memory alone, never waiting on the database: false when the index cannot
    // say without it (not built, the week's board not loaded, a record it has not taken in).
    bool pageKept(Board board, const std::string& week, long long offset, long long limit, std::vector<long long>& seqs,
                  long long& total);
    bool namedKept(const std::string& key, long long offset, long long limit, std::vector<long long>& seqs,
                   std::vector<long long>& ranks, long long& total);
    // The all-time rank of the record `id` (32 hex digits).
    bool rankOfIdKept(const std::string& id, long long& rank);

private:
    // Ordered so that the board's first is the tree's first: (points*2 + !later) descending,
    // then seq descending.
    using Entry = std::pair<long long, long long>;
    using Tree = __gnu_pbds::tree<Entry, __gnu_pbds::null_type, std::greater<Entry>, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;
    static Entry entryOf(const RankKey& key) { return {key.points * 2 + (key.later ? 0 : 1), key.seq}; }

    // The tree of `board`, loading the week's from the database when it is not kept; called
    // with `shared` held, which it may give up and take again.
    const Tree& treeOf(SqlConnection& c, Board board, const std::string& week,
                       std::shared_lock<std::shared_mutex>& shared);

    std::mutex following_;  // one reader of the database at a time
    mutable std::shared_mutex trees_;
    long long highWater_ = 0;
    std::atomic<bool> built_{false};
    // The all-time board in its order.
    AllTimeOrder allTime_;
    long long allTimeRank(const Entry& entry) const;
    // Each folded name's records on the all-time board, in its order (folded here from the
    // record's name, as its name_key column is).
    // (Sorted vectors: a name's page is read in one sweep of the memory.)
    std::unordered_map<std::string, std::vector<Entry>> names_;
    // The all-time board's records by their id's 128 bits, for a rank asked by id.
    struct IdBits {
        unsigned long long high = 0, low = 0;
        bool operator==(const IdBits& o) const { return high == o.high && low == o.low; }
    };
    struct IdHash {
        std::size_t operator()(const IdBits& id) const { return id.low ^ (id.high * 0x9e3779b97f4a7c15ULL); }
    };
    static bool idBits(const std::string& id, IdBits& bits);
    std::unordered_map<IdBits, Entry, IdHash> ids_;
    std::map<std::string, Tree> weeks_;
    std::mutex weeksUsedMutex_;
    std::list<std::string> weeksUsed_;  // most recent first, under weeksUsedMutex_
};

}  // namespace server
