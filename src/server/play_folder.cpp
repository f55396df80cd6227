#include "server/play_folder.h"

#include "server/accept_encoding.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace server {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPageFile = "torumerika.html";

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void sendMessage(HttpResponse& res, int status, const std::string& message) {
    res.status = status;
    // A short JSON answer as the API gives, so a script can tell why.
    std::string escaped;
    for (char c : message) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    res.set_content("{\"error\":\"" + escaped + "\"}\n", "application/json");
}

// The path below /play/ as safe, relative names: no empty, ".", ".." or hidden names, no
// backslash or NUL. Empty when it must be refused.
bool safeRelative(const std::string& path, fs::path& out) {
    out.clear();
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string name = path.substr(start, slash - start);
        if (name.empty() || name[0] == '.' || name.find('\\') != std::string::npos ||
            name.find('\0') != std::string::npos)
            return false;
        out /= name;
        start = slash + 1;
    }
    return true;
}

// The build's compressed copy of `file` (FILE.br or FILE.gz, cmake/web_precompress.cmake) that
// the request accepts, inside the folder and no older than the file: a copy left from an earlier
// build is never sent for a newer page. Empty when none; `coding` names it.
fs::path precompressed(const fs::path& root, const fs::path& file, const std::string& accepted, std::string& coding) {
    std::error_code error;
    const auto plainTime = fs::last_write_time(file, error);
    if (error) return {};
    for (const auto& [name, ending] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
        if (!acceptsCoding(accepted, name)) continue;
        const fs::path copy = fs::canonical(fs::path(file.string() + ending), error);
        if (error || !fs::is_regular_file(copy, error)) continue;
        const fs::path inside = copy.lexically_relative(root);
        if (inside.empty() || *inside.begin() == "..") continue;
        if (fs::last_write_time(copy, error) < plainTime || error) continue;
        coding = name;
        return copy;
    }
    return {};
}

}  // namespace

std::string checkPlayFolder(const std::string& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return "--play: " + folder + " is not a folder (build the page with ./scripts/web.sh)";
    if (!fs::is_regular_file(fs::path(folder) / kPageFile, error))
        return "--play: " + folder + " holds no " + kPageFile + " (build the page with ./scripts/web.sh)";
    return "";
}

const char* playFileType(const std::string& name) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
        {".ogg", "audio/ogg"},
    };
    for (const auto& [ending, type] : kTypes)
        if (endsWith(name, ending)) return type;
    return "application/octet-stream";
}

void mountPlayFolder(HttpRoutes& http, const std::string& folder) {
    http.Get("/play", [](const HttpRequest&, HttpResponse& res) {
        // Relative addresses in the page (its .js, .wasm, .data) need the trailing slash.
        res.set_redirect("/play/");
    });
    std::error_code error;
    const fs::path root = folder.empty() ? fs::path() : fs::canonical(folder, error);
    http.Get("/play/(.*)", [root](const HttpRequest& req, HttpResponse& res) {
        if (root.empty())
            return sendMessage(res, 404, "this server does not serve the game's page (start it with --play DIR)");
        std::string path = req.matches[1];
        if (path.empty()) path = kPageFile;
        fs::path relative;
        if (!safeRelative(path, relative)) return sendMessage(res, 404, "not found");
        // A link inside the folder that leads out of it is refused like "..".
        std::error_code error;
        const fs::path file = fs::canonical(root / relative, error);
        if (error || !fs::is_regular_file(file, error)) return sendMessage(res, 404, "not found");
        const fs::path inside = file.lexically_relative(root);
        if (inside.empty() || *inside.begin() == "..") return sendMessage(res, 404, "not found");
        const char* type = playFileType(file.filename().string());
        // The build's compressed copy when the browser accepts it; text without one is
        // compressed by the HTTP core as it goes out.
        std::string coding;
        const fs::path copy = precompressed(root, file, req.get_header_value("Accept-Encoding"), coding);
        const fs::path sent = copy.empty() ? file : copy;
        std::ifstream in(sent, std::ios::binary);
        std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) return sendMessage(res, 500, "the file could not be read");
        res.set_header("X-Content-Type-Options", "nosniff");
        // A rebuilt page is fetched again, not taken from the browser's cache half old.
        res.set_header("Cache-Control", "no-cache");
        // The answer depends on what the browser accepts: a cache keeps one per encoding.
        res.set_header("Vary", "Accept-Encoding");
        if (coding.empty()) return res.set_content(std::move(body), type);
        // Sent as it is: the HTTP core compresses only a body not compressed already.
        res.set_header("Content-Encoding", coding);
        res.set_content(std::move(body), type);
    });
}

}  // namespace server
