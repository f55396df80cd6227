#include "frontend/title_scene.h"

#include "app/program.h"
#include "platform/platform.h"

TitleScene::TitleScene(Program& program) : program_(program) {}

void TitleScene::frame(const SceneTransition&) {
    platform::setBackgroundColour(0, 0, 0);
    platform::drawText(70, 250, "TrialMode", platform::colour(255, 255, 255), program_.fonts.large);
}
