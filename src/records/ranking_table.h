#pragma once
#include "records/rank_record.h"

#include <cstdint>
#include <vector>

// The ranking in file order. `records.size()` is the room made when the file was read (the
// line-end count plus one free slot for the new result, or ten for the top-ten table); `count`
// is how many of them hold a record.
struct RankingTable {
    std::vector<RankRecord> records;
    std::int32_t count = 0;
};
