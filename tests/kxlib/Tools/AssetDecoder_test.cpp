/*
 * Checks how AssetHelper turns stored bytes back into content: plain, enciphered and packed files
 * read through GetBufferedFile, and members of package files found through a packed directory. The
 * tests build their input with the testsupport packer, in memory or in a temporary folder, open it
 * under a name and compare what comes out. The name matters as much as the bytes, because its last
 * part, lower-cased, seeds the cipher. DecodingLayer resets the static asset layer around a test
 * and owns the vectors its streams borrow; Packages adds files on disk. counting_stream sits below
 * the decoder to show how often the inner stream is touched.
 */
#include "kxlib/Tools/AssetDecoder.h"

#include "tests/support/asset_folder.h"
#include "tests/support/asset_packer.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

namespace {

using testsupport::le32;

// The tests' own key; the program's key text never appears in a test.
constexpr uint64_t test_key = 0x0123456789abcdefull;

// Counts the calls that reach a wrapped stream.
struct counted_t {
    SDL_RWops* inner = nullptr;
    int seeks = 0;
    int reads = 0;
};

// The returned stream keeps a bare pointer to counts, so the struct has to outlive it. Closing it
// closes the inner stream but leaves the struct alone, which is why the tests can still read the
// totals after SDL_RWclose. Size requests are passed on uncounted.
SDL_RWops* counting_stream(counted_t* counts) {
    SDL_RWops* rw = SDL_AllocRW();
    rw->hidden.unknown.data1 = counts;
    rw->size = [](SDL_RWops* self) {
        return SDL_RWsize(static_cast<counted_t*>(self->hidden.unknown.data1)->inner);
    };
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) {
        auto* c = static_cast<counted_t*>(self->hidden.unknown.data1);
        ++c->seeks;
        return SDL_RWseek(c->inner, offset, whence);
    };
    rw->read = [](SDL_RWops* self, void* dst, size_t size, size_t count) {
        auto* c = static_cast<counted_t*>(self->hidden.unknown.data1);
        ++c->reads;
        return SDL_RWread(c->inner, dst, size, count);
    };
    rw->write = [](SDL_RWops*, const void*, size_t, size_t) { return size_t(0); };
    rw->close = [](SDL_RWops* self) {
        SDL_RWclose(static_cast<counted_t*>(self->hidden.unknown.data1)->inner);
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

// Reads until a call returns 0, so the end costs one call beyond the last piece. The element size
// is 1, which makes the result a byte count and lets a short last piece be appended exactly.
std::string read_in_pieces(SDL_RWops* rw, size_t piece) {
    std::string out;
    std::string buffer(piece, '\0');
    size_t n;
    while ((n = SDL_RWread(rw, buffer.data(), 1, piece)) > 0)
        out.append(buffer, 0, n);
    return out;
}

// Each test starts from a fresh asset layer holding the tests' key text.
class DecodingLayer : public testing::Test {
  protected:
    void SetUp() override {
        AssetHelper::Reset();
        AssetHelper::Initialise();
        // Early enough although the layer is already running: the number in filekey is worked out
        // from this text later, on the first request for a seed.
        AssetHelper::filekey_base64 = testsupport::asset_key_text(test_key);
    }
    void TearDown() override { AssetHelper::Reset(); }

    // The vectors sit behind unique_ptr so that their addresses stay fixed while files_ grows;
    // streams and addonfiles hold bare pointers to them. They live until the fixture is destroyed,
    // which is after TearDown has reset the layer.
    std::vector<unsigned char>* keep(const std::string& bytes) {
        files_.push_back(std::make_unique<std::vector<unsigned char>>(bytes.begin(), bytes.end()));
        return files_.back().get();
    }
    // A decoding stream over the bytes, as the asset layer makes it for a file of that name.
    SDL_RWops* open_bytes(const std::string& bytes, const std::string& name) {
        // The last argument, false, leaves the vector with the fixture when the stream is closed.
        // GetBufferedFile takes over the vector stream, so one close on the result ends both.
        return AssetHelper::GetBufferedFile(AssetHelper::RWFromVector(keep(bytes), 0, 0, false), name);
    }
    std::string read_bytes(const std::string& bytes, const std::string& name) {
        return AssetHelper::read_file_to_string(open_bytes(bytes, name));
    }

  private:
    std::vector<std::unique_ptr<std::vector<unsigned char>>> files_;
};

// kind_name uses these values as indexes into its table, so a new or moved enumerator needs the
// same change there and a case in make_file.
enum class kind { plain, enciphered, packed, packed_enciphered };

// The name counts for the two enciphered kinds, where it seeds the cipher; a file made under one
// name does not read back under another whose last part differs.
std::string make_file(kind k, const std::string& content, const std::string& name) {
    switch (k) {
    case kind::plain:
        return content;
    case kind::enciphered:
        return testsupport::enciphered_file(content, test_key, name);
    case kind::packed:
        return testsupport::packed_file(content);
    case kind::packed_enciphered:
        return testsupport::packed_enciphered_file(content, test_key, name);
    }
    return {};
}

const char* kind_name(kind k) {
    static const char* names[] = {"plain", "neXk", "pcXk", "ecXk"};
    return names[int(k)];
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Kinds

TEST_F(DecodingLayer, ShortAndUnmarkedFilesReadAsPlain) {
    // The packed header is 12 bytes: a magic of 4 and two little-endian 32-bit lengths. The
    // 11-byte cases hold 4 + 4 + 3 bytes, one too few for it, so even a correct magic leaves them
    // plain. The magic is also compared with its exact case.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"three bytes", "abc"},
        {"a pcXk file of 11 bytes", "pcXk" + le32(3) + "abc"},
        {"an ecXk file of 11 bytes", "ecXk" + le32(3) + "abc"},
        {"three bytes of a magic", "neX"},
        {"an empty file", ""},
        {"a magic in other case", "NEXK" + testsupport::sample_bytes(50, 1)},
        {"more than a window", testsupport::sample_bytes(9000, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_RWops* rw = open_bytes(c.bytes, "gfx/a.bin");
        EXPECT_EQ(SDL_RWsize(rw), Sint64(c.bytes.size()));
        EXPECT_EQ(AssetHelper::read_file_to_string(rw), c.bytes);
    }
}

// The size of an enciphered file is its length without the 4-byte magic, so a file that is just
// the magic has 4 - 4 = 0 bytes of content.
TEST_F(DecodingLayer, AFourByteEncipheredFileIsEmpty) {
    SDL_RWops* rw = open_bytes("neXk", "gfx/a.bin");
    EXPECT_EQ(SDL_RWsize(rw), 0);
    char byte;
    EXPECT_EQ(SDL_RWread(rw, &byte, 1, 1), 0u);
    SDL_RWclose(rw);
}

TEST_F(DecodingLayer, EveryKindReadsAsItsContent) {
    const std::string name = "gfx/Ship.bin";
    for (kind k : {kind::plain, kind::enciphered, kind::packed, kind::packed_enciphered}) {
        // 3999, 4000 and 4001 lie around the window size, where an off-by-one in refilling would
        // lose or repeat a byte; 10000 needs several windows.
        for (size_t length : {1u, 3999u, 4000u, 4001u, 10000u}) {
            SCOPED_TRACE(std::string(kind_name(k)) + " of " + std::to_string(length));
            const std::string content = testsupport::sample_bytes(length, unsigned(length));
            // Bytes after a packed block are no part of the content.
            SDL_RWops* rw = open_bytes(make_file(k, content, name) + "TRAILER", name);
            const bool packed = k == kind::packed || k == kind::packed_enciphered;
            // A plain or enciphered file runs to its end, so the 7 bytes of TRAILER count: 3999
            // bytes of content give a size of 4006. A packed file takes its size from the header
            // and stays at 3999.
            EXPECT_EQ(SDL_RWsize(rw), Sint64(content.size() + (packed ? 0 : 7)));
            const std::string got = AssetHelper::read_file_to_string(rw);
            EXPECT_EQ(got.substr(0, content.size()), content);
        }
    }
}

// Both files are spelled out byte by byte, so the unpacker is checked without the tests' own
// packer. The explicit string lengths are needed because the headers contain zero bytes, which
// would end a C string early.
TEST_F(DecodingLayer, HandWrittenPackedFilesUnpack) {
    // Literals only: token 0x50 announces five literal bytes.
    const std::string literals = std::string("pcXk\x06\x00\x00\x00\x05\x00\x00\x00", 12) + "\x50hello";
    EXPECT_EQ(read_bytes(literals, "a.txt"), "hello");
    // "abc", a 12-byte match at distance 3 (token 0x38, offset 03 00), then 12 literals (token 0xC0).
    const std::string match =
        std::string("pcXk\x13\x00\x00\x00\x1b\x00\x00\x00", 12) + std::string("\x38"
                                                                              "abc"
                                                                              "\x03\x00"
                                                                              "\xc0"
                                                                              "0123456789AB",
                                                                              19);
    // The header says 0x13 = 19 packed and 0x1b = 27 unpacked bytes: 3 literals, 12 matched, 12
    // literals. The match is longer than its distance, so it copies bytes it has itself just
    // written and repeats abc four times. The literal is split behind the hex escapes because a
    // following digit or a letter from a to f would be read as part of them.
    EXPECT_EQ(read_bytes(match, "b.txt"), "abcabcabcabcabc0123456789AB");
}

TEST_F(DecodingLayer, TheKeyComesFromTheKeyTextAndTheSeedFromTheLowerCaseFileName) {
    // Has to come before the first seed request: the number is still 0 here, and RWBuffer_Getkey
    // below works it out from the key text.
    EXPECT_EQ(AssetHelper::filekey, 0u);
    // (0 + 'a') * 65599
    EXPECT_EQ(AssetHelper::RWBuffer_Getkey("GFX/A"), 6363103u);
    EXPECT_EQ(AssetHelper::filekey, test_key);
    EXPECT_EQ(AssetHelper::RWBuffer_Getkey("Gfx\\Ship.BIN"), testsupport::asset_seed("ship.bin"));

    // Same name in another folder or case: the same seed; another name: garbage.
    const std::string content = testsupport::sample_bytes(300, 7);
    const std::string file = testsupport::enciphered_file(content, test_key, "Ship.bin");
    EXPECT_EQ(read_bytes(file, "gfx/ship.bin"), content);
    EXPECT_EQ(read_bytes(file, "other\\SHIP.BIN"), content);
    EXPECT_NE(read_bytes(file, "gfx/ship2.bin"), content);
}

TEST_F(DecodingLayer, WithoutAUsableKeyTextEncipheredFilesReadAsGarbageAndTheLogNamesNoKey) {
    const std::string content = testsupport::sample_bytes(300, 8);
    for (const char* text : {"", "AAA"}) {
        SCOPED_TRACE(text);
        // Set to 0 so that a key worked out earlier cannot serve the read. Neither text yields a
        // key, and the number is still 0 afterwards.
        AssetHelper::filekey = 0;
        AssetHelper::filekey_base64 = text;
        testsupport::LogCapture log;
        EXPECT_NE(read_bytes(testsupport::enciphered_file(content, test_key, "a.bin"), "a.bin"), content);
        EXPECT_EQ(AssetHelper::filekey, 0u);
        ASSERT_EQ(log.count("a.bin"), 1);
        EXPECT_EQ(log.count(testsupport::asset_key_text(test_key)), 0);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Reading and seeking

TEST_F(DecodingLayer, ReadingBackwardsEqualsReadingForwards) {
    const std::string name = "maps/sector.bin";
    const std::string content = testsupport::sample_bytes(10000, 9);
    for (kind k : {kind::plain, kind::enciphered, kind::packed_enciphered}) {
        SCOPED_TRACE(kind_name(k));
        SDL_RWops* rw = open_bytes(make_file(k, content, name), name);
        const std::string forwards = read_in_pieces(rw, 7);
        std::string backwards(content.size(), '\0');
        // Walks back in steps of 13: 9987 to 10000 first, and at the end the 3 bytes left over
        // from 769 whole steps. Each seek goes before what was just read, so an enciphered byte
        // has to decode from its position and not from the order of reading.
        for (size_t end = content.size(); end > 0;) {
            const size_t start = end > 13 ? end - 13 : 0;
            ASSERT_EQ(SDL_RWseek(rw, Sint64(start), RW_SEEK_SET), Sint64(start));
            ASSERT_EQ(SDL_RWread(rw, &backwards[start], 1, end - start), end - start);
            end = start;
        }
        SDL_RWclose(rw);
        EXPECT_EQ(forwards, content);
        EXPECT_EQ(backwards, content);
    }
}

TEST_F(DecodingLayer, ReadingOnInSevenBytePiecesNeedsNoInnerSeek) {
    const std::string name = "maps/sector.bin";
    const std::string content = testsupport::sample_bytes(10000, 10);
    for (kind k : {kind::plain, kind::enciphered}) {
        SCOPED_TRACE(kind_name(k));
        counted_t counts;
        counts.inner = AssetHelper::RWFromVector(keep(make_file(k, content, name)), 0, 0, false);
        SDL_RWops* rw = AssetHelper::GetBufferedFile(counting_stream(&counts), name);
        EXPECT_EQ(read_in_pieces(rw, 7), content);
        SDL_RWclose(rw);
        // Zero also covers opening: the decoder may neither seek to the end for the length nor
        // rewind after looking at the first bytes. The call that finds the end in read_in_pieces
        // adds nothing to the total below.
        EXPECT_EQ(counts.seeks, 0);
        // Whole windows, not pieces: the first read and two more windows.
        EXPECT_EQ(counts.reads, 3);
    }
}

// Buffers of a window and more are filled straight from the file; any mix of piece sizes and seeks reads the
// same bytes as the window does.
TEST_F(DecodingLayer, LargePiecesReadTheSameBytesWithFewerInnerReads) {
    const std::string name = "maps/galaxy.bin";
    const std::string content = testsupport::sample_bytes(150000, 12);
    for (kind k : {kind::plain, kind::enciphered}) {
        for (size_t piece : {size_t(3999), size_t(4000), size_t(4096), size_t(65536)}) {
            SCOPED_TRACE(std::string(kind_name(k)) + " in pieces of " + std::to_string(piece));
            counted_t counts;
            counts.inner = AssetHelper::RWFromVector(keep(make_file(k, content, name)), 0, 0, false);
            SDL_RWops* rw = AssetHelper::GetBufferedFile(counting_stream(&counts), name);
            EXPECT_EQ(read_in_pieces(rw, piece), content);
            // 150000 bytes are two pieces of 65536 and one of 18928. Together with the first read
            // that makes 4; the final call that returns 0 is answered without an inner read.
            if (piece == 65536) {
                // The first read and then one inner read a piece (the last one short).
                EXPECT_EQ(counts.reads, 4);
                EXPECT_EQ(counts.seeks, 0);
            }
            // Small and large pieces mixed, across window edges and after seeks back and forth.
            std::string mixed(content.size(), '\0');
            // The pairs are start and length. The first three run on without a gap, {5, piece}
            // steps back into them, {70000, 80000} ends exactly at 150000, {3990, 20} crosses
            // position 4000 and {149990, 10} takes the last ten bytes.
            const size_t steps[][2] = {{0, 10}, {10, piece}, {10 + piece, 3}, {5, piece}, {70000, 80000},
                                       {3990, 20}, {149990, 10}, {100, piece}};
            for (const auto& step : steps) {
                const size_t start = step[0], length = std::min(step[1], content.size() - start);
                ASSERT_EQ(SDL_RWseek(rw, Sint64(start), RW_SEEK_SET), Sint64(start));
                ASSERT_EQ(SDL_RWread(rw, &mixed[start], 1, length), length);
                EXPECT_EQ(mixed.compare(start, length, content, start, length), 0) << start << "+" << length;
            }
            SDL_RWclose(rw);
        }
    }
}

TEST_F(DecodingLayer, SeeksCountBackFromTheEndAndDoNotTouchTheInnerStream) {
    counted_t counts;
    counts.inner = AssetHelper::RWFromVector(keep(testsupport::sample_bytes(100, 11)), 0, 0, false);
    SDL_RWops* rw = AssetHelper::GetBufferedFile(counting_stream(&counts), "a.bin");
    // With RW_SEEK_END the offset is subtracted from the size, the opposite of SDL's usual sign:
    // 100 - 10 = 90.
    EXPECT_EQ(SDL_RWseek(rw, 10, RW_SEEK_END), 90);
    EXPECT_EQ(SDL_RWseek(rw, -5, RW_SEEK_CUR), 85);
    EXPECT_EQ(SDL_RWseek(rw, 90, RW_SEEK_SET), 90);
    EXPECT_EQ(SDL_RWseek(rw, 0, 7), -1);
    EXPECT_EQ(SDL_RWtell(rw), 90);
    // Checked before the reads, because a seek on the decoding stream just moves its own position.
    EXPECT_EQ(counts.seeks, 0);
    char buffer[20];
    EXPECT_EQ(SDL_RWread(rw, buffer, 1, 20), 10u);
    // Past the end nothing is read; whole elements only are counted.
    EXPECT_EQ(SDL_RWseek(rw, 500, RW_SEEK_SET), 500);
    EXPECT_EQ(SDL_RWread(rw, buffer, 1, 20), 0u);
    // Four bytes remain at 96: one element of 3 fits, and the fourth byte does not make a second.
    // An element size of 0 must give 0 and not a division by zero.
    SDL_RWseek(rw, 96, RW_SEEK_SET);
    EXPECT_EQ(SDL_RWread(rw, buffer, 3, 2), 1u);
    EXPECT_EQ(SDL_RWread(rw, buffer, 0, 2), 0u);
    SDL_RWclose(rw);
}

TEST_F(DecodingLayer, DecodingStreamsRefuseWritesAndExposeTheirInnerStream) {
    SDL_RWops* inner = AssetHelper::RWFromVector(keep("abc"), 0, 0, false);
    SDL_RWops* rw = AssetHelper::GetBufferedFile(inner, "a.bin");
    EXPECT_EQ(rw->type, AssetHelper::buffered_stream_type);
    EXPECT_EQ(SDL_RWwrite(rw, "xyz", 1, 3), 0u);
    EXPECT_EQ(AssetHelper::GetNestedRWOps(rw), inner);
    EXPECT_EQ(AssetHelper::GetNestedRWOps(inner), nullptr);
    EXPECT_EQ(AssetHelper::GetNestedRWOps(nullptr), nullptr);
    EXPECT_EQ(AssetHelper::GetBufferedFile(nullptr, "a.bin"), nullptr);
    SDL_RWclose(rw); // closes the inner stream too (the sanitizers would see a leak)
}

TEST_F(DecodingLayer, FilesOpenedThroughTheAssetLayerAreDecoded) {
    const std::string content = testsupport::sample_bytes(5000, 12);
    // Enciphered under level.bin and opened as maps/level.bin, which gives the same seed.
    // addonfiles keeps the pointer, not the bytes, so the vector stays with the fixture.
    std::vector<unsigned char>* file =
        keep(testsupport::packed_enciphered_file(content, test_key, "level.bin"));
    AssetHelper::addonfiles["maps/level.bin"] = file;
    EXPECT_EQ(AssetHelper::read_file_to_string("maps/level.bin"), content);
}

// ---------------------------------------------------------------------------------------------------------
// Damaged files

TEST_F(DecodingLayer, DamagedPackedFilesReadAsEmptyWithOneLineNamingTheFile) {
    const std::string block = "\x50hello";
    const std::string good = testsupport::packed_enciphered_file("hello there", test_key, "bad.bin");
    // The block is 6 bytes that unpack to 5. In the wrapping case 12 + 0xFFFFFFF8 is 4 in 32 bits
    // and would seem to fit the 18-byte file, so the sum needs more bits. In the literal case the
    // token 0xf0 and the byte 0x05 announce 15 + 5 = 20 literals, matching the unpacked length,
    // yet one byte follows.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"the block runs past the end", testsupport::packed_file(1000, 5, block)},
        {"a packed length that wraps 12 + P in 32 bits", testsupport::packed_file(0xFFFFFFF8u, 5, block)},
        {"an unpacked length one too many", testsupport::packed_file(6, 6, block)},
        {"an unpacked length one too few", testsupport::packed_file(6, 4, block)},
        {"an unpacked length of 4 GiB", testsupport::packed_file(6, 0xFFFFFFFFu, block)},
        {"a block whose literals run past it", testsupport::packed_file(3, 20, "\xf0\x05x")},
        {"a packed file cut short", testsupport::packed_file("hello there").substr(0, 15)},
        {"an ecXk file cut short", good.substr(0, good.size() - 1)},
        {"an ecXk file under another key",
         testsupport::packed_enciphered_file("hello there", ~test_key, "bad.bin")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::LogCapture log;
        SDL_RWops* rw = open_bytes(c.bytes, "maps/bad.bin");
        EXPECT_EQ(SDL_RWsize(rw), 0);
        char buffer[16];
        EXPECT_EQ(SDL_RWread(rw, buffer, 1, sizeof buffer), 0u);
        SDL_RWclose(rw);
        // One line in all, although the size was asked for, a read was tried and the stream was
        // closed.
        EXPECT_EQ(log.count("maps/bad.bin"), 1);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Packages

namespace {

// Packages on disk in a temporary working folder, registered by their ":direct:" names.
class Packages : public DecodingLayer {
  protected:
    // The package is written before it is registered. The name returned is the registered one,
    // prefix included, which is what unregisterPackageFile is given later.
    std::string add_package(const std::string& file, const std::string& bytes) {
        dir.write(file, bytes);
        const std::string name = ":direct:" + dir.file(file);
        AssetHelper::registerPackageFile(name);
        return name;
    }
    static std::string open_text(const std::string& name) {
        SDL_RWops* rw = AssetHelper::OpenFile(name, "rb", 0);
        return rw ? AssetHelper::read_file_to_string(rw) : "<null>";
    }
    // Fills a package that is not in AssetHelper::packages, so a directory can be checked by
    // itself without a search through registered ones.
    static AssetHelper::packagefile read_directory(const std::string& name) {
        AssetHelper::packagefile package;
        package.name = name;
        AssetHelper::initPackage(package, nullptr);
        return package;
    }

    testsupport::asset_folder_t folder;
    testsupport::TempDir& dir = folder.dir;
};

} // namespace

TEST_F(Packages, MembersOfEveryKindReadLikeFiles) {
    const std::string level = testsupport::sample_bytes(6000, 13);
    const std::string ship = testsupport::sample_bytes(5000, 14);
    // Member offsets add up the lengths of the entries before them. If the unnamed entry did not
    // advance the offset, ship.bin and tail.txt would start too early.
    const std::string name = add_package(
        "base.pak", testsupport::package_file({
                        {"readme.txt", "plain member"},
                        {"maps/level.bin", testsupport::packed_file(level)},
                        {"", "an unnamed entry still takes its bytes"},
                        {"gfx/ship.bin", testsupport::enciphered_file(ship, test_key, "Ship.bin")},
                        {"tail.txt", "last"},
                    }));
    dir.write("outside.txt", "from the disk");
    // Registering does not read the package; the first open that searches it does, as the two
    // checks of read show.
    EXPECT_FALSE(AssetHelper::packages[0].read);

    EXPECT_EQ(open_text("readme.txt"), "plain member");
    EXPECT_TRUE(AssetHelper::packages[0].read);
    EXPECT_EQ(open_text("maps/level.bin"), level);
    EXPECT_EQ(open_text("gfx/ship.bin"), ship);
    EXPECT_EQ(open_text("tail.txt"), "last");
    EXPECT_EQ(open_text("outside.txt"), "from the disk");
    EXPECT_EQ(open_text("README.TXT"), "<null>"); // member names are exact
    EXPECT_EQ(AssetHelper::packages[0].members.size(), 4u);
    EXPECT_EQ(AssetHelper::packages.size(), 1u);
    (void)name;
}

TEST_F(Packages, TheFirstRegisteredPackageServesASharedMember) {
    const std::string first = add_package("first.pak", testsupport::package_file({{"shared.txt", "first"}}));
    const std::string second =
        add_package("second.pak", testsupport::package_file({{"other.txt", "x"}, {"shared.txt", "second"}}));
    AssetHelper::registerPackageFile(first); // already registered: nothing changes
    ASSERT_EQ(AssetHelper::packages.size(), 2u);

    EXPECT_EQ(open_text("shared.txt"), "first");
    AssetHelper::unregisterPackageFile(first);
    EXPECT_EQ(open_text("shared.txt"), "second");

    AssetHelper::Terminate();
    EXPECT_TRUE(AssetHelper::packages.empty());
    (void)second;
}

// An entry is a 32-bit data length, a 32-bit name length and the name. Data follow the packed
// directory without gaps, so an entry's offset is the sum of the data lengths before it.
TEST_F(Packages, DirectoriesAreBoundedByTheirBytesAndByThePackageFile) {
    using testsupport::packed_file;
    using placement = std::pair<uint32_t, uint32_t>; // offset after the packed block, length
    // Two cases turn on the sum of offset and length. With a length of 1000, b runs past the file
    // and takes c with it, since c's offset depends on b. With 0xFFFFFFFF, a 32-bit end position
    // would wrap to one byte before b's start and look valid.
    const struct {
        const char* what;
        std::string bytes;
        std::map<std::string, placement> members;
    } cases[] = {
        {"a name length beyond the directory takes the rest as the name",
         packed_file(le32(3) + le32(100) + "abc") + "XYZ",
         {{"abc", {0, 3}}}},
        {"a directory of 8 bytes has no members", packed_file(le32(3) + le32(0)) + "XYZ", {}},
        {"an unnamed entry takes its bytes",
         packed_file(le32(1) + le32(0) + le32(2) + le32(1) + "b") + "XYZ",
         {{"b", {1, 2}}}},
        {"a later entry of the same name replaces an earlier one",
         packed_file(le32(1) + le32(1) + "a" + le32(2) + le32(1) + "a") + "XYZ",
         {{"a", {1, 2}}}},
        {"data past the end drop that entry and all after it",
         packed_file(le32(3) + le32(1) + "a" + le32(1000) + le32(1) + "b" + le32(1) + le32(1) + "c") +
             "AAAxC",
         {{"a", {0, 3}}}},
        {"a 4 GiB member length",
         packed_file(le32(1) + le32(1) + "a" + le32(0xFFFFFFFFu) + le32(1) + "b") + "A",
         {{"a", {0, 1}}}},
        {"a plain file has no usable directory", le32(3) + le32(1) + "a" + "XYZ", {}},
        {"a damaged packed directory", packed_file(40, 9, "\x50hello"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("p.pak", c.bytes);
        const AssetHelper::packagefile package = read_directory(":direct:" + dir.file("p.pak"));
        // read is set for damaged and plain files as well, so it means the directory was tried,
        // not that members were found.
        EXPECT_TRUE(package.read);
        // Member data start after the packed directory: 12 + its packed length.
        const uint64_t data = 12 + (uint8_t(c.bytes[4]) | uint8_t(c.bytes[5]) << 8);
        // A member is stored as one 64-bit number, the absolute offset in the low half and the
        // length in the high half. With data starting at 30, the pair {1, 2} becomes 31 | 2 << 32.
        // Two bytes of the packed length are enough above, as these directories are far below
        // 65536 bytes.
        std::map<std::string, uint64_t> expected;
        for (const auto& [name, where] : c.members)
            expected[name] = (data + where.first) | uint64_t(where.second) << 32;
        EXPECT_EQ(package.members, expected);
    }
}

TEST_F(Packages, AMissingOrUnreadablePackageHasNoMembersAndOpensGoOn) {
    // Both unusable packages are registered ahead of the good one, so the opens have to get past
    // them. The damaged one is still reported just once.
    AssetHelper::registerPackageFile(":direct:" + dir.file("missing.pak"));
    add_package("broken.pak", testsupport::packed_file(1000, 10, "\x50hello"));
    add_package("good.pak", testsupport::package_file({{"a.txt", "packaged"}}));
    dir.write("b.txt", "from the disk");
    testsupport::LogCapture log;
    EXPECT_EQ(open_text("a.txt"), "packaged");
    EXPECT_EQ(open_text("b.txt"), "from the disk");
    EXPECT_TRUE(AssetHelper::packages[0].members.empty());
    EXPECT_TRUE(AssetHelper::packages[1].members.empty());
    EXPECT_EQ(log.count("broken.pak"), 1);
}

TEST_F(Packages, MemberStreamsStayInsideTheirMember) {
    // b lies between a and c, so bytes of a neighbour would show up as A or C.
    add_package("m.pak", testsupport::package_file({{"a", "AAAA"}, {"b", "0123456789"}, {"c", "CCCC"}}));
    SDL_RWops* rw = AssetHelper::OpenRawFile("b", "rb");
    ASSERT_NE(rw, nullptr);
    EXPECT_EQ(rw->type, AssetHelper::package_stream_type);
    EXPECT_NE(AssetHelper::GetNestedRWOps(rw), nullptr);
    EXPECT_EQ(SDL_RWsize(rw), 10);
    char buffer[32] = {};

    // The steps share one stream, so a relative seek starts where the previous read stopped. After
    // {100, RW_SEEK_SET} the position is 10; -100 from there is cut to 0, the read goes back to
    // 10, and -3 gives 7. Positions outside 0 to 10 are clamped, unlike the decoding stream, which
    // accepts a seek past the end. Adding INT64_MAX to the position 10 would overflow.
    const struct {
        Sint64 offset;
        int whence;
        Sint64 position;
        std::string then_read; // at most 16 bytes
    } steps[] = {
        {2, RW_SEEK_SET, 2, "23456789"},
        {-5, RW_SEEK_SET, 0, "0123456789"},
        {100, RW_SEEK_SET, 10, ""}, // not the next member's bytes
        {-100, RW_SEEK_CUR, 0, "0123456789"},
        {-3, RW_SEEK_CUR, 7, "789"},
        {3, RW_SEEK_END, 7, "789"},
        {100, RW_SEEK_END, 0, "0123456789"},
        {INT64_MIN, RW_SEEK_SET, 0, "0123456789"},
        {INT64_MAX, RW_SEEK_CUR, 10, ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.offset) + " whence " + std::to_string(s.whence));
        EXPECT_EQ(SDL_RWseek(rw, s.offset, s.whence), s.position);
        const size_t n = SDL_RWread(rw, buffer, 1, 16);
        EXPECT_EQ(std::string(buffer, n), s.then_read);
    }
    EXPECT_EQ(SDL_RWseek(rw, 0, 7), -1);
    SDL_RWseek(rw, 6, RW_SEEK_SET);
    EXPECT_EQ(SDL_RWread(rw, buffer, 3, 5), 1u); // 4 bytes left: one whole element
    EXPECT_EQ(SDL_RWread(rw, buffer, 0, 5), 0u);
    EXPECT_EQ(SDL_RWwrite(rw, "x", 1, 1), 0u);
    SDL_RWclose(rw);
    EXPECT_EQ(AssetHelper::GetPackageFile(nullptr, 0, 1), nullptr);
}

TEST_F(Packages, APackageIsNeverOpenedFromItsOwnMembers) {
    // Opened by a plain name, so its own member of that name would lead back to itself, and the two others
    // lead to each other.
    dir.write("self.pak", testsupport::package_file({{"self.pak", "inner"}, {"x.txt", "member"}}));
    dir.write("a.pak", testsupport::package_file({{"b.pak", "not a package"}, {"y.txt", "from a"}}));
    dir.write("b.pak", testsupport::package_file({{"a.pak", "not a package"}, {"z.txt", "from b"}}));
    // Registered without ":direct:", so opening a package goes through the same name search as
    // other files and can meet member names.
    for (const char* name : {"self.pak", "a.pak", "b.pak"})
        AssetHelper::registerPackageFile(name);
    EXPECT_EQ(open_text("x.txt"), "member");
    EXPECT_EQ(open_text("self.pak"), "inner");
    // Members shadow files: the name a.pak is b's member, so a has no directory; b still serves its own.
    EXPECT_EQ(open_text("y.txt"), "<null>");
    EXPECT_EQ(open_text("z.txt"), "from b");
    EXPECT_EQ(open_text("a.pak"), "not a package");
}
