#pragma once
#include "frontend/menu.h"
#include "frontend/menu_grid.h"
#include "frontend/options_screen.h"
#include "stage/marker.h"
#include "stage/stage.h"

#include <cstdint>

struct Program;
struct SceneTransition;

// The hub: title picture, the mode menu and the rules (title_help.h), over the grid on black.
class TitleScene {
public:
    explicit TitleScene(Program& program);
    void frame(const SceneTransition& transition);

    // Declared in the order they are built: the stage's camera, light and fog must be in force
    // before the marker's pictures are drawn.
    std::int32_t picture = -1;
    Stage stage;  // built only for its 3D settings
    MenuGrid grid;
    Marker marker;
    Menu menu;
    OptionsScreen options;  // over the title while open

private:
    Program& program_;
};
