/*
 * Puts a notice's detail in place of the first %s in its English or translated text; without a
 * notice, the detail alone is the English line and nothing is shown.
 */
#include "platform/network/ranking_notices.h"

#include "platform/platform.h"

namespace platform::network {
namespace {

std::string filled(const std::string& text, const std::string& detail) {
    const std::size_t at = text.find("%s");
    return at == std::string::npos ? text : text.substr(0, at) + detail + text.substr(at + 2);
}

}  // namespace

std::string RankingLine::english() const { return notice ? filled(notice->english, detail) : detail; }
std::string RankingLine::shown() const { return notice ? filled(tr(notice->japanese), detail) : ""; }

}  // namespace platform::network
