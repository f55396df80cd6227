// A virtual gamepad inside the game's own process (SDL's virtual joysticks live in-process), as
// the pad drivers plug it into the window.
#pragma once

#include <SDL.h>

#include <cstdio>

// Plugs in the pad with its triggers at rest (their lowest value); null, said on stdout, when SDL
// cannot make one.
inline SDL_Joystick* plugInVirtualPad(int& device) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "torumerika test pad";
    device = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* pad = device < 0 ? nullptr : SDL_JoystickOpen(device);
    if (!pad) {
        std::printf("no virtual pad: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    return pad;
}
