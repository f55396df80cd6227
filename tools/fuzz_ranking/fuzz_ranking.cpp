// Fuzz target for the ranking reader: any bytes must read without a fault in both modes, and
// a table read in full mode must survive writing and reading back unchanged. The files live in
// memory (memory_files.cpp), behind the same calls the game makes.

#include "records/ranking_file.h"
#include "tools/fuzz_ranking/memory_files.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool sameRecords(const RankingTable& a, const RankingTable& b) {
    if (a.count != b.count) return false;
    for (std::int32_t k = 0; k < a.count; ++k) {
        const RankRecord& x = a.records[static_cast<std::size_t>(k)];
        const RankRecord& y = b.records[static_cast<std::size_t>(k)];
        if (std::strcmp(x.name, y.name) != 0 || x.points != y.points || x.level != y.level ||
            x.levelProgress != y.levelProgress)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = "RankData.csv";
    const std::string output = "Rewritten.csv";
    platform::setMemoryFile(input, std::string(reinterpret_cast<const char*>(data), size));

    RankingTable top = readTopTen(input.c_str());
    if (top.records.size() != 10 || top.count < 0 || top.count > 10) std::abort();

    RankingTable full = readFullTable(input.c_str());
    if (full.count < 0 || full.records.size() < static_cast<std::size_t>(full.count) + 1) std::abort();
    for (std::int32_t k = 0; k < full.count; ++k)
        if (std::memchr(full.records[static_cast<std::size_t>(k)].name, 0, 64) == nullptr) std::abort();

    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < 4 && k < size; ++k) bits |= std::uint32_t{data[k]} << (8 * k);
    std::int32_t points = static_cast<std::int32_t>(bits);
    std::int32_t place = findPlace(full, points);
    if (place < 0 || place > full.count) std::abort();

    if (!writeTable(full, output.c_str())) std::abort();
    RankingTable again = readFullTable(output.c_str());
    if (!sameRecords(full, again)) std::abort();
    return 0;
}
