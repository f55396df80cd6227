/*
 * Checks how ranking files are read, how a new result finds its place, and how tables are written
 * back without losing or damaging records. The usual path is readFullTable, findPlace,
 * insertRecord and writeTable; saveRecord does the whole update against the file as it is at that
 * moment. File tests keep their files in a RankingFolder, and TracedPlatform lets them look for
 * events in the trace. Reads that could hang, writers with fewer rights, competing games and
 * killed writers run in forked children, which report through their exit status because a failed
 * expectation there would not reach the parent.
 */
#include "records/ranking_file.h"
#include "records/ranking_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// A record in a form that compares and prints well. The name is a std::string, so only the text up
// to the zero byte counts and not the rest of the array, and level is an int, so it prints as a
// number and not as a character.
struct Row {
    std::string name;
    int level, points, levelProgress;
    bool operator==(const Row&) const = default;
};

// GoogleTest finds this operator through the namespace of Row and uses it to print both sides when
// a comparison fails.
std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << "{\"" << row.name << "\"," << row.level << "," << row.points << "," << row.levelProgress << "}";
}

// Copies at most one byte less than the name field holds and leaves the last byte as RankRecord
// sets it. The cast to 8 bits wraps a level that is too large: 200 becomes 200 - 256 = -56, just
// as the read cases expect.
RankRecord record(const std::string& name, int level, int points, int levelProgress) {
    RankRecord r;
    std::strncpy(r.name, name.c_str(), sizeof r.name - 1);
    r.level = static_cast<std::int8_t>(level);
    r.points = points;
    r.levelProgress = levelProgress;
    return r;
}

// Builds a table in the shape the readers return: the records and one spare blank entry after
// them, which count leaves out. Two records give records.size() == 3 and count == 2.
RankingTable tableOf(const std::vector<RankRecord>& records) {
    RankingTable table;
    table.records = records;
    table.records.push_back(RankRecord{});
    table.count = static_cast<std::int32_t>(records.size());
    return table;
}

// Goes by count and not by records.size(), so the spare entry never shows up as a row.
std::vector<Row> rowsOf(const RankingTable& table) {
    std::vector<Row> rows;
    for (std::int32_t k = 0; k < table.count; ++k) {
        const RankRecord& r = table.records[static_cast<std::size_t>(k)];
        rows.push_back({r.name, r.level, r.points, r.levelProgress});
    }
    return rows;
}

// Makes the file text whose records rows() lists for the same arguments, so the two must change
// together. Points fall as k rises, from "R1,1,9999,0" on, which keeps the lines in ranking order.
std::string lines(int count, const char* prefix = "R") {
    std::string text;
    for (int k = 1; k <= count; ++k) text += prefix + std::to_string(k) + ",1," + std::to_string(10000 - k) + ",0\r\n";
    return text;
}

std::vector<Row> rows(int count, const char* prefix = "R") {
    std::vector<Row> out;
    for (int k = 1; k <= count; ++k) out.push_back({prefix + std::to_string(k), 1, 10000 - k, 0});
    return out;
}

// Says which reader a case applies to. Both is used where the two must agree; the split cases
// cover tabs, the limit of ten and a lone cut-off record.
enum class Mode { Full, TopTen, Both };

struct ReadCase {
    const char* what;
    std::string bytes;
    Mode mode;
    std::vector<Row> expected;
};

// Records are built from four fields in a row, not from lines. In "A,1,2" followed by "B,5,6,7", B
// becomes the fourth field of A and reads as 0, and 5,6,7 are dropped for want of a fourth field.
// With a tab as separator, "A\tB,1,2,3" gives A, then B as level 0, then 1 and 2, and the 3 is
// left over. A level of 99999999999 first saturates to INT_MAX, and its low 8 bits then read as
// -1.
const ReadCase kReadCases[] = {
    {"a file the game wrote",
     "NoName,3,4500,7\r\nAB,1,900,0\r\n",
     Mode::Both,
     {{"NoName", 3, 4500, 7}, {"AB", 1, 900, 0}}},
    {"empty file", "", Mode::Both, {}},
    {"first line a comment", "/ best games\r\nA,1,2,3\r\n", Mode::Both, {{"A", 1, 2, 3}}},
    {"comment later in a line: next line continues the record", "A,1,/note\r\n2,3\r\n", Mode::Both, {{"A", 1, 2, 3}}},
    {"end of data inside a comment", "A,1,2,3\r\n/ unfinished", Mode::Both, {{"A", 1, 2, 3}}},
    {"lone record cut off by the end of the data", "A,1,2,3", Mode::Full, {}},
    {"last record cut off by the end of the data", "A,1,2,3\r\nB,4,5,6", Mode::Both, {{"A", 1, 2, 3}}},
    {"short line shifts the next line", "A,1,2\r\nB,5,6,7\r\n", Mode::Both, {{"A", 1, 2, 0}}},
    {"tab splits a field in full mode", "A\tB,1,2,3\r\n", Mode::Full, {{"A", 0, 1, 2}}},
    {"tab is part of a field in top-ten mode", "A\tB,1,2,3\r\n", Mode::TopTen, {{"A\tB", 1, 2, 3}}},
    {"level 200 reads as -56", "A,200,1,2\r\n", Mode::Both, {{"A", -56, 1, 2}}},
    {"byte 255 is data, not the end", "\xFFN,1,2,3\r\nB,4,5,6\r\n", Mode::Both, {{"\xFFN", 1, 2, 3}, {"B", 4, 5, 6}}},
    {"numbers: space, sign, trailing junk, no digits", "A, -7,+12x,abc\r\n", Mode::Both, {{"A", -7, 12, 0}}},
    {"numbers beyond 32 bits saturate",
     "B,99999999999,99999999999,-99999999999\r\n",
     Mode::Both,
     {{"B", -1, INT_MAX, INT_MIN}}},
    {"a long field keeps its start and skips the rest",
     std::string(64, 'A') + "BC,1,2,3\r\nB,4,5," + std::string(200, '6') + "\r\nC,7,8,9\r\n",
     Mode::Both,
     {{std::string(63, 'A'), 1, 2, 3}, {"B", 4, 5, INT_MAX}, {"C", 7, 8, 9}}},
    {"lone CR ends a line",
     "A,1,2,3\rB,4,5,6\r/ note\rC,7,8,9\r",
     Mode::Both,
     {{"A", 1, 2, 3}, {"B", 4, 5, 6}, {"C", 7, 8, 9}}},
    {"LF alone ends a line as ever", "A,1,2,3\nB,4,5,6\n", Mode::Both, {{"A", 1, 2, 3}, {"B", 4, 5, 6}}},
    {"top-ten mode stops at ten", lines(25), Mode::TopTen, rows(10)},
    {"full mode reads every record", lines(25), Mode::Full, rows(25)},
};

TEST(RankingFileRead, Cases) {
    RankingFolder folder;
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.what);
        std::string path = folder.write(c.bytes);
        // Written as two exclusions so that a case marked Both runs through each reader.
        if (c.mode != Mode::TopTen) {
            RankingTable full = readFullTable(path.c_str());
            EXPECT_EQ(rowsOf(full), c.expected) << "full mode";
            // The full table must keep at least one entry beyond count, the spare one that tableOf
            // also adds.
            EXPECT_GE(full.records.size(), static_cast<std::size_t>(full.count) + 1);
        }
        if (c.mode != Mode::Full) {
            RankingTable top = readTopTen(path.c_str());
            EXPECT_EQ(rowsOf(top), c.expected) << "top-ten mode";
            // The top-ten table has ten entries however few records were read. The comparison
            // below puts the name on one side and the numbers on the other, so a single check
            // passes only if the name is empty and all three numbers are 0. The assertion stops
            // the test before the loop could index past a shorter table.
            ASSERT_EQ(top.records.size(), 10u);
            // Rows past the records must show nothing left over from reading.
            for (std::size_t k = static_cast<std::size_t>(top.count); k < 10; ++k)
                EXPECT_EQ(Row({top.records[k].name, 0, 0, 0}),
                          Row({"", top.records[k].level, top.records[k].points, top.records[k].levelProgress}));
        }
    }
}

TEST(RankingFileRead, MissingFileSaysReadErrorAndGivesAnEmptyTable) {
    RankingFolder folder;
    TracedPlatform platform;
    RankingTable full = readFullTable(folder.path().c_str());
    RankingTable top = readTopTen(folder.path().c_str());
    EXPECT_EQ(full.count, 0);
    EXPECT_EQ(top.count, 0);
    // In the raw string, \n is a backslash and an n, the way the line end appears escaped in the
    // trace.
    EXPECT_TRUE(platform.traced(R"("event":"log","text":"read error\n")"));
    // A later write creates the file with the one new result.
    insertRecord(full, findPlace(full, 700), record("Solo", 2, 700, 1));
    EXPECT_TRUE(writeTable(full, folder.path().c_str()));
    EXPECT_EQ(folder.read(), "Solo,2,700,1\r\n");
}

// A line of 10 MB in the middle (one damaged record) leaves the records after it to be read,
// and so to be written back with the next result.
TEST(RankingFileRead, AHugeDamagedLineKeepsTheRecordsAfterIt) {
    RankingFolder folder;
    std::string path = folder.write(lines(3) + std::string(10 * 1024 * 1024, 'X') + ",1,2,3\r\n" + lines(3, "S"));
    RankingTable table = readFullTable(path.c_str());
    std::vector<Row> expected = rows(3);
    // The damaged line is still a record of four fields. Its name is cut to the first 63 bytes and
    // the rest is skipped up to the comma, so 1,2,3 land in their proper fields and the S records
    // stay aligned.
    expected.push_back({std::string(63, 'X'), 1, 2, 3});
    for (const Row& row : rows(3, "S")) expected.push_back(row);
    EXPECT_EQ(rowsOf(table), expected);
}

// Runs `body` in a child and says whether it ended within `seconds` (killed otherwise).
template <typename Body>
bool endsWithin(int seconds, Body body) {
    // The body runs in a process of its own because a read that blocks cannot be stopped from
    // within. The child leaves through _exit, which skips the exit handlers and buffered output it
    // inherited from the test program.
    pid_t child = ::fork();
    if (child == 0) {
        body();
        ::_exit(0);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child still runs, so the loop can watch the
    // deadline between naps of 10 ms.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            // By now the killed child has been waited for, so no zombie is left behind.
            return false;
        }
        ::usleep(10000);
    }
    // Ending in time is not enough: a child that died from a signal or left with a nonzero status
    // also gives false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A FIFO, a device or a folder in the file's place reads as a missing file, at once; the next
// write is refused and leaves it as it was.
TEST(RankingFileRead, AnythingButARegularFileIsAReadError) {
    RankingFolder folder;
    // Nothing ever opens this FIFO for writing, so a plain blocking open for reading would wait
    // forever. /dev/zero is the opposite case, with data that never ends.
    ASSERT_EQ(::mkfifo(folder.path("fifo.csv").c_str(), 0644), 0);
    std::filesystem::create_directory(folder.path("folder.csv"));
    for (std::string path : {folder.path("fifo.csv"), std::string("/dev/zero"), folder.path("folder.csv")}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(endsWithin(10, [&] {
            TracedPlatform platform;
            RankingTable full = readFullTable(path.c_str());
            RankingTable top = readTopTen(path.c_str());
            bool told = platform.traced(R"("event":"log","text":"read error\n")");
            // The status is the only way back to the parent, so the three conditions are folded
            // into exit code 1.
            if (full.count != 0 || top.count != 0 || !told) ::_exit(1);
        }));
    }
    EXPECT_FALSE(writeTable(tableOf({record("New", 2, 500, 0)}), folder.path("fifo.csv").c_str()));
    EXPECT_TRUE(std::filesystem::is_fifo(folder.path("fifo.csv")));
}

// The place is found from the record nearest in points: before it if the new result is higher,
// after it otherwise. For 1200 the distances to 3000, 1500 and 900 are 1800, 300 and 300; the
// earlier 1500 wins the tie, and 1200 is lower, so the place is 2. For 1600 the nearest is again
// 1500, but 1600 is higher, so the place is 1. Between INT_MIN and INT_MAX the distance is
// 4294967295, which does not fit an int.
TEST(RankingFilePlace, Cases) {
    struct Case {
        std::vector<int> points;
        int newPoints, place;
    } cases[] = {
        {{3000, 1500, 900}, 1200, 2},  // equal distance keeps the earlier record
        {{3000, 1500, 900}, 1600, 1},
        {{3000, 1500, 1500, 900}, 1500, 2},  // directly after the first equal entry
        {{3000, 1500, 900}, 4000, 0},
        {{3000, 1500, 900}, 100, 3},
        {{}, 500, 0},
        {{INT_MAX, 0, INT_MIN}, INT_MIN, 3},  // distances beyond 32 bits
        {{INT_MIN}, INT_MAX, 0},
    };
    for (const Case& c : cases) {
        std::vector<RankRecord> records;
        for (int p : c.points) records.push_back(record("X", 1, p, 0));
        EXPECT_EQ(findPlace(tableOf(records), c.newPoints), c.place)
            << "points " << c.newPoints << " into " << c.points.size() << " records";
    }
}

TEST(RankingFileWrite, WritesTheGameFormatAndReadsBackTheSameRecords) {
    RankingFolder folder;
    TracedPlatform platform;
    const std::string katakana = "\x83\x67\x83\x8B\x83\x81";  // トルメ in CP932
    RankingTable table =
        tableOf({record(katakana, 200, 9000, 12), record("NoName", 3, 4500, 7), record("Low", 1, -20, 0)});
    ASSERT_TRUE(writeTable(table, folder.path().c_str()));
    // The name's bytes go out unchanged, with no conversion to another encoding, and the level of
    // 200 appears as the -56 it was stored as.
    EXPECT_EQ(folder.read(), katakana + ",-56,9000,12\r\nNoName,3,4500,7\r\nLow,1,-20,0\r\n");
    EXPECT_TRUE(platform.traced(R"("event":"ranking-write","records":3,"ok":true)"));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"RankData.csv"}) << "temporary file left";
    struct stat info {};
    ASSERT_EQ(::stat(folder.path().c_str(), &info), 0);
    EXPECT_NE(info.st_mode & 0044, 0u) << "the ranking must stay readable by others";

    RankingTable again = readFullTable(folder.path().c_str());
    EXPECT_EQ(rowsOf(again), rowsOf(table));
    EXPECT_EQ(again.count, 3);
}

TEST(RankingFileWrite, NameWithoutZeroByteStopsAtItsField) {
    RankingFolder folder;
    RankRecord full = record("", 1, 2, 3);
    // Fills the whole field, so there is no zero byte to end the name. The writer must stop by the
    // field's size and puts out 63 bytes, the longest name the reader keeps.
    std::memset(full.name, 'N', sizeof full.name);
    ASSERT_TRUE(writeTable(tableOf({full}), folder.path().c_str()));
    EXPECT_EQ(folder.read(), std::string(63, 'N') + ",1,2,3\r\n");
}

TEST(RankingFileWrite, ResultEntersAtItsPlaceAndReplacesACutOffRecord) {
    struct Case {
        const char* what;
        std::string before;
        int points;
        std::string after;
    } cases[] = {
        {"between 1500 and 900", "A,1,3000,0\r\nB,1,1500,0\r\nC,1,900,0\r\n", 1200,
         "A,1,3000,0\r\nB,1,1500,0\r\nNew,4,1200,9\r\nC,1,900,0\r\n"},
        {"over the remains of a cut-off record", "A,1,3000,0\r\nCut,9,99", 100, "A,1,3000,0\r\nNew,4,100,9\r\n"},
        {"into an empty file", "", 5, "New,4,5,9\r\n"},
    };
    RankingFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = folder.write(c.before);
        RankingTable table = readFullTable(path.c_str());
        // The place is worked out from the table as read, so a cut-off record plays no part in it.
        // With "Cut,9,99" unfinished, the only record is A with 3000 points; 100 is lower, the
        // place is 1, and the remains of Cut are not written back.
        insertRecord(table, findPlace(table, c.points), record("New", 4, c.points, 9));
        ASSERT_TRUE(writeTable(table, path.c_str()));
        EXPECT_EQ(folder.read(), c.after);
    }
}

TEST(RankingFileWrite, FailureIsReportedAndLeavesNothingBehind) {
    RankingFolder folder;
    TracedPlatform platform;
    RankingTable table = tableOf({record("A", 1, 10, 0), record("B", 1, 5, 0)});

    // The folder "missing" does not exist, so no file can be made there. The trace still reports
    // the two records that were to be written.
    EXPECT_FALSE(writeTable(table, folder.path("missing/RankData.csv").c_str()));
    EXPECT_TRUE(platform.traced(R"("event":"ranking-write","records":2,"ok":false)"));
    EXPECT_TRUE(platform.traced(R"("event":"log","text":"write error)"));

    // A folder in the file's place: the new ranking is written beside it but cannot take its
    // name, and the file beside it is cleared away.
    std::filesystem::create_directory(folder.path());
    EXPECT_FALSE(writeTable(table, folder.path().c_str()));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"RankData.csv"});
    EXPECT_TRUE(std::filesystem::is_directory(folder.path()));
}

// The runner can make every write fail, as a full or locked disk does: the failure is told on
// the log, the trace and stderr, and the old file stays as it was.
TEST(RankingFileWrite, RefusedWriteKeepsTheOldFileAndSaysSo) {
    RankingFolder folder;
    const std::string path = folder.write("Old,1,100,0\r\n");
    platform::HeadlessOptions options;
    options.refuseWrites = true;
    // Declared before the platform is set up because the sink holds a reference to it and must not
    // outlive it.
    std::vector<std::string> traceLines;
    options.traceSink = [&traceLines](const std::string& line) { traceLines.push_back(line); };
    platform::useHeadless(options);
    platform::init(platform::kScreenWidth, platform::kScreenHeight, "test");
    // Capturing starts after init, so the count of exactly one line below covers only what the
    // write itself prints.
    testing::internal::CaptureStderr();
    bool ok = writeTable(tableOf({record("New", 2, 500, 0)}), path.c_str());
    std::string errors = testing::internal::GetCapturedStderr();
    // The platform is shut down and the options are reset before the first expectation, so later
    // tests in this process do not inherit the refused writes.
    platform::shutdown();
    platform::useHeadless({});

    EXPECT_FALSE(ok);
    EXPECT_EQ(folder.read(), "Old,1,100,0\r\n");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"RankData.csv"});
    EXPECT_NE(errors.find("torumerika: cannot write " + path), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    auto traced = [&](const std::string& fragment) {
        return std::any_of(traceLines.begin(), traceLines.end(),
                           [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
    };
    EXPECT_TRUE(traced(R"("event":"ranking-write","records":1,"ok":false)"));
    EXPECT_TRUE(traced(R"("event":"log","text":"write error)"));
}

// A linked ranking file stays a link and its target gets the records; the file keeps its mode.
TEST(RankingFileWrite, LinkStaysALinkAndTheModeIsKept) {
    RankingFolder folder;
    std::filesystem::create_directory(folder.path("elsewhere"));
    folder.write("Old,1,100,0\r\n", "elsewhere/real.csv");
    ::chmod(folder.path("elsewhere/real.csv").c_str(), 0640);
    // A relative link target is resolved from the folder that holds the link, not from the working
    // directory.
    std::filesystem::create_symlink("elsewhere/real.csv", folder.path());
    ASSERT_TRUE(writeTable(tableOf({record("New", 2, 500, 0)}), folder.path().c_str()));

    EXPECT_TRUE(std::filesystem::is_symlink(folder.path()));
    EXPECT_EQ(folder.read("elsewhere/real.csv"), "New,2,500,0\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(folder.path("elsewhere/real.csv").c_str(), &info), 0);
    // The mask covers all permission bits, including set-user-ID, set-group-ID and sticky, so the
    // mode must match exactly.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path("elsewhere")))
        beside.push_back(entry.path().filename().string());
    // The listing is of the target's folder, to catch a temporary file left next to the real file
    // and not next to the link.
    EXPECT_EQ(beside, std::vector<std::string>{"real.csv"});
}

// In a folder where the file may be changed but no file added, the ranking is rewritten in
// place, as a plain writer would, and stderr says so. Run as a user the folder refuses (root
// passes every permission check, so a root test run drops to nobody in a child).
TEST(RankingFileWrite, FolderWithoutNewFilesGetsTheFileRewrittenInPlace) {
    RankingFolder folder;
    const std::string path = folder.write("Old,1,100,0\r\n");
    ::chmod(path.c_str(), 0666);
    ::chmod(folder.folder().c_str(), 0555);
    // The child's stderr comes back through this pipe, since the message is printed in another
    // process.
    int errors[2];
    ASSERT_EQ(::pipe(errors), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(errors[1], 2);
        // The group is changed first, because once the user id is dropped the process no longer
        // has the right to change its group. Status 3 keeps a failed switch apart from a failed
        // write, which gives 1.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        ::_exit(writeTable(tableOf({record("New", 2, 500, 0)}), path.c_str()) ? 0 : 1);
    }
    ::close(errors[1]);
    std::string told;
    char buffer[256];
    // Reading goes on until every write end is closed, which is why the parent closes its own copy
    // beforehand. Doing this before waitpid also means that a child with much to say cannot block
    // on a full pipe while the parent waits for it.
    for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) > 0;) told.append(buffer, n);
    ::close(errors[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(folder.folder().c_str(), 0700);

    // The checks come after the folder has its write permission back, so a failed assertion does
    // not leave a folder that cannot be emptied.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << told;
    EXPECT_EQ(folder.read(), "New,2,500,0\r\n");
    EXPECT_NE(told.find("rewritten in place"), std::string::npos) << told;
}

// Temporary files a killed writer left beside the ranking are cleared away by the next write;
// files a player keeps there, whatever their names, stay.
TEST(RankingFileWrite, OnlyTheGamesOwnLeftoversAreRemoved) {
    RankingFolder folder;
    folder.write("half a rank", ".RankData.csv.torumerika-a1B2c3");
    folder.write("half a rank", ".RankData.csv.torumerika-Zz9Zz9");
    // Each of these names misses the pattern of the two leftovers above in some way: the first has
    // more than six characters after the dash, and the others lack the leading dot or the
    // "torumerika-" part.
    const std::vector<std::string> kept = {".RankData.csv.torumerika-toolong7",
                                           ".bashrc",
                                           "Other.csv.a1B2c3",
                                           "RankData.csv.2024q1",
                                           "RankData.csv.a1B2c3",
                                           "RankData.csv.backup",
                                           "RankData.csv.bak"};
    for (const std::string& name : kept) folder.write("keep", name);
    // Another game's file in the making: its writer holds the lock on it until the rename.
    const std::string making = folder.write("another game's new rank", ".RankData.csv.torumerika-Wr1t3s");
    const int writer = ::open(making.c_str(), O_RDONLY | O_CLOEXEC);
    // A flock lock belongs to the open file and not to the process. Another open of the same file
    // in writeTable therefore meets this lock as if a second program held it.
    ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
    ASSERT_TRUE(writeTable(tableOf({record("New", 2, 500, 0)}), folder.path().c_str()));
    ::close(writer);
    EXPECT_EQ(folder.read(".RankData.csv.torumerika-Wr1t3s"), "another game's new rank");
    // Removed before the folder is listed, because it was rightly spared and would otherwise
    // appear among the names.
    std::filesystem::remove(making);
    std::vector<std::string> names = folder.entries();
    // A directory listing has no fixed order, so both lists are sorted before they are compared.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = kept;
    expected.push_back("RankData.csv");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    for (const std::string& name : kept) EXPECT_EQ(folder.read(name), "keep") << name;
}

// A ranking path that names a folder (a slash at its end, or a folder that is there) is refused
// with a message, and the folder's own files are not touched.
TEST(RankingFileWrite, APathNamingAFolderIsRefusedAndItsFilesStay) {
    RankingFolder folder;
    TracedPlatform platform;
    // Listed in sorted order, because the sorted folder listing is compared with it directly.
    const std::vector<std::string> dotfiles = {".bashrc", ".mailrc", ".nanorc", ".zshenv"};
    for (const std::string& name : dotfiles) folder.write("mine", name);
    const RankingTable table = tableOf({record("New", 2, 500, 0)});
    for (const std::string& path : {folder.folder() + "/", folder.folder()}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(writeTable(table, path.c_str())) << path;
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("names a folder"), std::string::npos) << errors;
    }
    std::vector<std::string> names = folder.entries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, dotfiles);
}

// A FIFO or a device in the ranking's place, named directly or through a link, is refused and
// stays what it was: replacing it with a file would take it from the whole machine.
TEST(RankingFileWrite, AnythingButARegularFileIsRefusedAndLeftAsItWas) {
    RankingFolder folder;
    TracedPlatform platform;
    ASSERT_EQ(::mkfifo(folder.path("fifo").c_str(), 0600), 0);
    std::vector<std::string> specials = {"fifo"};
    // A private twin of /dev/null: a broken writer would replace it, never the machine's own.
    if (::geteuid() == 0 && ::mknod(folder.path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        specials.push_back("null");
    for (const std::string& special : specials) {
        // The link holds just the bare name, which resolves within the same folder.
        std::filesystem::create_symlink(special, folder.path("link-" + special));
        for (const std::string& name : {special, "link-" + special}) {
            testing::internal::CaptureStderr();
            EXPECT_FALSE(writeTable(tableOf({record("New", 2, 500, 0)}), folder.path(name).c_str())) << name;
            const std::string errors = testing::internal::GetCapturedStderr();
            EXPECT_NE(errors.find("not a regular file"), std::string::npos) << errors;
        }
        struct stat info {};
        // lstat looks at the entry itself, so a link put in its place would not pass for the
        // special file.
        ASSERT_EQ(::lstat(folder.path(special).c_str(), &info), 0);
        EXPECT_TRUE(special == "fifo" ? S_ISFIFO(info.st_mode) : S_ISCHR(info.st_mode)) << special;
        EXPECT_TRUE(std::filesystem::is_symlink(folder.path("link-" + special)));
    }
    // Each special file and its link make two entries; a temporary file left by a refused write
    // would raise the number.
    EXPECT_EQ(folder.entries().size(), specials.size() * 2);
}

// A record another game wrote after this one read the table stays in the ranking.
TEST(RankingFileSave, ARecordWrittenMeanwhileByAnotherGameIsKept) {
    RankingFolder folder;
    TracedPlatform platform;
    const std::string path = folder.write("A,1,300,0\r\n");
    const RankingTable mine = readFullTable(path.c_str());
    // Both tables are read before either game saves, so neither knows of the other's record.
    const RankingTable theirs = readFullTable(path.c_str());
    ASSERT_TRUE(saveRecord(theirs, record("Theirs", 2, 500, 0), path.c_str()));
    ASSERT_TRUE(saveRecord(mine, record("Mine", 1, 100, 0), path.c_str()));
    // Written from its own old table, the second save would lose Theirs. Placed in the file as it
    // now stands, with 500 and 300, a result of 100 is nearest to 300 and lower, so it goes last.
    EXPECT_EQ(folder.read(), "Theirs,2,500,0\r\nA,1,300,0\r\nMine,1,100,0\r\n");
}

// A game alone writes exactly what inserting its result into the table it read at the start
// writes, whatever the file held: the second reading changes nothing.
TEST(RankingFileSave, AloneItWritesTheBytesOfTheTableReadAtTheStart) {
    const char* kBefore[] = {nullptr,
                             "",
                             "A,1,300,0\r\nB,1,100,0\r\n",
                             "A,1,300,0\r\nB,4,5",
                             "A\tB,1,2,3\r\n/ note\r\nC,9,90,9\r\n",
                             "short,1\r\nD,2,200,2\r\n"};
    for (const char* before : kBefore) {
        // Two folders start with the same content: one gets its result through saveRecord, the
        // other through insertRecord and writeTable.
        RankingFolder saved, plain;
        TracedPlatform platform;
        if (before) {
            saved.write(before);
            plain.write(before);
        }
        const RankRecord result = record("New", 3, 150, 4);
        RankingTable table = readFullTable(saved.path().c_str());
        ASSERT_TRUE(saveRecord(table, result, saved.path().c_str()));
        // Changes the table, so it must come after saveRecord, which needs it as it was read at
        // the start.
        insertRecord(table, findPlace(table, result.points), result);
        ASSERT_TRUE(writeTable(table, plain.path().c_str()));
        EXPECT_EQ(saved.read(), plain.read()) << (before ? before : "(no file)");
    }
}

// Two games saving into one ranking at the same moments lose no record.
TEST(RankingFileSave, GamesSavingAtOnceLoseNoRecord) {
    RankingFolder folder;
    TracedPlatform platform;
    const std::string path = folder.path();
    constexpr int kGames = 2, kSaves = 100;
    std::vector<pid_t> children;
    for (int game = 0; game < kGames; ++game) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool ok = true;
            for (int k = 0; k < kSaves; ++k) {
                // The other child may write between this read and the save below, and that is the
                // moment the test is after.
                const RankingTable atStart = readFullTable(path.c_str());
                const std::string name = "G" + std::to_string(game) + "-" + std::to_string(k);
                // The call stands before "&& ok" so that it still runs after an earlier failure;
                // the other way round, one failed save would skip all the later ones.
                ok = saveRecord(atStart, record(name, 1, 1000 * game + k, 0), path.c_str()) && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    RankingTable table = readFullTable(path.c_str());
    std::vector<std::string> names;
    for (const Row& row : rowsOf(table)) names.push_back(row.name);
    std::sort(names.begin(), names.end());
    // Each name joins the game and the save number, so two games with 100 saves each must leave
    // 200 different names.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kGames * kSaves));
    // unique only finds neighbours that are equal, hence the sort before it. It returns end() when
    // it has nothing to drop.
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

// A writer killed at any moment leaves the old ranking or the new one, whole.
TEST(RankingFileWrite, KilledWriterLeavesOldOrNewRankingWhole) {
    RankingFolder folder;
    const std::string path = folder.path();
    RankingTable oldTable = tableOf({record("Old", 1, 100, 0), record("Older", 1, 50, 0)});
    std::vector<RankRecord> many;
    // So many records make the write long enough for a kill to land in the middle of it. The
    // remainder by 40 keeps the level within 8 bits.
    for (int k = 0; k < 30000; ++k) many.push_back(record("NewPlayer" + std::to_string(k), k % 40, 900000 - k, k));
    RankingTable newTable = tableOf(many);

    ASSERT_TRUE(writeTable(newTable, path.c_str()));
    const std::string newBytes = folder.read();
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(writeTable(oldTable, path.c_str()));
    const std::string oldBytes = folder.read();
    ASSERT_TRUE(writeTable(newTable, path.c_str()));
    // The time runs from before the old table's write, so it covers both writes and the read
    // between them. Delays drawn up to this length can fall before, during or after the child's
    // write.
    long long writeMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();

    // A fixed seed gives the same delays in each run, though where the kill lands still depends on
    // the machine.
    std::mt19937 random(1979);
    std::uniform_int_distribution<long long> delay(0, std::max(writeMicros, 2000LL));
    int sawOld = 0, sawNew = 0;
    for (int round = 0; round < 60; ++round) {
        // Each round starts again from the old ranking; otherwise a round in which the child got
        // nothing done could not be told from one in which it finished.
        ASSERT_TRUE(writeTable(oldTable, path.c_str()));
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            writeTable(newTable, path.c_str());
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        std::string bytes = folder.read();
        ASSERT_TRUE(bytes == oldBytes || bytes == newBytes)
            << "round " << round << ": " << bytes.size() << " bytes, neither ranking";
        (bytes == oldBytes ? sawOld : sawNew)++;
        // A killed child can leave its temporary file behind, which is cleared here so that each
        // round starts with the ranking alone.
        for (const std::string& name : folder.entries())
            if (name != "RankData.csv") std::filesystem::remove(folder.path(name));
    }
    // The split is printed and not checked, because it depends on timing and either number may be
    // 0.
    std::printf("killed writer: %d rounds kept the old ranking, %d the new\n", sawOld, sawNew);
}

}  // namespace
