#pragma once
#include "frontend/menu.h"
#include "frontend/menu_grid.h"
#include "frontend/options_screen.h"
#include "stage/marker.h"
#include "stage/stage.h"

#include <cstdint>

struct Program;
struct SceneTransition;

// Between games: the pause picture over the grid with "Return", "Title" and "End". Resuming
// builds a fresh game of the paused mode; only the points, level and progress carry over.
class PauseScreen {
public:
    explicit PauseScreen(Program& program);
    void frame(const SceneTransition& transition);

    // Declared in the order they are built: the stage's camera, light and fog must be in force
    // before the marker is drawn.
    std::int32_t picture = -1;
    Menu menu;
    Stage stage;  // built only for its 3D settings
    Marker marker;
    MenuGrid grid;
    std::int32_t returnScene = 0;  // the mode to resume; set by the scene switch
    OptionsScreen options;         // over the pause screen while open

private:
    Program& program_;
};
