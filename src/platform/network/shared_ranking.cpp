/*
 * Carries results from the game's thread to the ranking server on a worker thread, which runs
 * work(). A game begins with takeSeed(), its result comes in through resultWritten(), and
 * sendResult() adds the journal and puts both on written_. The worker makes a letter of that,
 * posts it, watches the id it gets back, and leaves the verdict where takeNotices() and
 * takeVerdicts() collect it. mutex_ guards what both threads touch and is let go before a request
 * or an outbox write, so the game's calls wait for neither.
 */
#include "platform/network/shared_ranking.h"

#include "platform/network/player_key.h"

#include "platform/session/seed_source.h"

#include "platform/text/cp932.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>

namespace platform::network {
namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// How long the client asks after a verdict before it leaves it to the board.
constexpr long long kVerdictWaitMs = 10 * 60 * 1000;
// Failures in a row wait 2, 4, 8, 16 and 32 seconds, then 60 each time, since 64 is over the cap.
constexpr int kRetryFirstMs = 2000, kRetryMostMs = 60000;

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// The last two digits are looked at first: 112 leaves 12 and gives 112th, while 22 falls through
// to its last digit and gives 22nd.
std::string ordinal(long long n) {
    const long long tens = n % 100, ones = n % 10;
    const char* suffix = tens >= 11 && tens <= 13 ? "th"
                         : ones == 1              ? "st"
                         : ones == 2              ? "nd"
                         : ones == 3              ? "rd"
                                                  : "th";
    return std::to_string(n) + suffix;
}

// With exceptions off, a broken body parses to a discarded value, which is no object either:
// callers then get an empty object with every field missing.
json parsed(const std::string& body) {
    json value = json::parse(body, nullptr, false);
    return value.is_object() ? value : json::object();
}

std::string text(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

long long whole(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<long long>() : -1;
}

// The server's own words for a refusal, else its status.
std::string whyRefused(const HttpAnswer& answer) {
    std::string why = text(parsed(answer.body), "error");
    if (why.empty()) why = "HTTP " + std::to_string(answer.status);
    return why.substr(0, 200);
}

// Only a plain refusal is final; no answer, a server error, or an answer not understood
// (a 201 where 202 was owed) is tried again later.
bool worthRetrying(const HttpAnswer& answer) {
    // No answer at all is status 0, so it falls under 400. Of the 4xx only 408 (timeout) and 429
    // (too many requests) may pass with time; a 404, say, is final.
    return answer.status < 400 || answer.status >= 500 || answer.status == 408 || answer.status == 429;
}

// The week's place goes first when both its figures came: 3 and 40 give "3rd of 40 this week".
// Otherwise a rank of 12 gives "accepted, 12th of all time", and with neither it is "on the
// board".
std::string verdictLine(const json& state) {
    const std::string status = text(state, "status");
    if (status == "rejected") return "Shared ranking: refused: " + text(state, "reason").substr(0, 200);
    if (status == "held") return "Shared ranking: held for review: " + text(state, "reason").substr(0, 200);
    const long long week = whole(state, "weekRank"), of = whole(state, "weekSize");
    if (week > 0 && of > 0) return "Shared ranking: " + ordinal(week) + " of " + std::to_string(of) + " this week";
    const long long rank = whole(state, "rank");
    return "Shared ranking: accepted, " + (rank > 0 ? ordinal(rank) + " of all time" : std::string("on the board"));
}

}  // namespace

SharedRanking::SharedRanking(std::string server, std::string outboxFolder, HttpLimits limits, std::string keyFile)
    : server_(std::move(server)), outbox_(std::move(outboxFolder)), keyFile_(std::move(keyFile)), limits_(limits) {
    while (!server_.empty() && server_.back() == '/') server_.pop_back();
    // Lets stopping_ reach a request under way, on which the join in finish() would otherwise
    // wait. The thread starts last, when all it reads is set.
    limits_.cancel = &stopping_;
    thread_ = std::thread([this] { work(); });
}

SharedRanking::~SharedRanking() { finish(); }

// May run twice, as stop() and then the destructor do: the second time there is no thread to join
// and written_ is empty. The join must come before keepNewLetters(), which uses outbox_ and
// toldNoKey_ without a lock.
std::size_t SharedRanking::finish() {
    stopping_ = true;
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    // The thread is gone: what it did not take yet is written here.
    keepNewLetters();
    std::lock_guard lock(mutex_);
    return letters_.size();
}

bool SharedRanking::takeSeed(std::uint32_t& seed) {
    std::lock_guard lock(mutex_);
    // A seed kept too long (the server out of reach since) would bring a game the board refuses.
    if (seedAtHand_ && nowMs() - seedAt_ > platform::kSeedUsableMs) {
        seedAtHand_ = false;
        wake_.notify_all();
    }
    if (!seedAtHand_) {
        // An empty currentGame_ is how resultWritten() knows to pass over this game; left as it
        // was, the result could go out under an earlier game's id.
        currentGame_.clear();
        if (!toldNoSeed_) lines_.push_back({&notice::kNoSeed, {}});
        toldNoSeed_ = true;
        return false;
    }
    seed = seed_;
    currentGame_ = seedGame_;
    seedAtHand_ = false;
    wake_.notify_all();  // the next game's seed
    return true;
}

void SharedRanking::resultWritten(const SharedResult& result) {
    std::lock_guard lock(mutex_);
    if (currentGame_.empty()) return;  // played on its own seed: said when it began
    result_ = result;
    // Set apart from currentGame_, which takeSeed() may fill for the next game before sendResult()
    // runs. After the move clear() makes it surely empty, so a second result from the same game is
    // ignored.
    resultGame_ = std::move(currentGame_);
    currentGame_.clear();
}

bool SharedRanking::resultWaiting() {
    std::lock_guard lock(mutex_);
    return result_.has_value();
}

void SharedRanking::sendResult(const std::string& journal) {
    std::lock_guard lock(mutex_);
    if (!result_) return;
    const SharedResult result = *result_;
    result_.reset();
    if (journal.empty()) {
        lines_.push_back({&notice::kNoJournal, {}});
        return;
    }
    // The request is made on the client's thread: the game's only copies the journal.
    written_.push_back({result, resultGame_, journal});
    wake_.notify_all();
}

std::vector<RankingLine> SharedRanking::takeNotices() {
    std::lock_guard lock(mutex_);
    std::vector<RankingLine> out;
    out.swap(lines_);
    return out;
}

std::vector<std::string> SharedRanking::takeLines() {
    std::vector<std::string> out;
    for (const RankingLine& line : takeNotices()) out.push_back(line.english());
    return out;
}

std::vector<SharedVerdict> SharedRanking::takeVerdicts() {
    std::lock_guard lock(mutex_);
    std::vector<SharedVerdict> out;
    out.swap(verdicts_);
    return out;
}

// Takes mutex_, which is not recursive: a caller must not hold it already.
void SharedRanking::say(const RankingNotice& what, std::string detail) {
    std::lock_guard lock(mutex_);
    lines_.push_back({&what, std::move(detail)});
}

// A verdict: its line for the error line, its figures for the panel.
void SharedRanking::judged(const std::string& body) {
    const std::string line = verdictLine(parsed(body));
    std::lock_guard lock(mutex_);
    lines_.push_back({nullptr, line});
    verdicts_.push_back(readVerdict(body, server_));
}

void SharedRanking::work() {
    // On this thread, not the game's: opening libcurl takes a while.
    startHttp();
    {
        std::vector<Outbox::Letter> left = outbox_.letters();
        std::lock_guard lock(mutex_);
        letters_.insert(letters_.begin(), left.begin(), left.end());
    }
    int retryMs = 0;
    while (!stopping_) {
        bool failed = false;
        keepNewLetters();
        std::optional<Outbox::Letter> letter;
        {
            std::lock_guard lock(mutex_);
            // A copy, so that the lock is free while the request runs. The letter itself stays at
            // the front until sendLetter() is done with it; only this thread changes the queue
            // meanwhile, so pop_front() takes off that very one.
            if (!letters_.empty()) letter = letters_.front();
        }
        if (letter) {
            if (sendLetter(*letter)) {
                std::lock_guard lock(mutex_);
                letters_.pop_front();
            } else {
                failed = true;
            }
        }
        bool wantSeed = false;
        {
            std::lock_guard lock(mutex_);
            wantSeed = !seedAtHand_ || nowMs() - seedAt_ >= platform::kSeedRefreshMs;
        }
        if (!failed && wantSeed) failed = !fetchSeed();
        if (!failed) askVerdicts();

        retryMs = failed ? std::min(std::max(retryMs * 2, kRetryFirstMs), kRetryMostMs) : 0;
        std::unique_lock lock(mutex_);
        const std::size_t waiting = letters_.size() + written_.size();
        const bool more = !letters_.empty() || !written_.empty() || !seedAtHand_;
        // A seed at hand is kept fresh: a new one replaces it when it is due.
        const long long refreshIn = std::max(0LL, seedAt_ + platform::kSeedRefreshMs - nowMs());
        // The order matters: a failure waits out its retry time; with games watched the next round
        // comes within a second, sooner if the seed falls due; other work left goes round at once;
        // else the thread sleeps until the seed's refresh.
        const auto wait = failed              ? std::chrono::milliseconds(retryMs)
                          : !watched_.empty() ? std::chrono::milliseconds(std::min(1000LL, refreshIn))
                          : more              ? std::chrono::milliseconds(0)
                                              : std::chrono::milliseconds(refreshIn);
        // The count is held against the one before the wait: a single letter that failed leaves it
        // at 1, a result handed over makes it 2 and ends the wait. The seed's part needs `more` to
        // be false, so a seed was at hand when the wait began and a game has taken it since; after
        // a failure that does not shorten the wait.
        wake_.wait_for(lock, wait, [&] {
            return stopping_ || letters_.size() + written_.size() != waiting || (!seedAtHand_ && !failed && !more);
        });
    }
}

// What the game handed over becomes a request, kept in the outbox before its first try.
void SharedRanking::keepNewLetters() {
    std::vector<Written> written;
    {
        std::lock_guard lock(mutex_);
        // Swapped out under the lock and worked on without it, since the key file and the outbox
        // are disk work.
        written.swap(written_);
    }
    for (Written& w : written) {
        std::string name;
        if (!decodeCp932(w.result.name, name)) {
            say(notice::kNameUnreadable);
            continue;
        }
        json body{{"journal", std::move(w.journal)},
                  {"claim",
                   {{"name", name},
                    {"level", w.result.level},
                    {"points", w.result.points},
                    {"levelProgress", w.result.levelProgress}}},
                  {"game", w.game}};
        // The player's key makes the name this installation's on the board.
        std::string why;
        const std::string key = keyFile_.empty() ? "" : playerKeyOf(keyFile_, why);
        if (!key.empty()) body["player"] = key;
        else if (!keyFile_.empty() && !toldNoKey_) {
            say(notice::kNoPlayerKey, why);
            toldNoKey_ = true;
        }
        // The replace handler turns bytes that are not UTF-8 into U+FFFD; by default dump() would
        // throw, and nothing here catches it.
        const Outbox::Letter letter{Outbox::newKey(), body.dump(-1, ' ', false, json::error_handler_t::replace)};
        if (!outbox_.keep(letter, why)) say(notice::kOutboxRefused, why);
        std::lock_guard lock(mutex_);
        letters_.push_back(letter);
    }
}

// True means the letter is finished with, taken or refused, and work() drops it from the queue;
// false keeps it at the front for another try. Its Idempotency-Key is the same at each try, so a
// server that honours it can tell a repeat after a lost answer from a new game.
bool SharedRanking::sendLetter(const Outbox::Letter& letter) {
    const HttpAnswer answer = request("POST", url("/api/v1/submissions"), letter.body,
                                      {"Content-Type: application/json", "Idempotency-Key: " + letter.key}, limits_);
    if (answer.status == 202) {
        outbox_.remove(letter.key);
        toldWaiting_ = false;
        const json state = parsed(answer.body);
        const std::string id = text(state, "id");
        if (text(state, "status") == "rejected") judged(answer.body);
        else if (!id.empty()) {
            std::lock_guard lock(mutex_);
            watched_.push_back({id, nowMs() + kVerdictWaitMs});
        }
        return true;
    }
    if (worthRetrying(answer)) {
        if (!toldWaiting_) say(notice::kServerBusy, answer.status ? whyRefused(answer) : answer.error);
        toldWaiting_ = true;
        return false;
    }
    outbox_.setAside(letter.key);
    say(notice::kServerRefused, whyRefused(answer));
    return true;
}

bool SharedRanking::fetchSeed() {
    const HttpAnswer answer = request("POST", url("/api/v1/games"), "{}", {"Content-Type: application/json"}, limits_);
    if (answer.status != 201) return false;
    const json issued = parsed(answer.body);
    const std::string game = text(issued, "game");
    const long long seed = whole(issued, "seed");
    // A seed over 32 bits would be cut by the cast below: 4294967296 would become 0. An answer
    // turned down here counts as a failed fetch, so work() waits before it asks again.
    if (game.empty() || game.size() > 100 || seed < 0 || seed > 0xFFFFFFFFLL) return false;
    std::lock_guard lock(mutex_);
    seedGame_ = game;
    seed_ = static_cast<std::uint32_t>(seed);
    seedAtHand_ = true;
    seedAt_ = nowMs();
    return true;
}

void SharedRanking::askVerdicts() {
    std::vector<Watched> watched;
    {
        std::lock_guard lock(mutex_);
        watched = watched_;
    }
    std::vector<std::string> done;
    for (const Watched& w : watched) {
        if (stopping_) return;
        const HttpAnswer answer = request("GET", url("/api/v1/submissions/") + w.id, "", {}, limits_);
        if (answer.status == 0) return;  // asked again later
        const json state = parsed(answer.body);
        const std::string status = text(state, "status");
        // Any other status, or none, counts as still pending and is asked after again until
        // askedUntil, ten minutes after the server took the game.
        if (answer.status == 200 && status != "accepted" && status != "rejected" &&
            status != "held") {  // pending, verifying
            if (nowMs() < w.askedUntil) continue;
            say(notice::kNoVerdictYet, w.id);
        } else if (answer.status == 200) {
            judged(answer.body);
        } else {
            say(notice::kVerdictUnreadable, whyRefused(answer));
        }
        done.push_back(w.id);
    }
    std::lock_guard lock(mutex_);
    watched_.erase(std::remove_if(watched_.begin(), watched_.end(),
                                  [&](const Watched& w) { return std::count(done.begin(), done.end(), w.id) > 0; }),
                   watched_.end());
}

}  // namespace platform::network
