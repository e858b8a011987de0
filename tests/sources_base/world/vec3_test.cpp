// The three-dimensional maths of the legacy game: matrix conventions, vector helpers, areas,
// point-in-triangle and intersection tests, the spline and the small logarithms.
#include "sources_base/world/vec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr float vec3_pi = 3.14159265f;

PONTTYPE pt(float x, float y, float z, uint32_t w = 0) { return PONTTYPE{x, y, z, w}; }

PONTTYPE turned(const matrix33& m, const PONTTYPE& p) {
    PONTTYPE out = p;
    rotatepointmatrix(&p, &out, &m);
    return out;
}

void expect_pt(const PONTTYPE& got, float x, float y, float z, float eps = 1e-5f) {
    EXPECT_NEAR(got.x, x, eps);
    EXPECT_NEAR(got.y, y, eps);
    EXPECT_NEAR(got.z, z, eps);
}

void expect_m33(const matrix33& got, const std::vector<float>& rows, float eps = 1e-5f) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i / 3][i % 3], rows[size_t(i)], eps) << "element " << i;
}

TEST(Vec3, EulerMatrixTurnsAboutXThenNegatedYThenZ) {
    for (const float y : {0.0f, 0.3f, vec3_pi / 2, -1.2f, vec3_pi}) {
        SCOPED_TRACE(y);
        matrix33 m;
        CreateMatrix(0, y, 0, &m);
        expect_pt(turned(m, pt(1, 0, 0)), std::cos(y), 0, std::sin(y));
    }
    matrix33 m;
    CreateMatrix(0, 0, 0, &m);
    expect_m33(m, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    // About x: (0, 1, 0) goes to (0, cos x, sin x); about z: (1, 0, 0) to (cos z, sin z, 0).
    CreateMatrix(0.5f, 0, 0, &m);
    expect_pt(turned(m, pt(0, 1, 0)), 0, std::cos(0.5f), std::sin(0.5f));
    CreateMatrix(0, 0, 0.5f, &m);
    expect_pt(turned(m, pt(1, 0, 0)), std::cos(0.5f), std::sin(0.5f), 0);
    // All three: x first, then y, then z, each applied to the result of the one before.
    matrix33 rx, ry, rz, xy, all;
    CreateMatrix(0.4f, 0, 0, &rx);
    CreateMatrix(0, 0.7f, 0, &ry);
    CreateMatrix(0, 0, -1.1f, &rz);
    MultipleMatrix(&rx, &ry, &xy);
    MultipleMatrix(&xy, &rz, &all);
    CreateMatrix(0.4f, 0.7f, -1.1f, &m);
    expect_m33(m, {all[0][0], all[0][1], all[0][2], all[1][0], all[1][1], all[1][2], all[2][0], all[2][1],
                   all[2][2]});
}

TEST(Vec3, MultipleMatrixAppliesItsFirstArgumentFirst) {
    const matrix33 scale = {{2, 0, 0}, {0, 3, 0}, {0, 0, 4}};
    matrix33 turn, product;
    CreateMatrix(0, 0, vec3_pi / 2, &turn); // x to y
    MultipleMatrix(&scale, &turn, &product);
    // (1, 1, 1) scaled to (2, 3, 4), then turned to (-3, 2, 4).
    expect_pt(turned(product, pt(1, 1, 1)), -3, 2, 4);
    const PONTTYPE p = pt(0.3f, -2, 5);
    const PONTTYPE twice = turned(turn, turned(scale, p));
    expect_pt(turned(product, p), twice.x, twice.y, twice.z);
}

TEST(Vec3, MultipleMatrixIntoOneOfItsFactorsGivesTheSameProduct) {
    matrix33 a, b, apart;
    CreateMatrix(0.4f, -0.7f, 1.3f, &a);
    CreateMatrix(-1.1f, 0.2f, 0.6f, &b);
    a[1][2] *= 3; // not a rotation: the order of the factors shows
    MultipleMatrix(&a, &b, &apart);
    matrix33 into_a, into_b;
    std::memcpy(into_a, a, sizeof a);
    std::memcpy(into_b, b, sizeof b);
    MultipleMatrix(&into_a, &b, &into_a);
    MultipleMatrix(&a, &into_b, &into_b);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        // Each entry the sum of its three products in row order, to the bit.
        const int r = i / 3, c = i % 3;
        EXPECT_EQ(apart[r][c], b[r][0] * a[0][c] + b[r][1] * a[1][c] + b[r][2] * a[2][c]);
        EXPECT_EQ(into_a[r][c], apart[r][c]);
        EXPECT_EQ(into_b[r][c], apart[r][c]);
    }
}

TEST(Vec3, InversesOfRotationsAndGeneralMatrices) {
    matrix33 r, t, back;
    CreateMatrix(0.3f, -0.8f, 1.9f, &r);
    InvertMatrix(&r, &t);
    MultipleMatrix(&r, &t, &back);
    expect_m33(back, {1, 0, 0, 0, 1, 0, 0, 0, 1});

    const matrix33 a = {{2, 1, 0}, {0, 3, 1}, {1, 0, 4}};
    matrix33 inverse;
    InvertMatrix2(&a, &inverse);
    MultipleMatrix(&a, &inverse, &back);
    expect_m33(back, {1, 0, 0, 0, 1, 0, 0, 0, 1});

    // Every cofactor of the zero matrix is 0: the inverse is zeros, not invalid numbers.
    const matrix33 zero = {};
    InvertMatrix2(&zero, &inverse);
    expect_m33(inverse, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
}

TEST(Vec3, AxisAndDirectionMatrices) {
    matrix33 m, e;
    const PONTTYPE z = pt(0, 0, 1);
    creatematrixfromaxis(&z, 0.6f, &m);
    CreateMatrix(0, 0, 0.6f, &e);
    expect_m33(m, {e[0][0], e[0][1], e[0][2], e[1][0], e[1][1], e[1][2], e[2][0], e[2][1], e[2][2]});

    // Along x with no roll: up (0, 1, 0), s = d x up = (0, 0, 1), u = d x s = (0, -1, 0); columns -d, -u, -s.
    const PONTTYPE d = pt(1, 0, 0);
    CreateMatrix2(&d, 0, &m);
    expect_m33(m, {-1, 0, 0, 0, 1, 0, 0, 0, -1});
    // A direction along its up vector has no side vectors.
    const PONTTYPE up = pt(0, 2, 0);
    CreateMatrix2v(&up, &up, 0, &m);
    expect_m33(m, {0, 0, 0, -2, 0, 0, 0, 0, 0});
}

TEST(Vec3, DragTurnsAboutTheAxisAcrossTheDrag) {
    matrix33 m = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // No drag: the axis falls back to x, the angle is 0, nothing turns.
    matrixforgat(&m, &m, 0, 0);
    expect_m33(m, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    // A vertical drag of 0.5 turns about x by 0.5; out may be the input.
    matrixforgat(&m, &m, 0, 0.5f);
    matrix33 e;
    CreateMatrix(0.5f, 0, 0, &e);
    expect_m33(m, {e[0][0], e[0][1], e[0][2], e[1][0], e[1][1], e[1][2], e[2][0], e[2][1], e[2][2]});
}

TEST(Vec3, VectorHelpers) {
    PONTTYPE tiny = pt(0, 0, 0.000001f, 77);
    EXPECT_EQ(normalizevektor(&tiny), 0.0f);
    EXPECT_EQ(tiny.z, 0.000001f);
    PONTTYPE v = pt(3, 0, 4, 77);
    EXPECT_FLOAT_EQ(normalizevektor(&v), 5);
    expect_pt(v, 0.6f, 0, 0.8f);
    EXPECT_EQ(v.w, 77u); // the fourth word is never touched

    const PONTTYPE a = pt(1, 0, 0), b = pt(0, 1, 0);
    PONTTYPE c;
    vektormul(&a, &b, &c);
    expect_pt(c, 0, 0, 1);
    EXPECT_NEAR(vektorszog(&a, &b), vec3_pi / 2, 1e-6f);
    const PONTTYPE far = pt(-3, 0, 0); // more than 2 apart: the chord is taken as 2
    EXPECT_NEAR(vektorszog(&a, &far), vec3_pi, 1e-6f);
    EXPECT_FLOAT_EQ(ponttavnegyzet(&a, &b), 2);
    PONTTYPE d;
    subvectors(&a, &b, &d);
    expect_pt(d, -1, 1, 0);

    const PONTTYPE p = pt(5, 2, 0);
    EXPECT_NEAR(pontegyenestavolsag(&a, &far, &p), 2, 1e-5f);
    EXPECT_EQ(pontegyenestavolsag(&a, &a, &p), 0.0f);
}

TEST(Vec3, AreasNeverComeOutInvalid) {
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
    box[6] = pt(2, 3, 6);
    EXPECT_FLOAT_EQ(atlo(box), 7);
    const matrix33 m = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    EXPECT_FLOAT_EQ(atlonegyzet(&m), 12);
}

TEST(Vec3, PointInTriangleDependsOnWindingOnAnEdge) {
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
    EXPECT_TRUE(benne3d(pt(5, 0, 0), pt(5, 4, 0), pt(5, 0, 4), pt(5, 1, 1)));
    EXPECT_FALSE(benne3d(pt(5, 0, 0), pt(5, 4, 0), pt(5, 0, 4), pt(5, 4, 4)));
    EXPECT_TRUE(benne3d(pt(0, 0, 2), pt(4, 0, 2), pt(0, 4, 2), pt(1, 1, 2)));
    EXPECT_FALSE(egyikoldal(pt(0, 0, 0), pt(1, 0, 0), pt(0, 1, 0), pt(0, 0, 1)));
    EXPECT_TRUE(xor2(true, false));
    EXPECT_FALSE(xor2(true, true));
}

TEST(Vec3, LineMeetsPlaneUnlessParallel) {
    PONTTYPE out = pt(9, 9, 9, 5);
    // The plane z = 2 and a line along z through (1, 1).
    EXPECT_TRUE(metszespont(pt(0, 0, 2), pt(1, 0, 2), pt(0, 1, 2), pt(1, 1, 0), pt(1, 1, 1), &out));
    expect_pt(out, 1, 1, 2);
    EXPECT_EQ(out.w, 5u);
    // A line running in the plane's direction: false, out left as it was.
    out = pt(9, 9, 9);
    EXPECT_FALSE(metszespont(pt(0, 0, 2), pt(1, 0, 2), pt(0, 1, 2), pt(0, 0, 0), pt(1, 1, 0), &out));
    expect_pt(out, 9, 9, 9, 0);
}

TEST(Vec3, SplineThroughThreePoints) {
    const PONTTYPE points[3] = {pt(0, 0, 0, 11), pt(10, 5, 0, 22), pt(20, 0, 4, 33)};
    std::vector<PONTTYPE> out(257);
    int k = -1;
    spline(points, 3, 128, out.data(), &k);
    ASSERT_EQ(k, 257);
    expect_pt(out[0], 0, 0, 0);
    EXPECT_EQ(out[0].w, 11u);
    expect_pt(out[128], 10, 5, 0); // each segment starts at its point
    EXPECT_EQ(out[128].w, 22u);
    expect_pt(out[256], 20, 0, 4, 0);
    EXPECT_EQ(out[256].w, 33u);
    // Fewer than three points make no curve.
    spline(points, 2, 128, out.data(), &k);
    EXPECT_EQ(k, 0);
}

TEST(Vec3, SmallLogarithms) {
    const struct {
        int v, log;
    } logs2[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {0x8000, 15}, {0x18000, 15}, {0x10000, 0}};
    for (const auto& c : logs2) EXPECT_EQ(log2(c.v), c.log) << c.v;
    const struct {
        float x;
        int log;
    } logs4[] = {{0.3f, 0}, {1, 0}, {3.9f, 1}, {4, 1}, {16, 2}, {65535, 7}, {65536, 8}, {1e9f, 8}};
    for (const auto& c : logs4) EXPECT_EQ(log4(c.x), c.log) << c.x;
}

} // namespace
