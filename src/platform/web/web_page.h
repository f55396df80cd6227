#pragma once
// What the game asks of the page around its canvas (web_page.cpp, web_page.js).

#include <cstdint>
#include <string>

namespace platform::page {
// Loads the bundled face into the page's fonts; waits until the browser can draw with it.
void prepare();
// A moment of the page's start, kept as the browser's performance mark "torumerika-MOMENT".
void mark(const char* moment);
// A line for the player, shown under the canvas and on the browser's console.
void say(const std::string& text);
// The run's seed: `seed=` in the page's address when given (tests), else from the clock.
std::uint32_t seed();
void hideCursor();
// Focuses the page's hidden text field (so typed text and the input method reach the game) or
// gives the focus back.
void listenForText(bool on);
// Whether the game shows a name field (listening or not): the touch layer keeps its confirm and
// keyboard buttons while it does.
void showTextField(bool shown);
// One JSON line of the trace, on the console as "trace {...}".
void trace(const std::string& jsonLine);
// A frame was shown: its number and how long the game worked on it (ms, without its sleeps),
// kept on the page for tests and measurements (TORUMERIKA.frame, .frameLog).
void framePresented(long long frame, double busyMillis);
// The game left its loop: the page says so.
void ended();
// Writes the saved folder out to the browser's storage; returns once it is stored (true) or
// failed (false).
bool persist();
// The same without waiting (the journal, stored now and then while the game goes on).
void persistLater();
// Where the session's journal is kept: in the saved folder, so the browser keeps the last one.
std::string journalPath();
// `replay=URL` in the page's address: true, with the journal fetched into `path` or what went
// wrong in `error`; `url` as the address gave it.
bool replayAsked(std::string& path, std::string& url, std::string& error);
}  // namespace platform::page
