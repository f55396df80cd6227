#include "records/ranking_file.h"

#include "platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

enum class ReadMode { Full, TopTen };

constexpr int kFieldBytes = 64;
constexpr int kTopTen = 10;

bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Decimal with optional sign after leading white space; no digits give 0. Values beyond the
// 32-bit range stop at its ends instead of wrapping.
std::int32_t convertNumber(const unsigned char* field, int length) {
    constexpr long long kMax = std::numeric_limits<std::int32_t>::max();
    constexpr long long kMin = std::numeric_limits<std::int32_t>::min();
    int i = 0;
    while (i < length && isSpace(field[i])) ++i;
    bool negative = false;
    if (i < length && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    long long magnitude = 0;
    for (; i < length && field[i] >= '0' && field[i] <= '9'; ++i)
        magnitude = std::min(magnitude * 10 + (field[i] - '0'), kMax + 1);
    long long value = negative ? -magnitude : magnitude;
    return static_cast<std::int32_t>(std::clamp(value, kMin, kMax));
}

void storeField(RankRecord& record, int fieldIndex, const unsigned char* field, int length) {
    switch (fieldIndex) {
        case 0: {
            int kept = std::min(length, kFieldBytes - 1);
            std::memcpy(record.name, field, static_cast<std::size_t>(kept));
            record.name[kept] = '\0';
            break;
        }
        case 1:
            // The level keeps the low 8 bits of what was written, read as signed.
            record.level = static_cast<std::int8_t>(static_cast<std::uint8_t>(convertNumber(field, length) & 0xFF));
            break;
        case 2: record.points = convertNumber(field, length); break;
        default: record.levelProgress = convertNumber(field, length); break;
    }
}

// The file's bytes with every line end made one '\n': CR LF, LF, and a lone CR (a file saved
// with old Mac line ends). Reading stops at kMostBytes, far beyond any ranking the game writes,
// so that a huge file cannot hold the game up.
class RankingBytes {
public:
    explicit RankingBytes(int file) : file_(file) {}

    int next() {
        int byte = pending_ >= 0 ? pending_ : raw();
        pending_ = -1;
        if (byte != '\r') return byte;
        int after = raw();
        if (after != '\n') pending_ = after;
        return '\n';
    }

    void rewind() {
        platform::rewindFile(file_);
        read_ = 0;
        pending_ = -1;
    }

private:
    static constexpr long long kMostBytes = 16 * 1024 * 1024;

    int raw() {
        if (read_ >= kMostBytes) return -1;
        ++read_;
        return platform::readByte(file_);
    }

    int file_;
    long long read_ = 0;
    int pending_ = -1;
};

// Splits the data into fields and records until it ends or `limit` records are stored. The
// field index runs on across lines, so a line with a missing field shifts the ones after it,
// as the game has always read its file. A field keeps its first 64 bytes; the rest of it, up
// to its comma or line end, is skipped rather than taken for further fields.
void readRecords(RankingBytes& bytes, ReadMode mode, std::int32_t limit, RankingTable& table) {
    unsigned char field[kFieldBytes];
    int fieldIndex = 0;
    for (;;) {
        int length = 0;
        for (;;) {
            int byte = bytes.next();
            if (byte < 0) return;  // the field in hand is dropped
            if (byte == '/') {
                // A comment runs to the line end and takes the field read so far with it.
                do {
                    byte = bytes.next();
                    if (byte < 0) return;
                } while (byte != '\n');
                length = 0;
                continue;
            }
            if (byte == ',' || byte == '\n' || (mode == ReadMode::Full && byte == '\t')) break;
            if (length < kFieldBytes) field[length++] = static_cast<unsigned char>(byte);
        }
        if (table.count >= limit) return;
        if (table.records.size() <= static_cast<std::size_t>(table.count))
            table.records.resize(static_cast<std::size_t>(table.count) + 1);
        storeField(table.records[static_cast<std::size_t>(table.count)], fieldIndex, field, length);
        if (++fieldIndex > 3) {
            fieldIndex = 0;
            ++table.count;
        }
    }
}

std::int32_t countLineEnds(RankingBytes& bytes) {
    std::int32_t lineEnds = 0;
    for (int byte = bytes.next(); byte >= 0; byte = bytes.next())
        if (byte == '\n' && lineEnds < std::numeric_limits<std::int32_t>::max()) ++lineEnds;
    bytes.rewind();
    return lineEnds;
}

std::string tableText(const RankingTable& table) {
    std::string text;
    for (std::int32_t k = 0; k < table.count; ++k) {
        const RankRecord& record = table.records[static_cast<std::size_t>(k)];
        text.append(record.name, strnlen(record.name, kFieldBytes - 1));
        char numbers[48];
        std::snprintf(numbers, sizeof numbers, ",%d,%d,%d\r\n", record.level, record.points, record.levelProgress);
        text += numbers;
    }
    return text;
}

}  // namespace

namespace {
// The whole file into `table`; false when it cannot be opened.
bool readWholeFile(const char* path, RankingTable& table) {
    int file = platform::openFile(path);
    if (file == 0) return false;
    RankingBytes bytes(file);
    std::int32_t lineEnds = countLineEnds(bytes);
    readRecords(bytes, ReadMode::Full, lineEnds, table);
    platform::closeFile(file);
    // The records read, a cut-off record's remains if any, and the free slot for the new result.
    table.records.resize(static_cast<std::size_t>(table.count) + 1);
    return true;
}
}  // namespace

RankingTable readFullTable(const char* path) {
    RankingTable table;
    if (!readWholeFile(path, table)) {
        platform::logf("%s", platform::tr("read error\n"));
        table.records.resize(1);
    }
    return table;
}

RankingTable readTopTen(const char* path) {
    RankingTable table;
    table.records.resize(kTopTen);
    int file = platform::openFile(path);
    if (file == 0) {
        platform::logf("%s", platform::tr("read error\n"));
        return table;
    }
    RankingBytes bytes(file);
    readRecords(bytes, ReadMode::TopTen, kTopTen, table);
    platform::closeFile(file);
    // A record cut off by the end of the data is not one of the ten.
    for (std::size_t k = static_cast<std::size_t>(table.count); k < table.records.size(); ++k)
        table.records[k] = RankRecord{};
    return table;
}

std::int32_t findPlace(const RankingTable& table, std::int32_t points) {
    if (table.count <= 0) return 0;
    auto distance = [&](std::int32_t k) {
        return std::llabs(static_cast<long long>(points) - table.records[static_cast<std::size_t>(k)].points);
    };
    std::int32_t nearest = 0;
    for (std::int32_t i = 1; i < table.count; ++i)
        if (distance(i) < distance(nearest)) nearest = i;
    return points > table.records[static_cast<std::size_t>(nearest)].points ? nearest : nearest + 1;
}

void insertRecord(RankingTable& table, std::int32_t place, const RankRecord& record) {
    place = std::clamp(place, 0, table.count);
    if (table.records.size() < static_cast<std::size_t>(table.count) + 1)
        table.records.resize(static_cast<std::size_t>(table.count) + 1);
    for (std::int32_t k = table.count; k > place; --k)
        table.records[static_cast<std::size_t>(k)] = table.records[static_cast<std::size_t>(k - 1)];
    table.records[static_cast<std::size_t>(place)] = record;
    ++table.count;
}

bool writeTable(const RankingTable& table, const char* path) {
    std::string reason;
    bool ok = platform::replaceFile(path, tableText(table), &reason);
    if (!ok) {
        platform::logf("%s", platform::tr("write error: the result was not saved\n"));
        platform::errorLine("cannot write %s (%s); the result was not saved", path, reason.c_str());
    }
    platform::trace("ranking-write", {{"records", table.count}, {"ok", ok}});
    return ok;
}

bool saveRecord(const RankingTable& readAtStart, const RankRecord& record, const char* path) {
    // Another game may have written its result since this one read the table: its record must
    // stay, so the table is read again under the lock and the new record goes into that.
    const int lock = platform::lockFile(path);
    RankingTable table;
    if (!readWholeFile(path, table)) table = readAtStart;
    insertRecord(table, findPlace(table, record.points), record);
    const bool ok = writeTable(table, path);
    platform::unlockFile(lock);
    return ok;
}
