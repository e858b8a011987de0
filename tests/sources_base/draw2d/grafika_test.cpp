// The legacy 2D layer as the main thread receives it: bitmap-font text, brushes and picture copies, pixels, lines,
// fills and frames, each checked in the commands and vertices it queues.
#include "sources_base/draw2d/grafika.h"

#include "kxlib/Multiplatform/DataManager.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/main.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_textures.h"
#include "tests/support/legacy_host.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::drawn_text_t;
using testsupport::RecordedBatch;
using testsupport::RecordedCommand;

// Flattens the batches into one list, so batch boundaries are lost. A test that cares how the
// commands were grouped checks batches.size() itself.
std::vector<std::string> names_of(const std::vector<RecordedBatch>& batches) {
    std::vector<std::string> names;
    for (const RecordedBatch& batch : batches)
        for (const RecordedCommand& c : batch) names.push_back(c.name);
    return names;
}

// The vertex uploads of the batches, in order.
std::vector<std::vector<_D3DTLVERTEX>> uploads(const std::vector<RecordedBatch>& batches) {
    // One entry per upload, not per quad: glyphs queued together share an entry, so a two-letter
    // text gives a single entry of 8 vertices.
    std::vector<std::vector<_D3DTLVERTEX>> all;
    for (const RecordedBatch& batch : batches)
        for (const RecordedCommand& c : batch)
            if (c.name == "glVertexPointer") all.push_back(testsupport::recorded_vertices(c));
    return all;
}

// Returns void because ASSERT_EQ can only leave a void function. A wrong size ends this helper but
// not the test that called it.
void expect_vertices(const std::vector<_D3DTLVERTEX>& got, const std::vector<_D3DTLVERTEX>& golden) {
    // Must stay fatal: the loop below indexes got by golden's size and would read past the end of
    // a shorter upload.
    ASSERT_EQ(got.size(), golden.size());
    for (size_t i = 0; i < golden.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        const _D3DTLVERTEX &g = got[i], &e = golden[i];
        // Compared exactly, without a tolerance, so golden values have to be built with the same
        // float arithmetic as the drawing, such as 6.0f / 256 minus 0.5f / 256.
        EXPECT_EQ(std::vector<float>({g.x, g.y, g.z, g.rhw, g.tu1, g.tv1, g.tu2, g.tv2}),
                  std::vector<float>({e.x, e.y, e.z, e.rhw, e.tu1, e.tv1, e.tu2, e.tv2}));
        // Colours are kept out of the float lists because a float holds 24 significant bits:
        // neighbouring words such as 0xFF030201 and 0xFF030202 would compare equal.
        EXPECT_EQ(g.diffuse, e.diffuse);
        EXPECT_EQ(g.specular, e.specular);
    }
}

// The 2D layer on a quiet scheduler (picture loads run it, with nothing to catch up) with the font picture, the
// shared brush sheet and a 256 x 256 screen picture in slot 5 known to the loader.
class Drawing2D : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
        // Current and previous times all start at the fake clock's tick, so no time has passed
        // when a picture load runs the scheduler. It comes after the reset, the same order as in
        // reset_layer.
        AktIdo = OldIdo = OldIdo2 = int32_t(clock.ticks());
        // The sizes matter: expected texture coordinates are pixels divided by them, 256 for the
        // font and slot 5, 512 x 256 for the brush sheets and 128 for the corner frame's picture.
        textures.add("screen\\CHARSET.BMP", 256, 256);
        textures.add("screen\\BRUSHOK.BMP", 512, 256);
        textures.add("screen\\BRUSHOK_ORIG.BMP", 512, 256);
        textures.add("screen\\_ESIGN.BMP", 256, 256);
        textures.add("screen\\ZAJ.BMP", 128, 128);
    }
    void TearDown() override {
        // These are globals that outlive the fixture object, so a test that switches the toolbar
        // on must not pass it to the next test in the process.
        QTV_TOOLBAR = false;
        qtv_bridge_reset();
        Legacy_ResetAll();
    }
    // Every table back to its start, the scheduler quiet again.
    void reset_layer() {
        // Registered pictures stay known to the loader, but loaded slots are forgotten. A test
        // that wants the font in place beforehand has to call LoadKepToMemory(84) again.
        Legacy_ResetAll();
        AktIdo = OldIdo = OldIdo2 = int32_t(clock.ticks());
    }
    // The batches fn queues after the default state has been sent (so the cache holds it).
    static std::vector<RecordedBatch> drawn(const std::function<void()>& fn) {
        // With the defaults in the cache, the recording holds only the state that differs from
        // them. That is why additive draws list glBlendFunc while source-alpha draws list no blend
        // command.
        gl_set_defaults();
        // Discards the queued default commands but leaves the state cache filled. Run before
        // gl_set_defaults, it would leave those commands at the head of the recording.
        qtv_bridge_reset();
        return testsupport::run_as_legacy_thread(fn);
    }
    static std::vector<drawn_text_t> texts(const std::function<void()>& fn) {
        return testsupport::drawn_texts(drawn(fn));
    }

    testsupport::FakeClock clock{100000};
    testsupport::FakeTextures textures;
};

// --- Text ----------------------------------------------------------------------------------------------------------

class Text : public Drawing2D {
protected:
    void SetUp() override {
        Drawing2D::SetUp();
        // Loaded ahead of the drawing, so the recordings in these tests hold text alone. Tests
        // about the first-use load undo this with reset_layer.
        LoadKepToMemory(84);
    }
};

// The positions and the first texture pair keep the full 6 x 5 cell. The inset bounds travel in
// the other fields, identical on the four corners: z and rhw hold the lower limits (0 + h), tu2
// and tv2 the upper ones (u2 - h, v2 - h).
TEST_F(Text, OneGlyphIsAQuadOfTheFontPictureShrunkByHalfATexelForTheFontPass) {
    // The arguments are text, x, y, field length in characters, font, flags and colour number. A
    // field of 0 takes the text's own length.
    const auto batches = drawn([] { KiirStr("A", 10, 20, 0, 1, 0, 2); });
    EXPECT_EQ(names_of(batches), (std::vector<std::string>{"glBindTexture", "glDepthMask", "glDisable",
                                                           "glBlendFunc", "glVertexPointer", "glDrawElements"}));
    ASSERT_EQ(batches.size(), 1u);
    const RecordedBatch& b = batches[0];
    EXPECT_EQ(b[0].p[1], uint64_t(Kepek[84].texture));
    EXPECT_EQ(b[1].p[0], 0u);
    // 0x0B71 is GL_DEPTH_TEST, so text is drawn with neither depth writes nor depth testing.
    EXPECT_EQ(b[2].p[0], 0x0B71u);
    EXPECT_EQ(std::vector<uint64_t>({b[3].p[0], b[3].p[1]}), std::vector<uint64_t>({1, 1})); // additive
    // Cell 0 of font 1: the 6 x 5 glyph at the picture's top left.
    const float u2 = 6.0f / 256, v2 = 5.0f / 256, h = 0.5f / 256;
    expect_vertices(testsupport::recorded_vertices(b[4]), {
                                                              {10, 20, h, h, 0xFFFFFFFF, 0, 0, 0, u2 - h, v2 - h},
                                                              {16, 20, h, h, 0xFFFFFFFF, 0, u2, 0, u2 - h, v2 - h},
                                                              {10, 25, h, h, 0xFFFFFFFF, 0, 0, v2, u2 - h, v2 - h},
                                                              {16, 25, h, h, 0xFFFFFFFF, 0, u2, v2, u2 - h, v2 - h},
                                                          });
    // Mode 4 is GL_TRIANGLES and 6 is the index count: two triangles for the glyph's quad.
    EXPECT_EQ(std::vector<uint64_t>({b[5].p[0], b[5].p[1]}), std::vector<uint64_t>({4, 6}));
    // The triangles share the edge between corners 1 and 2. The second is wound opposite to the
    // first, unlike the brush quads, whose indices end in 1, 3, 2.
    const uint16_t indices[6] = {0, 1, 2, 1, 2, 3};
    ASSERT_EQ(b[5].data.size(), sizeof indices);
    EXPECT_EQ(std::memcmp(b[5].data.data(), indices, sizeof indices), 0);
    // The face counter goes up by two for a quad; the single line tested further down counts as
    // one.
    EXPECT_EQ(osszhanyegyebface, 2);
}

// Cell numbers count along the rows. Fonts 1 and 2 have 42 cells a row: 51 = 1 x 42 + 9 and 53 = 1
// x 42 + 11. Font 3 has 32: 85 = 2 x 32 + 21. The last term of v is where the font's block starts
// in the picture, such as 24 for font 2 and 62 for font 3.
TEST_F(Text, CellsComeFromTheFontsRowsAndColumns) {
    // "z" is cell 51; "!" 53; 0xFC cell 85.
    struct {
        int font;
        const char* text;
        int cell;
        float u, v;
    } const cases[] = {
        {1, "z", 51, 9 * 6, 1 * 6},
        {2, "!", 53, 11 * 6, 1 * 8 + 24},
        {3, "\xFC", 85, 21 * 8, 2 * 10 + 62},
        {4, "B", 1, 12, 126},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto batches = drawn([&] { KiirStr(c.text, 0, 0, 0, c.font, 0, 2); });
        const auto all = uploads(batches);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_FLOAT_EQ(all[0][0].tu1, c.u / 256);
        EXPECT_FLOAT_EQ(all[0][0].tv1, c.v / 256);
        // Decodes the same batches with the helper that later tests rely on, so its cell and font
        // numbers are checked beside the raw texture coordinates.
        const auto read = testsupport::drawn_texts(batches);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].cells, std::vector<int>{c.cell});
        EXPECT_EQ(read[0].font, c.font);
    }
}

// Font 2 advances 6 pixels a character. The text is cut to its field before it is aligned: with
// flags 3 and field 1 only "A" is left, and it is centred as one character, 100 - 1 x 6 / 2 = 97.
TEST_F(Text, AlignmentPlacesTheFirstCell) {
    struct {
        int flags, field;
        const char* shown;
        float x;
    } const cases[] = {
        {0, 0, "AB", 100},
        {3, 0, "AB", 94},   // centred on x: 100 - 2 x 6 / 2
        {1, 10, "AB", 124}, // centred in the field: 100 + 8 x 6 / 2
        {2, 10, "AB", 148}, // right-aligned: 100 + 8 x 6
        {2, 2, "AB", 100},  // a field no longer than the text leaves x
        {0, 1, "A", 100},   // a text longer than its field is cut
        {3, 1, "A", 97},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.flags) + " " + std::to_string(c.field));
        const auto read = texts([&] { KiirStr("AB", 100, 50, c.field, 2, c.flags, 2); });
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].text, c.shown);
        EXPECT_EQ(read[0].x, c.x);
        EXPECT_EQ(read[0].y, 50.0f);
        EXPECT_EQ(read[0].font, 2);
    }
}

TEST_F(Text, TextsThatDrawNothingQueueNothing) {
    // One character more than the longest field that is drawn, 199.
    const std::string long_text(200, 'a');
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"colour 0", [] { KiirStr("A", 0, 0, 0, 1, 0, 0); }},
        {"colour 43", [] { KiirStr("A", 0, 0, 0, 1, 0, 43); }},
        {"colour -1", [] { KiirStr("A", 0, 0, 0, 1, 0, -1); }},
        {"empty text", [] { KiirStr("", 0, 0, 0, 1, 0, 2); }},
        {"no text", [] { KiirStr(nullptr, 0, 0, 0, 1, 0, 2); }},
        {"multiplier 0",
         [] {
             // Set and put back inside the lambda. If it stayed 0, the rows after it would draw
             // nothing for the wrong reason, and the 199-character text at the end would not
             // appear.
             KiirStrSzinSzorzo = 0;
             KiirStr("A", 0, 0, 0, 1, 0, 2);
             KiirStrSzinSzorzo = 100;
         }},
        {"field 200", [] { KiirStr("A", 0, 0, 200, 1, 0, 2); }},
        {"field from a text of 200", [&] { KiirStr(long_text.c_str(), 0, 0, 0, 1, 0, 2); }},
        {"negative field", [] { KiirStr("A", 0, 0, -1, 1, 0, 2); }},
        {"number in colour 0", [] { KiirInt(5, 0, 0, 0, 1, 0, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // Stronger than having no vertices: a refused text must not queue a state change either.
        EXPECT_TRUE(names_of(drawn(c.second)).empty());
    }
    // The other side of the limit: a field of 199 is accepted and cuts the 200 characters to 199.
    // With field 0 the same text counts as 200 long and is refused above.
    const auto read = texts([&] { KiirStr(long_text.c_str(), 0, 0, 199, 1, 0, 2); });
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].text, std::string(199, 'a'));
}

// The rows agree with the font being taken as a signed remainder of 8 before the range check: 10 %
// 8 = 2 and 12 % 8 = 4 draw, while 8 % 8 = 0 and -7 % 8 = -7 are reported. Masking with 7 instead
// would turn -7 into font 1.
TEST_F(Text, AFontOutsideOneToFourIsReportedAndDrawsNothing) {
    struct {
        int font, drawn_as; // 0: nothing
    } const cases[] = {{0, 0}, {5, 0}, {-1, 0}, {-9, 0}, {8, 0}, {10, 2}, {12, 4}, {-7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        // Created anew for each row, so the report count below belongs to that row alone.
        testsupport::AssertionCapture checks;
        const auto read = texts([&] { KiirStr("A", 0, 0, 0, c.font, 0, 2); });
        if (c.drawn_as == 0) {
            EXPECT_TRUE(read.empty());
            ASSERT_EQ(checks.reports().size(), 1u);
            EXPECT_EQ(checks.reports()[0].condition, "1<=meret && meret<=4");
        } else {
            ASSERT_EQ(read.size(), 1u);
            EXPECT_EQ(read[0].font, c.drawn_as);
            EXPECT_TRUE(checks.reports().empty());
        }
    }
}

// Flag 8 switches clipping on. A font 1 glyph covers x to x + 5 and y to y + 4, so at y = -5 its
// last row is -1 and it goes, while at y = -4 the row 0 is still visible. A straddling glyph is
// not trimmed: the test sees it start outside, at -4.
TEST_F(Text, ClippingDropsCellsWhollyOutsideAndKeepsStraddlingOnesWhole) {
    struct {
        const char* what;
        int x, y, flags;
        const char* shown; // null: nothing
        float drawn_x;
    } const cases[] = {
        {"left: the first cell -10..-5 goes, the second -4..1 stays", -10, 100, 8, "B", -4},
        {"right: the first cell 636..641 stays, the second goes", 636, 100, 8, "A", 636},
        {"without clipping nothing goes", -10, 100, 0, "AB", -10},
        {"wholly above", 100, -5, 8, nullptr, 0},
        {"straddling the top", 100, -4, 8, "AB", 100},
        {"wholly below", 100, 480, 8, nullptr, 0},
        {"wholly left", -12, 100, 8, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = texts([&] { KiirStr("AB", c.x, c.y, 0, 1, c.flags, 2); });
        if (!c.shown) {
            EXPECT_TRUE(read.empty());
            continue;
        }
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].text, c.shown);
        EXPECT_EQ(read[0].x, c.drawn_x);
    }
    // A narrowed clip rectangle, as the scrolling panes set it.
    HatarX1 = 270;
    // The ten glyphs end at 262 + 10 x 6 - 1 = 321, far from this right bound, so only the left
    // bound can drop one here. The flags 12 include the clipping bit 8.
    HatarX2 = 593;
    const auto read = texts([] { KiirStr("abcdefghij", 262, 7, 0, 2, 12, 2); });
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].text, "bcdefghij"); // a at 262..267 goes, b at 268..273 straddles
}

// Both letters share one upload, so vertex 4 is the first corner of "B", at 3 x 6 = 18. The six
// commands are those of a single one-glyph text, which shows that the text of blanks added
// nothing.
TEST_F(Text, SpacesAdvanceWithoutAQuad) {
    const auto batches = drawn([] {
        KiirStr("A  B", 0, 0, 0, 1, 0, 2);
        KiirStr("   ", 0, 10, 0, 1, 0, 2);
    });
    const auto all = uploads(batches);
    ASSERT_EQ(all.size(), 1u); // the spaces queue nothing, not even state
    ASSERT_EQ(all[0].size(), 8u);
    EXPECT_EQ(all[0][4].x, 18.0f);
    EXPECT_EQ(testsupport::drawn_texts(batches)[0].text, "A  B");
    EXPECT_EQ(names_of(batches).size(), 6u);
}

// Unlike a space, such a byte still gets a quad, so the text shows two cells.
TEST_F(Text, BytesOutsideTheGlyphOrderShowTheBlankCell) {
    const auto read = texts([] { KiirStr("\x80\x7F", 0, 0, 0, 1, 0, 2); });
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].cells, (std::vector<int>{76, 76}));
}

// The colour word keeps red in its lowest byte and blue in its third. The multiplier is a
// percentage, cut to whole numbers: 255 x 50 / 100 = 127 = 0x7F, and 0xA0 x 10 / 100 = 16 = 0x10.
// It applies to a one-shot colour as well: (10, 20, 30) at 50 gives 5, 10, 15, or 0xFF0F0A05.
TEST_F(Text, TheColourIsTheTableEntryTimesTheMultiplierOrAPendingOneShotColour) {
    struct {
        int colour, multiplier;
        bool forced;
        uint32_t word;
    } const cases[] = {
        {2, 100, false, 0xFFFFFFFF}, {8, 50, false, 0xFF7F0000}, // entry 8 is 0xFF0000: blue
        {6, 100, false, 0xFF0000FF}, {33, 10, false, 0xFF021010}, // 0x14A0A0
        {6, 100, true, 0xFF1E140A},  {6, 50, true, 0xFF0F0A05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        KiirStrSzinSzorzo = c.multiplier;
        if (c.forced) {
            KiirStrForceRGB = true;
            KiirStrR = 10;
            KiirStrG = 20;
            KiirStrB = 30;
        }
        const auto read = texts([&] { KiirStr("A", 0, 0, 0, 1, 0, c.colour); });
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].colour, c.word);
        // The draw itself clears the flag, so a caller has to set it again before each text that
        // needs its own colour.
        EXPECT_FALSE(KiirStrForceRGB); // used once
    }
}

// The two RGB calls must neither use up nor overwrite the colour that was already pending. Red 9
// therefore survives them and is taken by "C", whose table colour 2 would have been white.
TEST_F(Text, TheRgbFormsDrawTheirOwnTextInTheirOwnColourAndLeaveAPendingColour) {
    KiirStrForceRGB = true;
    KiirStrR = 9;
    const auto read = texts([] {
        KiirStrRGB("A", 0, 0, 0, 1, 0, 1, 2, 3);
        KiirIntRGBAlap(-42, 0, 10, 0, 1, 0, 4, 5, 6);
        KiirStr("C", 0, 20, 0, 1, 0, 2);
    });
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].colour, 0xFF030201u);
    EXPECT_EQ(read[1].text, "-42");
    EXPECT_EQ(read[1].colour, 0xFF060504u);
    EXPECT_EQ(read[2].colour, 0xFF000009u); // the pending colour went to the next plain text
}

TEST_F(Text, NumbersAreWrittenInDecimal) {
    const auto read = texts([] {
        // The lowest int, written as a subtraction because the literal 2147483648 does not fit an
        // int. Its digits cannot be had by negating the value first, since that overflows.
        KiirInt(-2147483647 - 1, 0, 0, 0, 1, 0, 2);
        KiirIntAlap(305, 0, 10, 5, 1, 2, 2);
    });
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].text, "-2147483648");
    EXPECT_EQ(read[1].text, "305");
    // The field has two spare characters: (5 - 3) x 6 = 12.
    EXPECT_EQ(read[1].x, 12.0f); // right-aligned in a field of 5
}

// The same four bytes are drawn under two locales and must come out as different cells, so the
// byte-to-cell lookup depends on the locale that was in force when it was built.
TEST_F(Text, TheHungarianOrderMovesTheDoubleAcuteLetters) {
    testsupport::TempHome home;
    for (const auto& c : {std::pair{"en_GB", std::vector<int>{151, 157, 148, 96}},
                          std::pair{"hu_HU", std::vector<int>{113, 112, 111, 114}}}) {
        SCOPED_TRACE(c.first);
        // Ends the data manager before the new locale file is written, so the locale of the
        // previous pass is not carried over.
        DataManager::Terminate();
        home.dir.write(".palevanegames/qtv/locale.txt", c.first);
        reset_layer(); // the lookup is built again on the next text
        LoadKepToMemory(84);
        const auto read = texts([] { KiirStr("\xDB\xF5\xD5\xFB", 0, 0, 0, 1, 0, 2); });
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].cells, c.second);
    }
    // Leaves no data manager behind that was started on this test's temporary home.
    DataManager::Terminate();
}

TEST_F(Text, AMissingFontPictureDrawsWithTheWhiteTextureAndNoInsets) {
    reset_layer();
    // Takes the place of the fixture's loader while it is in scope. It knows no pictures, so the
    // font load fails.
    testsupport::FakeTextures no_pictures;
    const auto batches = drawn([] { KiirStr("A", 0, 0, 0, 1, 0, 2); });
    // The slot counts as loaded although it holds texture 0, so later texts do not try the load
    // again.
    EXPECT_TRUE(Kepek[84].loaded);
    EXPECT_EQ(Kepek[84].texture, 0u);
    const auto all = uploads(batches);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0][0].z, 0.0f);
    // The cell is still measured against a 256-pixel sheet, but the half-texel inset is gone: 6 /
    // 256 rather than 5.5 / 256.
    EXPECT_EQ(all[0][0].tu2, 6.0f / 256);
}

TEST_F(Text, TheFontPictureIsLoadedByTheFirstText) {
    reset_layer();
    // Drops the request made by the fixture's own preload, which would otherwise be counted below.
    textures.requests.clear();
    const auto batches = drawn([] {
        KiirStr("A", 0, 0, 0, 1, 0, 2);
        KiirStr("B", 0, 0, 0, 1, 0, 2);
    });
    EXPECT_EQ(textures.requests, std::vector<std::string>{"screen\\CHARSET.BMP"});
    EXPECT_EQ(testsupport::drawn_texts(batches).size(), 2u);
}

// --- Brushes and picture copies ------------------------------------------------------------------------------------

// The one quad of a draw: its four corners.
struct Quad {
    float x1, y1, x2, y2; // corners 0 and 3
    float u, v, du, dv;
    uint32_t colour;
};
// Reads the corners in the order top left, top right, bottom left, bottom right, so vertices 0 and
// 3 span the quad and its source. The upload must hold at least four vertices.
Quad quad_of(const std::vector<_D3DTLVERTEX>& v) {
    return {v[0].x, v[0].y, v[3].x, v[3].y, v[0].tu1, v[0].tv1, v[3].tu1 - v[0].tu1, v[3].tv1 - v[0].tv1,
            v[0].diffuse};
}

class Brushes : public Drawing2D {
protected:
    // One quad drawn by fn.
    static Quad one_quad(const std::function<void()>& fn) {
        const auto all = uploads(drawn(fn));
        // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT. A
        // wrong upload therefore yields a zeroed Quad, and the caller's checks fail instead of
        // reading out of bounds.
        EXPECT_EQ(all.size(), 1u);
        return all.empty() || all[0].size() != 4 ? Quad{} : quad_of(all[0]);
    }
    // A screen table of one brush: (10, 20) in slot 5 (256 x 256), 40 x 30, frames of 40 x 30, three per row.
    BrushTipus table[2] = {{10, 20, 300, 200, 40, 30, 40, 30, 3, 5, 0, 0, 0, 0}, {}};
};

// Frames are numbered from 1, and brush numbers from 1000 up mean the shared table: 1007 is shared
// brush 7. Frame 5 of the screen's brush has index 4, so column 4 mod 3 = 1 and row 4 div 3 = 1,
// which gives (10 + 40, 20 + 30) = (50, 50).
TEST_F(Brushes, FramesAreReadRowByRowFromTheGrid) {
    struct {
        int brush, frame;
        float sx, sy;
    } const cases[] = {
        {1007, 14, 0, 76}, // 0 + 49 x (13 mod 13), 57 + (13 div 13) x 19
        {1007, 1, 0, 57},
        {1007, 13, 588, 57},
        {1001, 6, 15, 39},
        {0, 5, 50, 50}, // the screen's own table: (10 + 40 x (4 mod 3), 20 + (4 div 3) x 30)
    };
    // A borrowed pointer into the fixture, not a copy: BrushLenyom later returns the address of
    // this very record.
    AktBrushok = table;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.brush) + " frame " + std::to_string(c.frame));
        const Quad q = one_quad([&] { CopyToScreenMelyikXY(c.brush, c.frame, 0, 0); });
        const float w = c.brush == 0 ? 256.0f : 512.0f;
        EXPECT_FLOAT_EQ(q.u, c.sx / w);
        EXPECT_FLOAT_EQ(q.v, c.sy / 256.0f);
    }
}

TEST_F(Brushes, ANegativeSizeReadsTheSourceDoubledAndCoversItsMagnitude) {
    // Shared brush 9: (29, 20), -29 x -20, drawn at its own place (29, 0), in the 512 x 256 sheet.
    const Quad q = one_quad([] { CopyToScreen(1009); });
    // Both the source position and the source size are doubled: 29 x 2 = 58 and 20 x 2 = 40. The
    // destination is not, and its right edge of 58 is just 29 + 29.
    EXPECT_FLOAT_EQ(q.u, 58.0f / 512);
    EXPECT_FLOAT_EQ(q.du, 58.0f / 512);
    EXPECT_FLOAT_EQ(q.v, 40.0f / 256);
    EXPECT_FLOAT_EQ(q.dv, 40.0f / 256);
    EXPECT_EQ(std::vector<float>({q.x1, q.y1, q.x2, q.y2}), std::vector<float>({29, 0, 58, 20}));
}

TEST_F(Brushes, TheSharedLayoutFollowsTheToolbar) {
    for (const bool toolbar : {true, false}) {
        SCOPED_TRACE(toolbar);
        reset_layer();
        QTV_TOOLBAR = toolbar;
        // Has to follow the flag, which it reads to choose both the sheet for slot 14 and the
        // layout of the shared brushes. Brush 5 stays negative in either layout, so its source is
        // doubled in both.
        HACK_SetBrushok();
        EXPECT_STREQ(Kepek[14].file_name, toolbar ? "BRUSHOK.BMP" : "BRUSHOK_ORIG.BMP");
        EXPECT_EQ(one_quad([] { CopyToScreen(1003); }).x1, toolbar ? 115.0f : 75.0f);
        EXPECT_EQ(Brushok[5].width, toolbar ? -21 : -40);
    }
}

TEST_F(Brushes, TheQuadIsSourceAlphaBlendedWithWhiteCornersAndTheSlotsTexture) {
    AktBrushok = table;
    // Loads the slot beforehand so that the recording starts with the draw itself.
    LoadKepToMemory(5);
    const auto batches = drawn([] { BrushToScreenMelyik(0, 2); });
    EXPECT_EQ(names_of(batches),
              (std::vector<std::string>{"glDepthMask", "glDisable", "glBindTexture", "glVertexPointer",
                                        "glDrawElements"})); // blending and its factors are the defaults
    // Frame 2 lies one frame to the right of the brush's origin: 10 + 40 = 50 across and still 20
    // down. The destination (300, 200) comes from the brush record, because this call names no
    // position.
    const float u = 50.0f / 256, v = 20.0f / 256, du = 40.0f / 256, dv = 30.0f / 256;
    expect_vertices(uploads(batches)[0], {
                                             {300, 200, 0.5f, 1.0f, 0xFFFFFFFF, 0, u, v, 0, 0},
                                             {340, 200, 0.5f, 1.0f, 0xFFFFFFFF, 0, u + du, v, 0, 0},
                                             {300, 230, 0.5f, 1.0f, 0xFFFFFFFF, 0, u, v + dv, 0, 0},
                                             {340, 230, 0.5f, 1.0f, 0xFFFFFFFF, 0, u + du, v + dv, 0, 0},
                                         });
    // Here both triangles are wound the same way.
    const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    EXPECT_EQ(std::memcmp(batches[0].back().data.data(), indices, sizeof indices), 0);
    EXPECT_EQ(batches[0][2].p[1], uint64_t(Kepek[5].texture));
}

TEST_F(Brushes, AClippedBrushDrawsOnlyItsVisiblePartFromTheMatchingSource) {
    AktBrushok = table;
    // Wholly outside: nothing, and the slot is not even loaded.
    EXPECT_TRUE(drawn([] { BrushClipToScreenMelyikXY(0, 1, -40, 0); }).empty());
    // Only meaningful before the loop below, whose visible draws load the slot.
    EXPECT_FALSE(Kepek[5].loaded);
    struct {
        // The far edges are exclusive. At x = -15 the 40-wide brush reaches 25, and its source
        // starts 15 pixels later, at 10 + 15 = 25. At (620, 470) a corner of 20 x 10 pixels
        // remains, and the source start does not move.
        const char* what;
        int x, y;
        float x1, y1, x2, y2, sx, sy;
    } const cases[] = {
        {"half out to the left", -15, 100, 0, 100, 25, 130, 25, 20},
        {"out at the bottom right", 620, 470, 620, 470, 640, 480, 10, 20},
        {"wholly inside", 10, 10, 10, 10, 50, 40, 10, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Quad q = one_quad([&] { CopyClipToScreenMelyikXY(0, 1, c.x, c.y); });
        EXPECT_EQ(std::vector<float>({q.x1, q.y1, q.x2, q.y2}), std::vector<float>({c.x1, c.y1, c.x2, c.y2}));
        EXPECT_FLOAT_EQ(q.u, c.sx / 256);
        EXPECT_FLOAT_EQ(q.v, c.sy / 256);
        EXPECT_FLOAT_EQ(q.du, (c.x2 - c.x1) / 256);
    }
}

// The width -29 becomes -20 after the cut. The source then starts at 9 x 2 = 18 and spans 20 x 2 =
// 40; with the sign lost it would start and span without the doubling.
TEST_F(Brushes, ADoubledBrushClippedKeepsItsSignSoItsSourceStaysDoubled) {
    // Shared brush 8: (0, 20), -29 x -20 at twice the resolution; 9 columns cut off at the left.
    const Quad q = one_quad([] { CopyClipToScreenMelyikXY(1008, 1, -9, 0); });
    EXPECT_EQ(std::vector<float>({q.x1, q.x2}), std::vector<float>({0, 20}));
    EXPECT_FLOAT_EQ(q.u, 18.0f / 512);
    EXPECT_FLOAT_EQ(q.du, 40.0f / 512);
}

TEST_F(Brushes, ABrushWithoutAFrameGridHasItsOneFrame) {
    // Zero frames per row must not reach the division that finds the frame's row and column. Frame
    // 5 falls back to the brush's own corner (10, 20).
    table[0].frames_per_row = 0;
    AktBrushok = table;
    const Quad q = one_quad([] { CopyToScreenMelyik(0, 5); });
    EXPECT_FLOAT_EQ(q.u, 10.0f / 256);
    EXPECT_FLOAT_EQ(q.v, 20.0f / 256);
}

TEST_F(Brushes, BrushesWithoutAPictureDrawNothing) {
    // These calls rely on AktBrushok being unset, so unlike its neighbours this test does not
    // assign the fixture's table.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"the empty shared record", [] { CopyToScreen(1000); }},
        {"beyond the shared table", [] { CopyToScreen(1020); }},
        {"no screen table", [] { BrushToScreen(3); }},
        {"a negative number", [] { BrushToScreenXY(-1, 0, 0); }},
        {"slot 0", [] { Copy3(0, 0, 0, 0, 0, 10, 10, false); }},
        {"a slot beyond the table", [] { Brush3(107, 0, 0, 0, 0, 10, 10); }},
        {"no slot record", [] { DDBrushToScreen3d(nullptr, 0, 0, 0, 0, 1, 1, false, true, 0, false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_TRUE(drawn(c.second).empty());
    }
}

// The slot is followed by the source corner, the destination corner and the size: from (64, 0) to
// (1, 2), 32 x 16 pixels. The second draw finds the slot loaded, so the request count stays at 1.
TEST_F(Brushes, RectanglesLoadTheirSlotOnFirstUse) {
    textures.requests.clear();
    const Quad q = one_quad([] { Copy3(5, 64, 0, 1, 2, 32, 16, true); });
    EXPECT_EQ(textures.requests, std::vector<std::string>{"screen\\_ESIGN.BMP"});
    EXPECT_FLOAT_EQ(q.u, 0.25f);
    EXPECT_EQ(std::vector<float>({q.x1, q.y1, q.x2, q.y2}), std::vector<float>({1, 2, 33, 18}));
    one_quad([] { Brush3(5, 0, 0, 0, 0, 8, 8); });
    EXPECT_EQ(textures.requests.size(), 1u);
}

// At y = -100 the 256-pixel picture keeps its lower 156 rows and its source starts at row 100. At
// -256 its exclusive bottom edge is 0, so no row is left.
TEST_F(Brushes, AWholePictureIsClippedAndOneWhollyOutsideDrawsNothing) {
    const Quad q = one_quad([] { KepToScreen(5, 10, -100); });
    EXPECT_EQ(std::vector<float>({q.x1, q.y1, q.x2, q.y2}), std::vector<float>({10, 0, 266, 156}));
    EXPECT_FLOAT_EQ(q.v, 100.0f / 256);
    EXPECT_TRUE(drawn([] { KepToScreen(5, 10, -256); }).empty()); // wholly above
    EXPECT_TRUE(uploads(drawn([] { KepToScreen(19, 10, 10); })).empty()); // a missing picture has no size
}

// At 16:9 the 480 logical rows are about 853 wide, so 106 columns are added on either side of the
// 640: from -106 to 746, 852 in all. The top corners carry v = 1 and the bottom ones v = 0, which
// turns the picture upside down.
TEST_F(Brushes, TheBackgroundIsStretchedOverTheWholeGameAreaMirrored) {
    sdl_width = 1280;
    sdl_height = 720;
    qtv_resize();
    EXPECT_TRUE(drawn([] { Copy3hatterkep(5, 0x80FFFFFF); }).size() == 1); // not loaded: the projection only
    LoadKepToMemory(5);
    const auto batches = drawn([] { Copy3hatterkep(5, 0x80FFFFFF); });
    const std::vector<std::string> names = names_of(batches);
    ASSERT_GE(names.size(), 7u);
    EXPECT_EQ(names[6], "glViewport"); // the logical projection comes first
    EXPECT_EQ(HatarX1, -106);
    // The slot record now gives the stretched size, not the picture's own 256 x 256, so code that
    // reads the slot's size after a background draw sees 852 x 480.
    EXPECT_EQ(std::vector<int>({Kepek[5].width, Kepek[5].height}), std::vector<int>({852, 480}));
    expect_vertices(uploads(batches)[0], {
                                             {-106, 0, 0.5f, 1.0f, 0x80FFFFFF, 0, 0, 1, 0, 0},
                                             {746, 0, 0.5f, 1.0f, 0x80FFFFFF, 0, 1, 1, 0, 0},
                                             {-106, 480, 0.5f, 1.0f, 0x80FFFFFF, 0, 0, 0, 0, 0},
                                             {746, 480, 0.5f, 1.0f, 0x80FFFFFF, 0, 1, 0, 0, 0},
                                         });
}

TEST_F(Brushes, ButtonStatesAndTheirHotZones) {
    AktBrushok = table;
    EXPECT_EQ(BrushLenyom(0), &table[0]);
    EXPECT_EQ(std::vector<int>({table[0].pressed, table[0].redraw}), std::vector<int>({1, 2}));
    // Cleared before a call so that a 2 afterwards can only have come from that call. The same is
    // done several times below.
    table[0].redraw = 0;
    BrushBeallit(0, 4);
    EXPECT_EQ(std::vector<int>({table[0].state, table[0].pressed, table[0].redraw}), std::vector<int>({4, 0, 2}));

    // Zone argument 5 reaches record 35, an offset of 30, while 125 lands past the table and
    // yields null. The value 3 is there to show that disabling adds 0x40 and enabling removes it
    // without touching the other bits.
    MouseSzoveg[35].tipus = 3;
    table[0].redraw = 0;
    EXPECT_EQ(BrushMouseBeallit(0, 5, 4), &MouseSzoveg[35]);
    EXPECT_EQ(MouseSzoveg[35].tipus, 3 | 0x40); // disabled for the hit test
    EXPECT_EQ(table[0].redraw, 0);              // the same state: not marked
    // The first call with this flag also changes the state from 4 to 1, which would mark the brush
    // anyway. The repeated call with state 1 is the one that proves the flag's effect.
    Belep = true;
    BrushMouseBeallit(0, 5, 1);
    EXPECT_EQ(MouseSzoveg[35].tipus, 3);
    EXPECT_EQ(table[0].redraw, 2);
    table[0].redraw = 0;
    BrushMouseBeallit(0, 5, 1);
    EXPECT_EQ(table[0].redraw, 2); // entering: always marked
    Belep = false;
    EXPECT_EQ(BrushMouseBeallit(0, 125, 1), nullptr); // beyond the zone table
    AktBrushok = nullptr;
    EXPECT_EQ(BrushLenyom(0), nullptr);
}

// --- Pixels, lines, fills and frames ---------------------------------------------------------------------------------

using Primitives = Drawing2D;

// The multiplier scales the colour but not the alpha: 255 x 50 / 100 = 0x7F in each channel, with
// alpha 128 = 0x80. No blend command appears because source-alpha blending is already the default.
TEST_F(Primitives, LineWithAlphaAndTheMultiplier) {
    KiirStrSzinSzorzo = 50;
    const auto batches = drawn([] { Line(1, 2, 30, 40, 2, 128); });
    EXPECT_EQ(names_of(batches), (std::vector<std::string>{"glDepthMask", "glDisable", "glVertexPointer",
                                                           "glDrawArrays"}));
    expect_vertices(uploads(batches)[0], {{1, 2, 0.5f, 0.5f, 0x807F7F7F, 0, 0, 0, 0, 0},
                                          {30, 40, 0.5f, 0.5f, 0x807F7F7F, 0, 0, 0, 0, 0}});
    // Mode 1 is GL_LINES and the third argument is the vertex count, 2.
    EXPECT_EQ(std::vector<uint64_t>({batches[0].back().p[0], batches[0].back().p[2]}),
              std::vector<uint64_t>({1, 2}));
    EXPECT_EQ(osszhanyegyebface, 1);
    EXPECT_TRUE(drawn([] { Line(1, 2, 3, 4, 43, 255); }).empty());
}

// Additive pixels change the blend factors, opaque ones switch blending off, hence the second
// glDisable in their list. The three vertices form a right triangle with sides one pixel long at
// (5, 6).
TEST_F(Primitives, PixelsAreOneTriangleAdditiveOrOpaque) {
    const auto additive = drawn([] { DDPutPixel3d(5, 6, 1, 2, 3, true); });
    EXPECT_EQ(names_of(additive), (std::vector<std::string>{"glDepthMask", "glDisable", "glBlendFunc",
                                                            "glVertexPointer", "glDrawArrays"}));
    expect_vertices(uploads(additive)[0], {{5, 6, 0.5f, 0.5f, 0xFF030201, 0, 0, 0, 0, 0},
                                           {6, 6, 0.5f, 0.5f, 0xFF030201, 0, 0, 0, 0, 0},
                                           {5, 7, 0.5f, 0.5f, 0xFF030201, 0, 0, 0, 0, 0}});
    const auto opaque = drawn([] { PutPixel(5, 6, 1, 2, 3); });
    EXPECT_EQ(names_of(opaque), (std::vector<std::string>{"glDepthMask", "glDisable", "glDisable",
                                                          "glVertexPointer", "glDrawArrays"}));
    EXPECT_EQ(opaque[0][2].p[0], 0x0BE2u); // blending off
}

// In the last row the word's own alpha of 0x80 is enough to turn blending on, and the 7 after it
// does not show in the drawn colour.
TEST_F(Primitives, FillsTakeTheTableColourOrTheColourWordAsItIs) {
    struct {
        const char* what;
        std::function<void()> fill;
        uint32_t word;
        bool blended;
    } const cases[] = {
        {"opaque", [] { FillToScreen(0, 0, 4, 4, 8, false); }, 0xFFFF0000, false},
        {"translucent", [] { DDFillToScreen3dt(0, 0, 4, 4, 6, 0x40, true); }, 0x400000FF, true},
        {"a word with its own alpha", [] { DDFillToScreen3dtRGB(0, 0, 4, 4, 0x80FF0000, 7, false); }, 0x80FF0000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto batches = drawn(c.fill);
        const auto all = uploads(batches);
        ASSERT_EQ(all.size(), 1u);
        for (const _D3DTLVERTEX& corner : all[0]) EXPECT_EQ(corner.diffuse, c.word);
        EXPECT_EQ(std::vector<float>({all[0][3].x, all[0][3].y}), std::vector<float>({4, 4}));
        const std::vector<std::string> names = names_of(batches);
        // One glDisable belongs to the depth test. An opaque fill adds a second one for blending,
        // so the count tells the two kinds apart.
        EXPECT_EQ(std::count(names.begin(), names.end(), "glDisable"), c.blended ? 1 : 2);
    }
    EXPECT_TRUE(drawn([] { DDFillToScreen3d(0, 0, 4, 4, 43, false); }).empty());
}

TEST_F(Primitives, AFrameIsFourFillsWithoutItsCornersSoATwoByTwoFrameShowsNothing) {
    const auto frame = uploads(drawn([] { Keret(10, 20, 10, 5, 2); }));
    ASSERT_EQ(frame.size(), 4u);
    // Left, top, right and bottom with exclusive far edges, in the order top, bottom, left, right.
    // The 10 x 5 frame at (10, 20) ends at (20, 25), and each strip stops one pixel short of the
    // corners, so no pixel is covered twice.
    const std::vector<std::vector<float>> golden = {
        {11, 20, 19, 21}, {11, 24, 19, 25}, {10, 21, 11, 24}, {19, 21, 20, 24}};
    for (size_t i = 0; i < 4; ++i) {
        const Quad q = quad_of(frame[i]);
        EXPECT_EQ(std::vector<float>({q.x1, q.y1, q.x2, q.y2}), golden[i]);
    }
    // Between its corners a frame of 2 has 2 - 2 = 0 pixels left, so the fills have no area. The
    // check would also accept no fills at all.
    for (const auto& fill : uploads(drawn([] { Keret(10, 20, 2, 2, 2); }))) {
        const Quad q = quad_of(fill);
        EXPECT_TRUE(q.x2 == q.x1 || q.y2 == q.y1);
    }
}

// The lines that line2d draws: each draw of lines is one upload of two vertices per line.
std::vector<std::vector<_D3DTLVERTEX>> drawn_lines(const std::vector<RecordedBatch>& batches) {
    std::vector<std::vector<_D3DTLVERTEX>> lines;
    // A line draw is recognised by an upload directly followed by glDrawArrays in GL_LINES mode,
    // which leaves out pixels, as those are triangles. The bound is written i + 1 < size because
    // size() - 1 would wrap around on an empty batch.
    for (const RecordedBatch& batch : batches)
        for (size_t i = 0; i + 1 < batch.size(); ++i)
            if (batch[i].name == "glVertexPointer" && batch[i + 1].name == "glDrawArrays" &&
                batch[i + 1].p[0] == GL_LINES)
                lines.push_back(testsupport::recorded_vertices(batch[i]));
    return lines;
}

// The far bounds are inclusive here, 639 and 479, unlike the exclusive 640 and 480 of the clipped
// brushes. A horizontal line comes out left to right whichever end is given first. The last row
// crosses both borders' extensions but not the rectangle: at x = 0 it is at y = -10.
TEST_F(Primitives, LineClipClipsToTheClipRectangle) {
    struct {
        const char* what;
        float x1, y1, x2, y2;
        bool drawn;
        float cx1, cy1, cx2, cy2;
    } const cases[] = {
        {"inside, truncated to whole pixels", 10.7f, 20.2f, 30, 40, true, 10, 20, 30, 40},
        {"horizontal above", 10, -5, 100, -5, false, 0, 0, 0, 0},
        {"horizontal, longer on both sides", -50, 100, 700, 100, true, 0, 100, 639, 100},
        {"the same, ends given the other way", 700, 100, -50, 100, true, 0, 100, 639, 100},
        {"vertical across the whole rectangle", 300, -20, 300, 600, true, 300, 0, 300, 479},
        {"diagonal in from the top left corner", -10, -10, 10, 10, true, 0, 0, 10, 10},
        {"wholly left", -20, 5, -1, 50, false, 0, 0, 0, 0},
        {"wholly below", 5, 500, 50, 481, false, 0, 0, 0, 0},
        {"passing outside a corner", -20, 10, 10, -20, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto batches = drawn([&] { LineClip(c.x1, c.y1, c.x2, c.y2, 2, 128); });
        const auto lines = drawn_lines(batches);
        ASSERT_EQ(lines.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        // Additive, without depth test: the grey 0x7F at opacity 128 adds 0x3F.
        const std::vector<std::string> names = names_of(batches);
        EXPECT_NE(std::find(names.begin(), names.end(), "glBlendFunc"), names.end());
        // The state cache still holds what the draw left, so it can be read after the recording
        // has ended.
        EXPECT_FALSE(renderstate_ZENABLE);
        EXPECT_EQ(renderstate_SRCBLEND, uint32_t(GL_ONE));
        // The opacity enters the colour twice: 255 x 128 / 256 = 127, then 127 x 128 / 256 = 63 =
        // 0x3F. The word's alpha stays 0xFF, since with additive blending the dimming has to be in
        // the colour itself.
        expect_vertices(lines[0], {{c.cx1, c.cy1, -1.0f, 0.5f, 0xFF3F3F3F, 0, 0, 0, 0, 0},
                                   {c.cx2, c.cy2, -1.0f, 0.5f, 0xFF3F3F3F, 0, 0, 0, 0, 0}});
    }
}

TEST_F(Primitives, AClippedFrameIsFourClippedLinesWithoutTheMultiplier) {
    // Zero would blank ordinary text, so the lines found below show that this path does not use
    // the multiplier.
    KiirStrSzinSzorzo = 0;
    const auto lines = drawn_lines(drawn([] { KeretClip(-5, 10, 20, 11, 6); }));
    // The frame spans x from -5 to -5 + 20 - 1 = 14 and y from 10 to 10 + 11 - 1 = 20. What
    // remains is the top, cut to start at 0, then the bottom at y = 20 and the right side at x =
    // 14.
    ASSERT_EQ(lines.size(), 3u); // the left side lies outside
    EXPECT_EQ(lines[0][0].x, 0.0f);
    EXPECT_EQ(lines[0][1].x, 14.0f);
    EXPECT_EQ(lines[1][0].y, 20.0f);
    EXPECT_EQ(lines[2][0].x, 14.0f);
    EXPECT_EQ(lines[0][0].diffuse, 0xFF0000FDu); // red 255 x 255 / 256, then added at opacity 255
}

// The 30 x 30 corner pieces sit outside the given rectangle: they start at 100 - 30 = 70 and 100 +
// 40 = 140 across, and at 50 - 30 = 20 and 50 + 20 = 70 down. Their sources are the corners of a
// 128 x 128 picture, where the far ones begin at 128 - 30 = 98.
TEST_F(Primitives, TheCornerFrameIsFourPiecesOfSlotTwo) {
    const auto all = uploads(drawn([] { GrKeret(100, 50, 40, 20, 0, false); }));
    ASSERT_EQ(all.size(), 4u);
    const std::vector<std::vector<float>> golden = {{70, 20, 0, 0}, {140, 20, 98, 0}, {70, 70, 0, 98}, {140, 70, 98, 98}};
    for (size_t i = 0; i < 4; ++i) {
        const Quad q = quad_of(all[i]);
        EXPECT_EQ(std::vector<float>({q.x1, q.y1, q.u * 128, q.v * 128}), golden[i]);
        EXPECT_FLOAT_EQ(q.du * 128, 30.0f);
    }
}

// The description looks like a 32-bit screen, with a row of 640 x 4 = 2560 bytes, but its address
// is null. Code that writes through it must therefore check the address first.
TEST_F(Primitives, TheDescribedSurfaceHasNoMemory) {
    LockSurface();
    EXPECT_EQ(std::vector<int>({ScreenXSize, ScreenYSize, ScreenKepSzelesseg, ScreenPixelMeret}),
              std::vector<int>({640, 480, 2560, 4}));
    EXPECT_EQ(ScreenSurfaceAddr, nullptr);
    // With no memory to read, the result is a fixed colour and does not depend on the position.
    EXPECT_EQ(GetPixel(3, 4), 0xFF0000FFu);
    // The sevens are a marker: GetLine must leave the caller's buffer as it was, so callers cannot
    // count on it being filled.
    uint32_t line[2] = {7, 7};
    GetLine(0, 0, 2, line);
    EXPECT_EQ(line[0], 7u);
}

} // namespace
