#pragma once
// Pictures decoded at load and kept on the CPU; the GL texture is made at the first draw, so a
// run that never draws never touches GL.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::renderer {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
    unsigned texture = 0;            // 0 until first drawn
};

// Handles start at 1: a zero-filled record never names a picture.
int addPicture(Picture picture);
Picture* pictureOf(int handle);  // nullptr for an invalid handle
// How many pictures are held (each file once, however often it was loaded).
int pictureCount();
// The file's pixels as RGBA, by the back end's own decoder (SDL_image on the desktop,
// stb_image in the web page); false with the decoder's reason.
bool decodePicture(const char* path, Picture& picture, std::string& why);
// The GL context went away: every texture must be made again.
void forgetPictureTextures();

}  // namespace platform::renderer
