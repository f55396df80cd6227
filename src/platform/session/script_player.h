#pragma once
// Plays an input script into the frame's input: the runner's whole input, and in the window the
// input of a replayed journal. Keys and buttons hold from the frame they are set in, the pad is
// mapped as in the window, and the counter reads the script's clock where it gives one.

#include "platform/host/backend.h"
#include "platform/session/input_script.h"
#include "platform/session/journal_writer.h"
#include "platform/input/key_map.h"
#include "platform/input/pad_mapping.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptEvent> script);
    // Plays a script others hold too (the runner's options), without a copy of its own: a long
    // journal is held in memory once.
    explicit ScriptPlayer(std::shared_ptr<const std::vector<ScriptEvent>> script);

    // The script's keys are the player's and go through `map` (the runner with --settings); a
    // replayed journal already holds game keys.
    void mapKeys(const KeyMap& map) { keyMap_ = map; }
    // The same, with the map in use now (key_map.h): a change of the player's keys applies at once.
    void followKeyMap() { followsKeyMap_ = true; }

    // The text and key presses the script delivers to a name field go into `journal` too (the
    // runner's --record), which then writes the frame's input from the snapshot.
    void recordInto(JournalWriter* journal) { journal_ = journal; }
    // Whether the script closed the window (rather than ended, or ran on).
    bool closed() const { return closed_; }

    // The script's seed of the random source, if it names one.
    bool hasSeed() const { return hasSeed_; }
    std::uint32_t seed() const { return seed_; }

    // Feeds the input of `frame` (frames come in order). False when the script closes the
    // window or has ended at this frame.
    bool playFrame(long long frame, InputSnapshot& in);

    // Whether file writes fail, as the script's `writes` lines left it (unchanged without one).
    void writesFail(bool& fail) const {
        if (writesSet_) fail = writesFail_;
    }

    // The counter's next reading in the current frame, when the script gives one.
    bool readClock(int& ms);

private:
    void editKey(int gameKey);
    const KeyMap& map() const { return followsKeyMap_ ? keyMap() : keyMap_; }

    std::shared_ptr<const std::vector<ScriptEvent>> script_;
    std::size_t next_ = 0;
    bool hasSeed_ = false;
    std::uint32_t seed_ = 0;
    long long end_ = -1;
    std::uint8_t keys_[256] = {};
    KeyMap keyMap_;
    bool followsKeyMap_ = false;
    int buttons_ = 0;
    int cursorX_ = 0, cursorY_ = 0;
    PadState pad_;
    std::vector<int> clock_;
    std::size_t clockRead_ = 0;
    bool writesSet_ = false, writesFail_ = false;
    JournalWriter* journal_ = nullptr;
    bool closed_ = false;
};

}  // namespace platform
