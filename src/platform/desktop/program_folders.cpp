/*
 * Finds the folders the program runs from; both functions answer with a fallback, "." or an empty
 * string, instead of failing.
 */
#include "platform/desktop/program_folders.h"

#include <SDL.h>
#include <unistd.h>

namespace platform {

std::string workingFolder() {
    char working[4096];
    return getcwd(working, sizeof working) ? working : ".";
}

std::string executableFolder() {
    std::string folder;
    if (char* base = SDL_GetBasePath()) {
        folder = base;
        SDL_free(base);
    }
    return folder;
}

}  // namespace platform
