#pragma once
// The all-time board's order, kept flat: a page is a slice and a rank a binary search, with no
// tree nodes to chase across the memory. Records that come in join a small sorted list beside the
// flat order, not the order itself: copying a million entries for each verdict stole the
// processors from the readers for tens of milliseconds several times a second. The list is
// folded into the flat order once it has grown to kFoldAt entries.

#include <cstddef>
#include <utility>
#include <vector>

namespace server {

class AllTimeOrder {
public:
    // (points*2 + !later, seq): the board's first is the greatest.
    using Entry = std::pair<long long, long long>;
    static constexpr std::size_t kFoldAt = 4096;

    // The flat order with the recent list and `sorted` folded in, made by the only writer outside
    // the readers' lock (it only reads what it folds).
    struct Folded {
        std::vector<Entry> flat, every;
    };
    bool foldsWith(std::size_t adding) const { return recent_.size() + adding >= kFoldAt; }
    Folded foldWith(const std::vector<Entry>& sorted) const;
    // Swaps in what foldWith made (the old order is left in `folded`, to be let go outside the lock).
    void take(Folded& folded);
    // Entries sorted best first (unique seqs, none already held), joining the recent list.
    void add(const std::vector<Entry>& sorted);
    std::size_t size() const { return flat_.size() + recent_.size(); }
    // 1 + how many entries come before `entry` (which need not be held).
    long long rankOf(const Entry& entry) const;
    // The seqs at places offset ... offset + limit - 1 (0-based), in board order.
    void page(long long offset, long long limit, std::vector<long long>& seqs) const;

private:
    std::size_t flatBefore(const Entry& entry) const;
    std::vector<Entry> flat_;
    // Every kEvery-th of flat_: small enough to stay in the cache, so a rank's search misses it
    // only in its last block.
    static constexpr std::size_t kEvery = 64;
    std::vector<Entry> every_;
    std::vector<Entry> recent_;  // sorted best first, at most kFoldAt
};

}  // namespace server
