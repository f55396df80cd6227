// トルメリカ: the game in its window.
#include "app/main_loop.h"
#include "platform/command_line.h"
#include "platform/host.h"

int main(int argc, char** argv) {
    platform::GameOptions options;
    const int status = platform::parseCommandLine(argc, argv, options);
    if (status >= 0) return status;
    const int located = platform::locateGameFiles(options);
    if (located >= 0) return located;
    platform::useWindow(options);
    return runGame();
}
