// Fuzz target for the input-script and journal reader: any bytes are either refused with a line
// and a reason, or give events that keep the reader's promises (frame order, a journal's bounds
// and its one `end` last, a clock that never runs back), read the same a second time, and play
// through the script player frame by frame without a fault.

#include "platform/input/input_snapshot.h"
#include "platform/session/input_script.h"
#include "platform/session/script_player.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool sameEvents(const std::vector<platform::ScriptEvent>& a, const std::vector<platform::ScriptEvent>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        const platform::ScriptEvent& x = a[k];
        const platform::ScriptEvent& y = b[k];
        if (x.frame != y.frame || x.kind != y.kind || x.code != y.code || x.down != y.down || x.x != y.x ||
            x.y != y.y || x.text != y.text || x.seed != y.seed || x.clock != y.clock)
            return false;
    }
    return true;
}

std::vector<platform::ScriptEvent> parse(const std::string& text, bool& ok, std::string& error) {
    std::istringstream in(text);
    std::vector<platform::ScriptEvent> events;
    ok = platform::parseInputScript(in, events, error);
    return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::ScriptEvent;
    // A journal's header for this game's release, where the input asks for one with a first
    // byte of 'J': otherwise almost every input would stop at the header.
    std::string text(reinterpret_cast<const char*>(data), size);
    if (!text.empty() && text[0] == 'J') text = platform::journalHeader() + "\n" + text.substr(1);
    bool ok = false;
    std::string error;
    const std::vector<ScriptEvent> events = parse(text, ok, error);
    if (!ok) {
        if (error.rfind("line ", 0) != 0 && error.rfind("frame ", 0) != 0) std::abort();
        return 0;
    }
    const bool journal = text.rfind(platform::kJournalMagic, 0) == 0;
    long long lastFrame = 0, lastReading = -1;
    int ends = 0;
    for (const ScriptEvent& event : events) {
        if (event.frame < lastFrame || event.frame < 0) std::abort();
        lastFrame = event.frame;
        if (journal && event.frame > platform::kMostJournalFrames) std::abort();
        if (event.kind == ScriptEvent::End) ++ends;
        if (event.kind == ScriptEvent::Clock)
            for (int reading : event.clock) {
                if (reading < 0 || (journal && reading < lastReading)) std::abort();
                lastReading = reading;
            }
    }
    if (journal && (ends != 1 || events.empty() || events.back().kind != ScriptEvent::End)) std::abort();

    bool again = false;
    std::string error2;
    if (!sameEvents(events, parse(text, again, error2)) || !again) std::abort();

    // Play only the frames that hold events: the others change nothing, and a journal may
    // reach a million frames.
    platform::ScriptPlayer player(events);
    platform::InputSnapshot in;
    for (const ScriptEvent& event : events) {
        if (!player.playFrame(event.frame, in)) break;
        int ms = 0;
        for (int k = 0; k < 4 && player.readClock(ms); ++k)
            if (ms < 0) std::abort();
    }
    return 0;
}
