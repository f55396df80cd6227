#pragma once
#include <cstdint>

// One recorded game: the typed name (CP932 bytes, zero-ended) and the three fields of
// PlayResult in PlayResult's own order, so a result is entered by copying them across.
struct RankRecord {
    char name[64] = {};
    std::int32_t points = 0;
    std::int8_t level = 0;
    std::int32_t levelProgress = 0;
};
