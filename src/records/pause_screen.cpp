#include "records/pause_screen.h"

#include "app/program.h"

PauseScreen::PauseScreen(Program& program) : program_(program) {}

void PauseScreen::frame(const SceneTransition&) {}
