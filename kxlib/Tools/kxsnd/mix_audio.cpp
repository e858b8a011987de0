// Per-side mixing with replication of source samples, and the peak-to-peak level of a buffer.
#include "kxlib/Tools/kxsnd/mixer_ext.h"
#include "kxlib/Tools/kxsnd/mixer_internal.h"

#include <SDL.h>

#include <cstring>
#include <limits>

namespace kxmixer {

namespace {

// Copying the bytes lets a sample be read from any address. Reading through a cast pointer would
// need aligned data and would break the language's aliasing rules.
template <class T> T load(const Uint8* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T> void store(Uint8* p, T v) { std::memcpy(p, &v, sizeof v); }

// Samples in the format's byte order, read and written as host values.
template <class T, bool Swap> struct sample_io {
    static T read(const Uint8* p) {
        T v = load<T>(p);
        if constexpr (Swap) {
            if constexpr (sizeof(T) == 2) v = T(SDL_Swap16(Uint16(v)));
            if constexpr (sizeof(T) == 4) v = T(SDL_Swap32(Uint32(v)));
        }
        return v;
    }
    static void write(Uint8* p, T v) {
        if constexpr (Swap) {
            if constexpr (sizeof(T) == 2) v = T(SDL_Swap16(Uint16(v)));
            if constexpr (sizeof(T) == 4) v = T(SDL_Swap32(Uint32(v)));
        }
        store<T>(p, v);
    }
};
template <bool Swap> struct float_io {
    static float read(const Uint8* p) {
        // The bytes are swapped while they are still an integer. A float that held swapped bytes
        // could be a signalling NaN, which some processors alter when they copy it.
        Uint32 bits = sample_io<Uint32, Swap>::read(p);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    static void write(Uint8* p, float f) {
        Uint32 bits;
        std::memcpy(&bits, &f, sizeof bits);
        sample_io<Uint32, Swap>::write(p, bits);
    }
};

// SDL's 8-bit mixing table: T[i] = clamp(i - 128, 0, 254).
inline Uint8 u8_table(int i) { return Uint8(i < 128 ? 0 : (i > 382 ? 254 : i - 128)); }

struct combine_u8 {
    static Uint8 mix(Uint8 s, Uint8 d, int v) {
        // Volume scales the distance from the midpoint 128, so silence stays at 128 whatever v is.
        // With s = 192 and v = 64 this gives 64 * 64 / 128 + 128 = 160. Both operands of the sum
        // then carry the midpoint, and the table takes one off again: d = 128 gives 288, stored as
        // 160.
        const Uint8 scaled = Uint8((int(s) - 128) * v / 128 + 128);
        return u8_table(int(d) + scaled);
    }
};
struct combine_s8 {
    static Sint8 mix(Sint8 s, Sint8 d, int v) {
        // The sum is formed in int, so it can pass the 8-bit range before it is clamped: s = 100,
        // d = 100 and v = 128 make 200, stored as 127.
        const int r = int(d) + int(s) * v / 128;
        return Sint8(r < -128 ? -128 : (r > 127 ? 127 : r));
    }
};
struct combine_s16 {
    static Sint16 mix(Sint16 s, Sint16 d, int v) {
        // With v no larger than 128 the scaled sample still fits 16 bits, so the inner cast loses
        // nothing and only the sum needs the clamp: 30000 + 10000 is stored as 32767.
        const int r = int(Sint16(int(s) * v / 128)) + int(d);
        return Sint16(r < -32768 ? -32768 : (r > 32767 ? 32767 : r));
    }
};
struct combine_s32 {
    static Sint32 mix(Sint32 s, Sint32 d, int v) {
        // The product with v and the sum can both exceed 32 bits, so the work is done in 64 bits
        // and narrowed after the clamp.
        const Sint64 r = Sint64(s) * v / 128 + Sint64(d);
        constexpr Sint64 lo = std::numeric_limits<Sint32>::min(), hi = std::numeric_limits<Sint32>::max();
        return Sint32(r < lo ? lo : (r > hi ? hi : r));
    }
};
struct combine_f32 {
    static float mix(float s, float d, int v) {
        const float scaled = s * float(v) * (1.0f / 128.0f);
        const double r = double(d) + double(scaled);
        // The limit is the largest finite float, not 1.0. Sums louder than full scale are kept,
        // and only an overflow to infinity is prevented.
        constexpr double lim = 3.402823466e+38;
        return float(r < -lim ? -lim : (r > lim ? lim : r));
    }
};

// One pass over the output samples; the source moves on after every g-th output sample (counted from phase).
template <class T, class IO, class Combine>
void mix_samples(Uint8* dst, const Uint8* src, Uint32 len, int right, int left, Uint32 g, Uint32 phase) {
    // Bytes after the last whole sample of len are left as they were.
    const Uint32 count = len / sizeof(T);
    // Even output samples take the left volume and odd ones the right, so dst must start on a left
    // sample.
    const int vol[2] = {left, right};
    for (Uint32 k = 0; k < count; ++k) {
        Uint8* d = dst + k * sizeof(T);
        IO::write(d, Combine::mix(IO::read(src), IO::read(d), vol[k & 1]));
        // With g = 4 and phase = 3 the first source sample serves one output sample, and each
        // later one serves four. A mono source on a stereo device needs g = 2 at the same rate,
        // which gives both sides the same sample.
        if (++phase >= g) {
            phase = 0;
            src += sizeof(T);
        }
    }
}

template <class T, class IO>
float level_of(const Uint8* buf, Uint32 len, double smallest, double largest, double divisor) {
    const Uint32 count = len / sizeof(T);
    for (Uint32 k = 0; k < count; ++k) {
        const double v = double(IO::read(buf + k * sizeof(T)));
        // The caller passes the range's top as smallest and its bottom as largest, so the first
        // sample normally replaces both. For 8-bit samples 100 and 150 the level is 50 / 255,
        // about 0.196.
        if (v < smallest) smallest = v;
        if (v > largest) largest = v;
    }
    return count ? float((largest - smallest) / divisor) : 0.0f;
}

} // namespace

void SDL_MixAudioFormat2(Uint8* dst, const Uint8* src, SDL_AudioFormat format, Uint32 len, int right, int left,
                         Uint32 replication) {
    if (right == 0 && left == 0) return;
    // g is a power of two for every caller; counting the phase up to g keeps any other factor in bounds too.
    Uint32 g = replication & 0xFFFF;
    if (g == 0) g = 1;
    // The upper half of replication is the phase and the lower half is g: 0x00010002 means g = 2
    // with one output sample already made from the first source sample.
    const Uint32 phase = (replication >> 16) % g;
    switch (format) {
    case AUDIO_U8:
        mix_samples<Uint8, sample_io<Uint8, false>, combine_u8>(dst, src, len, right, left, g, phase);
        break;
    case AUDIO_S8:
        mix_samples<Sint8, sample_io<Sint8, false>, combine_s8>(dst, src, len, right, left, g, phase);
        break;
    case AUDIO_S16LSB:
        // The swap is chosen at compile time: little-endian data is swapped only on a big-endian
        // host, and the MSB cases below are the reverse.
        mix_samples<Sint16, sample_io<Sint16, SDL_BYTEORDER == SDL_BIG_ENDIAN>, combine_s16>(dst, src, len, right,
                                                                                              left, g, phase);
        break;
    case AUDIO_S16MSB:
        mix_samples<Sint16, sample_io<Sint16, SDL_BYTEORDER == SDL_LIL_ENDIAN>, combine_s16>(dst, src, len, right,
                                                                                              left, g, phase);
        break;
    case AUDIO_S32LSB:
        mix_samples<Sint32, sample_io<Sint32, SDL_BYTEORDER == SDL_BIG_ENDIAN>, combine_s32>(dst, src, len, right,
                                                                                              left, g, phase);
        break;
    case AUDIO_S32MSB:
        mix_samples<Sint32, sample_io<Sint32, SDL_BYTEORDER == SDL_LIL_ENDIAN>, combine_s32>(dst, src, len, right,
                                                                                              left, g, phase);
        break;
    case AUDIO_F32LSB:
        mix_samples<float, float_io<SDL_BYTEORDER == SDL_BIG_ENDIAN>, combine_f32>(dst, src, len, right, left, g,
                                                                                    phase);
        break;
    case AUDIO_F32MSB:
        mix_samples<float, float_io<SDL_BYTEORDER == SDL_LIL_ENDIAN>, combine_f32>(dst, src, len, right, left, g,
                                                                                    phase);
        break;
    default:
        SDL_SetError("SDL_MixAudio(): unknown audio format");
        break;
    }
}

void SDL_MixAudio2(Uint8* dst, const Uint8* src, Uint32 len, int right, int left, Uint32 replication) {
    const detail::device_t& dev = detail::device;
    if (dev.open_count == 0) return;
    // Without exactly two channels, odd and even samples are not left and right, so both take the
    // louder volume: right 64 and left 128 become 128 and 128.
    if (dev.channels != 2) right = left = right > left ? right : left;
    SDL_MixAudioFormat2(dst, src, dev.format, len, right, left, replication);
}

float SDL_GetAudioBufferLevel(const Uint8* buffer, Uint32 len) {
    const detail::device_t& dev = detail::device;
    if (dev.open_count == 0 || len == 0) return 0.0f;
    constexpr bool le = SDL_BYTEORDER == SDL_LIL_ENDIAN;
    switch (dev.format) {
    // The last three arguments are the starting minimum, the starting maximum and the width of the
    // range, so a swing over the full range reads as 1.0.
    case AUDIO_U8: return level_of<Uint8, sample_io<Uint8, false>>(buffer, len, 255, 0, 255);
    case AUDIO_S8: return level_of<Sint8, sample_io<Sint8, false>>(buffer, len, 127, -128, 255);
    case AUDIO_S16LSB: return level_of<Sint16, sample_io<Sint16, !le>>(buffer, len, 32767, -32768, 65535);
    case AUDIO_S16MSB: return level_of<Sint16, sample_io<Sint16, le>>(buffer, len, 32767, -32768, 65535);
    case AUDIO_S32LSB:
        return level_of<Sint32, sample_io<Sint32, !le>>(buffer, len, 2147483647.0, -2147483647.0, 4294967296.0);
    case AUDIO_S32MSB:
        return level_of<Sint32, sample_io<Sint32, le>>(buffer, len, 2147483647.0, -2147483647.0, 4294967296.0);
    // Float samples may lie outside -1 to 1, so their level can exceed 1.0: a buffer with -2 and 2
    // gives 2.0.
    case AUDIO_F32LSB: return level_of<float, float_io<!le>>(buffer, len, 1.0, -1.0, 2.0);
    case AUDIO_F32MSB: return level_of<float, float_io<le>>(buffer, len, 1.0, -1.0, 2.0);
    default:
        SDL_SetError("SDL_GetAudioBufferLevel(): unknown audio format");
        return 0.0f;
    }
}

} // namespace kxmixer
