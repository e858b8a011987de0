// Audio fixtures for the sound tests and benchmarks: WAVE files written from samples, Ogg Vorbis files encoded
// at test time by the fixture tool, and a mixer opened on a fake device so the mixing pass runs only when called.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A RIFF/WAVE file of 16-bit PCM (interleaved when channels is 2).
std::string make_wav(const std::vector<int16_t>& samples, int channels, int rate);
// An 8-bit unsigned PCM WAVE file.
std::string make_wav_u8(const std::vector<uint8_t>& samples, int channels, int rate);
// frames x channels samples of a sine tone.
std::vector<int16_t> tone(int frames, int channels, int rate, double hz, int amplitude);
// An Ogg Vorbis file of a sine tone, encoded by the fixture tool; empty when the tool is missing or fails.
std::string make_ogg(int milliseconds, int channels, int rate, double hz);

// The mixer opened without a device on signed 16-bit stereo at 44100 Hz, buffers of 1024 frames (or the given
// format), closed again on destruction; SDL's audio driver is the dummy one.
class FakeAudioDevice {
public:
    explicit FakeAudioDevice(int frequency = 44100, uint16_t format = 0x8010 /* AUDIO_S16LSB */, int channels = 2,
                             int samples = 1024);
    ~FakeAudioDevice();
    FakeAudioDevice(const FakeAudioDevice&) = delete;
    FakeAudioDevice& operator=(const FakeAudioDevice&) = delete;

    // Runs one mixing pass over a buffer of the given frames (the device's buffer size by default).
    std::vector<int16_t> mix(int frames = 0);

private:
    int samples_;
    int channels_;
};

// Closes the mixer however many times it was opened (each open takes one close); nothing when it is closed.
void close_audio_device();

// Chooses SDL's dummy audio driver for the tests that open a real device (before SDL_Init).
void use_dummy_audio_driver();

} // namespace testsupport
