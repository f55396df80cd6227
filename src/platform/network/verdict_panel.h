#pragma once
// The shared board's verdict on the player's game, on a panel along the bottom of the picture,
// clear of the frame-rate figure and the log in the top left corner, for ten seconds. Drawn by
// the window over whatever the game drew, in the language the player chose when it is drawn;
// nothing of it reaches the game, so no journal or trace changes with it.

#include "platform/network/shared_verdict.h"

#include <string>
#include <vector>

namespace platform::network {

class VerdictPanel {
public:
    void show(const SharedVerdict& verdict);
    // Called once a drawn frame, after the game drew it.
    void draw();
    bool shown() const { return framesLeft_ > 0; }

private:
    SharedVerdict verdict_;
    int framesLeft_ = 0;
    std::vector<std::string> lines_;  // as drawn, in `linesIn_`
    int linesIn_ = -1;
};

// `text` cut into lines of at most `width` pixels in `font`, at character boundaries.
std::vector<std::string> wrappedLines(const std::string& text, int width, int font);

}  // namespace platform::network
