#pragma once
// The page's shared ranking (web_shared_ranking.js does the asking and sending): on when a
// ranking server serves the page under /play/, unless the player switched it off beside the
// canvas; the page opened from its own files has none and asks nothing.

#include "platform/platform.h"
#include "platform/session/seed_source.h"

#include <memory>
#include <string>

namespace platform::page {

// Starts it when a server serves the page: the source of the server's seeds for new games, or
// none (then no game is reseeded).
std::unique_ptr<SeedSource> startSharedRanking();
// A result was written in this frame (in the game built on the last seed taken).
void noteSharedResult(const SharedResult& result);
// Its frame is complete in the journal: it goes out with the journal up to there.
void sendSharedResult(const std::string& journal);
// The player's key this browser keeps, as the settings panel beside the canvas shows it (made
// now if there is none); "" when the browser keeps none. And a key kept in its place.
std::string pagePlayerKey();
bool keepPagePlayerKey(const std::string& key, std::string& why);

}  // namespace platform::page
