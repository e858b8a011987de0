// The video bridge over FFmpeg's send/receive decoding interface; see SDL_ffmpeg.h.
#include "interface/SDL_ffmpeg.h"

#include "kxlib/Tools/AssetHelper.h"

#include "interface/ffmpeg_library.h"

#include <SDL_rwops.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

namespace {

struct PixelFormatTranslator_t {
    int sdl;
    AVPixelFormat ff;
};

// Searched from the top, first match wins; the row of zeros ends it.
const PixelFormatTranslator_t PixelFormatTranslator[] = {
    {int(0x84110801), AV_PIX_FMT_RGB8},     // RGB332
    {int(0x85120C02), AV_PIX_FMT_RGB444LE}, // RGB444
    {int(0x85130F02), AV_PIX_FMT_RGB555LE}, // RGB555
    {int(0x85530F02), AV_PIX_FMT_BGR555LE}, // BGR555
    {int(0x85321002), AV_PIX_FMT_RGB444LE}, // ARGB4444
    {int(0x85421002), AV_PIX_FMT_RGB444BE}, // RGBA4444
    {int(0x85721002), AV_PIX_FMT_BGR444LE}, // ABGR4444
    {int(0x85821002), AV_PIX_FMT_BGR444BE}, // BGRA4444
    {int(0x85331002), AV_PIX_FMT_RGB555LE}, // ARGB1555
    {int(0x85441002), AV_PIX_FMT_RGB555BE}, // RGBA5551
    {int(0x85731002), AV_PIX_FMT_BGR555LE}, // ABGR1555
    {int(0x85841002), AV_PIX_FMT_BGR555BE}, // BGRA5551
    {int(0x85151002), AV_PIX_FMT_RGB565LE}, // RGB565
    {int(0x85551002), AV_PIX_FMT_BGR565LE}, // BGR565
    {int(0x87101803), AV_PIX_FMT_RGB24},    // RGB24
    {int(0x87401803), AV_PIX_FMT_BGR24},    // BGR24
    {int(0x86161804), AV_PIX_FMT_ARGB},     // RGB888
    {int(0x86261804), AV_PIX_FMT_RGBA},     // RGBX8888
    {int(0x86561804), AV_PIX_FMT_ABGR},     // BGR888
    {int(0x86661804), AV_PIX_FMT_BGRA},     // BGRX8888
    {int(0x86362004), AV_PIX_FMT_ARGB},     // ARGB8888
    {int(0x86462004), AV_PIX_FMT_RGBA},     // RGBA8888
    {int(0x86762004), AV_PIX_FMT_ABGR},     // ABGR8888
    {int(0x86862004), AV_PIX_FMT_BGRA},     // BGRA8888
    {0x32315659, AV_PIX_FMT_YUV420P},       // YV12
    {0x56555949, AV_PIX_FMT_NONE},          // IYUV
    {0x32595559, AV_PIX_FMT_NONE},          // YUY2
    {0x59565955, AV_PIX_FMT_NONE},          // UYVY
    {0x55595659, AV_PIX_FMT_NONE},          // YVYU
    {0, AVPixelFormat(0)},
};

// FFmpeg needs no registration any more; the flag only records the first call.
std::atomic<bool> registered{false};

// FFmpeg's functions. The entry points that make the first FFmpeg object of a context have opened the
// libraries (and fail without them), so whatever holds one finds them open.
const ffmpeg_library_t& ffmpeg() {
    return *ffmpeg_library();
}

// The libraries for a context about to use them: its first use takes the hold its free releases, so that a
// context made and never played (a video entity before its video) opens nothing. Null when they are missing.
const ffmpeg_library_t* hold_for(SDL_ffmpeg_context* context) {
    if (!context->holds_library) {
        context->holds_library = true;
        return ffmpeg_library_hold();
    }
    return ffmpeg_library();
}

int clamp_to_int(int64_t value) { return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// Bytes of one decoded audio frame as interleaved signed 16-bit samples; -1 when it has no sensible size.
int64_t s16_bytes(const AVFrame* frame) {
    const int channels = frame->ch_layout.nb_channels;
    if (channels <= 0 || frame->nb_samples < 0) return -1;
    return int64_t(frame->nb_samples) * channels * 2;
}

template <class T, class Convert>
void interleave(const AVFrame* frame, bool planar, int16_t* out, Convert convert) {
    const int channels = frame->ch_layout.nb_channels;
    const int samples = frame->nb_samples;
    for (int c = 0; c < channels; ++c) {
        const T* in = reinterpret_cast<const T*>(frame->extended_data[planar ? c : 0]);
        const int step = planar ? 1 : channels;
        const int first = planar ? 0 : c;
        for (int i = 0; i < samples; ++i) out[size_t(i) * channels + c] = convert(in[size_t(i) * step + first]);
    }
}

int16_t float_to_s16(double x) {
    if (!(x == x)) return 0; // NaN
    return int16_t(std::lrint(std::clamp(x * 32768.0, -32768.0, 32767.0)));
}

// Writes the frame as interleaved signed 16-bit samples; false for a sample format it does not know.
bool to_s16(const AVFrame* frame, int16_t* out) {
    const AVSampleFormat format = AVSampleFormat(frame->format);
    const bool planar = ffmpeg().av_sample_fmt_is_planar(format);
    switch (ffmpeg().av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
        interleave<uint8_t>(frame, planar, out, [](uint8_t v) { return int16_t((int(v) - 128) * 256); });
        return true;
    case AV_SAMPLE_FMT_S16:
        interleave<int16_t>(frame, planar, out, [](int16_t v) { return v; });
        return true;
    case AV_SAMPLE_FMT_S32:
        interleave<int32_t>(frame, planar, out, [](int32_t v) { return int16_t(v >> 16); });
        return true;
    case AV_SAMPLE_FMT_S64:
        interleave<int64_t>(frame, planar, out, [](int64_t v) { return int16_t(v >> 48); });
        return true;
    case AV_SAMPLE_FMT_FLT:
        interleave<float>(frame, planar, out, [](float v) { return float_to_s16(v); });
        return true;
    case AV_SAMPLE_FMT_DBL:
        interleave<double>(frame, planar, out, [](double v) { return float_to_s16(v); });
        return true;
    default:
        return false;
    }
}

// Appends one decoded audio frame to the audio buffer. The old interface offered a fixed 192000 bytes per
// packet; a frame may be larger, so the buffer grows by the frame's real size (keeping the usual headroom).
void append_audio(SDL_ffmpeg_context* context, const AVFrame* frame) {
    const int64_t bytes = s16_bytes(frame);
    if (bytes <= 0 || bytes > INT_MAX - int64_t(context->audio_bytes)) return;
    if (context->audio_capacity - context->audio_bytes < bytes &&
        SDL_ffmpeg_extend_audio_buffer(context, std::max(int(bytes), SDL_FFMPEG_AUDIO_HEADROOM)) < 0)
        return;
    if (to_s16(frame, reinterpret_cast<int16_t*>(context->audio_buffer + context->audio_bytes)))
        context->audio_bytes += int(bytes);
}

// Takes every frame the audio decoder has ready into the audio buffer.
void receive_audio(SDL_ffmpeg_context* context) {
    if (!context->audio_frame) context->audio_frame = ffmpeg().av_frame_alloc();
    if (!context->audio_frame) return;
    while (ffmpeg().avcodec_receive_frame(context->audio_codec_context, context->audio_frame) == 0) {
        append_audio(context, context->audio_frame);
        ffmpeg().av_frame_unref(context->audio_frame);
    }
}

void decode_audio(SDL_ffmpeg_context* context, const AVPacket* packet) {
    // A damaged packet is skipped, as the old interface skipped it.
    if (ffmpeg().avcodec_send_packet(context->audio_codec_context, packet) < 0) return;
    receive_audio(context);
}

// Converts the last decoded frame into the output picture. The scaler is taken for the frame's own size and
// format, so a stream that changes its size midway never makes the scaler read past the frame.
void convert_frame(SDL_ffmpeg_context* context) {
    const AVFrame* frame = context->frame;
    if (context->output_format == SDL_FFMPEG_FORMAT_UNCONVERTED || !context->output_buffer || !context->picture)
        return;
    if (frame->width <= 0 || frame->height <= 0 || frame->format < 0) return;
    context->scaler = ffmpeg().sws_getCachedContext(
        context->scaler, frame->width, frame->height, AVPixelFormat(frame->format), context->output_width,
        context->output_height, Pixel_SDL2FF(context->output_format),
        context->smooth ? SWS_BILINEAR : SWS_POINT, nullptr, nullptr, nullptr);
    if (!context->scaler) return;
    ffmpeg().sws_scale(context->scaler, frame->data, frame->linesize, 0, frame->height,
                       context->picture->data, context->picture->linesize);
}

// Records the frame just decoded: its number, planes and (as they may change) its size and format.
void take_frame(SDL_ffmpeg_context* context) {
    const AVFrame* frame = context->frame;
    context->frame_number = context->video_codec_context->frame_number;
    for (int i = 0; i < 4; ++i) {
        context->planes[i] = frame->data[i];
        context->linesizes[i] = frame->linesize[i];
    }
    context->source_width = frame->width;
    context->source_height = frame->height;
    context->source_format = Pixel_FF2SDL(AVPixelFormat(frame->format));
    convert_frame(context);
}

// One frame from the video decoder, when it has one ready.
bool receive_video(SDL_ffmpeg_context* context) {
    if (!(context->flags & SDL_FFMPEG_DECODE_VIDEO) || !context->video_codec_context || !context->frame)
        return false;
    if (ffmpeg().avcodec_receive_frame(context->video_codec_context, context->frame) < 0) return false;
    take_frame(context);
    return true;
}

// At the end of the input the decoders still hold frames (reordering, look-ahead): ask for them.
void start_draining(SDL_ffmpeg_context* context) {
    context->draining = 1;
    if ((context->flags & SDL_FFMPEG_DECODE_VIDEO) && context->video_codec_context)
        ffmpeg().avcodec_send_packet(context->video_codec_context, nullptr);
    if ((context->flags & SDL_FFMPEG_DECODE_AUDIO) && context->audio_codec_context &&
        ffmpeg().avcodec_send_packet(context->audio_codec_context, nullptr) == 0)
        receive_audio(context);
}

// The video stream's timestamp of a frame number.
bool frame_timestamp(const AVStream* stream, int frame, int64_t* timestamp) {
    AVRational rate = stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = stream->r_frame_rate;
    int64_t ts = 0;
    if (frame != 0) {
        if (rate.num <= 0 || rate.den <= 0) return false;
        ts = ffmpeg().av_rescale_q(frame, av_inv_q(rate), stream->time_base);
    }
    if (stream->start_time != AV_NOPTS_VALUE) ts += stream->start_time;
    *timestamp = ts;
    return true;
}

// Seeks the container to a frame of the video stream. One seek moves every stream of the container, so the
// audio stream follows without a seek of its own (a second seek could move past the video's key frame).
int seek_to_frame(SDL_ffmpeg_context* context, int frame, bool backwards) {
    if (!context->format || context->video_stream < 0) return -1;
    int64_t timestamp = 0;
    if (!frame_timestamp(context->format->streams[context->video_stream], frame, &timestamp)) return -1;
    if (ffmpeg().av_seek_frame(context->format, context->video_stream, timestamp,
                               backwards ? AVSEEK_FLAG_BACKWARD : 0) < 0)
        return -1;
    // Frames decoded before the seek, or the end handed over while draining, must not reach the new position.
    if (context->video_codec_context) ffmpeg().avcodec_flush_buffers(context->video_codec_context);
    if (context->audio_codec_context) ffmpeg().avcodec_flush_buffers(context->audio_codec_context);
    context->draining = 0;
    return 0;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hexadecimal digit pairs into the codec's extra data; a final lone digit gives the high half of a byte.
bool set_extradata(AVCodecContext* codec, const std::string& hex) {
    const size_t size = (hex.size() + 1) / 2;
    if (size > size_t(INT_MAX) - AV_INPUT_BUFFER_PADDING_SIZE) return false;
    auto* data = static_cast<uint8_t*>(ffmpeg().av_mallocz(size + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!data) return false;
    for (size_t i = 0; i < hex.size(); ++i) {
        const int digit = hex_digit(hex[i]);
        if (digit < 0) {
            ffmpeg().av_free(data);
            return false;
        }
        data[i / 2] |= uint8_t(i % 2 ? digit : digit << 4);
    }
    ffmpeg().av_freep(&codec->extradata);
    codec->extradata = data;
    codec->extradata_size = int(size);
    return true;
}

// "key:value;key:value" into decoder options and extra data.
bool parse_options(AVCodecContext* codec, const char* options, AVDictionary** dictionary) {
    if (!options) return true;
    const std::string text = options;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string pair = text.substr(start, end - start);
        start = end + 1;
        if (pair.empty()) continue;
        const size_t colon = pair.find(':');
        const std::string key = pair.substr(0, colon);
        const std::string value = colon == std::string::npos ? std::string() : pair.substr(colon + 1);
        if (key == "extradata") {
            if (!set_extradata(codec, value)) return false;
        } else {
            ffmpeg().av_dict_set(dictionary, key.c_str(), value.c_str(), 0);
        }
    }
    return true;
}

// A packet over caller bytes, marked as a key frame.
AVPacket* wrap_packet(const uint8_t* data, int size) {
    AVPacket* packet = ffmpeg().av_packet_alloc();
    if (!packet) return nullptr;
    packet->data = const_cast<uint8_t*>(data);
    packet->size = size;
    packet->flags |= AV_PKT_FLAG_KEY;
    return packet;
}

} // namespace

AVPixelFormat Pixel_SDL2FF(int code) {
    for (const PixelFormatTranslator_t* row = PixelFormatTranslator; row->sdl; ++row)
        if (row->sdl == code) return row->ff;
    return AV_PIX_FMT_YUV420P;
}

int Pixel_FF2SDL(AVPixelFormat format) {
    for (const PixelFormatTranslator_t* row = PixelFormatTranslator; row->sdl; ++row)
        if (row->ff == format) return row->sdl;
    return 0;
}

SDL_ffmpeg_context* SDL_ffmpeg_alloc_context() {
    auto* context = new (std::nothrow) SDL_ffmpeg_context{};
    if (!context) return nullptr;
    context->flags = SDL_FFMPEG_DECODE_VIDEO;
    context->output_format = SDL_FFMPEG_FORMAT_UNCONVERTED;
    context->video_stream = -1;
    context->audio_stream = -1;
    return context;
}

void SDL_ffmpeg_free_context(SDL_ffmpeg_context* context) {
    if (!context) return;
    // A context that never took its hold, or found no libraries, holds nothing of FFmpeg's.
    if (context->holds_library && ffmpeg_library()) {
        ffmpeg().av_freep(&context->output_buffer);
        ffmpeg().av_frame_free(&context->frame);
        ffmpeg().av_frame_free(&context->picture);
        ffmpeg().av_frame_free(&context->audio_frame);
        // Freeing a codec context also frees its extra data.
        ffmpeg().avcodec_free_context(&context->video_codec_context);
        ffmpeg().avcodec_free_context(&context->audio_codec_context);
        ffmpeg().sws_freeContext(context->scaler);
        SDL_av_close_input_file(context);
        ffmpeg().av_freep(&context->audio_buffer);
    }
    const bool held = context->holds_library;
    delete context;
    if (held) ffmpeg_library_release();
}

void SDL_ffmpeg_init() { registered.store(true); }

int SDL_ffmpeg_open(SDL_ffmpeg_context* context) {
    if (!context) return -1;
    SDL_ffmpeg_init();
    if (SDL_av_open_input_file(context, context->filename, context->input, 0, context->noseek) < 0) return -1;
    if (ffmpeg().avformat_find_stream_info(context->format, nullptr) < 0) return -1;

    context->video_stream = -1;
    context->audio_stream = -1;
    for (unsigned i = 0; i < context->format->nb_streams; ++i) {
        const AVMediaType type = context->format->streams[i]->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO && context->video_stream < 0) context->video_stream = int(i);
        if (type == AVMEDIA_TYPE_AUDIO && context->audio_stream < 0) context->audio_stream = int(i);
    }
    if (context->video_stream < 0) return -1;

    if (context->audio_stream >= 0) {
        const AVStream* stream = context->format->streams[context->audio_stream];
        context->audio_sample_rate = stream->codecpar->sample_rate;
        context->audio_channels = stream->codecpar->ch_layout.nb_channels;
        context->audio_codec = ffmpeg().avcodec_find_decoder(stream->codecpar->codec_id);
        if (context->audio_codec) {
            // An audio stream that cannot be decoded is ignored.
            AVCodecContext* audio = ffmpeg().avcodec_alloc_context3(context->audio_codec);
            if (audio) audio->pkt_timebase = stream->time_base;
            if (!audio || ffmpeg().avcodec_parameters_to_context(audio, stream->codecpar) < 0 ||
                ffmpeg().avcodec_open2(audio, context->audio_codec, nullptr) < 0) {
                ffmpeg().avcodec_free_context(&audio);
                context->audio_codec = nullptr;
            }
            context->audio_codec_context = audio;
        }
    }

    const AVStream* stream = context->format->streams[context->video_stream];
    context->video_codec = ffmpeg().avcodec_find_decoder(stream->codecpar->codec_id);
    if (!context->video_codec) return -1;
    context->video_codec_context = ffmpeg().avcodec_alloc_context3(context->video_codec);
    AVCodecContext* video = context->video_codec_context;
    if (!video || ffmpeg().avcodec_parameters_to_context(video, stream->codecpar) < 0) return -1;
    video->pkt_timebase = stream->time_base;
    if (ffmpeg().avcodec_open2(video, context->video_codec, nullptr) < 0) return -1;

    context->frame = ffmpeg().av_frame_alloc();
    context->picture = ffmpeg().av_frame_alloc();
    if (!context->frame || !context->picture) return -1;

    for (int i = 0; i < 4; ++i) {
        context->planes[i] = context->frame->data[i];
        context->linesizes[i] = context->frame->linesize[i];
    }
    context->source_pixel_size = std::max(0, ffmpeg().av_image_get_buffer_size(video->pix_fmt, 1, 1, 1));
    context->source_format = Pixel_FF2SDL(video->pix_fmt);
    context->source_width = video->width;
    context->source_height = video->height;
    context->frame_count = clamp_to_int(stream->nb_frames);
    context->frame_rate =
        stream->avg_frame_rate.den ? float(stream->avg_frame_rate.num) / float(stream->avg_frame_rate.den) : 0.0f;

    SDL_ffmpeg_set_output_format(context, context->output_width, context->output_height, context->output_format,
                                 context->smooth);
    return 0;
}

int SDL_ffmpeg_set_output_format(SDL_ffmpeg_context* context, int width, int height, int format, int smooth) {
    if (!context || !hold_for(context)) return -1;
    AVCodecContext* video = context->video_codec_context;
    if (width == 0) width = video ? video->width : 0;
    if (height == 0) height = video ? video->height : 0;
    context->output_format = format;
    context->output_width = width;
    context->output_height = height;
    context->smooth = smooth;

    // Whatever the new format, the old buffer no longer matches it.
    ffmpeg().av_freep(&context->output_buffer);
    if (context->picture) {
        for (int i = 0; i < 4; ++i) {
            context->picture->data[i] = nullptr;
            context->picture->linesize[i] = 0;
        }
    }
    if (!video || format == SDL_FFMPEG_FORMAT_UNCONVERTED) return 0;

    if (format == 0) context->output_format = format = SDL_FFMPEG_FORMAT_RGB24;
    const AVPixelFormat ff = Pixel_SDL2FF(format);
    const int size = ffmpeg().av_image_get_buffer_size(ff, width, height, 1);
    if (size <= 0) return -1;
    if (!context->picture) context->picture = ffmpeg().av_frame_alloc();
    if (!context->picture) return -1;
    context->output_buffer = static_cast<uint8_t*>(ffmpeg().av_malloc(size_t(size)));
    if (!context->output_buffer) return -1;
    context->output_pixel_size = format & 0xFF;
    ffmpeg().av_image_fill_arrays(context->picture->data, context->picture->linesize, context->output_buffer,
                                  ff, width, height, 1);
    if (video->width > 0 && video->height > 0 && video->pix_fmt != AV_PIX_FMT_NONE)
        context->scaler = ffmpeg().sws_getCachedContext(
            context->scaler, video->width, video->height, video->pix_fmt, width, height, ff,
            smooth ? SWS_BILINEAR : SWS_POINT, nullptr, nullptr, nullptr);
    return 0;
}

int SDL_ffmpeg_get_next(SDL_ffmpeg_context* context) {
    if (!context || !context->format) return AVERROR(EINVAL);
    context->audio_bytes = 0;
    // A packet may give more than one frame, and the drain gives several: hand out what is ready first.
    if (receive_video(context)) return 0;

    AVPacket* packet = ffmpeg().av_packet_alloc();
    if (!packet) return AVERROR(ENOMEM);
    int rewinds = 0;
    int result = 0;
    bool got = false;
    while (!got && rewinds <= 1) {
        int r = ffmpeg().av_read_frame(context->format, packet);
        if (r < 0) {
            if (!context->draining) {
                start_draining(context);
                if (receive_video(context)) break;
            }
            if (context->loop) {
                if (seek_to_frame(context, 0, context->frame_number > 0) == 0)
                    r = ffmpeg().av_read_frame(context->format, packet);
                ++rewinds;
            }
            if (r < 0) {
                result = r;
                break;
            }
        }
        if (packet->stream_index == context->audio_stream && (context->flags & SDL_FFMPEG_DECODE_AUDIO) &&
            context->audio_codec_context) {
            decode_audio(context, packet);
        } else if (packet->stream_index == context->video_stream && (context->flags & SDL_FFMPEG_DECODE_VIDEO) &&
                   context->video_codec_context) {
            packet->flags |= AV_PKT_FLAG_KEY;
            // A damaged packet gives no frame; decoding goes on with the next one.
            if (ffmpeg().avcodec_send_packet(context->video_codec_context, packet) == 0)
                got = receive_video(context);
        }
        ffmpeg().av_packet_unref(packet);
    }
    ffmpeg().av_packet_free(&packet);
    return result;
}

int SDL_ffmpeg_seek(SDL_ffmpeg_context* context, int frame) {
    if (!context) return -1;
    return seek_to_frame(context, frame, frame < context->frame_number);
}

int SDL_ffmpeg_extend_audio_buffer(SDL_ffmpeg_context* context, int bytes) {
    if (!context || bytes < 0) return -1;
    const int64_t needed = int64_t(context->audio_bytes) + bytes;
    if (needed > INT_MAX) return -1;
    if (context->audio_capacity >= needed) return 0;
    if (!hold_for(context)) return -1;
    auto* buffer = static_cast<uint8_t*>(ffmpeg().av_realloc(context->audio_buffer, size_t(needed)));
    if (!buffer) return -1;
    context->audio_buffer = buffer;
    context->audio_capacity = int(needed);
    return 0;
}

int SDL_ffmpeg_open_codec(SDL_ffmpeg_context* context, const char* codec, const char* options, int type) {
    if (!context || !codec || (type != 1 && type != 2) || !hold_for(context)) return -1;
    SDL_ffmpeg_init();
    if (type == 1 && !context->frame) {
        context->frame = ffmpeg().av_frame_alloc();
        if (!context->frame) return -1;
    }
    const AVCodec* decoder = ffmpeg().avcodec_find_decoder_by_name(codec);
    if (!decoder) {
        const AVCodecDescriptor* descriptor = ffmpeg().avcodec_descriptor_get_by_name(codec);
        if (descriptor) decoder = ffmpeg().avcodec_find_decoder(descriptor->id);
    }
    if (!decoder) return -1;

    AVCodecContext*& slot = type == 1 ? context->video_codec_context : context->audio_codec_context;
    const AVCodec*& slot_codec = type == 1 ? context->video_codec : context->audio_codec;
    ffmpeg().avcodec_free_context(&slot);
    slot_codec = nullptr;
    slot = ffmpeg().avcodec_alloc_context3(decoder);
    if (!slot) return -1;

    AVDictionary* dictionary = nullptr;
    const bool parsed = parse_options(slot, options, &dictionary);
    const int opened = parsed ? ffmpeg().avcodec_open2(slot, decoder, &dictionary) : -1;
    ffmpeg().av_dict_free(&dictionary);
    if (opened < 0) {
        ffmpeg().avcodec_free_context(&slot);
        return -1;
    }
    slot_codec = decoder;
    return 0;
}

int SDL_ffmpeg_add_packet(SDL_ffmpeg_context* context, const uint8_t* data, int size, int* got, int type) {
    if (got) *got = 0;
    if (!context || (type != 1 && type != 2)) return -1;

    if (type == 1) {
        AVCodecContext* video = context->video_codec_context;
        if (!context->frame || !video) return -1;
        AVPacket* packet = wrap_packet(data, size);
        if (!packet) return AVERROR(ENOMEM);
        int r = ffmpeg().avcodec_send_packet(video, packet);
        if (r == AVERROR(EAGAIN)) {
            // A frame from an earlier packet is still waiting: drop it to make room.
            ffmpeg().avcodec_receive_frame(video, context->frame);
            r = ffmpeg().avcodec_send_packet(video, packet);
        }
        ffmpeg().av_packet_free(&packet);
        if (r < 0) return r;
        r = ffmpeg().avcodec_receive_frame(video, context->frame);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return 0;
        if (r < 0) return r;
        take_frame(context);
        if (got) *got = 1;
        return 0;
    }

    if (!context->audio_codec_context) return -1;
    context->audio_bytes = 0;
    if (context->audio_capacity < SDL_FFMPEG_AUDIO_HEADROOM &&
        SDL_ffmpeg_extend_audio_buffer(context, SDL_FFMPEG_AUDIO_HEADROOM) < 0)
        return -1;
    AVPacket* packet = wrap_packet(data, size);
    if (!packet) return AVERROR(ENOMEM);
    const int r = ffmpeg().avcodec_send_packet(context->audio_codec_context, packet);
    ffmpeg().av_packet_free(&packet);
    if (r < 0) return r;
    receive_audio(context);
    if (got) *got = context->audio_bytes > 0;
    return 0;
}

int SDL_av_open_input_file(SDL_ffmpeg_context* context, const char* name, SDL_RWops* input, int buffersize,
                           int noseek) {
    if (!context || !input) return -1;
    if (!hold_for(context)) {
        SDL_av_close_file(input);
        context->input = nullptr;
        return -1;
    }
    if (buffersize <= 0) buffersize = 32768;
    context->input = input;
    auto* buffer = static_cast<uint8_t*>(ffmpeg().av_malloc(size_t(buffersize)));
    AVIOContext* io = buffer
                          ? ffmpeg().avio_alloc_context(buffer, buffersize, 0, input, &SDL_av_read,
                                                        &SDL_av_write, noseek ? &SDL_av_noseek : &SDL_av_seek)
                          : nullptr;
    AVFormatContext* format = nullptr;
    if (io) {
        io->seekable = noseek ? 0 : AVIO_SEEKABLE_NORMAL;
        uint8_t probe[4096 + AVPROBE_PADDING_SIZE] = {};
        const int got = ffmpeg().avio_read(io, probe, 4096);
        ffmpeg().avio_seek(io, 0, SEEK_SET);
        AVProbeData data{};
        data.filename = name ? name : "";
        data.buf = probe;
        data.buf_size = std::max(got, 0);
        const AVInputFormat* probed = got > 0 ? ffmpeg().av_probe_input_format(&data, 1) : nullptr;
        if (probed) format = ffmpeg().avformat_alloc_context();
        if (format) {
            format->pb = io;
            // On failure the format context is freed here; the I/O context stays ours.
            if (ffmpeg().avformat_open_input(&format, data.filename, probed, nullptr) < 0) format = nullptr;
        }
    }
    if (!format) {
        if (io) {
            ffmpeg().av_freep(&io->buffer);
            ffmpeg().avio_context_free(&io);
        } else {
            ffmpeg().av_free(buffer);
        }
        SDL_av_close_file(input);
        context->input = nullptr;
        context->format = nullptr;
        return -1;
    }
    context->format = format;
    return 0;
}

int SDL_av_read(void* input, uint8_t* buffer, int size) {
    if (!input) return -1;
    const size_t got = SDL_RWread(static_cast<SDL_RWops*>(input), buffer, 1, size_t(std::max(size, 0)));
    // FFmpeg wants the end reported as such, not as an empty read.
    return got > 0 ? int(got) : AVERROR_EOF;
}

int SDL_av_write(void*, uint8_t*, int) { return -1; }

int64_t SDL_av_seek(void* input, int64_t offset, int whence) {
    if (!input) return -1;
    auto* rw = static_cast<SDL_RWops*>(input);
    if (whence == AVSEEK_SIZE) return SDL_RWsize(rw);
    // FFmpeg adds a seek from the end to the size, like SDL's streams; the library's own count it back.
    if (whence == RW_SEEK_END && AssetHelper::SeeksBackFromEnd(rw)) return SDL_RWseek(rw, -offset, whence);
    if (whence == RW_SEEK_SET || whence == RW_SEEK_CUR || whence == RW_SEEK_END) return SDL_RWseek(rw, offset, whence);
    return -1;
}

int64_t SDL_av_noseek(void* input, int64_t, int whence) {
    if (!input || whence != AVSEEK_SIZE) return -1;
    return SDL_RWsize(static_cast<SDL_RWops*>(input));
}

int SDL_av_close_file(SDL_RWops* input) { return input ? SDL_RWclose(input) : -1; }

void SDL_av_close_input_file(SDL_ffmpeg_context* context) {
    if (!context || !context->format) return;
    AVIOContext* io = context->format->pb;
    ffmpeg().avformat_close_input(&context->format);
    if (io) {
        ffmpeg().av_freep(&io->buffer);
        ffmpeg().avio_context_free(&io);
    }
    if (context->input) {
        SDL_av_close_file(context->input);
        context->input = nullptr;
    }
}

namespace {

// The older interface is called with a codec of the caller's own, outside any context: it holds the libraries
// itself for the call.
struct call_hold_t {
    const ffmpeg_library_t* library = ffmpeg_library_hold();
    call_hold_t() = default;
    call_hold_t(const call_hold_t&) = delete;
    call_hold_t& operator=(const call_hold_t&) = delete;
    ~call_hold_t() { ffmpeg_library_release(); }
};

} // namespace

int avcodec_decode_video(AVCodecContext* codec, AVFrame* frame, int* got, const uint8_t* buffer, int size) {
    if (got) *got = 0;
    const call_hold_t hold;
    if (!codec || !frame || !hold.library) return AVERROR(EINVAL);
    AVPacket* packet = wrap_packet(buffer, size);
    if (!packet) return AVERROR(ENOMEM);
    int r = ffmpeg().avcodec_send_packet(codec, packet);
    ffmpeg().av_packet_free(&packet);
    if (r < 0) return r;
    r = ffmpeg().avcodec_receive_frame(codec, frame);
    if (r == 0 && got) *got = 1;
    if (r < 0 && r != AVERROR(EAGAIN) && r != AVERROR_EOF) return r;
    return size;
}

int avcodec_decode_audio2(AVCodecContext* codec, int16_t* samples, int* size, const uint8_t* buffer,
                          int buffersize) {
    const call_hold_t hold;
    if (!codec || !samples || !size || !hold.library) return AVERROR(EINVAL);
    const int room = *size;
    *size = 0;
    AVPacket* packet = wrap_packet(buffer, buffersize);
    AVFrame* frame = ffmpeg().av_frame_alloc();
    int r = packet && frame ? ffmpeg().avcodec_send_packet(codec, packet) : AVERROR(ENOMEM);
    int written = 0;
    while (r >= 0 && ffmpeg().avcodec_receive_frame(codec, frame) == 0) {
        const int64_t bytes = s16_bytes(frame);
        // The caller's room is all there is: a frame that does not fit is an error, never an overflow.
        if (bytes < 0 || bytes > room - written || !to_s16(frame, samples + written / 2)) {
            r = -1;
        } else {
            written += int(bytes);
        }
        ffmpeg().av_frame_unref(frame);
    }
    ffmpeg().av_packet_free(&packet);
    ffmpeg().av_frame_free(&frame);
    if (r < 0) return r;
    *size = written;
    return buffersize;
}
