#include "platform/render/picture_store.h"
#include "platform/files/game_paths.h"

#include "platform/platform.h"
#include "platform/render/renderer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace platform::renderer {
namespace {
// A deque keeps the records in place while new pictures arrive.
std::deque<Picture> gPictures;

// Scenes load their pictures each time they are built; a file already loaded gives the picture
// it gave before, so a thousand pauses keep one copy. The key holds the file's size and time
// too: a file changed on disk is a new picture.
std::map<std::string, int> gLoaded;

constexpr int kLargestSide = 4096;

std::string fileKey(const char* path) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path full = fs::canonical(path, error);
    if (error) return {};
    auto size = fs::file_size(full, error);
    if (error) return {};
    auto time = fs::last_write_time(full, error);
    if (error) return {};
    return full.string() + "|" + std::to_string(size) + "|" +
           std::to_string(static_cast<long long>(time.time_since_epoch().count()));
}

// A PNG says its size in its first chunk: a huge one is refused before it is decoded.
bool pngSize(const char* path, long long& width, long long& height) {
    unsigned char head[24];
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    if (std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    auto number = [&](int at) {
        return (static_cast<long long>(head[at]) << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    width = number(16);
    height = number(20);
    return true;
}

bool tooLarge(const char* path, long long width, long long height) {
    if (width <= kLargestSide && height <= kLargestSide) return false;
    errorLine("picture %s is %lld x %lld, larger than %d x %d; it is not shown", path, width, height, kLargestSide,
              kLargestSide);
    return true;
}

// A picture that cannot be decoded when it is drawn at last keeps its size, fully transparent.
void decodeLate(Picture& picture) {
    const std::string path = std::move(picture.undecoded);
    picture.undecoded.clear();
    Picture decoded;
    std::string why;
    if (decodePicture(path.c_str(), decoded, why) && decoded.width == picture.width &&
        decoded.height == picture.height) {
        picture.rgba = std::move(decoded.rgba);
    } else {
        if (why.empty()) why = "it changed since it was loaded";
        errorLine("cannot load picture %s: %s", path.c_str(), why.c_str());
        picture.rgba.assign(static_cast<std::size_t>(picture.width) * picture.height * 4, 0);
    }
    picture.seen = seenPart(picture);
}
}  // namespace

int pictureCount() { return static_cast<int>(gPictures.size()); }

TexelRect seenPart(const Picture& picture) {
    const int w = picture.width, h = picture.height;
    if (w <= 0 || h <= 0 || picture.rgba.size() < static_cast<std::size_t>(w) * h * 4) return {};
    TexelRect r{w, h, 0, 0};
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = &picture.rgba[static_cast<std::size_t>(y) * w * 4];
        for (int x = 0; x < w; ++x) {
            if (row[x * 4 + 3] == 0) continue;
            r.left = std::min(r.left, x);
            r.right = std::max(r.right, x + 1);
            r.top = std::min(r.top, y);
            r.bottom = std::max(r.bottom, y + 1);
        }
    }
    if (r.empty()) return {};
    // Linear filtering blends each sample with its neighbours: a pixel whose sample lies up to
    // a texel outside the opaque texels can still take some of their colour.
    return {std::max(r.left - 1, 0), std::max(r.top - 1, 0), std::min(r.right + 1, w), std::min(r.bottom + 1, h)};
}

int addPicture(Picture picture) {
    if (!picture.seenKnown) picture.seen = seenPart(picture);
    picture.seenKnown = true;
    gPictures.push_back(std::move(picture));
    return static_cast<int>(gPictures.size());
}

Picture* pictureOf(int handle) {
    if (handle < 1 || handle > static_cast<int>(gPictures.size())) return nullptr;
    Picture& picture = gPictures[handle - 1];
    if (!picture.undecoded.empty()) decodeLate(picture);
    return &picture;
}

void forgetPictureTextures() {
    for (Picture& picture : gPictures) picture.texture = 0;
}

}  // namespace platform::renderer

namespace platform {

int loadPicture(const char* gamePath) {
    if (!gamePath) return -1;
    const std::string mapped = hostPath(gamePath);
    const char* path = mapped.c_str();
    const std::string key = renderer::fileKey(path);
    if (!key.empty()) {
        auto known = renderer::gLoaded.find(key);
        if (known != renderer::gLoaded.end()) return known->second;
    }
    if (std::FILE* file = std::fopen(path, "rb")) {
        std::fclose(file);
    } else {
        errorLine("cannot load picture %s: %s", path, std::strerror(errno));
        return -1;
    }
    long long width = 0, height = 0;
    const bool sized = renderer::pngSize(path, width, height);
    if (sized && renderer::tooLarge(path, width, height)) return -1;
    renderer::Picture picture;
    if (sized && !renderer::drawing()) {
        if (width <= 0 || height <= 0) {
            errorLine("cannot load picture %s: it has no pixels", path);
            return -1;
        }
        // Nothing is drawn in this run: the size is all that is needed.
        picture.width = static_cast<int>(width);
        picture.height = static_cast<int>(height);
        picture.undecoded = path;
        int handle = renderer::addPicture(std::move(picture));
        if (!key.empty()) renderer::gLoaded[key] = handle;
        return handle;
    }
    std::string why;
    if (!renderer::decodePicture(path, picture, why)) {
        errorLine("cannot load picture %s: %s", path, why.c_str());
        return -1;
    }
    if (renderer::tooLarge(path, picture.width, picture.height)) return -1;
    if (picture.width <= 0 || picture.height <= 0) {
        errorLine("cannot load picture %s: it has no pixels", path);
        return -1;
    }
    int handle = renderer::addPicture(std::move(picture));
    if (!key.empty()) renderer::gLoaded[key] = handle;
    return handle;
}

}  // namespace platform
