#include "platform/desktop/ogg_decoder.h"

namespace platform::audio {

bool OggDecoder::open(const std::string& path) {
    close();
    if (ov_fopen(path.c_str(), &file_) != 0) return false;
    open_ = true;
    const vorbis_info* info = ov_info(&file_, -1);
    if (!info || info->rate <= 0 || (info->channels != 1 && info->channels != 2)) {
        close();
        return false;
    }
    rate_ = static_cast<int>(info->rate);
    channels_ = info->channels;
    ogg_int64_t total = ov_pcm_total(&file_, -1);
    frames_ = total < 0 ? -1 : total;
    return true;
}

void OggDecoder::close() {
    if (open_) ov_clear(&file_);
    open_ = false;
}

int OggDecoder::read(std::int16_t* out, int maxFrames) {
    if (!open_) return 0;
    const int frameBytes = 2 * channels_;
    char* bytes = reinterpret_cast<char*>(out);
    int wanted = maxFrames * frameBytes;
    int got = 0;
    int holes = 0;
    while (got < wanted) {
        int link = 0;
        long n = ov_read(&file_, bytes + got, wanted - got, 0, 2, 1, &link);
        // A skipped page mid-stream: play on, but a file of nothing but holes is at its end.
        if (n == OV_HOLE && ++holes < 64) continue;
        if (n <= 0) break;
        // A chained stream that changes its layout cannot go into the same buffers.
        const vorbis_info* info = ov_info(&file_, link);
        if (!info || info->channels != channels_) break;
        got += static_cast<int>(n);
    }
    return got / frameBytes;
}

bool OggDecoder::seek(long long frame) { return open_ && ov_pcm_seek(&file_, frame) == 0; }

}  // namespace platform::audio
