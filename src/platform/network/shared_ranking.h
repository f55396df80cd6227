#pragma once
// The shared ranking's client on the desktop: on a thread of its own it keeps a seed the server
// issued at hand for the next game, sends each result with its journal (kept in the outbox until
// the server has it), and asks for the verdict. The game's thread only hands things over and
// takes the lines to show; it never waits for the network.

#include "platform/network/http_client.h"
#include "platform/network/outbox.h"
#include "platform/network/ranking_notices.h"
#include "platform/network/shared_verdict.h"
#include "platform/platform.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform::network {

class SharedRanking {
public:
    // `server` is the address the API lives under (http://host:port); `outboxFolder` keeps what
    // is not sent yet; `keyFile` keeps the player's key (player_key.h), made at the first game
    // sent; empty: games go without a key. Sending what an earlier run left in the outbox starts
    // at once.
    SharedRanking(std::string server, std::string outboxFolder, HttpLimits limits = {}, std::string keyFile = "");
    ~SharedRanking();  // stops the thread; a request under way is broken off

    // A seed for the game being built, handed over once; false when none is at hand (said once
    // on the log): that game is then not sent.
    bool takeSeed(std::uint32_t& seed);
    // A result was written in the game built on the last seed taken. It goes out with
    // sendResult() once its frame is complete in the journal; meanwhile the player may already
    // have begun the next game ("Retry" builds it in the same frame).
    void resultWritten(const SharedResult& result);
    bool resultWaiting();
    // The result written last, with the session's journal up to its frame.
    void sendResult(const std::string& journal);
    // What the client has to say since the last call: the log shows each line in the player's
    // language, the error line in English.
    std::vector<RankingLine> takeNotices();
    // The same, in English only.
    std::vector<std::string> takeLines();
    // The verdicts come in since the last call, for the panel.
    std::vector<SharedVerdict> takeVerdicts();
    // The game quits: the thread stops, and what was handed over and is not a letter yet is
    // kept in the outbox (sent at the next start). Returns how many results wait there.
    std::size_t finish();

private:
    struct Watched {
        std::string id;
        long long askedUntil;  // milliseconds on the steady clock
    };
    void work();
    void keepNewLetters();
    bool sendLetter(const Outbox::Letter& letter);
    bool fetchSeed();
    void askVerdicts();
    void say(const RankingNotice& what, std::string detail = {});
    void judged(const std::string& body);
    std::string url(const char* path) const { return server_ + path; }

    std::string server_;
    Outbox outbox_;
    std::string keyFile_;
    bool toldNoKey_ = false;
    HttpLimits limits_;
    std::atomic<bool> stopping_{false};

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Outbox::Letter> letters_;  // to send, the oldest first
    std::vector<Watched> watched_;        // sent, verdict not in yet
    std::vector<RankingLine> lines_;
    std::vector<SharedVerdict> verdicts_;
    bool seedAtHand_ = false;
    long long seedAt_ = 0;  // when it came, on the steady clock
    std::string seedGame_;
    std::uint32_t seed_ = 0;
    std::string currentGame_;             // the game the last seed taken was issued for
    std::optional<SharedResult> result_;  // written, waiting for its journal
    std::string resultGame_;              // the game it was written in
    struct Written {
        SharedResult result;
        std::string game, journal;
    };
    std::vector<Written> written_;  // handed over, not yet a letter in the outbox
    bool toldNoSeed_ = false;
    bool toldWaiting_ = false;  // the worker's own
    std::thread thread_;
};

}  // namespace platform::network
