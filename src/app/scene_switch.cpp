#include "app/scene_switch.h"

#include "platform/platform.h"
#include "program/program.h"

#include <cstdint>

namespace {

// One row per scene kind: how to make it, run it and drop it. Every kind has the same shape.
struct SceneKind {
    std::int32_t id;
    void (*construct)(Scenes&, Program&);
    void (*frame)(Scenes&, Program&);
    void (*destroy)(Scenes&);
};

template <class Scene, std::unique_ptr<Scene> Scenes::*Slot>
void destroyIn(Scenes& s) {
    (s.*Slot).reset();
}

const SceneKind kSceneKinds[] = {
    {SceneId::Splash, [](Scenes& s, Program& p) { s.splash = std::make_unique<SplashScene>(p); },
     [](Scenes& s, Program& p) { s.splash->frame(p.transition); }, destroyIn<SplashScene, &Scenes::splash>},
    {SceneId::Title, [](Scenes& s, Program& p) { s.title = std::make_unique<TitleScene>(p); },
     [](Scenes& s, Program& p) { s.title->frame(p.transition); }, destroyIn<TitleScene, &Scenes::title>},
    {SceneId::TrialMode, [](Scenes& s, Program& p) { s.trialMode = std::make_unique<GameScene>(p, GameMode::Trial); },
     [](Scenes& s, Program& p) { s.trialMode->frame(p.playResult, p.transition); },
     destroyIn<GameScene, &Scenes::trialMode>},
    {SceneId::EndlessMode,
     [](Scenes& s, Program& p) { s.endlessMode = std::make_unique<GameScene>(p, GameMode::Endless); },
     [](Scenes& s, Program& p) { s.endlessMode->frame(p.playResult, p.transition); },
     destroyIn<GameScene, &Scenes::endlessMode>},
    {SceneId::Pause, [](Scenes& s, Program& p) { s.pause = std::make_unique<PauseScreen>(p); },
     [](Scenes& s, Program& p) { s.pause->frame(p.transition); }, destroyIn<PauseScreen, &Scenes::pause>},
    {SceneId::Result, [](Scenes& s, Program& p) { s.result = std::make_unique<ResultScreen>(p, p.playResult); },
     [](Scenes& s, Program& p) { s.result->frame(p.transition); }, destroyIn<ResultScreen, &Scenes::result>},
    {SceneId::Ranking, [](Scenes& s, Program& p) { s.ranking = std::make_unique<RankingScreen>(p); },
     [](Scenes& s, Program& p) { s.ranking->frame(p.transition); }, destroyIn<RankingScreen, &Scenes::ranking>},
};

const SceneKind* findKind(std::int32_t id) {
    for (const SceneKind& k : kSceneKinds)
        if (k.id == id) return &k;
    return nullptr;
}

// What the switch does besides destroying and constructing.
enum Effect : std::uint8_t {
    ResetPointsAndLevel = 1,  // before constructing: points 0, level 1
    GreyBackground = 2,       // after constructing: the game scenes' background
    ReturnToMode = 4,         // the new pause screen resumes the mode that ran
    RecordTheResult = 8,      // the new result screen offers the result for the ranking
    ResetPlayResult = 16,     // after constructing: (0, 1, 0)
    NewGame = 32,             // before constructing: a seed the ranking server issued, if any
};

constexpr std::int32_t kAnyScene = -1;
constexpr std::int32_t kNothing = -1;

struct SwitchRule {
    std::int32_t ran;        // the scene whose routine saw `closed`
    std::int32_t next;       // the `sceneId` it wrote, or any
    std::int32_t construct;  // the scene kind to build, or nothing
    std::uint8_t effects;
};

// First matching row wins.
const SwitchRule kSwitchRules[] = {
    {SceneId::Splash, kAnyScene, SceneId::Title, 0},
    {SceneId::Title, SceneId::TrialMode, SceneId::TrialMode, ResetPointsAndLevel | GreyBackground | NewGame},
    {SceneId::Title, SceneId::EndlessMode, SceneId::EndlessMode, ResetPointsAndLevel | GreyBackground | NewGame},
    {SceneId::Title, SceneId::Ranking, SceneId::Ranking, ResetPointsAndLevel | GreyBackground},
    {SceneId::Title, kAnyScene, kNothing, ResetPointsAndLevel | GreyBackground},
    {SceneId::TrialMode, SceneId::Pause, SceneId::Pause, ReturnToMode},
    {SceneId::TrialMode, SceneId::Result, SceneId::Result, RecordTheResult},
    {SceneId::EndlessMode, SceneId::Pause, SceneId::Pause, ReturnToMode},
    {SceneId::EndlessMode, SceneId::Result, SceneId::Result, 0},
    {SceneId::Pause, SceneId::Title, SceneId::Title, ResetPlayResult},
    {SceneId::Pause, SceneId::TrialMode, SceneId::TrialMode, GreyBackground},
    {SceneId::Pause, SceneId::EndlessMode, SceneId::EndlessMode, GreyBackground},
    {SceneId::Result, SceneId::Title, SceneId::Title, ResetPlayResult},
    {SceneId::Result, SceneId::TrialMode, SceneId::TrialMode, GreyBackground | ResetPlayResult | NewGame},
    {SceneId::Result, kAnyScene, kNothing, ResetPlayResult},
    {SceneId::Ranking, SceneId::Title, SceneId::Title, 0},
};

const SwitchRule* findRule(std::int32_t ran, std::int32_t next) {
    for (const SwitchRule& rule : kSwitchRules)
        if (rule.ran == ran && (rule.next == kAnyScene || rule.next == next)) return &rule;
    return nullptr;
}

void switchScene(Scenes& scenes, Program& program, const SceneKind& ran) {
    ran.destroy(scenes);
    const SwitchRule* rule = findRule(ran.id, program.sceneId);
    if (!rule) return;
    if (rule->effects & ResetPointsAndLevel) {
        program.playResult.points = 0;
        program.playResult.level = 1;
    }
    // A game played on a seed the server chose cannot have been one its player picked; a game
    // resumed from the pause keeps the source it had.
    std::uint32_t issued = 0;
    if ((rule->effects & NewGame) && platform::takeIssuedSeed(issued)) platform::reseedRandom(issued);
    if (const SceneKind* next = findKind(rule->construct)) next->construct(scenes, program);
    if (rule->effects & ReturnToMode) scenes.pause->returnScene = ran.id;
    if (rule->effects & RecordTheResult) scenes.result->recordResult = 1;
    if (rule->effects & GreyBackground) platform::setBackgroundColour(150, 150, 150);
    if (rule->effects & ResetPlayResult) program.playResult = PlayResult{0, 1, 0};
}

}  // namespace

void constructScene(Scenes& scenes, Program& program, std::int32_t id) {
    if (const SceneKind* kind = findKind(id)) kind->construct(scenes, program);
}

void runSceneStep(Scenes& scenes, Program& program) {
    const SceneKind* ran = findKind(program.sceneId);
    if (!ran) return;
    ran->frame(scenes, program);
    if (program.transition.closed == 1) switchScene(scenes, program, *ran);
}

void switchScenes(Scenes& scenes, Program& program, std::int32_t ran) {
    if (const SceneKind* kind = findKind(ran)) switchScene(scenes, program, *kind);
}

void destroyAllScenes(Scenes& scenes) {
    for (const SceneKind& k : kSceneKinds) k.destroy(scenes);
}
