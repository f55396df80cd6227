#include "platform/render/picture_store.h"

#include <deque>

namespace platform::renderer {
namespace {
// A deque keeps the records in place while new pictures arrive.
std::deque<Picture> gPictures;
}  // namespace

int addPicture(Picture picture) {
    gPictures.push_back(std::move(picture));
    return static_cast<int>(gPictures.size());
}

Picture* pictureOf(int handle) {
    if (handle < 1 || handle > static_cast<int>(gPictures.size())) return nullptr;
    return &gPictures[handle - 1];
}

void forgetPictureTextures() {
    for (Picture& picture : gPictures) picture.texture = 0;
}

}  // namespace platform::renderer
