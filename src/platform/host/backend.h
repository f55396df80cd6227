#pragma once
// What differs between the real window and the headless runner: the window, the clock, where
// input comes from, and whether a trace is kept. Everything else (drawing, sound, files) is
// shared by both.

#include "platform/command_line.h"
#include "platform/input_script.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class Backend {
public:
    virtual ~Backend() = default;
    virtual int open(int width, int height, const char* title) = 0;  // 0 on success
    virtual int present() = 0;
    virtual int processMessages() = 0;
    virtual void close() = 0;
    virtual int millis() = 0;
    virtual void sleep(int ms) = 0;
    virtual std::uint32_t seed() = 0;
    virtual void hideCursor() = 0;
    virtual void trace(const std::string& /*jsonFields*/) {}
    // A file was just replaced whole: the back end makes it last (the web page stores it in
    // the browser). False when it could not.
    virtual bool keepFile(const std::string& /*path*/) { return true; }
    // Typed text is wanted (a name field has the focus) or no longer wanted.
    virtual void listenForText(bool /*on*/) {}
    virtual long long frame() const = 0;
    // True while file writes are to fail (the runner's way of testing a full or locked disk).
    virtual bool refusesWrites() const { return false; }
};

// Whether the back end in use refuses file writes right now.
bool writesRefused();

// The input both back ends feed, read through platform.h.
struct InputSnapshot {
    std::uint8_t keys[256] = {};
    int buttons = 0;
    int mouseX = 0, mouseY = 0;
    bool lookedAway = false;  // this frame only: the window lost the focus or was minimised
};
InputSnapshot& input();

// Typed text goes to the active text-entry field (text_entry.cpp).
void deliverTypedText(const std::string& utf8);
// Text still being composed in the desktop's input method (shown after the field's text until
// it is committed through deliverTypedText or dropped with an empty string).
void deliverComposition(const std::string& utf8);
// Makes a file just written last where the back end keeps files (see Backend::keepFile).
bool keepFile(const std::string& path);
// Tells the back end whether a field is listening for typed text (text_entry.cpp).
void listenForText(bool on);
// Keys that edit the active field (Return, Back, Tab, Escape), as scan codes.
void deliverEditKey(int scanCode);
// Whether a press of the key changes the active field (so a journal must keep every press).
bool editsText(int scanCode);

// `replay`, when not null, is played in place of the player's input.
Backend* makeWindowBackend(const GameOptions& options, const std::vector<ScriptEvent>* replay);
}  // namespace platform
