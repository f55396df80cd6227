#include "platform/sdl/gamepad.h"

#include "platform/desktop/xdg_folders.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace platform {
namespace {

std::string playerMappingsFile() {
    const std::string folder = xdgGameFolder(XdgFolder::Config);
    return folder.empty() ? "" : folder + "/gamecontrollerdb.txt";
}

}  // namespace

void Gamepads::start() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        errorLine("no game controllers: %s", SDL_GetError());
        return;
    }
    started_ = true;
    const std::string mappings = playerMappingsFile();
    if (!mappings.empty()) {
        if (std::FILE* file = std::fopen(mappings.c_str(), "r")) {
            std::fclose(file);
            if (SDL_GameControllerAddMappingsFromFile(mappings.c_str()) < 0)
                errorLine("cannot read %s: %s", mappings.c_str(), SDL_GetError());
        }
    }
    // Controllers already plugged in arrive as SDL_CONTROLLERDEVICEADDED events.
}

bool Gamepads::handle(const SDL_Event& event, PadState& pad) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
                SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
                bool known = std::any_of(open_.begin(), open_.end(), [&](SDL_GameController* c) {
                    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
                });
                if (known) SDL_GameControllerClose(controller);  // opened twice; keep one
                else open_.push_back(controller);
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = open_.begin(); it != open_.end(); ++it) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != event.cdevice.which)
                    continue;
                SDL_GameControllerClose(*it);
                open_.erase(it);
                break;
            }
            // Whatever the pad held is let go, so no shot or key stays down.
            pad.releaseAll();
            stickX_ = stickY_ = 0;
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name =
                SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(event.cbutton.button));
            if (name) pad.press(padButtonFromName(name), event.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const int value = event.caxis.value;
            switch (event.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: stickX_ = value; break;
                case SDL_CONTROLLER_AXIS_LEFTY: stickY_ = value; break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
                    const int button = event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT
                                           ? PadLeftTrigger : PadRightTrigger;
                    pad.pull(button, value);
                    break;
                }
                default: break;
            }
            pad.setStick(stickX_, stickY_);
            return true;
        }
        default: return false;
    }
}

void Gamepads::stop() {
    for (SDL_GameController* controller : open_) SDL_GameControllerClose(controller);
    open_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

}  // namespace platform
