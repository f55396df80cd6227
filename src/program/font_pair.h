#pragma once
#include <cstdint>

// The two fonts made at start-up and kept for the whole run.
struct FontPair {
    std::int32_t large = -1;  // size 18: menus, labels, the frame-rate figure
    std::int32_t small = -1;  // size 16: the ranking table's rows
};
