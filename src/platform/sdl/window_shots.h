#pragma once
// --screenshot F=FILE.png in the window: what the window shows of frame F (the frame counted as
// torumerika-sim counts it), read back from the window after the show pass, so the scaling and
// the bars are in it; the replay's mark, the window's own, is not.

#include <map>
#include <string>

namespace platform::sdl {

class WindowShots {
public:
    void ask(const std::map<long long, std::string>& shots) { waiting_ = shots; }
    bool due(long long frame) const { return waiting_.count(frame) > 0; }
    // Shows the frame drawn last on the window (width x height) and saves it for `frame`.
    void showAndSave(long long frame, int width, int height);
    // At the end: tells the shots whose frame never came. True when every shot was saved.
    bool finish();

private:
    std::map<long long, std::string> waiting_;
    bool lost_ = false;
};

}  // namespace platform::sdl
