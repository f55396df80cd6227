// The drawing calls of platform.h: each setting call changes the CPU state, each draw call is
// recorded for the present that ends the frame.

#include "platform/platform.h"
#include "platform/render/frame_recording.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace platform {
namespace {

using renderer::DrawCommand;
using renderer::recording;

// Clamps before narrowing, since the cast alone would wrap: 256 would turn into 0 and -1 into 255.
std::uint8_t channel(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// Fills `f` from slot 0 in the order given, which must match the layout noted beside each kind in
// draw_command.h. Nothing checks the length here: `f` has eight slots, and the longest list
// passed, a billboard's, takes seven.
void put(DrawCommand* c, std::initializer_list<float> values) {
    int i = 0;
    for (float v : values) c->f[i++] = v;
}

}  // namespace

// Touches only the state in force. Draws recorded earlier hold the index of their own copy of the
// state, so they keep the blend they were made with.
void setBlend(Blend mode, int param) {
    renderer::RenderState& s = renderer::changeState();
    s.blend = mode;
    s.blendParam = std::clamp(param, 0, 255);
}

void setBrightness(int r, int g, int b) {
    renderer::RenderState& s = renderer::changeState();
    s.brightR = channel(r);
    s.brightG = channel(g);
    s.brightB = channel(b);
}

void drawPicture(int x, int y, int picture, bool transparent) {
    // An unrotated picture is the same command with centre 0, 0, scale 1 and angle 0, so whatever
    // reads the recording has one kind of picture to handle.
    drawPictureRotated(x, y, 0, 0, 1.0, 0.0, picture, transparent);
}

void drawPictureRotated(int x, int y, float cx, float cy, double scale, double angle, int picture, bool transparent) {
    if (DrawCommand* c = recording().add(DrawCommand::Picture)) {
        // The casts are required: a braced list of floats refuses an implicit narrowing from int
        // or double.
        put(c, {float(x), float(y), cx, cy, float(scale), float(angle)});
        c->handle = picture;
        c->flag = transparent;
    }
}

void drawLine(int x1, int y1, int x2, int y2, Colour colour, int thickness) {
    if (DrawCommand* c = recording().add(DrawCommand::Line)) {
        // A thickness of zero or less is recorded as 1, so a recorded line has a width of at least
        // one.
        put(c, {float(x1), float(y1), float(x2), float(y2), float(std::max(thickness, 1))});
        c->colour = colour;
    }
}

void drawBox(int x1, int y1, int x2, int y2, Colour colour, bool filled) {
    if (DrawCommand* c = recording().add(DrawCommand::Box)) {
        put(c, {float(x1), float(y1), float(x2), float(y2)});
        c->colour = colour;
        c->flag = filled;
    }
}

void drawText(int x, int y, const std::string& text, Colour colour, int font, Colour edge) {
    renderer::FrameRecording& r = recording();
    // Tested before add(), so an empty string leaves neither a command nor an entry in `texts`.
    if (text.empty()) return;
    if (DrawCommand* c = r.add(DrawCommand::Text)) {
        put(c, {float(x), float(y)});
        c->handle = font;
        c->colour = colour;
        c->colour2 = edge;
        // Read before the push, when the size is the index the new text is about to get: with two
        // texts held, `first` is 2 and the string lands in texts[2].
        c->first = static_cast<std::uint32_t>(r.texts.size());
        r.texts.push_back(text);
    }
}

void drawFormat(int x, int y, Colour colour, int font, const char* format, ...) {
    // drawText() would drop the call anyway while nothing is recorded; asking first saves the
    // formatting.
    if (!format || !recording().recordingOn) return;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Longer output is cut to 1023 characters and the closing zero.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    drawText(x, y, buffer, colour, font, Colour{});
}

// --- 3D settings

void setLighting(bool on) { renderer::changeState().lighting = on; }
void setZBufferUse(bool on) { renderer::changeState().zUse = on; }
void setZBufferWrite(bool on) { renderer::changeState().zWrite = on; }

// Switches the point light on along with its values, all in the one state the next draw is stamped
// with.
void setPointLight(Vec3 position, float range, float constant, float linear, float quadratic) {
    renderer::RenderState& s = renderer::changeState();
    s.pointLight = true;
    s.lightPosition = position;
    s.lightRange = range;
    s.attenConstant = constant;
    s.attenLinear = linear;
    s.attenQuadratic = quadratic;
}

void setCamera(Vec3 eye, Vec3 target, Vec3 up) {
    renderer::RenderState& s = renderer::changeState();
    s.eye = eye;
    s.target = target;
    s.up = up;
}

void setFog(bool on) { renderer::changeState().fog = on; }

void setFogColour(int r, int g, int b) {
    renderer::RenderState& s = renderer::changeState();
    s.fogR = channel(r);
    s.fogG = channel(g);
    s.fogB = channel(b);
}

void setFogRange(float start, float end) {
    renderer::RenderState& s = renderer::changeState();
    s.fogStart = start;
    s.fogEnd = end;
}

// --- 3D drawing

void drawBox3D(Vec3 a, Vec3 b, Colour diffuse, Colour specular, bool filled) {
    if (DrawCommand* c = recording().add(DrawCommand::Box3D)) {
        put(c, {a.x, a.y, a.z, b.x, b.y, b.z});
        c->colour = diffuse;
        c->colour2 = specular;
        c->flag = filled;
    }
}

void drawLine3D(Vec3 a, Vec3 b, Colour colour) {
    if (DrawCommand* c = recording().add(DrawCommand::Line3D)) {
        put(c, {a.x, a.y, a.z, b.x, b.y, b.z});
        c->colour = colour;
    }
}

void drawBillboard(Vec3 position, float cx, float cy, float size, float angle, int picture, bool transparent) {
    if (DrawCommand* c = recording().add(DrawCommand::Billboard)) {
        put(c, {position.x, position.y, position.z, cx, cy, size, angle});
        c->handle = picture;
        c->flag = transparent;
    }
}

// Copies both lists into the recording, so the caller may reuse its arrays at once. The indices
// are stored as given, counted from this list's own first vertex: after 100 earlier vertices an
// index 0 stays 0, and `first` = 100 tells where the list begins. That keeps 16-bit indices enough
// for each list, however many vertices the frame holds.
void drawTriangles(const Vertex3D* vertices, int vertexCount, const std::uint16_t* indices, int triangleCount) {
    if (!vertices || !indices || vertexCount <= 0 || triangleCount <= 0) return;
    renderer::FrameRecording& r = recording();
    if (DrawCommand* c = r.add(DrawCommand::Triangles)) {
        // Both starts are taken before the inserts below, while the sizes still point just past
        // the earlier lists.
        c->first = static_cast<std::uint32_t>(r.vertices.size());
        c->count = static_cast<std::uint32_t>(vertexCount);
        c->first2 = static_cast<std::uint32_t>(r.indices.size());
        // Counts indices, not triangles: two triangles give 6, which is also how many are copied
        // below.
        c->count2 = static_cast<std::uint32_t>(triangleCount) * 3;
        r.vertices.insert(r.vertices.end(), vertices, vertices + vertexCount);
        r.indices.insert(r.indices.end(), indices, indices + c->count2);
    }
}

}  // namespace platform
