#pragma once
// A temporary folder for one test's ranking file, removed afterwards, and a headless platform
// whose trace the test can read.

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class RankingFolder {
public:
    RankingFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ranking-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data()) ? pattern : std::string{};
    }
    ~RankingFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string path(const std::string& name = "RankData.csv") const {
        return (std::filesystem::path(folder_) / name).string();
    }
    std::string write(const std::string& bytes, const std::string& name = "RankData.csv") const {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }
    std::string read(const std::string& name = "RankData.csv") const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        return names;
    }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
};

// Runs the headless platform for the life of the object so that the log and the trace land in
// `traceLines`.
class TracedPlatform {
public:
    TracedPlatform() {
        platform::HeadlessOptions options;
        options.traceSink = [this](const std::string& line) { traceLines.push_back(line); };
        platform::useHeadless(options);
        platform::init(platform::kScreenWidth, platform::kScreenHeight, "test");
    }
    ~TracedPlatform() {
        platform::shutdown();
        platform::useHeadless({});  // drops the back end and with it the sink that points here
    }
    bool traced(const std::string& fragment) const {
        for (const std::string& line : traceLines)
            if (line.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> traceLines;
};
