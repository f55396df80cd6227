#include "platform/network/ranking_link.h"

#include "platform/network/player_key.h"

#include "platform/desktop/xdg_folders.h"
#include "platform/host/host.h"
#include "platform/platform.h"
#include "platform/settings/player_settings.h"

namespace platform::network {
namespace {

// The games' seeds, from the server through the client's thread.
class ServerSeeds final : public SeedSource {
public:
    // Holds only a reference: the session must take no more seeds once stop() has destroyed the
    // ranking.
    explicit ServerSeeds(SharedRanking& ranking) : ranking_(ranking) {}
    bool take(long long, std::uint32_t& seed) override { return ranking_.takeSeed(seed); }

private:
    SharedRanking& ranking_;
};

// On the on-screen log, and on the error line too: a player who started the game from a
// terminal keeps them.
void say(const RankingLine& line) {
    if (const std::string shown = line.shown(); !shown.empty()) showOnLog(shown);
    errorLine("%s", line.english().c_str());
}

}  // namespace

void RankingLink::start(SessionInput& session) {
    const Settings& chosen = settings();
    if (!chosen.sharedRanking || session.replaying()) return;
    if (!isServerAddress(chosen.rankingServer)) {
        say({&notice::kBadServer, {}});
        return;
    }
    const std::string state = xdgGameFolder(XdgFolder::State);
    ranking_ = std::make_unique<SharedRanking>(chosen.rankingServer, state.empty() ? "" : state + "/outbox",
                                               HttpLimits{}, playerKeyFile());
    session.useSeedSource(std::make_unique<ServerSeeds>(*ranking_));
}

void RankingLink::resultWritten(const SharedResult& result) {
    if (ranking_) ranking_->resultWritten(result);
}

// A result written and waiting goes with the journal as it stands up to `frame`.
void RankingLink::sendWaiting(SessionInput& session, long long frame) {
    if (!ranking_->resultWaiting()) return;
    std::string journal;
    if (!session.journalSoFar(frame, journal)) journal.clear();
    ranking_->sendResult(journal);
}

void RankingLink::afterFrameInput(SessionInput& session, long long frame) {
    if (!ranking_) return;
    sendWaiting(session, frame);
    for (const RankingLine& line : ranking_->takeNotices()) say(line);
    for (const SharedVerdict& verdict : ranking_->takeVerdicts()) panel_.show(verdict);
}

void RankingLink::stop(SessionInput& session, long long frame) {
    if (!ranking_) return;
    // Exit writes the result in the very frame the game ends: no next frame would send it.
    sendWaiting(session, frame);
    const std::size_t waiting = ranking_->finish();
    for (const std::string& line : ranking_->takeLines()) errorLine("%s", line.c_str());
    if (waiting > 0)
        errorLine("Shared ranking: %zu %s in the outbox, sent at the next start", waiting,
                  waiting == 1 ? "game waits" : "games wait");
    ranking_.reset();
}

}  // namespace platform::network
