#include "frontend/title_scene.h"

#include "frontend/title_help.h"
#include "platform/platform.h"
#include "program/program.h"

namespace {
const std::int32_t kChoices[] = {SceneId::TrialMode, SceneId::EndlessMode, SceneId::Ranking, SceneId::Quit};
}  // namespace

TitleScene::TitleScene(Program& program)
    : picture(platform::loadPicture("../Item/title.png")), options(program), program_(program) {
    using platform::marked;
    menu = makeMenu({marked("TrialMode"), marked("EndlessMode"), marked("Ranking"), marked("End")}, 70, 50);
}

// In: the wipe's `closed`, the keys. In-out: the menu, the grid, `menuLock`. Out: the screen,
// menu sounds, `transitionOpen` = 0 on a confirm, `sceneId` of the choice once the wipe has
// closed.
void TitleScene::frame(const SceneTransition& transition) {
    // The options, while open, take the frame; the menu and its cursor wait as they were.
    if (options.frame()) {
        platform::setBackgroundColour(0, 0, 0);
        return;
    }
    navigateMenu(menu, program_);
    // Takes effect with the next clear.
    platform::setBackgroundColour(0, 0, 0);
    grid.runFrame();
    drawMenuLabels(menu, program_.fonts);
    platform::drawPicture(150, 100, picture, true);
    marker.runFrame();
    stepMenuSelector(menu);
    const TitleHelp help = titleHelp(platform::lastInputDevice(), menu.menuCursor == 1);
    for (std::size_t i = 0; i < help.size(); ++i)
        platform::drawText(225, 250 + 20 * static_cast<int>(i), platform::tr(help[i]), platform::colour(255, 255, 255),
                           program_.fonts.large, platform::colour(0, 0, 0));
    // Return confirms too, as Z (the platform hands it in as Z, and the journal keeps it so).
    if (program_.keys.menuLock == 0) platform::letReturnConfirm();
    confirmMenu(program_.keys[platform::key::Z] != 0, program_);
    carryOutMenu(menu, transition, kChoices, program_);
}
