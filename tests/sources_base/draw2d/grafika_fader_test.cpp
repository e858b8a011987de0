// Translucent panels: the fader queue and its shapes, the fader nodes in the scene, and the darkening passes as the
// main thread receives them (the batch through the fader pattern, the corner triangles, the emptying rule).
#include "sources_base/draw2d/grafika_fader.h"

#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/fake_textures.h"
#include "tests/support/legacy_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::RecordedBatch;

using draw_t = testsupport::recorded_draw_t;

using testsupport::recorded_draws;

// Checks translucent panels from request to drawn triangles. The FadeScreen family appends records
// to the global array fade, stamped with the pass number held in FaderHanyadikMenet at that
// moment. PutDarkening later turns the records of one pass into triangles and decides from AktKep
// whether the queue is emptied. A test therefore sets the pass before it queues and the screen
// before it draws, then compares either the raw records from queued() or the vertices captured by
// drawn(). Queue, pass, screen and scene handles are all globals, so the fixture resets them
// around every test.
class Faders : public ::testing::Test {
protected:
    // The queue count and the recorded batches outlive a test, so both are cleared here and again
    // in TearDown; otherwise a record left by one test would shift the slot numbers the next one
    // checks.
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
    }
    void TearDown() override {
        qtv_bridge_reset();
        Legacy_ResetAll();
    }
    // Clears whatever was recorded earlier before running fn, so the result holds only the draws
    // of this call. The legacy globals are not reset, which lets a test queue records first and
    // draw them in here.
    static std::vector<draw_t> drawn(const std::function<void()>& fn) {
        gl_set_defaults();
        qtv_bridge_reset();
        return recorded_draws(testsupport::run_as_legacy_thread(fn));
    }
    // Copies slots 0 to actfadecount - 1, in queueing order; slots past the count do not belong to
    // the queue.
    static std::vector<FadeTipus> queued() { return std::vector<FadeTipus>(fade, fade + actfadecount); }
};

TEST_F(Faders, ARecordCarriesThePassColourAndMappingAndAFullQueueDropsTheRest) {
    // The pass is not an argument of FadeScreen: it is read from this global when the record is
    // made, so changing it later leaves queued records as they are.
    FaderHanyadikMenet = 2;
    FadeScreen(10, 20, 30, 40, 0x11, 0x22, 0x33, 0x44, true, 0.5f, 0.25f, 3, 4);
    ASSERT_EQ(actfadecount, 1);
    const FadeTipus& f = fade[0];
    EXPECT_EQ(std::vector<float>({f.x, f.y, f.width, f.height}), std::vector<float>({10, 20, 30, 40}));
    // Red sits in the lowest byte and transparency in the highest: 0x11, 0x22, 0x33, 0x44 pack to
    // 0x44332211.
    EXPECT_EQ(f.colour, 0x44332211u);
    EXPECT_EQ(f.pass, 2);
    EXPECT_EQ(f.rounded, 0);
    EXPECT_EQ(std::vector<float>({f.scaleu, f.scalev, f.offsetu, f.offsetv}), std::vector<float>({0.5f, 0.25f, 3, 4}));

    FaderHanyadikMenet = 1;
    FadeScreenRound(0, 0, 50, 50, 1, 2, 3, 4, 6.5f, false);
    EXPECT_EQ(fade[1].rounded, 1);
    EXPECT_EQ(fade[1].radius, 6.5f);
    // With mapping off the scale is stored as 0, which is what the drawing pass later reads as no
    // pattern.
    EXPECT_EQ(fade[1].scaleu, 0.0f);

    while (actfadecount < FADE_MAX) FadeScreen(actfadecount, 0, 1, 1, 0, 0, 0, 0, false, 0, 0, 0, 0);
    // The filling loop uses the slot number as x, so the last slot holds FADE_MAX - 1. The extra
    // record at x 999 would show up here if it overwrote that slot instead of being dropped.
    EXPECT_EQ(fade[FADE_MAX - 1].x, float(FADE_MAX - 1)); // the 500th is queued
    FadeScreen(999, 999, 1, 1, 0, 0, 0, 0, false, 0, 0, 0, 0);
    EXPECT_EQ(actfadecount, FADE_MAX);
    EXPECT_EQ(fade[FADE_MAX - 1].x, float(FADE_MAX - 1));
}

// The pixels each record covers, and how often.
std::vector<std::pair<int, int>> covered(const std::vector<FadeTipus>& records) {
    // Ranges are half open, so x 10 with width 3 gives 10, 11 and 12. A pixel under two records is
    // listed twice, which is how the caller detects overlap.
    std::vector<std::pair<int, int>> pixels;
    for (const FadeTipus& f : records)
        for (int y = int(f.y); y < int(f.y + f.height); ++y)
            for (int x = int(f.x); x < int(f.x + f.width); ++x) pixels.emplace_back(x, y);
    return pixels;
}

TEST_F(Faders, ARoundedPanelWithOutlineCoversTheRectangleButItsCornerStairsOnce) {
    FadeKerettelKerekit(100, 50, 100, 50, 20, 30, 40, 60, 200, 210, 220, 70, false, 0.01f, 0.02f, 5, 6);
    const auto records = queued();
    // Five fill records come first and twelve outline records follow; the colour loops at the end
    // rely on that order.
    ASSERT_EQ(records.size(), 17u);
    const auto pixels = covered(records);
    const std::set<std::pair<int, int>> distinct(pixels.begin(), pixels.end());
    // The rectangle has 100 x 50 = 5000 pixels and each corner stair leaves out 4 + 2 + 1 + 1 = 8,
    // so 5000 - 32 = 4968. Equal sizes for the list and the set prove that no pixel is covered
    // twice; an overlap of translucent pieces would show as a darker spot.
    EXPECT_EQ(pixels.size(), 4968u);
    EXPECT_EQ(distinct.size(), 4968u);
    for (const auto& [x, y] : distinct) {
        EXPECT_TRUE(x >= 100 && x < 200 && y >= 50 && y < 100);
    }
    // The first four points trace the upper left stair: row 50 loses x 100 to 103, row 51 loses
    // 100 and 101, rows 52 and 53 lose 100. The last two check that the lower right corner mirrors
    // it.
    for (const auto& corner : {std::pair{100, 50}, std::pair{103, 50}, std::pair{101, 51}, std::pair{100, 53},
                               std::pair{199, 99}, std::pair{196, 99}})
        EXPECT_EQ(distinct.count(corner), 0u) << corner.first << "," << corner.second;
    // The panel keeps the fill and its mapping, the outline its colour without mapping.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(records[size_t(i)].colour, 0x3C281E14u);
        EXPECT_EQ(records[size_t(i)].scaleu, 0.01f);
        EXPECT_EQ(records[size_t(i)].offsetv, 6.0f);
    }
    for (size_t i = 5; i < 17; ++i) {
        EXPECT_EQ(records[i].colour, 0x46DCD2C8u);
        EXPECT_EQ(records[i].scaleu, 0.0f);
    }
}

TEST_F(Faders, AnOutlineOfOneRowHasFourRecordsTheSidesOnePixelHigh) {
    FadeKeret(5, 7, 20, 1, 1, 2, 3, 4, false);
    const auto r = queued();
    ASSERT_EQ(r.size(), 4u);
    // With a height of 1 the top and bottom rows fall on the same y, and the sides still get one
    // pixel rather than a negative height. The right side stands at 5 + 20 - 1 = 24.
    const float golden[4][4] = {{5, 7, 20, 1}, {5, 7, 20, 1}, {5, 7, 1, 1}, {24, 7, 1, 1}};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(std::vector<float>({r[i].x, r[i].y, r[i].width, r[i].height}),
                  std::vector<float>(golden[i], golden[i] + 4))
            << i;
}

TEST_F(Faders, ThePassDrawsItsPlainRecordsAsOneBatchThroughTheFaderPattern) {
    AktKep = SCREEN_RESEARCH;
    fadertexture = loadtexture("dt.bmp", 0);
    FaderHanyadikMenet = 1;
    FadeScreen(10, 20, 30, 40, 1, 2, 3, 100, false, 0.5f, 0.25f, 2, 4);
    FaderHanyadikMenet = 2;
    // Queued between two records of pass 1 to show that PutDarkening(1) skips it without
    // disturbing the order: vertices 0 to 5 come from the first record and 6 to 11 from the third.
    FadeScreen(0, 0, 5, 5, 1, 1, 1, 0, false, 0, 0, 0, 0);
    FaderHanyadikMenet = 1;
    // No mapping: scale u 0 turns it off whatever scale v says.
    FadeScreen(50, 60, 2, 2, 9, 9, 9, 255, false, 0, 3, 1, 1);

    const auto d = drawn([] { PutDarkening(1); });
    ASSERT_EQ(d.size(), 1u);
    const auto& v = d[0].vertices;
    ASSERT_EQ(v.size(), 12u);
    // Corners (x, y), (x + w, y), (x + w, y + h) and (x, y), (x, y + h), (x + w, y + h); u = (x + 2) x 0.5 and
    // v = (y + 4) x 0.25; the transparency 100 drawn as the opacity 155.
    const float golden[6][4] = {{10, 20, 6, 6}, {40, 20, 21, 6}, {40, 60, 21, 16},
                                {10, 20, 6, 6}, {10, 60, 6, 16}, {40, 60, 21, 16}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::vector<float>({v[i].x, v[i].y, v[i].tu1, v[i].tv1}), std::vector<float>(golden[i], golden[i] + 4));
        EXPECT_EQ(v[i].z, 1.0f);
        EXPECT_EQ(v[i].rhw, 0.5f);
        EXPECT_EQ(v[i].diffuse, 0x9B030201u);
    }
    for (int i = 6; i < 12; ++i) {
        EXPECT_EQ(v[i].tu1, 0.0f);
        EXPECT_EQ(v[i].tv1, 0.0f);
        EXPECT_EQ(v[i].diffuse >> 24, 0u); // transparency 255: nothing shows
    }
    // Pass 1 of a game screen keeps the queue for the later passes.
    EXPECT_EQ(actfadecount, 3);
}

TEST_F(Faders, FiveHundredPlainRecordsFillTheBatchToThreeThousandVertices) {
    AktKep = SCREEN_DESIGN;
    // All records lie side by side on row 0, since i stays below 600. Two triangles of three
    // vertices each make 500 x 6 = 3000, so a full queue of plain records fills the batch exactly.
    for (int i = 0; i < FADE_MAX; ++i) FadeScreen(i % 600, i / 600, 1, 1, 1, 1, 1, 0, false, 0, 0, 0, 0);
    const auto d = drawn([] { PutDarkening(1); });
    EXPECT_EQ(DarkeningHanyadik, DARKENING_MAX);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].vertices.size(), size_t(DARKENING_MAX));
    // A full batch drops the next triangle.
    PutDarkeningFace(0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, false);
    // The counter still stands at the limit after the pass, which is why the single call above
    // meets a full batch.
    EXPECT_EQ(DarkeningHanyadik, DARKENING_MAX);
}

TEST_F(Faders, ARoundedRecordDrawsThreeBandsAndItsCornersThroughTheMask) {
    testsupport::FakeTextures textures;
    textures.add("textures/starmap/kerekit.bmp", 32, 32, true);
    AktKep = SCREEN_OPTIONS;
    InitFader1();
    FadeScreenRound(100, 100, 40, 20, 10, 20, 30, 55, 4, false);
    const auto d = drawn([] { PutDarkening(1); });
    ASSERT_EQ(d.size(), 2u);
    // The corners go first, at once, through the mask, with the body's opacity.
    const auto& corners = d[0].vertices;
    // Four corners of two triangles each give 24 vertices. They need a separate draw because they
    // use the mask texture, while the body bands share the fader batch.
    ASSERT_EQ(corners.size(), 24u);
    EXPECT_NE(kerekites->texture, 0u);
    EXPECT_EQ(d[0].texture, uint64_t(kerekites->texture));
    EXPECT_EQ(corners[0].x, 100.0f);
    EXPECT_EQ(corners[0].tu1, 0.99f);
    EXPECT_EQ(corners[0].tv1, 0.01f);
    EXPECT_EQ(corners[2].x, 104.0f);
    EXPECT_EQ(corners[2].y, 104.0f);
    EXPECT_EQ(corners[2].tu1, 0.01f);
    EXPECT_EQ(corners[2].tv1, 0.99f);
    // The last vertex is the inner point of the lower right corner: 100 + 40 - 4 = 136 and 100 +
    // 20 - 4 = 116.
    EXPECT_EQ(corners[23].x, 136.0f);
    EXPECT_EQ(corners[23].y, 116.0f);
    // Transparency 55 becomes opacity 255 - 55 = 200, or 0xC8; the corners must match the bands or
    // the seams would show.
    for (const _D3DTLVERTEX& c : corners) EXPECT_EQ(c.diffuse, 0xC81E140Au);
    ASSERT_EQ(d[1].vertices.size(), 18u);
    EXPECT_EQ(d[1].vertices[0].y, 104.0f); // the middle band from y + r
    EXPECT_EQ(d[1].vertices[6].x, 104.0f); // the top band from x + r
}

TEST_F(Faders, TheQueueIsEmptiedAfterPassThreeOnGameScreensAndAfterEveryPassElsewhere) {
    // Emptying depends on the screen and the pass just drawn, not on the records: the queued
    // record belongs to pass 1, yet pass 2 on the main menu and pass 3 on the galaxy map discard
    // it undrawn.
    struct case_t {
        int screen;
        int pass;
        bool emptied;
    } const cases[] = {
        {SCREEN_HELP, 1, false},    {SCREEN_SPACE_BATTLE, 2, false}, {SCREEN_GALAXY_MAP, 3, true},
        {SCREEN_OPTIONS, 1, true},  {SCREEN_MAIN_MENU, 2, true},     {SCREEN_CHAT, 3, true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen) + " pass " + std::to_string(c.pass));
        AktKep = c.screen;
        // Cases that keep the queue leave their record behind, so the count has to start from 0
        // again.
        actfadecount = 0;
        FaderHanyadikMenet = 1;
        FadeScreen(0, 0, 5, 5, 1, 1, 1, 0, false, 0, 0, 0, 0);
        drawn([&] { PutDarkening(c.pass); });
        EXPECT_EQ(actfadecount, c.emptied ? 0 : 1);
    }
}

TEST_F(Faders, ARecordQueuedAfterItsNodeWasDrawnIsNeverDrawn) {
    AktKep = SCREEN_RESEARCH;
    FaderHanyadikMenet = 1;
    const auto d = drawn([] {
        // Passes run in the order 1, 2, 3, so a panel has to be queued before its own pass. The
        // late record matches neither pass 2 nor pass 3, and pass 3 then clears it instead of
        // carrying it into the next frame.
        PutDarkening(1);
        FadeScreen(0, 0, 5, 5, 1, 1, 1, 0, false, 0, 0, 0, 0); // pass 1, but node 1 has been drawn
        PutDarkening(2);
        PutDarkening(3);
    });
    EXPECT_TRUE(d.empty());
    EXPECT_EQ(actfadecount, 0);
}

TEST_F(Faders, NodesGoIntoTheirContainersAndTheGalaxyMapKeepsItsFirstNode) {
    // The main container has to exist before the Init calls, which place their nodes in it.
    CreateMainXVB();
    AktKep = SCREEN_RESEARCH;
    InitHatterFader();
    InitFader1();
    InitFader2();
    InitFader3();
    for (const meshid* h : {&faderhatter, &fader1, &fader2, &fader3}) {
        ASSERT_NE(scene_slot(h), nullptr);
        EXPECT_EQ(static_cast<XVBStruct*>(h->xvbp), mainxvb);
    }
    EXPECT_EQ(scene_slot(&fader1)->renderother, &PutDarkening1);
    EXPECT_EQ(scene_slot(&fader3)->renderother, &PutDarkening3);
    EXPECT_EQ(scene_slot(&faderhatter)->renderother, &PutHatterDarkening);
    // The corner mask and the glow come from the galaxy map's folder; the folder is restored.
    EXPECT_EQ(laservago->path, "textures/starmap/laservago.bmp");
    EXPECT_STREQ(TextureDir, "textures/");

    // RemoveFaderStarmap clears the handle in fader1 but leaves its node in the scene, so a copy
    // is the only way to look the node up afterwards.
    meshid first = fader1;
    AktKep = SCREEN_GALAXY_MAP;
    RemoveFaderStarmap();
    EXPECT_EQ(static_cast<XVBStruct*>(fader1.xvbp), nullptr);
    EXPECT_EQ(static_cast<XVBStruct*>(fader2.xvbp), nullptr);
    ASSERT_NE(scene_slot(&first), nullptr);
    EXPECT_EQ(scene_slot(&first)->renderother, &PutDarkening1); // still drawn
    EXPECT_NE(scene_slot(&faderhatter), nullptr);               // the background node stays with the scene
    RemoveFader(); // nothing set: nothing happens
    FreeMainXVB();
}

TEST_F(Faders, OnTheColonyScreenTheNodesGoIntoTheColonyContainers) {
    CreateMainXVB();
    XVBStruct* second = CreateXVB();
    XVBStruct* third = CreateXVB();
    mainxvb2 = second;
    mainxvb3 = third;
    AktKep = SCREEN_COLONY;
    InitFader1();
    InitFader2();
    InitFader3();
    // Pass 1 goes into the second container, while passes 2 and 3 share the third.
    EXPECT_EQ(static_cast<XVBStruct*>(fader1.xvbp), second);
    EXPECT_EQ(static_cast<XVBStruct*>(fader2.xvbp), third);
    EXPECT_EQ(static_cast<XVBStruct*>(fader3.xvbp), third);
    // The nodes are removed while their containers still exist, and the globals are cleared before
    // the containers are freed, so nothing is left pointing at released memory.
    RemoveFader();
    mainxvb2 = mainxvb3 = nullptr;
    FreeXVB(second, false);
    FreeXVB(third, false);
    FreeMainXVB();
}

TEST_F(Faders, TheBackgroundFaderDrawsItsRecordAsTwoTriangles) {
    auto d = drawn([] { PutHatterDarkening(); });
    // Unlike the queued panels, the two triangles arrive as separate draws, and even an empty
    // record produces them.
    ASSERT_EQ(d.size(), 2u); // never set: a zero-sized pair
    EXPECT_EQ(d[0].vertices[1].x, 0.0f);
    FadeHatter(10, 20, 100, 50, 1, 2, 3, 0);
    d = drawn([] { PutHatterDarkening(); });
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].vertices[2].x, 110.0f);
    EXPECT_EQ(d[0].vertices[2].y, 70.0f);
    EXPECT_EQ(d[1].vertices[1].y, 70.0f);
    EXPECT_EQ(d[0].vertices[0].diffuse, 0xFF030201u); // transparency 0: opaque
}

TEST_F(Faders, TheLineGridDrawsAdditiveLinesTwentyPixelsApart) {
    const auto d = drawn([] { DrawFaderBack(0, 0, 65, 41, 10, 20, 30); });
    // Vertical lines form the first draw and horizontal ones the second. Lines run from one edge
    // of the area to the other, and none is drawn on the left or top edge itself.
    ASSERT_EQ(d.size(), 2u);
    ASSERT_EQ(d[0].vertices.size(), 4u); // 65 / 20 = 3: lines at 20 and 40
    EXPECT_EQ(d[0].vertices[0].x, 20.0f);
    EXPECT_EQ(d[0].vertices[1].y, 41.0f);
    EXPECT_EQ(d[0].vertices[2].x, 40.0f);
    ASSERT_EQ(d[1].vertices.size(), 2u); // 41 / 20 = 2: one line at 20
    EXPECT_EQ(d[1].vertices[0].y, 20.0f);
    EXPECT_EQ(d[1].vertices[1].x, 65.0f);
}

TEST_F(Faders, MemoryFillsAndTheCopyGoFromTheFirstArgumentToTheSecond) {
    uint32_t a[3] = {1, 2, 3}, b[3] = {0, 0, 0};
    // The source comes first and the destination second, the reverse of memcpy, and the count is
    // in 32-bit elements rather than bytes.
    CopyMemLong(a, b, 3);
    EXPECT_EQ(std::vector<uint32_t>(b, b + 3), std::vector<uint32_t>({1, 2, 3}));
    CopyMemLong(a, b, 0);
    uint8_t bytes[6] = {};
    // Values wider than the element keep their low bits: 0x1AB is stored as 0xAB, and 0x12345
    // below as 0x2345. The extra last element of each array shows that the fill stops at its
    // count.
    FillMemByte(bytes, 5, 0x1AB);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 6), std::vector<uint8_t>({0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0}));
    uint16_t words[3] = {};
    FillMemWord(words, 2, 0x12345);
    EXPECT_EQ(std::vector<uint16_t>(words, words + 3), std::vector<uint16_t>({0x2345, 0x2345, 0}));
    // A negative count must return without writing; treated as unsigned it would run far past the
    // array.
    FillMemWord(words, -4, 7);
    uint32_t longs[3] = {};
    FillMemLong(longs, 2, 0xDEADBEEF);
    EXPECT_EQ(std::vector<uint32_t>(longs, longs + 3), std::vector<uint32_t>({0xDEADBEEF, 0xDEADBEEF, 0}));
}

} // namespace
