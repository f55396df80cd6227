/*
 * Runs one review command from start to end: the first word picks the action, the next is the
 * submission's id unless the action is `list`, and what is left goes through the server's own
 * option parser to find the board. The store is opened for this one call, then held games are
 * printed or a decision is recorded. Results go to standard output and complaints to standard
 * error; the status is 0 on success, 1 when the store or the request fails and 2 on a usage
 * mistake.
 */
#include "server/review_command.h"

#include "server/board_store.h"
#include "server/iso_week.h"
#include "server/server_options.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>

namespace server {

const char* const kReviewUsage =
    "usage: torumerika-server review list | show ID | accept ID | reject ID [--data DIR | --database URL]\n"
    "  list     the games held as beyond what people do, oldest first\n"
    "  show     one of them: its record, why it was held and the figures it was judged by\n"
    "  accept   ranks it; reject keeps it off the boards for good\n";

namespace {

int usage(const std::string& why) {
    std::fprintf(stderr, "torumerika-server review: %s\n%s", why.c_str(), kReviewUsage);
    return 2;
}

void printHeld(const HeldGame& held, bool whole) {
    std::printf("%s  %s  level %lld  %lld points  %s\n", held.id.c_str(), held.record.name.c_str(), held.record.level,
                held.record.points, isoTime(held.submittedAt).c_str());
    if (!whole) return;
    std::printf("held: %s\n", held.reason.c_str());
    // Parsed with exceptions off: text that is not JSON gives a value that is no object, so the
    // figures are left out. A throw here would reach runReview's catch and be reported as a failed
    // database.
    const nlohmann::json figures = nlohmann::json::parse(held.figures, nullptr, false);
    if (figures.is_object())
        for (const auto& [name, value] : figures.items()) std::printf("  %s: %s\n", name.c_str(), value.dump().c_str());
}

}  // namespace

int runReview(const std::vector<std::string>& args) {
    if (args.empty()) return usage("say what to do");
    const std::string what = args[0];
    const bool needsId = what == "show" || what == "accept" || what == "reject";
    if (what != "list" && !needsId) return usage("unknown review command '" + what.substr(0, 40) + "'");
    if (needsId && args.size() < 2) return usage("'" + what + "' needs the submission's id");
    ServerOptions options;
    std::string error;
    // For `accept 17 --data d` this leaves `--data d`. The size check above keeps begin() + 2
    // within the words.
    const std::vector<std::string> rest(args.begin() + (needsId ? 2 : 1), args.end());
    if (!parseServerOptions(rest, options, error)) return usage(error);
    // Equal means both or neither was named. The parser refuses that too, except when --help or
    // --version is among the words, so it has to be tested again before a store is opened.
    if (options.dataFolder.empty() == options.database.empty())
        return usage("name the board with --data DIR or --database URL");
    std::unique_ptr<BoardStore> store;
    try {
        store = std::make_unique<BoardStore>(options.dataFolder.empty() ? "" : options.dataFolder + "/board.sqlite3",
                                             options.database, 1, /*sharedFile=*/true);
        if (what == "list") {
            const std::vector<HeldGame> held = store->heldGames();
            for (const HeldGame& h : held) printHeld(h, false);
            if (held.empty()) std::printf("no game is held for review\n");
            return 0;
        }
        const std::string id = args[1];
        if (what == "show") {
            const std::optional<HeldGame> held = store->heldGame(id);
            if (!held) {
                std::fprintf(stderr, "torumerika-server review: no game %s is held\n", id.substr(0, 40).c_str());
                return 1;
            }
            printHeld(*held, true);
            return 0;
        }
        const std::string problem = store->review(id, what == "accept", nowMs());
        if (!problem.empty()) {
            std::fprintf(stderr, "torumerika-server review: %s\n", problem.substr(0, 200).c_str());
            return 1;
        }
        // Read back after the decision, so the line printed shows what the store now holds and not
        // what was asked for.
        const std::optional<SubmissionState> state = store->submission(id);
        std::printf("%s: %s%s%s\n", id.c_str(), state ? state->status.c_str() : "?",
                    state && !state->reason.empty() ? ": " : "", state ? state->reason.c_str() : "");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "torumerika-server review: the board's database failed: %s\n", e.what());
        return 1;
    }
}

}  // namespace server
