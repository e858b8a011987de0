/*
 * Packs buffers into LZ4 blocks and unpacks them again, checking the results against liblz4
 * itself. A block does not carry its unpacked length, so compress returns the pair of block and
 * length, and decompress needs both. Whatever cannot be unpacked to exactly that length has to
 * give an empty buffer. The tests with damaged blocks put them in heap copies of exact size and
 * capture the log, where refusals are counted.
 */
#include "kxlib/Tools/compression.h"

#include "tests/support/log_capture.h"

#include <gtest/gtest.h>
#include <lz4.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = compression::bytes_t;

// A fixed seed gives the same bytes on every run, so a failure can be repeated. Only the low 8
// bits of each random number are kept.
Bytes random_bytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out)
        b = uint8_t(rng());
    return out;
}

// Repetitive text: what asset files mostly are, and what LZ4 packs well.
Bytes text_like(size_t n) {
    // The index i * 7 / 5 runs 0, 1, 2, 4, 5, 7, so some letters are skipped, and the pattern
    // repeats after 220 bytes. The length minus one leaves out the terminating zero.
    static const char words[] = "ship planet colony research fleet star lane ";
    Bytes out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = uint8_t(words[(i * 7 / 5) % (sizeof(words) - 1)]);
    return out;
}

// A heap copy of exactly n bytes, so the sanitizer catches any read past the block.
std::unique_ptr<unsigned char[]> exact_copy(const unsigned char* data, size_t n) {
    std::unique_ptr<unsigned char[]> copy(new unsigned char[n ? n : 1]);
    if (n) std::memcpy(copy.get(), data, n);
    return copy;
}

} // namespace

TEST(Compression, RoundTripRestoresAnyBufferWithEitherPacker) {
    // The sizes run from one byte to 1 MiB and pass 64 KiB, the reach of an LZ4 match. Random
    // bytes hardly shrink and a block may even outgrow its input, so its size is checked against
    // LZ4_compressBound and not against the input size.
    const std::vector<Bytes> inputs = {
        Bytes{42},       random_bytes(15, 1),    random_bytes(16, 2), text_like(1000),
        Bytes(70000, 0), random_bytes(65543, 3), text_like(1 << 20),
    };
    for (const Bytes& input : inputs) {
        for (bool high : {false, true}) {
            const compression::packed_t packed = compression::compress(input, high);
            EXPECT_EQ(packed.second, input.size());
            ASSERT_FALSE(packed.first.empty()) << input.size();
            EXPECT_LE(packed.first.size(), size_t(LZ4_compressBound(int(input.size()))));
            EXPECT_EQ(compression::decompress(packed), input) << input.size() << " high " << high;
        }
    }
    // The plain std::vector form packs the same.
    const Bytes text = text_like(777);
    const std::vector<unsigned char> plain(text.begin(), text.end());
    EXPECT_EQ(compression::compress(plain, false).first, compression::compress(text, false).first);
    // Repetitive data actually shrink.
    EXPECT_LT(compression::compress(text_like(1 << 20), false).first.size(), size_t(1 << 18));
}

TEST(Compression, NothingPacksToAnEmptyBlockAndUnpacksToNothing) {
    const std::vector<unsigned char> nothing;
    const compression::packed_t a = compression::compress(nothing, false);
    EXPECT_TRUE(a.first.empty());
    EXPECT_EQ(a.second, 0u);
    EXPECT_TRUE(compression::decompress(a).empty());

    // Null data keep the stated size, as the packer was asked for it.
    const compression::packed_t b = compression::compress(nullptr, 10, true);
    EXPECT_TRUE(b.first.empty());
    EXPECT_EQ(b.second, 10u);
    EXPECT_TRUE(compression::decompress(b).empty());

    const unsigned char one = 1;
    // The three calls leave out one argument each: the data, the block size and the unpacked
    // length.
    EXPECT_TRUE(compression::decompress(nullptr, 5, 5).empty());
    EXPECT_TRUE(compression::decompress(&one, 0, 5).empty());
    EXPECT_TRUE(compression::decompress(&one, 1, 0).empty());
}

TEST(Compression, WrongUnpackedLengthGivesEmptyNotPartial) {
    testsupport::LogCapture log;
    const Bytes input = text_like(5000);
    const compression::packed_t packed = compression::compress(input, false);
    // The right length is 5000. One byte less and one byte more are refused just like lengths far
    // off, and each of the four refusals logs one line.
    for (unsigned long length : {4999ul, 5001ul, 1ul, 10000ul}) {
        EXPECT_TRUE(compression::decompress(packed.first.data(), packed.first.size(), length).empty())
            << length;
    }
    EXPECT_EQ(log.count("compression: damaged LZ4 block"), 4);
}

TEST(Compression, BlocksAreThoseOfLiblz4InBothDirections) {
    const Bytes input = text_like(30000);
    // A buffer of LZ4_compressBound bytes holds the worst case, so packing cannot fail for want of
    // room. The block itself is only the first n bytes of it.
    std::vector<char> theirs(size_t(LZ4_compressBound(int(input.size()))));
    const int n = LZ4_compress_default(reinterpret_cast<const char*>(input.data()), theirs.data(),
                                       int(input.size()), int(theirs.size()));
    ASSERT_GT(n, 0);
    EXPECT_EQ(compression::decompress(theirs.data(), unsigned(n), input.size()), input);

    const compression::packed_t ours = compression::compress(input, true);
    std::vector<char> back(input.size());
    // LZ4_decompress_safe returns the number of bytes it wrote, or a negative number for a damaged
    // block, so equality with the input size covers both.
    ASSERT_EQ(LZ4_decompress_safe(reinterpret_cast<const char*>(ours.first.data()), back.data(),
                                  int(ours.first.size()), int(back.size())),
              int(input.size()));
    EXPECT_EQ(0, std::memcmp(back.data(), input.data(), input.size()));
}

TEST(Compression, TruncatedBlocksNeverReadPastTheirEnd) {
    testsupport::LogCapture log;
    const Bytes input = text_like(3000);
    const compression::packed_t packed = compression::compress(input, false);
    // The cuts run from 1 to one byte short of the whole block. A block of 100 bytes would give 99
    // prefixes, hence 99 refusals and 99 log lines.
    for (size_t cut = 1; cut < packed.first.size(); ++cut) {
        auto prefix = exact_copy(packed.first.data(), cut);
        EXPECT_TRUE(compression::decompress(prefix.get(), cut, input.size()).empty()) << cut;
    }
    // One line for each refusal.
    EXPECT_EQ(log.lines().size(), packed.first.size() - 1);
}

TEST(Compression, GarbageBlocksGiveEmptyOrExactlyTheLengthAsked) {
    testsupport::LogCapture log;
    for (uint32_t seed = 0; seed < 300; ++seed) {
        // Seeds 0 to 299 give blocks of 1 to 97 bytes and lengths of 1 to 5000. Seed 299, for
        // example, gives 9 bytes and a length of 1064. Random bytes may happen to form a valid
        // block, so a full result is accepted as well as an empty one.
        const Bytes garbage = random_bytes(1 + seed % 97, seed);
        auto copy = exact_copy(garbage.data(), garbage.size());
        const unsigned long length = 1 + (seed * 37) % 5000;
        const Bytes out = compression::decompress(copy.get(), garbage.size(), length);
        EXPECT_TRUE(out.empty() || out.size() == length) << seed;
    }
    // A damaged byte in the middle of a real block.
    const Bytes input = text_like(4000);
    Bytes damaged = compression::compress(input, false).first;
    for (size_t i = 0; i < damaged.size(); i += 3) {
        Bytes d = damaged;
        // XOR with a value other than zero always changes the byte. If it was a literal, the block
        // still unpacks to its full length with one wrong byte, so only the size can be checked.
        d[i] ^= 0xA5;
        auto copy = exact_copy(d.data(), d.size());
        const Bytes out = compression::decompress(copy.get(), d.size(), input.size());
        EXPECT_TRUE(out.empty() || out.size() == input.size()) << i;
    }
}

TEST(Compression, HostileLengthsAreRefusedBeforeAllocating) {
    testsupport::LogCapture log;
    const Bytes packed = compression::compress(text_like(100), false).first;
    // Beyond liblz4's int sizes, and beyond what any block of this length can expand to.
    for (unsigned long length : {0xFFFFFFFFul, 1ul << 40, packed.size() * 255ul + 255ul}) {
        EXPECT_TRUE(compression::decompress(packed.data(), packed.size(), length).empty()) << length;
    }
    EXPECT_EQ(log.count("compression: cannot unpack"), 3);
}

TEST(Compression, TheExpansionLimitAdmitsTheMostPackableData) {
    // Zeros pack as tightly as LZ4 can; the refusal of impossible lengths must not touch them.
    const Bytes zeros(8 << 20, 0);
    const compression::packed_t packed = compression::compress(zeros, true);
    EXPECT_EQ(compression::decompress(packed), zeros);
    EXPECT_EQ(compression::decompress(compression::compress(zeros, false)), zeros);
}
