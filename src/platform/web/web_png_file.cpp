// The page never runs the headless runner, whose screenshots are the only PNGs written; the
// page's screenshots are the browser's.

#include "platform/png_file.h"

namespace platform {

bool writePng(const std::string&, int, int, const std::vector<std::uint8_t>&) { return false; }

}  // namespace platform
