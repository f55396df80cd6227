// The ranking file a replay wrote, read as the game reads it.

#include "server/rank_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Flattens each record to name|level|points|progress, so a case is checked with one vector
// comparison and a failure prints readable text.
std::vector<std::string> described(const std::string& bytes) {
    std::vector<std::string> out;
    for (const server::RankDataRecord& r : server::readRankData(bytes))
        out.push_back(r.name + "|" + std::to_string(r.level) + "|" + std::to_string(r.points) + "|" +
                      std::to_string(r.levelProgress));
    return out;
}

TEST(RankData, ReadsTheGamesBytes) {
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        std::string bytes;
        V records;
    };
    // Worked values: level 200 comes back as 200 - 256 = -56. In "A\tB,1,2" the tab ends the name,
    // so B is read as the level and gives 0, and 1 and 2 become points and progress. The literal
    // is split after \xff because the B of "Bob" is a hex digit and would otherwise join the
    // escape.
    const Case cases[] = {
        {"as the game writes it", "Dee,1,0,0\r\nAnn,5,3000,2\r\n", V{"Dee|1|0|0", "Ann|5|3000|2"}},
        {"a CP932 name", "\x82\xc8\x82\xdc,2,1500,40\r\n", V{"\x82\xc8\x82\xdc|2|1500|40"}},
        {"a level past 127 keeps its low byte", "Bob,200,10,0\r\n", V{"Bob|-56|10|0"}},
        {"a record cut off by the end", "Ann,5,3000,2", V{}},
        {"a comment line", "/ note\r\nAnn,5,3000,2\r\n", V{"Ann|5|3000|2"}},
        {"a tab splits a field", "A\tB,1,2\r\n", V{"A|0|1|2"}},
        {"a byte 255 ends the data",
         "Ann,5,3000,2\r\n\xff"
         "Bob,1,1,1\r\n",
         V{"Ann|5|3000|2"}},
        {"numbers beyond 32 bits stop at the end", "Ann,1,99999999999,-99999999999\n",
         V{"Ann|1|2147483647|-2147483648"}},
        {"empty", "", V{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(described(c.bytes), c.records);
    }
}

}  // namespace
