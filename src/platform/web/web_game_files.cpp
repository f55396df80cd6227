// The page's files stand where the game has always looked for them: the page's set-up
// (web_page.js) makes /game the working folder, puts the data in /Item and links
// /Item/RankData.csv into the browser's storage. Nothing to search for, no command line.

#include "platform/host.h"

namespace platform {

int locateGameFiles(const GameOptions&) { return -1; }

}  // namespace platform
