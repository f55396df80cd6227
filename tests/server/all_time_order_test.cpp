// The all-time order against a plain sorted list, while records come in one at a time and in
// slices, across the folds of the recent list into the flat order.

#include "server/all_time_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace {

using Entry = server::AllTimeOrder::Entry;

TEST(AllTimeOrder, PagesAndRanksMatchASortedListAcrossFolds) {
    std::mt19937 chance(11);
    server::AllTimeOrder order;
    std::vector<Entry> all;
    long long seq = 0;
    // Slices as a start reads them, then verdicts one by one past a fold, then a slice that folds at once.
    for (const std::size_t slice : {20000u, 1u, 1u, 3u, 700u, 4000u, 1u, 9000u, 2u}) {
        std::vector<Entry> added;
        for (std::size_t k = 0; k < slice; ++k)  // few distinct points: ties ordered by seq
            added.emplace_back(std::uniform_int_distribution<long long>(0, 300)(chance), ++seq);
        std::sort(added.begin(), added.end(), std::greater<Entry>());
        if (order.foldsWith(added.size())) {
            server::AllTimeOrder::Folded folded = order.foldWith(added);
            order.take(folded);
        } else {
            order.add(added);
        }
        all.insert(all.end(), added.begin(), added.end());
        std::sort(all.begin(), all.end(), std::greater<Entry>());
        ASSERT_EQ(order.size(), all.size());

        const long long n = static_cast<long long>(all.size());
        for (const long long offset : {0LL, 1LL, n / 3, n / 2 + 7, n - 100, n - 1, n, n + 5, -1LL}) {
            std::vector<long long> got, want;
            order.page(offset, 100, got);
            for (long long k = std::max(0LL, offset); offset >= 0 && k < n && k < offset + 100; ++k)
                want.push_back(all[static_cast<std::size_t>(k)].second);
            ASSERT_EQ(got, want) << "a page at " << offset << " of " << n;
        }
        for (int probe = 0; probe < 200; ++probe) {
            // Held entries and keys between them.
            const Entry key = probe % 2 ? all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(chance)]
                                        : Entry{std::uniform_int_distribution<long long>(-1, 302)(chance),
                                                std::uniform_int_distribution<long long>(0, seq + 1)(chance)};
            const long long want =
                std::lower_bound(all.begin(), all.end(), key, std::greater<Entry>()) - all.begin() + 1;
            ASSERT_EQ(order.rankOf(key), want);
        }
    }
}

}  // namespace
