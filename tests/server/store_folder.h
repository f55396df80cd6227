#pragma once
// A board store in a folder of the test's own: made empty before each test, removed after it.

#include "server/board_store.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace servertest {

class StoreFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  ("torumerika-store-" + std::to_string(getpid()) + "-" + test->test_suite_name() + "-" + test->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        store_.reset();
        std::filesystem::remove_all(folder_);
    }
    std::string boardFile() const { return (folder_ / "board.sqlite3").string(); }
    // A submission refused on arrival under `name` at `at`: what pruning a month on removes.
    void addRefusedSubmission(const std::string& name, long long at) {
        server::NewSubmission refused;
        refused.id = std::string(32, 'f');
        refused.journal = "";
        refused.claim = {name, 1, 0, 0};
        refused.status = "rejected";
        refused.reason = "no";
        refused.at = at;
        store_->addSubmission(refused);
    }

    std::filesystem::path folder_;
    std::unique_ptr<server::BoardStore> store_;
};

}  // namespace servertest
