/*
 * Holds the lookups and setters of a request and its answer, and the decoding of a request target.
 * Headers are kept as a list in arrival order, searched by name without regard to case, so one
 * name may occur several times. parseTarget cuts the target at its separators first and passes
 * each piece through urlDecode afterwards, filling the path and parameters that the lookups and
 * the routes read.
 */
#include "server/http_message.h"

#include <strings.h>

namespace server {
namespace {

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Takes either case of hex digit; -1 marks any other character, which urlDecode uses to leave the
// text as it stands.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool HttpRequest::has_header(const std::string& name) const { return get_header_value_count(name) > 0; }

std::string HttpRequest::get_header_value(const std::string& name, std::size_t k) const {
    // `k` counts down on matching names only, since the && skips the decrement for the others: k =
    // 1 passes over the first match and returns the second.
    for (const auto& [key, value] : headers)
        if (sameName(key, name) && k-- == 0) return value;
    return "";
}

std::size_t HttpRequest::get_header_value_count(const std::string& name) const {
    std::size_t count = 0;
    for (const auto& header : headers) count += sameName(header.first, name);
    return count;
}

bool HttpRequest::has_param(const std::string& key) const { return params.count(key) > 0; }

// A missing parameter and one given without a value both come back as ""; has_param tells them
// apart.
std::string HttpRequest::get_param_value(const std::string& key) const {
    const auto found = params.find(key);
    return found == params.end() ? "" : found->second;
}

// Appends without replacing: setting the same name twice sends two headers, and get_header_value
// sees the first.
void HttpResponse::set_header(const std::string& name, const std::string& value) {
    // A header's value never carries a line break into the answer.
    if (name.find_first_of("\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) return;
    headers.emplace_back(name, value);
}

bool HttpResponse::has_header(const std::string& name) const {
    for (const auto& header : headers)
        if (sameName(header.first, name)) return true;
    return false;
}

std::string HttpResponse::get_header_value(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (sameName(key, name)) return value;
    return "";
}

void HttpResponse::set_content(std::string content, const std::string& type) {
    body = std::move(content);
    // The old type is removed first, so a handler that sets its content twice still sends one
    // Content-Type. erase hands back the next element, which keeps the loop valid.
    for (auto it = headers.begin(); it != headers.end();)
        it = sameName(it->first, "Content-Type") ? headers.erase(it) : it + 1;
    set_header("Content-Type", type);
}

void HttpResponse::set_redirect(const std::string& location) {
    status = 302;
    set_header("Location", location);
}

std::string urlDecode(const std::string& text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        // Both digits must lie inside the text: "%41" becomes "A", while "%4" and "%zz" are copied
        // through unchanged.
        if (c == '%' && k + 2 < text.size()) {
            const int high = hexValue(text[k + 1]), low = hexValue(text[k + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                k += 2;
                continue;
            }
        }
        out += plusIsSpace && c == '+' ? ' ' : c;
    }
    return out;
}

void parseTarget(const std::string& target, std::string& path, std::multimap<std::string, std::string>& params) {
    const std::size_t question = target.find('?');
    // With no '?' the count is npos and the whole target is the path. A '+' stays a plus here;
    // only the query reads it as a space.
    path = urlDecode(target.substr(0, question), false);
    params.clear();
    if (question == std::string::npos) return;
    // Split before decoding, so an escaped "%26" or "%3D" stays part of its name or value.
    const std::string query = target.substr(question + 1);
    std::size_t start = 0;
    // The <= lets start reach the end once, giving an empty pair that is skipped; end + 1 then
    // stops the loop.
    while (start <= query.size()) {
        std::size_t end = query.find_first_of("&", start);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        if (!pair.empty()) {
            // Only the first '=' divides: "a=b=c" gives a the value "b=c", and a bare "a" gets "".
            const std::size_t equals = pair.find('=');
            params.emplace(urlDecode(pair.substr(0, equals), true),
                           equals == std::string::npos ? "" : urlDecode(pair.substr(equals + 1), true));
        }
        start = end + 1;
    }
}

}  // namespace server
