// bench_shared: what the shared ranking costs the player.
//   bench_shared [WORKDIR]   (WORKDIR's ../Item holds the assets; default: the current folder)
//
// 1. The submission of a five-minute game: a journal written by the game's own journal writer
//    for 18,000 frames of a player who never lets go of the mouse, with a real clock's readings
//    (as the window records them), and the request body the client sends for it.
// 2. Frame times of the heaviest play (ten bursts at once, rendered offscreen) offline, then with
//    the client sending that submission over and over to a server on the loopback address that
//    takes it at once (a stand-in for a remote server: only the client's cost is measured), and
//    the one-time cost on the game's thread of handing a result over.

#include "bench/burst_scene.h"
#include "platform/headless/headless_backend.h"
#include "platform/network/shared_ranking.h"
#include "platform/platform.h"
#include "platform/session/journal_writer.h"

#include <httplib.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A five-minute session as the window records it: the mouse moves every frame, a key or button
// changes now and then, and the clock is read twice a frame with a real clock's jitter.
std::string fiveMinuteJournal(const std::string& folder) {
    const std::string path = folder + "/five-minutes.replay";
    {
        platform::JournalWriter writer;
        writer.addFile(path, 0);
        writer.seed(12345);
        platform::InputSnapshot in;
        std::srand(7);
        for (long long frame = 0; frame < 5 * 60 * 60; ++frame) {
            in.mouseX = 320 + static_cast<int>(200 * std::sin(frame / 37.0));
            in.mouseY = 240 + static_cast<int>(150 * std::cos(frame / 53.0));
            if (frame % 45 == 0) in.buttons ^= 1;
            if (frame == 580) writer.reseed(frame, 4284132194u);
            writer.frameInput(frame, in);
            const int ms = static_cast<int>(frame * 1000 / 60) + std::rand() % 5;
            writer.clockRead(frame, ms);
            writer.clockRead(frame, ms + std::rand() % 2);
        }
        writer.finish(5 * 60 * 60);
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Takes every submission at once, as a remote server would, answering what the client asks.
class SinkServer {
public:
    SinkServer() {
        http_.Post("/api/v1/games", [](const httplib::Request&, httplib::Response& res) {
            res.status = 201;
            res.set_content(R"({"game":"0123456789abcdef0123456789abcdef","seed":7})", "application/json");
        });
        http_.Post("/api/v1/submissions", [this](const httplib::Request& req, httplib::Response& res) {
            bytes_ += static_cast<long long>(req.body.size());
            ++taken_;
            res.status = 202;
            res.set_content(R"({"id":"0123456789abcdef0123456789abcdef","status":"pending"})", "application/json");
        });
        http_.Get("/api/v1/submissions/.*", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"status":"accepted","rank":3,"weekRank":2,"weekSize":40})", "application/json");
        });
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
    }
    ~SinkServer() {
        http_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    long long taken() const { return taken_; }

private:
    httplib::Server http_;
    int port_ = 0;
    std::atomic<long long> bytes_{0}, taken_{0};
    std::thread thread_;
};

struct Frames {
    std::vector<double> ms;
};

// The burst scene from the burst to the last debris, `rounds` times.
Frames heaviest(int rounds, const std::function<void()>& eachFrame) {
    Frames f;
    for (int r = 0; r < rounds; ++r) {
        bench::BurstScene bench;
        bench.burstAll();
        for (int frame = 0; bench.anyBursting() && frame < 3000; ++frame) {
            bench.keepShots(4);
            const Clock::time_point t0 = Clock::now();
            platform::clearScreen();
            bench.step();
            platform::present();
            platform::processMessages();
            eachFrame();
            f.ms.push_back(millisSince(t0));
        }
    }
    return f;
}

void print(const char* name, const Frames& f, double offlineMedian) {
    const double median = bench::percentile(f.ms, 0.5);
    std::printf("%-22s %5zu frames: median %6.2f ms, 99%% %6.2f ms, max %6.2f ms (median %.2fx offline)\n", name,
                f.ms.size(), median, bench::percentile(f.ms, 0.99), bench::percentile(f.ms, 1.0),
                offlineMedian > 0 ? median / offlineMedian : 1.0);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (argc > 1 && chdir(argv[1]) != 0) {
        std::fprintf(stderr, "bench_shared: cannot enter %s\n", argv[1]);
        return 2;
    }
    char folder[] = "/tmp/bench-shared-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string journal = fiveMinuteJournal(folder);
    std::printf("five-minute journal: %zu bytes (%.1f KiB)\n", journal.size(), journal.size() / 1024.0);

    platform::HeadlessOptions options;
    options.render = true;
    options.audio = true;
    platform::useHeadless(options);
    if (platform::init(platform::kScreenWidth, platform::kScreenHeight, "bench_shared") != 0) {
        std::fprintf(stderr, "bench_shared: no platform\n");
        return 1;
    }
    platform::processMessages();
    const platform::SharedResult result{"bench", 7, 12345, 3};
    const int rounds = 3;

    const Frames offline = heaviest(rounds, [] {});
    const double offlineMedian = bench::percentile(offline.ms, 0.5);
    print("offline", offline, offlineMedian);

    SinkServer sink;
    std::vector<double> handOver;
    long long sent = 0;
    {
        platform::network::SharedRanking ranking("http://127.0.0.1:" + std::to_string(sink.port()),
                                                 std::string(folder) + "/outbox");
        // A fresh submission whenever the last one was taken: one is always in flight.
        const Frames inFlight = heaviest(rounds, [&] {
            if (sink.taken() < sent) return;
            std::uint32_t seed = 0;
            if (!ranking.takeSeed(seed)) return;
            const Clock::time_point t0 = Clock::now();
            ranking.resultWritten(result);
            ranking.sendResult(journal);
            handOver.push_back(millisSince(t0));
            ++sent;
        });
        print("submissions in flight", inFlight, offlineMedian);
        (void)ranking.takeLines();
    }
    std::printf("submissions sent during it: %lld (the body of each: %zu bytes of journal as JSON text)\n",
                sink.taken(), journal.size());
    std::printf("handing a result over on the game's thread: median %.2f ms, max %.2f ms (%zu times)\n",
                bench::percentile(handOver, 0.5), bench::percentile(handOver, 1.0), handOver.size());
    std::printf("(60 frames per second leaves 16.67 ms a frame)\n");
    platform::shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
