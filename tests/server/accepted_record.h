#pragma once
// A record put on a store's board as a worker would: submitted, taken and accepted as claimed.

#include "server/board_store.h"

#include <gtest/gtest.h>

#include <string>

namespace test_support {

inline void acceptRecord(server::BoardStore& store, const std::string& id, const server::GameResult& claim,
                         long long at, const std::string& figures = "") {
    server::NewSubmission s;
    s.id = id;
    s.journal = "journal";
    s.claim = claim;
    s.status = "pending";
    s.at = at;
    store.addSubmission(s);
    std::optional<server::Job> job = store.claimJob("w", at, 60000);
    ASSERT_TRUE(job && job->id == s.id);
    server::Verdict verdict;
    verdict.accepted = true;
    verdict.record = s.claim;
    verdict.gameDigest = "digest-" + id;
    verdict.figures = figures;
    ASSERT_TRUE(store.finishJob(*job, "w", verdict, at));
}

}  // namespace test_support
