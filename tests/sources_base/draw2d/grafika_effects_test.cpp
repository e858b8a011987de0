// The 2D effects: spark physics and drawing, fading lines and the laser cut; the design frames' morph and drawing;
// the animated panel sets with their flicker, hover rules and decorations.
#include "sources_base/draw2d/grafika_effects.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/legacy_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::RecordedBatch;

using draw_t = testsupport::recorded_draw_t;

using testsupport::recorded_draws;

class Effects : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
        presentation_random_seed(7);
    }
    void TearDown() override {
        qtv_bridge_reset();
        Legacy_ResetAll();
    }
    static std::vector<draw_t> drawn(const std::function<void()>& fn) {
        gl_set_defaults();
        qtv_bridge_reset();
        return recorded_draws(testsupport::run_as_legacy_thread(fn));
    }
    static int live_sparks() {
        int n = 0;
        for (const SparkTipus& s : Sparks) n += s.alive;
        return n;
    }
};

// --- Sparks, fading lines and the laser --------------------------------------------------------------------------

TEST_F(Effects, SparksStartTenAtATimeInFreeSlotsWithinTheirSpeedRange) {
    AddSpark(100, 200, 50, 60, 70);
    ASSERT_EQ(live_sparks(), 10);
    for (int i = 0; i < 10; ++i) {
        const SparkTipus& s = Sparks[i];
        EXPECT_EQ(s.x, 100.0f);
        EXPECT_EQ(s.g, 60);
        for (const float v : {s.vx, s.vy}) {
            EXPECT_GE(v, -0.8334f);
            EXPECT_LE(v, 2.4334f);
            // Steps of 1/15 from -2.5/3.
            const double steps = (v + 2.5 / 3) * 15;
            EXPECT_NEAR(steps, std::round(steps), 1e-4);
        }
    }
    for (int i = 10; i < 1495; ++i) Sparks[i].alive = true;
    AddSpark(1, 1, 1, 1, 1);
    EXPECT_EQ(live_sparks(), SPARKS_MAX); // only five more fitted
    EXPECT_EQ(Sparks[1499].x, 1.0f);
}

TEST_F(Effects, SparksDimFallAndDieAtTheScreenEdgeOrWhenDark) {
    struct case_t {
        const char* name;
        float x, vx;
        int colour;
        int updates;
        bool alive;
    } const cases[] = {
        {"moves to 638.5", 637.5f, 1.0f, 200, 1, false},
        {"moves to exactly 638", 637.0f, 1.0f, 200, 1, true},
        {"sum 51 after one update", 300, 0, 20, 1, true},
        {"sum 42 after two", 300, 0, 20, 2, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        Sparks[0] = SparkTipus{c.x, 240, c.vx, 0, c.colour, c.colour, c.colour, true};
        for (int i = 0; i < c.updates; ++i) UpdateSparks();
        EXPECT_EQ(Sparks[0].alive, c.alive);
    }
    Sparks[0] = SparkTipus{300, 240, 1, 1, 2, 100, 100, true};
    UpdateSparks();
    EXPECT_EQ(Sparks[0].r, 0); // below 0 becomes 0
    EXPECT_EQ(Sparks[0].g, 97);
    EXPECT_FLOAT_EQ(Sparks[0].vx, 0.93f);
    EXPECT_FLOAT_EQ(Sparks[0].vy, 0.97f); // damped, then gravity
}

TEST_F(Effects, LiveSparksAreOneAdditivePointBatchAndNoneDrawNothing) {
    EXPECT_TRUE(drawn([] { DrawSparks(); }).empty());
    Sparks[3] = SparkTipus{10, 20, 0, 0, 1, 2, 3, true};
    Sparks[9] = SparkTipus{30, 40, 0, 0, 4, 5, 6, true};
    const auto d = drawn([] { DrawSparks(); });
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].mode, uint32_t(GL_POINTS));
    ASSERT_EQ(d[0].vertices.size(), 2u);
    EXPECT_EQ(d[0].vertices[0].diffuse, 0x00030201u);
    EXPECT_EQ(d[0].vertices[1].x, 30.0f);
}

TEST_F(Effects, AFadingLineRunsFromItsStartTowardsItsEndDarkeningByTwo) {
    EXPECT_TRUE(drawn([] { DrawFadingLineH(100, 10, 10, 255, 255, 255); }).empty());
    auto d = drawn([] { DrawFadingLineH(100, 0, 9, 200, 0, 0); });
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].vertices.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(d[0].vertices[size_t(i)].x, float(9 - i));
        EXPECT_EQ(d[0].vertices[size_t(i)].y, 100.0f);
        EXPECT_EQ(d[0].vertices[size_t(i)].diffuse, 0xFF000000u | uint32_t(200 - 2 * i));
    }
    d = drawn([] { DrawFadingLineV(5, 13, 10, 1, 2, 3); });
    ASSERT_EQ(d[0].vertices.size(), 3u);
    EXPECT_EQ(d[0].vertices[2].y, 12.0f);
    EXPECT_EQ(d[0].vertices[2].x, 5.0f);
    EXPECT_EQ(d[0].vertices[2].diffuse, 0xFF000000u); // not below 0
}

// The inner glow square is white at the effect's opacity, drawn additively: 255 x opacity / 256 a channel.
TEST_F(Effects, TheLaserFadesInOverItsFirstTenthAndDrawsTrailsBeamsGlowsAndSparks) {
    struct case_t {
        float t;
        uint32_t glow;
    } const cases[] = {{0.05f, 0xFF7F7F7Fu}, {0.5f, 0xFFFEFEFEu}, {0.95f, 0xFF7F7F7Fu}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.t);
        Legacy_ResetAll();
        LaserPosX = 639;
        LaserPosY = 0;
        const auto d = drawn([&] { DrawLaser(100, 100, 200, 100, 60, 80, 250, c.t); });
        ASSERT_EQ(d.size(), 4u + 1u + 4u);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(d[size_t(i)].mode, uint32_t(GL_POINTS));
        const draw_t& beams = d[4];
        EXPECT_EQ(beams.mode, uint32_t(GL_LINES));
        ASSERT_EQ(beams.vertices.size(), 24u);
        EXPECT_EQ(beams.vertices[0].x, 639.0f);
        EXPECT_EQ(beams.vertices[1].x, 100 + 200 * c.t); // P1 on the top edge
        EXPECT_EQ(beams.vertices[8].x, 638.0f);          // the second source one pixel left
        EXPECT_EQ(beams.vertices[3].y, 200.0f);          // to P2 on the bottom edge
        for (int g = 5; g < 9; ++g) {
            ASSERT_EQ(d[size_t(g)].vertices.size(), 12u);
            EXPECT_EQ(d[size_t(g)].vertices[6].diffuse, c.glow);
            const float outer = d[size_t(g)].vertices[1].x - d[size_t(g)].vertices[0].x;
            EXPECT_GE(outer, 20.0f);
            EXPECT_LE(outer, 32.0f);
        }
        EXPECT_EQ(live_sparks(), 40);
    }
    // At the half the trail of P1 runs back to the corner: 100 points, the last at x 101.
    Legacy_ResetAll();
    const auto d = drawn([] { DrawLaser(100, 100, 200, 100, 60, 80, 250, 0.5f); });
    ASSERT_EQ(d[0].vertices.size(), 100u);
    EXPECT_EQ(d[0].vertices[0].x, 200.0f);
    EXPECT_EQ(d[0].vertices[99].x, 101.0f);
}

// --- Design frames -----------------------------------------------------------------------------------------------

class DesignFrames : public Effects {
protected:
    void SetUp() override {
        Effects::SetUp();
        AktKep = SCREEN_DESIGN;
        DesignKeret1OldKep = SCREEN_DESIGN;
        // Frame 1 at rest on a rectangle.
        dkoldx = dkujx = 100;
        dkoldy = dkujy = 50;
        dkoldsz = dkujsz = 80;
        dkoldma = dkujma = 12;
        dkm = dkmcel = 0;
    }
    // Sub-ticks until the predicate holds, at most limit.
    static int ticks_until(const std::function<bool()>& done, int limit = 200) {
        for (int n = 1; n <= limit; ++n) {
            Frissit2_Grafika();
            if (done()) return n;
        }
        return -1;
    }
};

TEST_F(DesignFrames, ANewRectangleMorphsOutInThirtyTwoSubTicksJumpsAndMorphsBackIn) {
    drawn([] { DesignKeret1(200, 90, 60, 12, 5); });
    EXPECT_FLOAT_EQ(dkmcel, 1.5707964f);
    EXPECT_EQ(dkoldx, 100); // still shown where it was
    EXPECT_EQ(ticks_until([] { return dkm == 1.5707964f; }), 32);
    EXPECT_EQ(dkoldx, 200); // taken over while invisible
    EXPECT_EQ(dkmcel, 0.0f);
    EXPECT_EQ(ticks_until([] { return dkm == 0.0f; }), 32);
    // Requested again and again, it stays at rest.
    for (int i = 0; i < 40; ++i) {
        drawn([] { DesignKeret1(200, 90, 60, 12, 5); });
        Frissit2_Grafika();
        EXPECT_EQ(dkm, 0.0f);
    }
}

TEST_F(DesignFrames, AnImmediateMorphTakesTheRectangleAtOnceForTheFirstFrameOnly) {
    dk2oldx = dk2ujx = 100;
    dk2m = dk2mcel = 0;
    DesignKeretAzonnalMorph = true;
    drawn([] { DesignKeret1(300, 40, 50, 10, 5); });
    EXPECT_EQ(dkoldx, 300);
    EXPECT_EQ(dkoldma, 10);
    EXPECT_FALSE(DesignKeretAzonnalMorph);
    EXPECT_EQ(dkmcel, 0.0f);
    DesignKeretAzonnalMorph = true;
    drawn([] { DesignKeret2(300, 40, 50, 10, 5); });
    EXPECT_EQ(dk2oldx, 100);
    EXPECT_FLOAT_EQ(dk2mcel, 1.5707964f);
}

TEST_F(DesignFrames, AScreenChangeResetsTheFramesAndAFrameAtTheLeftEdgePulses) {
    AktKep = SCREEN_RESEARCH;
    dkm = dkmcel = 0;
    Frissit2_Grafika();
    EXPECT_EQ(DesignKeret1OldKep, SCREEN_RESEARCH);
    EXPECT_EQ(std::vector<int>({dkoldx, dkoldy, dkoldsz, dkoldma, dkujx, dkujsz}),
              std::vector<int>({0, 0, 1, 1, 0, 0}));
    EXPECT_EQ(std::vector<int>({dk3oldsz, dk3ujma}), std::vector<int>({1, 0}));
    // Shown at x 0 and at rest, it fades in from invisible over 32 sub-ticks and starts again on the 33rd.
    EXPECT_FLOAT_EQ(dkm, 1.5707964f);
    EXPECT_EQ(ticks_until([] { return dkm == 0.0f; }), 32);
    Frissit2_Grafika();
    EXPECT_FLOAT_EQ(dkm, 1.5707964f);
}

TEST_F(DesignFrames, ARestingFrameIsThreeBarsARowAndEighteenForTheRunningLight) {
    DDColor[5] = 0x00C86420;
    const auto d = drawn([] { DesignKeret1(100, 50, 80, 12, 5); });
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].vertices.size(), 4u * (3 * 13 + 18)); // H = 12 + 1 rows
    // Row 0 is dark (f = 0); the middle row 6 of H = 13 has f = 1 - 0.5 / 6.5 and half the colour.
    const _D3DTLVERTEX* middle = &d[0].vertices[4 * (3 * 6 + 1)];
    const double f = 1 - 0.5 / 6.5;
    // Drawn additively at full strength: each channel times 255 / 256.
    auto channel = [&](int c) { return uint32_t(int(c * f / 2) * 255 / 256); };
    EXPECT_EQ(middle[0].diffuse & 0xFFFFFF, channel(0x20) | channel(0x64) << 8 | channel(0xC8) << 16);
    // The frame starts a row higher and runs the width of the shown rectangle.
    EXPECT_EQ(d[0].vertices[2].y, 49.0f);
    float left = 1000, right = 0;
    for (const _D3DTLVERTEX& v : d[0].vertices) left = std::min(left, v.x), right = std::max(right, v.x);
    EXPECT_EQ(left, 100.0f);
    EXPECT_EQ(right, 180.0f);
}

TEST_F(DesignFrames, ATallFrameDrawsAtMostTwentySevenRowsSoTheBarListHolds) {
    dkoldma = dkujma = 60;
    const auto d = drawn([] { DesignKeret1(100, 50, 80, 60, 5); });
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].vertices.size(), 4u * (27 * 3 + 18));
}

// --- Animated panel sets -----------------------------------------------------------------------------------------

class PanelSets : public Effects {
protected:
    void SetUp() override {
        Effects::SetUp();
        set = faderstruktura{};
        InitFaderDesignStruktura(&set);
        Mouse_x = Mouse_y = -100;
    }
    void hover_over(float x, float y) {
        Mouse_x = int(x);
        Mouse_y = int(y);
        actfadecount = 0;
    }
    faderstruktura set;
};

TEST_F(PanelSets, BrightnessIsZeroAfterAResetAndNinetenthsAfterTheFirstSubTick) {
    for (int i = 0; i < FADER_PANELS; ++i) {
        EXPECT_EQ(set.fenyesseg[i], 0.0f);
        EXPECT_GE(set.sebesseg[i], 1 / 30.0f - 1e-6f);
        EXPECT_LE(set.sebesseg[i], 1 / 3.0f + 1e-6f);
    }
    EXPECT_EQ(set.hovered, -1);
    for (int i = 0; i < FADER_PANELS; ++i) set.villogasvissza[i] = 500;
    FaderDesignFrissito(&set);
    for (int i = 0; i < FADER_PANELS; ++i) EXPECT_FLOAT_EQ(set.fenyesseg[i], 0.9f);
    EXPECT_FLOAT_EQ(set.offsetv[0], set.sebesseg[0]);
    GLOBALKELLDESIGN = false;
    set.villogas[2] = 0.5f;
    FaderDesignFrissito(&set);
    EXPECT_FLOAT_EQ(set.fenyesseg[2], 0.9f);
}

TEST_F(PanelSets, AFlickerClimbsHoldsAboutOneAndDecaysBackToNineTenths) {
    for (int i = 0; i < FADER_PANELS; ++i) set.villogasvissza[i] = 5000;
    set.villogasvissza[4] = 1;
    FaderDesignFrissito(&set);
    EXPECT_GE(set.villogashossz[4], 50.0f);
    EXPECT_LE(set.villogashossz[4], 99.0f);
    for (int i = 0; i < 5; ++i) FaderDesignFrissito(&set);
    EXPECT_NEAR(set.fenyesseg[4], 0.9 + 5 * 0.08, 1e-4);
    for (int i = 0; i < 10; ++i) FaderDesignFrissito(&set);
    for (int i = 0; i < 20; ++i) {
        FaderDesignFrissito(&set);
        if (set.villogashossz[4] > 0) {
            EXPECT_GT(set.fenyesseg[4], 1.85f);
            EXPECT_LT(set.fenyesseg[4], 2.0f);
        }
    }
    for (int i = 0; i < 200; ++i) FaderDesignFrissito(&set);
    EXPECT_FLOAT_EQ(set.fenyesseg[4], 0.9f);
    EXPECT_GE(set.villogasvissza[4], 700.0f); // the next flicker is at least 1000 sub-ticks after the last ended
}

TEST_F(PanelSets, AHoverAnimationPlaysOncePerEntryUntilAnotherPanelWasHovered) {
    auto panel = [&](int n, float x) {
        KirakFader(n, &set, x, 100, 50, 40, 20, 54, 100, 60, 0, 90, 130, 50, false, 0.005f, 0.005f);
    };
    auto run_out = [&] {
        for (int i = 0; i < 110; ++i) FaderDesignFrissito(&set);
    };
    hover_over(120, 120);
    panel(3, 100);
    EXPECT_EQ(actfadecount, 17);
    EXPECT_EQ(set.hovered, 3);
    EXPECT_EQ(set.hover[3], 1.0f);
    EXPECT_GE(set.hovermod[3], 1);
    EXPECT_LE(set.hovermod[3], 5);
    run_out();
    EXPECT_EQ(set.hover[3], 0.0f);
    hover_over(10, 10);
    panel(3, 100);
    hover_over(120, 120);
    panel(3, 100);
    EXPECT_EQ(set.hover[3], 0.0f); // out and back in: no replay
    hover_over(320, 120);
    panel(4, 300);
    EXPECT_EQ(set.hovered, 4);
    hover_over(120, 120);
    panel(3, 100);
    EXPECT_EQ(set.hover[3], 1.0f); // through panel 4 in between: it plays again
    // On the edge the pointer is not inside.
    hover_over(300, 120);
    set.hover[4] = 0;
    set.hovered = -1;
    panel(4, 300);
    EXPECT_EQ(set.hover[4], 0.0f);
}

TEST_F(PanelSets, AHeldButtonStartsNoHoverButAFreshPressDoes) {
    auto panel = [&] { KirakFader(7, &set, 100, 100, 50, 40, 20, 54, 100, 60, 0, 90, 130, 50, false, 0, 0); };
    hover_over(120, 120);
    Mouse_Bal = true;
    panel();
    EXPECT_EQ(set.hover[7], 0.0f);
    Mouse_Lenyom = true;
    panel();
    EXPECT_EQ(set.hover[7], 1.0f);
    Mouse_Bal = Mouse_Lenyom = false;
    // Panel numbers beyond the set do nothing.
    actfadecount = 0;
    KirakFader(30, &set, 100, 100, 50, 40, 1, 1, 1, 1, 1, 1, 1, 1, false, 0, 0);
    KirakFader(-1, &set, 100, 100, 50, 40, 1, 1, 1, 1, 1, 1, 1, 1, false, 0, 0);
    EXPECT_EQ(actfadecount, 0);
}

TEST_F(PanelSets, APanelTakesItsDriftingPatternOffsetsUnlessTheDecoratedLookIsOff) {
    set.offsetu[2] = 7;
    set.offsetv[2] = 9;
    KirakFader(2, &set, 10.7f, 20, 30, 40, 20.9f, 54, 100, 60, 0, 90, 130, 50, true, 0.005f, 0.006f);
    ASSERT_EQ(actfadecount, 17);
    EXPECT_EQ(fade[0].x, 14.0f); // 10.7 truncated, + 4
    EXPECT_EQ(fade[0].colour & 0xFF, 20u);
    EXPECT_EQ(fade[0].offsetu, 7.0f);
    EXPECT_EQ(fade[0].offsetv, 9.0f);
    EXPECT_EQ(fade[0].scalev, 0.006f);
    GLOBALKELLDESIGN = false;
    actfadecount = 0;
    KirakFader(2, &set, 10, 20, 30, 40, 20, 54, 100, 60, 0, 90, 130, 50, true, 0.005f, 0.006f);
    EXPECT_EQ(fade[0].scaleu, 0.0f);
    EXPECT_EQ(fade[0].offsetv, 0.0f);
}

TEST_F(PanelSets, DecorationsDrawTheirLinesByMode) {
    // Mode 1 at t = 0.3: the crosshair on the right edge at y + 0.2 h.
    auto d = drawn([] { FadeKerettelKerekitDesign(100, 100, 200, 100, 120, 120, 120, 255, 0, 0, 0, 0, 0.3f, 1, 1); });
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].vertices.size(), 12u);
    EXPECT_EQ(d[0].vertices[0].x, 300.0f);
    EXPECT_EQ(d[0].vertices[1].y, 479.0f);
    EXPECT_EQ(d[0].vertices[2].y, 120.0f);
    EXPECT_EQ(d[0].vertices[0].diffuse, 0xFF636363u); // 120 / 1.2 = 100, scaled by 255 / 256
    // Mode 2 at t = 0.25: guide lines 50 pixels outside in half the colour.
    d = drawn([] { FadeKerettelKerekitDesign(100, 100, 200, 100, 120, 120, 120, 255, 0, 0, 0, 0, 0.25f, 1, 2); });
    ASSERT_EQ(d[0].vertices.size(), 8u);
    EXPECT_EQ(d[0].vertices[0].x, 50.0f);
    EXPECT_EQ(d[0].vertices[2].x, 350.0f);
    EXPECT_EQ(d[0].vertices[4].y, 50.0f);
    EXPECT_EQ(d[0].vertices[6].y, 250.0f);
    EXPECT_EQ(d[0].vertices[0].diffuse, 0xFF3B3B3Bu); // 60 scaled by 255 / 256
    // Mode 3 stores its corners; mode 4 locks its edges in place from t = 0.5.
    drawn([] { FadeKerettelKerekitDesign(100, 100, 200, 100, 120, 120, 120, 255, 0, 0, 0, 0, 0.25f, 1, 3); });
    EXPECT_EQ(std::vector<float>({vpx1, vpy1, vpx3, vpy3}), std::vector<float>({50, 50, 350, 250}));
    AktIdo200 = true;
    d = drawn([] { FadeKerettelKerekitDesign(100, 100, 200, 100, 120, 120, 120, 255, 0, 0, 0, 0, 0.6f, 1, 4); });
    ASSERT_EQ(d[0].vertices.size(), 8u);
    EXPECT_EQ(d[0].vertices[0].x, 100.0f);
    EXPECT_EQ(d[0].vertices[1].x, 300.0f);
    // Mode 5 morphs from the last decorated rectangle, which a decoration past t 0.8 stores.
    fade_oldx = 0, fade_oldy = 0, fade_oldsz = 100, fade_oldma = 100;
    d = drawn([] { FadeKerettelKerekitDesign(200, 200, 100, 100, 120, 120, 120, 255, 0, 0, 0, 0, 0.5f, 1, 5); });
    ASSERT_EQ(d[0].vertices.size(), 8u);
    EXPECT_EQ(d[0].vertices[0].x, 100.0f);
    EXPECT_EQ(d[0].vertices[1].x, 200.0f);
    EXPECT_EQ(fade_oldx, 0); // t not above 0.8
    drawn([] { FadeKerettelKerekitDesign(200, 200, 100, 100, 120, 120, 120, 255, 0, 0, 0, 0, 0.9f, 1, 5); });
    EXPECT_EQ(fade_oldx, 200);
    // Mode 0: a scan band at the middle of the panel, three lines a row within a tenth of the height.
    d = drawn([] { FadeKerettelKerekitDesign(0, 0, 60, 400, 200, 200, 200, 255, 0, 0, 0, 0, 0.5f, 1, 0); });
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].vertices.size() % 6, 0u);
    for (const _D3DTLVERTEX& v : d[0].vertices) {
        EXPECT_GE(v.y, 160.0f);
        EXPECT_LE(v.y, 240.0f);
    }
    // Too dark a colour draws nothing.
    EXPECT_TRUE(drawn([] { FadeKerettelKerekitDesign(0, 0, 60, 40, 1, 1, 1, 255, 0, 0, 0, 0, 0.5f, 1, 1); }).empty());
}

} // namespace
