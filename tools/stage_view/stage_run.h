#pragma once
#include <string>

namespace stage_view {

struct StageRunOptions {
    long long frame = 120;        // the frame to photograph
    long long levelUpFrame = -1;  // frame in which the level rises; -1 = never
    int mouseX = 320;
    int mouseY = 240;
    unsigned seed = 20061;
    int pattern = -1;              // build-up pattern; -1 = drawn as the play loop does
    bool onePanelPerCall = false;  // draw each panel by itself, to compare with the batch
    std::string output = "stage.png";
};

// Runs frames 0..frame headless and writes the picture of the last one. False when nothing
// could be photographed (no offscreen drawing on this machine).
bool runStage(const StageRunOptions& options);

}  // namespace stage_view
