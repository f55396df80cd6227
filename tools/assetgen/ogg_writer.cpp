/*
 * Encodes interleaved float samples as an Ogg Vorbis file, written under a temporary name and
 * moved into place once complete. Samples pass in chunks through Vorbis analysis, which yields
 * blocks, then packets; the Ogg stream gathers packets into pages that go to disk. The three
 * header packets must come before the audio. A failed write is remembered while encoding runs on,
 * so the cleanup at the end is the same either way.
 */
#include "assetgen/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

#include "assetgen/output_file.h"

namespace assetgen {

namespace {
// A page is two separate pieces of memory; a short write of either counts as failure.
bool writePage(std::FILE* file, const ogg_page& page) {
    return std::fwrite(page.header, 1, page.header_len, file) == static_cast<std::size_t>(page.header_len) &&
           std::fwrite(page.body, 1, page.body_len, file) == static_cast<std::size_t>(page.body_len);
}
}  // namespace

bool writeOgg(const std::string& path, const std::vector<float>& samples, int channels, int rate, float quality,
              int serial, const std::vector<OggTag>& tags) {
    // Also guards the division by channels below.
    if (channels < 1) return false;
    const std::string temporary = temporaryPathFor(path);
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;

    vorbis_info info;
    vorbis_info_init(&info);
    // At this point just the info struct has been set up, so it is all there is to clear besides
    // the file.
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        std::fclose(file);
        discardTemporary(temporary);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    for (const OggTag& tag : tags) vorbis_comment_add_tag(&comment, tag.name, tag.value.c_str());
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    bool ok = true;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing forces out pages that are not yet full, so the audio starts on a fresh page.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) ok = ok && writePage(file, page);

    // The division drops an incomplete last frame.
    const std::size_t frameCount = samples.size() / static_cast<std::size_t>(channels);
    const std::size_t total = frameCount, chunk = 4096;
    for (std::size_t at = 0;; at += chunk) {
        // 10000 frames go in as 4096, 4096, 1808 and then 0. Testing at < total first keeps the
        // unsigned subtraction from wrapping, and empty input goes straight to the end mark.
        const std::size_t count = at < total ? std::min(chunk, total - at) : 0;
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (std::size_t i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(at + i) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));  // 0 marks the end of the stream
        // Drained after every chunk, and after the end mark too, which releases the last blocks;
        // the loop must not leave before that.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) ok = ok && writePage(file, page);
            }
        }
        if (count == 0) break;
    }
    while (ogg_stream_flush(&stream, &page)) ok = ok && writePage(file, page);

    // Torn down in reverse order of setup, since the block depends on the dsp state and that on
    // the info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // The close comes first in the expression so it runs even after a failure; it can itself fail
    // when buffered data is written out.
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) {
        discardTemporary(temporary);
        return false;
    }
    return moveIntoPlace(temporary, path);
}

}  // namespace assetgen
