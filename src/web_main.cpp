// トルメリカ: the game in a web page. The page has no command line: its files stand where the
// game has always looked for them (web_page.js makes /game the working folder, puts the data in
// /Item and keeps /Item/RankData.csv in the browser's storage).
#include "app/main_loop.h"
#include "platform/web/web_backend.h"

int main() {
    platform::useWebPage();
    return runGame();
}
