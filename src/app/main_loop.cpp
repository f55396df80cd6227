#include "app/main_loop.h"

#include "app/frame_rate_meter.h"
#include "app/music_control.h"
#include "app/scene_switch.h"
#include "frontend/splash_scene.h"
#include "platform/platform.h"
#include "program/program.h"

#include <cstdint>
#include <memory>

namespace {

constexpr const char* kFontFamily = "しねきゃぷしょん";
constexpr const char* kTransitionPicture = "../Item/SceneChange.png";

// What start-up and the first frame load, in that order, named before the window opens so that
// decoding it can overlap opening the window.
void loadAhead() {
    platform::prefetchFont(kFontFamily);
    platform::prefetchPicture(kTransitionPicture);
    platform::prefetchPicture(SplashScene::kPicture);
}

// No sound plays before the splash has faded in: the sounds are decoded in the background once
// the first frame is shown, and taken a frame later, in the order they always had.
void loadSoundsAhead() {
    SoundEffects::loadAhead();
    MusicPlayer::loadAhead();
}

void loadSounds(Program& program) {
    program.soundEffects.load();
    program.music.loadTracks();
}

void startUp(Program& program, Scenes& scenes) {
    program.fonts.large = platform::createFont(kFontFamily, 18, 3, platform::FontAntialiasEdge);
    program.fonts.small = platform::createFont(kFontFamily, 16, 3, platform::FontAntialiasEdge);
    program.transition = SceneTransition{};
    program.transition.picture = platform::loadPicture(kTransitionPicture);
    constructScene(scenes, program, SceneId::Splash);
    platform::setBrightness(0, 0, 0);
}

// Contract of one frame. In: the keyboard, mouse and clock. In-out: everything in `program`
// and the current scene. Out: the drawn frame (shown by the next present), sound, the program's
// end when `sceneId` becomes Quit, and the milliseconds left of the frame's time.
std::int32_t runFrame(Program& program, Scenes& scenes, FrameRateMeter& meter) {
    std::uint8_t snapshot[256];
    platform::readKeyboard(snapshot);
    program.keys.update(snapshot);
    program.mouse.update(platform::mouseButtons());

    meter.measure(platform::millis());

    const std::int32_t sceneBefore = program.sceneId;
    runSceneStep(scenes, program);
    if (program.sceneId != sceneBefore) platform::trace("scene", {{"id", program.sceneId}});

    runTransitionStep(program.transition, program.transitionOpen);

    if (platform::settingValue("frame_rate") != "false")
        platform::drawFormat(10, 10, platform::colour(255, 255, 255), program.fonts.large, "%.1f",
                             static_cast<double>(meter.measuredFps));

    controlMusic(program.music, program.sceneId, program.transitionOpen);

    const std::int32_t wait = meter.wait(platform::millis());

    if (program.sceneId == SceneId::Quit) platform::shutdown();
    return wait;
}

}  // namespace

int runGame() {
    // A game that cannot start says so and ends with a failure status, so that a launcher or a
    // script can tell.
    loadAhead();
    if (platform::init(platform::kScreenWidth, platform::kScreenHeight, "トルメリカ") != 0) return 1;
    auto program = std::make_unique<Program>();
    Scenes scenes;
    FrameRateMeter meter;
    startUp(*program, scenes);
    // A frame is shown as soon as it is drawn; what is left of its time is waited out after.
    std::int32_t wait = 0;
    long long framesRun = 0;
    while (platform::present() == 0) {
        if (framesRun == 1) loadSoundsAhead();
        if (framesRun == 2) loadSounds(*program);
        if (wait > 0) platform::sleepMillis(wait);
        if (platform::processMessages() != 0 || platform::clearScreen() != 0) break;
        wait = runFrame(*program, scenes, meter);
        ++framesRun;
    }
    destroyAllScenes(scenes);
    platform::shutdown();
    return 0;
}
