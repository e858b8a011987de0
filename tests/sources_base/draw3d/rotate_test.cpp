// The camera, the point transform with near-plane clipping and fog, and the free primitives as the main thread
// receives them (commands, vertices and indices of each draw).
#include "sources_base/draw3d/rotate.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/fake_textures.h"
#include "tests/support/legacy_host.h"
#include "tests/support/tlv_draws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::RecordedBatch;

PONTTYPE P(float x, float y, float z, uint32_t w = 0) { return PONTTYPE{x, y, z, w}; }

void expect_point(const PONTTYPE& got, float x, float y, float z, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, x, eps);
    EXPECT_NEAR(got.y, y, eps);
    EXPECT_NEAR(got.z, z, eps);
}

PONTTYPE rotated(const PONTTYPE& p) {
    PONTTYPE out = p;
    RotatePoint(&p, &out);
    return out;
}

_D3DTLVERTEX V(float x, float y, float z, uint32_t diffuse = 0xFFFFFFFF, float tu = 0, float tv = 0) {
    return _D3DTLVERTEX{x, y, z, 0.5f, diffuse, 0, tu, tv, 0, 0};
}

class Camera : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        xcenter = 320;
        ycenter = 240;
    }
    void TearDown() override { Legacy_ResetAll(); }
};

TEST_F(Camera, LookAtFromAboveTheOriginPutsItInFront) {
    CameraRotate(P(0, 0, 1000, 9), P(0, 0, 0), 0, kocka1, kocka2);
    // s = (0, -1, 0), u = (-1, 0, 0), d = (0, 0, -1): the rows s, -u, -d.
    const float rows[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(cmatrix[i / 3][i % 3], rows[i], 1e-6f) << i;
    EXPECT_EQ(forg.w, 9u); // the eye is taken whole
    expect_point(rotated(P(0, 0, 0)), 0, 0, -1000);
    expect_point(rotated(P(0, -1, 0)), 1, 0, -1000); // the world's -y axis runs to the screen's right
}

TEST_F(Camera, AngleCameraShiftsThePivotByTheOffset) {
    CameraRotate2(P(10, 20, 30), P(0, 0, 500), 0, 0, 0, kocka1, kocka2);
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(cmatrix[i / 3][i % 3], identity[i]);
    expect_point(rotated(P(10, 20, 30)), 0, 0, -500);
}

TEST_F(Camera, TheViewBoxCarriesItsWordsAndItsMeanIsTheWorldOrigin) {
    const uint32_t words[8] = {3, 3, 3, 15, 15, 3, 15, 15};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(kocka1[i].w, words[i]);
    expect_point(kocka1[0], -1024, -1024, 1024, 0);
    expect_point(kocka1[6], 1024, 1024, -1024, 0);
    const std::function<void()> setups[] = {
        [] { CameraRotate(P(300, -200, 900), P(10, 40, -5), 0, kocka1, kocka2); },
        [] { CameraRotate2(P(50, 60, 70), P(5, -3, 800), 0.4f, -1.2f, 2.5f, kocka1, kocka2); },
    };
    for (const auto& setup : setups) {
        setup();
        PONTTYPE mean{};
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(kocka2[i].w, words[i]);
            mean.x += kocka2[i].x / 8;
            mean.y += kocka2[i].y / 8;
            mean.z += kocka2[i].z / 8;
        }
        const PONTTYPE origin = rotated(P(0, 0, 0));
        expect_point(mean, origin.x, origin.y, origin.z, 0.01f);
    }
}

TEST_F(Camera, ProjectionAndProjectedSizes) {
    CameraRotate2(P(0, 0, 0), P(0, 0, 0), 0, 0, 0, kocka1, kocka2);
    PONTTYPE s = P(0, 0, 77);
    const PONTTYPE at600 = P(15, -25, -600), at1200 = P(30, 60, -1200);
    TransformPoint(&at600, &s);
    expect_point(s, 335, 215, 77, 0); // at the projection distance nothing is scaled; z untouched
    RotateAndTransformPoint(&at1200, &s);
    expect_point(s, 335, 270, -1200);
    EXPECT_FLOAT_EQ(TransformTav(10, -300), 20);
    // The fraction along the segment whose point projects to the middle of its screen image.
    const float z1 = -100, z2 = -400;
    EXPECT_NEAR(vonalmetszespont3d(z1, z2, 0), 0, 1e-6f);
    EXPECT_NEAR(vonalmetszespont3d(z1, z2, 1), 1, 1e-5f);
    const float f = vonalmetszespont3d(z1, z2, 0.5f);
    const PONTTYPE a = P(100, 0, z1), b = P(-200, 0, z2);
    PONTTYPE sa, sb, sm, m = P(a.x + (b.x - a.x) * f, 0, z1 + (z2 - z1) * f);
    TransformPoint(&a, &sa);
    TransformPoint(&b, &sb);
    TransformPoint(&m, &sm);
    EXPECT_NEAR(sm.x, (sa.x + sb.x) / 2, 1e-3f);
}

TEST_F(Camera, ScreenRayMeetsThePlaneOfTheFirstCoordinate) {
    // Looking down the world x axis from x = 1000: the screen centre sees the point (0, 0, 0) of the plane x = 0.
    CameraRotate2(P(0, 0, 0), P(0, 0, 1000), 0, -3.14159265f / 2, 0, kocka1, kocka2);
    PONTTYPE hit;
    const PONTTYPE centre = P(320, 240, 0), right = P(380, 240, 0);
    SikMetszespont(&centre, 0, &hit);
    expect_point(hit, 0, 0, 0, 0.05f);
    // 60 pixels right of the centre at 1000 units: 100 units off the centre, on the plane.
    SikMetszespont(&right, 0, &hit);
    EXPECT_EQ(hit.x, 0.0f);
    EXPECT_NEAR(std::fabs(hit.y) + std::fabs(hit.z), 100, 0.5f);
    // Looking along the plane the ray never meets it; the step is clamped and the point stays finite.
    CameraRotate2(P(0, 0, 0), P(0, 0, 1000), 0, 0, 0, kocka1, kocka2);
    SikMetszespont(&centre, 5, &hit);
    EXPECT_EQ(hit.x, 5.0f);
    EXPECT_TRUE(std::isfinite(hit.y) && std::isfinite(hit.z));
}

TEST_F(Camera, NearPlaneClipInterpolatesBySixteenSixteenFractions) {
    zclip = -105;
    const _D3DTLVERTEX a{10, 20, -100, 0.25f, 0x00000000, 0x11223344, 0, 0, 7, 7};
    const _D3DTLVERTEX b{30, 60, -110, 0.75f, 0xFFFFFFFF, 0x55667788, 1, 2, 9, 9};
    _D3DTLVERTEX out{};
    out.tu2 = out.tv2 = -1;
    clip(&a, &b, &out);
    EXPECT_FLOAT_EQ(out.x, 20);
    EXPECT_FLOAT_EQ(out.y, 40);
    EXPECT_FLOAT_EQ(out.z, -105);
    EXPECT_EQ(out.diffuse, 0x7F7F7F7Fu); // 255 x 32768 / 65536, truncated
    EXPECT_EQ(out.specular, 0x11223344u);
    EXPECT_EQ(out.rhw, 0.25f);
    EXPECT_EQ(std::vector<float>({out.tu1, out.tv1, out.tu2, out.tv2}), std::vector<float>({0.5f, 1, -1, -1}));
    // Any fraction, z interpolated too.
    clipl(&a, &b, &out, 0.25f);
    EXPECT_FLOAT_EQ(out.z, -102.5f);
    EXPECT_EQ(out.diffuse, 0x3F3F3F3Fu);
    EXPECT_EQ(clipvertex(&a, &b, &out), 32768);
    EXPECT_FLOAT_EQ(out.x, 20);
    // A colour that falls: (0x80 - 0xFF) x f / 65536 truncates towards zero.
    const _D3DTLVERTEX c{0, 0, -100, 0, 0x000000FF, 0, 0, 0, 0, 0}, d{0, 0, -110, 0, 0x00000080, 0, 0, 0, 0, 0};
    clip(&c, &d, &out);
    EXPECT_EQ(out.diffuse & 0xFF, 0xFFu - 63u);
}

TEST_F(Camera, FogHelpersAndTheCornerMapping) {
    _D3DTLVERTEX v = V(0, 0, 0, 0x80112233);
    setfog(1, 2, 3, &v);
    EXPECT_EQ(v.diffuse, 0x00030201u);
    EXPECT_EQ(v.specular, 0x80000000u);
    v.diffuse = 0x44332211;
    setfog2(&v);
    EXPECT_EQ(v.diffuse, 0x00332211u);

    const PONTTYPE in[2] = {P(0, 0, 0), P(1, 1, 1)};
    PONTTYPE out[2];
    Rotate3DData = rotate3d_t{2, in, out, {P(0, 0, 0), P(10, 0, 0), P(0, 10, 0), P(0, 0, 10)}};
    Rotate3D();
    expect_point(out[0], 0, 0, 0);
    expect_point(out[1], 0, 0, 10);
}

// --- Primitives --------------------------------------------------------------------------------------------------

using Draw = testsupport::TlvDraw;

class Primitives3D : public Camera {
protected:
    static std::vector<RecordedBatch> drawn(const std::function<void()>& fn) { return testsupport::drawn(fn); }
    static std::vector<Draw> draws(const std::vector<RecordedBatch>& batches) { return testsupport::tlv_draws(batches); }
    static std::vector<std::string> names(const std::vector<RecordedBatch>& batches) {
        return testsupport::command_names(batches);
    }
};

TEST_F(Primitives3D, TexturedStripIsAScreenRectangleBetweenTwoCorners) {
    zbm = 100;
    _D3DTLVERTEX corners[2] = {V(10, 20, -200, 0x40FF8000, 0.25f, 0), V(50, 30, -400, 0x00000080, 0.75f, 0)};
    const auto batches = drawn([&] { line3(corners, nullptr, 1, false, false); });
    const auto all = draws(batches);
    ASSERT_EQ(all.size(), 1u);
    const Draw& d = all[0];
    EXPECT_EQ(d.mode, uint64_t(GL_TRIANGLES));
    EXPECT_EQ(d.indices, (std::vector<uint16_t>{0, 1, 2, 1, 2, 3}));
    ASSERT_EQ(d.vertices.size(), 4u);
    // Q0 (B.x, A.y) and Q1 (B.x, B.y) at B's depth in A's colour; Q2, Q3 at A's x and depth in B's colour.
    const float far = 1 - 100.0f / 400, near = 1 - 100.0f / 200;
    const float golden[4][6] = {{50, 20, far, 1 - far, 0.75f, 0}, {50, 30, far, 1 - far, 0.75f, 1},
                                {10, 20, near, 1 - near, 0.25f, 0}, {10, 30, near, 1 - near, 0.25f, 1}};
    for (int i = 0; i < 4; ++i) {
        const _D3DTLVERTEX& q = d.vertices[size_t(i)];
        EXPECT_EQ(std::vector<float>({q.x, q.y, q.z, q.rhw, q.tu1, q.tv1}),
                  std::vector<float>(golden[i], golden[i] + 6))
            << i;
    }
    // Normal blending turns transparency into opacity.
    EXPECT_EQ(d.vertices[0].diffuse, 0xBFFF8000u);
    EXPECT_EQ(d.vertices[2].diffuse, 0xFF000080u);
    EXPECT_EQ(osszhanyegyebface, 2);
    EXPECT_EQ(renderstate_SRCBLEND, uint32_t(GL_SRC_ALPHA));
    EXPECT_FALSE(renderstate_ZWRITEENABLE);
    EXPECT_FALSE(renderstate_ZENABLE);
    EXPECT_FALSE(renderstate_FOGENABLE);
}

TEST_F(Primitives3D, StripVariants) {
    // The vertical flag turns the texture by a quarter.
    _D3DTLVERTEX turned[2] = {V(0, 0, -100, 0, 0.25f, 1), V(8, 8, -100, 0, 0.75f, 0)};
    auto d = draws(drawn([&] { line3(turned, nullptr, 1, true, false); }))[0];
    const float uv[4][2] = {{0.25f, 0}, {0.75f, 0}, {0.25f, 1}, {0.75f, 1}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::vector<float>({d.vertices[size_t(i)].tu1, d.vertices[size_t(i)].tv1}),
                  std::vector<float>(uv[i], uv[i] + 2));
    EXPECT_TRUE(renderstate_ZENABLE);
    // Additive with transparency 255 adds black; with 0 the colour x 255 / 256. Corners on one x: a degenerate
    // rectangle that still counts its two triangles.
    osszhanyegyebface = 0;
    _D3DTLVERTEX additive[4] = {V(5, 0, -100, 0xFFFFFFFF), V(5, 9, -100, 0xFFFFFFFF), V(0, 0, -100, 0x00FF0080),
                                V(9, 9, -100, 0x00FF0080)};
    const auto batches = drawn([&] { line3(additive, nullptr, 2, false, true); });
    d = draws(batches)[0];
    EXPECT_EQ(d.vertices[0].diffuse, 0xFF000000u);
    EXPECT_EQ(d.vertices[4].diffuse, 0xFFFE007Fu);
    EXPECT_EQ(osszhanyegyebface, 4);
    EXPECT_EQ(renderstate_SRCBLEND, uint32_t(GL_ONE));
    EXPECT_EQ(renderstate_DESTBLEND, uint32_t(GL_ONE));
    // No strips: the state is set, nothing is drawn.
    EXPECT_TRUE(draws(drawn([&] { line3(additive, nullptr, 0, true, false); })).empty());
    EXPECT_TRUE(renderstate_ZENABLE);
}

TEST_F(Primitives3D, StripsBindTheirTextureLoadedOnFirstUse) {
    testsupport::FakeTextures textures;
    textures.add("textures/beam.bmp", 64, 16);
    textureDescriptor_* beam = loadtexture("beam.bmp", 0);
    _D3DTLVERTEX corners[2] = {V(0, 0, -100), V(8, 8, -100)};
    drawn([&] {
        line3(corners, beam, 1, false, false);
        line3(corners, beam, 1, false, false);
    });
    EXPECT_EQ(textures.count("textures/beam.bmp"), 1);
    EXPECT_EQ(renderstate_TEXTUREHANDLE, beam->texture);
    EXPECT_NE(beam->texture, 0u);
    drawn([] { setactivetexture(nullptr); });
    EXPECT_EQ(renderstate_TEXTUREHANDLE, nulltexture);
}

TEST_F(Primitives3D, PointsAndLines) {
    _D3DTLVERTEX points[2] = {V(10.7f, -3.9f, 0.5f, 0x10203040), V(1, 2, 0.25f, 0)};
    points[0].specular = 0x99;
    points[0].tu1 = 5;
    auto d = draws(drawn([&] { pixel(points, 2, false, true); }))[0];
    EXPECT_EQ(d.mode, uint64_t(GL_POINTS));
    ASSERT_EQ(d.vertices.size(), 2u);
    const _D3DTLVERTEX& p = d.vertices[0];
    EXPECT_EQ(std::vector<float>({p.x, p.y, p.z, p.rhw, p.tu1}), std::vector<float>({10, -3, 0.5f, 0.5f, 0}));
    EXPECT_EQ(p.diffuse, 0xFF203040u);
    EXPECT_EQ(p.specular, 0u);

    // Lines take the alpha as opacity: normal lines as given, additive ones add the colour scaled by it.
    _D3DTLVERTEX line[2] = {V(0, 0, 1, 0x80FF0000), V(10, 10, 1, 0xFF0000FF)};
    d = draws(drawn([&] { line2d(line, 1, false, false); }))[0];
    EXPECT_EQ(d.mode, uint64_t(GL_LINES));
    EXPECT_EQ(d.vertices[0].diffuse, 0x80FF0000u);
    EXPECT_TRUE(renderstate_ALPHABLENDENABLE);
    d = draws(drawn([&] { line2d(line, 1, true, true); }))[0];
    EXPECT_EQ(d.vertices[0].diffuse, 0xFF7F0000u);
    EXPECT_EQ(d.vertices[1].diffuse, 0xFF0000FEu);
    EXPECT_EQ(line[0].diffuse, 0x80FF0000u); // the caller's array is kept
    EXPECT_TRUE(renderstate_ZENABLE);
}

TEST_F(Primitives3D, TrianglesByBlendMode) {
    _D3DTLVERTEX tri[3] = {V(0, 0, 0, 0x10808080), V(1, 0, 0, 0xFF000000), V(0, 1, 0, 0)};
    auto d = draws(drawn([&] { polygon(tri); }))[0];
    EXPECT_EQ(d.vertices[0].diffuse, 0xEF808080u);
    EXPECT_EQ(tri[0].diffuse, 0xEF808080u); // inverted in place
    EXPECT_FALSE(renderstate_ZENABLE);

    // Mode 1 with opacity 128 halves every colour byte, in the caller's array.
    _D3DTLVERTEX half[3] = {V(0, 0, 0, 0x80FF7F02), V(1, 0, 0, 0x80FF7F02), V(0, 1, 0, 0x80FF7F02)};
    d = draws(drawn([&] { polygons(half, 1, 1); }))[0];
    EXPECT_EQ(d.vertices[0].diffuse, 0xFF7F3F01u);
    EXPECT_EQ(half[2].diffuse, 0xFF7F3F01u);
    EXPECT_EQ(renderstate_SRCBLEND, uint32_t(GL_ONE));
    EXPECT_TRUE(renderstate_ZENABLE);
    drawn([&] { polygons(half, 1, 2); });
    EXPECT_EQ(renderstate_SRCBLEND, 0u);
    EXPECT_EQ(renderstate_DESTBLEND, 0x0301u);
    // Another mode keeps the pair; no triangles set the state and draw nothing.
    const auto none = drawn([&] { polygons(half, 0, 7); });
    EXPECT_TRUE(draws(none).empty());
    EXPECT_EQ(renderstate_SRCBLEND, uint32_t(GL_SRC_ALPHA)); // the default state of drawn()
}

TEST_F(Primitives3D, FaderTrianglesGoThroughTheFaderPattern) {
    testsupport::FakeTextures textures;
    textures.add("textures/dt.bmp", 32, 32);
    fadertexture = loadtexture("dt.bmp", 0);
    _D3DTLVERTEX tri[3] = {V(0, 0, 0, 0x40808080), V(1, 0, 0, 0xFF808080), V(0, 1, 0, 0x00808080)};
    auto d = draws(drawn([&] { polygonsfader(tri, 1, true); }))[0];
    EXPECT_EQ(d.vertices[0].diffuse, 0xFF5F5F5Fu); // 128 x 191 / 256
    EXPECT_EQ(d.vertices[1].diffuse, 0xFF000000u);
    EXPECT_EQ(renderstate_TEXTUREHANDLE, fadertexture->texture);
    EXPECT_FALSE(renderstate_ZENABLE);
    _D3DTLVERTEX normal[3] = {V(0, 0, 0, 0x40808080), V(1, 0, 0, 0xFF808080), V(0, 1, 0, 0x00808080)};
    d = draws(drawn([&] { polygonsfader(normal, 1, false); }))[0];
    EXPECT_EQ(d.vertices[0].diffuse, 0xBF808080u);
    fadertexture = nullptr;
    drawn([&] { polygonsfader(normal, 0, false); });
    EXPECT_EQ(renderstate_TEXTUREHANDLE, nulltexture);
}

TEST_F(Primitives3D, WorldTrianglesAreClippedAtTheNearPlane) {
    // Identity camera: camera space is world space; the near plane at z = -105.
    CameraRotate2(P(0, 0, 0), P(0, 0, 0), 0, 0, 0, kocka1, kocka2);
    zbm = 100;
    zclip = -105;
    struct {
        const char* what;
        float z[3];
        size_t triangles;
        size_t added; // vertices made on the plane
    } const cases[] = {
        {"in front", {-200, -300, -400}, 1, 0},
        {"one corner behind", {-50, -300, -400}, 2, 2},
        {"two corners behind", {-50, -60, -400}, 1, 2},
        {"all behind", {-50, -60, -70}, 0, 0},
        {"a corner on the plane counts as in front", {-105, -300, -400}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        osszhanyegyebface = 0;
        _D3DTLVERTEX tri[3] = {V(0, 0, c.z[0], 0x80FFFFFF), V(100, 0, c.z[1], 0x80FFFFFF), V(0, 100, c.z[2], 0x80FFFFFF)};
        const auto all = draws(drawn([&] { polygons3d(tri, 3, 0); }));
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].indices.size(), 3 * c.triangles);
        EXPECT_EQ(all[0].vertices.size(), 3 + c.added);
        EXPECT_EQ(osszhanyegyebface, int32_t(c.triangles));
        EXPECT_EQ(tri[0].z, c.z[0]); // the caller's array is kept
        // Every vertex of a drawn triangle lies on or in front of the plane: depth value at least 1 - 100 / 105.
        for (const uint16_t i : all[0].indices) EXPECT_GE(all[0].vertices[i].z, 1 - 100.0f / 105 - 1e-4f);
    }
    // Two corners behind: the one triangle keeps the winding, with the plane points in their corners' places.
    _D3DTLVERTEX tri[3] = {V(0, 0, -50), V(100, 0, -60), V(0, 100, -400)};
    const Draw d = draws(drawn([&] { polygons3d(tri, 3, 3); }))[0];
    EXPECT_EQ(d.indices, (std::vector<uint16_t>{3, 4, 2}));
    EXPECT_NEAR(d.vertices[3].z, 1 - 100 / (105 + 0.0001f), 1e-5f);
    EXPECT_EQ(d.vertices[2].diffuse, 0xFFFEFEFEu); // mode 3: each colour byte x opacity 255 / 256
}

TEST_F(Primitives3D, WorldTrianglesModesAndANegativeCount) {
    CameraRotate2(P(0, 0, 0), P(0, 0, 0), 0, 0, 0, kocka1, kocka2);
    _D3DTLVERTEX tri[3] = {V(0, 0, -200, 0x80404040), V(10, 0, -200, 0x80404040), V(0, 10, -200, 0x80404040)};
    auto d = draws(drawn([&] { polygons3d(tri, 3, 1); }))[0];
    EXPECT_EQ(d.vertices[0].diffuse, 0xFF404040u);
    EXPECT_EQ(renderstate_SRCBLEND, uint32_t(GL_ONE));
    d = draws(drawn([&] { polygons3d(tri, 3, 3); }))[0];
    EXPECT_EQ(d.vertices[0].diffuse, 0xFF202020u);
    // Projection: x 600 / 200 from the centre.
    EXPECT_FLOAT_EQ(d.vertices[1].x, 320 + 10 * 600 / (200 - 0.0001f));
    testsupport::AssertionCapture checks;
    EXPECT_TRUE(draws(drawn([&] { polygons3d(tri, -3, 0); })).empty());
    ASSERT_EQ(checks.reports().size(), 1u);
    EXPECT_EQ(checks.reports()[0].condition, "sizeof(D3DTLVERTEX)*hanyp>=0");
}

} // namespace
