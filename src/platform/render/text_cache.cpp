/*
 * Renders a string once per font, text and colour pair, then returns the same image for later
 * requests. Each request stamps the image with the current frame number, which ageTextImages
 * advances and compares to decide what to let go.
 */
#include "platform/render/text_cache.h"

#include "platform/render/font_store.h"

#include <cstring>
#include <unordered_map>

namespace platform::renderer {
namespace {

std::unordered_map<std::string, TextImage> gImages;
long long gFrame = 0;
int gFaces = 0;  // faceGeneration() the images were drawn with
constexpr long long kKeepFrames = 120;

// The font and colours fill a fixed 12 bytes ahead of the text, so two different requests cannot
// run together into one key.
std::string keyOf(int font, const std::string& text, Colour c, Colour e) {
    std::string key(12, '\0');
    std::memcpy(&key[0], &font, 4);
    const std::uint8_t colours[8] = {c.r, c.g, c.b, c.a, e.r, e.g, e.b, e.a};
    std::memcpy(&key[4], colours, 8);
    return key + text;
}

}  // namespace

TextImage* textImage(int font, const std::string& text, Colour colour, Colour edge) {
    if (text.empty()) return nullptr;
    const std::string key = keyOf(font, text, colour, edge);
    auto it = gImages.find(key);
    if (it == gImages.end()) {
        TextImage image;
        // A failure is not stored, so the next request tries again.
        if (!renderText(font, text, colour, edge, image)) return nullptr;
        // Types without anti-aliasing show hard-edged glyphs.
        if (!fontAntialiased(font))
            for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = image.rgba[i] >= 128 ? 255 : 0;
        it = gImages.emplace(key, std::move(image)).first;
    }
    it->second.lastUsed = gFrame;
    // The map does not move its elements when it grows, so this pointer holds until ageTextImages
    // erases the image.
    return &it->second;
}

void ageTextImages(std::vector<unsigned>& texturesToDelete) {
    ++gFrame;
    // Images drawn with earlier faces are all dropped, however recently used.
    if (const int faces = faceGeneration(); faces != gFaces) {
        gFaces = faces;
        for (auto& [key, image] : gImages)
            if (image.texture) texturesToDelete.push_back(image.texture);
        gImages.clear();
        return;
    }
    for (auto it = gImages.begin(); it != gImages.end();) {
        // An image last used at frame 10 survives frame 130 and goes at 131.
        if (gFrame - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture) texturesToDelete.push_back(it->second.texture);
            it = gImages.erase(it);
        } else {
            ++it;
        }
    }
}

void forgetTextTextures() {
    for (auto& [key, image] : gImages) image.texture = 0;
}

}  // namespace platform::renderer
