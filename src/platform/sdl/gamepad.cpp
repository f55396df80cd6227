/*
 * Keeps the list of opened controllers and turns SDL's controller events into changes of one pad
 * state. start brings up the subsystem and hands SDL the player's mappings, which has to happen
 * before handle opens a controller. handle then opens and closes controllers as they come and go,
 * and passes on buttons, triggers and the left stick. The controllers share one remembered stick
 * position; stop closes whatever is still open.
 */
#include "platform/sdl/gamepad.h"

#include "platform/desktop/xdg_folders.h"
#include "platform/files/bounded_read.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace platform {
namespace {

// An empty result means there is no config folder to look in, and start then adds no mappings.
std::string playerMappingsFile() {
    const std::string folder = xdgGameFolder(XdgFolder::Config);
    return folder.empty() ? "" : folder + "/gamecontrollerdb.txt";
}

// SDL takes a mappings file in time that grows with the square of its lines: a file far
// larger than any real one would hold the start for minutes. SDL's own list has about 2,000.
constexpr int kMappingLines = 5000;
constexpr long kMappingBytes = 1024 * 1024;

void addPlayerMappings(const std::string& path) {
    std::string text, reason;
    const BoundedRead read = readBoundedFile(path, kMappingBytes, text, reason);
    if (read == BoundedRead::Missing) return;
    if (read == BoundedRead::Refused) {
        errorLine("the pad mappings %s %s; they are not read", path.c_str(), reason.c_str());
        return;
    }
    // Offset just past the last line taken: the bytes before it are what SDL gets. A last line
    // without a newline counts too.
    std::size_t end = 0;
    int lines = 0;
    while (end < text.size() && lines < kMappingLines) {
        const std::size_t newline = text.find('\n', end);
        end = newline == std::string::npos ? text.size() : newline + 1;
        ++lines;
    }
    if (read == BoundedRead::TooLarge || end < text.size()) {
        // A line cut at the byte bound is no mapping.
        if (end == text.size() && read == BoundedRead::TooLarge)
            end = text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1;
        // Counted again because the cut above may have dropped a line: 3000 whole lines and a torn
        // one count 3001 in the loop, but 3000 here.
        lines = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(end), '\n'));
        errorLine(
            "the pad mappings %s are longer than %d lines or 1 MiB; only the first %d "
            "lines are read",
            path.c_str(), kMappingLines, lines);
    }
    // SDL reads straight from text without copying, so text must live until the mappings are
    // added. With zero bytes SDL makes no stream and the call below is skipped; its argument 1 has
    // SDL close the stream.
    SDL_RWops* memory = SDL_RWFromConstMem(text.data(), static_cast<int>(end));
    if (memory && SDL_GameControllerAddMappingsFromRW(memory, 1) < 0)
        errorLine("cannot read %s: %s", path.c_str(), SDL_GetError());
}

}  // namespace

void Gamepads::start() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        errorLine("no game controllers: %s", SDL_GetError());
        return;
    }
    started_ = true;
    const std::string mappings = playerMappingsFile();
    if (!mappings.empty()) addPlayerMappings(mappings);
    // Controllers already plugged in arrive as SDL_CONTROLLERDEVICEADDED events.
}

bool Gamepads::handle(const SDL_Event& event, PadState& pad) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // Here which is a device index, while in the removal event it is an instance id; that
            // is why the id is asked of the opened controller before comparing.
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
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != event.cdevice.which) continue;
                SDL_GameControllerClose(*it);
                open_.erase(it);
                break;
            }
            // Whatever the pad held is let go, so no shot or key stays down.
            pad.releaseAll();
            // Both axes go to the pad together, so a kept value would come back: with 20000 left
            // in stickX_, the next vertical movement to 5000 would push the stick to (20000,
            // 5000).
            stickX_ = stickY_ = 0;
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name =
                SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(event.cbutton.button));
            // SDL gives no name for a button it does not know, and such a button is passed over,
            // though the event still counts as handled.
            if (name) pad.press(padButtonFromName(name), event.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        // An event carries one axis only, so the other one is remembered for setStick. Trigger
        // values go to pull as they come.
        case SDL_CONTROLLERAXISMOTION: {
            const int value = event.caxis.value;
            switch (event.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: stickX_ = value; break;
                case SDL_CONTROLLER_AXIS_LEFTY: stickY_ = value; break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
                    const int button =
                        event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? PadLeftTrigger : PadRightTrigger;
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

// Controllers are closed while their subsystem still runs. started_ keeps a failed start, or a
// second stop, from quitting a subsystem this object does not hold.
void Gamepads::stop() {
    for (SDL_GameController* controller : open_) SDL_GameControllerClose(controller);
    open_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

}  // namespace platform
