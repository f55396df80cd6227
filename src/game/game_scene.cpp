#include "game/game_scene.h"

#include "app/program.h"

GameScene::GameScene(Program& program, GameMode mode) : program_(program), mode_(mode) {}

void GameScene::frame(PlayResult&, const SceneTransition&) {}
