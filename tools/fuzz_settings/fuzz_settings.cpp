// Fuzz target for the settings.ini reader: any bytes give settings within their ranges, the same
// settings and warnings a second time, warnings that name a line (but for the count of those cut
// off), and settings that, written back as the game writes them, read again the same and without
// a warning.

#include "platform/desktop/settings_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool same(const platform::Settings& a, const platform::Settings& b) {
    return a.fullscreen == b.fullscreen && a.integerScale == b.integerScale && a.windowWidth == b.windowWidth &&
           a.windowHeight == b.windowHeight && a.musicVolume == b.musicVolume && a.effectsVolume == b.effectsVolume;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> warnings;
    const platform::Settings read = platform::parseSettings(text, warnings);
    if (read.windowWidth <= 0 || read.windowHeight <= 0 || read.musicVolume < 0 || read.musicVolume > 100 ||
        read.effectsVolume < 0 || read.effectsVolume > 100)
        std::abort();
    // Every warning names its line, but for the closing count of those cut off.
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        const bool closingCount = i + 1 == warnings.size() && warnings[i].rfind("and ", 0) == 0;
        if (!closingCount && warnings[i].rfind("line ", 0) != 0) std::abort();
    }

    std::vector<std::string> again;
    if (!same(read, platform::parseSettings(text, again)) || again != warnings) std::abort();

    std::vector<std::string> none;
    const platform::Settings back = platform::parseSettings(platform::formatSettings(read), none);
    if (!same(read, back) || !none.empty()) std::abort();
    return 0;
}
