// Fixture tool for the sound tests: writes a short Ogg Vorbis file of a sine tone. It is a program of its own
// because libvorbis defines the same symbols as Tremor, the decoder the library links.
//   ogg_encode_tool <out.ogg> <milliseconds> <channels> <rate> <hz>
#include "tools/writers/ogg_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s out.ogg milliseconds channels rate hz\n", argv[0]);
        return 2;
    }
    const long ms = std::atol(argv[2]);
    const int channels = std::atoi(argv[3]);
    const long rate = std::atol(argv[4]);
    const double hz = std::atof(argv[5]);
    if (ms <= 0 || channels < 1 || channels > 2 || rate < 8000) return 2;

    const long frames = rate * ms / 1000;
    std::vector<float> samples(size_t(frames) * size_t(channels));
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[size_t(i) * size_t(channels) + size_t(c)] = float(0.5 * std::sin(2.0 * M_PI * hz * double(i) / double(rate)));
    const std::string bytes = writers::encode_ogg_vorbis(samples, channels, int(rate));
    if (bytes.empty()) return 1;

    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) return 1;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok ? 0 : 1;
}
