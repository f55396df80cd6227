#pragma once
#include "frontend/menu.h"
#include "frontend/menu_grid.h"
#include "records/rank_record.h"
#include "records/ranking_table.h"
#include "stage/marker.h"
#include "stage/stage.h"

#include <cstdint>
#include <string>

struct Program;
struct SceneTransition;

// The ten best games from the ranking file, in two blocks of five rows under the ranking
// picture, and "Return" to the title. The file is read once, when the screen is built.
class RankingScreen {
public:
    static constexpr int kRows = 10;

    explicit RankingScreen(Program& program);
    void frame(const SceneTransition& transition);

    // Declared in the order they are built: the stage's camera, light and fog must be in force
    // before the marker is drawn.
    std::int32_t picture = -1;
    Menu menu;
    Stage stage;  // built only for its 3D settings
    MenuGrid grid;
    RankingTable table;  // the first ten records at most, in file order
    Marker marker;

private:
    void drawRows() const;

    Program& program_;
};

// One row as CP932 bytes: rank, name right-aligned in ten bytes (a longer one whole), level and
// points.
std::string rankingRow(int rank, const RankRecord& record);
