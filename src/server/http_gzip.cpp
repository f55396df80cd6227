#include "server/http_gzip.h"

#include "server/accept_encoding.h"

#include <zlib.h>

namespace server {
namespace {

bool isText(const std::string& type) {
    if (type.rfind("text/", 0) == 0) return type.rfind("text/event-stream", 0) != 0;
    for (const char* kind : {"image/svg+xml", "application/javascript", "application/json", "application/xml",
                             "application/xhtml+xml", "application/manifest+json"})
        if (type.rfind(kind, 0) == 0) return true;
    return false;
}

bool gzip(const std::string& in, std::string& out) {
    z_stream z{};
    // 15 + 16: a gzip wrapper, not zlib's.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    out.resize(deflateBound(&z, in.size()));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int done = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return done == Z_STREAM_END;
}

}  // namespace

bool wantsGzip(const HttpRequest& req, const HttpResponse& res) {
    return !res.body.empty() && !res.has_header("Content-Encoding") && isText(res.get_header_value("Content-Type")) &&
           acceptsCoding(req.get_header_value("Accept-Encoding"), "gzip");
}

void gzipAnswer(const HttpRequest& req, HttpResponse& res) {
    if (!wantsGzip(req, res)) return;
    std::string packed;
    if (!gzip(res.body, packed)) return;
    res.body = std::move(packed);
    res.set_header("Content-Encoding", "gzip");
}

}  // namespace server
