#pragma once
// Text answers go out gzip-compressed to a client that takes it.

#include "server/http_message.h"

namespace server {

// Compresses `res`'s body in place when its type is text, it is not compressed already and
// `req` accepts gzip.
void gzipAnswer(const HttpRequest& req, HttpResponse& res);
// `in` gzip-compressed into `out`; false when zlib fails.
bool gzipText(const std::string& in, std::string& out);
// Whether gzipAnswer would compress it.
bool wantsGzip(const HttpRequest& req, const HttpResponse& res);

}  // namespace server
