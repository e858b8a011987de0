#include "sources_base/draw3d/villam.h"

#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_lines.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/tlv_draws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr PONTTYPE start = {0, 0, 0, 0};
constexpr PONTTYPE end = {0, 100, 0, 0};

class Lightning : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        RandomInit(7);
        presentation_random_seed(7); // the jitter's draws
        // The bolt 1000 in front of the eye, unturned: a point (x, y, z) is drawn at (320, 240) + 600 / (1000 - z) (x, y).
        testsupport::standard_view();
        fov = 600;
        std::memset(cmatrix, 0, sizeof cmatrix);
        for (int i = 0; i < 3; ++i) cmatrix[i][i] = 1;
        forg = PONTTYPE{0, 0, 0, 0};
        cam = PONTTYPE{0, 0, 1000 + zclipadd, 0};
    }
    void TearDown() override { Legacy_ResetAll(); }

    // A bolt of n points along y, thickness 2, jitter 1, brightness erosseg.
    static bool make(villam& v, int n, int szegmensek = 0, int villogas = 0, int ido = 10, float erosseg = 1.0f,
                     int szin = 1) {
        return v.create(n, 2.0f, erosseg, 1.0f, szegmensek, true, 1.0f, 0.3f, villogas, ido, szin, &start, &end);
    }
    static uint32_t grey(uint32_t colour) { return colour & 0xFF; }
    // The draws of one Update: the beam first, then the flare when there is one.
    static std::vector<testsupport::TlvDraw> drawn(villam& v) {
        return testsupport::tlv_draws(testsupport::drawn([&] { v.Update(); }));
    }
    // The beam's k-th point on the screen: the middle of the quad's two vertices there.
    static PONTTYPE beam_point(const testsupport::TlvDraw& beam, int k) {
        const int spans = int(beam.vertices.size()) / 4;
        const size_t at = k < spans ? size_t(4 * k) : size_t(4 * (spans - 1) + 2);
        const _D3DTLVERTEX &a = beam.vertices[at], &b = beam.vertices[at + 1];
        return PONTTYPE{(a.x + b.x) / 2, (a.y + b.y) / 2, 0, a.diffuse};
    }
    static PONTTYPE screen(const PONTTYPE& p) {
        const float s = 600 / (1000 - p.z);
        return PONTTYPE{320 + p.x * s, 240 + p.y * s, 0, 0};
    }
};

TEST_F(Lightning, CreateRefusesTooFewPointsAndASecondCreate) {
    villam v;
    EXPECT_FALSE(make(v, 1));
    EXPECT_EQ(v.hanypont, 0);
    EXPECT_EQ(v.pontok, nullptr);
    // An empty bolt neither ages nor draws.
    EXPECT_FALSE(v.Refresh());
    EXPECT_TRUE(drawn(v).empty());

    ASSERT_TRUE(make(v, 5));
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
        EXPECT_NEAR(std::hypot(v.sebessegek[i].x, v.sebessegek[i].z), 2.0f / 6.0f, 1e-4f);
    }
}

// One draw in about ten thousand falls along the line (or is zero); the jitter still goes across it at full length.
TEST_F(Lightning, EveryJitterDrawGoesAcrossTheLineAtItsLength) {
    const PONTTYPE direction{0, 100, 0, 0};
    int short_ones = 0;
    for (int i = 0; i < 100000; ++i) {
        PONTTYPE v;
        randommerolegesvektor(&v, &direction, 2.0f);
        if (!(std::fabs(std::hypot(v.x, v.z) - 2.0f) < 1e-4f) || v.y != 0) ++short_ones;
    }
    EXPECT_EQ(short_ones, 0);
}

TEST_F(Lightning, TwoPointsAreAStraightBeamWithoutSpline) {
    villam v;
    ASSERT_TRUE(make(v, 2, 4));
    const auto draws = drawn(v);
    ASSERT_EQ(draws.size(), 2u) << "the beam and the flare";
    ASSERT_EQ(draws[0].vertices.size(), 4u) << "one span";
    EXPECT_NEAR(beam_point(draws[0], 1).y, screen(v.pontok[1]).y, 1e-3);
    ASSERT_EQ(draws[1].vertices.size(), 4u);
    EXPECT_NEAR((draws[1].vertices[0].y + draws[1].vertices[1].y) / 2, screen(v.pontok[1]).y, 1e-3) << "the flare";
}

TEST_F(Lightning, SplineHasNMinusOneTimesSegmentsPlusOnePoints) {
    villam v;
    ASSERT_TRUE(make(v, 6, 4));
    const auto draws = drawn(v);
    ASSERT_FALSE(draws.empty());
    ASSERT_EQ(draws[0].vertices.size(), size_t(4 * 5 * 4)) << "5 x 4 spans";
    // The spline passes through every point and closes at the end.
    for (int i = 0; i < 6; ++i) {
        const PONTTYPE p = beam_point(draws[0], 4 * i);
        EXPECT_NEAR(p.x, screen(v.pontok[i]).x, 1e-3f) << i;
        EXPECT_NEAR(p.y, screen(v.pontok[i]).y, 1e-3f) << i;
    }
    EXPECT_EQ(beam_point(draws[0], 5).w, v.pontok[1].w); // samples take the colour of their span's start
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
    ASSERT_TRUE(make(v, 4, 0, 0, 10, 3.0f));
    for (int step = 0; step < 20; ++step) {
        v.Refresh();
        for (int i = 0; i < 4; ++i) ASSERT_EQ(v.pontok[i].w, 0x80FFFFFFu);
    }
}

TEST_F(Lightning, LifeTime) {
    villam forever, once;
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
    EXPECT_EQ(kekflaretexture, zoldflaretexture); // both sets share "flare.bmp"

    villamgenesis green(3, 2.0f, 1.0f, 1.0f, 0, false, 1.0f, 0.0f, 0, 5, 2, &start, &end);
    EXPECT_EQ(green.hanypont, 3);
    EXPECT_EQ(green.ido, 5);
    // A texture record is loaded when the beam first binds it.
    EXPECT_EQ(drawn(green).size(), 1u) << "no flare";
    EXPECT_TRUE(zoldvillamtexture->loaded & 1);
    EXPECT_FALSE(kekvillamtexture->loaded & 1);
    villam other;
    ASSERT_TRUE(make(other, 3, 0, 0, 10, 1.0f, 0)); // keeps the set last used
    EXPECT_EQ(drawn(other).size(), 2u) << "the beam and its flare";
    EXPECT_FALSE(kekvillamtexture->loaded & 1);
}

} // namespace
