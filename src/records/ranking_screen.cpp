#include "records/ranking_screen.h"

#include "app/program.h"

RankingScreen::RankingScreen(Program& program) : program_(program) {}

void RankingScreen::frame(const SceneTransition&) {}
