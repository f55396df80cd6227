#pragma once

// Start-up, the main loop and the end of the program. The back end (window or headless runner)
// must have been chosen before. Returns the program's exit status: 0 in every case.
int runGame();
