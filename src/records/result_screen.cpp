#include "records/result_screen.h"

#include "app/program.h"

ResultScreen::ResultScreen(Program& program, const PlayResult&) : program_(program) {}

void ResultScreen::frame(const SceneTransition&) {}
