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

// One compressor a thread, reset between answers (making one allocates a quarter of a megabyte).
// The fastest level: under a crowd of browsers reading the board, the default level's
// compression was most of the server's time, for answers a tenth smaller.
class Deflater {
public:
    ~Deflater() {
        if (ready_) deflateEnd(&z_);
    }
    z_stream* take() {
        if (ready_) return deflateReset(&z_) == Z_OK ? &z_ : nullptr;
        // 15 + 16: a gzip wrapper, not zlib's.
        ready_ = deflateInit2(&z_, kLevel, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        return ready_ ? &z_ : nullptr;
    }

private:
    static constexpr int kLevel = Z_BEST_SPEED;
    z_stream z_{};
    bool ready_ = false;
};

}  // namespace

bool gzipText(const std::string& in, std::string& out) {
    thread_local Deflater deflater;
    z_stream* z = deflater.take();
    if (!z) return false;
    out.resize(deflateBound(z, in.size()));
    z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z->avail_in = static_cast<uInt>(in.size());
    z->next_out = reinterpret_cast<Bytef*>(out.data());
    z->avail_out = static_cast<uInt>(out.size());
    const int done = deflate(z, Z_FINISH);
    out.resize(z->total_out);
    return done == Z_STREAM_END;
}

bool wantsGzip(const HttpRequest& req, const HttpResponse& res) {
    return !res.body.empty() && !res.has_header("Content-Encoding") && isText(res.get_header_value("Content-Type")) &&
           acceptsCoding(req.get_header_value("Accept-Encoding"), "gzip");
}

void gzipAnswer(const HttpRequest& req, HttpResponse& res) {
    if (!wantsGzip(req, res)) return;
    std::string packed;
    if (!gzipText(res.body, packed)) return;
    res.body = std::move(packed);
    res.set_header("Content-Encoding", "gzip");
}

}  // namespace server
