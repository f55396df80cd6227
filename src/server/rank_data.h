#pragma once
// Reads the records a replay wrote into its ranking file, byte for byte as the game reads it.

#include <cstdint>
#include <string>
#include <vector>

namespace server {

struct RankDataRecord {
    std::string name;  // CP932 bytes, at most 63
    std::int32_t level = 0;
    std::int32_t points = 0;
    std::int32_t levelProgress = 0;
};

// Every complete record of the file's bytes, in file order.
std::vector<RankDataRecord> readRankData(const std::string& bytes);

}  // namespace server
