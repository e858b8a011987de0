/*
 * Runs the mixing and level routines on small buffers written out by hand. Samples alternate left
 * and right, the volume arguments come right before left, and 128 is full volume. SDL_MixAudio2
 * and SDL_GetAudioBufferLevel work in the format of the open device, so their tests keep a fake
 * device alive, while SDL_MixAudioFormat2 is told the format and needs no device.
 */
#include "kxlib/Tools/kxsnd/mixer_ext.h"

#include "tests/support/audio_fixtures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace kxmixer;

namespace {

// dst is passed by value, so the caller's buffer stays as it was and the mixed copy is returned.
// The length goes to the mixer in bytes, two for each sample.
std::vector<Sint16> mix16(std::vector<Sint16> dst, const std::vector<Sint16>& src, int right, int left,
                          Uint32 replication) {
    SDL_MixAudio2(reinterpret_cast<Uint8*>(dst.data()), reinterpret_cast<const Uint8*>(src.data()),
                  Uint32(dst.size() * 2), right, left, replication);
    return dst;
}

} // namespace

TEST(PerSideMixing, LeftVolumeGoesToEvenSamplesAndRightVolumeToOddOnes) {
    testsupport::FakeAudioDevice device;
    const std::vector<Sint16> src = {1000, 2000, 3000, 4000};
    EXPECT_EQ(mix16({10, 10, 10, 10}, src, 0, 128, 1), (std::vector<Sint16>{1010, 10, 3010, 10}));
    EXPECT_EQ(mix16({10, 10, 10, 10}, src, 128, 0, 1), (std::vector<Sint16>{10, 2010, 10, 4010}));
    // Right is 64 and left is 32: the left sample 1000 x 32 / 128 gives 250, and the right sample
    // 2000 x 64 / 128 gives 1000.
    EXPECT_EQ(mix16({0, 0, 0, 0}, src, 64, 32, 1), (std::vector<Sint16>{250, 1000, 750, 2000}));
    // Both sides silent: nothing is touched.
    EXPECT_EQ(mix16({7, 7, 7, 7}, src, 0, 0, 1), (std::vector<Sint16>{7, 7, 7, 7}));
}

TEST(PerSideMixing, ReplicationRepeatsEachSourceSampleFromItsStartingPhase) {
    testsupport::FakeAudioDevice device;
    // The low part of the replication value is g, and the phase starts at bit 16. The length
    // counts output samples, so the source may be shorter than the target: four outputs at g = 2
    // read two stored samples from phase 0, but three from phase 1.
    const std::vector<Sint16> src = {100, 200, 300};
    // g = 2: A, B becomes A, A, B, B (left and right of two frames).
    EXPECT_EQ(mix16({0, 0, 0, 0}, src, 128, 128, 2), (std::vector<Sint16>{100, 100, 200, 200}));
    // g = 2 from phase 1: A feeds one sample, then the source moves on.
    EXPECT_EQ(mix16({0, 0, 0, 0}, src, 128, 128, 2 | (1u << 16)), (std::vector<Sint16>{100, 200, 200, 300}));
    // g = 4: one stored sample fills two stereo frames.
    EXPECT_EQ(mix16({0, 0, 0, 0, 0, 0, 0, 0}, src, 128, 128, 4),
              (std::vector<Sint16>{100, 100, 100, 100, 200, 200, 200, 200}));
}

TEST(PerSideMixing, AMonoDeviceMixesEverySampleAtTheLouderVolume) {
    testsupport::FakeAudioDevice device(44100, AUDIO_S16LSB, 1);
    // The louder of the two volumes is 90, and 1280 x 90 / 128 = 900.
    EXPECT_EQ(mix16({0, 0}, {1280, 1280}, 20, 90, 1), (std::vector<Sint16>{900, 900}));
}

TEST(PerSideMixing, NothingIsMixedWhileNoDeviceIsOpen) {
    // With no device there is no format to mix in, so the target comes back unchanged.
    EXPECT_EQ(mix16({1, 2}, {100, 100}, 128, 128, 1), (std::vector<Sint16>{1, 2}));
}

TEST(PerSideMixing, EachFormatCombinesAndSaturatesItsOwnWay) {
    struct {
        SDL_AudioFormat format;
        std::vector<Uint8> dst, src, expected; // two samples: left then right
    } const cases[] = {
        // 16-bit: 30000 + 30000 saturates at 32767, -30000 + -30000 at -32768 (hand-written little-endian bytes).
        {AUDIO_S16LSB, {0x30, 0x75, 0xD0, 0x8A}, {0x30, 0x75, 0xD0, 0x8A}, {0xFF, 0x7F, 0x00, 0x80}},
        {AUDIO_S16MSB, {0x75, 0x30, 0x8A, 0xD0}, {0x75, 0x30, 0x8A, 0xD0}, {0x7F, 0xFF, 0x80, 0x00}},
        // 8-bit unsigned: 200 + 200 is T[400] = 254, the top of SDL's mixing table; silence (128) adds nothing.
        {AUDIO_U8, {200, 128}, {200, 128}, {254, 128}},
        {AUDIO_S8, {100, 0x9C /* -100 */}, {100, 0x9C}, {127, 0x80 /* -128 */}},
        // 32-bit: 2e9 + 2e9 saturates; 5 + (-3) is 2.
        {AUDIO_S32LSB,
         {0x00, 0x94, 0x35, 0x77, 0x05, 0x00, 0x00, 0x00},
         {0x00, 0x94, 0x35, 0x77, 0xFD, 0xFF, 0xFF, 0xFF},
         {0xFF, 0xFF, 0xFF, 0x7F, 0x02, 0x00, 0x00, 0x00}},
        // float: 0.5 + 0.25 = 0.75, -1.0 + 0.5 = -0.5.
        {AUDIO_F32LSB,
         {0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0xBF},
         {0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x00, 0x3F},
         {0x00, 0x00, 0x40, 0x3F, 0x00, 0x00, 0x00, 0xBF}},
        {AUDIO_F32MSB,
         {0x3F, 0x00, 0x00, 0x00, 0xBF, 0x80, 0x00, 0x00},
         {0x3E, 0x80, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00},
         {0x3F, 0x40, 0x00, 0x00, 0xBF, 0x00, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        // The cases are const, so a copy takes the mix. Full volume and a replication of 1 leave
        // the samples unscaled, and only the adding and its limits are tested.
        std::vector<Uint8> dst = c.dst;
        SDL_MixAudioFormat2(dst.data(), c.src.data(), c.format, Uint32(dst.size()), 128, 128, 1);
        EXPECT_EQ(dst, c.expected) << "format " << std::hex << c.format;
    }
}

TEST(PerSideMixing, ScalingTruncatesTowardZero) {
    std::vector<Uint8> dst = {0, 0, 0, 0};
    const std::vector<Uint8> src = {0xFF, 0xFF, 0x01, 0x00}; // -1 and 1
    // At volume 64 the samples -1 and 1 become -0.5 and 0.5, and both must end as 0. A plain right
    // shift would turn -1 into -1 again and make quiet sound drift downwards.
    SDL_MixAudioFormat2(dst.data(), src.data(), AUDIO_S16LSB, 4, 64, 64, 1);
    EXPECT_EQ(dst, (std::vector<Uint8>{0, 0, 0, 0}));
    std::vector<Uint8> u8 = {128};
    const std::vector<Uint8> s8 = {0}; // -128 around the middle, at half volume: -64
    // The target holds 128, the unsigned silence, and 128 - 64 = 64.
    SDL_MixAudioFormat2(u8.data(), s8.data(), AUDIO_U8, 1, 64, 64, 1);
    EXPECT_EQ(u8[0], 64);
}

TEST(PerSideMixing, AnUnknownFormatSetsTheErrorAndMixesNothing) {
    std::vector<Uint8> dst = {1, 2}, src = {3, 4};
    // The old error is cleared so that the text compared below must come from this call.
    SDL_ClearError();
    SDL_MixAudioFormat2(dst.data(), src.data(), AUDIO_U16LSB, 2, 128, 128, 1);
    EXPECT_STREQ(SDL_GetError(), "SDL_MixAudio(): unknown audio format");
    EXPECT_EQ(dst, (std::vector<Uint8>{1, 2}));
}

TEST(BufferLevel, FullScaleReadsOneAndSilenceReadsZero) {
    testsupport::FakeAudioDevice device;
    // The level is the distance from the lowest to the highest sample over the full range of the
    // format: (32767 + 32768) / 65535 = 1.
    const std::vector<Sint16> square = {32767, 32767, -32768, -32768};
    EXPECT_FLOAT_EQ(SDL_GetAudioBufferLevel(reinterpret_cast<const Uint8*>(square.data()), 8), 1.0f);
    const std::vector<Sint16> silence(64, 0);
    EXPECT_FLOAT_EQ(SDL_GetAudioBufferLevel(reinterpret_cast<const Uint8*>(silence.data()), 128), 0.0f);
    // Here the distance is 32768, and 32768 / 65535 is a little over 0.5, hence the tolerance. A
    // length of 0 bytes has no samples and reads 0.
    const std::vector<Sint16> half = {16384, -16384};
    EXPECT_NEAR(SDL_GetAudioBufferLevel(reinterpret_cast<const Uint8*>(half.data()), 4), 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(SDL_GetAudioBufferLevel(reinterpret_cast<const Uint8*>(half.data()), 0), 0.0f);
}

TEST(BufferLevel, EachFormatHasItsOwnRange) {
    struct {
        SDL_AudioFormat format;
        std::vector<Uint8> bytes;
        float level;
    } const cases[] = {
        {AUDIO_U8, {0, 255}, 1.0f},
        {AUDIO_U8, {128, 128}, 0.0f},
        {AUDIO_S8, {0x80, 0x7F}, 1.0f},
        {AUDIO_S16MSB, {0x40, 0x00, 0xC0, 0x00}, 32768.0f / 65535.0f},
        {AUDIO_S32LSB, {0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0xC0}, 0.5f},
        {AUDIO_F32LSB, {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0xBF}, 1.0f},
    };
    for (const auto& c : cases) {
        // The level call takes its format from the open device, so each case opens its own. For
        // the 32-bit case the samples are 2^30 and -2^30: their distance of 2^31 is half of the
        // 2^32 range.
        testsupport::FakeAudioDevice device(44100, c.format, 2);
        EXPECT_NEAR(SDL_GetAudioBufferLevel(c.bytes.data(), Uint32(c.bytes.size())), c.level, 1e-6)
            << "format " << std::hex << c.format;
    }
}

TEST(BufferLevel, AnUnknownFormatReadsZeroWithTheErrorAndNoDeviceReadsZero) {
    const std::vector<Uint8> bytes = {0xFF, 0xFF, 0x00, 0x00};
    // This first call runs before the device below exists, so even loud bytes read 0.
    EXPECT_FLOAT_EQ(SDL_GetAudioBufferLevel(bytes.data(), 4), 0.0f);
    testsupport::FakeAudioDevice device(44100, AUDIO_U16LSB, 2);
    SDL_ClearError();
    EXPECT_FLOAT_EQ(SDL_GetAudioBufferLevel(bytes.data(), 4), 0.0f);
    EXPECT_STREQ(SDL_GetError(), "SDL_GetAudioBufferLevel(): unknown audio format");
}
