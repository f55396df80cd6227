#include "server/verifier.h"

#include "server/iso_week.h"
#include "server/journal_check.h"
#include "server/play_figures.h"
#include "server/player_name.h"
#include "server/server_log.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace server {
namespace {

std::string differs(const char* field, long long claimed, long long replayed) {
    return std::string("the claimed ") + field + " (" + std::to_string(claimed) + ") is not the replay's (" +
           std::to_string(replayed) + ")";
}

}  // namespace

Verdict judge(const Job& job, const VerifierSettings& settings, BoardStore& store, const std::string& scratch) {
    Verdict verdict;
    auto reject = [&](std::string reason) {
        verdict.reason = std::move(reason);
        return verdict;
    };
    JournalCheck check = checkJournal(job.journal, settings.frameLimit);
    if (!check.problem.empty()) return reject(check.problem);
    if (!job.seeded) return reject(kUnissued);
    std::string problem = nameProblem(job.claim.name);
    if (!problem.empty()) return reject("name: " + problem);
    ReplayOutcome replay =
        replayJournal(settings.runner, settings.gameData, scratch, job.journal, check.endFrame, settings.limits);
    if (!replay.problem.empty()) return reject(replay.problem);
    long long resultFrame = replay.resultFrame, gameFrom = 0;
    if (job.seeded) {
        // The game that counts was built on the issued seed; games the session played before it
        // (each sent with a seed of its own) are not this submission's.
        const ReplayOutcome::Reseed* issued = nullptr;
        for (const ReplayOutcome::Reseed& r : replay.reseeds)
            if (r.seed == job.issuedSeed) issued = &r;
        if (!issued) return reject("game: the replayed game was not played on the seed issued for it");
        gameFrom = issued->frame;
        resultFrame = -1;
        for (long long frame : replay.resultFrames)
            if (frame > issued->frame) {
                resultFrame = frame;
                break;
            }
        // The result must come from that game: the last reseed before it is the issued one.
        const ReplayOutcome::Reseed* last = nullptr;
        for (const ReplayOutcome::Reseed& r : replay.reseeds)
            if (resultFrame < 0 || r.frame <= resultFrame) last = &r;
        if (!last || last->seed != job.issuedSeed)
            return reject("game: the replayed game was not played on the seed issued for it");
        if (issued->frame > replay.resultFrame && replay.resultFrame >= 0) {
            // What the session recorded until the issued game began is taken off: that frame's
            // too (Retry builds the game in the frame the one before it is recorded).
            const long long cut = issued->frame + 1;
            ReplayOutcome before = replayJournal(settings.runner, settings.gameData, scratch,
                                                 journalBefore(job.journal, cut), cut, settings.limits);
            if (!before.problem.empty()) return reject(before.problem);
            for (const RankDataRecord& earlier : before.records) {
                const auto same =
                    std::find_if(replay.records.begin(), replay.records.end(), [&](const RankDataRecord& r) {
                        return r.name == earlier.name && r.level == earlier.level && r.points == earlier.points &&
                               r.levelProgress == earlier.levelProgress;
                    });
                if (same != replay.records.end()) replay.records.erase(same);
            }
        }
    }
    if (replay.records.empty())
        return reject("the replay wrote no record: the journal holds no finished TrialMode game");
    if (replay.records.size() > 1)
        return reject("the replay wrote " + std::to_string(replay.records.size()) +
                      " records: a journal may bring one game's record");
    const RankDataRecord& record = replay.records.front();
    std::string name;
    if (!cp932ToUtf8(record.name, name)) return reject("name: the replay's name is not valid CP932");
    if (name != job.claim.name) return reject("name: the claimed name is not the one typed in the replay");
    if (record.level != job.claim.level) return reject(differs("level", job.claim.level, record.level));
    if (record.points != job.claim.points) return reject(differs("points", job.claim.points, record.points));
    if (record.levelProgress != job.claim.levelProgress)
        return reject(differs("levelProgress", job.claim.levelProgress, record.levelProgress));
    const long long gameTo = resultFrame >= 0 ? resultFrame : check.endFrame + 1;
    verdict.gameDigest = playDigest(replay.play, gameFrom, gameTo);
    if (store.hasGame(verdict.gameDigest)) return reject("a copy: this game is on the board already");
    const PlayFigures figures = figuresOf(replay.play, check.events, gameFrom, gameTo);
    verdict.figures = figuresJson(figures).dump();
    verdict.record = GameResult{name, record.level, record.points, record.levelProgress};
    verdict.reason = heldBecause(figures);
    verdict.held = !verdict.reason.empty();
    verdict.accepted = !verdict.held;
    return verdict;
}

VerifierPool::VerifierPool(BoardStore& store, VerifierSettings settings)
    : store_(store), settings_(std::move(settings)) {
    settings_.limits.cancel = &stopping_;
    char host[256] = "?";
    gethostname(host, sizeof host - 1);
    // Unique across the processes that share a board, and across restarts of one, even where a
    // restart gets the pid the one before had.
    char token[9];
    std::snprintf(token, sizeof token, "%08x", static_cast<unsigned>(std::random_device{}()));
    process_ = std::string(host) + ":" + std::to_string(getpid()) + ":" + token;
    store_.keepPresence(process_);
    for (int k = 0; k < settings_.workers; ++k) threads_.emplace_back([this, k] { work(k); });
}

VerifierPool::~VerifierPool() {
    // The flag goes up before the wake; a thread woken first could find no reason to stop and wait
    // again. The joins keep the members alive until the last thread has left them.
    stopping_ = true;
    wake();
    for (std::thread& t : threads_) t.join();
}

void VerifierPool::wake() {
    {
        // Counting under the mutex closes the gap between a worker's test of the count and its
        // sleep, where a bare notify would be lost.
        std::lock_guard lock(mutex_);
        ++wakes_;
    }
    wakeUp_.notify_all();
}

void VerifierPool::work(int index) {
    const std::string worker = process_ + ":" + std::to_string(index);
    const std::string scratch = settings_.scratch + "/replay-" + std::to_string(getpid()) + "-" + std::to_string(index);
    long long seen = 0;
    // Jobs this worker holds but could not judge: given back as soon as the board takes a write.
    std::vector<std::string> owed;
    // What failed is the server's own: a second, so as not to spin on it.
    auto pause = [&] {
        std::unique_lock lock(mutex_);
        wakeUp_.wait_for(lock, std::chrono::seconds(1), [&] { return stopping_.load(); });
    };
    auto giveBackOwed = [&] {
        std::erase_if(owed, [&](const std::string& id) {
            try {
                store_.giveBack(id, worker);
                return true;
            } catch (const std::exception& e) {
                logThrottled("give back", "cannot give a submission back: " + std::string(e.what()));
                return false;
            }
        });
    };
    while (!stopping_) {
        giveBackOwed();
        std::optional<Job> job;
        if (owed.empty()) {
            try {
                job = store_.claimJob(worker, nowMs(), settings_.leaseMs);
            } catch (const std::exception& e) {
                logThrottled("take", "cannot take a submission: " + std::string(e.what()));
            }
        }
        if (!job) {
            std::unique_lock lock(mutex_);
            wakeUp_.wait_for(lock, std::chrono::milliseconds(250), [&] { return stopping_ || wakes_ != seen; });
            seen = wakes_;
            continue;
        }
        Verdict verdict = judge(*job, settings_, store_, scratch);
        // A replay cut short by the server stopping is no verdict, nor one the server could not
        // run (its disk full): the job goes back to the queue now, not when its lease runs out.
        if (stopping_ || verdict.reason.rfind("the server cannot", 0) == 0) {
            if (!stopping_) logThrottled("replay", "a replay could not run: " + verdict.reason);
            owed.push_back(job->id);
            pause();
            continue;
        }
        bool recorded = false;
        for (int attempt = 0; attempt < 5 && !stopping_ && !recorded; ++attempt) {
            try {
                if (!store_.finishJob(*job, worker, verdict, nowMs()))
                    logLine("submission " + job->id + " was taken over before its verdict");
                recorded = true;
            } catch (const std::exception& e) {
                logThrottled("verdict", "cannot record a verdict: " + std::string(e.what()));
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        }
        if (!recorded) {
            owed.push_back(job->id);
            pause();
        }
    }
    giveBackOwed();
}

}  // namespace server
