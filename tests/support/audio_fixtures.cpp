// Audio fixtures; see the header.
#include "tests/support/audio_fixtures.h"

#include "kxlib/Tools/kxsnd/mixer_ext.h"
#include "tests/support/temp_dir.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace testsupport {

namespace {

// Makes sound data in memory and drives the mixer by hand. Samples become little-endian bytes, and
// one writer puts the WAVE header before them for both sample sizes. Ogg files come from an
// external tool through a temporary file. The fake device opens the mixer without hardware, and a
// test then pulls mixed buffers from it.
void put16(std::string& s, uint32_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char((v >> 8) & 0xFF));
}
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

std::string wav_file(const void* data, uint32_t bytes, int channels, int rate, int bits) {
    std::string s = "RIFF";
    // The RIFF size counts what follows it: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data chunk's header, then the samples.
    put32(s, 36 + bytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1); // PCM
    put16(s, uint32_t(channels));
    put32(s, uint32_t(rate));
    // Bytes per second, then bytes per frame: 16-bit stereo at 44100 Hz gives 176400 and 4.
    put32(s, uint32_t(rate * channels * bits / 8));
    put16(s, uint32_t(channels * bits / 8));
    put16(s, uint32_t(bits));
    s += "data";
    put32(s, bytes);
    s.append(static_cast<const char*>(data), bytes);
    return s;
}

} // namespace

std::string make_wav(const std::vector<int16_t>& samples, int channels, int rate) {
    std::string bytes;
    for (int16_t v : samples) put16(bytes, uint16_t(v));
    return wav_file(bytes.data(), uint32_t(bytes.size()), channels, rate, 16);
}

std::string make_wav_u8(const std::vector<uint8_t>& samples, int channels, int rate) {
    return wav_file(samples.data(), uint32_t(samples.size()), channels, rate, 8);
}

std::vector<int16_t> tone(int frames, int channels, int rate, double hz, int amplitude) {
    std::vector<int16_t> out;
    out.reserve(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i) {
        // The product is a double before the division, so no fraction is lost. At 441 Hz and a
        // rate of 44100 a period takes 100 frames, and frame 25 holds the full amplitude. That
        // must fit in 16 bits.
        const auto v = int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * hz * i / rate)));
        for (int c = 0; c < channels; ++c) out.push_back(v);
    }
    return out;
}

std::string make_ogg(int milliseconds, int channels, int rate, double hz) {
#ifdef QTV_OGG_ENCODE_TOOL
    TempDir dir;
    const std::string out = dir.file("fixture.ogg");
    const std::string command = std::string("\"") + QTV_OGG_ENCODE_TOOL + "\" \"" + out + "\" " +
                                std::to_string(milliseconds) + " " + std::to_string(channels) + " " +
                                std::to_string(rate) + " " + std::to_string(hz);
    // A failed run gives an empty string, as does a build without the tool, so callers must check
    // for it before using the data.
    if (std::system(command.c_str()) != 0) return {};
    return read_file(out);
#else
    (void)milliseconds, (void)channels, (void)rate, (void)hz;
    return {};
#endif
}

// Replaces a value already in the environment; SDL reads it when its audio starts, so a later call
// has no effect on an open device.
void use_dummy_audio_driver() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

FakeAudioDevice::FakeAudioDevice(int frequency, uint16_t format, int channels, int samples)
    : samples_(samples), channels_(channels) {
    use_dummy_audio_driver();
    kxmixer::open_without_device(frequency, format, channels, samples);
}

FakeAudioDevice::~FakeAudioDevice() { close_audio_device(); }

// Asks the mixer itself whether it is still open, so no count of opens is kept here and a closed
// mixer skips the loop.
void close_audio_device() {
    while (kxmixer::Mix_QuerySpec(nullptr, nullptr, nullptr)) kxmixer::Mix_CloseAudio();
}

std::vector<int16_t> FakeAudioDevice::mix(int frames) {
    std::vector<int16_t> out(size_t(frames ? frames : samples_) * size_t(channels_));
    // The pass takes its length in bytes: 1024 stereo frames are 2048 samples and so 4096 bytes.
    kxmixer::mix_pass(nullptr, reinterpret_cast<Uint8*>(out.data()), int(out.size() * 2));
    return out;
}

} // namespace testsupport
