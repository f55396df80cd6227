#pragma once
// Runs the main loop's frame order from the switch out of a game into the pause or result
// screen, so those screens can be driven with scripted input apart from a whole game.
//
// Frame 0 is the frame of the switch, with the wipe closed as a game leaves it; the screen's
// first frame routine runs in frame 1, the wipe reopens after the update of frame 4 and is at
// rest fully open from frame 44 on, so a confirm made in frame C >= 44 is carried out in C + 45.

#include "app/scene_switch.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "program/program.h"
#include "scene/sim_fixture.h"

#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace simtest {

constexpr long long kScreenOpen = 44;  // first frame a confirm meets a fully open wipe

struct ScreenRun {
    std::int32_t ran = 10;   // the game scene that is left
    std::int32_t next = 20;  // the screen it names
    PlayResult playResult{};
    long long frames = 200;
    std::string script;
    std::string workdir;
    // Called at the end of every frame, to look at the state.
    std::function<void(long long frame, Scenes&, Program&)> watch;
};

inline Run runScreen(const ScreenRun& options) {
    Run run;
    platform::HeadlessOptions headless;
    headless.frames = options.frames;
    std::istringstream in(options.script);
    std::string error;
    EXPECT_TRUE(platform::parseInputScript(in, headless.script, error)) << error;
    headless.traceSink = [&run](const std::string& line) { run.trace.push_back(line); };

    char previous[4096];
    if (!getcwd(previous, sizeof previous) || chdir(options.workdir.c_str()) != 0) {
        ADD_FAILURE() << "cannot enter " << options.workdir;
        return run;
    }
    platform::useHeadless(headless);
    platform::init(platform::kScreenWidth, platform::kScreenHeight, "test");
    auto program = std::make_unique<Program>();
    program->soundEffects.load();
    program->fonts.large = platform::createFont("しねきゃぷしょん", 18, 3, platform::FontAntialiasEdge);
    program->fonts.small = platform::createFont("しねきゃぷしょん", 16, 3, platform::FontAntialiasEdge);
    program->transition.picture = platform::loadPicture("../Item/SceneChange.png");
    program->playResult = options.playResult;
    // The wipe as the game scene sees it when it names the screen: closed, counted to five.
    program->transition.x = 320;
    program->transition.y = 240;
    program->transition.alpha = 255;
    program->transition.counter = 5;
    program->transition.closed = 1;
    program->transitionOpen = 0;
    program->sceneId = options.ran;

    Scenes scenes;
    constructScene(scenes, *program, options.ran);
    while (platform::present() == 0 && platform::processMessages() == 0 && platform::clearScreen() == 0) {
        const long long frame = platform::currentFrame();
        std::uint8_t snapshot[256];
        platform::readKeyboard(snapshot);
        program->keys.update(snapshot);
        program->mouse.update(platform::mouseButtons());
        const std::int32_t before = program->sceneId;
        if (frame == 0) {
            program->sceneId = options.next;
            switchScenes(scenes, *program, options.ran);
        } else {
            runSceneStep(scenes, *program);
        }
        if (program->sceneId != before) platform::trace("scene", {{"id", program->sceneId}});
        runTransitionStep(program->transition, program->transitionOpen);
        if (options.watch) options.watch(frame, scenes, *program);
        if (program->sceneId == SceneId::Quit) platform::shutdown();
    }
    destroyAllScenes(scenes);
    platform::shutdown();
    platform::useHeadless({});
    if (chdir(previous) != 0) ADD_FAILURE() << "cannot return to " << previous;
    return run;
}

}  // namespace simtest
