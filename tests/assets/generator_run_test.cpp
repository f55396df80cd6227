// The generator writes the same bytes on every run, and copes with a folder it cannot use.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "asset_reading.h"
#include "assetgen/asset_list.h"

namespace {
const std::string kGenerator = std::string(TORUMERIKA_BINARY_DIR) + "/tools/assetgen/assetgen";

// A file that cannot be opened gives an empty vector, not an error.
std::vector<char> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shell splits the arguments at spaces, so a folder name must not contain any. The result is
// the raw system status, zero on success.
int run(const std::string& arguments) { return std::system((kGenerator + " " + arguments + " 2>/dev/null").c_str()); }
}  // namespace

TEST(GeneratorRun, SecondRunWritesTheSameBytes) {
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/assetgen-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    ASSERT_EQ(run(folder), 0);
    std::vector<std::string> names(assetgen::kPictureFiles.begin(), assetgen::kPictureFiles.end());
    for (const auto& track : assetgen::kTrackFiles) names.push_back(track.path);
    for (const char* effect : assetgen::kEffectFiles) names.push_back(effect);
    for (const std::string& name : names) {
        const std::vector<char> fresh = bytesOf(folder + "/" + name);
        // Without this, two missing files would compare as equal. The fresh files are compared
        // with those already in the item folder, which stand for the first run.
        EXPECT_FALSE(fresh.empty()) << name;
        EXPECT_TRUE(fresh == bytesOf(asset_test::itemPath(name))) << name;
    }
    std::system(("rm -rf " + folder).c_str());
}

TEST(GeneratorRun, RefusesAFolderItCannotCreate) {
    EXPECT_NE(run("/proc/no-such-place/Item"), 0);
    EXPECT_NE(run(""), 0);  // no folder named at all
}
