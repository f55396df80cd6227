/*
 * Plays the stage and marker headless up to a chosen frame and reports whether its picture exists
 * on disk. Seed, mouse position and screenshot request go to the platform before init; the loop
 * then steps timer, stage and marker in that order until a platform call returns nonzero.
 */
#include "stage_view/stage_run.h"

#include "game/play_timer.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "stage/marker.h"
#include "stage/stage.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace stage_view {

bool runStage(const StageRunOptions& options) {
    platform::HeadlessOptions headless;
    headless.seed = options.seed;
    // Frames count from 0, so photographing frame 120 takes 121 of them.
    headless.frames = options.frame + 1;
    headless.screenshots[options.frame] = options.output;
    platform::ScriptEvent mouse;
    mouse.kind = platform::ScriptEvent::Mouse;
    mouse.x = options.mouseX;
    mouse.y = options.mouseY;
    headless.script.push_back(mouse);
    // A picture left by an earlier run would otherwise make the existence check at the end report
    // success.
    std::filesystem::remove(options.output);

    platform::useHeadless(headless);
    if (platform::init(platform::kScreenWidth, platform::kScreenHeight, "stage_view") != 0) return false;

    std::uint8_t levelUpFlag = 0;
    auto stage = std::make_unique<Stage>();
    stage->onePanelPerCall = options.onePanelPerCall;
    Marker marker;
    PlayTimer timer;
    timer.start();

    while (platform::present() == 0 && platform::processMessages() == 0 && platform::clearScreen() == 0) {
        timer.step();
        const bool firstFrame = stage->frames == 0;
        stage->runFrame(timer.tick, levelUpFlag);
        // The first build-up step comes in the second frame: a chosen pattern replaces the
        // drawn one before it is used, and the random numbers stay in the game's order.
        if (firstFrame && options.pattern >= 0) stage->buildPattern = static_cast<std::int8_t>(options.pattern);

        // Set after runFrame, so the stage is first handed 1 on the next pass through the loop.
        if (platform::currentFrame() == options.levelUpFrame) levelUpFlag = 1;

        marker.update();
        marker.draw();
        marker.frameCount += 1;
        timer.finishFrame();
    }
    platform::shutdown();
    return std::filesystem::exists(options.output);
}

}  // namespace stage_view
