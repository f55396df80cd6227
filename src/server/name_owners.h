#pragma once
// Who owns a name on the board: the player whose record was ranked under it first. A player is
// the digest of the key its installation sends; the database's own unique key on the folded name
// (server/name_key.h) decides a race, so two verdicts at once never make two owners.

#include "server/sql_connection.h"

#include <string>

namespace server {

// The digest kept for a player's key: the key itself never reaches the database.
std::string playerDigest(const std::string& key);
// Whether `key` has the form a player key takes: 32 to 64 lowercase hex digits.
bool isPlayerKey(const std::string& key);

// Why `player` (a digest; empty: a game sent without a key) cannot rank a record under `name`;
// empty when it can.
std::string nameRefusal(SqlConnection& c, const std::string& name, const std::string& player);

// The record `record` is about to be ranked under `name`: its player takes the name when it is
// free. Returns why it cannot be ranked, else empty; `took` says whether this call made the
// owner (undone by giveUpName when the record is not ranked after all).
std::string takeName(SqlConnection& c, const std::string& record, const std::string& name, long long at, bool& took);
void giveUpName(SqlConnection& c, const std::string& record, const std::string& name);
// Keeps a ranked record's folded name, which the board's find looks up.
void keepNameKey(SqlConnection& c, const std::string& record, const std::string& name);
// The folded names of the records ranked before they were kept.
void foldRecordNames(SqlConnection& c);

}  // namespace server
