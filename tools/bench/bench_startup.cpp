// Prints how long the game takes from start-up to its first presented frame, with the whole
// music bank and every effect loaded, and how much memory the running game keeps resident.
//   bench_startup [ITEM [GAME]]   (ITEM: the assets folder; default: the source tree's Item/;
//                                  GAME: another build of the window game, say an older one,
//                                  timed beside this build's)
// Under an X display (DISPLAY set) it also starts the window game itself, replaying a two-frame
// journal, beside a baseline started the same way: bench_empty_window, the same libraries'
// window, OpenGL context and sound device with one cleared frame. Both are timed from the
// moment they are started to their first presented frame (a preloaded probe reports each
// SDL_GL_SwapWindow) and to their end, each run a process of its own, alternating.
// Music or effects missing there are replaced by stand-ins of the real length (40 to 60 s,
// 44100 Hz stereo), so the figure holds before the asset generator has run.
//
// Every measurement runs in a child process of its own, so one run's caches and heap do not
// flatter the next and the memory figure is the game's alone.

#include "app/music_control.h"
#include "audio/music_player.h"
#include "audio/sound_effects.h"
#include "assetgen/ogg_writer.h"
#include "platform/audio/audio_device.h"
#include "platform/render/picture_store.h"
#include "platform/session/input_script.h"
#include "sim/sim_run.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct SoundFile {
    const char* name;
    double seconds;
};
const SoundFile kSounds[] = {
    {"MORVELTIN01.ogg", 48}, {"MORVELTIN02(修正).ogg", 56},
    {"MORVELTIN03.ogg", 40}, {"MORVELTIN04.ogg", 60},
    {"MORVELTIN05.ogg", 52}, {"sse01.ogg", 1.2},
    {"sse02.ogg", 0.5},      {"sse03.ogg", 0.3},
    {"sse04.ogg", 0.2},      {"sse05.ogg", 0.8},
};

// A few detuned chords with some movement, so the encoder works as hard as on real music.
std::vector<float> standIn(double seconds, int salt) {
    const int rate = 44100;
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate) * 2);
    for (std::size_t i = 0; i < samples.size() / 2; ++i) {
        double t = static_cast<double>(i) / rate;
        double root = 110.0 * std::pow(2.0, ((static_cast<int>(t / 2) + salt) % 5) / 12.0);
        double v = 0;
        for (int h = 1; h <= 4; ++h) v += std::sin(2 * M_PI * root * (h + 0.5 * (h % 2)) * t) / h;
        double beat = 0.5 + 0.5 * std::sin(2 * M_PI * 2 * t);
        samples[2 * i] = static_cast<float>(0.2 * v * beat);
        samples[2 * i + 1] = static_cast<float>(0.2 * v * (1 - beat));
    }
    return samples;
}

// ROOT/Item mirrors the real assets; missing sounds get stand-ins. Returns ROOT/run.
std::string prepare(const fs::path& source, const fs::path& root) {
    fs::remove_all(root);
    fs::create_directories(root / "run");
    fs::create_directories(root / "Item" / "MORVELTIN");
    if (fs::exists(source))
        for (const auto& entry : fs::directory_iterator(source))
            if (entry.path().filename() != "MORVELTIN")
                fs::create_symlink(fs::absolute(entry.path()), root / "Item" / entry.path().filename());
    int salt = 0;
    for (const SoundFile& sound : kSounds) {
        fs::path real = source / "MORVELTIN" / sound.name;
        fs::path target = root / "Item" / "MORVELTIN" / sound.name;
        if (fs::exists(real)) {
            fs::create_symlink(fs::absolute(real), target);
            std::printf("  %-24s the real file\n", sound.name);
        } else {
            assetgen::writeOgg(target.string(), standIn(sound.seconds, salt), 2, 44100, 0.4f, 20061);
            std::printf("  %-24s stand-in of %.1f s\n", sound.name, sound.seconds);
        }
        ++salt;
    }
    return (root / "run").string();
}

long statusKilobytes(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
    return -1;
}

// Milliseconds from the start of the game to the end of its first presented frame.
double startupMillis(const std::string& workdir) {
    sim::SimOptions options;
    options.workdir = workdir;
    options.headless.frames = 1;  // frame 0 is drawn and presented, then the run ends
    options.headless.render = true;
    options.headless.audio = true;
    auto t0 = std::chrono::steady_clock::now();
    double presented = -1;
    options.headless.traceSink = [&](const std::string& line) {
        // Shutting down begins right after that first present.
        if (presented < 0 && line.find("\"event\":\"quit\"") != std::string::npos)
            presented = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    sim::runSim(options);
    return presented;
}

// Largest resident set while the game runs through the splash into the title with drawing on.
long residentKilobytes(const std::string& workdir, bool render) {
    sim::SimOptions options;
    options.workdir = workdir;
    options.headless.frames = 900;
    options.headless.render = render;
    options.headless.audio = true;
    long largest = 0;
    options.headless.traceSink = [&](const std::string&) { largest = std::max(largest, statusKilobytes("VmRSS:")); };
    sim::runSim(options);
    return std::max(largest, statusKilobytes("VmHWM:"));
}

// The sound's own share: opening the device and loading every effect and the whole bank, as
// start-up does. Reports milliseconds, and the resident memory it added in `kilobytes`.
double soundLoadMillis(const std::string& workdir, long& kilobytes) {
    fs::current_path(workdir);
    long before = statusKilobytes("VmRSS:");
    auto t0 = std::chrono::steady_clock::now();
    platform::audio::start();
    SoundEffects effects;
    effects.load();
    MusicPlayer music;
    music.loadBank();
    double millis = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // Start a track and let it stream a while: its decoder state counts as well.
    controlMusic(music, 0, 1);
    for (int i = 0; i < 30; ++i) {
        platform::audio::service();
        usleep(16000);
    }
    kilobytes = statusKilobytes("VmRSS:") - before;
    platform::audio::stop();
    return millis;
}

// Runs `measure` in a child process and returns what it reports (a number, or a plain struct).
template <typename F>
auto inChild(F measure) -> decltype(measure()) {
    using Value = decltype(measure());
    static_assert(std::is_trivially_copyable_v<Value>);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return Value{-1};
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        Value value = measure();
        std::fflush(stdout);
        if (write(pipeEnds[1], &value, sizeof value) != sizeof value) _exit(1);
        _exit(0);
    }
    close(pipeEnds[1]);
    Value value{-1};
    if (read(pipeEnds[0], &value, sizeof value) != sizeof value) value = Value{-1};
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return value;
}

double monotonicMillis() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct WindowStart {
    std::vector<double> presents;  // milliseconds from the start to each presented frame
    double ended = -1;             // milliseconds from the start to the program's end
    double processor = -1;         // milliseconds of processor time, all its threads
    int status = -1;
};

// Starts `program` with the present probe preloaded and times it from the start to its end.
WindowStart timeWindowProgram(const std::vector<std::string>& command) {
    WindowStart run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return run;
    std::fflush(stdout);
    const double t0 = monotonicMillis();
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        setenv("TORUMERIKA_PRESENT_FD", std::to_string(pipeEnds[1]).c_str(), 1);
        setenv("LD_PRELOAD", TORUMERIKA_PRESENT_PROBE, 1);
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    run.ended = monotonicMillis() - t0;
    auto millis = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    run.processor = millis(usage.ru_utime) + millis(usage.ru_stime);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(text);
    for (long long nanos; lines >> nanos;) run.presents.push_back(static_cast<double>(nanos) / 1e6 - t0);
    return run;
}

double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void printRuns(const char* name, const std::vector<double>& values) {
    std::printf("  %-34s", name);
    for (double v : values) std::printf(" %6.1f", v);
    std::printf("   median %6.1f ms\n", median(values));
}

// A journal's first line for `game`: the one its own journals begin with.
std::string journalHeaderOf(const std::string& game) {
    std::string version;
    if (std::FILE* out = popen(("'" + game + "' --version").c_str(), "r")) {
        char line[256];
        if (std::fgets(line, sizeof line, out)) version = line;
        pclose(out);
    }
    while (!version.empty() && (version.back() == '\n' || version.back() == '\r')) version.pop_back();
    const std::size_t space = version.find(' ');
    return std::string(platform::kJournalMagic) + " " + std::to_string(platform::kJournalFormat) + " " +
           (space == std::string::npos ? version : version.substr(space + 1));
}

// The window game (and any other build of it named) against the empty window, alternating, in
// the same run.
void windowStartup(const fs::path& root, const std::vector<std::string>& games) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::printf("window start-up: skipped (no DISPLAY to open the windows on)\n");
        return;
    }
    // Its settings and state go to the bench's own folder, never the player's.
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    // Frame 0 runs, is presented, and the journal ends: the game quits by itself. The game's
    // first present comes before frame 0 (the cleared window), the second shows frame 0.
    std::vector<std::vector<std::string>> commands;
    for (std::size_t i = 0; i < games.size(); ++i) {
        const fs::path journal = root / ("two-frames-" + std::to_string(i) + ".replay");
        std::ofstream(journal) << journalHeaderOf(games[i]) << "\n1 end\n";
        commands.push_back({games[i], "--data", (root / "Item").string(), "--ranking", (root / "RankData.csv").string(),
                            "--replay", journal.string()});
    }
    const std::vector<std::string> empty = {TORUMERIKA_EMPTY_WINDOW};
    // One unmeasured run each, so that none pays for a cold file cache alone.
    timeWindowProgram(empty);
    for (const auto& command : commands) timeWindowProgram(command);
    struct Figures {
        std::vector<double> cleared, first, ended, processor;
    };
    Figures emptyFigures;
    std::vector<Figures> gameFigures(games.size());
    for (int run = 0; run < 9; ++run) {
        WindowStart e = timeWindowProgram(empty);
        if (e.status != 0 || e.presents.empty()) {
            std::printf("window start-up: the empty window failed (%d)\n", e.status);
            return;
        }
        emptyFigures.first.push_back(e.presents[0]);
        emptyFigures.ended.push_back(e.ended);
        emptyFigures.processor.push_back(e.processor);
        for (std::size_t i = 0; i < games.size(); ++i) {
            WindowStart g = timeWindowProgram(commands[i]);
            if (g.status != 0 || g.presents.size() < 2) {
                std::printf("window start-up: %s failed (%d, %zu frames)\n", games[i].c_str(), g.status,
                            g.presents.size());
                return;
            }
            gameFigures[i].cleared.push_back(g.presents[0]);
            gameFigures[i].first.push_back(g.presents[1]);
            gameFigures[i].ended.push_back(g.ended);
            gameFigures[i].processor.push_back(g.processor);
        }
    }
    std::printf("window start-up, from started (ms; 9 runs each, alternating):\n");
    printRuns("empty window: its frame", emptyFigures.first);
    printRuns("empty window: ended", emptyFigures.ended);
    printRuns("empty window: processor time", emptyFigures.processor);
    for (std::size_t i = 0; i < games.size(); ++i) {
        const Figures& g = gameFigures[i];
        std::printf(" game %s:\n", games[i].c_str());
        printRuns("the cleared window", g.cleared);
        printRuns("frame 0 (its first frame)", g.first);
        printRuns("ended", g.ended);
        printRuns("processor time", g.processor);
        std::printf(
            "  first frame / empty window's: %.2f (target at most 1.3); ended: %.2f; "
            "processor time: %.2f\n",
            median(g.first) / median(emptyFigures.first), median(g.ended) / median(emptyFigures.ended),
            median(g.processor) / median(emptyFigures.processor));
    }
}

// Resident memory by what holds it, from /proc/self/smaps.
struct Resident {
    double mesa = 0, libraries = 0, program = 0, files = 0, anonymous = 0;
    double total() const { return mesa + libraries + program + files + anonymous; }
};

// Mesa's software OpenGL and what it alone brings in (LLVM and its own libraries).
bool isMesa(const std::string& path) {
    static const char* const kParts[] = {"/dri/",      "libLLVM",          "libgallium",    "libGLX",       "libEGL",
                                         "libGL.so",   "libglapi",         "libGLdispatch", "libOpenGL",    "libz3",
                                         "libicu",     "libxml2",          "libedit",       "libelf",       "libdrm",
                                         "libsensors", "libtinfo",         "libpciaccess",  "libxshmfence", "libgbm",
                                         "libXxf86vm", "mesa_shader_cache"};
    for (const char* part : kParts)
        if (path.find(part) != std::string::npos) return true;
    return false;
}

Resident residentNow() {
    Resident r;
    std::ifstream in("/proc/self/smaps");
    const std::string program = fs::read_symlink("/proc/self/exe").string();
    std::string line, path;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first.find('-') != std::string::npos && first.back() != ':') {
            std::string field;
            path.clear();
            for (int i = 0; i < 4 && words >> field;) ++i;  // permissions, offset, device, inode
            std::getline(words >> std::ws, path);
            continue;
        }
        if (first != "Rss:") continue;
        double megabytes = 0;
        words >> megabytes;
        megabytes /= 1024.0;
        if (path.empty() || path[0] == '[') r.anonymous += megabytes;
        else if (path == program) r.program += megabytes;
        else if (isMesa(path)) r.mesa += megabytes;
        else if (path.find(".so") != std::string::npos) r.libraries += megabytes;
        else r.files += megabytes;
    }
    return r;
}

struct PlayMemory {
    Resident largest;
    double pictures = 0;  // megabytes of decoded pictures the game keeps (drawn plays)
    int samples = 0;      // how many samples saw the play
};

// A TrialMode game started from the title and played on (frames 645 to 1500), drawing and
// sound as asked; the resident memory's largest sample. Undrawn, the play is over in some tens
// of milliseconds: samples are taken every 2 ms meanwhile and at each of the game's trace lines,
// so that they see the play itself, and their count is told.
PlayMemory playMemory(const std::string& workdir, bool render, bool audio) {
    sim::SimOptions options;
    options.workdir = workdir;
    options.headless.frames = 1500;
    options.headless.render = render;
    options.headless.audio = audio;
    std::istringstream script("600 key Z down\n601 key Z up\n");
    std::string error;
    platform::parseInputScript(script, options.headless.script, error, false);
    PlayMemory memory;
    std::mutex taking;
    std::atomic<bool> playing{false};
    auto sample = [&] {
        Resident now = residentNow();
        std::lock_guard lock(taking);
        ++memory.samples;
        if (now.total() > memory.largest.total()) memory.largest = now;
    };
    options.headless.traceSink = [&](const std::string&) {
        playing = true;
        sample();
        // Undrawn, a picture holds no pixels; asking for them would decode it.
        if (!render) return;
        double bytes = 0;
        for (int handle = 1; handle <= platform::renderer::pictureCount(); ++handle)
            bytes += static_cast<double>(platform::renderer::pictureOf(handle)->rgba.size());
        memory.pictures = std::max(memory.pictures, bytes / (1024.0 * 1024.0));
    };
    std::atomic<bool> done{false};
    std::thread sampler([&] {
        while (!done) {
            if (playing) sample();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    sim::runSim(options);
    done = true;
    sampler.join();
    return memory;
}

// Each play in a process of its own: what one loaded must not count in the next. The largest of
// three plays each, so that one sample more or less makes no owner's share negative.
void printMemoryBreakdown(const std::string& workdir) {
    const double drawn = inChild([&] {
        PlayMemory all = playMemory(workdir, true, true);
        const Resident& r = all.largest;
        std::printf(
            "resident memory while playing (TrialMode from frame 645 to 1500, drawn, with "
            "sound), largest of %d samples: %.1f MB\n"
            "  Mesa's libraries %.1f, other system libraries %.1f, the program %.1f, "
            "other files %.1f, heap and anonymous %.1f MB (our pictures' pixels %.1f MB of it)\n",
            all.samples, r.total(), r.mesa, r.libraries, r.program, r.files, r.anonymous, all.pictures);
        return r.anonymous;
    });
    const double pictures = inChild([&] { return playMemory(workdir, true, false).pictures; });
    struct Largest {
        double megabytes = 0;
        int samples = 0;
    };
    auto largest = [&](bool audio, double Resident::*part) {
        Largest most{0, 1 << 30};
        for (int k = 0; k < 3; ++k) {
            const Largest one = inChild([&] {
                PlayMemory play = playMemory(workdir, false, audio);
                return Largest{play.largest.*part, play.samples};
            });
            most.megabytes = std::max(most.megabytes, one.megabytes);
            most.samples = std::min(most.samples, one.samples);
        }
        return most;
    };
    const Largest programPart = largest(false, &Resident::program);
    const Largest undrawnPart = largest(true, &Resident::anonymous);
    const Largest quietPart = largest(false, &Resident::anonymous);
    const double program = programPart.megabytes, undrawn = undrawnPart.megabytes, quiet = quietPart.megabytes;
    std::printf(
        "  heap and anonymous by owner (the same play undrawn, then also silent; at least %d "
        "samples a play): OpenGL (Mesa) %.1f, sound (OpenAL's mixer and our effects) %.1f, the "
        "rest %.1f MB (our heap with SDL's and the runner's; an undrawn play decodes no "
        "picture)\n",
        std::min({programPart.samples, undrawnPart.samples, quietPart.samples}), drawn - undrawn - pictures,
        undrawn - quiet, quiet);
    std::printf(
        "  our own part at most (the program, the rest, the pictures' pixels and the whole sound "
        "share): %.1f MB (target under 30 MB)\n",
        program + quiet + pictures + std::max(0.0, undrawn - quiet));
}

}  // namespace

int main(int argc, char** argv) {
    // The mixer runs (without a sound card, on OpenAL's null output), so the bank is loaded
    // exactly as on a machine with sound.
    setenv("ALSOFT_DRIVERS", "null", 0);
    fs::path source = argc > 1 ? fs::path(argv[1]) : fs::path(TORUMERIKA_ITEM_DIR);
    fs::path root = fs::temp_directory_path() / ("torumerika-bench-startup-" + std::to_string(getpid()));
    std::printf("assets from %s:\n", source.c_str());
    std::string workdir;
    inChild([&] {
        prepare(source, root);
        return 0.0;
    });
    workdir = (root / "run").string();
    std::vector<std::string> games = {TORUMERIKA_GAME};
    if (argc > 2) games.push_back(argv[2]);
    windowStartup(root, games);

    std::vector<double> times;
    for (int i = 0; i < 5; ++i) times.push_back(inChild([&] { return startupMillis(workdir); }));
    std::printf("start-up to the first presented frame (headless, drawing offscreen):\n  runs:");
    for (double t : times) std::printf(" %.1f", t);
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    std::printf(" ms\n  first (cold) %.1f ms, median %.1f ms (target under 200 ms)\n", times[0],
                sorted[sorted.size() / 2]);

    long soundKilobytes = 0;
    double soundMillis = inChild([&] {
        double millis = soundLoadMillis(workdir, soundKilobytes);
        std::printf(
            "sound device, 5 effects and the 5-track bank: loaded in %.1f ms, "
            "%.1f MB resident with the title track streaming\n",
            millis, soundKilobytes / 1024.0);
        return millis;
    });
    (void)soundMillis;

    double kilobytes = inChild([&] { return static_cast<double>(residentKilobytes(workdir, true)); });
    std::printf(
        "resident memory of the running game (900 frames, splash to title): %.1f MB "
        "(target under 80 MB)\n",
        kilobytes / 1024.0);
    double undrawn = inChild([&] { return static_cast<double>(residentKilobytes(workdir, false)); });
    std::printf("  the same with drawing off (no OpenGL): %.1f MB\n", undrawn / 1024.0);
    printMemoryBreakdown(workdir);
    fs::remove_all(root);
    return 0;
}
