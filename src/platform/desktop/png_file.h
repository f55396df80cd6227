#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
// Writes RGBA pixels (top row first) as a PNG file. False when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);
}
