// FFmpeg's libraries, opened by the first video rather than at start-up and closed when the last video's decoder
// context goes: they pull in about a hundred more shared libraries, which cost a program that shows no video
// start-up time and resident memory (some 15 MiB on the main menu after the intro).
#pragma once

#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

// Every FFmpeg function the video bridge calls.
#define FFMPEG_FUNCTIONS(X)                                                                                  \
    X(av_dict_free)                                                                                          \
    X(av_dict_set)                                                                                           \
    X(av_frame_alloc)                                                                                        \
    X(av_frame_free)                                                                                         \
    X(av_frame_unref)                                                                                        \
    X(av_free)                                                                                               \
    X(av_freep)                                                                                              \
    X(av_get_packed_sample_fmt)                                                                              \
    X(av_image_fill_arrays)                                                                                  \
    X(av_image_get_buffer_size)                                                                              \
    X(av_malloc)                                                                                             \
    X(av_mallocz)                                                                                            \
    X(av_packet_alloc)                                                                                       \
    X(av_packet_free)                                                                                        \
    X(av_packet_unref)                                                                                       \
    X(av_probe_input_format)                                                                                 \
    X(av_read_frame)                                                                                         \
    X(av_realloc)                                                                                            \
    X(av_rescale_q)                                                                                          \
    X(av_sample_fmt_is_planar)                                                                               \
    X(av_seek_frame)                                                                                         \
    X(avcodec_alloc_context3)                                                                                \
    X(avcodec_descriptor_get_by_name)                                                                        \
    X(avcodec_find_decoder)                                                                                  \
    X(avcodec_find_decoder_by_name)                                                                          \
    X(avcodec_flush_buffers)                                                                                 \
    X(avcodec_free_context)                                                                                  \
    X(avcodec_open2)                                                                                         \
    X(avcodec_parameters_to_context)                                                                         \
    X(avcodec_receive_frame)                                                                                 \
    X(avcodec_send_packet)                                                                                   \
    X(avformat_alloc_context)                                                                                \
    X(avformat_close_input)                                                                                  \
    X(avformat_find_stream_info)                                                                             \
    X(avformat_open_input)                                                                                   \
    X(avio_alloc_context)                                                                                    \
    X(avio_context_free)                                                                                     \
    X(avio_read)                                                                                             \
    X(avio_seek)                                                                                             \
    X(sws_freeContext)                                                                                       \
    X(sws_getCachedContext)                                                                                  \
    X(sws_scale)

struct ffmpeg_library_t {
#define FFMPEG_ENTRY(name) decltype(&::name) name = nullptr;
    FFMPEG_FUNCTIONS(FFMPEG_ENTRY)
#undef FFMPEG_ENTRY
    std::vector<void*> handles; // dlopen's, closed in reverse by the destructor
    ffmpeg_library_t() = default;
    ffmpeg_library_t(const ffmpeg_library_t&) = delete;
    ffmpeg_library_t& operator=(const ffmpeg_library_t&) = delete;
    ~ffmpeg_library_t();
};

// A hold on the libraries by their names for this build's headers: the first hold opens them, the last release
// closes them. Null (logged once, never tried again) when one of them or one of the functions is missing; every
// hold is released all the same. Thread-safe.
const ffmpeg_library_t* ffmpeg_library_hold();
void ffmpeg_library_release();
// The libraries while a hold keeps them open, else null.
const ffmpeg_library_t* ffmpeg_library();
// Opens the given libraries (dlopen names) and finds every function in them; null with one log line when a
// library or a function is missing. The libraries stay loaded while the result lives.
std::unique_ptr<ffmpeg_library_t> ffmpeg_library_open(const char* const* names, int count);
