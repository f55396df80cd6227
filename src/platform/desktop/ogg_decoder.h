#pragma once
// One open Ogg Vorbis file, read as interleaved signed 16-bit frames.

#include <cstdint>
#include <string>

#include <vorbis/vorbisfile.h>

namespace platform::audio {

class OggDecoder {
public:
    OggDecoder() = default;
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;
    ~OggDecoder() { close(); }

    // False when the file is missing, is not Ogg Vorbis, or has a channel layout we cannot play.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return open_; }

    int rate() const { return rate_; }
    int channels() const { return channels_; }
    long long frames() const { return frames_; }  // -1 when the length is unknown

    // Up to `maxFrames` frames into `out`; 0 at the end of the data (or on a damaged stream).
    int read(std::int16_t* out, int maxFrames);
    bool seek(long long frame);

private:
    OggVorbis_File file_{};
    bool open_ = false;
    int rate_ = 0;
    int channels_ = 0;
    long long frames_ = -1;
};

}  // namespace platform::audio
