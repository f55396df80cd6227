#pragma once
// The options' page of keys: for each game key the page's settings panel offers too, the keys
// and pad buttons that stand for it. Z (the pad's A) on a row waits for the key or pad button to
// give it: a key becomes that game key's only key (`Z = X`), a pad button stands for it
// (`pad_b = Z`), each one [keys] row of settings.ini as the player would write it, refused with
// the section's warning. Five seconds without a press leave it as it was.

#include <cstdint>
#include <string>

struct Program;

class OptionsKeys {
public:
    explicit OptionsKeys(Program& program) : program_(program) {}
    ~OptionsKeys();
    OptionsKeys(const OptionsKeys&) = delete;
    OptionsKeys& operator=(const OptionsKeys&) = delete;

    void open();
    bool isOpen() const { return open_; }
    // Runs and draws the frame while open; Esc, or Z on its last row, closes it.
    void frame();

    std::int32_t cursor = 0;

private:
    void take(int pressed);
    void draw() const;

    Program& program_;
    bool open_ = false;
    std::int32_t waiting_ = -1;  // the row waiting for its key, or none
    bool released_ = false;      // every key was let go since it began waiting
    std::int32_t waited_ = 0;    // frames
    std::string said_;           // the last change's outcome
};
