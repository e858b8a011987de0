/*
 * Generates pictures and sound from formulas, encodes them with FFmpeg and muxes them into one
 * file. write_video_clip opens the streams, writes the container header, feeds video and audio
 * frames in time order, drains the encoders and writes the trailer. A Writer carries the FFmpeg
 * objects through these steps, with one packet and one frame reused throughout. Helpers return
 * false after storing a message in it, which write_video_clip hands back as its result. The
 * "garbage" video kind has a stream but no encoder, so its packets go straight to the muxer.
 */
#include "tests/support/video_clip_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <vector>

namespace testsupport {

namespace {

// Red, green, blue, white, black, yellow, cyan, magenta.
const ClipColour colours[8] = {
    {81, 90, 240, 255, 0, 0},    {145, 54, 34, 0, 255, 0},     {41, 240, 110, 0, 0, 255},
    {235, 128, 128, 255, 255, 255}, {16, 128, 128, 0, 0, 0},   {210, 16, 146, 255, 255, 0},
    {170, 166, 16, 0, 255, 255}, {106, 202, 222, 255, 0, 255},
};

// Owns every FFmpeg object of one clip except the streams, which belong to format. The free
// functions accept null, so the destructor can run after a failure at any stage of the setup.
struct Writer {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* video_stream = nullptr;
    AVStream* audio_stream = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::string error;

    ~Writer() {
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        // avformat_free_context does not close the output file, so this comes first, while format
        // still holds the handle.
        if (format && format->pb) avio_closep(&format->pb);
        avformat_free_context(format);
        av_packet_free(&packet);
        av_frame_free(&frame);
    }

    // Keeps the first message, the one nearest the cause, and returns false so that a caller can
    // report and leave in one statement.
    bool fail(const std::string& what) {
        if (error.empty()) error = what;
        return false;
    }

    // Sends a frame (null to drain) and writes every packet that comes out.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* input) {
        // One frame in may give no packet or several, since encoders hold frames back; hence the
        // loop until the encoder has no more.
        if (avcodec_send_frame(codec, input) < 0) return fail("encoding failed");
        for (;;) {
            const int r = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants another frame; EOF means that draining is complete.
            // Both are normal ends.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return fail("encoding failed");
            // The encoder counts in its own time base, while the muxer may have chosen another for
            // the stream. At 25 fps and a stream base of 1/12800, pts 1 becomes 512.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's reference and leaves the packet blank, ready for the next
            // receive.
            if (av_interleaved_write_frame(format, packet) < 0) return fail("writing failed");
        }
    }
};

// Fills all three YUV 4:2:0 planes. A negative colour selects the colour by frame index; moving
// ignores colour altogether.
void fill_picture(AVFrame* frame, int index, int colour, bool moving) {
    const ClipColour& c = clip_colour(colour >= 0 ? colour : index);
    for (int y = 0; y < frame->height; ++y) {
        // Rows are linesize bytes apart, which can be more than the width because of alignment
        // padding.
        uint8_t* row = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < frame->width; ++x) {
            if (!moving) {
                row[x] = c.y;
                continue;
            }
            // A gradient that moves, with a fixed grain so that the encoder has detail to keep.
            const unsigned grain = (unsigned(x) * 2654435761u ^ unsigned(y) * 40503u) >> 27;
            // The shift leaves 5 bits of grain (0 to 31), so the sum runs from 16 to 16 + 127 + 93
            // = 236 and fits a byte.
            row[x] = uint8_t(16 + ((x + y / 2 + index * 4) & 0x7F) + grain * 3);
        }
    }
    // Chroma planes have half the size in both directions, rounded up so that an odd last row or
    // column is covered.
    for (int plane = 1; plane < 3; ++plane) {
        for (int y = 0; y < (frame->height + 1) / 2; ++y) {
            uint8_t* row = frame->data[plane] + y * frame->linesize[plane];
            for (int x = 0; x < (frame->width + 1) / 2; ++x)
                row[x] = moving ? uint8_t(128 + ((x + y + index) & 0x1F) - 16) : (plane == 1 ? c.u : c.v);
        }
    }
}

bool open_video(Writer& w, const VideoClip& clip) {
    const AVCodec* codec = nullptr;
    if (clip.video == "h264") codec = avcodec_find_encoder_by_name("libx264");
    // Reached for "mpeg4", for "garbage" and for "h264" without libx264, so the codec's id, not
    // clip.video, decides the settings below.
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) return w.fail("no video encoder");
    w.video_stream = avformat_new_stream(w.format, nullptr);
    if (!w.video_stream) return w.fail("no stream");
    w.video_stream->time_base = AVRational{1, clip.fps};

    // Describes the stream by hand, as no encoder will. w.video stays null, which also keeps
    // write_video_clip from draining it.
    if (clip.video == "garbage") {
        AVCodecParameters* par = w.video_stream->codecpar;
        par->codec_type = AVMEDIA_TYPE_VIDEO;
        par->codec_id = AV_CODEC_ID_MPEG4;
        par->width = clip.width;
        par->height = clip.height;
        par->format = AV_PIX_FMT_YUV420P;
        w.video_stream->avg_frame_rate = AVRational{clip.fps, 1};
        return true;
    }

    w.video = avcodec_alloc_context3(codec);
    if (!w.video) return w.fail("no video context");
    w.video->width = clip.width;
    w.video->height = clip.height;
    w.video->time_base = AVRational{1, clip.fps};
    w.video->framerate = AVRational{clip.fps, 1};
    w.video->pix_fmt = AV_PIX_FMT_YUV420P;
    w.video->max_b_frames = clip.b_frames;
    w.video->thread_count = 1;
    if (clip.gop > 0) {
        w.video->gop_size = clip.gop;
        // Every solid frame differs from the last: without this each would become a key frame of its own.
        if (codec->id == AV_CODEC_ID_H264) av_opt_set(w.video->priv_data, "x264-params", "scenecut=0", 0);
    }
    if (codec->id == AV_CODEC_ID_MPEG4) {
        // Near-lossless, so that the decoded colours are the ones written.
        w.video->flags |= AV_CODEC_FLAG_QSCALE;
        // The quality is given in lambda units, so this is quantiser 2; it takes effect through
        // the QSCALE flag.
        w.video->global_quality = FF_QP2LAMBDA * 2;
    }
    // Containers such as mp4 keep the codec headers once, in the file header. The flag must be set
    // before the encoder opens.
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.video, codec, nullptr) < 0) return w.fail("video encoder did not open");
    // Copied after opening, because the encoder creates its header data then.
    if (avcodec_parameters_from_context(w.video_stream->codecpar, w.video) < 0) return w.fail("video parameters");
    w.video_stream->avg_frame_rate = AVRational{clip.fps, 1};
    return true;
}

bool open_audio(Writer& w, const VideoClip& clip) {
    const AVCodec* codec = avcodec_find_encoder_by_name(clip.audio.c_str());
    if (!codec) return w.fail("no audio encoder " + clip.audio);
    w.audio_stream = avformat_new_stream(w.format, nullptr);
    w.audio = avcodec_alloc_context3(codec);
    if (!w.audio_stream || !w.audio) return w.fail("no audio stream");
    w.audio->sample_rate = clip.sample_rate;
    av_channel_layout_default(&w.audio->ch_layout, clip.channels);
    // Fixes the sample layout that write_audio_frame has to follow: planar floats for AAC,
    // interleaved 16-bit integers otherwise.
    w.audio->sample_fmt = codec->id == AV_CODEC_ID_AAC ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
    w.audio->bit_rate = 128000;
    // One tick per sample frame, so a frame's pts is simply the index of its first sample.
    w.audio->time_base = AVRational{1, clip.sample_rate};
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.audio, codec, nullptr) < 0) return w.fail("audio encoder did not open");
    if (avcodec_parameters_from_context(w.audio_stream->codecpar, w.audio) < 0) return w.fail("audio parameters");
    w.audio_stream->time_base = w.audio->time_base;
    return true;
}

bool write_video_frame(Writer& w, const VideoClip& clip, int index) {
    if (clip.video == "garbage") {
        // Bytes without a start code: the decoder finds nothing to decode.
        std::vector<uint8_t> junk(64, 0xFF);
        if (av_new_packet(w.packet, int(junk.size())) < 0) return w.fail("no packet");
        std::copy(junk.begin(), junk.end(), w.packet->data);
        // The time stamp counts frames and is rescaled below, as encode() does for real packets:
        // index 5 at 25 fps is 0.2 s.
        w.packet->pts = w.packet->dts = index;
        w.packet->duration = 1;
        w.packet->flags |= AV_PKT_FLAG_KEY;
        av_packet_rescale_ts(w.packet, AVRational{1, clip.fps}, w.video_stream->time_base);
        w.packet->stream_index = w.video_stream->index;
        if (av_interleaved_write_frame(w.format, w.packet) < 0) return w.fail("writing failed");
        return true;
    }
    AVFrame* f = w.frame;
    // Drops the previous picture or sound and resets the fields. A new buffer follows each time
    // because the encoder may still hold a reference to the old one.
    av_frame_unref(f);
    f->format = AV_PIX_FMT_YUV420P;
    f->width = clip.width;
    f->height = clip.height;
    if (av_frame_get_buffer(f, 0) < 0) return w.fail("no picture");
    fill_picture(f, index, clip.colour, clip.moving);
    f->pts = index;
    return w.encode(w.video, w.video_stream, f);
}

bool write_audio_frame(Writer& w, const VideoClip& clip, int64_t first, int count) {
    AVFrame* f = w.frame;
    av_frame_unref(f);
    f->format = w.audio->sample_fmt;
    f->nb_samples = count;
    f->sample_rate = clip.sample_rate;
    // The buffer's size follows from format, sample count and channel layout, so all three must be
    // set first.
    if (av_channel_layout_copy(&f->ch_layout, &w.audio->ch_layout) < 0 || av_frame_get_buffer(f, 0) < 0)
        return w.fail("no audio frame");
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < clip.channels; ++c) {
            const int16_t s = clip_sample(first + i, c);
            // Planar data has one array per channel; interleaved data shares one, where sample 3
            // of channel 1 in stereo is element 3 * 2 + 1 = 7. Dividing by 32768 brings the floats
            // into -1 to 1.
            if (f->format == AV_SAMPLE_FMT_FLTP)
                reinterpret_cast<float*>(f->data[c])[i] = float(s) / 32768.0f;
            else
                reinterpret_cast<int16_t*>(f->data[0])[i * clip.channels + c] = s;
        }
    }
    f->pts = first;
    return w.encode(w.audio, w.audio_stream, f);
}

} // namespace

// The second modulo brings negative numbers into range: -1 gives 7, and 9 gives 1.
const ClipColour& clip_colour(int frame) { return colours[((frame % 8) + 8) % 8]; }

// Channel 0 starts at -4000 and rises by 7 per sample up to the wrap at 8000: sample 1142 is 3994,
// sample 1143 is -3999. Channel 1 runs 1000 ahead.
int16_t clip_sample(int64_t s, int channel) {
    // A quiet ramp per channel: every value differs from its neighbours and stays far from clipping.
    return int16_t(((s * 7 + channel * 1000) % 8000) - 4000);
}

std::string write_video_clip(const std::string& path, const VideoClip& clip) {
    av_log_set_level(AV_LOG_ERROR);
    Writer w;
    if (!w.packet || !w.frame) return "out of memory";
    if (avformat_alloc_output_context2(&w.format, nullptr, clip.container.c_str(), path.c_str()) < 0)
        return "no muxer " + clip.container;
    // Streams have to exist, with their parameters filled in, before the container header is
    // written.
    if (!clip.video.empty() && !open_video(w, clip)) return w.error;
    if (!clip.audio.empty() && !open_audio(w, clip)) return w.error;
    if (avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return "cannot create " + path;
    if (avformat_write_header(w.format, nullptr) < 0) return "header failed";

    const int frames = clip.video.empty() ? 0 : clip.frames;
    // AAC dictates its frame size (1024 samples as a rule); PCM reports 0 and takes the clip's
    // packet size.
    const int audio_frame = w.audio ? (w.audio->frame_size > 0 ? w.audio->frame_size : clip.audio_packet_samples) : 0;
    int video_index = 0;
    int64_t audio_done = 0;
    const int64_t audio_total = w.audio ? clip.audio_samples : 0;
    // In time order, so that the muxer interleaves as a real clip would.
    while (video_index < frames || audio_done < audio_total) {
        // 1e30 stands for a finished stream, so the other one wins every comparison from then on.
        // At 25 fps and 44100 Hz with 1024-sample frames the order begins video 0, audio 0 and
        // 1024, video 1 (0.04 s), audio 2048.
        const double video_time = video_index < frames ? double(video_index) / clip.fps : 1e30;
        const double audio_time = audio_done < audio_total ? double(audio_done) / clip.sample_rate : 1e30;
        if (video_time <= audio_time) {
            if (!write_video_frame(w, clip, video_index++)) return w.error;
        } else {
            // The last frame may be shorter: 44100 samples in frames of 1024 end with one of 68.
            const int count = int(std::min<int64_t>(audio_frame, audio_total - audio_done));
            if (!write_audio_frame(w, clip, audio_done, count)) return w.error;
            audio_done += count;
        }
    }
    // A null frame flushes what the encoders still hold, which must reach the file before the
    // trailer closes it.
    if (w.video && !w.encode(w.video, w.video_stream, nullptr)) return w.error;
    if (w.audio && !w.encode(w.audio, w.audio_stream, nullptr)) return w.error;
    if (av_write_trailer(w.format) < 0) return "trailer failed";
    return {};
}

} // namespace testsupport
