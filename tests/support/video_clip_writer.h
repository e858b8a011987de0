// Writes small video clips with FFmpeg's own encoders, for the video bridge's tests and benchmark: solid
// colour frames whose colours are known, or a moving textured picture; AAC or PCM audio with a known signal.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// A frame colour in BT.601 limited-range YUV and the RGB it stands for.
struct ClipColour {
    uint8_t y, u, v;
    uint8_t r, g, b;
};

// The colour of solid frame i; eight colours in turn.
const ClipColour& clip_colour(int frame);

struct VideoClip {
    std::string container = "mp4"; // an FFmpeg muxer name
    // "h264" (libx264, or mpeg4 where this FFmpeg has no libx264), "mpeg4", "garbage" (mpeg4 packets that no
    // decoder accepts) or "" for no video.
    std::string video = "h264";
    int width = 64;
    int height = 48;
    int frames = 8;
    int fps = 25;
    int gop = 0; // key frame distance; 0 for the encoder's default
    int b_frames = 0;
    bool moving = false; // a moving textured picture instead of solid colours
    int colour = -1;     // solid frames all of clip_colour(colour); -1: the eight colours in turn
    // "aac", "pcm_s16le" or "" for no audio.
    std::string audio;
    int sample_rate = 44100;
    int channels = 2;
    int audio_samples = 0;           // sample frames in all
    int audio_packet_samples = 4096; // PCM only: sample frames per packet
};

// The PCM signal: sample frame s of channel c.
int16_t clip_sample(int64_t s, int channel);

// An empty text on success, else what failed.
std::string write_video_clip(const std::string& path, const VideoClip& clip);

} // namespace testsupport
