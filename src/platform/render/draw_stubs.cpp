// Placeholder until the OpenGL renderer lands: records nothing, draws nothing.
#include "platform/platform.h"
#include "platform/render/renderer.h"

namespace platform {
namespace renderer {
// False reports that nothing was started.
bool startWindow(SDL_Window*) { return false; }
bool startOffscreen() { return false; }
void startNone() {}
void stop() {}
void finishFrame(bool) {}
void showOnWindow(int, int) {}
// The caller's vector is left as it was.
bool readPixels(std::vector<std::uint8_t>&) { return false; }
void clear(std::uint8_t, std::uint8_t, std::uint8_t) {}
}  // namespace renderer

// -1 stands for no picture, so a caller gets the same answer for every path.
int loadPicture(const char*) { return -1; }
// This and the drawing and setting calls below have the same signatures as those in
// draw_calls.cpp, so linking both files into one program gives duplicate definitions.
void drawPicture(int, int, int, bool) {}
void drawPictureRotated(int, int, float, float, double, double, int, bool) {}
void setBlend(Blend, int) {}
void setBrightness(int, int, int) {}
void drawLine(int, int, int, int, Colour, int) {}
void drawBox(int, int, int, int, Colour, bool) {}
int createFont(const char*, int, int, int) { return -1; }
// The same -1 that openFont() gives for a face it cannot open.
int defaultFont() { return -1; }
void drawText(int, int, const std::string&, Colour, int, Colour) {}
void drawFormat(int, int, Colour, int, const char*, ...) {}
// Layout that centres or wraps by width sees every text as zero wide.
int textWidth(const std::string&, int) { return 0; }
void setLighting(bool) {}
void setZBufferUse(bool) {}
void setZBufferWrite(bool) {}
void setPointLight(Vec3, float, float, float, float) {}
void setCamera(Vec3, Vec3, Vec3) {}
void setFog(bool) {}
void setFogColour(int, int, int) {}
void setFogRange(float, float) {}
void drawBox3D(Vec3, Vec3, Colour, Colour, bool) {}
void drawLine3D(Vec3, Vec3, Colour) {}
void drawBillboard(Vec3, float, float, float, float, int, bool) {}
void drawTriangles(const Vertex3D*, int, const std::uint16_t*, int) {}
}  // namespace platform
