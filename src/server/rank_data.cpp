#include "server/rank_data.h"

#include <algorithm>
#include <limits>

namespace server {
namespace {

constexpr std::size_t kFieldBytes = 64;

std::int32_t convertNumber(const std::string& field) {
    constexpr long long kMax = std::numeric_limits<std::int32_t>::max();
    constexpr long long kMin = std::numeric_limits<std::int32_t>::min();
    std::size_t i = 0;
    auto space = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < field.size() && space(static_cast<unsigned char>(field[i]))) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    long long magnitude = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        magnitude = std::min(magnitude * 10 + (field[i] - '0'), kMax + 1);
    return static_cast<std::int32_t>(std::clamp(negative ? -magnitude : magnitude, kMin, kMax));
}

}  // namespace

// The game's full-table reading: CR LF, LF and a lone CR end a line; ',', a line end and a tab
// end a field; '/' drops the rest of its line with the field in hand; the field index runs on
// across lines; a byte 255 reads as the end of the data; a record cut off by the end is dropped.
std::vector<RankDataRecord> readRankData(const std::string& raw) {
    std::string bytes;
    for (std::size_t k = 0; k < raw.size(); ++k) {
        unsigned char c = static_cast<unsigned char>(raw[k]);
        if (c == 0xFF) break;
        if (c == '\r') {
            bytes += '\n';
            if (k + 1 < raw.size() && raw[k + 1] == '\n') ++k;
        } else {
            bytes += static_cast<char>(c);
        }
    }
    std::vector<RankDataRecord> records;
    RankDataRecord record;
    int fieldIndex = 0;
    std::string field;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        char c = bytes[k];
        if (c == '/') {
            std::size_t end = bytes.find('\n', k);
            if (end == std::string::npos) break;
            k = end;
            field.clear();
            continue;
        }
        if (c != ',' && c != '\n' && c != '\t') {
            if (field.size() < kFieldBytes) field += c;
            continue;
        }
        switch (fieldIndex) {
            case 0: record.name = field.substr(0, std::min(field.find('\0'), kFieldBytes - 1)); break;
            case 1: record.level = static_cast<std::int8_t>(convertNumber(field) & 0xFF); break;
            case 2: record.points = convertNumber(field); break;
            default: record.levelProgress = convertNumber(field); break;
        }
        field.clear();
        if (++fieldIndex > 3) {
            records.push_back(record);
            record = RankDataRecord{};
            fieldIndex = 0;
        }
    }
    return records;
}

}  // namespace server
