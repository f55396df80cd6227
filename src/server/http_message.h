#pragma once
// A request as the board's handlers read it and the answer they fill in: the HTTP core's own
// types, with none of its library behind them. The names follow the usual HTTP library words so
// a handler reads as it always did.

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace server {

struct HttpRequest {
    std::string method;
    std::string path;  // percent-decoded, without its query
    std::multimap<std::string, std::string> params;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string remote_addr;
    // The route's groups: [0] the whole path.
    std::vector<std::string> matches;

    bool has_header(const std::string& name) const;
    // The `k`th value of header `name` (names are case-insensitive); "" when none.
    std::string get_header_value(const std::string& name, std::size_t k = 0) const;
    std::size_t get_header_value_count(const std::string& name) const;
    bool has_param(const std::string& key) const;
    std::string get_param_value(const std::string& key) const;
};

struct HttpResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    void set_header(const std::string& name, const std::string& value);
    bool has_header(const std::string& name) const;
    std::string get_header_value(const std::string& name) const;
    void set_content(std::string content, const std::string& type);
    void set_redirect(const std::string& location);
};

// `text` with %XX decoded; '+' taken for a space when `plusIsSpace` (a query's words).
std::string urlDecode(const std::string& text, bool plusIsSpace);

// Splits a request target into its decoded path and query parameters.
void parseTarget(const std::string& target, std::string& path, std::multimap<std::string, std::string>& params);

}  // namespace server
