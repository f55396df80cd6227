#pragma once
// What the player of a window replay can do without touching what the journal replays to: pause
// it and choose ×1, ×2 or ×4. Speed runs several game frames for each one shown and shortens the
// pacing sleep; the game's clock readings still come from the journal, so the game goes the same
// way at every speed. The mark that tells a replay (▶, ▶▶, ▶▶▶▶ or ❚❚ in the picture's top-right
// corner) is the window's own, laid over the shown picture.

#include "platform/render/batch_list.h"

#include <SDL.h>

#include <vector>

namespace platform::sdl {

using renderer::FlatVertex;

class ReplayControl {
public:
    // Space or P pauses and goes on; 1, 2 and 4 (3 too) choose the speed, Right and Left step it.
    // True when the key was one of these (its release too).
    bool takeKey(const SDL_KeyboardEvent& key);
    // Start pauses and goes on; the right and left shoulders step the speed.
    bool takePadButton(const SDL_ControllerButtonEvent& button);

    int speed() const { return speed_; }
    // Whether the frame the game has just drawn is to be shown (every speed-th one). Noted, so
    // that a pause waits for a shown frame and holds the picture the game is at.
    bool shows(long long frame);
    // Whether the replay stands still now.
    bool holds() const { return pauseAsked_ && lastShown_; }
    // The pacing sleep of one game frame at this speed.
    int pacing(int ms) const { return ms / speed_; }

    // The mark for a window of this size, over the picture's letterbox.
    std::vector<FlatVertex> mark(int windowWidth, int windowHeight) const;

private:
    void setSpeed(int speed);
    void togglePause();

    int speed_ = 1;
    bool pauseAsked_ = false;
    bool lastShown_ = true;
};

}  // namespace platform::sdl
