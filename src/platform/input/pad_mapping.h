#pragma once
// The gamepad speaks the inputs the game already reads: it moves the cursor the marker follows,
// and stands in for a few keys and the left mouse button. The window feeds it SDL's controller
// events, the runner its `pad` and `stick` commands; both then add it to the frame's input here.

#include <string>
#include <vector>

namespace platform {

struct InputSnapshot;

// Buttons as SDL's controller mapping strings name them; the triggers count as buttons.
enum PadButton {
    PadA,
    PadB,
    PadX,
    PadY,
    PadBack,
    PadGuide,
    PadStart,
    PadLeftStick,
    PadRightStick,
    PadLeftShoulder,
    PadRightShoulder,
    PadDpUp,
    PadDpDown,
    PadDpLeft,
    PadDpRight,
    PadMisc1,
    PadPaddle1,
    PadPaddle2,
    PadPaddle3,
    PadPaddle4,
    PadTouchpad,
    PadLeftTrigger,
    PadRightTrigger,
    kPadButtons
};

// The button of a mapping-string name ("a", "start", "dpup", "righttrigger"), or -1.
int padButtonFromName(const std::string& name);
// And the name of a button.
std::string padButtonName(int button);

// Which game keys each pad button stands for: settings.ini's `pad_a = Z` rows in [keys]. A
// button that stands for Z also fires, as the left mouse button does. By default the shoulders
// stand for Shift + Ctrl only when both are held (the result screen's confirmation); a button
// given a row of its own leaves that pair. The d-pad moves the cursor whatever it stands for.
class PadMap {
public:
    PadMap();
    void bind(int button, const std::vector<int>& gameKeys);
    const std::vector<int>& keys(int button) const { return keys_[button]; }
    bool inPair(int button) const { return pair_[button]; }

private:
    std::vector<int> keys_[kPadButtons];
    bool pair_[kPadButtons] = {};
};

// The map pads go through; the settings install it.
const PadMap& padMap();
void usePadMap(const PadMap& map);

// How the pad moves the cursor: below the dead zone the stick rests; beyond it the speed grows
// with the square of the tilt, up to full tilt crossing the 640-pixel picture in about 0.6 s.
constexpr int kStickDeadZone = 8000;
constexpr int kFullTiltSubpixels = 4551;  // per frame, in 1/256 pixel: 17.8 pixels at 60 frames/s

class PadState {
public:
    void press(int button, bool down);
    // A trigger's travel (0...32767) presses its button past half way and lets it go below a
    // quarter, so that a finger resting near one point does not fire a stream of shots.
    void pull(int trigger, int travel);
    void setStick(int x, int y);
    // The pad was pulled out: nothing of it stays held.
    void releaseAll();

    // Adds this frame's pad to the input: the keys and the left button it stands for (a button
    // pressed and released since the last frame still counts for one frame), and moves the
    // cursor inside the game's picture. Keys that go down reach the text-entry field like typed
    // ones. Call once a frame, after the frame's events.
    void feed(InputSnapshot& in, int& cursorX, int& cursorY);

private:
    bool active(int button) const { return held_[button] || pressed_[button]; }
    static int speed(int tilt);
    void move(int& cursor, int& remainder, int velocity, int limit);

    bool held_[kPadButtons] = {};
    bool pressed_[kPadButtons] = {};
    bool keysBefore_[256] = {};
    int stickX_ = 0, stickY_ = 0;
    int remainderX_ = 0, remainderY_ = 0;
};

}  // namespace platform
