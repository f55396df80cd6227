// The game's command line, read with getopt_long (long_options.h).

#include "launcher/command_line.h"

#include "game_version.h"
#include "launcher/long_options.h"
#include "platform/desktop/writable_file.h"
#include "platform/platform.h"
#include "platform/text/quoted_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace launcher {
namespace {

// The ids double as getopt_long's return values. Help and Version are their short letters, so -h
// and --help reach the same case; the long-only options start at 1000, beyond any character. All
// must stay above 0, because the parse loop ends at 0 or less.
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
    PlayerKey,
    Screenshot,
};

// The null flag column makes getopt_long return the id in the last column. An optional_argument
// value is taken only when joined with '=', so in "--player-key KEY" the KEY is a stray word and
// ends as a usage error.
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
    {"player-key", optional_argument, nullptr, PlayerKey},
    {"screenshot", required_argument, nullptr, Screenshot},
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
    "                   (Space pauses; 1, 2, 4 choose the speed)\n"
    "  --trace FILE     write what the game does (shots, hits, scenes) to FILE, one JSON line each\n"
    "  --lang LANG      the texts' language: auto (the locale's), ja or en\n"
    "  --screenshot F=FILE.png  save what the window shows of frame F (counted from 0, as\n"
    "                   torumerika-sim counts them) as a PNG at the window's size; may be given again\n"
    "  --player-key[=KEY]  show the shared ranking's player key to copy to another machine, or\n"
    "                   take KEY (copied from one) in its place, then exit\n"
    "  -h, --help       show this help and exit\n"
    "  -V, --version    show the version and exit\n";

// FRAME=FILE.png: a frame number from 0 on and a file that can be written.
bool readScreenshot(const std::string& value, GameOptions& options, std::string& wrong) {
    // The first '=' splits the value, so the file name may itself contain one: "120=a=b.png" is
    // frame 120 and path "a=b.png". Without any '=' the frame part stays empty and is refused
    // below.
    const std::size_t eq = value.find('=');
    const std::string frame = value.substr(0, eq == std::string::npos ? 0 : eq);
    // strtoll reports a number out of range only through errno and leaves an old value there on
    // success, so it has to be cleared first.
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(frame.c_str(), &end, 10);
    // An empty frame needs its own test, since strtoll reads it as 0 with nothing left over. The
    // sign is tested as well as the range because "-0" would otherwise pass as frame 0. The last
    // test refuses "5=", which names no file.
    if (eq == std::string::npos || frame.empty() || *end != '\0' || errno != 0 || number < 0 || frame[0] == '-' ||
        frame[0] == '+' || eq + 1 == value.size()) {
        wrong = "--screenshot needs FRAME=FILE.png (FRAME a frame number from 0), not " + platform::quotedText(value);
        return false;
    }
    const std::string path = value.substr(eq + 1);
    std::string why;
    // Asked while the options are read, so an unusable path stops the program at once and not when
    // the frame is reached.
    if (!platform::canWriteFile(path, why)) {
        wrong = "--screenshot cannot write " + platform::quotedText(path) + ": " + why;
        return false;
    }
    // A frame number given twice keeps the later path.
    options.screenshots[number] = path;
    return true;
}

int usageError() {
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

const char* versionText() { return TORUMERIKA_VERSION_TEXT; }

// Options are handled in the order written, each storing into GameOptions, so a repeated one
// overrides the earlier. The order also decides between help and mistakes: "--help --bogus" prints
// the help and returns 0, while "--bogus --help" returns 2.
int parseCommandLine(int argc, char** argv, GameOptions& options) {
    // The program's name is left out because LongOptions puts a word of its own in that place.
    LongOptions reader(std::vector<std::string>(argv + 1, argv + argc), kOptions, "hV");
    for (int id; (id = reader.next()) > 0;) {
        switch (id) {
            case Help: std::fputs(kUsage, stdout); return 0;
            case Version: std::printf("%s\n", versionText()); return 0;
            case Data: options.dataFolder = reader.value(); break;
            case Ranking: options.rankingFile = reader.value(); break;
            case Fullscreen: options.display = GameOptions::Display::Fullscreen; break;
            case Window: options.display = GameOptions::Display::Window; break;
            case Scale:
                // fail() does not leave the case: the bad value is still stored, but the next call
                // of next() returns -1, the loop ends and the caller gets 2 in place of a start.
                if (reader.value() != "fit" && reader.value() != "integer")
                    reader.fail("--scale takes fit or integer, not " + platform::quotedText(reader.value()));
                options.scale = reader.value();
                break;
            case Record: options.recordFile = reader.value(); break;
            case Replay: options.replayFile = reader.value(); break;
            case Trace: options.traceFile = reader.value(); break;
            case Lang:
                if (reader.value() != "auto" && reader.value() != "ja" && reader.value() != "en")
                    reader.fail("--lang takes auto, ja or en, not " + platform::quotedText(reader.value()));
                options.language = reader.value();
                break;
            case PlayerKey:
                // The flag is needed beside the text, because a plain --player-key leaves the text
                // empty just as an absent option does.
                options.playerKey = true;
                options.playerKeyTyped = reader.value();
                break;
            case Screenshot: {
                std::string wrong;
                if (!readScreenshot(reader.value(), options, wrong)) reader.fail(wrong);
                break;
            }
        }
    }
    // The loop ends alike after the last option and after a mistake; only the error text tells
    // them apart.
    if (!reader.error().empty()) {
        platform::errorLine("%s", reader.error().c_str());
        return usageError();
    }
    return -1;
}

}  // namespace launcher
