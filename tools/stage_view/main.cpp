// stage_view: photographs one frame of the corridor and the marker, driven as in play.
//   stage_view [--frame N] [--levelup F] [--mouse X Y] [--seed S] [--pattern P]
//              [--one-panel-per-call] [--workdir DIR] [--out FILE.png]

#include "stage_view/stage_run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

bool readNumber(const char* text, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0';
}

int usage(const char* problem) {
    std::fprintf(stderr,
                 "stage_view: %s\n"
                 "usage: stage_view [--frame N] [--levelup F] [--mouse X Y] [--seed S]\n"
                 "                  [--pattern 0|1|2] [--one-panel-per-call] [--workdir DIR]\n"
                 "                  [--out FILE.png]\n",
                 problem);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Only pictures are wanted; OpenAL stays on its silent back end unless told otherwise.
    setenv("ALSOFT_DRIVERS", "null", 0);
    stage_view::StageRunOptions options;
    std::string workdir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto number = [&](long long& value) { return i + 1 < argc && readNumber(argv[++i], value); };
        long long a = 0, b = 0;
        if (arg == "--frame") {
            if (!number(a) || a < 0) return usage("--frame needs a frame number");
            options.frame = a;
        } else if (arg == "--levelup") {
            if (!number(a) || a < 0) return usage("--levelup needs a frame number");
            options.levelUpFrame = a;
        } else if (arg == "--mouse") {
            if (!number(a) || !number(b)) return usage("--mouse needs X and Y");
            options.mouseX = static_cast<int>(a);
            options.mouseY = static_cast<int>(b);
        } else if (arg == "--seed") {
            if (!number(a) || a < 0) return usage("--seed needs a number");
            options.seed = static_cast<unsigned>(a);
        } else if (arg == "--pattern") {
            if (!number(a) || a < 0 || a > 2) return usage("--pattern is 0, 1 or 2");
            options.pattern = static_cast<int>(a);
        } else if (arg == "--one-panel-per-call") {
            options.onePanelPerCall = true;
        } else if (arg == "--workdir") {
            if (i + 1 >= argc) return usage("--workdir needs a folder");
            workdir = argv[++i];
        } else if (arg == "--out") {
            if (i + 1 >= argc) return usage("--out needs a file name");
            options.output = argv[++i];
        } else {
            return usage(("unknown option " + arg).c_str());
        }
    }
    // The output is named from where the viewer was started, the pictures from the workdir.
    options.output = std::filesystem::absolute(options.output).string();
    if (!workdir.empty()) {
        std::error_code error;
        std::filesystem::current_path(workdir, error);
        if (error) return usage(("cannot enter " + workdir).c_str());
    }
    if (!stage_view::runStage(options)) {
        std::fprintf(stderr, "stage_view: no picture of frame %lld was written\n", options.frame);
        return 1;
    }
    std::printf("%s\n", options.output.c_str());
    return 0;
}
