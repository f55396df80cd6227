// How far a frame is from the one it must look like: the share of pixels where any colour
// channel differs by more than a number of levels, at the frame's own size or as a window of
// another size shows both (fit scaling). Exits 0 when the share is within the limit, 1 when it
// is above, 2 when a picture cannot be read or the two differ in size. With --fit, a PICTURE of
// that size (read back from a window) is compared with the REFERENCE as the window would show it.
//   picture_diff [--fit WxH] [--levels N] [--share PERCENT] REFERENCE.png PICTURE.png
//   (defaults: the frames' own size, 16 levels, 0.1 %)

#include "fit_picture.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool readPng(const char* path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        std::fprintf(stderr, "picture_diff: cannot read %s: %s\n", path, image.message);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "picture_diff: cannot read %s: %s\n", path, image.message);
        return false;
    }
    return true;
}

int usage() {
    std::fprintf(stderr, "usage: picture_diff [--fit WxH] [--levels N] [--share PERCENT] REFERENCE.png PICTURE.png\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int fitWidth = 0, fitHeight = 0, levels = 16;
    double share = 0.1;
    int at = 1;
    for (; at + 1 < argc && std::strncmp(argv[at], "--", 2) == 0; at += 2) {
        const std::string option = argv[at];
        const char* value = argv[at + 1];
        if (option == "--fit") {
            if (std::sscanf(value, "%dx%d", &fitWidth, &fitHeight) != 2 || fitWidth <= 0 || fitHeight <= 0)
                return usage();
        } else if (option == "--levels") {
            levels = std::atoi(value);
        } else if (option == "--share") {
            share = std::atof(value);
        } else {
            return usage();
        }
    }
    if (argc - at != 2) return usage();
    Picture reference, picture;
    if (!readPng(argv[at], reference) || !readPng(argv[at + 1], picture)) return 2;
    // A picture already at the window's size is what a window showed: it is taken as it is.
    const auto fitted = [&](const Picture& p) { return p.width == fitWidth && p.height == fitHeight; };
    if (fitWidth > 0 && fitted(picture) && !fitted(reference)) reference = fitPicture(reference, fitWidth, fitHeight);
    if (reference.width != picture.width || reference.height != picture.height) {
        std::fprintf(stderr, "picture_diff: %s is %dx%d, %s %dx%d\n", argv[at], reference.width, reference.height,
                     argv[at + 1], picture.width, picture.height);
        return 2;
    }
    if (fitWidth > 0 && !fitted(picture)) {
        reference = fitPicture(reference, fitWidth, fitHeight);
        picture = fitPicture(picture, fitWidth, fitHeight);
    }
    long long differing = 0;
    int largest = 0;
    const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
    for (std::size_t i = 0; i < pixels; ++i) {
        int most = 0;
        for (int c = 0; c < 3; ++c)
            most = std::max(most, std::abs(reference.rgba[i * 4 + c] - picture.rgba[i * 4 + c]));
        largest = std::max(largest, most);
        if (most > levels) ++differing;
    }
    const double percent = 100.0 * static_cast<double>(differing) / static_cast<double>(pixels);
    const bool within = percent <= share;
    std::printf(
        "%s at %dx%d: %lld of %zu pixels (%.3f %%) differ by more than %d levels, the most by "
        "%d (limit %.3f %%): %s\n",
        argv[at + 1], picture.width, picture.height, differing, pixels, percent, levels, largest, share,
        within ? "kept" : "changed");
    return within ? 0 : 1;
}
