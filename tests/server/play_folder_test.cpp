// The game's web page served under /play/ (--play DIR): its files with their types, nothing
// from outside the folder, and a clear refusal to start without a built page.

#include "server/api_client.h"
#include "server/server_process.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <fstream>

namespace {

using namespace servertest;

// The temporary stream closes at the end of the statement, so the text is on disk when the call
// returns. Binary mode and the string's own length keep zero bytes intact.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Options shared by the servers here, without the program's path: ServerProcess takes them as they
// are, while a direct spawn must put the path in front.
std::vector<std::string> baseArgs(const std::string& name) {
    std::vector<std::string> args = {"--data", tempFolder(name), "--workers", "1", "--rate", "0"};
    if (TORUMERIKA_SANITIZED) args.insert(args.end(), {"--replay-memory-mb", "0"});
    return args;
}

// A built page in miniature, with a secret beside it and links that lead out of it.
struct PageFolder {
    // Must stay declared before `page`, whose initializer reads it.
    std::string outside = tempFolder("outside");
    std::string page = outside + "/build-web";
    PageFolder() {
        fs::create_directories(page + "/sub");
        writeFile(page + "/torumerika.html", "<!doctype html><title>page</title>");
        writeFile(page + "/torumerika.js", "var Module;");
        // The explicit length of 8 is needed: the literal begins with a zero byte, so without it
        // the string would be empty.
        writeFile(page + "/torumerika.wasm", std::string("\0asm\1\0\0\0", 8));
        writeFile(page + "/torumerika.data", "DATA");
        writeFile(page + "/sub/deep.png", "PNG");
        writeFile(page + "/.hidden", "HIDDEN");
        writeFile(outside + "/secret.txt", "SECRET");
        // One link leads to a file and one to a folder. The addresses that use them contain no
        // dots, so checking the text of an address would not catch them; the resolved path has to
        // be looked at.
        fs::create_symlink(outside + "/secret.txt", page + "/linked.txt");
        fs::create_symlink(outside, page + "/up");
    }
};

TEST(PlayFolder, ServesThePageFilesWithTheirTypes) {
    PageFolder folder;
    std::vector<std::string> args = baseArgs("play");
    args.insert(args.end(), {"--play", folder.page});
    ServerProcess server(args);
    httplib::Client http("127.0.0.1", server.port());
    struct Case {
        const char* path;
        const char* type;
        std::string body;
    };
    // The bare folder address answers with torumerika.html, and a query does not change which file
    // is chosen. The .data file goes out under the general binary type.
    const Case cases[] = {
        {"/play/", "text/html; charset=utf-8", "<!doctype html><title>page</title>"},
        {"/play/?watch=0123", "text/html; charset=utf-8", "<!doctype html><title>page</title>"},
        {"/play/torumerika.html", "text/html; charset=utf-8", "<!doctype html><title>page</title>"},
        {"/play/torumerika.js", "text/javascript; charset=utf-8", "var Module;"},
        {"/play/torumerika.wasm", "application/wasm", std::string("\0asm\1\0\0\0", 8)},
        {"/play/torumerika.data", "application/octet-stream", "DATA"},
        {"/play/sub/deep.png", "image/png", "PNG"},
    };
    for (const Case& c : cases) {
        auto res = http.Get(c.path);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, 200) << c.path;
        EXPECT_EQ(res->get_header_value("Content-Type"), c.type) << c.path;
        EXPECT_EQ(res->body, c.body) << c.path;
    }
    // Without its slash the page's relative addresses would miss the folder.
    auto bare = http.Get("/play");
    ASSERT_TRUE(bare);
    // The client does not follow redirects unless told to, so the 302 itself is seen here. From
    // /play, a relative torumerika.js would resolve to /torumerika.js; from /play/ it resolves to
    // /play/torumerika.js.
    EXPECT_EQ(bare->status, 302);
    EXPECT_EQ(bare->get_header_value("Location"), "/play/");
}

// The build's compressed copies beside the page's files (NAME.gz, NAME.br) go out as they are,
// with Content-Encoding, when the request accepts them; otherwise the plain file.
TEST(PlayFolder, SendsTheCompressedCopyTheRequestAccepts) {
    PageFolder folder;
    const std::string& page = folder.page;
    // The copies are plain words rather than real compressed data, so a body that matches proves
    // that the copy was sent byte for byte, and which one it was.
    writeFile(page + "/torumerika.wasm.gz", "GZ-WASM");
    writeFile(page + "/torumerika.wasm.br", "BR-WASM");
    writeFile(page + "/torumerika.js.gz", "GZ-JS");
    writeFile(folder.outside + "/secret.gz", "SECRET");
    // deep.png is inside the folder but its copy is a link that leads out, so the plain PNG is
    // expected even when gzip is accepted.
    fs::create_symlink(folder.outside + "/secret.gz", page + "/sub/deep.png.gz");
    // A copy older than its file is what an earlier build left.
    writeFile(page + "/torumerika.data.gz", "OLD-GZ-DATA");
    // Both files were written moments apart, so the age is set by hand: one hour older than the
    // data file makes the copy stale, and DATA is expected in its place.
    fs::last_write_time(page + "/torumerika.data.gz",
                        fs::last_write_time(page + "/torumerika.data") - std::chrono::hours(1));
    std::vector<std::string> args = baseArgs("play-compressed");
    args.insert(args.end(), {"--play", folder.page});
    ServerProcess server(args);
    httplib::Client http("127.0.0.1", server.port());
    // Without this the client would try to inflate bodies such as GZ-WASM, which are not gzip.
    http.set_decompress(false);
    const std::string wasm("\0asm\1\0\0\0", 8);
    struct Case {
        const char* path;
        const char* accepts;
        const char* coding;  // "" for none
        std::string body;
    };
    // br wins over gzip when both are accepted, even if listed last. A q=0 rules a coding out,
    // also against a wildcard: "*, br;q=0" leaves gzip. Coding names match in either case, as GZIP
    // shows. When nothing is left, the plain file goes out.
    const Case cases[] = {
        {"/play/torumerika.wasm", "gzip, deflate", "gzip", "GZ-WASM"},
        {"/play/torumerika.wasm", "gzip, deflate, br", "br", "BR-WASM"},
        {"/play/torumerika.wasm", "br;q=0, GZIP", "gzip", "GZ-WASM"},
        {"/play/torumerika.wasm", "*", "br", "BR-WASM"},
        {"/play/torumerika.wasm", "*, br;q=0", "gzip", "GZ-WASM"},
        {"/play/torumerika.wasm", "gzip;q=0", "", wasm},
        {"/play/torumerika.wasm", "identity", "", wasm},
        {"/play/torumerika.wasm", "", "", wasm},
        {"/play/torumerika.data", "gzip", "", "DATA"},
        {"/play/sub/deep.png", "gzip", "", "PNG"},
    };
    for (const Case& c : cases) {
        // Always said, even empty: the client would otherwise add its own.
        auto res = http.Get(c.path, {{"Accept-Encoding", c.accepts}});
        const std::string what = std::string(c.path) + " accepting \"" + c.accepts + "\"";
        ASSERT_TRUE(res) << what;
        EXPECT_EQ(res->status, 200) << what;
        // A header that is absent reads as "", so the cases with an empty coding check that no
        // Content-Encoding was sent.
        EXPECT_EQ(res->get_header_value("Content-Encoding"), c.coding) << what;
        // Expected on plain answers too: a shared cache must not hand a stored answer to a client
        // that accepts other codings.
        EXPECT_EQ(res->get_header_value("Vary"), "Accept-Encoding") << what;
        EXPECT_EQ(res->body, c.body) << what;
    }
    auto wasmType = http.Get("/play/torumerika.wasm", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(wasmType);
    // The type follows the file that was asked for, not the .gz copy that was sent.
    EXPECT_EQ(wasmType->get_header_value("Content-Type"), "application/wasm");
    // Text with a copy: the copy, as it is (never compressed again), with the text's type.
    auto script = http.Get("/play/torumerika.js", {{"Accept-Encoding", "gzip, br"}});
    ASSERT_TRUE(script);
    // br is accepted as well, but the script has only a .gz copy, so gzip is used.
    EXPECT_EQ(script->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(script->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(script->body, "GZ-JS");
    // Text without one is compressed as it goes out.
    httplib::Client decoding("127.0.0.1", server.port());
    auto html = decoding.Get("/play/torumerika.html", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(html);
    EXPECT_EQ(html->get_header_value("Content-Encoding"), "gzip");
    // This client inflates by itself, so getting the page's text back shows that the gzip made on
    // the way out was valid.
    EXPECT_EQ(html->body, "<!doctype html><title>page</title>");
}

TEST(PlayFolder, NothingOutsideTheFolderIsServed) {
    PageFolder folder;
    std::vector<std::string> args = baseArgs("play-outside");
    args.insert(args.end(), {"--play", folder.page});
    ServerProcess server(args);
    // Raw requests: a client would tidy the dots away before sending.
    const char* paths[] = {"/play/../secret.txt",        "/play/%2e%2e/secret.txt",
                           "/play/sub/../../secret.txt", "/play/sub/%2E%2E/%2E%2E/secret.txt",
                           "/play/..%2fsecret.txt",      "/play/linked.txt",
                           "/play/up/secret.txt",        "/play/.hidden",
                           "/play//etc/passwd",          "/play/sub",
                           "/play/missing.js",           "/play/torumerika.html%00.png"};
    // Besides dots, encoded dots and links, the list holds a hidden file, a doubled slash before
    // an absolute path, a folder, a missing file, and an encoded zero byte that could make a name
    // checked as .png open as .html.
    for (const char* path : paths) {
        httplib::Client http("127.0.0.1", server.port());
        http.set_url_encode(false);
        auto res = http.Get(path);
        ASSERT_TRUE(res) << path;
        // Which refusal it is does not matter, as long as it is not 200. The texts below are
        // looked for in error bodies too: SECRET and HIDDEN come from PageFolder, and root: from
        // /etc/passwd.
        EXPECT_NE(res->status, 200) << path;
        EXPECT_EQ(res->body.find("SECRET"), std::string::npos) << path;
        EXPECT_EQ(res->body.find("HIDDEN"), std::string::npos) << path;
        EXPECT_EQ(res->body.find("root:"), std::string::npos) << path;
    }
    int status = 0;
    // After all the refusals the same server still serves an ordinary file.
    EXPECT_EQ(ApiClient(server.port()).getText("/play/torumerika.js", &status), "var Module;");
}

TEST(PlayFolder, AServerWithoutThePageSaysSoAndAMissingPageStopsTheStart) {
    {
        ServerProcess server(baseArgs("no-play"));
        int status = 0;
        const std::string body = ApiClient(server.port()).getText("/play/", &status);
        EXPECT_EQ(status, 404);
        // The 404 has to name the option that is missing from the command line.
        EXPECT_NE(body.find("--play"), std::string::npos) << body;
    }
    const std::string empty = tempFolder("empty-page");
    // Two ways to lack a page: a folder that exists but is empty, and one that does not exist.
    for (const std::string& folder : {empty, empty + "/none"}) {
        std::vector<std::string> args = baseArgs("bad-play");
        args.insert(args.begin(), TORUMERIKA_SERVER_BIN);
        // Port 0 lets the system pick a free port, so a taken port cannot be the cause of the
        // failed start.
        args.insert(args.end(), {"--play", folder, "--port", "0"});
        const std::string log = tempFolder("bad-play-log") + "/server.log";
        const int status = reap(spawn(args, log), 30);
        // The server must exit by itself with a failure code; being killed by a signal, as in a
        // crash, does not count.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << folder;
        const std::string said = readAll(log);
        EXPECT_NE(said.find("--play: " + folder), std::string::npos) << said;
        EXPECT_NE(said.find("scripts/web.sh"), std::string::npos) << said;
        EXPECT_EQ(said.find("serving"), std::string::npos) << said;
    }
}

}  // namespace
