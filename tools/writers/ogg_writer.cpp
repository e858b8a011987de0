// The Ogg Vorbis writer; see the header.
#include "tools/writers/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace writers {
namespace {

// A libogg page only points into the stream's own memory, which the next call on that stream may
// reuse, so both parts are copied out at once.
void append_page(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
}

// The libvorbis states of one encode, cleared in reverse order of their set-up.
struct encoder_t {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // Set only after dsp, block and stream are initialised: when the encoder refuses its settings,
    // the destructor must clear just info and comment.
    bool analysing = false;

    encoder_t() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~encoder_t() {
        if (analysing) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    encoder_t(const encoder_t&) = delete;
    encoder_t& operator=(const encoder_t&) = delete;
};

} // namespace

std::string encode_ogg_vorbis(const std::vector<float>& samples, int channels, int rate, float quality) {
    // The channel test comes first, so the remainder never divides by zero. Empty input passes and
    // gives a stream without audio.
    if (channels < 1 || channels > 2 || rate < 8000 || samples.size() % size_t(channels) != 0) return {};
    encoder_t e;
    if (vorbis_encode_init_vbr(&e.info, channels, rate, std::clamp(quality, -0.1f, 1.0f)) != 0) return {};
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    ogg_stream_init(&e.stream, 20240601);
    e.analysing = true;

    std::string out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &header);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    // Flushing forces out part-filled pages too, so the first audio packet starts on a fresh page,
    // as Vorbis in Ogg requires.
    ogg_page page;
    while (ogg_stream_flush(&e.stream, &page)) append_page(out, page);

    const size_t frames = samples.size() / size_t(channels);
    size_t done = 0;
    bool ended = false;
    for (bool eos = false; !eos;) {
        // With 2500 frames the passes take 1024, 1024 and 452; the next gets 0 and signals the
        // end.
        const size_t n = std::min<size_t>(frames - done, 1024);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&e.dsp, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(done + i) * size_t(channels) + size_t(c)];
            vorbis_analysis_wrote(&e.dsp, int(n));
            done += n;
        } else if (!ended) {
            // A count of zero tells libvorbis that the input is over: it releases the blocks it
            // still holds and marks the last packet, whose page then sets eos and ends the outer
            // loop.
            vorbis_analysis_wrote(&e.dsp, 0);
            ended = true;
        } else {
            break; // everything was written and no end page came: stop rather than spin
        }
        // Blocks don't line up with the chunks written: one chunk may complete none or several, so
        // this drains all that are ready.
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet)) {
                ogg_stream_packetin(&e.stream, &packet);
                while (!eos && ogg_stream_pageout(&e.stream, &page)) {
                    append_page(out, page);
                    eos = ogg_page_eos(&page) != 0;
                }
            }
        }
    }
    return out;
}

} // namespace writers
