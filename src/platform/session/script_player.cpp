/*
 * Turns script events into one input snapshot per frame. An index into the script only moves
 * forward, so playFrame needs frames in rising order. Events change key, button, cursor and pad
 * state kept between frames, while typed text and edit keys are delivered as soon as their event
 * is consumed, before the snapshot is filled. Each playFrame also replaces the clock readings that
 * readClock hands out until the next one.
 */
#include "platform/session/script_player.h"

#include <cstring>
#include <utility>

namespace platform {

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> script)
    : ScriptPlayer(std::make_shared<const std::vector<ScriptEvent>>(std::move(script))) {}

// A null script is replaced by an empty one, so script_ can be dereferenced without a check.
ScriptPlayer::ScriptPlayer(std::shared_ptr<const std::vector<ScriptEvent>> script)
    : script_(script ? std::move(script) : std::make_shared<const std::vector<ScriptEvent>>()) {
    for (const ScriptEvent& event : *script_) {
        // Seeds past frame 0 are a journal's reseeds (session/seed_source.h), not the run's.
        if (event.kind == ScriptEvent::Seed && event.frame == 0 && !hasSeed_) {
            hasSeed_ = true;
            seed_ = event.seed;
        }
        if (event.kind == ScriptEvent::End && end_ < 0) end_ = event.frame;
    }
}

bool ScriptPlayer::playFrame(long long frame, InputSnapshot& in) {
    clock_.clear();
    clockRead_ = 0;
    // The end frame itself is not played: with an end at 120, frame 119 is the last to give input.
    if (end_ >= 0 && frame >= end_) return false;
    bool closed = false;
    bool lookedAway = false;
    const std::vector<ScriptEvent>& script = *script_;
    // Events of frames that were passed over are caught up here too, so held keys and buttons stay
    // right; clock readings are the exception and count only in their own frame.
    while (next_ < script.size() && script[next_].frame <= frame) {
        const ScriptEvent& event = script[next_++];
        switch (event.kind) {
            case ScriptEvent::Key:
                keys_[event.code & 0xFF] = event.down ? 0x80 : 0;
                // keys_ keeps the script's own code, but the edit key goes out as the mapped game
                // key; a negative result means there is none to deliver.
                if (event.down && map().gameKey(event.code) >= 0) editKey(map().gameKey(event.code));
                break;
            case ScriptEvent::Edit:
                if (map().gameKey(event.code) >= 0) editKey(map().gameKey(event.code));
                break;
            case ScriptEvent::Mouse:
                cursorX_ = event.x;
                cursorY_ = event.y;
                break;
            case ScriptEvent::Button:
                if (event.down) buttons_ |= 1 << event.code;
                else buttons_ &= ~(1 << event.code);
                break;
            case ScriptEvent::Text:
                if (journal_) journal_->typed(journalledTyping(event.text));
                deliverTypedText(event.text);
                break;
            case ScriptEvent::Close:
                closed = closed_ = true;
                if (journal_) journal_->closeButton();
                break;
            case ScriptEvent::Clock:
                if (event.frame == frame) clock_.insert(clock_.end(), event.clock.begin(), event.clock.end());
                break;
            case ScriptEvent::Pad: pad_.press(event.code, event.down); break;
            case ScriptEvent::Stick: pad_.setStick(event.x, event.y); break;
            case ScriptEvent::Focus:
                if (event.down) lookedAway = true;
                break;
            case ScriptEvent::Writes:
                writesSet_ = true;
                writesFail_ = event.down;
                break;
            case ScriptEvent::Seed:
            case ScriptEvent::End: break;
        }
        // Closing leaves at once: later events stay unread and the snapshot is not filled.
        if (closed) return false;
    }
    if (capturingRawInput()) std::memcpy(in.keys, keys_, sizeof keys_);
    else map().apply(keys_, in.keys);
    in.buttons = buttons_;
    // The window's own focus changes do not count during a replay: only the journal's.
    in.lookedAway = lookedAway;
    pad_.feed(in, cursorX_, cursorY_);
    in.mouseX = cursorX_;
    in.mouseY = cursorY_;
    return true;
}

void ScriptPlayer::editKey(int gameKey) {
    if (journal_) journal_->editKey(gameKey);
    deliverEditKey(gameKey);
}

// With readings 500 and 516, calls within the frame give 500, 516, 516. False leaves ms untouched,
// and SessionInput::millis then computes the time from the frame number.
bool ScriptPlayer::readClock(int& ms) {
    if (clock_.empty()) return false;
    // Past the readings the frame recorded, the counter stays at its last one.
    ms = clock_[clockRead_ < clock_.size() ? clockRead_ : clock_.size() - 1];
    if (clockRead_ < clock_.size()) ++clockRead_;
    return true;
}

}  // namespace platform
