#pragma once
// Every picture the game loads from Item/, each drawn to fit where and how the game draws it.

#include "assetgen/canvas.h"
#include "assetgen/picture_kit.h"

namespace assetgen {

Canvas drawSceneChange(const Faces& faces);        // the wipe's half, 640 x 480
Canvas drawSplash(const Faces& faces);             // Sf_title.png, the opening card
Canvas drawTitle(const Faces& faces);              // title.png, above the title menu
Canvas drawLine(const Faces& faces);               // Line.png, a streak of the menu grid
Canvas drawTarget(const Faces& faces, int layer);  // Target1..4.png, the marker's layers
Canvas drawLevelUp(const Faces& faces);            // LevelUp.png, the banner
Canvas drawStateBar(const Faces& faces);           // StateBar.png, one plate of the status bar
Canvas drawGameOver(const Faces& faces);           // GameOver.png, under the result screen
Canvas drawPause(const Faces& faces);              // Porse.png, over the pause menu
Canvas drawRanking(const Faces& faces);            // Ranking.png, added over the ranking rows
Canvas drawIcon(int size);                         // the desktop icon, size x size, no text

}  // namespace assetgen
