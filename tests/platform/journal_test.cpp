// A session's journal, written as the window writes it and played back as the runner plays it:
// every frame's input, the order of what reached the name field, and the clock come back.

#include "platform/host/backend.h"
#include "platform/session/input_script.h"
#include "platform/session/journal_writer.h"
#include "platform/platform.h"
#include "platform/session/script_player.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace key = platform::key;
using platform::InputSnapshot;

struct Frame {
    InputSnapshot in;
    std::vector<std::string> typed;  // "\x01" + code stands for a key press, else typed text
    std::vector<int> clock;
    bool close = false;
};

std::string press(int code) { return std::string("\x01") + static_cast<char>(code); }

InputSnapshot snapshot(std::vector<int> keys, int buttons, int x, int y) {
    InputSnapshot in;
    for (int code : keys) in.keys[code] = 0x80;
    in.buttons = buttons;
    in.mouseX = x;
    in.mouseY = y;
    return in;
}

std::string tempPath(const char* name) { return ::testing::TempDir() + name + std::to_string(getpid()) + ".replay"; }

// Records `frames` the way the window does: deliveries as they come, the frame's input, then
// the counter's readings while the game runs the frame.
void record(platform::JournalWriter& journal, const std::vector<Frame>& frames) {
    journal.seed(4000000000u);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        for (const std::string& d : frames[f].typed) {
            if (d[0] == '\x01') {
                journal.editKey(static_cast<unsigned char>(d[1]));
                platform::deliverEditKey(static_cast<unsigned char>(d[1]));
            } else {
                journal.typed(d);
                platform::deliverTypedText(d);
            }
        }
        if (frames[f].close) {
            journal.closeButton();
            journal.finish(static_cast<long long>(f));
            return;
        }
        journal.frameInput(static_cast<long long>(f), frames[f].in);
        for (int ms : frames[f].clock) journal.clockRead(static_cast<long long>(f), ms);
    }
    journal.finish(static_cast<long long>(frames.size()) - 1);
}

std::vector<platform::ScriptEvent> load(const std::string& path) {
    std::vector<platform::ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(platform::loadInputScript(path, events, error)) << error;
    return events;
}

TEST(Journal, PlaysBackEveryFrameTheOrderOfTypingAndTheClock) {
    const int virtual3 = 3 * 1000 / 60;
    const std::vector<Frame> frames = {
        {snapshot({}, 0, 100, 50), {}, {17, 20}},
        {snapshot({key::Z}, 0, 100, 50), {press(key::Z), "ab"}, {40}},
        // Back pressed, repeated by the keyboard, then more typing: "ab" -> "a" -> "" -> "c".
        {snapshot({key::Z, key::Back}, 0, 101, 50), {press(key::Back), press(key::Back), "c#\n"}, {41}},
        {snapshot({}, 1, 101, 50), {}, {virtual3, virtual3}},
        {snapshot({key::Return}, 1 | 16, -7, 700), {press(key::Return)}, {}},
        {snapshot({}, 0, -7, 700), {"lost"}, {90}},  // the field closed on Return
        {{}, {}, {}, true},
    };
    int field = platform::createTextEntry(16);
    platform::activateTextEntry(field);
    const std::string path = tempPath("journal");
    {
        platform::JournalWriter journal;
        journal.addFile(path, 0);
        ASSERT_TRUE(journal.recording());
        record(journal, frames);
        EXPECT_FALSE(journal.recording());
    }
    const std::string typed = platform::textEntryText(field);
    EXPECT_EQ(typed, "c#");
    platform::deleteTextEntry(field);

    field = platform::createTextEntry(16);
    platform::activateTextEntry(field);
    platform::ScriptPlayer player(load(path));
    ASSERT_TRUE(player.hasSeed());
    EXPECT_EQ(player.seed(), 4000000000u);
    for (std::size_t f = 0; f + 1 < frames.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        InputSnapshot in;
        ASSERT_TRUE(player.playFrame(static_cast<long long>(f), in));
        EXPECT_EQ(std::memcmp(in.keys, frames[f].in.keys, sizeof in.keys), 0);
        EXPECT_EQ(in.buttons, frames[f].in.buttons);
        EXPECT_EQ(in.mouseX, frames[f].in.mouseX);
        EXPECT_EQ(in.mouseY, frames[f].in.mouseY);
        std::vector<int> readings;
        for (int ms = 0; readings.size() < frames[f].clock.size() && player.readClock(ms);) readings.push_back(ms);
        // Readings equal to the virtual clock are left out of the journal: it gives them anyway.
        if (f == 3 || frames[f].clock.empty()) EXPECT_TRUE(readings.empty());
        else EXPECT_EQ(readings, frames[f].clock);
    }
    InputSnapshot last;
    EXPECT_FALSE(player.playFrame(static_cast<long long>(frames.size()) - 1, last));  // closed
    EXPECT_EQ(platform::textEntryText(field), typed);
    platform::deleteTextEntry(field);
    std::remove(path.c_str());
}

TEST(Journal, PastItsBoundAJournalEndsWhereItStandsAndStillPlays) {
    const std::string path = tempPath("bounded");
    std::vector<Frame> frames;
    for (int f = 0; f < 200; ++f) frames.push_back({snapshot({}, 0, f, f), {}, {f * 40 + 1}});
    {
        platform::JournalWriter journal;
        journal.addFile(path, 400);
        record(journal, frames);
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_LT(text.str().size(), 600u);
    const std::vector<platform::ScriptEvent> events = load(path);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, platform::ScriptEvent::End);
    const long long end = events.back().frame;
    EXPECT_GT(end, 5);
    EXPECT_LT(end, 200);
    platform::ScriptPlayer player(events);
    for (long long f = 0; f < end; ++f) {
        InputSnapshot snap;
        ASSERT_TRUE(player.playFrame(f, snap));
        EXPECT_EQ(snap.mouseX, f);
        int ms = -1;
        EXPECT_TRUE(player.readClock(ms));
        EXPECT_EQ(ms, f * 40 + 1);
    }
    InputSnapshot snap;
    EXPECT_FALSE(player.playFrame(end, snap));
    std::remove(path.c_str());
}

// The page hands the player the journal of a session still going on: it ends before the frame
// under way (whose clock is not all read yet), replays every frame before it, and leaves the
// journal being written whole.
TEST(Journal, TakenWhileStillWrittenItEndsBeforeTheFrameUnderWayAndReplays) {
    const std::string path = tempPath("sofar");
    platform::JournalWriter journal;
    std::string text;
    EXPECT_FALSE(journal.soFar(0, text));  // nothing recorded
    journal.addFile(path, 0);
    journal.seed(7);
    const long long now = 10;
    for (long long f = 0; f <= now; ++f) {
        journal.frameInput(f, snapshot({}, 0, static_cast<int>(f), 1));
        journal.clockRead(f, static_cast<int>(f * 20 + 3));
    }
    ASSERT_TRUE(journal.soFar(now, text));
    std::istringstream in(text);
    std::vector<platform::ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(platform::parseInputScript(in, events, error)) << error << "\n" << text;
    platform::ScriptPlayer player(events);
    EXPECT_EQ(player.seed(), 7u);
    for (long long f = 0; f < now; ++f) {
        InputSnapshot snap;
        ASSERT_TRUE(player.playFrame(f, snap)) << f;
        EXPECT_EQ(snap.mouseX, f);
        int ms = -1;
        EXPECT_TRUE(player.readClock(ms));
        EXPECT_EQ(ms, f * 20 + 3);
    }
    InputSnapshot snap;
    EXPECT_FALSE(player.playFrame(now, snap));

    // The session goes on and its own journal ends where the session does, once.
    journal.frameInput(now + 1, snapshot({}, 0, 50, 1));
    journal.finish(now + 1);
    const std::vector<platform::ScriptEvent> whole = load(path);
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(whole.back().kind, platform::ScriptEvent::End);
    EXPECT_EQ(whole.back().frame, now + 2);
    ASSERT_TRUE(journal.soFar(now + 5, text));
    EXPECT_EQ(text.find("# the journal as it stood"), std::string::npos);
    std::remove(path.c_str());
}

TEST(Journal, AFileThatCannotBeWrittenRecordsNothingAndStopsNothing) {
    platform::JournalWriter journal;
    journal.addFile("/nonexistent-folder/journal.replay", 0);
    EXPECT_FALSE(journal.recording());
    record(journal, {{snapshot({key::Z}, 1, 3, 4), {"x"}, {5}}});
}

// A FIFO as --record or as the last session's journal: nobody reads it, so opening it for
// writing would wait for ever before the first frame. It is refused at once; if it waited, the
// test opens the reading end itself so that the writer comes loose, and fails.
TEST(Journal, APipeOrADeviceIsRefusedWithoutWaiting) {
    char folder[] = "/tmp/journal-fifo-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/journal.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        auto opened = std::async(std::launch::async, [&] {
            platform::JournalWriter journal;
            journal.addFile(path, 0);
            return journal.recording();
        });
        const bool waited = opened.wait_for(std::chrono::seconds(3)) != std::future_status::ready;
        if (waited) ::close(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
        EXPECT_FALSE(waited) << "opening the journal waited for a reader";
        EXPECT_FALSE(opened.get());
    }
    struct stat info {};
    EXPECT_TRUE(::stat(fifo.c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
    std::remove(fifo.c_str());
    ::rmdir(folder);
}

}  // namespace
