#pragma once
#include "frontend/menu_grid.h"
#include "records/game_over_panel.h"
#include "records/ranking_table.h"

#include <cstdint>

struct Program;
struct PlayResult;
struct SceneTransition;

// After a finished game: the points, the place the result will take, the name field and the
// game-over panel. On the frame the wipe has closed it enters the result into the ranking and
// rewrites the whole file, whichever entry was chosen.
class ResultScreen {
public:
    static constexpr int kNameBytes = 18;  // a double-byte character takes two

    ResultScreen(Program& program, const PlayResult& playResult);
    ~ResultScreen();
    ResultScreen(const ResultScreen&) = delete;
    ResultScreen& operator=(const ResultScreen&) = delete;

    void frame(const SceneTransition& transition);

    GameOverPanel gameOverPanel;
    MenuGrid menuGrid;
    RankingTable table;  // the whole file and one free slot
    const PlayResult& playResult;
    std::int32_t place = 0;         // fixed before any name is typed
    char name[64] = {};             // CP932 bytes, as the file holds them
    std::uint8_t recordResult = 0;  // set by the scene switch after a TrialMode game
    std::int32_t nameEntry = -1;

private:
    void drawPlace() const;
    void takeName();
    void recordTheResult();

    Program& program_;
};
