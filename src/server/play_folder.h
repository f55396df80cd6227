#pragma once
// The game's web page served by the ranking server under /play/ (--play DIR, the folder
// ./scripts/web.sh builds): the board's records open in it and play there.

#include "server/http_routes.h"

#include <string>

namespace server {

// Empty when `folder` holds the built page (torumerika.html), else why it cannot be served.
std::string checkPlayFolder(const std::string& folder);

// The answer's type for a file of the page, by its name's ending.
const char* playFileType(const std::string& name);

// GET /play/PATH: the file PATH inside `folder` and never one outside it (no "..", no hidden
// names, no link that leads out); /play/ is the page itself. An empty `folder` answers 404 with
// the reason (the server was started without --play).
void mountPlayFolder(HttpRoutes& http, const std::string& folder);

}  // namespace server
