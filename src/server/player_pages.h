#pragma once
// The answers of the API's player and record pages: a player's records and best with the names
// it owns, and one record with its ranks now. A player is asked for by its key's digest, or by
// its key in a header (never in the address, which proxies and logs keep).

#include "server/board_store.h"

#include <nlohmann/json.hpp>

#include <string>

namespace server {

struct PageAnswer {
    int status = 200;
    nlohmann::json body;
};

// A board entry as the API shows it.
nlohmann::json boardEntryJson(const BoardEntry& e);

// `player` is the digest (64 hex digits) of a player's key.
PageAnswer playerPage(BoardStore& store, const std::string& player);
PageAnswer recordPage(BoardStore& store, const std::string& record, const std::string& week);

}  // namespace server
