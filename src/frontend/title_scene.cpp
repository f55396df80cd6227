#include "frontend/title_scene.h"

#include "app/program.h"
#include "platform/platform.h"

namespace {
const std::int32_t kChoices[] = {SceneId::TrialMode, SceneId::EndlessMode, SceneId::Ranking,
                                 SceneId::Quit};

const char* const kRules[] = {
    platform::marked("ルール…"),
    platform::marked("出てきた的を破壊してポイントを稼げ！"),
    platform::marked("5回ミスでゲームオーバー"),
    platform::marked("操作説明…マウスでマーカーが移動"),
    platform::marked("左クリックで撃ち込む"),
    platform::marked("Escキーでゲーム終了"),
};
}  // namespace

TitleScene::TitleScene(Program& program)
    : picture(platform::loadPicture("../Item/title.png")), program_(program) {
    for (const char* line : kRules) ruleLines[ruleLineCount++] = line;
    menu = makeMenu({platform::marked("TrialMode"), platform::marked("EndlessMode"), platform::marked("Ranking"), platform::marked("End")}, 70, 50);
}

// In: the wipe's `closed`, the keys. In-out: the menu, the grid, `menuLock`. Out: the screen,
// menu sounds, `transitionOpen` = 0 on a confirm, `sceneId` of the choice once the wipe has
// closed.
void TitleScene::frame(const SceneTransition& transition) {
    navigateMenu(menu, program_);
    // Takes effect with the next clear.
    platform::setBackgroundColour(0, 0, 0);
    grid.runFrame();
    drawMenuLabels(menu, program_.fonts);
    platform::drawPicture(150, 100, picture, true);
    marker.runFrame();
    stepMenuSelector(menu);
    for (int i = 0; i < ruleLineCount; ++i)
        platform::drawText(225, 250 + 20 * i, platform::tr(ruleLines[i]), platform::colour(255, 255, 255),
                           program_.fonts.large, platform::colour(0, 0, 0));
    confirmMenu(program_.keys[platform::key::Z] != 0, program_);
    carryOutMenu(menu, transition, kChoices, program_);
}
