/*
 * Answers the board's HTTP requests: it issues games, takes submissions and shows boards, records,
 * players and journals. mount puts a gate on the headers in front of the routes, so rate, length
 * and encoding are settled before a body is read. A submission is checked field by field, then its
 * journal is judged without a replay and stored as pending or rejected; a new pending one wakes
 * the verifier. The handlers share the store, the settings and the rate limiter, and failures
 * thrown in them become JSON errors in one place.
 */
#include "server/board_api.h"

#include "server/board_page.h"
#include "server/accept_encoding.h"
#include "server/board_rows.h"
#include "server/iso_week.h"
#include "server/journal_check.h"
#include "server/name_owners.h"
#include "server/player_name.h"
#include "server/player_pages.h"
#include "server/server_log.h"
#include "server/sha256_hex.h"
#include "server/verifier.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <regex>

namespace server {
namespace {

using json = nlohmann::json;

void sendError(HttpResponse& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(json{{"error", message}}.dump(), "application/json");
}

void sendJson(HttpResponse& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// Four 32-bit draws of eight hex digits make the 32 digits that isId accepts. Digits come out
// lowest first: a draw of 0x1A gives "a1000000".
std::string newId() {
    // One device for each thread, since the library does not promise that calls on a shared one
    // may overlap.
    static thread_local std::random_device device;
    static const char* kHex = "0123456789abcdef";
    std::string id;
    for (int k = 0; k < 4; ++k) {
        unsigned value = device();
        for (int b = 0; b < 8; ++b, value >>= 4) id += kHex[value & 15];
    }
    return id;
}

// Hex SHA-256 of a request's body: a retry under the same key must bring the same one.
std::string bodyDigest(const std::string& body) { return sha256Hex(body); }

// An Idempotency-Key: 1 to 128 visible ASCII characters.
bool isIdempotencyKey(const std::string& key) {
    if (key.empty() || key.size() > 128) return false;
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned they fail the second. A space, 0x20, is refused as well.
    for (char c : key)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}

// Checks the form alone, not whether the id exists. Capital hex digits are refused, because newId
// writes small ones.
bool isId(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// A whole number query parameter in [low, high]; `fallback` when absent.
bool queryNumber(const HttpRequest& req, const char* key, long long low, long long high, long long fallback,
                 long long& value, std::string& error) {
    value = fallback;
    if (!req.has_param(key)) return true;
    const std::string text = req.get_param_value(key);
    std::size_t used = 0;
    // Eighteen digits stay below the long long limit of about 9.2 * 10^18, so stoll cannot
    // overflow. A sign is not a digit, so "-1" and "+1" are refused.
    bool digits = !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
    if (digits) value = std::stoll(text, &used);
    // On failure `value` may already hold the refused number (limit=500 leaves 500), so callers
    // must stop on false.
    if (!digits || value < low || value > high) {
        error = std::string("'") + key + "' must be a whole number from " + std::to_string(low) + " to " +
                std::to_string(high);
        return false;
    }
    return true;
}

json figuresOrNull(const std::string& figures) {
    return figures.empty() ? json(nullptr) : json::parse(figures, nullptr, false);
}

// Written from the entries' texts kept with the board's rows: the same bytes as the page's JSON.
void sendPage(HttpResponse& res, const BoardPage& page) {
    res.status = 200;
    res.set_content(pageText(page), "application/json");
}

// A missing header reads as 0. A number too large for the type saturates at its maximum, so it
// still compares as over the limit.
unsigned long long contentLength(const HttpRequest& req) {
    return std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10);
}

// A reason as a client may read it: what went wrong, without the server's own paths (its
// scratch folder names its pid).
std::string publicReason(const std::string& reason) {
    // A slash counts as a path only at the start or after a space, bracket, quote or equals sign:
    // "open /tmp/a/b: gone" becomes "open …: gone", while "3/4" stays. The character before the
    // slash is captured and put back by $1.
    static const std::regex path(R"((^|[\s("'=])/[^\s"'):,;]+)");
    return std::regex_replace(reason, path, "$1…");
}

// Every Content-Length the request carries says one and the same number; false otherwise
// (two numbers, a list of them, or no number at all), since a proxy in front may have read
// the body by another.
bool oneContentLength(const HttpRequest& req) {
    // With no such header the loop does not run and the answer is true; the caller deals with a
    // missing length itself.
    const std::size_t count = req.get_header_value_count("Content-Length");
    std::string first;
    for (std::size_t k = 0; k < count; ++k) {
        const std::string value = req.get_header_value("Content-Length", k);
        if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string::npos)
            return false;
        if (k == 0) first = value;
        // Compared as numbers, so "010" and "10" agree. The 18-digit bound above keeps both from
        // saturating, which would make different numbers look equal.
        if (std::strtoull(value.c_str(), nullptr, 10) != std::strtoull(first.c_str(), nullptr, 10)) return false;
    }
    return true;
}

// The slash in "/play/" matters: "/players" is not a page file and stays under the rate limit.
bool isPageFile(const HttpRequest& req) {
    return (req.method == "GET" || req.method == "HEAD") && (req.path == "/play" || req.path.rfind("/play/", 0) == 0);
}

// Both 3.0 and "3" are refused, being a float and a string to the parser. Negative numbers within
// the int range pass.
bool readInteger(const json& claim, const char* key, long long& value, std::string& error) {
    if (!claim.contains(key) || !claim[key].is_number_integer()) {
        error = std::string("claim.") + key + " must be a whole number";
        return false;
    }
    value = claim[key].get<long long>();
    if (value < INT_MIN || value > INT_MAX) {
        error = std::string("claim.") + key + " is out of range";
        return false;
    }
    return true;
}

// What the journal alone shows against fair play: a game the server did not issue, a journal
// older than the scenery's own source, a clock the loop could not have read. Fills in the
// game's play for the check against the server's clock when the game is taken.
std::string fairPlayProblem(NewSubmission& s, const JournalCheck& check) {
    // The tests run in this order because the later ones need the earlier: the clock is judged
    // from the last reseed's frame, and back() needs the list not to be empty.
    if (s.game.empty()) return kUnissued;
    if (check.format < platform::kJournalFormatOwnScenery)
        return "game: a journal of format " + std::to_string(check.format) +
               " lets the clock steer the targets; a game the server issued is sent in format " +
               std::to_string(platform::kJournalFormatOwnScenery) + " by this release of the game";
    if (check.reseedFrames.empty()) return "game: the journal's seed line does not carry the seed issued for the game";
    // The last frame played is the one before the `end`: the end frame reads no clock.
    return clockProblem(check.events, check.reseedFrames.back(), check.endFrame - 1, s.play);
}

}  // namespace

// The limiter reads settings_, not the moved-from parameter, so the class must declare settings_
// before limiter_.
BoardApi::BoardApi(BoardStore& store, VerifierPool* verifier, ApiSettings settings)
    : store_(store), verifier_(verifier), settings_(std::move(settings)), limiter_(settings_.rate, settings_.burst) {}

// The handlers capture `this`, so this object must outlive their use by `http`. In the header
// gate, true means the answer is already written and false lets the request go on.
void BoardApi::mount(HttpRoutes& http) {
    // Checked on the headers alone, before any of a body is read.
    http.beforeBody([this](const HttpRequest& req, HttpResponse& res) {
        // `stopping` may be null, for a server without a stop flag. During a stop, kept-alive
        // connections are told to end with this answer.
        if (settings_.stopping && *settings_.stopping) res.set_header("Connection", "close");
        // The game's page is files a browser fetches many at once (its music among them): the
        // rate is the API's.
        if (!isPageFile(req) && !limiter_.allow(clientOf(req), nowMs())) {
            res.set_header("Retry-After", "1");
            sendError(res, 429, "too many requests from this address; wait a moment");
            return true;
        }
        // The checks below concern bodies, so other methods are done here.
        if (req.method != "POST" && req.method != "PUT") return false;
        // Refused before its body is read: the connection goes, and the body with it.
        auto refuse = [&](int status, const std::string& message) {
            res.set_header("Connection", "close");
            sendError(res, status, message);
            return true;
        };
        // A chunked body states no size that could be held against maxBody before reading it.
        if (req.has_header("Transfer-Encoding")) return refuse(411, "a body must come with its Content-Length");
        // This must come before contentLength is used, which looks at one header value only.
        if (!oneContentLength(req)) return refuse(400, "the request's Content-Length headers disagree");
        if (!req.has_header("Content-Length")) {
            // No length and no chunks: the body is empty, which a new game may have.
            if (req.method == "POST" && req.path == "/api/v1/games") {
                // issueGame reads an empty body like {}, so the answer can be given here without
                // reaching the route.
                issueGame(req, res);
                return true;
            }
            return refuse(411, "a body must come with its Content-Length");
        }
        // maxBody weighs the bytes as sent; a packed body could grow past it when unpacked.
        // "identity" means not packed, so it is let through.
        const std::string encoding = req.get_header_value("Content-Encoding");
        if (!encoding.empty() && encoding != "identity") {
            sendError(res, 415, "compressed bodies are not taken");
            return true;
        }
        // The shift turns bytes into whole MiB for the message: 8388608 >> 20 is 8.
        if (contentLength(req) > settings_.maxBody)
            return refuse(413, "the body is larger than " + std::to_string(settings_.maxBody >> 20) + " MiB");
        return false;
    });
    http.expectContinue([this](const HttpRequest& req, HttpResponse& res) {
        // A client that asks before sending learns here that its body is too large, and need not
        // send it.
        if (contentLength(req) > settings_.maxBody) {
            sendError(res, 413, "the body is larger than " + std::to_string(settings_.maxBody >> 20) + " MiB");
            return 413;
        }
        return 100;
    });
    http.onError([](const HttpRequest&, HttpResponse& res) {
        // A body already there is a handler's own, more exact message and must not be replaced by
        // the general one.
        if (!res.body.empty()) return;
        const char* what = res.status == 404   ? "not found"
                           : res.status == 413 ? "the body is too large"
                           : res.status == 400 ? "malformed request"
                           : res.status == 405 ? "method not allowed"
                                               : "the request failed";
        sendError(res, res.status, what);
    });
    http.onException([](const HttpRequest&, HttpResponse& res, std::exception_ptr e) {
        try {
            // Thrown again to be sorted by type. The clause for std::exception stays last, since
            // it would also take whatever derives from it.
            std::rethrow_exception(e);
        } catch (const SqlBusy& busy) {
            res.set_header("Retry-After", "1");
            sendError(res, 503, "the board's database is busy; try again");
        } catch (const SqlUnavailable& disk) {
            // `detail` goes to the log only; the client is given what() without it.
            logThrottled("disk", std::string(disk.what()) + (disk.detail.empty() ? "" : ": " + disk.detail));
            res.set_header("Retry-After", "5");
            sendError(res, 503, disk.what());
        } catch (const std::exception& other) {
            // The text of an unforeseen failure stays in the log, and the client gets a fixed
            // sentence.
            logThrottled("failed", other.what());
            sendError(res, 500, "the server failed; the request was not carried out");
        }
    });

    http.Post("/api/v1/games", [this](const auto& req, auto& res) { issueGame(req, res); });
    http.Post("/api/v1/submissions", [this](const auto& req, auto& res) { submit(req, res); });
    // The captured part is one path segment, and the handlers read it as req.matches[1] and check
    // its form themselves.
    http.Get("/api/v1/submissions/([^/]+)", [this](const auto& req, auto& res) { showSubmission(req, res); });
    http.Get("/api/v1/boards/([^/]+)", [this](const auto& req, auto& res) { showBoard(req, res); });
    // When memory does not hold the page, answerBoard returns false with nothing written to `res`,
    // which leaves the full work to the Get route above.
    http.quickGet("/api/v1/boards/([^/]+)",
                  [this](const HttpRequest& req, HttpResponse& res) { return answerBoard(req, res, true); });
    http.Get("/api/v1/records/([^/]+)/journal", [this](const auto& req, auto& res) { showJournal(req, res); });
    http.Get("/api/v1/records/([^/]+)", [this](const auto& req, auto& res) { showRecord(req, res); });
    http.Get("/api/v1/players/([^/]+)", [this](const auto& req, auto& res) { showPlayer(req, res); });
    // The table ends at an entry with a null path. Each handler keeps a pointer into it, so the
    // table must live as long as the routes.
    for (const PageFile* file = pageFiles(); file->path; ++file) {
        http.Get(file->path, [file](const HttpRequest&, HttpResponse& res) {
            // The page runs its own script only and reads only this server.
            res.set_header("Content-Security-Policy",
                           "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:");
            res.set_header("X-Content-Type-Options", "nosniff");
            res.set_content(std::string(file->body), file->type);
        });
    }
}

// The rate limit and the limit on pending submissions both use this answer, so they count the same
// client alike.
std::string BoardApi::clientOf(const HttpRequest& req) const {
    return settings_.proxies.clientOf(req.remote_addr, req.get_header_value("Forwarded"),
                                      req.get_header_value("X-Forwarded-For"));
}

void BoardApi::issueGame(const HttpRequest& req, HttpResponse& res) {
    if (!req.body.empty()) {
        // With exceptions off, bad JSON comes back as a discarded value. An empty body skips the
        // parse and is as good as {}.
        const json body = json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) return sendError(res, 400, "the body must be empty or {}");
    }
    static thread_local std::random_device device;
    IssuedGame game{newId(), static_cast<std::uint32_t>(device()), nowMs()};
    // Stored before the answer goes out, so a client never holds an id that the store has yet to
    // be given.
    store_.issueGame(game);
    // A cached copy would hand the same id and seed to a second game.
    res.set_header("Cache-Control", "no-store");
    sendJson(res, 201, json{{"game", game.id}, {"seed", game.seed}});
}

// Form errors return 400 and store nothing. Once the form and the limits are passed, a bad journal
// or name is stored as a rejected submission, with an id to look it up by.
void BoardApi::submit(const HttpRequest& req, HttpResponse& res) {
    json body;
    try {
        body = json::parse(req.body);
    } catch (const json::exception&) {
        return sendError(res, 400, "the body is not JSON");
    }
    if (!body.is_object() || !body.contains("journal") || !body["journal"].is_string())
        return sendError(res, 400, "'journal' must be the journal's text");
    if (!body.contains("claim") || !body["claim"].is_object()) return sendError(res, 400, "'claim' must be an object");
    const json& claim = body["claim"];
    NewSubmission s;
    if (!claim.contains("name") || !claim["name"].is_string()) return sendError(res, 400, "claim.name must be text");
    s.claim.name = claim["name"].get<std::string>();
    std::string error;
    // The chain stops at the first failure, so `error` names the first bad field.
    if (!readInteger(claim, "level", s.claim.level, error) || !readInteger(claim, "points", s.claim.points, error) ||
        !readInteger(claim, "levelProgress", s.claim.levelProgress, error))
        return sendError(res, 400, error);
    s.journal = body["journal"].get<std::string>();
    if (body.contains("game")) {
        // Only the form is checked. A body without "game" is not a form error: s.game stays empty
        // and fairPlayProblem gives kUnissued as the reason.
        if (!body["game"].is_string() || !isId(body["game"].get<std::string>()))
            return sendError(res, 400, "'game' must be the id of a game the server issued");
        s.game = body["game"].get<std::string>();
    }
    if (body.contains("player")) {
        if (!body["player"].is_string() || !isPlayerKey(body["player"].get<std::string>()))
            return sendError(res, 400, "'player' must be the player's key: 32 to 64 lowercase hex digits");
        // The submission carries the key's digest, not the key, and showPlayer asks by the same
        // digest.
        s.player = playerDigest(body["player"].get<std::string>());
    }
    if (req.has_header("Idempotency-Key")) {
        s.idempotencyKey = req.get_header_value("Idempotency-Key");
        if (!isIdempotencyKey(s.idempotencyKey))
            return sendError(res, 400, "the Idempotency-Key must be 1 to 128 visible ASCII characters");
        // Taken over the raw body, so a retry that differs by even a space counts as another
        // submission.
        s.bodyDigest = bodyDigest(req.body);
    }
    // Both limits are tested before the journal is read through, so a full queue costs little. At
    // a queueLimit of 100, the hundredth waiting submission closes the door to the next.
    if (store_.unverifiedCount() >= settings_.queueLimit) {
        res.set_header("Retry-After", "10");
        return sendError(res, 503, "the server is busy: too many submissions wait for their replay");
    }
    s.client = clientOf(req);
    if (store_.pendingOf(s.client) >= settings_.pendingLimit) {
        res.set_header("Retry-After", "10");
        return sendError(res, 429,
                         "this address has " + std::to_string(settings_.pendingLimit) +
                             " submissions waiting for their replay; send more once they are judged");
    }
    s.id = newId();
    s.at = nowMs();
    s.status = "pending";
    // What needs no replay is judged at once: a 10^9-frame journal costs nothing.
    JournalCheck check = checkJournal(s.journal, settings_.frameLimit);
    // The first problem found is the reason given: the journal, then fair play, then the name.
    // fairPlayProblem also fills in s.play, and is not called when the journal itself has a
    // problem.
    std::string problem = !check.problem.empty() ? check.problem : fairPlayProblem(s, check);
    const std::string nameIssue = nameProblem(s.claim.name);
    if (problem.empty() && !nameIssue.empty()) problem = "name: " + nameIssue;
    if (!problem.empty()) {
        s.status = "rejected";
        s.reason = problem;
    }
    s.journalReseeds = check.reseeds;
    // A body refused on arrival is not kept: a flood of them must not fill the disk.
    if (s.status == "rejected") {
        // The digest must be taken before the text is cleared on the next line; it is what remains
        // of a refused journal.
        s.journalDigest = sha256Hex(s.journal);
        s.journal.clear();
    }
    // From here the id, status and reason come from `stored`, not from `s`: under a repeated key
    // the new id in `s` is not the one to report.
    const Stored stored = store_.addSubmission(s);
    if (stored.repeated && !stored.sameBody)
        return sendError(res, 409, "this Idempotency-Key came with another submission");
    // A repeat adds nothing to replay, so it wakes no one. The pool may be null, and the
    // submission is then just stored.
    if (!stored.repeated && stored.status == "pending" && verifier_) verifier_->wake();
    json answer{{"id", stored.id}, {"status", stored.status}};
    if (!stored.reason.empty()) answer["reason"] = publicReason(stored.reason);
    if (!s.player.empty()) answer["player"] = s.player;
    res.set_header("Location", "/api/v1/submissions/" + stored.id);
    // A submission rejected on arrival gets 202 as well; clients must read `status`, not the HTTP
    // code.
    sendJson(res, 202, answer);
}

void BoardApi::showSubmission(const HttpRequest& req, HttpResponse& res) {
    const std::string id = req.matches[1];
    // An id of the wrong form never reaches the store and gets the same 404 as an unknown one.
    std::optional<SubmissionState> state = isId(id) ? store_.submission(id, isoWeek(nowMs())) : std::nullopt;
    // The echoed id is cut to 40 characters, so a long address does not come back whole.
    if (!state) return sendError(res, 404, "no submission " + id.substr(0, 40));
    json answer{{"status", state->status}};
    if (state->status == "rejected" || state->status == "held") answer["reason"] = publicReason(state->reason);
    if (!state->figures.empty()) answer["figures"] = figuresOrNull(state->figures);
    // The player's own records are at /?player=DIGEST, as the submission's answer named them.
    if (!state->player.empty()) answer["player"] = state->player;
    if (state->status == "accepted") {
        answer["record"] = state->record;
        answer["rank"] = state->rank;
        // A weekRank of 0 or below is left out, so clients must allow for its absence.
        if (state->weekRank > 0) answer["weekRank"] = state->weekRank;
        answer["weekSize"] = state->weekSize;
        // The verdict in full for the game's panel: the all-time board's size, the player's
        // best there, and where the record is watched.
        const std::optional<BoardPage> here = store_.around(Board::AllTime, isoWeek(nowMs()), state->record, 0);
        if (here && !here->entries.empty()) {
            answer["allTimeSize"] = here->total;
            // A limit of 1 asks for the first of the name's entries, which is taken as the best.
            const BoardPage best = store_.byName(Board::AllTime, isoWeek(nowMs()), here->entries.front().name, 1);
            if (!best.entries.empty()) answer["best"] = boardEntryJson(best.entries.front());
        }
        answer["watch"] = "/play/?watch=" + state->record;
    }
    sendJson(res, 200, answer);
}

// The result can be dropped: without memoryOnly, each path writes an answer and returns true.
void BoardApi::showBoard(const HttpRequest& req, HttpResponse& res) { answerBoard(req, res, false); }

// True means `res` holds the answer, be it a page or an error. False is returned only under
// memoryOnly, before `res` is touched. `around` takes precedence over `name`, and both over plain
// paging.
bool BoardApi::answerBoard(const HttpRequest& req, HttpResponse& res, bool memoryOnly) {
    auto error404 = [&](const std::string& message) {
        sendError(res, 404, message);
        return true;
    };
    auto error400 = [&](const std::string& message) {
        sendError(res, 400, message);
        return true;
    };
    // The text is moved into the response, so the caller's string must not be used afterwards.
    auto sendText = [&](std::string& text) {
        res.status = 200;
        res.set_content(std::move(text), "application/json");
        return true;
    };
    const std::string& which = req.matches[1];
    if (which != "alltime" && which != "week") return error404("the boards are 'alltime' and 'week'");
    const Board board = which == "alltime" ? Board::AllTime : Board::Week;
    const std::string week = isoWeek(nowMs());
    std::string error, text;
    if (req.has_param("around")) {
        long long n = 0;
        if (!queryNumber(req, "n", 0, 50, 5, n, error)) return error400(error);
        const std::string record = req.get_param_value("around");
        // The ready text is tried first; the page is built from the store only when there is none
        // and the caller may wait for it.
        if (isId(record) && store_.aroundText(board, week, record, n, text)) return sendText(text);
        if (memoryOnly) return false;
        std::optional<BoardPage> page = isId(record) ? store_.around(board, week, record, n) : std::nullopt;
        if (!page) return error404("the record is not on this board");
        sendPage(res, *page);
        return true;
    }
    if (req.has_param("name")) {
        const std::string name = req.get_param_value("name");
        if (name.empty() || name.size() > 200) return error400("'name' must be a name");
        long long offset = 0;
        // The upper bound, 1099511627776, has 13 digits and so fits the 18 that queryNumber reads.
        if (!queryNumber(req, "offset", 0, 1LL << 40, 0, offset, error)) return error400(error);
        if (store_.byNameText(board, name, 100, offset, text)) return sendText(text);
        if (memoryOnly) return false;
        sendPage(res, store_.byName(board, week, name, 100, offset));
        return true;
    }
    long long offset = 0, limit = 0;
    if (!queryNumber(req, "offset", 0, 1LL << 40, 0, offset, error) ||
        !queryNumber(req, "limit", 1, 100, 100, limit, error))
        return error400(error);
    if (store_.boardText(board, week, offset, limit, text)) {
        std::string packed;
        // Only the first full page is sent packed, which is what a request without parameters asks
        // for. Each board has its own slot, 0 for all time and 1 for the week. If pack fails,
        // `text` goes out plain below.
        if (offset == 0 && limit == 100 && acceptsCoding(req.get_header_value("Accept-Encoding"), "gzip") &&
            packedTops_.pack(board == Board::AllTime ? 0 : 1, text, packed)) {
            sendText(packed);
            res.set_header("Content-Encoding", "gzip");
            return true;
        }
        return sendText(text);
    }
    if (memoryOnly) return false;
    sendPage(res, store_.board(board, week, offset, limit));
    return true;
}

void BoardApi::showRecord(const HttpRequest& req, HttpResponse& res) {
    const std::string id = req.matches[1];
    if (!isId(id)) return sendError(res, 404, "no record " + id.substr(0, 40));
    // recordPage chooses the status along with the body, so a well-formed but unknown id is its
    // business.
    const PageAnswer answer = recordPage(store_, id, isoWeek(nowMs()));
    sendJson(res, answer.status, answer.body);
}

// "me" with the key in the Player-Key header, or the key's digest in the address.
void BoardApi::showPlayer(const HttpRequest& req, HttpResponse& res) {
    std::string player = req.matches[1];
    // "me" cannot be mistaken for a digest, which has 64 digits. Both forms end in the same digest
    // and the same page.
    if (player == "me") {
        const std::string key = req.get_header_value("Player-Key");
        if (!isPlayerKey(key)) return sendError(res, 400, "the Player-Key header must hold the player's key");
        player = playerDigest(key);
        // The address is the same for each player and only the header differs, so a cached answer
        // could reach the wrong one.
        res.set_header("Cache-Control", "no-store");
    } else if (player.size() != 64 || player.find_first_not_of("0123456789abcdef") != std::string::npos) {
        return sendError(res, 404, "a player is asked for by its key's digest (64 hex digits) or as 'me'");
    }
    const PageAnswer answer = playerPage(store_, player);
    sendJson(res, answer.status, answer.body);
}

void BoardApi::showJournal(const HttpRequest& req, HttpResponse& res) {
    const std::string id = req.matches[1];
    std::optional<std::string> text = isId(id) ? store_.journal(id) : std::nullopt;
    if (!text) return sendError(res, 404, "no record " + id.substr(0, 40));
    // Text is found only for an id that passed isId, so the file name is 32 hex digits and needs
    // no escaping within the quotes.
    res.set_header("Content-Disposition", "inline; filename=\"" + id + ".replay\"");
    res.set_content(*text, "text/plain; charset=utf-8");
}

}  // namespace server
