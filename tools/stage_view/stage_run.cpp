#include "stage_view/stage_run.h"

#include "platform/host.h"
#include "platform/platform.h"
#include "stage/marker.h"
#include "stage/stage.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace stage_view {
namespace {

// The play timer's tick: three a second, missed ticks skipped rather than delivered late.
struct Ticker {
    std::int32_t startTime = 0;
    std::int32_t elapsed = 0;
    std::int32_t tickCount = 0;
    double period = 1000.0 / 3.0;
    bool tick = false;

    void step() {
        while (elapsed - tickCount * period > period) tickCount += 1;
        tick = elapsed >= tickCount * period;
        if (tick) tickCount += 1;
    }
};

// Draws the visible panels one call each, in the order the stage's batch uses, then lets the
// stage do the rest of its frame with nothing left to draw itself.
void drawPanelsOneByOne(Stage& stage) {
    std::vector<Panel*> hidden;
    stage.forEachPair([&](Panel& deciding, Panel& partner, int, int, bool wall) {
        for (Panel* p : {&deciding, &partner}) {
            if (!p->visible) continue;
            stage.drawPanel({p->x, p->y, p->z}, panelFarCorner(*p, wall), p->colour);
            p->visible = false;
            hidden.push_back(p);
        }
    });
    stage.draw();
    for (Panel* p : hidden) p->visible = true;
}

}  // namespace

bool runStage(const StageRunOptions& options) {
    platform::HeadlessOptions headless;
    headless.seed = options.seed;
    headless.frames = options.frame + 1;
    headless.screenshots[options.frame] = options.output;
    platform::ScriptEvent mouse;
    mouse.kind = platform::ScriptEvent::Mouse;
    mouse.x = options.mouseX;
    mouse.y = options.mouseY;
    headless.script.push_back(mouse);
    std::filesystem::remove(options.output);

    platform::useHeadless(headless);
    if (platform::init(platform::kScreenWidth, platform::kScreenHeight, "stage_view") != 0)
        return false;

    std::uint8_t levelUpFlag = 0;
    auto stage = std::make_unique<Stage>();
    Marker marker;
    Ticker ticker;
    ticker.startTime = platform::millis();

    while (platform::present() == 0 && platform::processMessages() == 0 &&
           platform::clearScreen() == 0) {
        ticker.step();
        if (stage->banner.counter != 0) platform::setBrightness(100, 100, 100);
        else platform::setBrightness(255, 255, 255);

        stage->tick = ticker.tick;
        stage->levelUpRef = &levelUpFlag;
        if (stage->frames == 0) {
            stage->buildPattern = static_cast<std::int8_t>(platform::random(2));
            if (options.pattern >= 0) stage->buildPattern = static_cast<std::int8_t>(options.pattern);
        }
        if (stage->buildingUp && stage->frames % 2 == 1) stage->buildUpStep();
        stage->advance();
        if (options.onePanelPerCall) drawPanelsOneByOne(*stage);
        else stage->draw();

        if (platform::currentFrame() == options.levelUpFrame) levelUpFlag = 1;

        marker.update();
        marker.draw();
        marker.frameCount += 1;
        ticker.elapsed = platform::millis() - ticker.startTime;
    }
    platform::shutdown();
    return std::filesystem::exists(options.output);
}

}  // namespace stage_view
