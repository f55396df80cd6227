#pragma once
// What differs between back ends: the window, the clock, where input comes from, and where the
// trace goes. Everything else (drawing, sound, files) is shared; host/host.cpp answers the
// game's calls through the back end in use.

#include "platform/input/input_snapshot.h"
#include "platform/input/text_entry.h"

#include <cstdint>
#include <string>

namespace platform {

class SeedSource;
struct SharedResult;
struct Settings;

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
    // One event of the game: the fields of its JSON line, without the frame (session/trace_line.h).
    virtual void trace(const std::string& /*jsonFields*/) {}
    // A file was just replaced whole: the back end makes it last (the web page stores it in
    // the browser). False when it could not.
    virtual bool keepFile(const std::string& /*path*/) { return true; }
    // Typed text is wanted (a name field has the focus) or no longer wanted.
    virtual void listenForText(bool /*on*/) {}
    // A field stands on the screen (the result screen's name), listening or not, or none does.
    virtual void showTextField(bool /*shown*/) {}
    // Whether the sound device is opened for this back end (the runner opens it only when asked).
    virtual bool opensSound() const { return true; }
    virtual long long frame() const = 0;
    // Where seeds the ranking server issued come from (session/seed_source.h); none by default,
    // and then no game is reseeded.
    virtual SeedSource* seedSource() { return nullptr; }
    // The game reseeded its random source with `seed` in this frame: the journal records it.
    // `ownScenery`: the scenery draws from a source of its own from here on (format 3).
    virtual void reseeded(std::uint32_t /*seed*/, bool /*ownScenery*/) {}
    // A result for the shared ranking, written during this frame; a back end without one
    // ignores it.
    virtual void shareResult(const SharedResult& /*result*/) {}
    // The player's key as the options show it (platform.h's playerKeyShown()): the one kept, made
    // now if there is none; "" where none is kept (a replay among them). keepPlayerKey() puts
    // `key` in its place; where none is kept it keeps nothing and succeeds.
    virtual std::string playerKey() { return ""; }
    virtual bool keepPlayerKey(const std::string& /*key*/, std::string& /*why*/) { return true; }
    // The player changed a setting through the game (changeSetting): the back end applies what
    // is its own (the window's mode and scale, the language, the shared ranking).
    virtual void settingsChanged(const Settings& /*before*/) {}
    // True while file writes are to fail (the runner's way of testing a full or locked disk).
    virtual bool refusesWrites() const { return false; }
};

// Whether the back end in use refuses file writes right now.
bool writesRefused();
// Makes a file just written last where the back end keeps files (see Backend::keepFile).
bool keepFile(const std::string& path);
// Tells the back end whether a field is listening for typed text (text_entry.cpp).
void listenForText(bool on);
// Tells the back end whether any text-entry field exists (text_entry.cpp).
void showTextField(bool shown);

}  // namespace platform
