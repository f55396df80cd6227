/*
 * Turns one recorded frame into vertex arrays, camera transforms and an ordered list of index
 * batches, lighting and fogging flat-coloured vertices on the processor. Commands are read in
 * recorded order: the state each one names is loaded first, then its handler builds a batch key,
 * asks for a batch with that key and appends vertices and indices. Neighbouring commands with
 * equal keys share a batch, so the handlers put into the key whatever would stop two pieces from
 * being drawn in one call. World geometry is tested against the view before it asks for a batch.
 * The output is meant to be passed in again for the next frame, and only its first batchCount
 * batches belong to the current one.
 */
#include "platform/render/batch_list.h"

#include "platform/render/picture_store.h"
#include "platform/render/text_cache.h"

#include <algorithm>
#include <cmath>

namespace platform::renderer {
namespace {

// The projection and the culling test both read these constants, so what is skipped always matches
// what the camera could show.
constexpr float kFovY = 1.04719755f;  // 60 degrees
constexpr float kAspect = 4.0f / 3.0f;
constexpr float kNear = 10, kFar = 10000;
// Light that every lit surface keeps, so nothing turns pitch black beyond the light's reach.
constexpr float kAmbient = 0.3f;
// Half strength: a full white highlight bleaches the debris that faces the light and the eye.
constexpr float kShine = 0.5f;

// What one recorded state means for the vertices drawn under it.
struct Shading {
    // Points into the recording's list of states, so it is valid only as long as the recording is.
    const RenderState* state = nullptr;
    Vec3 eye, right, up, forward;
    // tanX and tanY are how far the view opens sideways and upward per unit of depth. coneX and
    // coneY are the cosines of those half angles, which turn a sideways overshoot into a true
    // distance from the view's slanted side.
    float tanX = 0, tanY = 0, coneX = 1, coneY = 1;
    float bright[3] = {1, 1, 1};
    std::uint8_t alpha = 255;
};

// Rounds to the nearest step and clamps first, since light plus highlight can pass 1: 0.5 gives
// 128, 1.3 gives 255.
std::uint8_t toByte(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

// The share of its own colour that a point keeps: 1 is clear, 0 is all fog. With fog from 100 to
// 300, a point at depth 150 keeps (300 - 150) / 200 = 0.75.
float fogShare(const Shading& sh, Vec3 p) {
    const RenderState& s = *sh.state;
    if (!s.fog) return 1;
    float depth = dot(sub(p, sh.eye), sh.forward);
    // An empty or reversed range would divide by zero or fade backwards, so it becomes a hard edge
    // at fogEnd.
    if (s.fogEnd <= s.fogStart) return depth < s.fogEnd ? 1.0f : 0.0f;
    return std::clamp((s.fogEnd - depth) / (s.fogEnd - s.fogStart), 0.0f, 1.0f);
}

// Gouraud shading with the point light: ambient plus diffuse with the light's attenuation
// (capped at full strength, so panels near the light keep their hue), a small highlight for
// the specular colour, then linear fog by eye depth, then the draw brightness.
void shade(const Shading& sh, Vec3 p, Vec3 n, Colour diffuse, Colour specular, std::uint8_t out[4]) {
    const RenderState& s = *sh.state;
    float d[3] = {diffuse.r / 255.0f, diffuse.g / 255.0f, diffuse.b / 255.0f};
    float c[3] = {d[0], d[1], d[2]};
    if (s.lighting) {
        Vec3 toLight;
        float strength = 1;
        if (s.pointLight) {
            toLight = sub(s.lightPosition, p);
            float distance = std::sqrt(dot(toLight, toLight));
            // A point exactly at the light has no direction to it. toLight then stays zero, the
            // diffuse term comes out as 0 and only the ambient light is left.
            if (distance > 0) toLight = {toLight.x / distance, toLight.y / distance, toLight.z / distance};
            // With constant 0, linear 0.01 and quadratic 0, a distance of 250 gives a falloff of
            // 2.5 and a strength of 0.4. Testing for 1 or less before dividing also covers a
            // falloff of zero.
            float falloff = s.attenConstant + s.attenLinear * distance + s.attenQuadratic * distance * distance;
            strength = distance > s.lightRange ? 0.0f : falloff <= 1.0f ? 1.0f : 1.0f / falloff;
        } else {
            toLight = {-s.lightDirection.x, -s.lightDirection.y, -s.lightDirection.z};
        }
        float lambert = std::max(0.0f, dot(n, toLight)) * strength;
        float shine = 0;
        // A face turned away from the light gets no highlight, and a black specular colour skips
        // the two normalisations, which would add nothing.
        if (lambert > 0 && (specular.r | specular.g | specular.b)) {
            Vec3 v = normalised(sub(sh.eye, p));
            Vec3 h = normalised({toLight.x + v.x, toLight.y + v.y, toLight.z + v.z});
            float x = std::max(0.0f, dot(n, h));
            x *= x;
            x *= x;
            x *= x;
            x *= x;  // power 16
            shine = x * strength * kShine;
        }
        const float sp[3] = {specular.r / 255.0f, specular.g / 255.0f, specular.b / 255.0f};
        // The two weights add up to 1, so a fully lit face shows exactly its diffuse colour before
        // the highlight. At lambert 0.5 it shows 0.3 + 0.7 * 0.5 = 0.65 of it.
        for (int i = 0; i < 3; ++i) c[i] = d[i] * (kAmbient + (1 - kAmbient) * lambert) + sp[i] * shine;
    }
    float f = fogShare(sh, p);
    const float fog[3] = {s.fogR / 255.0f, s.fogG / 255.0f, s.fogB / 255.0f};
    // Brightness comes after the fog, so darkening the picture darkens the fog colour as well.
    for (int i = 0; i < 3; ++i) out[i] = toByte((c[i] * f + fog[i] * (1 - f)) * sh.bright[i]);
    out[3] = sh.alpha;
}

// Unlit colour; fog only for what stands in the world.
void plain(const Shading& sh, const Vec3* p, Colour colour, std::uint8_t out[4]) {
    const RenderState& s = *sh.state;
    float f = p ? fogShare(sh, *p) : 1.0f;
    out[0] = toByte((colour.r / 255.0f * f + s.fogR / 255.0f * (1 - f)) * sh.bright[0]);
    out[1] = toByte((colour.g / 255.0f * f + s.fogG / 255.0f * (1 - f)) * sh.bright[1]);
    out[2] = toByte((colour.b / 255.0f * f + s.fogB / 255.0f * (1 - f)) * sh.bright[2]);
    out[3] = sh.alpha;
}

// A sphere wholly outside the view (beside it, behind the eye, past the far plane) is skipped.
bool outsideView(const Shading& sh, Vec3 centre, float radius) {
    Vec3 v = sub(centre, sh.eye);
    float z = dot(v, sh.forward);
    if (z + radius < kNear || z - radius > kFar) return true;
    float x = std::fabs(dot(v, sh.right)), y = std::fabs(dot(v, sh.up));
    if ((x - z * sh.tanX) * sh.coneX > radius) return true;
    if ((y - z * sh.tanY) * sh.coneY > radius) return true;
    return false;
}

class Builder {
public:
    Builder(const FrameRecording& frame, BatchList& out) : frame_(frame), out_(out) {}

    void run() {
        out_.flat.clear();
        out_.textured.clear();
        // Transform 0 is always the screen's. Cameras are appended after it, which is why a
        // transform other than 0 marks a piece as standing in the world.
        out_.transforms.assign(1, screenOrtho(kScreenWidth, kScreenHeight));
        // Only the count goes back to zero. The old batches stay in the list so that their index
        // storage can be used again.
        out_.batchCount = 0;
        out_.boxesCulled = out_.facesSent = 0;
        for (const DrawCommand& c : frame_.commands) {
            // A clear carries its own colour and needs no state. Every other handler reads sh_, so
            // its state has to be loaded before the switch.
            if (c.kind != DrawCommand::Clear) useState(c.state);
            switch (c.kind) {
                case DrawCommand::Clear: clear(c); break;
                case DrawCommand::Picture: picture(c); break;
                case DrawCommand::Line: line(c); break;
                case DrawCommand::Box: box(c); break;
                case DrawCommand::Text: text(c); break;
                case DrawCommand::Box3D: c.flag ? solidBox(c) : wireBox(c); break;
                case DrawCommand::Line3D: line3D(c); break;
                case DrawCommand::Billboard: billboard(c); break;
                case DrawCommand::Triangles: triangles(c); break;
            }
        }
    }

private:
    // --- state and batches

    void useState(std::uint32_t index) {
        if (index == stateIndex_) return;
        stateIndex_ = index;
        const RenderState& s = frame_.states[index];
        sh_.state = &s;
        sh_.bright[0] = s.brightR / 255.0f;
        sh_.bright[1] = s.brightG / 255.0f;
        sh_.bright[2] = s.brightB / 255.0f;
        // Without blending, the recorded parameter is ignored and the piece is fully opaque.
        sh_.alpha = s.blend == Blend::None ? 255 : static_cast<std::uint8_t>(s.blendParam);
        // States that differ only in fog, light or brightness keep the current transform number,
        // so their pieces can still share a batch. The comparison is with the latest camera only:
        // going from A to B and back to A adds three transforms.
        if (!haveCamera_ || s.eye.x != cameraOf_.eye.x || s.eye.y != cameraOf_.eye.y || s.eye.z != cameraOf_.eye.z ||
            s.target.x != cameraOf_.target.x || s.target.y != cameraOf_.target.y || s.target.z != cameraOf_.target.z ||
            s.up.x != cameraOf_.up.x || s.up.y != cameraOf_.up.y || s.up.z != cameraOf_.up.z) {
            haveCamera_ = true;
            cameraOf_ = s;
            out_.transforms.push_back(cameraTransform(s));
            camera3D_ = static_cast<int>(out_.transforms.size() - 1);
            const Mat4 view = lookAt(s.eye, s.target, s.up);
            // The axes come from the same view matrix that the transform uses, so culling, fog
            // depth and billboards agree with what is projected.
            sh_.right = {view.m[0], view.m[4], view.m[8]};
            sh_.up = {view.m[1], view.m[5], view.m[9]};
            sh_.forward = {view.m[2], view.m[6], view.m[10]};
            sh_.eye = s.eye;
            sh_.tanY = std::tan(kFovY / 2);
            sh_.tanX = sh_.tanY * kAspect;
            sh_.coneX = 1 / std::sqrt(1 + sh_.tanX * sh_.tanX);
            sh_.coneY = 1 / std::sqrt(1 + sh_.tanY * sh_.tanY);
        }
    }

    // A blend mode set by the game wins. Only when there is none does a picture with transparent
    // texels switch to alpha blending by itself.
    Batch::BlendKind blendKind(bool textureAlpha) const {
        switch (sh_.state->blend) {
            case Blend::Alpha: return Batch::Alpha;
            case Blend::Add: return Batch::Add;
            case Blend::None: break;
        }
        return textureAlpha ? Batch::Alpha : Batch::Opaque;
    }

    // Compares everything but the indices. A clear never matches, so nothing drawn after it can
    // join a batch from before it.
    static bool sameKey(const Batch& a, const Batch& b) {
        return !a.clear && !b.clear && a.lines == b.lines && a.textured == b.textured && a.picture == b.picture &&
               a.text == b.text && a.textureAlpha == b.textureAlpha && a.wholeTexels == b.wholeTexels &&
               a.blend == b.blend && a.depthTest == b.depthTest && a.depthWrite == b.depthWrite &&
               a.transform == b.transform;
    }

    // Opaque, depth-tested and depth-written 3D pieces may be drawn in any order: the z-buffer
    // decides what shows, so lines and triangles can each gather into one call.
    static bool reorderable(const Batch& b) {
        return !b.clear && !b.textured && b.blend == Batch::Opaque && b.depthTest && b.depthWrite && b.transform != 0;
    }

    // Finds the batch that a piece with this key may join, or opens a new one. A handler finishes
    // with the returned reference before the next batch is requested, since opening one can grow
    // the list.
    Batch& batchFor(const Batch& key) {
        std::size_t n = out_.batchCount;
        if (n > 0 && sameKey(out_.batches[n - 1], key)) return out_.batches[n - 1];
        // Looks one batch further back, which is allowed only if jumping over the last batch
        // cannot change the picture: both must be reorderable and under the same camera. Solid,
        // wire, solid, wire boxes thus make two batches instead of four.
        if (n > 1 && reorderable(key) && reorderable(out_.batches[n - 1]) &&
            out_.batches[n - 1].transform == key.transform && sameKey(out_.batches[n - 2], key))
            return out_.batches[n - 2];
        if (out_.batches.size() <= n) out_.batches.emplace_back();
        Batch& b = out_.batches[n];
        // Assigning the key overwrites the whole slot, including a clear mark left from an earlier
        // frame. The index vector is moved out first and put back emptied, so its memory is not
        // allocated anew.
        std::vector<std::uint32_t> keep = std::move(b.indices);
        b = key;
        b.indices = std::move(keep);
        b.indices.clear();
        out_.batchCount = n + 1;
        return b;
    }

    Batch key2D(bool lines = false) const {
        Batch k;
        k.lines = lines;
        k.blend = blendKind(false);
        return k;
    }

    // Depth use and camera come from the loaded state, so this is valid only after useState().
    Batch key3D(bool lines) const {
        Batch k;
        k.lines = lines;
        k.blend = blendKind(false);
        k.depthTest = sh_.state->zUse;
        k.depthWrite = sh_.state->zWrite;
        k.transform = camera3D_;
        return k;
    }

    // Returns the new vertex's index. Callers that add several in a row keep the first index and
    // count on the rest following it.
    std::uint32_t flat(float x, float y, float z, const std::uint8_t rgba[4]) {
        out_.flat.push_back({x, y, z, {rgba[0], rgba[1], rgba[2], rgba[3]}});
        return static_cast<std::uint32_t>(out_.flat.size() - 1);
    }

    // Expects four vertices in order around the outline and splits them along the diagonal from
    // first to third: v0 = 8 gives 8, 9, 10 and 8, 10, 11.
    static void quad(Batch& b, std::uint32_t v0) {
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) b.indices.push_back(v0 + i);
    }

    // --- 2D

    void clear(const DrawCommand& c) {
        // Always takes a slot of its own. Other fields may still hold values from an earlier
        // frame, which does no harm because the clear mark is tested before them.
        if (out_.batches.size() <= out_.batchCount) out_.batches.emplace_back();
        Batch& b = out_.batches[out_.batchCount++];
        b.indices.clear();
        b.clear = true;
        b.clearColour = c.colour;
    }

    void screenRect(Batch& b, float x1, float y1, float x2, float y2, const std::uint8_t rgba[4]) {
        std::uint32_t v = flat(x1, y1, 0, rgba);
        flat(x2, y1, 0, rgba);
        flat(x2, y2, 0, rgba);
        flat(x1, y2, 0, rgba);
        quad(b, v);
    }

    void box(const DrawCommand& c) {
        std::uint8_t rgba[4];
        plain(sh_, nullptr, c.colour, rgba);
        Batch& b = batchFor(key2D());
        // The corners may come in any order. The larger coordinates are exclusive, so equal ones
        // enclose no pixel.
        float x1 = std::min(c.f[0], c.f[2]), x2 = std::max(c.f[0], c.f[2]);
        float y1 = std::min(c.f[1], c.f[3]), y2 = std::max(c.f[1], c.f[3]);
        if (x1 == x2 || y1 == y2) return;
        if (c.flag) {
            screenRect(b, x1, y1, x2, y2, rgba);
            return;
        }
        // The outline is four strips that never overlap, or a blended one would show its corners
        // twice as strong. For a box 10 wide and 5 high at (0, 0), the top strip is row 0, the
        // bottom one row 4, and the sides cover rows 1 to 3. The size checks drop strips that
        // would fall on one already drawn.
        screenRect(b, x1, y1, x2, y1 + 1, rgba);
        if (y2 - y1 > 1) screenRect(b, x1, y2 - 1, x2, y2, rgba);
        if (y2 - y1 > 2) {
            screenRect(b, x1, y1 + 1, x1 + 1, y2 - 1, rgba);
            if (x2 - x1 > 1) screenRect(b, x2 - 1, y1 + 1, x2, y2 - 1, rgba);
        }
    }

    // A line covers the pixels whose centres lie within half its thickness of the segment
    // between the two points' centres; the end point itself is left out.
    void line(const DrawCommand& c) {
        std::uint8_t rgba[4];
        plain(sh_, nullptr, c.colour, rgba);
        float x1 = c.f[0] + 0.5f, y1 = c.f[1] + 0.5f, x2 = c.f[2] + 0.5f, y2 = c.f[3] + 0.5f;
        float dx = x2 - x1, dy = y2 - y1, length = std::sqrt(dx * dx + dy * dy);
        // Both ends on one point give no direction, and the next line would divide by zero.
        if (length == 0) return;
        // (nx, ny) is half the thickness, at right angles to the line. From (10, 20) to (20, 20)
        // at thickness 1 the quad spans x 10.5 to 20.5 and y 20 to 21, which fills pixels 10 to 19
        // of row 20.
        float h = c.f[4] / 2, nx = -dy / length * h, ny = dx / length * h;
        Batch& b = batchFor(key2D());
        std::uint32_t v = flat(x1 + nx, y1 + ny, 0, rgba);
        flat(x2 + nx, y2 + ny, 0, rgba);
        flat(x2 - nx, y2 - ny, 0, rgba);
        flat(x1 - nx, y1 - ny, 0, rgba);
        quad(b, v);
    }

    // Corners and texture coordinates must run in the same order around the quad, because they are
    // paired by index.
    void texturedQuad(Batch& b, const float corners[4][3], const float uv[4][2], const std::uint8_t rgba[4],
                      const std::uint8_t fog[4]) {
        std::uint32_t v = static_cast<std::uint32_t>(out_.textured.size());
        for (int i = 0; i < 4; ++i)
            out_.textured.push_back({corners[i][0],
                                     corners[i][1],
                                     corners[i][2],
                                     uv[i][0],
                                     uv[i][1],
                                     {rgba[0], rgba[1], rgba[2], rgba[3]},
                                     {fog[0], fog[1], fog[2], fog[3]}});
        quad(b, v);
    }

    // Texture coordinates of a part's corners, clockwise from its top left.
    static void cornersOf(const TexelRect& part, const Picture& p, float uv[4][2]) {
        const float u0 = float(part.left) / p.width, u1 = float(part.right) / p.width;
        const float v0 = float(part.top) / p.height, v1 = float(part.bottom) / p.height;
        const float corners[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        std::copy(&corners[0][0], &corners[0][0] + 8, &uv[0][0]);
    }

    // Textured vertices carry only the draw brightness and the state's alpha; the colours
    // themselves come from the texture.
    void tint(std::uint8_t rgba[4]) const {
        for (int i = 0; i < 3; ++i) rgba[i] = toByte(sh_.bright[i]);
        rgba[3] = sh_.alpha;
    }

    void picture(const DrawCommand& c) {
        const Picture* p = pictureOf(c.handle);
        if (!p) return;
        Batch k = key2D();
        k.textured = true;
        k.picture = c.handle;
        k.textureAlpha = c.flag;
        k.blend = blendKind(c.flag);
        // True only for a picture at its own size, not turned, whose top left corner falls on a
        // whole pixel: x = 100 with cx = 32 puts it at 68, while cx = 31.5 puts it at 68.5. It is
        // part of the key, so a scaled and an unscaled drawing of one picture do not share a
        // batch.
        k.wholeTexels = c.f[4] == 1 && c.f[5] == 0 && onWholePixel(c.f[0] - c.f[2]) && onWholePixel(c.f[1] - c.f[3]);
        // Blended, a transparent texel leaves the pixel as it was: only the seen part is drawn.
        const TexelRect part = c.flag ? p->seen : TexelRect{0, 0, p->width, p->height};
        if (part.empty()) return;
        Batch& b = batchFor(k);
        const float x = c.f[0], y = c.f[1], cx = c.f[2], cy = c.f[3], scale = c.f[4];
        const float cosA = std::cos(c.f[5]), sinA = std::sin(c.f[5]);
        float uv[4][2], corners[4][3];
        cornersOf(part, *p, uv);
        // Corners are measured in the whole picture's pixels, so cutting away its empty border
        // does not shift what remains.
        const float local[4][2] = {{float(part.left), float(part.top)},
                                   {float(part.right), float(part.top)},
                                   {float(part.right), float(part.bottom)},
                                   {float(part.left), float(part.bottom)}};
        for (int i = 0; i < 4; ++i) {
            // Scale first, then turn, both about (cx, cy). As y runs down, a quarter turn takes a
            // point 10 to the right of the centre to 10 below it, which is clockwise on screen.
            float dx = (local[i][0] - cx) * scale, dy = (local[i][1] - cy) * scale;
            corners[i][0] = x + dx * cosA - dy * sinA;
            corners[i][1] = y + dx * sinA + dy * cosA;
            corners[i][2] = 0;
        }
        // Black with 255 is what billboard() works out where there is no fog: nothing added, the
        // picture's full share kept.
        std::uint8_t rgba[4], fog[4] = {0, 0, 0, 255};
        tint(rgba);
        texturedQuad(b, corners, uv, rgba, fog);
    }

    void text(const DrawCommand& c) {
        // Both colours go into the image itself, so the vertices need only the tint. The batch
        // keeps the pointer, so the image has to last until the batch is drawn.
        TextImage* image = textImage(c.handle, frame_.texts[c.first], c.colour, c.colour2);
        if (!image) return;
        Batch k = key2D();
        k.textured = true;
        k.text = image;
        k.textureAlpha = true;
        k.blend = blendKind(true);
        k.wholeTexels = onWholePixel(c.f[0]) && onWholePixel(c.f[1]);
        Batch& b = batchFor(k);
        float x = c.f[0] + image->offsetX, y = c.f[1] + image->offsetY;
        float w = float(image->width), h = float(image->height);
        const float corners[4][3] = {{x, y, 0}, {x + w, y, 0}, {x + w, y + h, 0}, {x, y + h, 0}};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        std::uint8_t rgba[4], fog[4] = {0, 0, 0, 255};
        tint(rgba);
        texturedQuad(b, corners, uv, rgba, fog);
    }

    // --- 3D

    static void corners(const DrawCommand& c, Vec3& lo, Vec3& hi) {
        lo = {std::min(c.f[0], c.f[3]), std::min(c.f[1], c.f[4]), std::min(c.f[2], c.f[5])};
        hi = {std::max(c.f[0], c.f[3]), std::max(c.f[1], c.f[4]), std::max(c.f[2], c.f[5])};
    }

    // Tests the sphere through the box's corners: a box of 20 by 20 by 10 has half sides 10, 10
    // and 5, so radius 15. Needs lo and hi already sorted, and counts what it rejects.
    bool boxOutside(Vec3 lo, Vec3 hi) {
        Vec3 centre{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
        Vec3 half = sub(hi, centre);
        if (outsideView(sh_, centre, std::sqrt(dot(half, half)))) {
            ++out_.boxesCulled;
            return true;
        }
        return false;
    }

    // Only the faces turned toward the eye are sent: a box is closed, so the others are hidden
    // behind them anyway.
    void solidBox(const DrawCommand& c) {
        Vec3 lo, hi;
        corners(c, lo, hi);
        if (boxOutside(lo, hi)) return;
        Batch& b = batchFor(key3D(false));
        const Vec3 e = sh_.eye;
        struct Face {
            bool visible;
            Vec3 normal;
            Vec3 p[4];
        };
        // The comparisons are strict, so at most one face of each opposite pair is sent, three in
        // all, and none when the eye is inside the box. Each face lists its corners in order
        // around the edge, as quad() needs, which also makes p[0] and p[2] opposite corners.
        const Face faces[6] = {
            {e.x < lo.x, {-1, 0, 0}, {{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}}},
            {e.x > hi.x, {1, 0, 0}, {{hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}}},
            {e.y < lo.y, {0, -1, 0}, {{lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}}},
            {e.y > hi.y, {0, 1, 0}, {{lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}}},
            {e.z < lo.z, {0, 0, -1}, {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}}},
            {e.z > hi.z, {0, 0, 1}, {{lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}}},
        };
        // Debris-sized boxes are shaded once per face: across a few pixels the light cannot
        // change visibly, and it saves three quarters of the lighting work.
        const bool small = hi.x - lo.x + hi.y - lo.y + hi.z - lo.z < 48;
        for (const Face& face : faces) {
            if (!face.visible) continue;
            ++out_.facesSent;
            std::uint32_t v = static_cast<std::uint32_t>(out_.flat.size());
            std::uint8_t rgba[4];
            if (small) {
                // Halfway between two opposite corners is the middle of the face; its colour then
                // goes to all four vertices.
                const Vec3 mid{(face.p[0].x + face.p[2].x) / 2, (face.p[0].y + face.p[2].y) / 2,
                               (face.p[0].z + face.p[2].z) / 2};
                shade(sh_, mid, face.normal, c.colour, c.colour2, rgba);
            }
            for (const Vec3& p : face.p) {
                if (!small) shade(sh_, p, face.normal, c.colour, c.colour2, rgba);
                flat(p.x, p.y, p.z, rgba);
            }
            quad(b, v);
        }
    }

    void wireBox(const DrawCommand& c) {
        Vec3 lo, hi;
        corners(c, lo, hi);
        if (boxOutside(lo, hi)) return;
        Batch& b = batchFor(key3D(true));
        std::uint32_t v = static_cast<std::uint32_t>(out_.flat.size());
        for (int i = 0; i < 8; ++i) {
            // The bits of i choose the corner, bit 0 for x, bit 1 for y, bit 2 for z: i = 5 is
            // (hi.x, lo.y, hi.z).
            Vec3 p{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
            std::uint8_t rgba[4];
            plain(sh_, &p, c.colour, rgba);
            flat(p.x, p.y, p.z, rgba);
        }
        // Pairs of corners that differ in one bit: four edges along x, then four along y, then
        // four along z. Eight vertices thus serve all twelve edges.
        static const std::uint8_t edges[24] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 2, 1, 3, 4, 6, 5, 7, 0, 4, 1, 5, 2, 6, 3, 7};
        for (std::uint8_t e : edges) b.indices.push_back(v + e);
    }

    void line3D(const DrawCommand& c) {
        Vec3 a{c.f[0], c.f[1], c.f[2]}, z{c.f[3], c.f[4], c.f[5]};
        // The sphere around the middle reaches both ends. Lines skipped here are not added to the
        // count of culled boxes.
        Vec3 mid{(a.x + z.x) / 2, (a.y + z.y) / 2, (a.z + z.z) / 2}, half = sub(z, mid);
        if (outsideView(sh_, mid, std::sqrt(dot(half, half)))) return;
        Batch& b = batchFor(key3D(true));
        std::uint8_t rgba[4];
        // Each end is fogged at its own depth, so a line running away from the eye can fade along
        // its length.
        plain(sh_, &a, c.colour, rgba);
        b.indices.push_back(flat(a.x, a.y, a.z, rgba));
        plain(sh_, &z, c.colour, rgba);
        b.indices.push_back(flat(z.x, z.y, z.z, rgba));
    }

    void billboard(const DrawCommand& c) {
        const Picture* p = pictureOf(c.handle);
        if (!p) return;
        const Vec3 at{c.f[0], c.f[1], c.f[2]};
        const float cx = c.f[3], cy = c.f[4], width = c.f[5], angle = c.f[6];
        // Keeps the picture's proportions: a 64 by 32 picture drawn 4 units wide is 2 high.
        const float height = width * p->height / p->width;
        // The anchor may be a corner of the picture and the angle anything, so the radius has to
        // reach the far corner from there. Width plus height is never less than the diagonal, and
        // half as much again is margin. fabs keeps the radius positive for a negative width.
        if (outsideView(sh_, at, (std::fabs(width) + std::fabs(height)) * 1.5f)) return;
        Batch k = key3D(false);
        k.textured = true;
        k.picture = c.handle;
        k.textureAlpha = c.flag;
        k.blend = blendKind(c.flag);
        // Trimmed like a picture, unless its transparent texels still write depth.
        const bool trim = c.flag && !k.depthWrite;
        const TexelRect part = trim ? p->seen : TexelRect{0, 0, p->width, p->height};
        if (part.empty()) return;
        Batch& b = batchFor(k);
        // Offsets in the picture's own frame (right, down), turned clockwise as seen on screen.
        const float cosA = std::cos(angle), sinA = std::sin(angle);
        float uv[4][2], corners[4][3];
        cornersOf(part, *p, uv);
        for (int i = 0; i < 4; ++i) {
            float ox = (uv[i][0] - cx) * width, oy = (uv[i][1] - cy) * height;
            float rx = ox * cosA - oy * sinA, ry = ox * sinA + oy * cosA;
            // ry points down in the picture while the camera's up axis points up, hence the minus.
            corners[i][0] = at.x + sh_.right.x * rx - sh_.up.x * ry;
            corners[i][1] = at.y + sh_.right.y * rx - sh_.up.y * ry;
            corners[i][2] = at.z + sh_.right.z * rx - sh_.up.z * ry;
        }
        std::uint8_t rgba[4], fog[4];
        tint(rgba);
        const RenderState& s = *sh_.state;
        // One value is exact for the whole picture: its corners are moved only along right and up,
        // which leaves their depth along forward equal to the anchor's.
        float f = fogShare(sh_, at);
        // The fog's part is worked out here and travels beside the tint, with the picture's own
        // share in the fourth byte. At share 0.75 and full brightness, a fog value of 200 gives 50
        // and the fourth byte is 191.
        fog[0] = toByte(s.fogR / 255.0f * (1 - f) * sh_.bright[0]);
        fog[1] = toByte(s.fogG / 255.0f * (1 - f) * sh_.bright[1]);
        fog[2] = toByte(s.fogB / 255.0f * (1 - f) * sh_.bright[2]);
        fog[3] = toByte(f);
        texturedQuad(b, corners, uv, rgba, fog);
    }

    void triangles(const DrawCommand& c) {
        const Vertex3D* v = &frame_.vertices[c.first];
        const std::uint16_t* index = &frame_.indices[c.first2];
        // The bounds start from the first vertex, so the command must hold at least one.
        Vec3 lo = v[0].position, hi = v[0].position;
        for (std::uint32_t i = 1; i < c.count; ++i) {
            const Vec3& p = v[i].position;
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        if (boxOutside(lo, hi)) return;
        Batch& b = batchFor(key3D(false));
        // The recorded indices count from this command's own first vertex. Adding base moves them
        // to where the vertices land in the shared array: with base 100, index 3 becomes 103.
        std::uint32_t base = static_cast<std::uint32_t>(out_.flat.size());
        for (std::uint32_t i = 0; i < c.count; ++i) {
            std::uint8_t rgba[4];
            // Shading runs once per vertex rather than per triangle corner, so vertices shared
            // between triangles are lit only once.
            shade(sh_, v[i].position, v[i].normal, v[i].diffuse, v[i].specular, rgba);
            flat(v[i].position.x, v[i].position.y, v[i].position.z, rgba);
        }
        // A triangle naming a vertex that does not exist is left out, not drawn wild.
        for (std::uint32_t t = 0; t + 2 < c.count2; t += 3) {
            if (index[t] >= c.count || index[t + 1] >= c.count || index[t + 2] >= c.count) continue;
            for (int k = 0; k < 3; ++k) b.indices.push_back(base + index[t + k]);
        }
    }

    const FrameRecording& frame_;
    BatchList& out_;
    Shading sh_;
    // Starts at a number that no real state has, so the first command always loads its state.
    std::uint32_t stateIndex_ = ~0u;
    bool haveCamera_ = false;
    // A copy of the whole state, of which only eye, target and up are compared.
    RenderState cameraOf_;
    int camera3D_ = 0;
};

}  // namespace

// The view is applied first, then the projection. useState() calls this as well, so another caller
// gets the same matrix as the batches for the same state.
Mat4 cameraTransform(const RenderState& state) {
    return multiply(perspective(kFovY, kAspect, kNear, kFar), lookAt(state.eye, state.target, state.up));
}

// The builder lives for this one call, so the loaded state and camera never carry over from one
// frame to the next.
void buildBatches(const FrameRecording& frame, BatchList& out) { Builder(frame, out).run(); }

}  // namespace platform::renderer
