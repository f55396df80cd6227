// トルメリカ: the game in its window.
#include "app/main_loop.h"
#include "platform/host.h"

int main() {
    platform::useWindow();
    return runGame();
}
