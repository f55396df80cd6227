/*
 * Turns held keys into changes of the stage's page and camera, hands that camera to the platform,
 * then prints one of two pages of values over a white strip at the bottom. The changes come before
 * the printing, so the panel shows this frame's values. The marker and targets are only read.
 */
#include "game/debug_overlay.h"

#include "game/target.h"
#include "platform/platform.h"
#include "program/input_state.h"
#include "stage/marker.h"
#include "stage/stage.h"

namespace {

struct CameraKey {
    int code;
    bool eye;  // moves the eye, else the look-at point
    int axis;  // 0 x, 1 y, 2 z
    float step;
};

// Eye and look-at point move separately, so shifting one alone also turns the view.
const CameraKey kCameraKeys[] = {
    {platform::key::I, true, 1, 2},   {platform::key::K, true, 1, -2},  {platform::key::L, true, 0, 2},
    {platform::key::J, true, 0, -2},  {platform::key::Up, true, 2, 2},  {platform::key::Down, true, 2, -2},
    {platform::key::W, false, 1, 2},  {platform::key::S, false, 1, -2}, {platform::key::D, false, 0, 2},
    {platform::key::A, false, 0, -2}, {platform::key::Q, false, 2, 2},  {platform::key::E, false, 2, -2},
};

// Returns a reference, so the caller's += writes straight into the stage's vector.
float& coordinate(platform::Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

// Contract: in the marker, the first target slot, the keys and the points; in-out the stage's
// `debugPage`, `cameraPosition` and `cameraTarget`; out the camera and the overlay panel.
void drawDebugOverlay(Stage& stage, const Marker& marker, const Target targets[10], const KeyHoldFrames& keys,
                      std::int32_t points) {
    // Flips on hold frames 1, 21, 41 and so on; the remainder keeps the page at 0 or 1, so either
    // key steps to the other page.
    if (keys[platform::key::Num1] % 20 == 1) stage.debugPage = (stage.debugPage + 1) % 2;
    if (keys[platform::key::Num2] % 20 == 1) stage.debugPage = (stage.debugPage + 1) % 2;

    // A key acts on odd hold frames: L held for 5 frames moves the eye on frames 1, 3 and 5, by 6
    // in x. An idle key counts 0 and adds nothing.
    for (const CameraKey& k : kCameraKeys)
        if (keys[k.code] % 2 == 1) coordinate(k.eye ? stage.cameraPosition : stage.cameraTarget, k.axis) += k.step;
    platform::setCamera(stage.cameraPosition, stage.cameraTarget, {0, 1, 0});

    // Drawn before the text, which it would otherwise cover.
    platform::drawBox(0, 350, 640, 480, platform::colour(255, 255, 255), true);
    const platform::Colour black = platform::colour(0, 0, 0);
    const int font = platform::defaultFont();
    auto real = [&](int x, int y, const char* format, float value) {
        platform::drawFormat(x, y, black, font, format, static_cast<double>(value));
    };
    auto whole = [&](int x, int y, const char* format, std::int32_t value) {
        platform::drawFormat(x, y, black, font, format, value);
    };
    if (stage.debugPage == 0) {
        real(10, 360, "PlayerPositionX : %f", marker.x);
        real(10, 380, "PlayerPositionY : %f", marker.y);
        real(10, 400, "PlayerPositionZ : %f", marker.z);
        real(10, 420, "PlayerSpeedX : %f", marker.speedX);
        real(10, 440, "PlayerSpeedY : %f", marker.speedY);
        real(10, 460, "PlayerSpeedZ : %f", marker.speedZ);
        real(300, 360, "CamPositionX : %f", stage.cameraPosition.x);
        real(300, 380, "CamPositionY : %f", stage.cameraPosition.y);
        real(300, 400, "CamPositionZ : %f", stage.cameraPosition.z);
        real(300, 420, "CamTargetX : %f", stage.cameraTarget.x);
        real(300, 440, "CamTargetY : %f", stage.cameraTarget.y);
        real(300, 460, "CamTargetZ : %f", stage.cameraTarget.z);
    } else {
        real(10, 360, "EnemyPositionX : %f", targets[0].x);
        real(10, 380, "EnemyPositionY : %f", targets[0].y);
        real(10, 400, "EnemyPositionZ : %f", targets[0].z);
        // Fixed zeros fill the column to the same six rows as page 0.
        for (int y : {420, 440, 460}) whole(10, y, "NoData : %d", 0);
        whole(300, 360, "Counter : %d", marker.frameCount);
        whole(300, 380, "Points : %d", points);
        whole(300, 400, "Miss : %d", marker.misses);
        for (int y : {420, 440, 460}) whole(300, y, "NoData : %d", 0);
    }
}
