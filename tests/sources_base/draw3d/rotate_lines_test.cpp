// Lines of the 3D engine: line lists with their colours, near-plane cut and screen-edge clipping; camera-space
// lines cut at the near plane; the end stubs, selection brackets and circles.
#include "sources_base/draw3d/rotate_lines.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/tlv_draws.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using testsupport::TlvDraw;

class Lines3D : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::standard_view();
        for (int i = 0; i < 3; ++i) cmatrix[i][i] = 1;
        Kozeppont = PONTTYPE{0, 0, 0, 0};
        fov = 600;
        zclip = -zbmc;
    }
    void TearDown() override { Legacy_ResetAll(); }

    static std::vector<TlvDraw> draws_of(const std::function<void()>& fn) {
        return testsupport::tlv_draws(testsupport::drawn(fn));
    }
    // The screen x of a camera-space point.
    static float screen_x(float x, float z) { return x * fov / -(z + zclipadd) + xcenter; }
    static uint8_t byte(uint32_t word, int i) { return uint8_t(word >> (8 * i)); }
};

// Colour 0 at the start leaves a segment out; both ends on the eye's side of the near plane drop it; one end
// there is cut at the plane; a segment left of the screen stays as an emptied black point. Alpha is a
// transparency: 0 scales 255 to 254, 255 gives black.
TEST_F(Lines3D, ALineListKeepsCutsAndEmptiesItsSegments) {
    std::vector<VONALTYPE> list = {
        {{0, 0, -1000}, 0x00FFFFFF, {100, 0, -1000}, 0xFF0000FF},
        {{0, 0, -1000}, 0, {100, 0, -1000}, 0x00FFFFFF},
        {{0, 0, -50}, 0x00FFFFFF, {0, 0, -10}, 0x00FFFFFF},
        {{0, 0, -1000}, 0x00FFFFFF, {0, 0, -10}, 0x00FFFFFF},
        {{-10000, 0, -1000}, 0x00FFFFFF, {-20000, 0, -1000}, 0x00FFFFFF},
    };
    const auto draws = draws_of([&] { Lines(list.data(), int(list.size())); });
    ASSERT_EQ(draws.size(), 1u);
    const TlvDraw& d = draws[0];
    EXPECT_EQ(d.mode, 1u);
    EXPECT_TRUE(d.indices.empty());
    ASSERT_EQ(d.vertices.size(), 6u);
    EXPECT_EQ(d.vertices[0].diffuse, 0xFFFEFEFEu);
    EXPECT_EQ(d.vertices[1].diffuse, 0xFF000000u);
    EXPECT_NEAR(d.vertices[1].x, screen_x(100, -1000), 1e-3);
    EXPECT_NEAR(d.vertices[3].z, 1 - zbm / -(zclip + zclipadd), 1e-5) << "cut at the near plane";
    for (int i = 4; i < 6; ++i) {
        EXPECT_EQ(d.vertices[i].x, 0);
        EXPECT_EQ(d.vertices[i].y, 0);
        EXPECT_EQ(d.vertices[i].diffuse, 0u);
        EXPECT_EQ(d.vertices[i].z, 0.5f);
    }
    EXPECT_EQ(renderstate_SRCBLEND, 1u);
    EXPECT_EQ(renderstate_DESTBLEND, 1u);
    EXPECT_TRUE(renderstate_ZENABLE && renderstate_ZWRITEENABLE);
}

// A segment across the screen is cut at x = 1 and x = 639 with its colour interpolated; the lower edge takes the
// right edge's limit 639, so a point at y 600 stays.
TEST_F(Lines3D, EdgeClippingAtTheScreensLimits) {
    _D3DTLVERTEX a{}, b{};
    a.x = -99;
    b.x = 901;
    a.y = b.y = 600;
    a.diffuse = 0xFF000000u;
    b.diffuse = 0xFF0000FFu;
    lineleftclip(&a, &b);
    linerightclip(&a, &b);
    lineupclip(&a, &b);
    linedownclip(&a, &b);
    EXPECT_FLOAT_EQ(a.x, 1);
    EXPECT_FLOAT_EQ(b.x, 639);
    EXPECT_EQ(a.y, 600);
    EXPECT_NEAR(byte(a.diffuse, 0), 25, 1) << "a tenth of the way";
    EXPECT_NEAR(byte(b.diffuse, 0), 188, 1);
    _D3DTLVERTEX c{}, e{};
    c.y = 700;
    e.y = 300;
    linedownclip(&c, &e);
    EXPECT_FLOAT_EQ(c.y, 639);
    _D3DTLVERTEX f{}, g{};
    f.x = g.x = 700;
    g.diffuse = 5;
    linerightclip(&f, &g);
    EXPECT_EQ(g.diffuse, 0u) << "both outside: emptied";
    EXPECT_EQ(g.rhw, 0.5f);
}

// A camera-space line with both ends on the eye's side of the near plane draws nothing; with one end there it is
// cut at the plane, the cut end of line3d2 taking the colour between its ends.
TEST_F(Lines3D, CameraLinesAreCutAtTheNearPlane) {
    EXPECT_TRUE(draws_of([] { line3d({0, 0, -50, 0}, {10, 0, -10, 0}, 0xFFFFFFFF); }).empty());
    const PONTTYPE a{0, 0, -205, 0xFF000000u}, b{0, 0, -5, 0xFF0000FEu};
    const auto draws = draws_of([&] { line3d2(a, b); });
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertices.size(), 2u);
    EXPECT_EQ(draws[0].vertices[0].diffuse, 0xFF000000u);
    EXPECT_NEAR(byte(draws[0].vertices[1].diffuse, 0), 127, 1);
    EXPECT_NEAR(draws[0].vertices[1].z, 1 - zbm / -(zclip + zclipadd), 1e-5);
    EXPECT_FALSE(renderstate_ZWRITEENABLE || renderstate_FOGENABLE);
    EXPECT_TRUE(renderstate_ALPHABLENDENABLE);
}

// A segment of length 100 draws two stubs of 15 each; the brackets of a marker are 24 such stubs.
TEST_F(Lines3D, StubsAndSelectionBrackets) {
    const PONTTYPE near{0, 0, -1000, 0}, far{0, 0, -2000, 0};
    PONTTYPE out;
    EXPECT_EQ(ujpont(&near, &far, &out, 0.25f), -1250);
    const auto stubs = draws_of([] { line3dsz({0, 0, -1000, 0}, {100, 0, -1000, 0}, 0x80FFFFFF); });
    ASSERT_EQ(stubs.size(), 2u);
    EXPECT_NEAR(stubs[0].vertices[1].x, screen_x(15, -1000), 1e-3);
    EXPECT_NEAR(stubs[1].vertices[0].x, screen_x(85, -1000), 1e-3);
    EXPECT_NEAR(stubs[1].vertices[1].x, screen_x(100, -1000), 1e-3);
    EXPECT_EQ(stubs[0].vertices[0].diffuse, 0x80FFFFFFu);

    matrix33 m = {{10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
    const PONTTYPE p{0, 0, -1000, 0};
    const auto brackets = draws_of([&] { kijeloles(&m, &p, 0x80FFFFFF); });
    ASSERT_EQ(brackets.size(), 24u);
    EXPECT_NEAR(brackets[0].vertices[0].x, screen_x(-10, -990), 1e-3) << "corner 0";
    EXPECT_NEAR(brackets[0].vertices[1].x, screen_x(-7, -990), 1e-3) << "15 % towards corner 1";
}

// A circle of four screen lines is a diamond from (c.x, c.y + r); its colour turns opaque.
TEST_F(Lines3D, ACircleOfFourIsADiamond) {
    const auto draws = draws_of([] { kor({100, 200, -1000, 0}, 50, 4, 0x00FFFFFF); });
    ASSERT_EQ(draws.size(), 4u);
    const float want[5][2] = {{100, 250}, {150, 200}, {100, 150}, {50, 200}, {100, 250}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(draws[size_t(i)].vertices[0].x, want[i][0], 1e-3) << i;
        EXPECT_NEAR(draws[size_t(i)].vertices[0].y, want[i][1], 1e-3) << i;
        EXPECT_NEAR(draws[size_t(i)].vertices[1].x, want[i + 1][0], 1e-3) << i;
    }
    EXPECT_EQ(draws[0].vertices[0].diffuse, 0xFFFEFEFEu);
    EXPECT_FLOAT_EQ(draws[0].vertices[0].z, 1 - zbm / 1000);
    EXPECT_FALSE(renderstate_ZENABLE);
}

// Three points in one line on the screen give the beam no width at the middle one; the texture's v runs from the
// start over the span; a beam of no spans draws nothing.
TEST_F(Lines3D, BeamsAlongTheirPoints) {
    forg = PONTTYPE{0, 0, 0, 0};
    cam = PONTTYPE{0, 0, 1000 + zclipadd, 0}; // world z 0 lies 1000 in front
    const PONTTYPE points[3] = {{0, 0, 0, 0x11}, {50, 0, 0, 0x22}, {100, 0, 0, 0x33}};
    const auto draws = draws_of([&] { kiralyvonalhuzo(points, 10, 2, 1, 0.5f, nullptr); });
    ASSERT_EQ(draws.size(), 1u);
    const TlvDraw& d = draws[0];
    ASSERT_EQ(d.vertices.size(), 8u);
    EXPECT_EQ(d.indices, (std::vector<uint16_t>{0, 1, 2, 1, 2, 3, 4, 5, 6, 5, 6, 7}));
    EXPECT_NEAR(d.vertices[0].y - d.vertices[1].y, -2 * 10 * 0.6f, 1e-3) << "half width 10 at scale 0.6";
    EXPECT_NEAR(d.vertices[2].y, d.vertices[3].y, 1e-4) << "no width at the middle point";
    EXPECT_NEAR(d.vertices[2].x, 320 + 30, 1e-3);
    EXPECT_EQ(d.vertices[2].diffuse, 0x22u);
    EXPECT_FLOAT_EQ(d.vertices[0].tv1, 0.5f);
    EXPECT_FLOAT_EQ(d.vertices[7].tv1, 1.5f);
    EXPECT_EQ(d.vertices[1].tu1, 1);
    EXPECT_EQ(renderstate_SRCBLEND, 1u) << "additive";
    EXPECT_FALSE(renderstate_ZWRITEENABLE);
    EXPECT_TRUE(draws_of([&] { kiralyvonalhuzo(points, 10, 0, 1, 0, nullptr); }).empty());
}

// A flare behind the eye draws nothing; one between the eye and the near plane is drawn, a square of half size
// times its scale.
TEST_F(Lines3D, FlaresInFrontOfTheEyeOnly) {
    forg = PONTTYPE{0, 0, 0, 0};
    cam = PONTTYPE{0, 0, 0, 0};
    const PONTTYPE behind{0, 0, 5, 0}, close{0, 0, -50, 0x44}, far{0, 0, -600, 0};
    EXPECT_TRUE(draws_of([&] { kiralyflarerajzolo(&behind, 10, nullptr); }).empty());
    EXPECT_EQ(draws_of([&] { kiralyflarerajzolo(&close, 10, nullptr); }).size(), 1u);
    const auto draws = draws_of([&] { kiralyflarerajzolo(&far, 10, nullptr); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].indices, (std::vector<uint16_t>{0, 2, 3, 0, 2, 1}));
    const float e = 10 * fov / -(far.z + zclipadd);
    EXPECT_NEAR(draws[0].vertices[2].x - draws[0].vertices[0].x, 2 * e, 1e-3);
    EXPECT_EQ(draws[0].vertices[1].tv1, 1);
}

} // namespace
