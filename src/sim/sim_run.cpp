/*
 * Turns a command line into options and runs the game once with them. parseArguments fills
 * SimOptions and loads the input script as it goes; runSim then completes relative paths, opens
 * the trace, chooses the data, enters the work folder and hands the headless options to the
 * platform before runGame. The order matters, since relative names and the data search depend on
 * the current folder. After the run the former folder is entered again, the path mapping is
 * cleared, and write failures turn a status of 0 into 1.
 */
#include "sim/sim_run.h"

#include "app/main_loop.h"
#include "launcher/data_folder.h"
#include "launcher/long_options.h"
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

const char* const kRunnerUsage =
    "usage: torumerika-sim [OPTION]...\n"
    "Runs the game without a display: scripted input, a virtual clock, a trace and screenshots.\n"
    "\n"
    "  --frames N               stop after N frames\n"
    "  --seed S                 seed the random source with S (0 to 4294967295)\n"
    "  --issued-seed S          the seed a ranking server issued for the run\n"
    "  --input FILE             play the input script or journal FILE\n"
    "  --record FILE            record the run's journal into FILE\n"
    "  --trace FILE             write the trace to FILE, one JSON line each; - for standard output\n"
    "  --screenshot F=FILE.png  save what frame F presented; may be given again\n"
    "  --workdir DIR            run in DIR (the data and the ranking at DIR/../Item/)\n"
    "  --data DIR               take the game's data from DIR\n"
    "  --settings FILE          read the player's settings from FILE\n"
    "  --player-key-file FILE   the player key the options show and take (none without it)\n"
    "  --lang auto|ja|en        the texts' language (auto: the settings', else Japanese)\n"
    "  --realtime               pace in real time instead of the virtual clock\n"
    "  --render                 draw every frame, even with no screenshot due\n"
    "  --audio                  open the sound device, as the window does\n"
    "  --fail-writes            let every file write fail from the start, as a full disk would\n"
    "  -h, --help               show this help and exit\n"
    "  -V, --version            show the version and exit\n"
    "\n"
    "torumerika-sim --serve plays journals asked for on standard input, one child process each\n"
    "(how the ranking server verifies its games).\n";

namespace {

// Options with a short form use its letter as their id; the long-only ones count up from 1000,
// beyond the range of a character, so the two kinds cannot clash in the switch of parseArguments.
enum OptionId {
    Help = 'h',
    Version = 'V',
    Frames = 1000,
    Seed,
    IssuedSeed,
    Record,
    Input,
    Trace,
    Screenshot,
    Workdir,
    Realtime,
    Settings,
    Render,
    FailWrites,
    Audio,
    Data,
    Lang,
    PlayerKeyFile,
};

// The row of nulls ends the table, so new options go above it, each with its own id and a case in
// parseArguments.
const option kOptions[] = {
    {"help", no_argument, nullptr, Help},
    {"version", no_argument, nullptr, Version},
    {"frames", required_argument, nullptr, Frames},
    {"seed", required_argument, nullptr, Seed},
    {"issued-seed", required_argument, nullptr, IssuedSeed},
    {"record", required_argument, nullptr, Record},
    {"input", required_argument, nullptr, Input},
    {"trace", required_argument, nullptr, Trace},
    {"screenshot", required_argument, nullptr, Screenshot},
    {"workdir", required_argument, nullptr, Workdir},
    {"realtime", no_argument, nullptr, Realtime},
    {"settings", required_argument, nullptr, Settings},
    {"render", no_argument, nullptr, Render},
    {"fail-writes", no_argument, nullptr, FailWrites},
    {"audio", no_argument, nullptr, Audio},
    {"data", required_argument, nullptr, Data},
    {"lang", required_argument, nullptr, Lang},
    {"player-key-file", required_argument, nullptr, PlayerKeyFile},
    {nullptr, 0, nullptr, 0},
};

// The whole word must be a decimal number: "12x" stops at the x and is refused, a number too large
// for long long sets errno, and the empty word needs its own test because strtoll ends on its '\0'
// too. `value` is written even when the result is false.
bool parseCount(const std::string& word, long long& value) {
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(word.c_str(), &end, 10);
    return !word.empty() && *end == '\0' && errno == 0 && value >= 0;
}

// Without --workdir or --data the run takes the data the game would find from here, or else
// this build's generated folder, so the runner works from any folder of the checkout.
bool chooseData(const SimOptions& options) {
    // Clears a mapping set before, so that the early return below leaves the game on its own
    // relative paths.
    platform::mapGamePaths("", "");
    // A work folder without --data is taken as it is, with no search here: the game then looks for
    // its data relative to that folder. Replay children run this way.
    if (!options.workdir.empty() && options.dataFolder.empty()) return true;
    char working[4096];
    const std::string here = getcwd(working, sizeof working) ? working : ".";
    launcher::DataChoice data = launcher::findDataFolder(options.dataFolder, here, "");
    // The fallback is for runs that named no folder. A --data that leads nowhere fails instead of
    // quietly playing with other data.
    if (data.folder.empty() && options.dataFolder.empty()) {
        data = launcher::findDataFolder(TORUMERIKA_ITEM_DIR, here, "");
    }
    if (data.folder.empty()) {
        std::string tried;
        for (const std::string& folder : data.tried) tried += (tried.empty() ? "" : ", ") + folder;
        std::fprintf(stderr, "torumerika-sim: the game's pictures are in none of these folders: %s\n", tried.c_str());
        return false;
    }
    // Data found from the run's own working folder needs no mapping: the game's paths reach it.
    if (data.folder != data.tried.front() || !options.dataFolder.empty())
        platform::mapGamePaths(data.folder, data.folder + "/RankData.csv");
    return true;
}

}  // namespace

// On false, `options` may be partly filled and must not be run. Input scripts are read during
// parsing, so a script that cannot be loaded fails here and not in runSim.
bool parseArguments(const std::vector<std::string>& args, SimOptions& options, std::string& error) {
    launcher::LongOptions reader(args, kOptions, "hV");
    for (int id; (id = reader.next()) > 0;) {
        const std::string v = reader.value();
        long long number = 0;
        switch (id) {
            case Help: options.help = true; break;
            case Version: options.version = true; break;
            case Frames:
                if (!parseCount(v, options.headless.frames)) reader.fail("--frames needs a count");
                break;
            case Seed:
                // The seed is kept in 32 bits: 4294967295 passes, while 4294967296 would become 0
                // in the cast below and is refused.
                if (!parseCount(v, number) || number > 0xFFFFFFFFLL)
                    reader.fail("--seed needs a number from 0 to 4294967295");
                options.headless.seed = static_cast<std::uint32_t>(number);
                break;
            case IssuedSeed:
                if (!parseCount(v, number) || number > 0xFFFFFFFFLL)
                    reader.fail("--issued-seed needs a number from 0 to 4294967295");
                // Zero is a valid issued seed, so a flag of its own tells "issued 0" from "none
                // issued".
                options.headless.hasIssuedSeed = true;
                options.headless.issuedSeed = static_cast<std::uint32_t>(number);
                break;
            case Record:
                options.headless.recordFile = v;
                if (v.empty()) reader.fail("--record needs a file");
                break;
            case Input: {
                std::string wrong;
                // Loaded at once, while the current folder is still the one the command was given
                // in, so this path needs no completing in runSim.
                if (!platform::loadInputScript(v, options.headless.script, wrong)) reader.fail(wrong);
                break;
            }
            case Trace: options.tracePath = v; break;
            case Screenshot: {
                // The first '=' splits the word: "120=a=b.png" saves frame 120 as "a=b.png".
                // "=a.png" fails for want of a frame and "120=" for want of a file. A second file
                // for the same frame replaces the first.
                const std::size_t eq = v.find('=');
                if (eq == std::string::npos || !parseCount(v.substr(0, eq), number) || eq + 1 == v.size())
                    reader.fail("--screenshot needs FRAME=FILE.png");
                else options.headless.screenshots[number] = v.substr(eq + 1);
                break;
            }
            case Workdir: options.workdir = v; break;
            case Realtime: options.headless.realtime = true; break;
            case Settings: options.headless.settingsFile = v; break;
            case PlayerKeyFile:
                options.headless.playerKeyFile = v;
                if (v.empty()) reader.fail("--player-key-file needs a file");
                break;
            case Lang: {
                platform::LanguageChoice choice;
                // The parsed choice serves as a check and is dropped; the word itself is what gets
                // stored.
                if (!platform::languageChoiceOf(v, choice)) reader.fail("--lang takes auto, ja or en");
                else options.headless.language = v;
                break;
            }
            case Render: options.headless.render = true; break;
            case FailWrites: options.headless.refuseWrites = true; break;
            case Audio: options.headless.audio = true; break;
            case Data: options.dataFolder = v; break;
        }
    }
    error = reader.error();
    return error.empty();
}

// Returns 2 when the trace cannot be opened or the work folder entered, and 1 when no data is
// found; otherwise the game's status, with 0 raised to 1 on a failed write. `trace`, when given,
// collects the same lines as the trace file and must outlive the run.
int runSim(SimOptions options, std::vector<std::string>* trace) {
    // Paths on the command line are the start folder's, whatever --workdir the game runs in.
    char started[4096];
    // If the start folder cannot be read, the empty string makes the steps below leave relative
    // paths as they are.
    if (!getcwd(started, sizeof started)) started[0] = '\0';
    // Started in /home/a, "shot.png" becomes "/home/a/shot.png"; without this it would land in the
    // work folder after the chdir. Absolute paths stay unchanged.
    for (auto& [frame, path] : options.headless.screenshots)
        if (!path.empty() && path[0] != '/' && started[0]) path = std::string(started) + "/" + path;
    std::string& record = options.headless.recordFile;
    if (!record.empty() && record[0] != '/' && started[0]) record = std::string(started) + "/" + record;
    std::string& keyFile = options.headless.playerKeyFile;
    if (!keyFile.empty() && keyFile[0] != '/' && started[0]) keyFile = std::string(started) + "/" + keyFile;
    std::unique_ptr<std::ofstream> file;
    std::ostream* out = nullptr;
    if (options.tracePath == "-") {
        out = &std::cout;
    } else if (!options.tracePath.empty()) {
        // Opened before the chdir, so a relative trace path is resolved in the start folder
        // without being rewritten.
        file = std::make_unique<std::ofstream>(options.tracePath);
        if (!*file) {
            std::fprintf(stderr, "torumerika-sim: cannot write the trace %s\n", options.tracePath.c_str());
            return 2;
        }
        out = file.get();
    }
    if (out || trace) {
        // The sink holds plain pointers: `out` may point into `file`, which therefore has to stay
        // open until runGame has returned. With neither target no sink is set.
        options.headless.traceSink = [out, trace](const std::string& line) {
            if (out) *out << line << '\n';
            if (trace) trace->push_back(line);
        };
    }
    // Has to come before the chdir, because chooseData searches from the current folder.
    if (!chooseData(options)) return 1;
    char previous[4096];
    bool moved = false;
    if (!options.workdir.empty()) {
        // The folder is noted before leaving it, so that a caller in the same process finds itself
        // where it was after the run.
        if (!getcwd(previous, sizeof previous) || chdir(options.workdir.c_str()) != 0) {
            std::fprintf(stderr, "torumerika-sim: cannot enter %s: %s\n", options.workdir.c_str(),
                         std::strerror(errno));
            return 2;
        }
        moved = true;
    }
    // The headless options are moved away here, and `record` and `keyFile` refer into them, so
    // none of these may be read below. `tracePath` lies outside and still serves the message after
    // the run.
    platform::useHeadless(std::move(options.headless));
    int status = runGame();
    if (moved && chdir(previous) != 0) std::perror("torumerika-sim");
    // The mapping is process-wide and would otherwise carry this run's data folder over to
    // whatever runs next.
    platform::mapGamePaths("", "");
    // Stream output is buffered, so a full disk may show no earlier than this flush. A failure of
    // the game itself keeps its own status.
    if (out && !out->flush()) {
        std::fprintf(stderr, "torumerika-sim: cannot write the trace %s\n", options.tracePath.c_str());
        return status != 0 ? status : 1;
    }
    // Writes that failed during the run do not stop it, but they must not end in a status of
    // success.
    if (platform::headlessWriteErrors() > 0 && status == 0) status = 1;
    return status;
}

}  // namespace sim
