// A long journal is held in memory once on its way to the player: the runner's peak memory grows
// by a few bytes for each byte of the journal, not by the tens that copies at every hand-over
// (options, back end, player, a sort's buffer, a doubling list) would cost.
#include "platform/session/input_script.h"
#include "scene/sim_fixture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The runner's peak resident memory in bytes for `arguments`, run in `folder`.
long peakBytes(const fs::path& folder, std::vector<std::string> arguments) {
    const std::string runner = std::string(TORUMERIKA_BINARY_DIR) + "/tools/sim/torumerika-sim";
    arguments.insert(arguments.begin(), runner);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) == 0) ::execv(runner.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss * 1024L;
}

TEST(JournalMemory, ALongJournalCostsAFewBytesOfMemoryForEachOfItsBytes) {
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer pads every allocation: the figure would measure the sanitizer.
    GTEST_SKIP() << "memory per byte is measured in the plain build";
#endif
    const fs::path workdir = simtest::makeWorkdir("journal-memory");
    const fs::path journal = workdir / "long.replay";
    {
        // 300000 frames with the mouse moving in each: about 6 MiB, well inside the bounds.
        std::ofstream out(journal, std::ios::binary);
        out << platform::journalHeader() << "\n0 seed 7\n";
        for (int frame = 0; frame < 300000; ++frame)
            out << frame << " mouse " << 100 + frame % 400 << " " << 50 + frame % 300 << "\n";
        out << "300000 end\n";
    }
    const long size = static_cast<long>(fs::file_size(journal));
    const long without = peakBytes(workdir, {"--frames", "2", "--workdir", workdir.string()});
    const long with = peakBytes(workdir, {"--frames", "2", "--workdir", workdir.string(), "--input", journal.string()});
    ASSERT_GT(without, 0);
    ASSERT_GT(with, 0);
    const double perByte = static_cast<double>(with - without) / static_cast<double>(size);
    std::printf("journal %ld bytes: the runner's peak grew %.1f bytes per byte\n", size, perByte);
    // One list of parsed events costs about five bytes a byte of mouse lines.
    EXPECT_LT(perByte, 8.0);
    fs::remove_all(workdir.parent_path());
}

}  // namespace
