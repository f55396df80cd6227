// The renderer's contract with the host (renderer.h): which context it draws with, and what
// happens to a recorded frame at present.

#include "platform/render/renderer.h"

#include "platform/render/batch_list.h"
#include "platform/render/frame_recording.h"
#include "platform/render/gl_context.h"
#include "platform/render/gl_painter.h"
#include "platform/render/picture_store.h"
#include "platform/render/text_cache.h"

#include <chrono>
#include <utility>

namespace platform::renderer {
namespace {

enum class Mode { Off, RecordOnly, Drawing };
Mode gMode = Mode::Off;
bool gExpected = false;
BatchList gBatches;
// Set by the first paint after a start and cleared by stop; until then the functions that read
// pixels back return false.
bool gPainted = false;
std::vector<unsigned> gStaleTextures;
FrameTimes gTimes;
std::vector<FlatVertex> gWindowMark;

using Clock = std::chrono::steady_clock;
double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

// A run already drawing is ended first. If the painter fails, the mode is still Off, so a later
// stop() does not close the context a second time.
bool startDrawing(bool contextOpened) {
    stop();
    if (!contextOpened) return false;
    if (!startPainter()) {
        closeContext();
        return false;
    }
    gMode = Mode::Drawing;
    recording().recordingOn = true;
    recording().drop();
    return true;
}

}  // namespace platform::renderer

namespace platform {
bool framesDrawn() { return renderer::drawing(); }
}  // namespace platform

namespace platform::renderer {

bool drawing() { return gMode == Mode::Drawing; }

void expectDrawing(bool expected) { gExpected = expected; }

// Once the back end has opened, what it started says.
bool drawingExpected() { return gMode == Mode::Off ? gExpected : drawing(); }

void startNone() {
    stop();
    gMode = Mode::RecordOnly;
}

// Works in every mode. The painter stops while its context is still open; after that the stored
// texture names mean nothing, so pictures and texts reset theirs to 0 and keep their pixels.
void stop() {
    if (gMode == Mode::Drawing) {
        stopPainter();
        closeContext();
        forgetPictureTextures();
        forgetTextTextures();
    }
    gMode = Mode::Off;
    gPainted = false;
    recording().recordingOn = false;
    recording().drop();
}

// Only a drawn frame is turned into batches, painted and counted by the text cache. The recording
// is emptied either way, so a dropped frame leaves nothing for the next one, and the build and
// paint times stay those of the last drawn frame.
void finishFrame(bool draw) {
    FrameRecording& frame = recording();
    if (gMode == Mode::Drawing && draw) {
        Clock::time_point start = Clock::now();
        buildBatches(frame, gBatches);
        gTimes.build = millisSince(start);
        start = Clock::now();
        paint(gBatches);
        gTimes.paint = millisSince(start);
        gPainted = true;
        // Old text textures are deleted after the paint, so none that the batches name disappears
        // before it is drawn. The list is emptied first because ageTextImages only appends, and a
        // name left over would be deleted twice.
        gStaleTextures.clear();
        ageTextImages(gStaleTextures);
        deleteTextures(gStaleTextures);
    }
    frame.drop();
}

void showOnWindow(int windowWidth, int windowHeight) {
    if (gMode != Mode::Drawing) return;
    const Clock::time_point start = Clock::now();
    showFrame(windowWidth, windowHeight, gWindowMark);
    gTimes.show = millisSince(start);
}

// Shows the frame as showOnWindow does, but refuses before the first paint or for an empty window,
// and then shows nothing at all. The show time here includes reading the pixels back.
bool showOnWindowKeeping(int windowWidth, int windowHeight, std::vector<std::uint8_t>& rgba) {
    if (gMode != Mode::Drawing || !gPainted || windowWidth <= 0 || windowHeight <= 0) return false;
    const Clock::time_point start = Clock::now();
    showFrame(windowWidth, windowHeight, gWindowMark, &rgba);
    gTimes.show = millisSince(start);
    return true;
}

void setWindowMark(std::vector<FlatVertex> triangles) { gWindowMark = std::move(triangles); }

const FrameTimes& lastFrameTimes() { return gTimes; }

bool readPixels(std::vector<std::uint8_t>& rgba) {
    if (gMode != Mode::Drawing || !gPainted) return false;
    return readFrame(rgba);
}

void clear(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // The recording may return no command, and then the clear is skipped.
    if (DrawCommand* c = recording().add(DrawCommand::Clear)) c->colour = Colour{r, g, b, 255};
}

}  // namespace platform::renderer
