#pragma once
// The options: the player's settings, one row each, over the title or the pause screen. O (the
// pad's Y) opens it; Up and Down choose a row (wrapping), Left and Right change its value (Z,
// the pad's A, steps it forward round to its first, and starts typing the ranking server's
// address or a player key carried from another installation, or opens the page of keys), Esc (the pad's Start or Back)
// or the last row closes it. Each change is kept in settings.ini at once and applied at once. O is a key neither screen
// ever read, so every journal recorded before the options existed replays as it did.

#include "frontend/options_keys.h"

#include <cstdint>

struct Program;

class OptionsScreen {
public:
    explicit OptionsScreen(Program& program) : program_(program), keys_(program) {}
    ~OptionsScreen();
    OptionsScreen(const OptionsScreen&) = delete;
    OptionsScreen& operator=(const OptionsScreen&) = delete;

    // Opens on the frame O goes down (no choice of the screen below waiting); while open it
    // runs and draws the frame. True when it took the frame: the screen below then does
    // nothing, also until the Z or Esc that closed it is let go.
    bool frame();
    bool isOpen() const { return open_; }

    std::int32_t cursor = 0;

private:
    void step(int direction, bool round);
    void draw() const;
    void startTyping();
    void finishTyping(bool keep);
    void finishTypingKey(bool keep);

    Program& program_;
    bool open_ = false;
    bool swallowing_ = false;        // closed: the keys that closed it are still held
    std::int32_t serverEntry_ = -1;  // the address being typed, or none
    std::int32_t keyEntry_ = -1;     // a player key being typed (a secret field), or none
    OptionsKeys keys_;               // its page of keys, while open
};
