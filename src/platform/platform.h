#pragma once
// The one door between the game and the machine.
//
// Contract: the game reaches window, drawing, sound, input, time, random numbers and files only
// through these calls. Everything that can make two runs differ (time, input, randomness) comes
// in here, so a headless run with the same seed and script repeats exactly.
//
// Handles are plain ints. A failed load gives -1; every call ignores an invalid handle, so a
// missing picture, sound or font never stops the game.
//
// Which back end answers (the SDL window, the headless runner or the web page) is chosen before
// init() by the program's entry point (host/host.h); game code never knows. Each block below
// names the folder that implements it; README.md beside this file shows the rooms.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace platform {

// ---------------------------------------------------------------------------------------------
// Shared value types

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};
constexpr Colour colour(int r, int g, int b, int a = 255) {
    return Colour{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                  static_cast<std::uint8_t>(a)};
}

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// ---------------------------------------------------------------------------------------------
// Window and frame (host/, with the back end in use). The three loop calls return 0 while the
// program should go on.

// The back end chooses the player's language while it opens (tr() below); `title` is then shown
// in it.
int init(int width, int height, const char* title);  // 0 on success
int present();                                       // shows what was drawn since the last present
int processMessages();                               // nonzero once the window was closed (or the run is over)
int clearScreen();                                   // clears the draw screen with the background colour
void shutdown();                                     // ends the library; the next loop call fails
void setBackgroundColour(int r, int g, int b);

// ---------------------------------------------------------------------------------------------
// Time and chance (host/)

int millis();              // millisecond counter
void sleepMillis(int ms);  // gives the processor away; never busy-waits
int random(int n);         // 0..n inclusive; n < 0 gives 0
// The same for what only colours the scenery: after reseedRandom() it draws from a source of its
// own, so the clock's ticks that recolour the corridor move no target.
int sceneryRandom(int n);
// A seed the ranking server issued for the game being built, handed over once; false when none
// is at hand (the shared ranking off, the server unreachable): the game then keeps its own.
bool takeIssuedSeed(std::uint32_t& seed);
// From here on random() draws from `seed`; the session's journal records where.
void reseedRandom(std::uint32_t seed);

// ---------------------------------------------------------------------------------------------
// Input (host/ reads the frame's snapshot, input/input_snapshot.h, that the back end fills)

void readKeyboard(std::uint8_t state[256]);  // index = keyboard scan code, nonzero = down
int mouseButtons();                          // bit 0 left, 1 right, 2 middle, 3.. further
void mousePosition(int& x, int& y);          // in game pixels (640 x 480), may lie outside
void hideCursor();
// The device the player used last: the keyboard and mouse, a pad, or the page's touch buttons.
// Hints name its keys; nothing the game decides follows it, so a replay's trace never depends on
// it (a replay shows the keyboard's or the pad's, as its journal tells; touches replay as keys).
enum class InputDevice { Keyboard, Pad, Touch };
InputDevice lastInputDevice();
// Asked for in each frame a menu lets the player confirm with Return as with Z (the title): the
// live player's Return then also holds Z in the next frame's input, and the journal records that
// Z, so the session replays as it was played. A replayed journal or the runner's script gets no
// such help: what they hold means what it always meant.
void letReturnConfirm();
// True in the one frame after the window lost the focus or was minimised.
bool windowLookedAway();

namespace key {
constexpr int Escape = 0x01, Num1 = 0x02, Num2 = 0x03, Tab = 0x0F, Q = 0x10, W = 0x11, E = 0x12, I = 0x17,
              LControl = 0x1D, A = 0x1E, S = 0x1F, D = 0x20, J = 0x24, K = 0x25, L = 0x26, LShift = 0x2A, RShift = 0x36,
              Z = 0x2C, F3 = 0x3D, Return = 0x1C, Back = 0x0E, RControl = 0x9D, Up = 0xC8, Down = 0xD0, Left = 0xCB,
              Right = 0xCD;
}

// ---------------------------------------------------------------------------------------------
// 2D drawing (render/; pictures are decoded by desktop/ or web/). Screen pixels, y down;
// everything drawn is multiplied by the draw brightness.

enum class Blend { None, Alpha, Add };

// False when no frame of this run is ever drawn (the runner verifying a journal): what the game
// builds only to draw it may then be left unbuilt. Draw calls are ignored either way.
bool framesDrawn();

int loadPicture(const char* path);
// A hint, given before the picture is loaded: the desktop decodes it on a background thread
// meanwhile (the web page ignores it). loadPicture() then takes that result, waiting for it if
// need be: it returns, and says, exactly what loading the file then would have.
void prefetchPicture(const char* path);
void drawPicture(int x, int y, int picture, bool transparent);
// The picture's point (cx, cy) lands on screen point (x, y); scaled, then turned by angle
// (radians, clockwise on screen) about that point.
void drawPictureRotated(int x, int y, float cx, float cy, double scale, double angle, int picture, bool transparent);
void setBlend(Blend mode, int param);
void setBrightness(int r, int g, int b);
void drawLine(int x1, int y1, int x2, int y2, Colour c, int thickness = 1);
void drawBox(int x1, int y1, int x2, int y2, Colour c, bool filled);  // (x2, y2) exclusive

// ---------------------------------------------------------------------------------------------
// Text (UTF-8; render/, faces opened by desktop/ or web/). Fonts are looked up by family; a
// missing family falls back to a face that has Japanese glyphs.

enum FontType { FontNormal = 0, FontEdge = 1, FontAntialias = 2, FontAntialiasEdge = 3 };

int createFont(const char* family, int size, int thickness, int type);
// The same kind of hint for the first createFont() of `family`: its face is looked up ahead.
void prefetchFont(const char* family);
int defaultFont();  // a Japanese-capable face at size 16, always available after init()
void drawText(int x, int y, const std::string& text, Colour c, int font, Colour edge = Colour{});
void drawFormat(int x, int y, Colour c, int font, const char* format, ...) __attribute__((format(printf, 5, 6)));
int textWidth(const std::string& text, int font);
// A name kept as CP932 bytes (text/), as UTF-8 to draw. Bytes that are not valid CP932 become
// U+FFFD, so a damaged name still shows, one mark per bad byte.
std::string utf8FromCp932(const std::string& cp932);

// Texts the player reads (text/catalogue.h). The game writes each text as it has always shown
// it, in Japanese, inside tr(); in an English game tr() gives its English form from the
// catalogue (po/en.po), in a Japanese one the text itself, unchanged. The pointer stays valid
// for the run. po/CMakeLists.txt finds the texts by these calls (and by init()'s title).
enum class Language { Japanese, English };
Language language();  // the language the player reads, chosen before init() returns
const char* tr(const char* japanese) __attribute__((format_arg(1)));
// Marks a text for the catalogue where it is only kept, to be drawn through tr() later.
constexpr const char* marked(const char* japanese) { return japanese; }

// On-screen log: printf-style lines drawn over every frame, newest at the bottom.
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---------------------------------------------------------------------------------------------
// 3D drawing (render/) in the game's world: x right, y up, z away from the camera. Default
// perspective: 60 degree field of view, near 10, far 10000.

void setLighting(bool on);
void setZBufferUse(bool on);
void setZBufferWrite(bool on);
void setPointLight(Vec3 position, float range, float constant, float linear, float quadratic);
void setCamera(Vec3 eye, Vec3 target, Vec3 up);
void setFog(bool on);
void setFogColour(int r, int g, int b);
void setFogRange(float start, float end);

void drawBox3D(Vec3 a, Vec3 b, Colour diffuse, Colour specular, bool filled);
void drawLine3D(Vec3 a, Vec3 b, Colour c);
// A camera-facing picture: `size` is its width in world units, (cx, cy) the point of the
// picture (0..1) placed on `position`, angle in radians.
void drawBillboard(Vec3 position, float cx, float cy, float size, float angle, int picture, bool transparent);

struct Vertex3D {
    Vec3 position;
    Vec3 normal;
    Colour diffuse;
    Colour specular;
};
void drawTriangles(const Vertex3D* vertices, int vertexCount, const std::uint16_t* indices, int triangleCount);

// ---------------------------------------------------------------------------------------------
// Sound (Ogg Vorbis; desktop/ mixes with OpenAL, web/ with Web Audio). Volume 0..255 on a
// perceptual curve (audio/loudness.h); frequency in Hz, -1 = the file's rate.

enum class Play { Once, Loop };

int loadSound(const char* path, int buffers);
// The same kind of hint for loadSound(): a short sound is decoded ahead, a long one opened.
void prefetchSound(const char* path);
void setSoundVolume(int sound, int volume);
void setSoundLoopStart(int sound, int milliseconds);
void playSound(int sound, Play mode);  // from the start, returns at once
void stopSound(int sound);
void setSoundFrequency(int sound, int hz);
// Music follows the player's music volume; every other sound the effects volume.
void markAsMusic(int sound);

// ---------------------------------------------------------------------------------------------
// Files (files/): byte-wise reading, whole-file replacing, error lines (host/)

// Only regular files open; a FIFO, a device or a folder gives 0 like a missing file, and opening
// never blocks.
int openFile(const char* path);  // 0 when the file cannot be opened
int readByte(int file);          // 0..255, or -1 at the end of the data
void rewindFile(int file);
void closeFile(int file);

// Replaces the whole contents of the file at `path` with `bytes` so that a crash at any moment
// leaves either the old or the new contents under that name: the bytes go to a temporary file
// beside it, reach the disk, and then take the name. A symlink stays a link (its target is
// replaced) and the file keeps its mode. Where no new file can be made beside it, the file is
// rewritten in place instead (said on stderr). Returns false when nothing could be written; the
// old file is then as it was and `reason`, when given, says why in a few words.
bool replaceFile(const char* path, const std::string& bytes, std::string* reason = nullptr);

// Holds other games off the file at `path` while this one reads it again and replaces it: an
// advisory lock on a hidden file beside it (".NAME.lock"), waited for up to a few seconds. 0 when
// no lock could be had (the folder takes no new file, or another game is stuck holding it); the
// caller then goes on without it. unlockFile(0) does nothing.
int lockFile(const char* path);
void unlockFile(int lock);

// One line on standard error (the browser's console on the web), prefixed with the program's
// name; the line end is added.
void errorLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---------------------------------------------------------------------------------------------
// Shared ranking (network/ on the desktop). A result just written into the local ranking goes to
// the ranking server too, with the session's journal up to this frame, when the player has the
// shared ranking on; its verdict comes back later as a line on the on-screen log. Never waits.

struct SharedResult {
    std::string name;  // CP932, as the ranking keeps it
    int level = 0, points = 0, levelProgress = 0;
};
void shareResult(const SharedResult& result);

// The player's key for the shared ranking (network/player_key.h on the desktop), for the
// options: shown in groups of 8 digits (made now if there is none yet), or a placeholder where
// none is kept (a replay, the runner without --player-key-file; the page keeps the one its
// settings panel shows). takePlayerKey() reads the key typed into a secret field and keeps it in place
// of the one there; false with `why` when it is not a key or could not be kept, nothing
// changed. Whether it is a key is judged from the field's shape alone, so a replay (which keeps
// nothing) judges it as the game did. The key itself never reaches a journal, trace or log.
std::string playerKeyShown();
bool takePlayerKey(int secretEntry, std::string& why);

// ---------------------------------------------------------------------------------------------
// The player's settings (settings/, kept by desktop/ in settings.ini or by web/ in the browser),
// by their settings.ini names: a value as the file writes it ("" for a name there is none of),
// and a change, kept at once where the settings are kept and applied at once (the window's mode
// and scale, the volumes, the language, the shared ranking). False when the value is not one
// the setting takes (nothing changes) or it could not be kept (a line says why).

std::string settingValue(const char* name);
bool changeSetting(const char* name, const std::string& value);

// The [keys] section (settings/key_section.h): the keys that stand for a game key, and the pad
// buttons, by the names settings.ini gives them ("X, SPACE"; "a, righttrigger"); and one row of
// it given a new value, kept and applied at once. False when the section's rules refuse the
// row: `why` is the warning reading the file would give, and nothing changes.
std::string keysOfGameKey(int gameKey);
std::string padButtonsOfGameKey(int gameKey);
bool changeKeyRow(const std::string& name, const std::string& value, std::string& why);
// While on, the next frames' keys reach the game as pressed, past the player's [keys], and every
// pad button as Z; capturedPadButton() names the pad button pressed since it went on (-1: none).
// The journal holds what the game read, so a replay needs neither.
void captureRawInput(bool on);
int capturedPadButton();
std::string scanCodeName(int code);
std::string padButtonName(int button);

// ---------------------------------------------------------------------------------------------
// Text-entry field (input/text_entry.cpp): the name on the result screen. Text is kept as CP932
// bytes (text/).

int createTextEntry(int maxBytes);
// A field for the player's key: it takes visible ASCII only, and a journal keeps only the shape
// of what is typed into it (each hex digit as 0), never the key; a replay types that shape.
int createSecretTextEntry(int maxBytes);
void activateTextEntry(int entry);
void drawTextEntry(int entry, int x, int y);
std::string textEntryText(int entry);
void deleteTextEntry(int entry);

// ---------------------------------------------------------------------------------------------
// Trace of what the game did (session/trace_line.h builds the lines): the runner writes it with
// --trace, the window with its own --trace FILE, the page on the browser's console.

struct TraceValue {
    enum Kind { Int, Bool, Text } kind;
    long long number = 0;
    std::string text;
    TraceValue(int v) : kind(Int), number(v) {}
    TraceValue(long long v) : kind(Int), number(v) {}
    TraceValue(bool v) : kind(Bool), number(v) {}
    TraceValue(const char* v) : kind(Text), text(v) {}
    TraceValue(std::string v) : kind(Text), text(std::move(v)) {}
};
struct TraceField {
    const char* key;
    TraceValue value;
};
void trace(const char* event, std::initializer_list<TraceField> fields = {});

}  // namespace platform
