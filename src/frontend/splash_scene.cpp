#include "frontend/splash_scene.h"

#include "platform/platform.h"
#include "program/program.h"

SplashScene::SplashScene(Program& program) : picture(platform::loadPicture(kPicture)), frames(0), program_(program) {}

// In: the wipe's `closed`. In-out: `frames`, the draw brightness. Out: `transitionOpen` = 0
// from frame 401 on, `sceneId` = Title once the wipe has closed.
void SplashScene::frame(const SceneTransition& transition) {
    platform::drawPicture(0, 0, picture, false);
    // The brightness chosen here applies from the next draw on, so the picture lags one step.
    int b = frames * 2;
    if (b < 255) platform::setBrightness(b, b, b);
    if (frames > 400) program_.transitionOpen = 0;
    if (transition.closed == 1) program_.sceneId = SceneId::Title;
    frames += 1;
}
