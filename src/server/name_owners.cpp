/*
 * Ties each folded name to the player who claimed it first. nameRefusal only asks, while takeName
 * claims the name for the player stored with the submission and giveUpName undoes that claim. All
 * of them compare through nameKey, as do the folded names that keepNameKey and foldRecordNames
 * write on the records.
 */
#include "server/name_owners.h"

#include "server/name_key.h"
#include "server/sha256_hex.h"

namespace server {
namespace {

std::string ownedBy(SqlConnection& c, const std::string& key) {
    auto rows = c.run("SELECT player FROM name_owners WHERE name_key = $1", {key});
    return rows.empty() ? "" : rows[0][0].value_or("");
}

std::string refusal(const std::string& name, const std::string& player) {
    if (player.empty())
        return "name: \"" + name +
               "\" belongs to a player who ranked it first; a game sent without that player's key "
               "cannot be ranked under it";
    return "name: \"" + name +
           "\" belongs to another player, who ranked it first; play under another name, or "
           "bring that player's key to this game's options";
}

}  // namespace

std::string playerDigest(const std::string& key) { return key.empty() ? "" : sha256Hex(key); }

bool isPlayerKey(const std::string& key) {
    if (key.size() < 32 || key.size() > 64) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string nameRefusal(SqlConnection& c, const std::string& name, const std::string& player) {
    const std::string key = nameKey(name);
    // A name of spaces alone folds to nothing, so it has no owner and is not refused.
    if (key.empty()) return "";
    const std::string owner = ownedBy(c, key);
    return owner.empty() || owner == player ? "" : refusal(name, player);
}

std::string takeName(SqlConnection& c, const std::string& record, const std::string& name, long long at, bool& took) {
    took = false;
    const std::string key = nameKey(name);
    auto sent = c.run("SELECT player FROM submissions WHERE id = $1", {record});
    const std::string player = sent.empty() ? "" : sent[0][0].value_or("");
    if (key.empty()) return "";
    // A game without a key takes no name; it is ranked under a free one as before.
    if (!player.empty()) {
        // RETURNING yields a row only when this call inserted one. A conflict, even with the same
        // player's earlier claim, leaves `took` false, so there is nothing to undo.
        took = !c.run(
                     "INSERT INTO name_owners (name_key, player, record, at) VALUES ($1, $2, $3, $4)"
                     " ON CONFLICT (name_key) DO NOTHING RETURNING name_key",
                     {key, player, record, at})
                    .empty();
        if (took) return "";
    }
    // Reached without a player or after a conflict; the owner read here may be this same player,
    // who passes.
    const std::string owner = ownedBy(c, key);
    return owner.empty() || owner == player ? "" : refusal(name, player);
}

void giveUpName(SqlConnection& c, const std::string& record, const std::string& name) {
    // Matching the record as well spares a claim made by another record under the same name.
    c.run("DELETE FROM name_owners WHERE name_key = $1 AND record = $2", {nameKey(name), record});
}

void keepNameKey(SqlConnection& c, const std::string& record, const std::string& name) {
    c.run("UPDATE records SET name_key = $1 WHERE id = $2", {nameKey(name), record});
}

void foldRecordNames(SqlConnection& c) {
    // A name that folds to nothing keeps an empty name_key and is selected again on the next call.
    for (const SqlRow& r : c.run("SELECT id, name FROM records WHERE name_key = ''"))
        keepNameKey(c, r[0].value_or(""), r[1].value_or(""));
}

}  // namespace server
