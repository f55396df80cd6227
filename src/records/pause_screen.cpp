#include "records/pause_screen.h"

#include "platform/platform.h"
#include "program/program.h"

PauseScreen::PauseScreen(Program& program)
    : picture(platform::loadPicture("../Item/Porse.png")),
      menu(makeMenu({platform::marked("Return"), platform::marked("Title"), platform::marked("End")}, 200, 180)),
      options(program),
      program_(program) {}

// In: the wipe's `closed`, the keys, `returnScene`. In-out: the menu, the grid, the marker,
// `menuLock`. Out: the screen, menu sounds, `transitionOpen` = 0 on a confirm, and once the
// wipe has closed `sceneId` = the paused mode, Title or Quit.
void PauseScreen::frame(const SceneTransition& transition) {
    // The options, while open, take the frame; the menu and its cursor wait as they were.
    if (options.frame()) {
        platform::setBackgroundColour(0, 0, 0);
        return;
    }
    navigateMenu(menu, program_);
    platform::setBackgroundColour(0, 0, 0);
    grid.runFrame();
    drawMenuLabels(menu, program_.fonts);
    // Over the labels: they show through the picture's clear parts.
    platform::drawPicture(0, 0, picture, true);
    marker.runFrame();
    stepMenuSelector(menu);
    // Any hold count confirms, so Z still held from firing resumes at once.
    confirmMenu(program_.keys[platform::key::Z] != 0, program_);
    const std::int32_t choices[] = {returnScene, SceneId::Title, SceneId::Quit};
    carryOutMenu(menu, transition, choices, program_);
}
