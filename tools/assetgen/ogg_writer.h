#pragma once
// Ogg Vorbis files, written whole or not at all: the generator's music and effects, and the
// stand-in sounds of the benchmarks and the audio tests.

#include <string>
#include <vector>

namespace assetgen {

struct OggTag {
    const char* name;
    std::string value;
};

// `samples` interleaved, -1..1; `quality` is libvorbis's VBR quality (-0.1 .. 1). The stream
// serial number is fixed by `serial`, so the same samples always give the same bytes.
bool writeOgg(const std::string& path, const std::vector<float>& samples, int channels, int rate, float quality,
              int serial, const std::vector<OggTag>& tags = {});

}  // namespace assetgen
