#pragma once
// The ranking file: one CR LF line per recorded game, "name,level,points,levelProgress", best
// first. Names are kept as the CP932 bytes the player typed, as the file has always held them.

#include "records/rank_record.h"
#include "records/ranking_table.h"

#include <cstdint>

constexpr const char* kRankingPath = "../Item/RankData.csv";

// The whole file, with one free slot after the records for the new result. A tab also ends a
// field here. When the file cannot be opened, "read error" goes to the on-screen log and the
// table holds no records.
RankingTable readFullTable(const char* path = kRankingPath);

// The first ten records at most, in a table of exactly ten slots (the unused ones zero-filled).
// A tab is part of a field here.
RankingTable readTopTen(const char* path = kRankingPath);

// Zero-based position at which a result with these points enters: next to the record nearest
// in points, before it when greater, after it otherwise.
std::int32_t findPlace(const RankingTable& table, std::int32_t points);

// Moves the records from `place` on one slot down and stores `record` at `place`.
void insertRecord(RankingTable& table, std::int32_t place, const RankRecord& record);

// Replaces the file with all records of the table, so that it holds either the old or the new
// ranking even if the program dies mid-write. Returns false (and says so on the on-screen log
// and on standard error) when it could not be written; the old file then stays as it was.
bool writeTable(const RankingTable& table, const char* path = kRankingPath);

// Adds `record` to the ranking at `path` as it stands on disk at this moment, holding other games
// off from the reading to the replacing, and writes it (see writeTable). Where the file cannot
// be read now, the table the caller read before takes its place.
bool saveRecord(const RankingTable& readAtStart, const RankRecord& record, const char* path = kRankingPath);
