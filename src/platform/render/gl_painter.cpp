/*
 * Draws a frame's batches into an offscreen framebuffer of the game's fixed size, then shows that
 * picture on the window, scaled into its letterbox. startPainter() has to succeed first, with a GL
 * context current; until then, and after stopPainter(), painting, showing and reading return at
 * once because `gFramebuffer` is 0. Each frame goes through paint() and then showFrame(), which
 * share `gBlack`: it lets both skip their shaders while the picture is wholly black. Textures for
 * pictures and texts are uploaded the first time a batch needs them and their names kept with the
 * image.
 */
#include "platform/render/gl_painter.h"

#include "platform/render/black_frame.h"
#include "platform/render/gl_context.h"
#include "platform/render/letterbox.h"
#include "platform/render/picture_store.h"
#include "platform/render/text_cache.h"
#include "platform/platform.h"

// Has to stand before the GL headers: glext.h declares functions such as glCreateShader only when
// it is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform::renderer {
namespace {

// Kept within what OpenGL ES 2.0 accepts, so a browser build can share them.
const char* kFlatVertex = R"(
attribute vec3 aPosition;
attribute vec4 aColour;
uniform mat4 uTransform;
varying vec4 vColour;
void main() {
    vColour = aColour;
    gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";
const char* kFlatFragment = R"(
varying vec4 vColour;
void main() { gl_FragColor = vColour; }
)";
const char* kTexturedVertex = R"(
attribute vec3 aPosition;
attribute vec4 aColour;
attribute vec2 aUv;
attribute vec4 aFog;
uniform mat4 uTransform;
varying vec4 vColour;
varying vec2 vUv;
varying vec4 vFog;
void main() {
    vColour = aColour;
    vUv = aUv;
    vFog = aFog;
    gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";
// `uTextureAlpha` is 0 or 1: at 0 the mix gives 1 and the texel's alpha is ignored, at 1 it gives
// t.a. Fog changes only the colour: a white texel with white vertex colour, a lit share of 0.5 and
// a weighted fog of 0.25 gives 0.5 + 0.25 = 0.75, while the alpha stays as it was for blending.
const char* kTexturedFragment = R"(
uniform sampler2D uPicture;
uniform float uTextureAlpha;
varying vec4 vColour;
varying vec2 vUv;
varying vec4 vFog;
void main() {
    vec4 t = texture2D(uPicture, vUv);
    float a = mix(1.0, t.a, uTextureAlpha);
    gl_FragColor = vec4(t.rgb * vColour.rgb * vFog.a + vFog.rgb, a * vColour.a);
}
)";

// Showing the game's picture on the window (with the textured vertex shader): nothing but the
// picture's texel. A shader this plain
// lets Mesa's software rasteriser fill the window on its fast path for plain copies; the
// general textured shader costs several times as much per window pixel at large sizes.
const char* kShowFragment = R"(
uniform sampler2D uPicture;
varying vec2 vUv;
void main() { gl_FragColor = texture2D(uPicture, vUv); }
)";

// Fixed attribute slots, the same in each program because link() binds them by name. The vertex
// array calls can therefore use these numbers without asking a program where its attributes are.
enum Attribute : GLuint { Position = 0, ColourAttr = 1, Uv = 2, Fog = 3 };

// A uniform the program does not have stays at -1, as `picture` does in the flat one; GL ignores a
// value set at location -1.
struct Program {
    GLuint id = 0;
    GLint transform = -1, picture = -1, textureAlpha = -1;
};

Program gFlat, gTextured, gShow;
// The game framebuffer's colour is black in every pixel (black_frame.h).
bool gBlack = false;
// Zero means not created. `gFramebuffer` doubles as the sign that the painter is running.
GLuint gFramebuffer = 0, gFrameTexture = 0, gDepth = 0;
GLuint gFlatBuffer = 0, gTexturedBuffer = 0, gIndexBuffer = 0;
// Both lists are kept between frames so that their memory is reused. `gOffsets` has one entry for
// each batch, clears and empty ones included, so a batch's own number finds its start.
std::vector<std::uint32_t> gIndices;
std::vector<std::size_t> gOffsets;

// GL joins the two strings into one source; the prelude goes first because a shader's version line
// must precede its code. Returns 0 after logging the compiler's message.
GLuint compile(GLenum kind, const char* body) {
    GLuint shader = glCreateShader(kind);
    const char* parts[2] = {shaderPrelude(), body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        errorLine("shader does not compile: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// When linking fails `p.id` stays set, so that stopPainter(), which startPainter() calls on
// failure, can delete the program.
bool link(Program& p, const char* vertex, const char* fragment) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex), fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) return false;
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    // Bindings take effect at the next link, so they must come before glLinkProgram. Binding a
    // name the shader lacks, such as aUv in the flat one, is no error.
    glBindAttribLocation(p.id, Position, "aPosition");
    glBindAttribLocation(p.id, ColourAttr, "aColour");
    glBindAttribLocation(p.id, Uv, "aUv");
    glBindAttribLocation(p.id, Fog, "aFog");
    glLinkProgram(p.id);
    // The shaders are still attached, so GL only marks them here and frees them along with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        errorLine("shader program does not link");
        return false;
    }
    p.transform = glGetUniformLocation(p.id, "uTransform");
    p.picture = glGetUniformLocation(p.id, "uPicture");
    p.textureAlpha = glGetUniformLocation(p.id, "uTextureAlpha");
    return true;
}

// Leaves the new texture bound. With null pixels it only reserves storage, as for the game's
// frame. The filter must be set because GL's default for shrinking wants mipmaps, which are not
// made here; clamping at the edges is what ES 2.0 demands for sizes that are not powers of two.
GLuint makeTexture(int width, int height, const std::uint8_t* rgba) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return texture;
}

// Uploads the image on first use and hands back the kept name from then on, so changed pixels show
// only once `texture` is 0 again. A rendered text goes before the picture number. Returns 0 for an
// unknown picture, and paint() then skips the batch.
GLuint textureOf(const Batch& b) {
    if (b.text) {
        if (!b.text->texture) b.text->texture = makeTexture(b.text->width, b.text->height, b.text->rgba.data());
        return b.text->texture;
    }
    Picture* p = pictureOf(b.picture);
    if (!p) return 0;
    if (!p->texture) p->texture = makeTexture(p->width, p->height, p->rgba.data());
    return p->texture;
}

// Leaves `gFlatBuffer` bound, which showFrame() relies on to upload its mark. The uv and fog
// arrays are switched off because an earlier textured draw may have left them on, reading from
// another buffer. Colour bytes are normalised, so 255 reaches the shader as 1.0.
void useFlat(const Mat4& transform) {
    glUseProgram(gFlat.id);
    glUniformMatrix4fv(gFlat.transform, 1, GL_FALSE, transform.m);
    glBindBuffer(GL_ARRAY_BUFFER, gFlatBuffer);
    glEnableVertexAttribArray(Position);
    glEnableVertexAttribArray(ColourAttr);
    glDisableVertexAttribArray(Uv);
    glDisableVertexAttribArray(Fog);
    glVertexAttribPointer(Position, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, x)));
    glVertexAttribPointer(ColourAttr, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, rgba)));
}

// Leaves `texture` bound on unit 0, the unit the sampler is set to; setSampling() works on that
// binding and so has to be called after this.
void useTextured(const Mat4& transform, GLuint texture, bool textureAlpha) {
    glUseProgram(gTextured.id);
    glUniformMatrix4fv(gTextured.transform, 1, GL_FALSE, transform.m);
    glUniform1i(gTextured.picture, 0);
    glUniform1f(gTextured.textureAlpha, textureAlpha ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindBuffer(GL_ARRAY_BUFFER, gTexturedBuffer);
    glEnableVertexAttribArray(Position);
    glEnableVertexAttribArray(ColourAttr);
    glEnableVertexAttribArray(Uv);
    glEnableVertexAttribArray(Fog);
    const GLsizei stride = sizeof(TexturedVertex);
    glVertexAttribPointer(Position, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(TexturedVertex, x)));
    glVertexAttribPointer(Uv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(TexturedVertex, u)));
    glVertexAttribPointer(ColourAttr, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(TexturedVertex, rgba)));
    glVertexAttribPointer(Fog, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(TexturedVertex, fog)));
}

// For the bound texture. At one to one on whole pixels every sample falls on a texel's centre,
// where linear filtering gives the texel itself; nearest gives it too, for less work.
void setSampling(bool nearest) {
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

// Both blends weigh the source by its alpha; they differ in how much of the old picture stays. A
// source of 200 at alpha 0.5 over 100 gives 150 with Alpha and 200 with Add. The framebuffer's
// alpha is blended by the same factors and can fall below 1, which is why the read functions set
// it to 255.
void setBlending(Batch::BlendKind blend) {
    if (blend == Batch::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, blend == Batch::Add ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
}

void setDepth(const Batch& b) {
    if (!b.depthTest && !b.depthWrite) {
        glDisable(GL_DEPTH_TEST);
        return;
    }
    // Writing without testing still needs the test switched on to reach the depth buffer.
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so of two surfaces at the same depth the later draw is seen.
    glDepthFunc(b.depthTest ? GL_LEQUAL : GL_ALWAYS);
    glDepthMask(b.depthWrite ? GL_TRUE : GL_FALSE);
    // Edges drawn as lines over a box's faces must win against the faces.
    if (!b.lines && b.depthTest) {
        // The offset pushes filled faces slightly away from the eye. It applies to polygons only,
        // so a line at the same depth then passes the test.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

// A software rasteriser sets a draw's triangles up on this thread and fills them on its own
// threads only once they are handed over. A burst's thousands of debris faces go over in parts,
// so the filling of one part runs while the next is set up; the order, and so the picture, stay.
constexpr std::size_t kIndicesPerPart = 7500;

// `first` and `count` are in indices of the shared index buffer, which must be bound. 7500 divides
// by both 2 and 3, so no line or triangle is split between parts. A batch of 16000 goes over as
// 7500, 7500 and 1000, with a flush after the first two; the last part needs none.
void drawInParts(GLenum mode, std::size_t first, std::size_t count) {
    for (std::size_t at = 0; at < count; at += kIndicesPerPart) {
        const std::size_t n = std::min(kIndicesPerPart, count - at);
        // With an index buffer bound, the pointer argument is read as a byte offset into it, hence
        // the multiplication by the index size.
        glDrawElements(mode, static_cast<GLsizei>(n), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>((first + at) * sizeof(std::uint32_t)));
        if (at + n < count) glFlush();
    }
}

// The game framebuffer over the cleared window, in its letterbox.
void showPicture(int windowWidth, int windowHeight) {
    const Letterbox box = letterbox(windowWidth, windowHeight);
    // One to one, nearest also takes the rasteriser's fast path for plain copies.
    const bool oneToOne = box.scale == 1 && onWholePixel(box.left) && onWholePixel(box.top);
    glBindTexture(GL_TEXTURE_2D, gFrameTexture);
    setSampling(scaling() == Scaling::Integer || oneToOne);
    const float x1 = float(box.left), y1 = float(box.top);
    const float x2 = float(box.left + kScreenWidth * box.scale);
    const float y2 = float(box.top + kScreenHeight * box.scale);
    // Two triangles as a strip; the framebuffer's first row is the bottom of the picture.
    const float quad[4][5] = {
        {x1, y1, 0, 0, 1},
        {x2, y1, 0, 1, 1},
        {x1, y2, 0, 0, 0},
        {x2, y2, 0, 1, 0},
    };
    glUseProgram(gShow.id);
    const Mat4 transform = screenOrtho(float(windowWidth), float(windowHeight));
    glUniformMatrix4fv(gShow.transform, 1, GL_FALSE, transform.m);
    glUniform1i(gShow.picture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, gTexturedBuffer);
    // Borrows the textured vertex buffer and replaces its contents with these 80 bytes. That is
    // harmless to the next frame, since paint() uploads its vertices again before drawing.
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    glEnableVertexAttribArray(Position);
    glEnableVertexAttribArray(Uv);
    // The shared vertex shader still names these two, but the show shader does not use them. Left
    // on from a textured draw, they would read past the small quad now in the buffer.
    glDisableVertexAttribArray(ColourAttr);
    glDisableVertexAttribArray(Fog);
    glVertexAttribPointer(Position, 3, GL_FLOAT, GL_FALSE, sizeof quad[0], nullptr);
    glVertexAttribPointer(Uv, 2, GL_FLOAT, GL_FALSE, sizeof quad[0], reinterpret_cast<void*>(3 * sizeof(float)));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace

// On any failure everything made so far is released through stopPainter(), so a failed start
// leaves the same state as none. On success the game framebuffer stays bound.
bool startPainter() {
    if (!link(gFlat, kFlatVertex, kFlatFragment) || !link(gTextured, kTexturedVertex, kTexturedFragment) ||
        !link(gShow, kTexturedVertex, kShowFragment)) {
        stopPainter();
        return false;
    }
    gFrameTexture = makeTexture(kScreenWidth, kScreenHeight, nullptr);
    glGenRenderbuffers(1, &gDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, gDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kScreenWidth, kScreenHeight);
    glGenFramebuffers(1, &gFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, gFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gFrameTexture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        errorLine("cannot draw into an offscreen picture");
        stopPainter();
        return false;
    }
    glGenBuffers(1, &gFlatBuffer);
    glGenBuffers(1, &gTexturedBuffer);
    glGenBuffers(1, &gIndexBuffer);
    // A new texture's contents are undefined. This clear makes the claim in `gBlack` true before
    // the first paint() relies on it.
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gBlack = true;
    return true;
}

// Needs the context still current. It copes with a start that stopped halfway, as each name is
// tested first, and with a second call, as all names are zeroed. Textures of pictures and texts
// are not among them; those go through deleteTextures().
void stopPainter() {
    if (gFlat.id) glDeleteProgram(gFlat.id);
    if (gTextured.id) glDeleteProgram(gTextured.id);
    if (gShow.id) glDeleteProgram(gShow.id);
    gFlat = gTextured = gShow = Program{};
    if (gFramebuffer) glDeleteFramebuffers(1, &gFramebuffer);
    if (gFrameTexture) glDeleteTextures(1, &gFrameTexture);
    if (gDepth) glDeleteRenderbuffers(1, &gDepth);
    GLuint buffers[3] = {gFlatBuffer, gTexturedBuffer, gIndexBuffer};
    if (gFlatBuffer) glDeleteBuffers(3, buffers);
    gFramebuffer = gFrameTexture = gDepth = gFlatBuffer = gTexturedBuffer = gIndexBuffer = 0;
    gBlack = false;
}

void paint(const BatchList& list) {
    if (!gFramebuffer) return;
    glBindFramebuffer(GL_FRAMEBUFFER, gFramebuffer);
    glViewport(0, 0, kScreenWidth, kScreenHeight);
    // Takes the old value as the picture before this frame, so it has to run for each painted
    // frame, ahead of the early return. One coloured draw makes it false, and it stays false until
    // a frame with a black clear ends black.
    gBlack = leavesBlack(list, gBlack);
    if (gBlack) {
        // Its draws change no pixel: the clears alone give the picture.
        for (std::size_t i = 0; i < list.batchCount; ++i) {
            if (!list.batches[i].clear) continue;
            // glClear obeys the depth mask: if the last draw had switched depth writes off, the
            // depth buffer would keep its old values.
            glDepthMask(GL_TRUE);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        return;
    }

    // One upload of every vertex and index of the frame.
    gIndices.clear();
    gOffsets.clear();
    for (std::size_t i = 0; i < list.batchCount; ++i) {
        // Noted before the batch is appended: batches of 6, 0 and 12 indices start at 0, 6 and 6.
        // The indices need no shifting, as they already count from the start of the list's `flat`
        // or `textured` array.
        gOffsets.push_back(gIndices.size());
        const auto& indices = list.batches[i].indices;
        gIndices.insert(gIndices.end(), indices.begin(), indices.end());
    }
    glBindBuffer(GL_ARRAY_BUFFER, gFlatBuffer);
    glBufferData(GL_ARRAY_BUFFER, list.flat.size() * sizeof(FlatVertex), list.flat.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, gTexturedBuffer);
    glBufferData(GL_ARRAY_BUFFER, list.textured.size() * sizeof(TexturedVertex), list.textured.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, gIndices.size() * sizeof(std::uint32_t), gIndices.data(), GL_STREAM_DRAW);

    for (std::size_t i = 0; i < list.batchCount; ++i) {
        const Batch& b = list.batches[i];
        if (b.clear) {
            glDepthMask(GL_TRUE);
            glClearColor(b.clearColour.r / 255.0f, b.clearColour.g / 255.0f, b.clearColour.b / 255.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            continue;
        }
        if (b.indices.empty()) continue;
        const Mat4& transform = list.transforms[b.transform];
        if (b.textured) {
            GLuint texture = textureOf(b);
            if (!texture) continue;
            useTextured(transform, texture, b.textureAlpha);
            // Set for each draw because the filter belongs to the texture, and one picture may be
            // drawn at whole pixels in one batch and scaled in the next.
            setSampling(b.wholeTexels);
        } else {
            useFlat(transform);
        }
        setBlending(b.blend);
        setDepth(b);
        drawInParts(b.lines ? GL_LINES : GL_TRIANGLES, gOffsets[i], b.indices.size());
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// The window's back buffer as the show pass left it, turned top row first.
static void readShown(int width, int height, std::vector<std::uint8_t>& rgba) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    // Rows are packed without padding, which the row size computed above depends on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    rgba.resize(bottomUp.size());
    // GL returns the bottom row first. With a height of 3, row 0 is copied from row 2 and row 2
    // from row 0.
    for (int y = 0; y < height; ++y) std::memcpy(&rgba[y * row], &bottomUp[(height - 1 - y) * row], row);
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

// The order matters: `shown` is read after the picture and before the mark, so the mark never
// appears in it, and before the swap, after which the back buffer's contents are undefined. A
// window without area, as well as a painter not started, returns without swapping and leaves
// `shown` untouched.
void showFrame(int windowWidth, int windowHeight, const std::vector<FlatVertex>& mark,
               std::vector<std::uint8_t>* shown) {
    if (!gFramebuffer || windowWidth <= 0 || windowHeight <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // For a black picture the clear above is already the whole result, letterbox borders included.
    if (!gBlack) showPicture(windowWidth, windowHeight);
    if (shown) readShown(windowWidth, windowHeight, *shown);
    if (!mark.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        useFlat(screenOrtho(float(windowWidth), float(windowHeight)));
        // Has to follow useFlat(), which binds the buffer this fills. The attribute pointers set
        // there hold the buffer and offsets, not the data, so they remain valid after the upload.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mark.size() * sizeof(FlatVertex)), mark.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(mark.size()));
        glDisable(GL_BLEND);
    }
    swapWindow();
}

// Reads the game's own picture at its fixed size, without letterbox or mark, top row first. Before
// a start it returns false and leaves `rgba` as it was. The game framebuffer stays bound
// afterwards; paint() and showFrame() each bind the one they need.
bool readFrame(std::vector<std::uint8_t>& rgba) {
    if (!gFramebuffer) return false;
    const std::size_t row = kScreenWidth * 4;
    std::vector<std::uint8_t> bottomUp(row * kScreenHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, gFramebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kScreenWidth, kScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    rgba.resize(bottomUp.size());
    for (int y = 0; y < kScreenHeight; ++y) std::memcpy(&rgba[y * row], &bottomUp[(kScreenHeight - 1 - y) * row], row);
    // The window shows no transparency.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

// The names must also be forgotten by whoever kept them: textureOf() takes any nonzero name as a
// live texture and would not upload the image again.
void deleteTextures(const std::vector<unsigned>& textures) {
    if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
}

}  // namespace platform::renderer
