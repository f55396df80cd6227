/*
 * Encodes a whole buffer of float samples in one call with libvorbis and packs the result into
 * pages with libogg. Samples go into the analysis state, come out as blocks, become packets, and
 * leave the stream as pages that are appended to the file. The three header packets go first, and
 * the loop runs until a page carries the end-of-stream mark.
 */
#pragma once
// Writes sound made in code as an Ogg Vorbis file (stand-in music for the benchmark, marked test
// sounds for the audio tests). Header-only so both can use it without another library target.

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace oggwriter {

// `samples` interleaved, -1..1. False when the file cannot be written.
inline bool write(const std::string& path, const std::vector<float>& samples, int channels,
                  int rate, float quality = 0.5f) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        std::fclose(out);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The serial number only has to differ between streams in the same file, so a constant is
    // enough for this single stream.
    ogg_stream_init(&stream, 20061);
    ogg_page page;
    ogg_packet packet;

    auto writePage = [&] {
        std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), out);
        std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), out);
    };
    ogg_packet header, commentHeader, codeHeader;
    // The flush after these packets closes their last page even if it is not full, because Vorbis
    // requires audio to begin on a fresh page.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    while (ogg_stream_flush(&stream, &page) != 0) writePage();

    // A frame is one sample per channel: 2500 stereo floats make 1250 frames, fed as 1024, then
    // 226, then the zero that ends the stream.
    const long frames = static_cast<long>(samples.size()) / channels;
    long done = 0;
    bool ended = false;
    while (!ended) {
        const long n = std::min<long>(1024, frames - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[static_cast<std::size_t>((done + i) * channels + c)];
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        } else {
            // Writing zero frames tells the encoder that the input is over, so it marks its last
            // packet and the loop can finish.
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    writePage();
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return std::fclose(out) == 0;
}

}  // namespace oggwriter
