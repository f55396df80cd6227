/*
 * Reads the server's JSON on one game into a SharedVerdict, then words that as the panel's lines.
 * A body that is no JSON object is read as an empty one, and a field that is missing or of another
 * type stays at -1 or empty. verdictLines() goes by those values to leave out the ranks and
 * addresses that did not come.
 */
#include "platform/network/shared_verdict.h"

#include "platform/platform.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace platform::network {
namespace {

using json = nlohmann::json;

long long whole(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<long long>() : -1;
}

std::string text(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

// Takes formats with up to three %lld; values a format does not name are ignored. A translated
// format must keep their number and type, and text past 199 bytes is cut.
std::string line(const char* format, long long a, long long b = 0, long long c = 0) {
    char out[200];
    std::snprintf(out, sizeof out, format, a, b, c);
    return out;
}

}  // namespace

SharedVerdict readVerdict(const std::string& body, const std::string& server) {
    json state = json::parse(body, nullptr, false);
    if (!state.is_object()) state = json::object();
    SharedVerdict v;
    v.status = text(state, "status");
    v.reason = text(state, "reason").substr(0, 200);
    v.weekRank = whole(state, "weekRank");
    v.weekSize = whole(state, "weekSize");
    v.rank = whole(state, "rank");
    v.allTimeSize = whole(state, "allTimeSize");
    if (const auto best = state.find("best"); best != state.end() && best->is_object()) {
        v.bestRank = whole(*best, "rank");
        v.bestLevel = whole(*best, "level");
        v.bestPoints = whole(*best, "points");
    }
    // The server names the page by its path; the player needs the whole address.
    const std::string watch = text(state, "watch");
    // Only a path is taken: "/watch/7" goes after the server's address, and anything else leaves
    // the line out.
    if (!watch.empty() && watch.front() == '/') v.watch = server + watch;
    // The player's key's digest names the board page of the player's own records.
    const std::string player = text(state, "player");
    // Lowercase hex digits can stand in the address unescaped; "AB12" gives no records page.
    if (!player.empty() && player.size() <= 128 && player.find_first_not_of("0123456789abcdef") == std::string::npos)
        v.records = server + "/?player=" + player;
    return v;
}

std::vector<std::string> verdictLines(const SharedVerdict& v) {
    std::vector<std::string> lines{tr("共有ランキングの判定")};
    // For a refused or held game the reason takes the place of the ranks, even if the server sent
    // some.
    if (v.status == "rejected") {
        lines.push_back(std::string(tr("認められませんでした: ")) + v.reason);
        return lines;
    }
    if (v.status == "held") {
        lines.push_back(std::string(tr("審査待ちです: ")) + v.reason);
        return lines;
    }
    if (v.weekRank > 0 && v.weekSize > 0)
        lines.push_back(line(tr("今週: %lld 位（%lld 人中）"), v.weekRank, v.weekSize));
    // Rank 5 with a size of 80 shows both; without the size the shorter line gives the rank alone.
    if (v.rank > 0 && v.allTimeSize > 0)
        lines.push_back(line(tr("全期間: %lld 位（%lld 人中）"), v.rank, v.allTimeSize));
    else if (v.rank > 0) lines.push_back(line(tr("全期間: %lld 位"), v.rank));
    if (v.bestRank > 0)
        lines.push_back(
            line(tr("あなたの最高: %lld 位（レベル %lld、%lld 点）"), v.bestRank, v.bestLevel, v.bestPoints));
    if (!v.watch.empty()) lines.push_back(tr("再生:") + std::string(" ") + v.watch);
    if (!v.records.empty()) lines.push_back(tr("あなたの記録:") + std::string(" ") + v.records);
    return lines;
}

}  // namespace platform::network
