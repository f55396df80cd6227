/*
 * Decodes whole files into plain arrays that tests can index: pictures through libpng as RGBA
 * bytes, sounds through vorbisfile as float samples per side. Failure is reported through `ok`,
 * which callers must check before using the data.
 */
#pragma once
// Reading the generated files back the way a player would: PNG pixels and decoded Vorbis.

#include <png.h>
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <string>
#include <vector>

namespace asset_test {

inline std::string itemPath(const std::string& name) { return std::string(TORUMERIKA_ITEM_DIR) + "/" + name; }

struct Picture {
    bool ok = false;
    bool fileHasAlpha = false;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    // Rows are packed without padding, four bytes a pixel: in a 640-wide picture (2, 1) starts at
    // byte 2568 and its alpha is byte 2571. Coordinates are not range-checked.
    int alpha(int x, int y) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3]; }
    int channel(int x, int y, int c) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + c]; }
};

inline Picture readPicture(const std::string& path) {
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    // Must be read before the format is overwritten with RGBA, which would make every file appear
    // to have alpha.
    picture.fileHasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    picture.ok = png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) != 0;
    return picture;
}

struct Sound {
    bool ok = false;
    long rate = 0;
    int channels = 0;
    std::vector<float> left, right;
};

inline Sound readSound(const std::string& path) {
    Sound sound;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return sound;
    const vorbis_info* info = ov_info(&file, -1);
    sound.rate = info->rate;
    sound.channels = info->channels;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long count = ov_read_float(&file, &pcm, 4096, &section);
        // Zero is the normal end of the stream; a negative count is a decoding error and leaves
        // `ok` false.
        if (count <= 0) {
            sound.ok = count == 0;
            break;
        }
        sound.left.insert(sound.left.end(), pcm[0], pcm[0] + count);
        // A mono file fills both sides from channel 0, keeping them equal in length.
        sound.right.insert(sound.right.end(), pcm[sound.channels > 1 ? 1 : 0], pcm[sound.channels > 1 ? 1 : 0] + count);
    }
    ov_clear(&file);
    return sound;
}

}  // namespace asset_test
