// Picture slots: loading on first use through the path rule, sizes, unloading; RAW hit maps and the shapes that
// are refused; the texture record's fallbacks and frame grid; the decoders of the former device layer.
#include "sources_base/draw2d/d3dtex.h"

#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_textures.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_host.h"
#include "tests/support/raw_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::raw_hit_map_file;
using testsupport::raw_test_pattern;

// Each test runs between two full resets of the legacy state, because the slots, clock values and
// mouse map are globals that would otherwise carry over. The three members are built before SetUp
// runs and destroyed after TearDown, so the fake clock, textures and data folder exist during both
// resets.
class PictureSlots : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
        // The three time values start equal to the fake clock, so a difference taken between them
        // begins at zero instead of at the whole tick count.
        AktIdo = OldIdo = OldIdo2 = int32_t(clock.ticks());
    }
    void TearDown() override {
        qtv_bridge_reset();
        Legacy_ResetAll();
    }

    testsupport::FakeClock clock{100000};
    testsupport::FakeTextures textures;
    testsupport::LegacyDataDir data;
};

// Slot 84 is loaded twice but asked for once. Its plain name is looked up under "screen\", while
// the "../" of slot 98 cancels that folder and leaves the bare file name.
TEST_F(PictureSlots, SlotsLoadOnceUnderTheirPathAndRecordTheTextureSize) {
    textures.add("screen\\CHARSET.BMP", 256, 128, true);
    textures.add("MYPIC.BMP", 64, 32);
    LoadKepToMemory(84);
    LoadKepToMemory(84);
    LoadKepToMemory(98); // "../MYPIC.BMP": the data folder
    // Comparing the whole list checks number and order together: a repeated request for slot 84
    // would show up as a third entry.
    EXPECT_EQ(textures.requests, (std::vector<std::string>{"screen\\CHARSET.BMP", "MYPIC.BMP"}));
    EXPECT_TRUE(Kepek[84].loaded);
    EXPECT_NE(Kepek[84].texture, 0u);
    EXPECT_EQ(std::vector<int>({GetKepXSize(84), GetKepYSize(84), GetKepXSize(98)}), std::vector<int>({256, 128, 64}));
    // GetKepAddr answers null even though the slot has a texture, so a caller cannot reach the
    // pixels through it.
    EXPECT_EQ(GetKepAddr(84), nullptr);
}

// The loaded flag means that a load was tried, not that it worked. It is what keeps a missing file
// from being asked for again at each use, so whether a picture exists must be read from the
// texture being nonzero.
TEST_F(PictureSlots, AMissingPictureLeavesTheSlotLoadedWithoutATextureUntilUnloaded) {
    LoadKepToMemory(19);
    LoadKepToMemory(19);
    EXPECT_EQ(textures.count("screen\\DESIGN_X.BMP"), 1);
    EXPECT_TRUE(Kepek[19].loaded);
    EXPECT_EQ(Kepek[19].texture, 0u);
    EXPECT_EQ(GetKepXSize(19), 0);
    UnLoadKep(19);
    EXPECT_FALSE(Kepek[19].loaded);
    // Unloading cleared the flag, so this load asks for the file again and the request count goes
    // from 1 to 2.
    LoadKepToMemory(19);
    EXPECT_EQ(textures.count("screen\\DESIGN_X.BMP"), 2);
}

TEST_F(PictureSlots, SizesOfSlotsThatAreNoneOrNotLoadedAreZero) {
    Kepek[5].width = 50; // a size left from an earlier life does not count while unloaded
    // Slot 5 is a real slot that is not loaded. The others lie outside the usable slots 1 to 106,
    // and 0 stands for no picture.
    for (const int slot : {0, -3, 5, 107, 1000}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(GetKepXSize(slot), 0);
        EXPECT_EQ(GetKepYSize(slot), 0);
    }
    // Loading or reserving a slot number out of range must return without a request and without
    // marking slot 0 as loaded.
    LoadKepToMemory(0);
    LoadKepToMemory(107);
    LefoglalKep(0, 640, 480);
    EXPECT_TRUE(textures.requests.empty());
    EXPECT_FALSE(Kepek[0].loaded);
}

// LefoglalKep marks a slot as loaded without asking for its file. The second half checks that a
// texture is deleted once, however often its slot is unloaded.
TEST_F(PictureSlots, UnloadingReleasesTheTextureAndAReservedSlotIsLoadedWithoutAPicture) {
    textures.add("screen\\_ESIGN.BMP", 16, 16);
    LefoglalKep(60, 640, 480);
    EXPECT_TRUE(Kepek[60].loaded);
    EXPECT_TRUE(textures.requests.empty());

    std::vector<testsupport::RecordedBatch> batches = testsupport::run_as_legacy_thread([] {
        LoadKepToMemory(5);
        UnLoadKep(5);
        UnLoadKep(5); // no longer loaded: nothing
    });
    // The load needs its results back, so it closes the first batch. The deletion waits for no
    // answer and goes out in the second, where a single command shows that the repeated unload
    // queued nothing.
    ASSERT_EQ(batches.size(), 2u);
    ASSERT_EQ(batches[1].size(), 1u);
    EXPECT_EQ(batches[1][0].name, "glDeleteTextures");
    EXPECT_EQ(Kepek[5].texture, 0u);
    EXPECT_FALSE(Kepek[5].loaded);
}

TEST_F(PictureSlots, NamesAndKinds) {
    EXPECT_STREQ(Kepek[1].file_name, "FUV6.BMP");
    EXPECT_STREQ(Kepek[60].file_name, "_ESIG_UA.BMP");
    EXPECT_STREQ(Kepek[106].file_name, "../EXTPIC8.BMP");
    // Kind 0 goes with plain names and kind 1 with "../" names. SetKepFilename below sets the kind
    // from its last argument: true gives 0 and false gives 1.
    EXPECT_EQ(std::vector<int>({Kepek[97].kind, Kepek[98].kind, Kepek[106].kind}), std::vector<int>({0, 1, 1}));
    SetKepFilename(40, "HELP1.BMP", true);
    EXPECT_STREQ(Kepek[40].file_name, "HELP1.BMP");
    EXPECT_EQ(Kepek[40].kind, 0);
    SetKepFilename(40, "HELP2.BMP", false);
    EXPECT_EQ(Kepek[40].kind, 1);
    SetKepName(32, std::string(300, 'x').c_str()); // cut to the record
    // 300 characters are cut to 256, and strlen finding that length shows that the terminator
    // still fits after them.
    EXPECT_EQ(std::strlen(Kepek[32].file_name), 256u);
    // Slot 107 is one past the last. No expectation follows, since the call just has to return
    // without writing.
    SetKepName(107, "beyond"); // ignored
}

// --- Hit maps ------------------------------------------------------------------------------------------------------

TEST_F(PictureSlots, ARawHitMapHoldsTheFilesLastPixelsRowByRow) {
    const std::string file = raw_hit_map_file(640, 480, 1, raw_test_pattern());
    // 800 header bytes and 640 * 480 = 307200 pixel bytes make 308000, the length the loader
    // checks for.
    ASSERT_EQ(file.size(), 308000u);
    data.write("dataraw/screen/star_m.raw", file);
    testsupport::AssertionCapture checks;
    // The call loads the map on first use, returns it, and also publishes it with its row width
    // and pixel size in the MouseIkon globals.
    uint8_t* map = GetMouseKepAddr(31);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(MouseIkonKep, map);
    EXPECT_EQ(MouseIkonKepSzelesseg, 640);
    EXPECT_EQ(MouseIkonPixelMeret, 1);
    // Pixel (5, 7) is map index 640 * 7 + 5 = 4485 and file offset 5285. The corners show that the
    // rows are neither flipped nor shifted.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{639, 0}, std::pair{5, 7}, std::pair{639, 479}})
        EXPECT_EQ(map[640 * y + x], uint8_t(file[size_t(800 + 640 * y + x)])) << x << "," << y;
    EXPECT_TRUE(checks.reports().empty());
    EXPECT_EQ(GetMouseKepAddr(31), map); // loaded once
}

// A failed check and a refused map are separate outcomes: a wrong tag or a longer header is
// reported, yet the map is kept. It is dropped when the size or pixel size is wrong, or when the
// file is too short for its pixels.
TEST_F(PictureSlots, OnlyAMapOf640By480OfOneBytePixelsIsKept) {
    struct {
        const char* what;
        std::string file;
        // The failed conditions in the order the loader checks them. The whole list is compared,
        // so reordering or rewording a check in the loader changes this table too.
        std::vector<std::string> reports;
        bool kept;
    } const cases[] = {
        {"a smaller map", raw_hit_map_file(320, 240, 1, raw_test_pattern(320, 240)),
         {"len==308000", "w==640", "h==480"}, false},
        {"three bytes per pixel", raw_hit_map_file(640, 480, 3, std::vector<uint8_t>(921600, 1)),
         {"len==308000", "header->pixel_size==1"}, false},
        {"too short for its own size", raw_hit_map_file(640, 480, 1, raw_test_pattern()).substr(0, 300000),
         {"len==308000"}, false},
        {"a header cut short", "mhwa", {"len==308000", "header->is_valid()", "w==640", "h==480",
                                         "header->pixel_size==1"}, false},
        {"a wrong tag", raw_hit_map_file(640, 480, 1, raw_test_pattern(), 800, "XXXXXX"), {"header->is_valid()"}, true},
        {"a longer header", raw_hit_map_file(640, 480, 1, raw_test_pattern(), 900), {"len==308000"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Unloading sets the slot back to untried. Without it, the later cases would get the
        // answer remembered from the case before instead of reading the new file.
        UnLoadKep(88);
        Kepek[88].loaded = true; // so that the unload at the next case frees the map
        data.write("dataraw/screen/rese_msk.raw", c.file);
        testsupport::AssertionCapture checks;
        uint8_t* map = GetMouseKepAddr(88);
        std::vector<std::string> reported;
        for (const auto& r : checks.reports()) reported.push_back(r.condition);
        EXPECT_EQ(reported, c.reports);
        EXPECT_EQ(map != nullptr, c.kept);
        // A refused map also sets the published width and pixel size to 0, so no values of an
        // earlier map stay behind.
        EXPECT_EQ(MouseIkonKepSzelesseg, c.kept ? 640 : 0);
        EXPECT_EQ(MouseIkonPixelMeret, c.kept ? 1 : 0);
        if (c.kept) {
            // The last map byte must be the last file byte even with a 900-byte header: index
            // 307199 then comes from offset 308099, because the pixels are counted back from the
            // end of the file.
            EXPECT_EQ(map[640 * 479 + 639], uint8_t(c.file.back()));
        }
    }
}

// hit_map_width tells the states apart: -1 after an unload, 0 after a try that failed, 640 with a
// map present.
TEST_F(PictureSlots, AMissingMapIsTriedOncePerSlotUntilTheSlotIsUnloaded) {
    // UnLoadKep passes over a slot that is not marked loaded, and reading a hit map does not set
    // the mark, so the test sets it by hand.
    Kepek[95].loaded = true;
    EXPECT_EQ(GetMouseKepAddr(95), nullptr);
    EXPECT_EQ(Kepek[95].hit_map_width, 0);
    data.write("dataraw/screen/des_msk.raw", raw_hit_map_file(640, 480, 1, raw_test_pattern()));
    EXPECT_EQ(GetMouseKepAddr(95), nullptr); // not tried again
    UnLoadKep(95);
    EXPECT_NE(GetMouseKepAddr(95), nullptr);
}

// Picture and hit map share a slot, but the loaded flag follows the picture alone. A map read on
// its own therefore outlives UnLoadKep until a picture load has set the flag.
TEST_F(PictureSlots, UnloadingASlotWhoseTextureWasNeverRequestedKeepsItsMap) {
    data.write("dataraw/screen/star_m.raw", raw_hit_map_file(640, 480, 1, raw_test_pattern()));
    uint8_t* map = GetMouseKepAddr(31);
    ASSERT_NE(map, nullptr);
    UnLoadKep(31);
    EXPECT_EQ(Kepek[31].hit_map, map);
    EXPECT_EQ(Kepek[31].hit_map_width, 640);
    // No such picture exists here, but the try is enough to mark the slot as loaded, so the next
    // unload frees the map and sets the width back to -1.
    LoadKepToMemory(31);
    UnLoadKep(31);
    EXPECT_EQ(Kepek[31].hit_map, nullptr);
    EXPECT_EQ(Kepek[31].hit_map_width, -1);
}

// --- Texture record ------------------------------------------------------------------------------------------------

TEST_F(PictureSlots, TheTextureRecordFallsBackToTAndFNamesAndLaysFramesOnASquareGrid) {
    textures.add("textures/ship.bmt", 128, 64);
    struct {
        int frames, expected_count;
        // Frame size is 1 over the grid side, which is the square root of the frame count without
        // its fraction: 4 and 5 frames give side 2, 9 frames give side 3.
        float size;
        std::vector<float> last; // u, v of the last frame
    } const cases[] = {
        {4, 4, 0.5f, {0.5f, 0.5f}},
        {5, 5, 0.5f, {0.0f, 1.0f}}, // the fifth frame lies beyond the 2 x 2 grid
        {9, 9, 1.0f / 3, {2.0f / 3, 2.0f / 3}},
        {0, 0, 1.0f, {0.0f, 0.0f}},  // a still picture: one (0, 0) entry
        {-2, 0, 1.0f, {0.0f, 0.0f}}, // a negative count is a still picture
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        // The fake collects requests across cases, so the list is emptied for each case to be
        // compared on its own.
        textures.requests.clear();
        D3DTexture t;
        EXPECT_TRUE(t.Load("textures/ship.bmp", false, c.frames, false));
        // The search stops at the first name that exists: the .bmp is missing, the .bmt is found,
        // and no .bmf is asked for.
        EXPECT_EQ(textures.requests, (std::vector<std::string>{"textures/ship.bmp", "textures/ship.bmt"}));
        EXPECT_EQ(std::vector<int>({t.width, t.height, t.framecount}), std::vector<int>({128, 64, c.expected_count}));
        EXPECT_NE(t.texture, 0u);
        EXPECT_FLOAT_EQ(t.framewidth, c.size);
        EXPECT_FLOAT_EQ(t.frameheight, c.size);
        // A still picture has a frame count of 0 but one entry in frames, so the index is taken
        // from at least 1. Frame i sits at column i % side and row i / side: with 9 frames the
        // last is i = 8, at column 2 and row 2, hence 2/3 and 2/3.
        const int last = std::max(c.expected_count, 1) - 1;
        EXPECT_FLOAT_EQ(t.frames[2 * last], c.last[0]);
        EXPECT_FLOAT_EQ(t.frames[2 * last + 1], c.last[1]);
        t.Release();
        EXPECT_EQ(t.frames, nullptr);
        EXPECT_EQ(t.texture, 0u);
    }
}

// After all three names fail, the record holds neither a texture nor a frame table.
TEST_F(PictureSlots, ATextureRecordWithNoPictureAnswersFalse) {
    D3DTexture t;
    EXPECT_FALSE(t.Load("textures/none.bmp", false, 4, false));
    EXPECT_EQ(textures.requests,
              (std::vector<std::string>{"textures/none.bmp", "textures/none.bmt", "textures/none.bmf"}));
    EXPECT_EQ(t.texture, 0u);
    EXPECT_EQ(t.frames, nullptr);
    // An empty name is turned down before any lookup, so the request count stays at 3.
    EXPECT_FALSE(t.Load("", false, 4, false));
    EXPECT_EQ(textures.requests.size(), 3u);
}

// --- Decoders of the former device layer ---------------------------------------------------------------------------

class Decoders : public PictureSlots {
protected:
    // Decodes a file written under the name.
    uint8_t* decode(const std::string& bytes, int& w, int& h, int& bits, bool& filled) {
        data.write("dataraw/pic/test.bin", bytes);
        DatFile file;
        file.dopen("pic\\test.bin");
        // The pixels outlive the DatFile, which closes with this function. They belong to the
        // caller, who releases them with std::free.
        return LoadBitmap24(file, &w, &h, &bits, &filled);
    }
    // Little-endian bytes of the value, zeros beyond its four.
    static std::string le(uint32_t value, int bytes) {
        std::string s;
        // Shifting a 32-bit value by 32 or more is undefined, so bytes past the fourth are written
        // as plain zeros. This lets le(0, 12) serve as filler.
        for (int i = 0; i < bytes; ++i) s += char(i < 4 ? value >> (8 * i) : 0);
        return s;
    }
    // A BMP of the given size and depth with row bytes 1, 2, 3, ... (rows padded to four bytes).
    static std::string bmp(int w, int h, int bits, int rows_given) {
        // The fields add up to the usual 14-byte file header and 40-byte info header, so the
        // pixels begin at offset 54.
        std::string file = "BM" + le(0, 12) + le(40, 4) + le(uint32_t(w), 4) + le(uint32_t(h), 4) + le(1, 2) +
                           le(uint32_t(bits), 2) + le(0, 24);
        // Three pixels take 9 bytes, padded to a stride of 12. The three fill bytes are 0xEE, a
        // value that stands out if a reader takes them for pixels.
        const int row = w * 3, stride = (row + 3) & ~3;
        // Passing fewer rows than the header's height gives a file that ends too early.
        for (int y = 0; y < rows_given; ++y)
            for (int i = 0; i < stride; ++i) file += char(i < row ? 1 + y * row + i : 0xEE);
        return file;
    }
};

TEST_F(Decoders, ABmpOf24BitsIsReadRowByRowWithoutItsRowFill) {
    int w = 0, h = 0, bits = 0;
    bool filled = false;
    uint8_t* pixels = decode(bmp(3, 2, 24, 2), w, h, bits, filled);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(std::vector<int>({w, h, bits}), std::vector<int>({3, 2, 24}));
    std::vector<uint8_t> expected;
    // Row 0 holds 1 to 9 and row 1 holds 10 to 18. An unbroken run shows that the fill bytes were
    // skipped and the rows kept in file order.
    for (int i = 1; i <= 18; ++i) expected.push_back(uint8_t(i));
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 18), expected);
    std::free(pixels);
}

// Input that cannot be decoded answers null, and of these cases just the BMP of another depth also
// raises an assertion. The huge size would need 30,000,000,000 bytes, more than 32 bits can count,
// and the TGA brings 4 of its 16 pixel bytes.
TEST_F(Decoders, DamagedOrOtherPicturesAnswerNull) {
    struct {
        const char* what;
        std::string file;
        const char* report; // null: none
    } const cases[] = {
        {"a BMP of 8 bits", bmp(3, 2, 8, 2), "0"},
        {"a BMP cut short", bmp(3, 2, 24, 1), nullptr},
        {"a BMP of a huge size", bmp(100000, 100000, 24, 1), nullptr},
        {"a header cut short", "BM" + le(0, 5), nullptr},
        {"a RAW hit map", "mhwanh", nullptr},
        {"a filled picture of a negative size", "DU" + le(0, 2) + le(uint32_t(-4), 4) + le(4, 4) + le(32, 4) + le(0, 4),
         nullptr},
        {"a filled picture of an unknown depth", "DU" + le(0, 2) + le(13, 4) + le(1061, 4) + le(0x8F8F8F8F, 4) + le(0, 4),
         nullptr},
        {"a TGA without its pixels", le(0, 12) + le(2, 2) + le(2, 2) + le(32, 2) + le(1, 4), nullptr},
        {"one byte", "B", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::AssertionCapture checks;
        int w = -1, h = -1, bits = -1;
        bool filled = false;
        EXPECT_EQ(decode(c.file, w, h, bits, filled), nullptr);
        EXPECT_EQ(checks.reports().size(), c.report ? 1u : 0u);
        // EXPECT_EQ does not stop the test, so the list is checked again before its first entry is
        // read.
        if (c.report && !checks.reports().empty()) {
            EXPECT_EQ(checks.reports()[0].condition, c.report);
        }
    }
}

TEST_F(Decoders, FilledPicturesAndTgas) {
    int w = 0, h = 0, bits = 0;
    bool filled = false;
    // A filled picture stores one value in place of pixels: 2 x 1 at 24 bits repeats the low three
    // bytes of 0x00332211, lowest first, for each pixel.
    uint8_t* pixels = decode("DU" + le(0, 2) + le(2, 4) + le(1, 4) + le(24, 4) + le(0x00332211, 4), w, h, bits, filled);
    ASSERT_NE(pixels, nullptr);
    EXPECT_TRUE(filled);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 6), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x11, 0x22, 0x33}));
    std::free(pixels);

    testsupport::AssertionCapture checks;
    // The header says 24 bits, but the eight letters are exactly 1 * 2 * 4 bytes, which is what
    // reading it as 32 bits needs.
    const std::string tga = le(0, 12) + le(1, 2) + le(2, 2) + le(24, 2) + "ABCDEFGH";
    pixels = decode(tga, w, h, bits, filled);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(std::vector<int>({w, h, bits}), std::vector<int>({1, 2, 32}));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pixels), 8), "ABCDEFGH");
    ASSERT_EQ(checks.reports().size(), 1u); // a depth other than 32 is reported and read as 32
    EXPECT_EQ(checks.reports()[0].condition, "(tga_header[7] & 0xff)==32");
    std::free(pixels);
}

TEST_F(Decoders, FlippingPacksPixelsTo16BitsBottomRowFirst) {
    // 1 x 2 pixels of 24 bits (B, G, R): top white-ish, bottom pure red.
    uint8_t rgb[6] = {0xF8, 0xFC, 0xF8, 0x00, 0x00, 0xFF};
    // The result overwrites the input: six bytes of pixels become four, and the rows change
    // places.
    gl_flip_map(rgb, 1, 2, 24);
    uint16_t packed[2];
    std::memcpy(packed, rgb, 4);
    EXPECT_EQ(packed[0], 0xF800); // the bottom row comes first: red in 5-6-5
    EXPECT_EQ(packed[1], 0xFFFF);
    uint8_t bgra[4] = {0x10, 0x20, 0x30, 0x40};
    gl_flip_map(bgra, 1, 1, 32);
    std::memcpy(packed, bgra, 2);
    // Each channel keeps its high four bits: R 0x30, G 0x20, B 0x10 and A 0x40 become 3, 2, 1 and
    // 4.
    EXPECT_EQ(packed[0], 0x3214); // 4-4-4-4: R G B A
}

TEST_F(Decoders, FilledMemoryHalvingAndTheHighestBit) {
    // The arguments are pixel count, bits per pixel and fill value. A count of zero gives null
    // instead of an empty block.
    EXPECT_EQ(alloc_filled_mem(0, 32, 1), nullptr);
    uint32_t* words = alloc_filled_mem(3, 32, 0xAABBCCDD);
    EXPECT_EQ(std::vector<uint32_t>(words, words + 3), std::vector<uint32_t>(3, 0xAABBCCDD));
    std::free(words);
    words = alloc_filled_mem(3, 24, 0x00332211); // 9 bytes in 3 words
    const uint8_t* bytes = reinterpret_cast<uint8_t*>(words);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 9),
              (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x11, 0x22, 0x33, 0x11, 0x22, 0x33}));
    std::free(words);

    // 2 x 2 pixels of 24 bits halve to their average.
    uint8_t picture[12] = {0, 10, 20, 4, 14, 24, 8, 18, 28, 12, 22, 32};
    // The last argument is the row length in bytes, 2 * 3 = 6. The first channel averages (0 + 4 +
    // 8 + 12) / 4 = 6, and the result is written over the start of the picture.
    EXPECT_EQ(felez(picture, 2, 2, 6), 1);
    EXPECT_EQ(std::vector<uint8_t>(picture, picture + 3), (std::vector<uint8_t>{6, 16, 26}));

    struct {
        uint32_t value;
        int bit;
    } const cases[] = {{0, 0}, {1, 0}, {2, 1}, {0x8000, 15}, {0xFFFF, 15}, {0x10000, 0}, {0x30001, 0}};
    // Just the low 16 bits count: 0x30001 is treated as 1 and gives 0. An input of 0 also gives 0,
    // so the answer does not tell it from 1.
    for (const auto& c : cases) EXPECT_EQ(d3d_log2(c.value), c.bit) << c.value;
}

TEST_F(Decoders, AnUploadedPictureGetsANewTextureOf16BitPixels) {
    data.write("dataraw/pic/test.bin", bmp(2, 2, 24, 2));
    uint32_t name = 0;
    int w = 0, h = 0;
    bool filled = true;
    const auto batches = testsupport::run_as_legacy_thread([&] {
        DatFile file;
        file.dopen("pic\\test.bin");
        // The two outputs passed as null are not wanted here, and the load still succeeds without
        // them.
        EXPECT_TRUE(LoadBitmapFromFile2(file, &name, nullptr, nullptr, &w, &h, &filled));
    });
    EXPECT_NE(name, 0u);
    EXPECT_EQ(std::vector<int>({w, h}), std::vector<int>({2, 2}));
    // The texture name has to come back before it can be used, which ends the first batch. The
    // upload is the last command of the second.
    ASSERT_EQ(batches.size(), 2u);
    const testsupport::RecordedCommand& upload = batches[1].back();
    EXPECT_EQ(upload.name, "glTexImage2D");
    EXPECT_EQ(std::vector<uint64_t>({upload.p[2], upload.p[6], upload.p[7]}),
              std::vector<uint64_t>({0x1907, 0x1907, 0x8363})); // GL_RGB, 5-6-5
}

} // namespace
