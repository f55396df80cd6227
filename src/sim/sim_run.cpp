#include "sim/sim_run.h"

#include "app/main_loop.h"
#include "launcher/data_folder.h"
#include "platform/files/game_paths.h"
#include "platform/session/input_script.h"
#include "platform/text/catalogue.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <utility>

namespace sim {
namespace {

bool parseCount(const std::string& word, long long& value) {
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(word.c_str(), &end, 10);
    return !word.empty() && *end == '\0' && errno == 0 && value >= 0;
}

// Without --workdir or --data the run takes the data the game would find from here, or else
// this build's generated folder, so the runner works from any folder of the checkout.
bool chooseData(const SimOptions& options) {
    platform::mapGamePaths("", "");
    if (!options.workdir.empty() && options.dataFolder.empty()) return true;
    char working[4096];
    const std::string here = getcwd(working, sizeof working) ? working : ".";
    launcher::DataChoice data = launcher::findDataFolder(options.dataFolder, here, "");
    if (data.folder.empty() && options.dataFolder.empty()) {
        data = launcher::findDataFolder(TORUMERIKA_ITEM_DIR, here, "");
    }
    if (data.folder.empty()) {
        std::string tried;
        for (const std::string& folder : data.tried) tried += (tried.empty() ? "" : ", ") + folder;
        std::fprintf(stderr, "torumerika-sim: the game's pictures are in none of these folders: %s\n",
                     tried.c_str());
        return false;
    }
    // Data found from the run's own working folder needs no mapping: the game's paths reach it.
    if (data.folder != data.tried.front() || !options.dataFolder.empty())
        platform::mapGamePaths(data.folder, data.folder + "/RankData.csv");
    return true;
}

}  // namespace

bool parseArguments(const std::vector<std::string>& args, SimOptions& options, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--frames") {
            if (!value(v)) return false;
            if (!parseCount(v, options.headless.frames)) return error = "--frames needs a count", false;
        } else if (arg == "--seed") {
            long long seed = 0;
            if (!value(v)) return false;
            if (!parseCount(v, seed) || seed > 0xFFFFFFFFLL)
                return error = "--seed needs a number from 0 to 4294967295", false;
            options.headless.seed = static_cast<std::uint32_t>(seed);
        } else if (arg == "--issued-seed") {
            long long seed = 0;
            if (!value(v)) return false;
            if (!parseCount(v, seed) || seed > 0xFFFFFFFFLL)
                return error = "--issued-seed needs a number from 0 to 4294967295", false;
            options.headless.hasIssuedSeed = true;
            options.headless.issuedSeed = static_cast<std::uint32_t>(seed);
        } else if (arg == "--record") {
            if (!value(options.headless.recordFile)) return false;
            if (options.headless.recordFile.empty()) return error = "--record needs a file", false;
        } else if (arg == "--input") {
            if (!value(v)) return false;
            if (!platform::loadInputScript(v, options.headless.script, error)) return false;
        } else if (arg == "--trace") {
            if (!value(options.tracePath)) return false;
        } else if (arg == "--screenshot") {
            if (!value(v)) return false;
            std::size_t eq = v.find('=');
            long long frame = 0;
            if (eq == std::string::npos || !parseCount(v.substr(0, eq), frame) || eq + 1 == v.size())
                return error = "--screenshot needs FRAME=FILE.png", false;
            options.headless.screenshots[frame] = v.substr(eq + 1);
        } else if (arg == "--workdir") {
            if (!value(options.workdir)) return false;
        } else if (arg == "--realtime") {
            options.headless.realtime = true;
        } else if (arg == "--lang") {
            if (!value(options.headless.language)) return false;
            platform::LanguageChoice choice;
            if (!platform::languageChoiceOf(options.headless.language, choice))
                return error = "--lang takes auto, ja or en", false;
        } else if (arg == "--settings") {
            if (!value(options.headless.settingsFile)) return false;
        } else if (arg == "--render") {
            options.headless.render = true;
        } else if (arg == "--fail-writes") {
            options.headless.refuseWrites = true;
        } else if (arg == "--audio") {
            options.headless.audio = true;
        } else if (arg == "--data") {
            if (!value(options.dataFolder)) return false;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

int runSim(SimOptions options, std::vector<std::string>* trace) {
    // Paths on the command line are the start folder's, whatever --workdir the game runs in.
    char started[4096];
    if (!getcwd(started, sizeof started)) started[0] = '\0';
    for (auto& [frame, path] : options.headless.screenshots)
        if (!path.empty() && path[0] != '/' && started[0]) path = std::string(started) + "/" + path;
    std::string& record = options.headless.recordFile;
    if (!record.empty() && record[0] != '/' && started[0]) record = std::string(started) + "/" + record;
    std::unique_ptr<std::ofstream> file;
    std::ostream* out = nullptr;
    if (options.tracePath == "-") {
        out = &std::cout;
    } else if (!options.tracePath.empty()) {
        file = std::make_unique<std::ofstream>(options.tracePath);
        if (!*file) {
            std::fprintf(stderr, "torumerika-sim: cannot write the trace %s\n",
                         options.tracePath.c_str());
            return 2;
        }
        out = file.get();
    }
    if (out || trace) {
        options.headless.traceSink = [out, trace](const std::string& line) {
            if (out) *out << line << '\n';
            if (trace) trace->push_back(line);
        };
    }
    if (!chooseData(options)) return 1;
    char previous[4096];
    bool moved = false;
    if (!options.workdir.empty()) {
        if (!getcwd(previous, sizeof previous) || chdir(options.workdir.c_str()) != 0) {
            std::fprintf(stderr, "torumerika-sim: cannot enter %s: %s\n", options.workdir.c_str(),
                         std::strerror(errno));
            return 2;
        }
        moved = true;
    }
    platform::useHeadless(std::move(options.headless));
    int status = runGame();
    if (moved && chdir(previous) != 0) std::perror("torumerika-sim");
    platform::mapGamePaths("", "");
    if (out && !out->flush()) {
        std::fprintf(stderr, "torumerika-sim: cannot write the trace %s\n", options.tracePath.c_str());
        return status != 0 ? status : 1;
    }
    if (platform::headlessWriteErrors() > 0 && status == 0) status = 1;
    return status;
}

}  // namespace sim
