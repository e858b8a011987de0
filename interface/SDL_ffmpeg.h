// The video bridge: FFmpeg demuxing and decoding over SDL streams. Each video frame is converted into an output
// buffer of a requested size and pixel format; the audio met on the way is decoded into a byte buffer of
// interleaved signed 16-bit samples at the stream's own rate and channel count.
#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/pixfmt.h>
}

struct SDL_RWops;
struct AVFormatContext;
struct AVCodecContext;
struct AVCodec;
struct AVFrame;
struct SwsContext;

// Bits of SDL_ffmpeg_context::flags.
enum : int {
    SDL_FFMPEG_DECODE_VIDEO = 0x1,
    SDL_FFMPEG_DECODE_AUDIO = 0x2,
};

// Pixel-format codes (SDL's encoding with bit 31 set, or FourCC for YUV).
constexpr int SDL_FFMPEG_FORMAT_UNCONVERTED = int(0x81100100); // an indexed 1-bit format: frames stay as decoded
constexpr int SDL_FFMPEG_FORMAT_RGB24 = int(0x87101803);
constexpr int SDL_FFMPEG_FORMAT_RGBA8888 = int(0x86462004);
constexpr int SDL_FFMPEG_FORMAT_YV12 = 0x32315659;

// Room for the audio of one packet; the buffer grows further when a frame needs more.
constexpr int SDL_FFMPEG_AUDIO_HEADROOM = 192000;

// One video. Zero it (SDL_ffmpeg_alloc_context), set the input fields, open, then decode on one thread.
struct SDL_ffmpeg_context {
    AVFormatContext* format;
    AVCodecContext* video_codec_context;
    const AVCodec* video_codec;
    AVFrame* frame;   // the last decoded picture
    AVFrame* picture; // planes into output_buffer
    SwsContext* scaler;
    AVCodecContext* audio_codec_context;
    const AVCodec* audio_codec;
    int video_stream; // -1 when none
    int audio_stream; // -1 when none
    int audio_capacity;
    int flags;
    const char* filename; // not owned; used for probing
    SDL_RWops* input;     // owned once opened
    float frame_rate;
    int frame_number; // decoded frames counted by the decoder
    int frame_count;  // frames the stream declares, 0 when unknown
    int loop;
    int noseek;
    int source_width;
    int source_height;
    uint8_t* planes[4];
    int linesizes[4];
    int source_format;
    int source_pixel_size;
    int output_width;
    int output_height;
    int output_format;
    int output_pixel_size;
    uint8_t* output_buffer;
    int smooth;
    int audio_sample_rate;
    int audio_channels;
    uint8_t* audio_buffer;
    int audio_bytes;
    // Set once the end of the input was handed to the decoders; a rewind or seek clears it.
    int draining;
    AVFrame* audio_frame; // receives decoded audio before it is converted into audio_buffer
    // Set once the context took its hold on FFmpeg's libraries (its first use of them); freeing it releases it.
    bool holds_library;
};

// The FFmpeg format of an SDL code (yuv420p when none matches), and the code of an FFmpeg format (0 when none).
AVPixelFormat Pixel_SDL2FF(int code);
int Pixel_FF2SDL(AVPixelFormat format);

SDL_ffmpeg_context* SDL_ffmpeg_alloc_context();
void SDL_ffmpeg_free_context(SDL_ffmpeg_context* context);
void SDL_ffmpeg_init();
// Before it set filename, input, flags, loop, noseek and the output fields. 0, or -1.
int SDL_ffmpeg_open(SDL_ffmpeg_context* context);
// Width or height 0: the video's own; format 0: RGB24. -1 when the format cannot be converted to (frames then
// stay unconverted).
int SDL_ffmpeg_set_output_format(SDL_ffmpeg_context* context, int width, int height, int format, int smooth);
// Decodes up to the next video frame; 0, or FFmpeg's negative code at the end of the input.
int SDL_ffmpeg_get_next(SDL_ffmpeg_context* context);
// Moves to the key frame at (or, going forward, after) the frame number. 0, or -1.
int SDL_ffmpeg_seek(SDL_ffmpeg_context* context, int frame);
// Makes room for bytes more audio bytes. 0, or -1 when memory is short or the size too large.
int SDL_ffmpeg_extend_audio_buffer(SDL_ffmpeg_context* context, int bytes);

// Single packets without a container; type 1 video, 2 audio. Options: "key:value" pairs separated by ';',
// the key "extradata" taking hexadecimal digit pairs.
int SDL_ffmpeg_open_codec(SDL_ffmpeg_context* context, const char* codec, const char* options, int type);
int SDL_ffmpeg_add_packet(SDL_ffmpeg_context* context, const uint8_t* data, int size, int* got, int type);

// Input glue between FFmpeg's I/O and an SDL stream (the opaque pointer).
int SDL_av_open_input_file(SDL_ffmpeg_context* context, const char* name, SDL_RWops* input, int buffersize,
                           int noseek);
int SDL_av_read(void* input, uint8_t* buffer, int size);
int SDL_av_write(void* input, uint8_t* buffer, int size);
int64_t SDL_av_seek(void* input, int64_t offset, int whence);
int64_t SDL_av_noseek(void* input, int64_t offset, int whence);
int SDL_av_close_file(SDL_RWops* input);
void SDL_av_close_input_file(SDL_ffmpeg_context* context);

// The older decoding interface over the current one. Both return the bytes used or a negative error; the
// audio one writes interleaved 16-bit samples and takes the room in bytes through size, returning the bytes
// written there.
int avcodec_decode_video(AVCodecContext* codec, AVFrame* frame, int* got, const uint8_t* buffer, int size);
int avcodec_decode_audio2(AVCodecContext* codec, int16_t* samples, int* size, const uint8_t* buffer,
                          int buffersize);
