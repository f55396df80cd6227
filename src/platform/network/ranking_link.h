#pragma once
// What a desktop back end adds to its session for the shared ranking, when the player has it on
// (settings.ini's shared_ranking and ranking_server): the server's seeds reach new games, a
// result written goes out with the journal up to its frame, and the verdicts reach the
// on-screen log. With the shared ranking off it does nothing at all: no thread, no request.

#include "platform/network/shared_ranking.h"
#include "platform/network/verdict_panel.h"
#include "platform/session/session_input.h"

#include <memory>

namespace platform::network {

class RankingLink {
public:
    // Starts sending when the settings ask for it (never for a replay, which sends nothing).
    void start(SessionInput& session);
    // A result was written during the current frame.
    void resultWritten(const SharedResult& result);
    // The next frame's input is in the journal: the result's frame is complete there.
    void afterFrameInput(SessionInput& session, long long frame);
    // The game quits in `frame`, its journal finished: a result written in this frame goes with
    // it into the outbox, and whatever is not sent yet is said to wait there.
    void stop(SessionInput& session, long long frame);

    // Over the frame the game drew: the verdict's panel, while it is shown.
    void draw() { panel_.draw(); }

private:
    void sendWaiting(SessionInput& session, long long frame);
    std::unique_ptr<SharedRanking> ranking_;
    VerdictPanel panel_;
};

}  // namespace platform::network
