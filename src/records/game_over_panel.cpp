#include "records/game_over_panel.h"

#include "platform/platform.h"
#include "program/program.h"

namespace {
const std::int32_t kChoices[] = {SceneId::TrialMode, SceneId::Title, SceneId::Quit};
}  // namespace

GameOverPanel::GameOverPanel()
    : menu(makeMenu({platform::marked("Retry"), platform::marked("Title"), platform::marked("Exit")}, 200, 180)),
      picture(platform::loadPicture("../Item/GameOver.png")) {}

bool shiftAndCtrlHeld(const Program& program) {
    const KeyHoldFrames& keys = program.keys;
    using namespace platform::key;
    return (keys[LShift] != 0 || keys[RShift] != 0) && (keys[LControl] != 0 || keys[RControl] != 0);
}

// In: the keys, the wipe's `closed`. In-out: `menuCursor`, `menuLock`. Out: menu sounds,
// `transitionOpen` = 0 on a confirm, `sceneId` of the choice once the wipe has closed.
void GameOverPanel::input(Program& program, const SceneTransition& transition) {
    navigateMenu(menu, program);
    confirmMenu(shiftAndCtrlHeld(program), program);
    carryOutMenu(menu, transition, kChoices, program);
}

// In: `menuCursor`. In-out: the selector. Out: the picture, labels and red square.
void GameOverPanel::draw(const FontPair& fonts) {
    platform::drawPicture(0, 0, picture, true);
    drawMenuLabels(menu, fonts);
    stepMenuSelector(menu);
}
