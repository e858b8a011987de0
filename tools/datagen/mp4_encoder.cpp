// The generator's MP4 encoder; see the header.
#include "tools/datagen/mp4_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace datagen {

// Turns RGBA frames into an MP4 file held wholly in memory. The constructor sets up muxer, codec
// and header, add() converts each picture to YUV 4:2:0 and encodes it, and finish() drains the
// encoder and returns the bytes. This state owns the FFmpeg objects they share, and its first
// recorded error blocks further frames and output.
struct mp4_encoder_t::state_t {
    int width = 0, height = 0;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int64_t next_pts = 0;
    bool header_written = false, finished = false;
    std::string error;

    // An encoder dropped before finish() still owns the memory buffer, which avformat_free_context
    // does not release, so it is closed and freed here. After finish() pb is null and this is
    // skipped.
    ~state_t() {
        avcodec_free_context(&codec);
        if (format && format->pb) {
            uint8_t* buffer = nullptr;
            avio_close_dyn_buf(format->pb, &buffer);
            av_free(buffer);
            format->pb = nullptr;
        }
        avformat_free_context(format);
        av_frame_free(&frame);
        av_packet_free(&packet);
    }

    // Keeps only the first message, so a follow-on failure cannot hide the cause. The constant
    // false lets callers write return fail(...).
    bool fail(const std::string& what) {
        if (error.empty()) error = what;
        return false;
    }

    // Sends a frame (null to drain) and writes every packet that comes out.
    bool encode(AVFrame* input) {
        if (avcodec_send_frame(codec, input) < 0) return fail("the encoder refused a frame");
        for (;;) {
            const int r = avcodec_receive_packet(codec, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return fail("the encoder failed");
            // The codec counts in 1/fps, but avformat_write_header may have changed the stream's
            // time base. With 1/25 against 1/12800, time 1 becomes 512.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0) return fail("the muxer failed");
        }
    }
};

mp4_encoder_t::mp4_encoder_t(int width, int height, int fps) : state_(std::make_unique<state_t>()) {
    state_t& s = *state_;
    s.width = width;
    s.height = height;
    av_log_set_level(AV_LOG_ERROR);
    // 4:2:0 stores one chroma sample per 2x2 block, so both sides must be even.
    if (width <= 0 || height <= 0 || width % 2 || height % 2 || fps <= 0) {
        s.fail("a frame size or rate the encoder cannot take");
        return;
    }
    s.frame = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.frame || !s.packet) {
        s.fail("out of memory");
        return;
    }
    if (avformat_alloc_output_context2(&s.format, nullptr, "mp4", nullptr) < 0 || !s.format) {
        s.fail("no MP4 muxer");
        return;
    }
    // No version strings or creation times: the same bytes on every run.
    s.format->flags |= AVFMT_FLAG_BITEXACT;
    // The buffer can seek, which the muxer needs to go back and fill in sizes.
    if (avio_open_dyn_buf(&s.format->pb) < 0) {
        s.fail("no memory buffer for the file");
        return;
    }
    // libx264 is an optional part of FFmpeg builds, hence the fallback to MPEG-4.
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) {
        s.fail("no video encoder");
        return;
    }
    s.stream = avformat_new_stream(s.format, nullptr);
    s.codec = avcodec_alloc_context3(codec);
    if (!s.stream || !s.codec) {
        s.fail("no video stream");
        return;
    }
    s.codec->width = width;
    s.codec->height = height;
    s.codec->time_base = AVRational{1, fps};
    s.codec->framerate = AVRational{fps, 1};
    s.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    s.codec->gop_size = fps * 2;
    s.codec->max_b_frames = 0;
    s.codec->thread_count = 1;
    s.codec->flags |= AV_CODEC_FLAG_BITEXACT;
    // Must be set before avcodec_open2: the codec's headers then go to extradata, which is copied
    // to the stream's parameters below, instead of into the packets.
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (codec->id == AV_CODEC_ID_H264) {
        av_opt_set(s.codec->priv_data, "preset", "veryfast", 0);
        av_opt_set(s.codec->priv_data, "tune", "animation", 0);
        av_opt_set(s.codec->priv_data, "crf", "26", 0);
    } else {
        s.codec->flags |= AV_CODEC_FLAG_QSCALE;
        s.codec->global_quality = FF_QP2LAMBDA * 5;
    }
    if (avcodec_open2(s.codec, codec, nullptr) < 0) {
        s.fail("the video encoder did not open");
        return;
    }
    if (avcodec_parameters_from_context(s.stream->codecpar, s.codec) < 0) {
        s.fail("the stream's parameters");
        return;
    }
    s.stream->time_base = AVRational{1, fps};
    s.stream->avg_frame_rate = AVRational{fps, 1};
    if (avformat_write_header(s.format, nullptr) < 0) {
        s.fail("the MP4 header");
        return;
    }
    // Reached only when every step succeeded; finish() relies on it, since a trailer is valid only
    // after a header.
    s.header_written = true;
}

mp4_encoder_t::~mp4_encoder_t() = default;

const std::string& mp4_encoder_t::error() const { return state_->error; }

bool mp4_encoder_t::add(const std::vector<uint8_t>& rgba) {
    state_t& s = *state_;
    if (!s.error.empty() || s.finished) return false;
    const int w = s.width, h = s.height;
    if (rgba.size() != size_t(w) * size_t(h) * 4) return s.fail("a frame of the wrong size");
    AVFrame* f = s.frame;
    // The encoder may still hold the previous picture, so its reference is dropped and a new
    // buffer allocated. This also resets the frame's fields, so format and size are set again.
    av_frame_unref(f);
    f->format = AV_PIX_FMT_YUV420P;
    f->width = w;
    f->height = h;
    if (av_frame_get_buffer(f, 0) < 0 || av_frame_make_writable(f) < 0) return s.fail("no frame buffer");
    // BT.601 limited range, in integers (the decoder's shader turns it back the same way).
    const auto px = [&](int x, int y) { return &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]; };
    for (int y = 0; y < h; ++y) {
        uint8_t* row = f->data[0] + y * f->linesize[0];
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = px(x, y);
            // Alpha is ignored. Black gives 16; white gives 56228 / 256 = 219, plus 16 = 235.
            row[x] = uint8_t((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) / 256 + 16);
        }
    }
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* u = f->data[1] + y * f->linesize[1];
        uint8_t* v = f->data[2] + y * f->linesize[2];
        for (int x = 0; x < w / 2; ++x) {
            int r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k) {
                const uint8_t* p = px(2 * x + (k & 1), 2 * y + (k >> 1));
                r += p[0], g += p[1], b += p[2];
            }
            // The sums cover four pixels, so the divisor is 4 * 256. Grey cancels to 128; pure
            // blue has b = 1020, giving 112 + 128 = 240.
            u[x] = uint8_t((-38 * r - 74 * g + 112 * b + 512) / 1024 + 128);
            v[x] = uint8_t((112 * r - 94 * g - 18 * b + 512) / 1024 + 128);
        }
    }
    // Counted in frames: at 25 fps, pts 50 is shown at two seconds.
    f->pts = s.next_pts++;
    return s.encode(f);
}

std::string mp4_encoder_t::finish() {
    state_t& s = *state_;
    if (!s.header_written || !s.error.empty() || s.finished) return {};
    // Set before draining, so neither add() nor a second finish() can touch the encoder
    // afterwards, even if draining fails.
    s.finished = true;
    if (!s.encode(nullptr)) return {};
    if (av_write_trailer(s.format) < 0) {
        s.fail("the MP4 trailer");
        return {};
    }
    uint8_t* buffer = nullptr;
    const int size = avio_close_dyn_buf(s.format->pb, &buffer);
    // Closing freed the I/O context, so the destructor must not close it again.
    s.format->pb = nullptr;
    std::string bytes = size > 0 && buffer ? std::string(reinterpret_cast<const char*>(buffer), size_t(size)) : "";
    av_free(buffer);
    if (bytes.empty()) s.fail("an empty file");
    return bytes;
}

} // namespace datagen
