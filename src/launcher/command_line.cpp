// The game's command line, read with getopt_long.

#include "launcher/command_line.h"

#include "game_version.h"
#include "platform/platform.h"

#include <getopt.h>

#include <cstdio>
#include <cstring>

namespace launcher {
namespace {

enum OptionId {
    Help = 'h',
    Version = 'V',
    Data = 1000,
    Ranking,
    Fullscreen,
    Window,
    Scale,
    Record,
    Replay,
    Trace,
    Lang,
};

const option kOptions[] = {
    {"help", no_argument, nullptr, Help},
    {"version", no_argument, nullptr, Version},
    {"data", required_argument, nullptr, Data},
    {"ranking", required_argument, nullptr, Ranking},
    {"fullscreen", no_argument, nullptr, Fullscreen},
    {"window", no_argument, nullptr, Window},
    {"scale", required_argument, nullptr, Scale},
    {"record", required_argument, nullptr, Record},
    {"replay", required_argument, nullptr, Replay},
    {"trace", required_argument, nullptr, Trace},
    {"lang", required_argument, nullptr, Lang},
    {nullptr, 0, nullptr, 0},
};

const char kUsage[] =
    "usage: torumerika [OPTION]...\n"
    "A 3D target-shooting game: steer the marker with the mouse, shoot the white cubes.\n"
    "\n"
    "  --data DIR       take pictures, music and effects from DIR\n"
    "  --ranking FILE   keep the ranking in FILE\n"
    "  --fullscreen     start in fullscreen\n"
    "  --window         start in a window\n"
    "  --scale MODE     fit (smooth, keeps the shape) or integer (whole multiples, crisp)\n"
    "  --record FILE    record this session's journal into FILE\n"
    "  --replay FILE    play a recorded journal back (FILE may be an http:// or https:// address)\n"
    "  --trace FILE     write what the game does (shots, hits, scenes) to FILE, one JSON line each\n"
    "  --lang LANG      the texts' language: auto (the locale's), ja or en\n"
    "  -h, --help       show this help and exit\n"
    "  -V, --version    show the version and exit\n";

int usageError() {
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

const char* versionText() { return TORUMERIKA_VERSION_TEXT; }

int parseCommandLine(int argc, char** argv, GameOptions& options) {
    optind = 0;  // 0, not 1: glibc then also forgets a half-read cluster of a parse before
    opterr = 1;  // getopt names the unknown option or the missing value itself
    for (;;) {
        const int id = getopt_long(argc, argv, "hV", kOptions, nullptr);
        if (id == -1) break;
        switch (id) {
            case Help: std::fputs(kUsage, stdout); return 0;
            case Version: std::printf("%s\n", versionText()); return 0;
            case Data: options.dataFolder = optarg; break;
            case Ranking: options.rankingFile = optarg; break;
            case Fullscreen: options.display = GameOptions::Display::Fullscreen; break;
            case Window: options.display = GameOptions::Display::Window; break;
            case Scale:
                if (std::strcmp(optarg, "fit") != 0 && std::strcmp(optarg, "integer") != 0) {
                    platform::errorLine("--scale takes fit or integer, not '%s'", optarg);
                    return usageError();
                }
                options.scale = optarg;
                break;
            case Record: options.recordFile = optarg; break;
            case Replay: options.replayFile = optarg; break;
            case Trace: options.traceFile = optarg; break;
            case Lang:
                if (std::strcmp(optarg, "auto") != 0 && std::strcmp(optarg, "ja") != 0 &&
                    std::strcmp(optarg, "en") != 0) {
                    platform::errorLine("--lang takes auto, ja or en, not '%s'", optarg);
                    return usageError();
                }
                options.language = optarg;
                break;
            default: return usageError();
        }
    }
    if (optind < argc) {
        platform::errorLine("unexpected argument '%s'", argv[optind]);
        return usageError();
    }
    return -1;
}

}  // namespace launcher
