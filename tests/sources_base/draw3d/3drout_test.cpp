// The legacy 3D math routines: matrix conventions, point-in-triangle and intersection tests, the spline, the
// small logarithms, the colour adder and the software rasteriser.
#include "sources_base/draw3d/3drout.h"

#include "sources_base/world/legacy_reset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr float pi = 3.14159265f;

PONTTYPE P(float x, float y, float z, uint32_t w = 0) { return PONTTYPE{x, y, z, w}; }

PONTTYPE apply(const matrix33& m, const PONTTYPE& p) {
    PONTTYPE out = p;
    rotatepointmatrix(&p, &out, &m);
    return out;
}

void expect_point(const PONTTYPE& got, float x, float y, float z, float eps = 1e-5f) {
    EXPECT_NEAR(got.x, x, eps);
    EXPECT_NEAR(got.y, y, eps);
    EXPECT_NEAR(got.z, z, eps);
}

void expect_matrix(const matrix33& got, const std::vector<float>& rows, float eps = 1e-5f) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i / 3][i % 3], rows[size_t(i)], eps) << "element " << i;
}

class Math3D : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }
};

TEST_F(Math3D, EulerMatrixTurnsAboutXThenNegatedYThenZ) {
    for (const float y : {0.0f, 0.3f, pi / 2, -1.2f, pi}) {
        SCOPED_TRACE(y);
        matrix33 m;
        CreateMatrix(0, y, 0, &m);
        expect_point(apply(m, P(1, 0, 0)), std::cos(y), 0, std::sin(y));
    }
    matrix33 m;
    CreateMatrix(0, 0, 0, &m);
    expect_matrix(m, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    // About x: (0, 1, 0) goes to (0, cos x, sin x); about z: (1, 0, 0) to (cos z, sin z, 0).
    CreateMatrix(0.5f, 0, 0, &m);
    expect_point(apply(m, P(0, 1, 0)), 0, std::cos(0.5f), std::sin(0.5f));
    CreateMatrix(0, 0, 0.5f, &m);
    expect_point(apply(m, P(1, 0, 0)), std::cos(0.5f), std::sin(0.5f), 0);
    // All three: x first, then y, then z, each applied to the result of the one before.
    matrix33 rx, ry, rz, xy, all;
    CreateMatrix(0.4f, 0, 0, &rx);
    CreateMatrix(0, 0.7f, 0, &ry);
    CreateMatrix(0, 0, -1.1f, &rz);
    MultipleMatrix(&rx, &ry, &xy);
    MultipleMatrix(&xy, &rz, &all);
    CreateMatrix(0.4f, 0.7f, -1.1f, &m);
    expect_matrix(m, {all[0][0], all[0][1], all[0][2], all[1][0], all[1][1], all[1][2], all[2][0], all[2][1], all[2][2]});
}

TEST_F(Math3D, MultipleMatrixAppliesItsFirstArgumentFirst) {
    const matrix33 scale = {{2, 0, 0}, {0, 3, 0}, {0, 0, 4}};
    matrix33 turn, product;
    CreateMatrix(0, 0, pi / 2, &turn); // x to y
    MultipleMatrix(&scale, &turn, &product);
    // (1, 1, 1) scaled to (2, 3, 4), then turned to (-3, 2, 4).
    expect_point(apply(product, P(1, 1, 1)), -3, 2, 4);
    const PONTTYPE p = P(0.3f, -2, 5);
    const PONTTYPE twice = apply(turn, apply(scale, p));
    expect_point(apply(product, p), twice.x, twice.y, twice.z);
}

TEST_F(Math3D, InversesOfRotationsAndGeneralMatrices) {
    matrix33 r, t, back;
    CreateMatrix(0.3f, -0.8f, 1.9f, &r);
    InvertMatrix(&r, &t);
    MultipleMatrix(&r, &t, &back);
    expect_matrix(back, {1, 0, 0, 0, 1, 0, 0, 0, 1});

    const matrix33 a = {{2, 1, 0}, {0, 3, 1}, {1, 0, 4}};
    matrix33 inverse;
    InvertMatrix2(&a, &inverse);
    MultipleMatrix(&a, &inverse, &back);
    expect_matrix(back, {1, 0, 0, 0, 1, 0, 0, 0, 1});

    // Every cofactor of the zero matrix is 0: the inverse is zeros, not invalid numbers.
    const matrix33 zero = {};
    InvertMatrix2(&zero, &inverse);
    expect_matrix(inverse, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
}

TEST_F(Math3D, AxisAndDirectionMatrices) {
    matrix33 m, e;
    const PONTTYPE z = P(0, 0, 1);
    creatematrixfromaxis(&z, 0.6f, &m);
    CreateMatrix(0, 0, 0.6f, &e);
    expect_matrix(m, {e[0][0], e[0][1], e[0][2], e[1][0], e[1][1], e[1][2], e[2][0], e[2][1], e[2][2]});

    // Along x with no roll: up (0, 1, 0), s = d x up = (0, 0, 1), u = d x s = (0, -1, 0); columns -d, -u, -s.
    const PONTTYPE d = P(1, 0, 0);
    CreateMatrix2(&d, 0, &m);
    expect_matrix(m, {-1, 0, 0, 0, 1, 0, 0, 0, -1});
    // A direction along its up vector has no side vectors.
    const PONTTYPE up = P(0, 2, 0);
    CreateMatrix2v(&up, &up, 0, &m);
    expect_matrix(m, {0, 0, 0, -2, 0, 0, 0, 0, 0});
}

TEST_F(Math3D, DragTurnsAboutTheAxisAcrossTheDrag) {
    matrix33 m = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // No drag: the axis falls back to x, the angle is 0, nothing turns.
    matrixforgat(&m, &m, 0, 0);
    expect_matrix(m, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    // A vertical drag of 0.5 turns about x by 0.5; out may be the input.
    matrixforgat(&m, &m, 0, 0.5f);
    matrix33 e;
    CreateMatrix(0.5f, 0, 0, &e);
    expect_matrix(m, {e[0][0], e[0][1], e[0][2], e[1][0], e[1][1], e[1][2], e[2][0], e[2][1], e[2][2]});
}

TEST_F(Math3D, VectorHelpers) {
    PONTTYPE tiny = P(0, 0, 0.000001f, 77);
    EXPECT_EQ(normalizevektor(&tiny), 0.0f);
    EXPECT_EQ(tiny.z, 0.000001f);
    PONTTYPE v = P(3, 0, 4, 77);
    EXPECT_FLOAT_EQ(normalizevektor(&v), 5);
    expect_point(v, 0.6f, 0, 0.8f);
    EXPECT_EQ(v.w, 77u); // the fourth word is never touched

    const PONTTYPE a = P(1, 0, 0), b = P(0, 1, 0);
    PONTTYPE c;
    vektormul(&a, &b, &c);
    expect_point(c, 0, 0, 1);
    EXPECT_NEAR(vektorszog(&a, &b), pi / 2, 1e-6f);
    const PONTTYPE far = P(-3, 0, 0); // more than 2 apart: the chord is taken as 2
    EXPECT_NEAR(vektorszog(&a, &far), pi, 1e-6f);
    EXPECT_FLOAT_EQ(ponttavnegyzet(&a, &b), 2);
    PONTTYPE d;
    subvectors(&a, &b, &d);
    expect_point(d, -1, 1, 0);

    const PONTTYPE p = P(5, 2, 0);
    EXPECT_NEAR(pontegyenestavolsag(&a, &far, &p), 2, 1e-5f);
    EXPECT_EQ(pontegyenestavolsag(&a, &a, &p), 0.0f);
}

TEST_F(Math3D, AreasNeverComeOutInvalid) {
    EXPECT_FLOAT_EQ(terulet(0, 0, 0, 3, 0, 0, 0, 4, 0), 6);
    EXPECT_FLOAT_EQ(terulet2(0, 0, 3, 0, 0, 4), 6);
    // On a line the product under the root is 0 or, by rounding, a little off: never an invalid number.
    EXPECT_EQ(terulet(0, 0, 0, 1, 1, 1, 2, 2, 2), 0.0f);
    const float line = terulet(0, 0, 0, 1.1f, 2.2f, 3.3f, 3.3f, 6.6f, 9.9f);
    EXPECT_FALSE(std::isnan(line));
    EXPECT_NEAR(line, 0.0f, 1e-3f);
    EXPECT_FALSE(std::isnan(terulet2(0, 0, 0.1f, 0.1f, 0.7f, 0.7f)));
    EXPECT_FLOAT_EQ(hossz(1, 2, 3, 4, 6, 3), 5);
    EXPECT_FLOAT_EQ(hossznegyzet(1, 2, 3, 4, 6, 3), 25);
    EXPECT_FLOAT_EQ(hossz2(0, 0, 3, 4), 5);
    PONTTYPE box[8] = {};
    box[6] = P(2, 3, 6);
    EXPECT_FLOAT_EQ(atlo(box), 7);
    const matrix33 m = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    EXPECT_FLOAT_EQ(atlonegyzet(&m), 12);
}

TEST_F(Math3D, PointInTriangleDependsOnWindingOnAnEdge) {
    // (0,0) (4,0) (0,4) has positive area in this formula; the same corners the other way round negative.
    struct {
        const char* what;
        float px, py;
        bool forward, backward;
    } const cases[] = {
        {"inside", 1, 1, true, true},
        {"outside", 5, 5, false, false},
        {"on the edge y = 0", 2, 0, false, true},
        {"on the long edge", 2, 2, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(benne(0, 0, 4, 0, 0, 4, c.px, c.py), c.backward);
        EXPECT_EQ(benne(0, 0, 0, 4, 4, 0, c.px, c.py), c.forward);
    }
    EXPECT_FALSE(benne(0, 0, 1, 1, 2, 2, 1, 1)); // no area, nothing inside
    // In 3D the two widest axes are used: a triangle in the plane x = 5 is tested on (y, z).
    EXPECT_TRUE(benne3d(P(5, 0, 0), P(5, 4, 0), P(5, 0, 4), P(5, 1, 1)));
    EXPECT_FALSE(benne3d(P(5, 0, 0), P(5, 4, 0), P(5, 0, 4), P(5, 4, 4)));
    EXPECT_TRUE(benne3d(P(0, 0, 2), P(4, 0, 2), P(0, 4, 2), P(1, 1, 2)));
    EXPECT_FALSE(egyikoldal(P(0, 0, 0), P(1, 0, 0), P(0, 1, 0), P(0, 0, 1)));
    EXPECT_TRUE(xor2(true, false));
    EXPECT_FALSE(xor2(true, true));
}

TEST_F(Math3D, LineMeetsPlaneUnlessParallel) {
    PONTTYPE out = P(9, 9, 9, 5);
    // The plane z = 2 and a line along z through (1, 1).
    EXPECT_TRUE(metszespont(P(0, 0, 2), P(1, 0, 2), P(0, 1, 2), P(1, 1, 0), P(1, 1, 1), &out));
    expect_point(out, 1, 1, 2);
    EXPECT_EQ(out.w, 5u);
    // A line running in the plane's direction: false, out left as it was.
    out = P(9, 9, 9);
    EXPECT_FALSE(metszespont(P(0, 0, 2), P(1, 0, 2), P(0, 1, 2), P(0, 0, 0), P(1, 1, 0), &out));
    expect_point(out, 9, 9, 9, 0);
}

TEST_F(Math3D, SplineThroughThreePoints) {
    const PONTTYPE points[3] = {P(0, 0, 0, 11), P(10, 5, 0, 22), P(20, 0, 4, 33)};
    std::vector<PONTTYPE> out(257);
    int k = -1;
    spline(points, 3, 128, out.data(), &k);
    ASSERT_EQ(k, 257);
    expect_point(out[0], 0, 0, 0);
    EXPECT_EQ(out[0].w, 11u);
    expect_point(out[128], 10, 5, 0); // each segment starts at its point
    EXPECT_EQ(out[128].w, 22u);
    expect_point(out[256], 20, 0, 4, 0);
    EXPECT_EQ(out[256].w, 33u);
    // Fewer than three points make no curve.
    spline(points, 2, 128, out.data(), &k);
    EXPECT_EQ(k, 0);
}

TEST_F(Math3D, SmallLogarithmsAndTheColourAdder) {
    const struct {
        int v, log;
    } logs2[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {0x8000, 15}, {0x18000, 15}, {0x10000, 0}};
    for (const auto& c : logs2) EXPECT_EQ(log2(c.v), c.log) << c.v;
    const struct {
        float x;
        int log;
    } logs4[] = {{0.3f, 0}, {1, 0}, {3.9f, 1}, {4, 1}, {16, 2}, {65535, 7}, {65536, 8}, {1e9f, 8}};
    for (const auto& c : logs4) EXPECT_EQ(log4(c.x), c.log) << c.x;

    uint32_t colour = 0xAA10F0FE;
    const SZINTYPE add = 0x00F00F01;
    addcolor(&colour, &add);
    EXPECT_EQ(colour, 0xAAFFFFFFu); // every byte saturates (254 + 1 included); the top byte is kept
    colour = 0x00102030;
    const SZINTYPE small = 0x00010203;
    addcolor(&colour, &small);
    EXPECT_EQ(colour, 0x00112233u);

    int* block = static_cast<int*>(std::malloc(16));
    free2(block);
    EXPECT_EQ(block, nullptr);
    free2(block); // null: nothing
    semmi();
}

TEST_F(Math3D, SoftwareRasteriserFillsAndTestsWithinItsBuffers) {
    constexpr int w = 8, h = 8;
    std::vector<uint16_t> colours(w * h, 0);
    std::vector<float> depths(w * h, -100.0f);
    const PONTTYPE a = P(1, 1, -10), b = P(6, 1, -10), c = P(1, 6, -10);
    EXPECT_FALSE(fillpoly(&a, &b, &c, colours.data(), depths.data(), w, h, false));
    EXPECT_EQ(fff, 0xFFFF);
    EXPECT_EQ(colours[2 * w + 2], 0xFFFF); // inside
    EXPECT_EQ(depths[2 * w + 2], -10.0f);
    EXPECT_EQ(colours[6 * w + 6], 0);      // outside
    // The same triangle again, farther away, would be hidden: the test answers true; nearer it would not.
    const PONTTYPE fa = P(1, 1, -20), fb = P(6, 1, -20), fc = P(1, 6, -20);
    EXPECT_TRUE(fillpoly(&fa, &fb, &fc, colours.data(), depths.data(), w, h, true));
    const PONTTYPE na = P(1, 1, -5), nb = P(6, 1, -5), nc = P(1, 6, -5);
    EXPECT_FALSE(fillpoly(&na, &nb, &nc, colours.data(), depths.data(), w, h, true));
    // Pixels beyond the buffers are skipped, not written.
    const PONTTYPE oa = P(-50, -50, 0), ob = P(60, -50, 0), oc = P(-50, 60, 0);
    EXPECT_FALSE(fillpoly(&oa, &ob, &oc, colours.data(), depths.data(), w, h, false));
    EXPECT_EQ(depths[0], 0.0f);
    const PONTTYPE outside = P(8, 0, 1);
    EXPECT_FALSE(ppix(&outside, false));
    // The recursive fill writes the centroids of a triangle into the same buffers.
    std::fill(colours.begin(), colours.end(), uint16_t(0));
    std::fill(depths.begin(), depths.end(), -100.0f);
    fillpolyr(&a, &b, &c);
    EXPECT_EQ(colours[int(8 / 3.0f) * w + int(8 / 3.0f)], 0xFFFF);
}

} // namespace
