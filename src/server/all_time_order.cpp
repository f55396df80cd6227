/*
 * Keeps two sorted lists, the long flat order and the short recent one, and answers ranks and
 * pages as if they were one. Additions merge into the recent list; foldWith builds a new flat
 * order with its samples, and take swaps that in. Ranks add up a search in each list, while pages
 * find the split between the lists and merge from there.
 */
#include "server/all_time_order.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace server {
namespace {

const std::greater<AllTimeOrder::Entry> kBefore;

std::vector<AllTimeOrder::Entry> merged(const std::vector<AllTimeOrder::Entry>& a,
                                        const std::vector<AllTimeOrder::Entry>& b) {
    std::vector<AllTimeOrder::Entry> out;
    out.reserve(a.size() + b.size());
    std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out), kBefore);
    return out;
}

}  // namespace

AllTimeOrder::Folded AllTimeOrder::foldWith(const std::vector<Entry>& sorted) const {
    Folded folded;
    // The two short lists merge first, so the long one is walked only once.
    folded.flat = merged(flat_, merged(recent_, sorted));
    // Room for the rounded-up count: 65 entries give samples at 0 and 64, and 65 / 64 + 1 is 2.
    folded.every.reserve(folded.flat.size() / kEvery + 1);
    for (std::size_t k = 0; k < folded.flat.size(); k += kEvery) folded.every.push_back(folded.flat[k]);
    return folded;
}

// No add may come between foldWith and take: its entries would be cleared here without being in
// the folded order.
void AllTimeOrder::take(Folded& folded) {
    flat_.swap(folded.flat);
    every_.swap(folded.every);
    recent_.clear();
}

void AllTimeOrder::add(const std::vector<Entry>& sorted) { recent_ = merged(recent_, sorted); }

std::size_t AllTimeOrder::flatBefore(const Entry& entry) const {
    // The block first, by the sample; then within the block.
    const auto block =
        static_cast<std::size_t>(std::lower_bound(every_.begin(), every_.end(), entry, kBefore) - every_.begin());
    // If samples 0 and 64 come before the entry and 128 does not, block is 2 and the search runs
    // from 65 up to 128.
    const std::size_t high = std::min(flat_.size(), block * kEvery);
    const std::size_t low = std::min(high, block == 0 ? 0 : (block - 1) * kEvery + 1);
    return static_cast<std::size_t>(std::lower_bound(flat_.begin() + static_cast<std::ptrdiff_t>(low),
                                                     flat_.begin() + static_cast<std::ptrdiff_t>(high), entry,
                                                     kBefore) -
                                    flat_.begin());
}

long long AllTimeOrder::rankOf(const Entry& entry) const {
    const auto recent = std::lower_bound(recent_.begin(), recent_.end(), entry, kBefore) - recent_.begin();
    return static_cast<long long>(flatBefore(entry)) + recent + 1;
}

void AllTimeOrder::page(long long offset, long long limit, std::vector<long long>& seqs) const {
    seqs.clear();
    if (offset < 0 || limit <= 0 || offset >= static_cast<long long>(size())) return;
    // How many of the first `offset` places the recent list holds: the i with recent_[i - 1]
    // before flat_[offset - i] and flat_[offset - i - 1] before recent_[i].
    const auto k = static_cast<std::size_t>(offset);
    // With 10 flat entries and k = 12, at least 2 places must come from the recent list, so low
    // starts at 2.
    std::size_t low = k > flat_.size() ? k - flat_.size() : 0, high = std::min(k, recent_.size());
    while (low < high) {
        // These bounds keep both indexes valid: i stays below recent_.size() and k, and k - i - 1
        // below flat_.size().
        const std::size_t i = (low + high) / 2;
        // Too few from the recent list while its i-th still comes before the flat order's (k-i-1)-th.
        if (kBefore(recent_[i], flat_[k - i - 1])) low = i + 1;
        else high = i;
    }
    std::size_t r = low, f = k - low;
    while (static_cast<long long>(seqs.size()) < limit && (r < recent_.size() || f < flat_.size())) {
        const bool takeRecent = f == flat_.size() || (r < recent_.size() && kBefore(recent_[r], flat_[f]));
        seqs.push_back(takeRecent ? recent_[r++].second : flat_[f++].second);
    }
}

}  // namespace server
