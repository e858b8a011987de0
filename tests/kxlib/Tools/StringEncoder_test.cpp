/*
 * Checks the StringEncoder functions against published known answers, against zlib and libtomcrypt
 * as independent references, and against their own inverses. Helpers turn hex into bytes, generate
 * repeatable pseudo-random input and feed a checksum stream in chosen piece sizes. Tests that
 * depend on the key in use or on scrambler state run in a fixture that resets both
 * cipher_constants and StringEncoder around every test. The RSA tests extend that fixture with one
 * key pair shared by the suite, pass its public half through the stored form that rsa_encode
 * reads, and use the private half to open or sign data.
 */
#include "kxlib/Tools/StringEncoder.h"

#include "kxlib/Tools/cipher_constants.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>
#include <tomcrypt.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Takes two digits per byte. A lone last digit is ignored, and std::stoi throws on a pair that
// does not start with a hex digit.
std::string from_hex_text(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

std::string to_hex_text(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The loop variable is unsigned so that the shift cannot go negative: 0xf9 gives indexes 15
    // and 9, where a signed char would index before the table.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The standard fixes the output of std::mt19937, so a given size and seed give the same bytes on
// every run and a failure can be repeated. Each byte is the low 8 bits of one draw, so a shorter
// string is a prefix of a longer one with the same seed.
std::string random_string(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char& c : out)
        c = char(rng());
    return out;
}

// The reference value for the checksum tests. The leading :: picks zlib's global function, and 0
// is the starting value zlib expects for a new checksum.
unsigned zlib_crc(const std::string& s) {
    return unsigned(::crc32(0L, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size())));
}

// The reader of crc32stream gets only an unsigned of context: the data and piece sizes live here.
struct ChunkedSource {
    std::string data;
    // Sizes offered in turn and reused from the start when they run out. The list must not be
    // empty while data remains, because its size is a divisor, and a piece of 0 would look like
    // the end of the stream.
    std::vector<unsigned> pieces;
    size_t position = 0;
    size_t next_piece = 0;
    // Added to the returned count without any bytes being written, which imitates a reader that
    // overstates what it delivered.
    unsigned claim_extra = 0;
} source;

// Hands out the next piece of the shared source and advances it. The result 0 marks the end, and
// that early return skips claim_extra, so even an overstating source finishes.
unsigned read_piece(char* buffer, unsigned capacity, unsigned) {
    if (source.position >= source.data.size()) return 0;
    unsigned n = source.pieces[source.next_piece++ % source.pieces.size()];
    // A piece is cut to the buffer and to what is left: with 10001 bytes, a piece size of 5000 and
    // a capacity of 4096, the reads give 4096, 4096 and 1809.
    n = unsigned(std::min<size_t>({n, capacity, source.data.size() - source.position}));
    std::copy_n(source.data.data() + source.position, n, buffer);
    source.position += n;
    return n + source.claim_extra;
}

// The key in use, the RSA key and the scrambler position outlive a single test. Resetting before
// and after keeps a test from inheriting them and from leaving its own settings to tests outside
// this fixture.
struct CipherState : ::testing::Test {
    void SetUp() override {
        cipher_constants::reset();
        StringEncoder::reset();
    }
    void TearDown() override {
        cipher_constants::reset();
        StringEncoder::reset();
    }
};

using StringEncoderScrambler = CipherState;

} // namespace

// Checksums.

TEST(StringEncoderCrc, EqualsZlibOverWholeBuffers) {
    EXPECT_EQ(StringEncoder::crc32(""), 0u);
    EXPECT_EQ(StringEncoder::crc32buf(nullptr, 0), 0u);
    EXPECT_EQ(StringEncoder::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(StringEncoder::crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
    // The sizes include 4096 and 4097, on either side of the 4096-byte buffer that the stream
    // version uses, and very short inputs.
    for (size_t n : {1u, 3u, 255u, 4096u, 4097u, 100000u}) {
        const std::string s = random_string(n, unsigned(n));
        EXPECT_EQ(StringEncoder::crc32(s), zlib_crc(s)) << n;
        EXPECT_EQ(StringEncoder::crc32buf(s.data(), s.size()), zlib_crc(s)) << n;
    }
}

TEST(StringEncoderCrc, StreamEqualsZlibForAnyChunking) {
    const std::vector<std::vector<unsigned>> chunkings = {
        {1}, {2}, {3}, {7}, {4095}, {4096}, {5000}, {1, 4096, 13, 2000, 4095}, {17, 1, 1, 900},
    };
    for (size_t n : {0u, 1u, 4096u, 10001u, 70000u}) {
        for (const auto& pieces : chunkings) {
            // Assigning a whole new object also puts position, next_piece and claim_extra back to
            // zero. Without that, the second chunking would start at the end of the data and read
            // nothing.
            source = ChunkedSource{random_string(n, 7), pieces};
            EXPECT_EQ(StringEncoder::crc32stream(read_piece, 0), zlib_crc(source.data))
                << n << " " << pieces[0];
        }
    }
}

// updateCRC32 does neither the initial nor the final inversion, so a caller going byte by byte
// must start from all ones and invert the result, as done here.
TEST(StringEncoderCrc, StepsComposeToTheWholeChecksum) {
    const std::string s = "checksum of a file read byte by byte";
    unsigned crc = 0xFFFFFFFFu;
    for (unsigned char c : s)
        crc = StringEncoder::updateCRC32(c, crc);
    EXPECT_EQ(~crc, zlib_crc(s));
    // One step without inversion: the table entry for 'a' (0x61) of the reflected polynomial.
    EXPECT_EQ(StringEncoder::updateCRC32('a', 0), 0x3AB551CEu);
}

TEST(StringEncoderCrc, ReaderClaimingMoreThanItsBufferIsClampedAndLogged) {
    testsupport::LogCapture log;
    source = ChunkedSource{random_string(8192, 3), {4096}};
    source.claim_extra = 100;
    // Only the buffer's bytes count.
    EXPECT_EQ(StringEncoder::crc32stream(read_piece, 0), zlib_crc(source.data));
    // 8192 bytes in pieces of 4096 take two reads, each claiming 4096 + 100 = 4196, hence two log
    // entries. The third read returns a plain 0 and logs nothing.
    EXPECT_EQ(log.count("crc32stream: the reader claims 4196 bytes of a 4096-byte buffer"), 2);
}

// Text encodings.

TEST(StringEncoderBase64, KnownEncodingsInBothAlphabets) {
    // The decoder is not told which alphabet it gets, so both columns must decode to the same
    // data. The pair fb ff is there because it reaches the two characters that differ: its bits
    // split into 62, 63 and 60, giving \"+/8=\" or \"-_8\".
    struct Case {
        std::string data, standard, urlsafe;
    } cases[] = {
        {"", "", ""},
        {"f", "Zg==", "Zg"},
        {"fo", "Zm8=", "Zm8"},
        {"foo", "Zm9v", "Zm9v"},
        {"foob", "Zm9vYg==", "Zm9vYg"},
        {"fooba", "Zm9vYmE=", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
        {"\xfb\xff", "+/8=", "-_8"},
        {std::string("\0\0\0", 3), "AAAA", "AAAA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringEncoder::base64_encode(c.data, false), c.standard) << c.standard;
        EXPECT_EQ(StringEncoder::base64_encode(c.data, true), c.urlsafe) << c.standard;
        EXPECT_EQ(StringEncoder::base64_decode(c.standard), c.data) << c.standard;
        EXPECT_EQ(StringEncoder::base64_decode(c.urlsafe), c.data) << c.urlsafe;
    }
    // A null pointer gives an empty result even though the length says 4.
    EXPECT_EQ(StringEncoder::base64_encode(nullptr, 4, false), "");
}

TEST(StringEncoderBase64, PaddingOfOneTwoAndThreeBytesIsTwoOneAndNone) {
    const int expected_padding[] = {2, 1, 0};
    for (unsigned n = 1; n <= 3; ++n) {
        const std::string text = StringEncoder::base64_encode(std::string(n, 'x'), false);
        EXPECT_EQ(text.size(), 4u);
        EXPECT_EQ(std::count(text.begin(), text.end(), '='), expected_padding[n - 1]) << n;
        // Padding sits only at the end, so the first '=' is at 4 minus its count: one byte gives
        // two characters and \"==\" from index 2. With no padding, find reports npos.
        EXPECT_EQ(text.find('='), expected_padding[n - 1] ? 4u - expected_padding[n - 1] : std::string::npos);
    }
    // The URL-safe form drops the padding: 2 bytes give 3 characters.
    EXPECT_EQ(StringEncoder::base64_encode(std::string("\xfb\xff"), true).size(), 3u);
}

TEST(StringEncoderBase64, UrlSafeFormRoundTripsAnyBytes) {
    // Lengths from 0 to 69 cover every remainder modulo 3, so the decoder has to recover the exact
    // length from unpadded text ending in a full group, two characters or three.
    for (unsigned n = 0; n < 70; ++n) {
        const std::string data = random_string(n, 100 + n);
        const std::string text = StringEncoder::base64_encode(data, true);
        EXPECT_EQ(text.find_first_of("+/="), std::string::npos) << n;
        EXPECT_EQ(StringEncoder::base64_decode(text), data) << n;
        EXPECT_EQ(StringEncoder::base64_decode(StringEncoder::base64_encode(data, false)), data) << n;
    }
}

TEST(StringEncoderBase64, AlphabetsMixAndGarbageDecodesAsZeroWithoutHarm) {
    // '+' and '-' are both 62, '/' and '_' both 63.
    EXPECT_EQ(StringEncoder::base64_decode("+-8="), "\xfb\xef");
    // 62, 62 and 60 are the bits 111110 111110 1111, which regroup to fb ef. Swapping the two
    // alphabets' characters must not change that.
    EXPECT_EQ(StringEncoder::base64_decode("-+8="), "\xfb\xef");
    EXPECT_EQ(StringEncoder::base64_decode("/_8="), StringEncoder::base64_decode("_/8="));
    // Text is completed with '=' to a multiple of 4, and padding removes at most two of a group's
    // three bytes. In \"Q*==\" the Q is 16 and the unknown character 0, so the bits 010000 00 give
    // 0x40, '@'.
    struct Case {
        std::string text, bytes;
    } cases[] = {
        {"QQ==", "A"},
        {"Q*==", "@"}, // '*' counts 0
        {"*A==", std::string(1, '\0')},
        {"A", std::string(1, '\0')}, // completed to "A==="
        {"QUI", "AB"},               // completed to "QUI="
        {"=", std::string(1, '\0')}, // "====": 3 - 2 bytes
        {"====", std::string(1, '\0')},
        {std::string("\xff\x80\0!", 4), std::string(3, '\0')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringEncoder::base64_decode(c.text), c.bytes) << to_hex_text(c.text);
    for (uint32_t seed = 0; seed < 200; ++seed) {
        const std::string garbage = random_string(seed % 23, seed);
        // Rounds the length up to whole groups of 4, each worth at most 3 bytes: 5 characters
        // become 8 and may decode to no more than 6 bytes.
        const size_t padded = (garbage.size() + 3) / 4 * 4;
        EXPECT_LE(StringEncoder::base64_decode(garbage).size(), padded / 4 * 3) << seed;
    }
}

TEST(StringEncoderUrl, EncodesEverythingButLettersDigitsAndTheAllowedSet) {
    // The allowed column extends the unescaped set for that call only, which is why '-' stays in
    // one row and becomes %2d in another. Escapes are written with lowercase digits.
    struct Case {
        std::string text, allowed, encoded;
    } cases[] = {
        {"a b", "", "a%20b"},
        {"caf\xe9", "", "caf%e9"},
        {"name=Zo\xc3\xab&x", "", "name%3dZo%c3%ab%26x"},
        {"a-b_c.d~", "-_.~", "a-b_c.d~"},
        {"a-b", "", "a%2db"},
        {"/path/to", "/", "/path/to"},
        {"", "", ""},
        {std::string("\0", 1), "", "%00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringEncoder::url_encode(c.text, c.allowed), c.encoded) << c.encoded;
        EXPECT_EQ(StringEncoder::url_decode(c.encoded), c.text) << c.encoded;
    }
    // With nothing extra allowed, '%' itself is escaped too, so decoding cannot mistake data for
    // an escape. The string includes the zero byte, so lengths must be carried rather than found
    // by a terminator.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(StringEncoder::url_decode(StringEncoder::url_encode(all, "")), all);
}

TEST(StringEncoderUrl, DecodingKeepsPlusAndDropsAShortPercent) {
    // An escape needs two characters after the percent sign. With fewer, only the sign is dropped,
    // so \"ab%4\" keeps its 4. In \"%%41\" the second '%' and the 4 are taken as the digits and
    // the 1 remains as text; its literal is split so that the compiler does not read the 1 as part
    // of the hex escape.
    struct Case {
        std::string encoded, text;
    } cases[] = {
        {"%E9%e9", "\xe9\xe9"},
        {"a+b", "a+b"},
        {"abc%", "abc"},
        {"ab%4", "ab4"},
        {"%", ""},
        {"%%41", "\xe4"
                 "1"}, // a bad digit gives a meaningless byte; both characters are consumed
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringEncoder::url_decode(c.encoded), c.text) << c.encoded;
}

TEST(StringEncoderHex, DigitsBothWays) {
    EXPECT_EQ(StringEncoder::to_hex(0), '0');
    EXPECT_EQ(StringEncoder::to_hex(10), 'a');
    EXPECT_EQ(StringEncoder::to_hex(char(0x3f)), 'f'); // low 4 bits only
    EXPECT_EQ(StringEncoder::to_hex(char(0xf9)), '9');
    EXPECT_EQ(StringEncoder::from_hex('7'), 7);
    EXPECT_EQ(StringEncoder::from_hex('a'), 10);
    EXPECT_EQ(StringEncoder::from_hex('F'), 15);
}

// Digests and ciphers.

TEST(StringEncoderDigest, Sha1MatchesFipsKnownAnswers) {
    // The 56-letter message matters because SHA-1 padding adds at least 9 bytes, which pushes it
    // past one 64-byte block. The million-letter message runs through many blocks.
    struct Case {
        std::string message, digest;
    } cases[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases) {
        const std::string digest = StringEncoder::sha1_hash(c.message);
        // The digest is returned as 20 raw bytes, not as hex text, so it is converted before the
        // comparison.
        EXPECT_EQ(digest.size(), 20u);
        EXPECT_EQ(to_hex_text(digest), c.digest) << c.message.substr(0, 10);
    }
}

TEST(StringEncoderDigest, Sha256MatchesFipsKnownAnswers) {
    struct Case {
        std::string message, digest;
    } cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const Case& c : cases) EXPECT_EQ(to_hex_text(StringEncoder::sha256_hash(c.message)), c.digest) << c.message;
}

TEST(StringEncoderRandom, TheKernelsBytesComeInTheCountAskedAndDifferEachTime) {
    const std::string a = StringEncoder::random_bytes(32), b = StringEncoder::random_bytes(32);
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(b.size(), 32u);
    // Two equal 32-byte results would be a chance of 1 in 2 to the power 256, so equality here
    // means the source repeats itself.
    EXPECT_NE(a, b);
    EXPECT_TRUE(StringEncoder::random_bytes(0).empty());
}

// A signing key signs a digest that its public point verifies; another digest, another key, a changed signature or
// anything malformed does not verify.
TEST(StringEncoderSignature, AnEcdsaSignatureVerifiesOnlyForItsDigestAndKey) {
    std::string key, point, other_key, other_point;
    ASSERT_TRUE(StringEncoder::ecdsa_make_key(key, point));
    ASSERT_TRUE(StringEncoder::ecdsa_make_key(other_key, other_point));
    // One leading format byte plus two 32-byte coordinates make 65.
    EXPECT_EQ(point.size(), 65u);
    EXPECT_EQ(uint8_t(point[0]), 4) << "an uncompressed point";
    EXPECT_NE(point, other_point);
    const std::string digest = StringEncoder::sha256_hash("the seat of empire 2");
    const std::string signature = StringEncoder::ecdsa_sign(key, digest);
    ASSERT_EQ(signature.size(), 64u);
    EXPECT_TRUE(StringEncoder::ecdsa_verify(point, digest, signature));
    EXPECT_FALSE(StringEncoder::ecdsa_verify(other_point, digest, signature)) << "another key's point";
    EXPECT_FALSE(StringEncoder::ecdsa_verify(point, StringEncoder::sha256_hash("empire 3"), signature));
    std::string changed = signature;
    // Flipping one bit guarantees a different byte while keeping the length, so the rejection must
    // come from the verification itself and not from a size check.
    changed[10] = char(changed[10] ^ 1);
    EXPECT_FALSE(StringEncoder::ecdsa_verify(point, digest, changed));
    EXPECT_FALSE(StringEncoder::ecdsa_verify(point, digest, signature.substr(0, 63)));
    EXPECT_FALSE(StringEncoder::ecdsa_verify(point.substr(1), digest, signature));
    // This point has the right length and the right leading byte, so only its coordinates can get
    // it refused.
    EXPECT_FALSE(StringEncoder::ecdsa_verify(std::string(65, '\4'), digest, signature));
    // ECDSA requires both numbers of a signature to be at least 1, so an all-zero signature must
    // fail for any digest and key.
    EXPECT_FALSE(StringEncoder::ecdsa_verify(point, digest, std::string(64, '\0')));
    EXPECT_TRUE(StringEncoder::ecdsa_sign(key, "short").empty()) << "only a 32-byte digest is signed";
    EXPECT_TRUE(StringEncoder::ecdsa_sign("not a key", digest).empty());
    EXPECT_TRUE(StringEncoder::ecdsa_sign(point, digest).empty()) << "a public point signs nothing";
}

// The key length selects the AES variant: 16, 24 or 32 bytes, despite the 256 in the function's
// name. The last argument is true to encipher and false to decipher.
TEST(StringEncoderCipher, AesMatchesFipsKnownAnswersForEveryKeySize) {
    // FIPS 197 appendix C: plaintext 00112233..ff, keys 000102.. of 16, 24 and 32 bytes.
    const std::string plain = from_hex_text("00112233445566778899aabbccddeeff");
    struct Case {
        std::string key, cipher;
    } cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const Case& c : cases) {
        const std::string key = from_hex_text(c.key);
        // The plaintext is exactly one block, so this also shows that no extra padding block is
        // added to input that already fits.
        EXPECT_EQ(to_hex_text(StringEncoder::aes256_encdec(plain, key, true)), c.cipher) << c.key.size();
        EXPECT_EQ(StringEncoder::aes256_encdec(from_hex_text(c.cipher), key, false), plain) << c.key.size();
    }
}

TEST(StringEncoderCipher, AesPadsWithZerosToWholeBlocksEachEncipheredAlone) {
    const std::string key(32, 'k');
    const std::string data = "seventeen bytes!!";
    ASSERT_EQ(data.size(), 17u);
    const std::string sealed = StringEncoder::aes256_encdec(data, key, true);
    EXPECT_EQ(sealed.size(), 32u);
    // Deciphering leaves the 15 zero bytes in place, since zero padding cannot be told from data
    // ending in zeros. A caller that needs the exact length must carry it separately.
    EXPECT_EQ(StringEncoder::aes256_encdec(sealed, key, false), data + std::string(15, '\0'));
    // ECB: equal blocks give equal output.
    const std::string twice = StringEncoder::aes256_encdec(std::string(32, 'x'), key, true);
    EXPECT_EQ(twice.substr(0, 16), twice.substr(16));
    EXPECT_EQ(StringEncoder::aes256_encdec(std::string(16, 'x'), key, true), twice.substr(0, 16));
}

TEST(StringEncoderCipher, AesGivesEmptyForNoDataOrAKeyItRefuses) {
    testsupport::LogCapture log;
    EXPECT_EQ(StringEncoder::aes256_encdec("", std::string(32, 'k'), true), "");
    for (size_t key_size : {0u, 15u, 17u, 33u})
        EXPECT_EQ(StringEncoder::aes256_encdec("data", std::string(key_size, 'k'), true), "") << key_size;
    // The four refused key sizes log one entry each. The call with empty data and a valid key adds
    // none.
    EXPECT_EQ(log.count("aes256_encdec: AES refuses a key"), 4);
}

// Keystreams.

TEST(StringEncoderKeystream, IntegerHashIsPinned) {
    // Fixed: every stored scrambled value and enciphered asset depends on these.
    struct Case {
        unsigned in, out;
    } cases[] = {{0u, 0u}, {1u, 0x688990c0u}, {2u, 0xd1132181u}, {0xdeadbeefu, 0xe628c683u}};
    for (const Case& c : cases)
        EXPECT_EQ(StringEncoder::inthash(c.in), c.out) << c.in;
    // Seed 0 stands for the key in use, so a different default would also change what seed 0
    // produces where no other key has been set.
    EXPECT_EQ(cipher_constants::default_crypt_key, 0x5a17c3e9u);
}

TEST_F(StringEncoderScrambler, ScramblerKeepsTheLengthAndRestoresTheInput) {
    // Bytes of "Hello" scrambled under the default seed, worked out by hand from the word arithmetic.
    EXPECT_EQ(to_hex_text(StringEncoder::raw_encdec("Hello", 0, true)), "e846c4d606");
    for (unsigned seed : {0u, 1u, 0x12345678u, 0xffffffffu}) {
        // Lengths 1 to 33 cover each possible remainder after whole 4-byte words. Unlike the AES
        // function, the scrambler never pads, so the output must be as long as the input.
        for (unsigned n = 1; n < 34; ++n) {
            const std::string data = random_string(n, seed + n);
            const std::string scrambled = StringEncoder::raw_encdec(data, seed, true);
            EXPECT_EQ(scrambled.size(), data.size());
            EXPECT_EQ(StringEncoder::raw_encdec(scrambled, seed, false), data) << seed << " " << n;
        }
    }
    EXPECT_EQ(StringEncoder::raw_encdec("", 5, true), "");
}

TEST_F(StringEncoderScrambler, ScramblerSeedZeroMeansTheKeyInUse) {
    const std::string data = "stored key bytes";
    EXPECT_EQ(StringEncoder::raw_encdec(data, 0, true),
              StringEncoder::raw_encdec(data, cipher_constants::cryptKey(), true));
    EXPECT_NE(StringEncoder::raw_encdec(data, 0, true), StringEncoder::raw_encdec(data, 1, true));

    // From here seed 0 must follow the new key at once. The fixture puts the default back
    // afterwards.
    cipher_constants::setCryptKey(0x0badf00du);
    EXPECT_EQ(StringEncoder::raw_encdec(data, 0, true), StringEncoder::raw_encdec(data, 0x0badf00du, true));
}

TEST_F(StringEncoderScrambler, NextkeyContinuesTheScramblerStream) {
    // The first word is added H(seed); nextkey then continues from there.
    const std::string zeros(4, '\0');
    // Scrambling four zero bytes leaves the bare first stream word in the output, and also sets
    // the state that nextkey reads below. Another scrambler call in between would move that state
    // and break the last check.
    const std::string first = StringEncoder::raw_encdec(zeros, 77, true);
    const unsigned h = StringEncoder::inthash(77);
    // The word is stored low byte first, whatever the byte order of the machine.
    EXPECT_EQ(first, std::string({char(h), char(h >> 8), char(h >> 16), char(h >> 24)}));
    EXPECT_EQ(StringEncoder::nextkey(), StringEncoder::inthash(h));
}

TEST(StringEncoderAssetCipher, KeystreamIsPinned) {
    // First two blocks for key 0x0123456789abcdef and seed 0x1234, worked out from the block rule.
    std::string data(32, '\0');
    // The buffer is changed in place. Over zero bytes the output is the keystream itself, so the
    // expected text shows two 16-byte blocks directly.
    StringEncoder::file_encdec(data.data(), int(data.size()), 0x0123456789abcdeful, 0x1234, 0);
    EXPECT_EQ(to_hex_text(data), "e0ee057717d06914fdfd687c3098033e1e152febf976c928545e8c028c9512db");
}

TEST(StringEncoderAssetCipher, SplitByOffsetEqualsOneWholeCallAndTwiceRestores) {
    const unsigned long key = 0xfedcba9876543210ul;
    const std::string plain = random_string(41, 9);
    std::string whole = plain;
    StringEncoder::file_encdec(whole.data(), 41, key, 99, 0);
    EXPECT_NE(whole, plain);

    std::string split = plain;
    // The tail is done before the head, and the cut at 5 falls inside a 16-byte block. The result
    // can match only if the stream depends on the offset alone and not on earlier calls.
    StringEncoder::file_encdec(split.data() + 5, 36, key, 99, 5);
    StringEncoder::file_encdec(split.data(), 5, key, 99, 0);
    EXPECT_EQ(split, whole);

    // Enciphering and deciphering are the same operation, so a second pass with the same key, seed
    // and offset restores the data.
    StringEncoder::file_encdec(whole.data(), 41, key, 99, 0);
    EXPECT_EQ(whole, plain);
}

TEST(StringEncoderAssetCipher, AnyRangeAtItsOffsetMatchesTheWholeStream) {
    const unsigned long key = 0x1122334455667788ul;
    const std::string plain = random_string(200, 11);
    std::string whole = plain;
    StringEncoder::file_encdec(whole.data(), int(whole.size()), key, 5, 0);
    // Steps of 3 reach every position within a 16-byte block. The largest range ends at 69 + 130 =
    // 199, inside the 200 bytes; a larger offset or length would make substr return less than the
    // length passed to file_encdec.
    for (int offset = 0; offset < 70; offset += 3) {
        for (int length : {1, 2, 3, 4, 5, 15, 16, 17, 33, 64, 130}) {
            std::string piece = plain.substr(size_t(offset), size_t(length));
            StringEncoder::file_encdec(piece.data(), length, key, 5, offset);
            EXPECT_EQ(piece, whole.substr(size_t(offset), size_t(length))) << offset << "+" << length;
        }
    }
}

TEST(StringEncoderAssetCipher, KeyAndSeedBothChangeTheStream) {
    const std::string zeros(64, '\0');
    auto stream = [&](unsigned long key, unsigned seed) {
        std::string s = zeros;
        StringEncoder::file_encdec(s.data(), int(s.size()), key, seed, 0);
        return s;
    };
    EXPECT_NE(stream(1, 2), stream(1, 3));
    EXPECT_NE(stream(1, 2), stream(2, 2));
    EXPECT_NE(stream(1ul << 40, 2), stream(1, 2));
    // Blocks differ from each other.
    const std::string s = stream(1, 2);
    EXPECT_NE(s.substr(0, 16), s.substr(16, 16));
}

TEST(StringEncoderAssetCipher, EmptyOrInvalidRangesLeaveDataAlone) {
    const std::string plain = "untouched";
    std::string data = plain;
    // A zero length, a negative length, a negative offset and a null buffer must each return
    // without touching anything.
    StringEncoder::file_encdec(data.data(), 0, 1, 1, 0);
    StringEncoder::file_encdec(data.data(), -4, 1, 1, 0);
    StringEncoder::file_encdec(data.data(), int(data.size()), 1, 1, -1);
    StringEncoder::file_encdec(nullptr, 10, 1, 1, 0);
    EXPECT_EQ(data, plain);
    // The last offsets a signed 32-bit stream has.
    std::string tail = plain;
    // The 9 bytes start at 2147483638, so offset plus length is exactly 0x7fffffff, the largest
    // signed 32-bit value. The second call undoes the first, which shows that both handled the
    // range alike.
    StringEncoder::file_encdec(tail.data(), int(tail.size()), 1, 1, 0x7fffffff - int(tail.size()));
    StringEncoder::file_encdec(tail.data(), int(tail.size()), 1, 1, 0x7fffffff - int(tail.size()));
    EXPECT_EQ(tail, plain);
}

// RSA with a throwaway key pair made here; no private key is stored anywhere.

namespace {

// The key pair is made once and shared by the tests of this suite, which only read it. The
// per-test resets inherited from CipherState still run and do not affect it.
struct StringEncoderRsa : CipherState {
    static rsa_key pair;
    static std::string public_der;
    static int sprng_idx;

    static void SetUpTestSuite() {
        // This must come first: libtomcrypt needs a math provider before it can make an RSA key,
        // and find_hash needs SHA-1 registered. The fixture itself registers only the random
        // generator.
        StringEncoder::inittomcrypt();
        sprng_idx = register_prng(&sprng_desc);
        ASSERT_GE(sprng_idx, 0);
        ASSERT_EQ(rsa_make_key(nullptr, sprng_idx, 1024 / 8, 65537, &pair), CRYPT_OK);
        unsigned char der[1024];
        // Holds the buffer's capacity going in and the number of bytes written coming out, as with
        // the other libtomcrypt calls below.
        unsigned long length = sizeof(der);
        ASSERT_EQ(rsa_export(der, &length, PK_PUBLIC | PK_STD, &pair), CRYPT_OK);
        public_der.assign(reinterpret_cast<char*>(der), length);
    }
    static void TearDownTestSuite() { rsa_free(&pair); }

    // The stored form: the DER key scrambled under the default seed, in base64.
    static std::string stored_form() {
        // Seed 0 takes the key in use at the moment of the call, so this has to run under the same
        // key that rsa_encode will later use to unscramble it.
        return StringEncoder::base64_encode(StringEncoder::raw_encdec(public_der, 0, true), false);
    }

    // Signs the SHA-1 digest rather than the message, with PKCS #1 v1.5 padding, which is the form
    // rsa_check_signature is tested against. EXPECT is used because an ASSERT cannot return from a
    // function that has a result.
    static std::string sign(const std::string& message) {
        const std::string digest = StringEncoder::sha1_hash(message);
        unsigned char sig[512];
        unsigned long length = sizeof(sig);
        EXPECT_EQ(rsa_sign_hash_ex(reinterpret_cast<const unsigned char*>(digest.data()), digest.size(), sig,
                                   &length, LTC_PKCS_1_V1_5, nullptr, sprng_idx, find_hash("sha1"), 0, &pair),
                  CRYPT_OK);
        return std::string(reinterpret_cast<char*>(sig), length);
    }

    static std::string rsa_decrypt(const std::string& block) {
        unsigned char out[256];
        unsigned long length = sizeof(out);
        int valid = 0;
        const int err =
            rsa_decrypt_key_ex(reinterpret_cast<const unsigned char*>(block.data()), block.size(), out,
                               &length, nullptr, 0, find_hash("sha1"), LTC_PKCS_1_OAEP, &valid, &pair);
        // Both values matter: the return code reports errors in the call, while valid tells
        // whether the OAEP padding was correct. Either failure gives an empty string.
        if (err != CRYPT_OK || valid != 1) return "";
        return std::string(reinterpret_cast<char*>(out), length);
    }
};

rsa_key StringEncoderRsa::pair;
std::string StringEncoderRsa::public_der;
int StringEncoderRsa::sprng_idx = -1;

} // namespace

TEST_F(StringEncoderRsa, EncodeSealsAFreshSessionKeyAndTheMessageUnderIt) {
    // A 1024-bit key in the stored form: 162 DER bytes, 216 characters of base64.
    EXPECT_EQ(public_der.size(), 162u);
    // 162 bytes are 54 groups of 3, giving 54 * 4 = 216 characters with no padding.
    EXPECT_EQ(stored_form().size(), 216u);
    cipher_constants::setRsaPubKey(stored_form());

    const std::string message = "score=1200&race=7";
    std::string session;
    const std::string sealed = StringEncoder::rsa_encode(message, &session);
    ASSERT_EQ(session.size(), 32u);
    // The first 128 bytes are the session key sealed with the 1024-bit RSA key. The 17-byte
    // message follows, zero-padded to two AES blocks of 16.
    ASSERT_EQ(sealed.size(), 128u + 32u);
    EXPECT_EQ(rsa_decrypt(sealed.substr(0, 128)), session);
    EXPECT_EQ(StringEncoder::aes256_encdec(sealed.substr(128), session, false),
              message + std::string(15, '\0'));

    std::string second;
    const std::string again = StringEncoder::rsa_encode(message, &second);
    // Each call makes a new session key, so a caller must keep the one returned with that
    // particular message to read anything enciphered under it.
    EXPECT_NE(second, session);
    EXPECT_EQ(rsa_decrypt(again.substr(0, 128)), second);
    // The session key output is optional: with a null pointer the sealed message is still produced
    // at its usual size.
    EXPECT_EQ(StringEncoder::rsa_encode(message, nullptr).size(), 160u);
}

TEST_F(StringEncoderRsa, EncodeFailsCleanlyWithoutAUsableKeyAndNeverLogsIt) {
    testsupport::LogCapture log;
    std::string session = "untouched";
    // The default: no score service, no key.
    EXPECT_EQ(StringEncoder::rsa_encode("m", &session), "");
    // On failure the caller's string is left as it was, so the empty return value is the only sign
    // of the error.
    EXPECT_EQ(session, "untouched");
    EXPECT_EQ(log.count("no RSA public key is set"), 1);
    // Once failed, it stays failed without trying again.
    EXPECT_EQ(StringEncoder::rsa_encode("m", &session), "");
    EXPECT_EQ(log.lines().size(), 1u);

    // Well-formed base64 that unscrambles to something other than a key, so the failure occurs at
    // the import and not in the text decoding.
    const std::string garbage =
        StringEncoder::base64_encode(StringEncoder::raw_encdec("not a key at all", 0, true), false);
    // An unscrambled key (scrambled with the wrong seed) does not import either.
    const std::string wrong_seed =
        StringEncoder::base64_encode(StringEncoder::raw_encdec(public_der, 1, true), false);
    for (const std::string& text : {garbage, wrong_seed}) {
        // A failed import is remembered, so without this reset the new text would never be tried
        // and the expected log entry would not appear.
        StringEncoder::reset();
        cipher_constants::setRsaPubKey(text);
        log.clear();
        EXPECT_EQ(StringEncoder::rsa_encode("m", nullptr), "");
        ASSERT_EQ(log.count("the stored RSA public key cannot be imported"), 1);
        // The log may say that the import failed but must not repeat the stored text.
        for (const std::string& line : log.lines())
            EXPECT_EQ(line.find(text), std::string::npos);
    }
}

TEST_F(StringEncoderRsa, SignatureCheckAcceptsOnlyTheSignedMessageUnderItsKey) {
    const std::string message = "update manifest";
    const std::string signature = sign(message);
    // The key is passed here as plain DER bytes, not in the scrambled base64 form that rsa_encode
    // reads.
    EXPECT_TRUE(StringEncoder::rsa_check_signature(message, signature, public_der));
    EXPECT_FALSE(StringEncoder::rsa_check_signature("update manifest!", signature, public_der));
    std::string tampered = signature;
    tampered[10] ^= 1;
    EXPECT_FALSE(StringEncoder::rsa_check_signature(message, tampered, public_der));
    EXPECT_FALSE(StringEncoder::rsa_check_signature(message, "", public_der));
    EXPECT_FALSE(StringEncoder::rsa_check_signature(message, signature, ""));
    // Malformed input must give false rather than an error of another kind: here a key cut to 100
    // of its 162 bytes, then a signature one byte shorter than the 128-byte modulus.
    EXPECT_FALSE(StringEncoder::rsa_check_signature(message, signature, public_der.substr(0, 100)));
    EXPECT_FALSE(StringEncoder::rsa_check_signature(message, signature.substr(1), public_der));
}
