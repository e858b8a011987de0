// A small MP4 encoder over FFmpeg's libraries for the generator's videos: RGBA frames of one size in, the bytes of
// an MP4 file out (H.264 through libx264 where this FFmpeg has it, MPEG-4 part 2 otherwise), no sound. Written for
// the same bytes on every run: one encoder thread, bit-exact flags and no time stamps in the container.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace datagen {

class mp4_encoder_t {
public:
    // width and height even; frames per second above 0.
    mp4_encoder_t(int width, int height, int fps);
    ~mp4_encoder_t();
    mp4_encoder_t(const mp4_encoder_t&) = delete;
    mp4_encoder_t& operator=(const mp4_encoder_t&) = delete;

    // One frame of width x height RGBA pixels (alpha ignored), rows from the top; false after a failure.
    bool add(const std::vector<uint8_t>& rgba);
    // Ends the stream; the file's bytes, or empty after a failure (error() says which).
    std::string finish();
    const std::string& error() const;

private:
    struct state_t;
    std::unique_ptr<state_t> state_;
};

} // namespace datagen
