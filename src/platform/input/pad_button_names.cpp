#include "platform/input/pad_mapping.h"

// On its own: the journal's reader (the server's too) needs the names and nothing of the pad.
namespace platform {
namespace {

const char* const kNames[kPadButtons] = {
    "a",
    "b",
    "x",
    "y",
    "back",
    "guide",
    "start",
    "leftstick",
    "rightstick",
    "leftshoulder",
    "rightshoulder",
    "dpup",
    "dpdown",
    "dpleft",
    "dpright",
    "misc1",
    "paddle1",
    "paddle2",
    "paddle3",
    "paddle4",
    "touchpad",
    "lefttrigger",
    "righttrigger",
};

}  // namespace

int padButtonFromName(const std::string& name) {
    for (int b = 0; b < kPadButtons; ++b)
        if (name == kNames[b]) return b;
    return -1;
}

std::string padButtonName(int button) { return button >= 0 && button < kPadButtons ? kNames[button] : ""; }

}  // namespace platform
