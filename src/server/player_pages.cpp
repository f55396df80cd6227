/*
 * Shapes what the board store returns into a status and a JSON body. Both pages build their
 * entries with boardEntryJson, so a record looks the same in a player's list and on its own page.
 */
#include "server/player_pages.h"

#include "server/iso_week.h"

namespace server {
namespace {

using json = nlohmann::json;

// Empty text becomes JSON null. Parsing runs with exceptions off, so malformed text gives a
// discarded value instead of throwing.
json figuresOrNull(const std::string& figures) {
    return figures.empty() ? json(nullptr) : json::parse(figures, nullptr, false);
}

}  // namespace

json boardEntryJson(const BoardEntry& e) {
    return json{{"rank", e.rank},
                {"name", e.name},
                {"level", e.level},
                {"points", e.points},
                {"levelProgress", e.levelProgress},
                {"record", e.record},
                {"at", isoTime(e.at)},
                {"issued", e.issued},
                {"figures", figuresOrNull(e.figures)}};
}

PageAnswer playerPage(BoardStore& store, const std::string& player) {
    const BoardPage page = store.byPlayer(player, 100);
    json entries = json::array();
    for (const BoardEntry& e : page.entries) entries.push_back(boardEntryJson(e));
    json names = json::array();
    for (const std::string& name : store.namesOf(player)) names.push_back(name);
    // A player with no entries still gets a 200, with an empty list and a null best; otherwise
    // best repeats the first entry in the store's order.
    return {200, json{{"player", player},
                      {"names", names},
                      {"total", page.total},
                      {"best", entries.empty() ? json(nullptr) : entries[0]},
                      {"entries", entries}}};
}

PageAnswer recordPage(BoardStore& store, const std::string& record, const std::string& week) {
    const std::optional<RecordPage> page = store.record(record, week);
    // The id comes from the request, so at most 40 bytes of it are echoed.
    if (!page) return {404, json{{"error", "no record " + record.substr(0, 40)}}};
    json body = boardEntryJson(page->entry);
    // Without a positive week rank both week fields are left out, not sent as zero.
    if (page->weekRank > 0) {
        body["weekRank"] = page->weekRank;
        body["weekSize"] = page->weekSize;
    }
    body["journal"] = "/api/v1/records/" + record + "/journal";
    return {200, body};
}

}  // namespace server
