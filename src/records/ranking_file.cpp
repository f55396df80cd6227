#include "records/ranking_file.h"

#include "platform/data_folder.h"
#include "platform/platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
            record.level = static_cast<std::int8_t>(
                static_cast<std::uint8_t>(convertNumber(field, length) & 0xFF));
            break;
        case 2: record.points = convertNumber(field, length); break;
        default: record.levelProgress = convertNumber(field, length); break;
    }
}

// Splits the data into fields and records until it ends or `limit` records are stored. The
// field index runs on across lines, so a line with a missing field shifts the ones after it,
// as the game has always read its file.
void readRecords(int file, ReadMode mode, std::int32_t limit, RankingTable& table) {
    unsigned char field[kFieldBytes];
    int fieldIndex = 0;
    for (;;) {
        int length = 0;
        for (;;) {
            int byte = platform::readByte(file);
            if (byte < 0) return;  // the field in hand is dropped
            if (byte == '/') {
                // A comment runs to the line end and takes the field read so far with it.
                do {
                    byte = platform::readByte(file);
                    if (byte < 0) return;
                } while (byte != '\n');
                length = 0;
                continue;
            }
            if (byte == ',' || byte == '\n' || (mode == ReadMode::Full && byte == '\t')) break;
            field[length++] = static_cast<unsigned char>(byte);
            if (length == kFieldBytes) break;
        }
        if (table.count >= limit) return;
        if (table.records.size() <= static_cast<std::size_t>(table.count))
            table.records.resize(static_cast<std::size_t>(table.count) + 1);
        storeField(table.records[static_cast<std::size_t>(table.count)], fieldIndex, field,
                   length);
        if (++fieldIndex > 3) {
            fieldIndex = 0;
            ++table.count;
        }
    }
}

std::int32_t countLineEnds(int file) {
    std::int32_t lineEnds = 0;
    for (int byte = platform::readByte(file); byte >= 0; byte = platform::readByte(file))
        if (byte == '\n' && lineEnds < std::numeric_limits<std::int32_t>::max()) ++lineEnds;
    platform::rewindFile(file);
    return lineEnds;
}

std::string tableText(const RankingTable& table) {
    std::string text;
    for (std::int32_t k = 0; k < table.count; ++k) {
        const RankRecord& record = table.records[static_cast<std::size_t>(k)];
        text.append(record.name, strnlen(record.name, kFieldBytes - 1));
        char numbers[48];
        std::snprintf(numbers, sizeof numbers, ",%d,%d,%d\r\n", record.level, record.points,
                      record.levelProgress);
        text += numbers;
    }
    return text;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

mode_t newFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The new ranking goes to a file beside the old one, reaches the disk, and only then takes the
// old one's name: a crash at any point leaves one whole ranking under that name.
bool replaceFile(const char* path, const std::string& text, int& error) {
    std::string temporary = std::string(path) + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = errno;
        return false;
    }
    bool ok = ::fchmod(fd, newFileMode()) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    if (!ok) error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(temporary.c_str(), path) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself must reach the disk too, or a power cut may bring the old name back.
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

RankingTable readFullTable(const char* path) {
    RankingTable table;
    int file = platform::openFile(path);
    if (file == 0) {
        platform::logf("read error\n");
        table.records.resize(1);
        return table;
    }
    std::int32_t lineEnds = countLineEnds(file);
    readRecords(file, ReadMode::Full, lineEnds, table);
    platform::closeFile(file);
    // The records read, a cut-off record's remains if any, and the free slot for the new result.
    table.records.resize(static_cast<std::size_t>(table.count) + 1);
    return table;
}

RankingTable readTopTen(const char* path) {
    RankingTable table;
    table.records.resize(kTopTen);
    int file = platform::openFile(path);
    if (file == 0) {
        platform::logf("read error\n");
        return table;
    }
    readRecords(file, ReadMode::TopTen, kTopTen, table);
    platform::closeFile(file);
    // A record cut off by the end of the data is not one of the ten.
    for (std::size_t k = static_cast<std::size_t>(table.count); k < table.records.size(); ++k)
        table.records[k] = RankRecord{};
    return table;
}

std::int32_t findPlace(const RankingTable& table, std::int32_t points) {
    if (table.count <= 0) return 0;
    auto distance = [&](std::int32_t k) {
        return std::llabs(static_cast<long long>(points) -
                          table.records[static_cast<std::size_t>(k)].points);
    };
    std::int32_t nearest = 0;
    for (std::int32_t i = 1; i < table.count; ++i)
        if (distance(i) < distance(nearest)) nearest = i;
    return points > table.records[static_cast<std::size_t>(nearest)].points ? nearest
                                                                            : nearest + 1;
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

bool writeTable(const RankingTable& table, const char* gamePath) {
    int error = 0;
    const std::string target = platform::hostPath(gamePath);
    const char* path = target.c_str();
    bool ok = replaceFile(path, tableText(table), error);
    if (!ok) {
        platform::logf("write error: the result was not saved\n");
        std::fprintf(stderr, "torumerika: cannot write %s (%s); the result was not saved\n", path,
                     std::strerror(error));
    }
    platform::trace("ranking-write", {{"records", table.count}, {"ok", ok}});
    return ok;
}
