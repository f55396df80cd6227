#include "game/game_scene.h"

#include "game/debug_overlay.h"
#include "game/hit_grade.h"
#include "platform/platform.h"
#include "program/program.h"

namespace {

constexpr int kMissesToEnd = 5;

// Trial spawns a little later in the 200-frame cycle than Endless.
std::int32_t spawnConstant(GameMode mode) { return mode == GameMode::Trial ? 160 : 150; }

}  // namespace

GameScene::GameScene(Program& program, GameMode mode)
    : statusBar(mode == GameMode::Trial ? 0 : 1), program_(program), mode_(mode) {
    // Start places, seen only in the debug overlay until a slot's first spawn. The marker
    // draws no random numbers, so placing them here keeps the order stage, targets.
    for (Target& target : targets) {
        target.x = static_cast<float>(350 + platform::random(250));
        target.y = static_cast<float>(50 + platform::random(120));
        target.z = 250;
    }
    timer.start();
}

// Contract: in the keys, mouse, clock and the wipe's `closed`. In-out `playResult`, everything
// on the play field, `levelUpFlag`. Out: the drawn frame, sounds, trace events,
// `transitionOpen` = 0 on Esc or the fifth TrialMode miss, and `sceneId` once the wipe closed.
void GameScene::frame(PlayResult& playResult, const SceneTransition& transition) {
    timer.step();
    stage.runFrame(timer.tick, program_.levelUpFlag);
    fire();
    flyShots(playResult);
    spawnOnSchedule(playResult);
    stepTargets(playResult);
    checkLevel(playResult);
    marker.runFrame();
    showStatus(playResult);
    runDebugOverlay(playResult);
    decideEnd(transition);
    timer.finishFrame();
    frameCounter += 1;
}

// One shot a frame at most, into the lowest free slot; a press with every slot busy is lost.
void GameScene::fire() {
    const bool wanted = program_.mouse[0] % 5 == 1 || program_.keys[platform::key::Z] % 5 == 1;
    if (!wanted || program_.keys.menuLock != 0) return;
    for (int slot = 0; slot < kShots; ++slot) {
        Shot& shot = shots[slot];
        if (shot.active) continue;
        shot.launch(marker.x, marker.y);
        platform::trace("fire",
                        {{"slot", slot}, {"aimX", static_cast<int>(shot.aimX)}, {"aimY", static_cast<int>(shot.aimY)}});
        program_.soundEffects.play(ShotSound);
        return;
    }
}

// A shot is graded where it stands before this frame's advance; the lowest-numbered target in
// reach takes the hit and the shot ends there.
void GameScene::flyShots(PlayResult& playResult) {
    for (Shot& shot : shots) {
        if (!shot.active) continue;
        for (int t = 0; t < kTargets && shot.active; ++t) {
            Target& target = targets[t];
            const std::int32_t grade = hitGrade(shot, target);
            if (grade == 0 || !target.active) continue;
            playResult.points += gradePoints(grade);
            playResult.levelProgress += gradeProgress(grade);
            program_.soundEffects.play(HitSound);
            target.explode();
            shot.active = false;
            platform::trace("hit", {{"target", t}, {"grade", grade}, {"points", playResult.points}});
        }
        if (!shot.active) continue;
        shot.advance();
        shot.draw();
    }
}

void GameScene::spawnOnSchedule(const PlayResult& playResult) {
    const std::int32_t k = spawnConstant(mode_);
    const std::int32_t level = playResult.level < 1 ? 1 : playResult.level;
    if (frameCounter % 200 != k - k / level) return;
    for (int t = 0; t < kTargets; ++t) {
        Target& target = targets[t];
        if (!target.free()) continue;
        target.spawn();
        platform::trace("spawn", {{"target", t}, {"x", static_cast<int>(target.x)}, {"y", static_cast<int>(target.y)}});
        return;
    }
}

void GameScene::stepTargets(const PlayResult& playResult) {
    for (Target& target : targets) {
        if (!target.frameStep(playResult.level)) continue;
        // The count is one byte; an endless game must not wrap it to a negative count.
        if (marker.misses < 127) marker.misses += 1;
        platform::trace("miss", {{"misses", static_cast<int>(marker.misses)}});
    }
}

// One level a frame at most; progress beyond the threshold is dropped. The top level stays.
void GameScene::checkLevel(PlayResult& playResult) {
    if (playResult.level >= kTopLevel) return;
    if (playResult.levelProgress < levelThreshold(playResult.level)) return;
    program_.soundEffects.play(LevelUpSound);
    playResult.level = static_cast<std::int8_t>(playResult.level + 1);
    playResult.levelProgress = 0;
    program_.levelUpFlag = 1;
    platform::trace("levelup", {{"level", static_cast<int>(playResult.level)}});
}

void GameScene::showStatus(const PlayResult& playResult) {
    statusBar.playResult = &playResult;
    statusBar.misses = marker.misses;
    statusBar.update();
    statusBar.draw();
}

void GameScene::runDebugOverlay(const PlayResult& playResult) {
    if (program_.keys[platform::key::F3] % 10 == 1) stage.debugMode = !stage.debugMode;
    if (stage.debugMode) drawDebugOverlay(stage, marker, targets, program_.keys, playResult.points);
}

// A pause request outranks the end of a TrialMode game: the next closing leads to Pause. The
// wipe is asked to close once, in the frame of the Esc press; an Esc in the game's first frames
// is overwritten when the wipe reopens over the new scene, and the request then waits for the
// next closing.
void GameScene::decideEnd(const SceneTransition& transition) {
    // Looking away from the window asks for the pause the way Esc does.
    if (program_.keys[platform::key::Escape] % 10 == 1 || platform::windowLookedAway()) {
        pauseRequested = true;
        program_.transitionOpen = 0;
    }
    if (mode_ == GameMode::Trial && marker.misses >= kMissesToEnd) program_.transitionOpen = 0;
    if (transition.closed != 1) return;
    if (pauseRequested) {
        pauseRequested = false;
        program_.sceneId = SceneId::Pause;
    } else {
        program_.sceneId = SceneId::Result;
    }
}
