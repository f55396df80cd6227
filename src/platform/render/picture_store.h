#pragma once
// Pictures decoded at load and kept on the CPU; the GL texture is made at the first draw, so a
// run that never draws never touches GL.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::renderer {

// Texel columns [left, right) and rows [top, bottom) of a picture.
struct TexelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
    unsigned texture = 0;            // 0 until first drawn
    // Where drawing with the picture's transparency can change a pixel: every texel that is not
    // fully transparent, with one texel around for the filter's reach. Set by addPicture, unless
    // `seenKnown` says it was found already (by the loading thread, for a picture decoded ahead).
    TexelRect seen;
    bool seenKnown = false;
    // A picture loaded in a run that draws nothing has only its size (from the file's header);
    // its pixels are decoded from here when it is first drawn after all.
    std::string undecoded;
};

// The part of `picture` that drawing with its transparency can change (see Picture::seen).
TexelRect seenPart(const Picture& picture);

// Handles start at 1: a zero-filled record never names a picture.
int addPicture(Picture picture);
// nullptr for an invalid handle; a picture loaded with its size only is decoded first.
Picture* pictureOf(int handle);
// How many pictures are held (each file once, however often it was loaded).
int pictureCount();
// The file's pixels as RGBA, by the back end's own decoder (SDL_image on the desktop,
// stb_image in the web page); false with the decoder's reason.
bool decodePicture(const char* path, Picture& picture, std::string& why);
// The GL context went away: every texture must be made again.
void forgetPictureTextures();

}  // namespace platform::renderer
