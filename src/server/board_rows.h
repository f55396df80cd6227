#pragma once
// The board's rows kept in memory beside its rank index, each with its entry's JSON made once:
// a page is read from here, not from the database, at any depth and any size of board. A
// record's row never changes once the record is on the board (its rank is not part of it), so a
// row is kept by the record's seq until the cache is full; the database is read for the rest.

#include "server/board_types.h"

#include <array>
#include <cstddef>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// An entry's JSON around its rank: head, the rank's digits, tail. Head and tail are kept in one
// string: a deep page's rows lie apart in memory, and each piece is a cache miss of its own.
struct EntryText {
    std::string text;  // head then tail
    std::size_t split = 0;
    std::string_view head() const { return std::string_view(text).substr(0, split); }
    std::string_view tail() const { return std::string_view(text).substr(split); }
    bool empty() const { return text.empty(); }
};

class BoardRows {
public:
    struct Row {
        BoardEntry entry;  // its rank left 0
        EntryText text;
    };
    // Past this many rows some are let go (a board of this size takes a few hundred MB).
    static constexpr std::size_t kRowsKept = 2000000;

    explicit BoardRows(std::size_t most = kRowsKept) : most_(most) {}
    // The rows kept for `seqs`, in their order; null for those not kept.
    std::vector<std::shared_ptr<const Row>> find(const std::vector<long long>& seqs) const;
    std::shared_ptr<const Row> keep(long long seq, BoardEntry entry);
    std::size_t size() const;
    // Appends the entries of `seqs`, the first ranked `firstRank` and each next one more (or
    // ranked by `ranks` when given), as a page's JSON writes them, comma between; false (and `out`
    // as it was) when one of them is not kept.
    bool appendTexts(const std::vector<long long>& seqs, long long firstRank, const std::vector<long long>* ranks,
                     std::string& out) const;

private:
    // Rows by seq in chunks of consecutive seqs (a board's seqs are dense): a row is found by two
    // loads, with no hashing and no node of its own to miss in the cache.
    static constexpr std::size_t kChunk = 4096;
    using Chunk = std::array<std::shared_ptr<const Row>, kChunk>;
    const Row* at(long long seq) const;

    std::size_t most_;
    mutable std::shared_mutex mutex_;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::size_t count_ = 0;
};

// The entry's JSON as the API writes it, split around its rank.
EntryText entryText(const BoardEntry& entry);
// A board page's JSON as the API writes it: the entries' kept texts where they have them.
std::string pageText(const BoardPage& page);

}  // namespace server
