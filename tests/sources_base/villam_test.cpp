/*
 * Checks a lightning bolt from creation to drawing. create lays base points between two ends and
 * gives the inner ones a sideways offset and speed; Refresh moves and recolours the live points
 * and reports when the lifetime is over; Update passes the result to the line and flare drawers.
 * What was drawn is read back from globals such as kiralyvonalhuzo_Pontok and from call counts, so
 * each test starts and ends with a full reset.
 */
#include "sources_base/villam.h"

#include "sources_base/3dsystem.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/placeholders/lines3d.h"
#include "sources_base/textures.h"
#include "sources_base/routines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// The w member holds a colour. Both ends pass 0, yet the bolt's points come out as 0x80FFFFFF, so
// the colour is the bolt's own.
constexpr PONTTYPE start = {0, 0, 0, 0};
constexpr PONTTYPE end = {0, 100, 0, 0};

class Lightning : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        // A fixed seed makes the random jitter and flicker repeat from run to run.
        RandomInit(7);
    }
    void TearDown() override { Legacy_ResetAll(); }

    // A bolt of n points along y, thickness 2, jitter 1, brightness erosseg.
    static bool make(villam& v, int n, int szegmensek = 0, int villogas = 0, int ido = 10, float erosseg = 1.0f,
                     int szin = 1) {
        return v.create(n, 2.0f, erosseg, 1.0f, szegmensek, true, 1.0f, 0.3f, villogas, ido, szin, &start, &end);
    }
    // The low byte is enough because a grey has the same value in its three colour channels.
    static uint32_t grey(uint32_t colour) { return colour & 0xFF; }
};

TEST_F(Lightning, CreateRefusesTooFewPointsAndASecondCreate) {
    villam v;
    EXPECT_FALSE(make(v, 1));
    EXPECT_EQ(v.hanypont, 0);
    EXPECT_EQ(v.pontok, nullptr);
    // An empty bolt neither ages nor draws.
    EXPECT_FALSE(v.Refresh());
    v.Update();
    EXPECT_EQ(Placeholder_Count("kiralyvonalhuzo"), 0);

    ASSERT_TRUE(make(v, 5));
    // With five points this one lies at y = 40. A rebuild with eight points and swapped ends would
    // put it at 75, so an unchanged y shows that the refused call left the points alone.
    const PONTTYPE second = v.pontok[2];
    EXPECT_FALSE(v.create(8, 1, 1, 1, 0, false, 1, 0, 0, 1, 1, &end, &start));
    EXPECT_EQ(v.hanypont, 5);
    EXPECT_EQ(v.pontok[2].y, second.y);
}

TEST_F(Lightning, PointsStartOnTheLineAtIOverNWithSidewaysJitter) {
    villam v;
    ASSERT_TRUE(make(v, 5));
    EXPECT_FLOAT_EQ(v.amplitudo, 2.0f);
    EXPECT_EQ(v.pontok[0].w, 0x80FFFFFFu);
    EXPECT_FLOAT_EQ(v.pontok[4].y, 100);
    for (int i = 1; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v.alappontok[i].y, 100.0f * float(i) / 5.0f) << i; // the last gap is twice as long
        EXPECT_FLOAT_EQ(v.pontok[i].y, v.alappontok[i].y);                   // jitter is across the line
        EXPECT_NEAR(std::hypot(v.pontok[i].x, v.pontok[i].z), 2.0f, 1e-4f);
        // Sideways speed is a sixth of the amplitude, here 2 / 6 per Refresh.
        EXPECT_NEAR(std::hypot(v.sebessegek[i].x, v.sebessegek[i].z), 2.0f / 6.0f, 1e-4f);
    }
}

TEST_F(Lightning, TwoPointsAreAStraightBeamWithoutSpline) {
    villam v;
    // Four segments are requested, but two points bypass the spline: two points are drawn instead
    // of 1 * 4 + 1 = 5.
    ASSERT_TRUE(make(v, 2, 4));
    v.Update();
    ASSERT_EQ(kiralyvonalhuzo_Pontok.size(), 2u);
    EXPECT_FLOAT_EQ(kiralyvonalhuzo_Pontok[1].y, 100);
    EXPECT_EQ(Placeholder_Count("kiralyflarerajzolo"), 1);
    EXPECT_FLOAT_EQ(kiralyflarerajzolo_Pont.y, 100);
}

TEST_F(Lightning, SplineHasNMinusOneTimesSegmentsPlusOnePoints) {
    villam v;
    ASSERT_TRUE(make(v, 6, 4));
    v.Update();
    ASSERT_EQ(kiralyvonalhuzo_Pontok.size(), size_t(5 * 4 + 1));
    // The spline passes through every point and closes at the end.
    for (int i = 0; i < 6; ++i) {
        const PONTTYPE& p = kiralyvonalhuzo_Pontok[size_t(4 * i)];
        EXPECT_NEAR(p.x, v.pontok[i].x, 1e-4f) << i;
        EXPECT_NEAR(p.y, v.pontok[i].y, 1e-4f) << i;
    }
    // Sample 5 lies in the span of samples 4 to 7, which starts at point 1.
    EXPECT_EQ(kiralyvonalhuzo_Pontok[5].w, v.pontok[1].w); // samples take the colour of their span's start
}

TEST_F(Lightning, FlickerFollowsTheDarkPercentage) {
    villam dark, lit;
    ASSERT_TRUE(make(dark, 4, 0, 100));
    ASSERT_TRUE(make(lit, 4, 0, 0));
    for (int step = 0; step < 50; ++step) {
        dark.Refresh();
        lit.Refresh();
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(dark.pontok[i].w, 0x80000000u);
            ASSERT_GE(grey(lit.pontok[i].w), 128u);
        }
    }
    EXPECT_EQ(lit.pontok[0].w, lit.pontok[3].w); // the ends share one grey
}

TEST_F(Lightning, BrightnessAboveOneStaysInsideItsChannels) {
    villam v;
    // At brightness 1 a lit grey is at least 128. Three times that is 384, past 255, so each
    // channel must stop at 0xFF without carrying into its neighbour or the 0x80 on top.
    ASSERT_TRUE(make(v, 4, 0, 0, 10, 3.0f));
    for (int step = 0; step < 20; ++step) {
        v.Refresh();
        for (int i = 0; i < 4; ++i) ASSERT_EQ(v.pontok[i].w, 0x80FFFFFFu);
    }
}

TEST_F(Lightning, LifeTime) {
    villam forever, once;
    // A lifetime of -1 never runs out, while 1 ends on the first Refresh, which then returns true.
    ASSERT_TRUE(make(forever, 3, 0, 0, -1));
    ASSERT_TRUE(make(once, 3, 0, 0, 1));
    EXPECT_TRUE(once.Refresh());
    for (int step = 0; step < 1000; ++step) ASSERT_FALSE(forever.Refresh());
}

TEST_F(Lightning, WanderingPointsArePulledBack) {
    villam v;
    ASSERT_TRUE(make(v, 3));
    v.sebessegek[1] = {5, 0, 0, 0};
    v.pontok[1] = v.alappontok[1];
    // The amplitude is 2, so the limit is 4. The step reaches x = 5, and 40 % of the way back to
    // the base at 0 leaves 3; the speed is then drawn anew at its usual length.
    v.Refresh(); // 5 off: beyond twice the amplitude, 40 % of the way back
    EXPECT_FLOAT_EQ(v.pontok[1].x, 3.0f);
    EXPECT_NEAR(std::hypot(v.sebessegek[1].x, v.sebessegek[1].z), 2.0f / 6.0f, 1e-4f);
    // Texture offset stays within -1..1; the flare size is 4 to 6 times the thickness.
    for (int step = 0; step < 20; ++step) {
        v.Refresh();
        EXPECT_LE(std::fabs(v.textureeltolas), 1.0f);
        EXPECT_GE(v.flareMeret, 8.0f);
        EXPECT_LT(v.flareMeret, 12.0f);
    }
}

TEST_F(Lightning, MovingTheEndsKeepsTheInnerPoints) {
    villam v;
    ASSERT_TRUE(make(v, 4));
    const PONTTYPE inner = v.pontok[1];
    const PONTTYPE a = {10, 0, 0, 0}, b = {10, 0, 40, 0};
    v.setvillampontok(&a, &b);
    EXPECT_FLOAT_EQ(v.pontok[3].z, 40);
    EXPECT_EQ(v.pontok[3].w, 0x80FFFFFFu);
    // Base points are laid out again at once: point 1 of 4 sits at 40 * 1 / 4 = 10. The live inner
    // point keeps its old y.
    EXPECT_FLOAT_EQ(v.alappontok[1].z, 10);
    EXPECT_FLOAT_EQ(v.pontok[1].y, inner.y);

    v.scale(0.5f);
    EXPECT_FLOAT_EQ(v.pontok[3].z, 20);
    EXPECT_FLOAT_EQ(v.vastagsag, 1.0f);
}

TEST_F(Lightning, TexturesLoadOnceFromTheBattleFolderAndTheSetFollowsTheColour) {
    villam blue;
    ASSERT_TRUE(make(blue, 3, 0, 0, 10, 1.0f, 1));
    EXPECT_STREQ(TextureDir, "textures/");
    ASSERT_NE(kekvillamtexture, nullptr);
    EXPECT_EQ(kekvillamtexture->path, "textures/spacewar/villam.bmp");
    EXPECT_EQ(zoldvillamtexture->path, "textures/spacewar/villam2.bmp");
    EXPECT_EQ(villamtexture, kekvillamtexture);
    // Equal pointers show that a texture file already loaded is reused.
    EXPECT_EQ(kekflaretexture, zoldflaretexture); // both sets share "flare.bmp"

    // This constructor creates the bolt itself, so Update can follow directly. Colour 2 selects
    // the green set, and the false argument leaves out the flare.
    villamgenesis green(3, 2.0f, 1.0f, 1.0f, 0, false, 1.0f, 0.0f, 0, 5, 2, &start, &end);
    EXPECT_EQ(green.hanypont, 3);
    EXPECT_EQ(green.ido, 5);
    green.Update();
    EXPECT_EQ(kiralyvonalhuzo_Textura, zoldvillamtexture);
    EXPECT_EQ(Placeholder_Count("kiralyflarerajzolo"), 0);
    villam other;
    ASSERT_TRUE(make(other, 3, 0, 0, 10, 1.0f, 0)); // keeps the set last used
    other.Update();
    EXPECT_EQ(kiralyvonalhuzo_Textura, zoldvillamtexture);
}

} // namespace
