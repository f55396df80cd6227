// The ranking screen's rows: "%2d: %10s Level...%2d Point...%5d" over the name's CP932 bytes.

#include "records/ranking_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

RankRecord record(const std::string& name, int level, int points) {
    RankRecord r;
    std::memcpy(r.name, name.data(), std::min(name.size(), sizeof r.name - 1));
    r.level = static_cast<std::int8_t>(level);
    r.points = points;
    return r;
}

TEST(RankingRow, PadsByTheNameBytesAndWidensTheLevelWithItsSign) {
    struct Case {
        const char* what;
        int rank;
        RankRecord record;
        std::string row;
    };
    const Case cases[] = {
        {"short name right-aligned", 1, record("NoName", 3, 4500), " 1:     NoName Level... 3 Point... 4500"},
        {"18 bytes printed whole", 10, record("ABCDEFGHIJKLMNOPQR", 12, 123456),
         "10: ABCDEFGHIJKLMNOPQR Level...12 Point...123456"},
        // Two double-byte characters are four bytes: six spaces before them.
        {"CP932 name", 2, record("\x91\xbe\x98\x59", 1, 0), " 2:       \x91\xbe\x98\x59 Level... 1 Point...    0"},
        {"level read back from 200", 3, record("x", 200, -5), " 3:          x Level...-56 Point...   -5"},
        {"empty name", 4, record("", 0, 0), " 4:            Level... 0 Point...    0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rankingRow(c.rank, c.record), c.row);
    }
}

// A name that fills its 64 bytes without an end stays within them.
TEST(RankingRow, ANameWithoutItsEndStaysInItsField) {
    RankRecord full;
    std::memset(full.name, 'A', sizeof full.name);
    full.points = 7;
    const std::string row = rankingRow(5, full);
    EXPECT_EQ(row, " 5: " + std::string(64, 'A') + " Level... 0 Point...    7");
}

}  // namespace
