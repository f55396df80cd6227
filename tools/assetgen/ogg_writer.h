#pragma once
// Ogg Vorbis files at 44100 Hz, stereo, written whole or not at all.

#include <string>
#include <vector>

namespace assetgen {

// `quality` is libvorbis's VBR quality (-0.1 .. 1). The stream serial number is fixed by
// `serial`, so the same samples always give the same bytes.
bool writeOgg(const std::string& path, const std::vector<float>& left, const std::vector<float>& right,
              float quality, int serial, const std::string& title);

}  // namespace assetgen
