// The three-dimensional maths of the legacy game; see the header.
#include "sources_base/world/vec3.h"

#include "sources_base/world/routines.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double dot3(double ax, double ay, double az, double bx, double by, double bz) { return ax * bx + ay * by + az * bz; }

void set_row(matrix33* m, int r, double a, double b, double c) {
    (*m)[r][0] = float(a);
    (*m)[r][1] = float(b);
    (*m)[r][2] = float(c);
}

// d x up, normalised, and d x s, normalised: the two side vectors of the direction matrices.
void direction_frame(const PONTTYPE* d, const PONTTYPE* up, PONTTYPE* s, PONTTYPE* u) {
    // Parallel d and up give a null s, which normalizevektor leaves alone, and u then comes out
    // null too; callers must pass two directions that differ.
    vektormul(d, up, s);
    normalizevektor(s);
    vektormul(d, s, u);
    normalizevektor(u);
}

float heron(double a, double b, double c) {
    const double s = (a + b + c) / 2;
    const double product = s * (s - a) * (s - b) * (s - c);
    // Rounding can push the product of a flat triangle slightly below 0, where the root would be
    // NaN; the negated test catches a NaN product as well. Sides 3, 4, 5 give s = 6, product 6 * 3
    // * 2 * 1 = 36 and area 6.
    if (!(product > 0)) return 0.0f;
    return float(std::sqrt(product));
}

} // namespace

void subvectors(const PONTTYPE* a, const PONTTYPE* b, PONTTYPE* out) {
    out->x = b->x - a->x;
    out->y = b->y - a->y;
    out->z = b->z - a->z;
}

float vektorhossz(const PONTTYPE* v) { return std::sqrt(vektorhossznegyzet(v)); }

float vektorhossznegyzet(const PONTTYPE* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }

float normalizevektor(PONTTYPE* v) {
    const float length = vektorhossz(v);
    // Written as a negated >= so that a NaN length also ends here, before the divisions. The
    // answer 0 is how matrixforgat learns that it has no usable axis.
    if (!(length >= 0.00001f)) return 0.0f;
    v->x /= length;
    v->y /= length;
    v->z /= length;
    return length;
}

void vektormul(const PONTTYPE* a, const PONTTYPE* b, PONTTYPE* out) {
    // All three components are computed before the first store, so out may be a or b.
    const float x = a->y * b->z - a->z * b->y;
    const float y = a->z * b->x - a->x * b->z;
    const float z = a->x * b->y - a->y * b->x;
    out->x = x;
    out->y = y;
    out->z = z;
}

float vektorszog(const PONTTYPE* a, const PONTTYPE* b) {
    PONTTYPE chord;
    subvectors(a, b, &chord);
    // Unit vectors at angle t lie 2 sin(t / 2) apart: at a right angle the chord is 1.4142, half
    // of it 0.7071, its arcsine pi / 4, doubled pi / 2. Opposite vectors can round to a chord
    // above 2, which asin would answer with NaN, hence the min.
    return 2.0f * std::asin(std::min(vektorhossz(&chord), 2.0f) / 2.0f);
}

float ponttavnegyzet(const PONTTYPE* a, const PONTTYPE* b) {
    PONTTYPE d;
    subvectors(a, b, &d);
    return vektorhossznegyzet(&d);
}

void rotatepointmatrix(const PONTTYPE* p, PONTTYPE* out, const matrix33* m) {
    // The locals let p and out be the same point; w of out is not written.
    const float x = (*m)[0][0] * p->x + (*m)[0][1] * p->y + (*m)[0][2] * p->z;
    const float y = (*m)[1][0] * p->x + (*m)[1][1] * p->y + (*m)[1][2] * p->z;
    const float z = (*m)[2][0] * p->x + (*m)[2][1] * p->y + (*m)[2][2] * p->z;
    out->x = x;
    out->y = y;
    out->z = z;
}

float pontegyenestavolsag(const PONTTYPE* a, const PONTTYPE* b, const PONTTYPE* p) {
    const float base = hossz(a->x, a->y, a->z, b->x, b->y, b->z);
    // The distance is the triangle's height over the base a-b, twice the area divided by the base,
    // so a base of 0 must leave first. With a = (0,0,0), b = (4,0,0), p = (0,3,0) the area is 6
    // and the answer 12 / 4 = 3.
    if (base == 0.0f) return 0.0f;
    return 2.0f * terulet(a->x, a->y, a->z, b->x, b->y, b->z, p->x, p->y, p->z) / base;
}

void MultipleMatrix(const matrix33* a, const matrix33* b, matrix33* out) {
    // Every factor is read before the first entry is written, so out may be a or b; the scene walk multiplies
    // thousands of matrices a frame, and entries written one by one made each sum wait on the stores before it.
    const matrix33 &x = *a, &y = *b;
    // Row r of b times column c of a, which is what puts b on the left of the product.
    const auto entry = [&](int r, int c) { return y[r][0] * x[0][c] + y[r][1] * x[1][c] + y[r][2] * x[2][c]; };
    const float m00 = entry(0, 0), m01 = entry(0, 1), m02 = entry(0, 2), m10 = entry(1, 0), m11 = entry(1, 1),
                m12 = entry(1, 2), m20 = entry(2, 0), m21 = entry(2, 1), m22 = entry(2, 2);
    matrix33& o = *out;
    o[0][0] = m00, o[0][1] = m01, o[0][2] = m02;
    o[1][0] = m10, o[1][1] = m11, o[1][2] = m12;
    o[2][0] = m20, o[2][1] = m21, o[2][2] = m22;
}

void InvertMatrix(const matrix33* a, matrix33* out) {
    // Done in place this would lose half the matrix: [1][0] would read back the [0][1] that had
    // just been overwritten.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) (*out)[r][c] = (*a)[c][r];
}

void InvertMatrix2(const matrix33* a, matrix33* out) {
    const matrix33& m = *a;
    float det = m[0][0] * m[1][1] * m[2][2] + m[0][1] * m[1][2] * m[2][0] + m[0][2] * m[1][0] * m[2][1] -
                m[0][2] * m[1][1] * m[2][0] - m[0][1] * m[1][0] * m[2][2] - m[0][0] * m[1][2] * m[2][1];
    // Keeps the division below defined, but the result is then the cofactors times a million, not
    // an inverse. Only an exact 0 is replaced; a tiny determinant is used as it is.
    if (det == 0.0f) det = 0.000001f;
    // out[r][c] = cofactor of m[c][r] / det.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Taking the next two rows and columns cyclically builds the cofactor's sign in, so no
            // alternating factor is needed. For r = 0, c = 1 the entry is m[2][1] * m[0][2] -
            // m[2][2] * m[0][1], already the negated minor.
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            (*out)[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
}

void CreateMatrix(float x, float y, float z, matrix33* out) {
    // A quarter turn in z alone takes (1,0,0) to (0,1,0), while one in y alone takes it to
    // (0,0,1), the negated sense of that angle.
    const double sx = std::sin(double(x)), cx = std::cos(double(x));
    const double sy = std::sin(double(y)), cy = std::cos(double(y));
    const double sz = std::sin(double(z)), cz = std::cos(double(z));
    set_row(out, 0, cz * cy, -cz * sy * sx - sz * cx, -cz * sy * cx + sz * sx);
    set_row(out, 1, sz * cy, -sz * sy * sx + cz * cx, -sz * sy * cx - cz * sx);
    set_row(out, 2, sy, cy * sx, cy * cx);
}

void creatematrixfromaxis(const PONTTYPE* axis, float angle, matrix33* out) {
    // Builds the quaternion (w, x, y, z) from the half angle and expands it to a matrix. The 1 -
    // 2(...) diagonal presumes a unit quaternion, hence a unit axis. Axis (0,0,1) with a quarter
    // turn gives w = z = 0.7071 and a first row of 0, -1, 0.
    const double w = std::cos(double(angle) / 2), s = std::sin(double(angle) / 2);
    const double x = axis->x * s, y = axis->y * s, z = axis->z * s;
    set_row(out, 0, 1 - 2 * (y * y + z * z), 2 * x * y - 2 * w * z, 2 * x * z + 2 * w * y);
    set_row(out, 1, 2 * x * y + 2 * w * z, 1 - 2 * (x * x + z * z), 2 * y * z - 2 * w * x);
    set_row(out, 2, 2 * x * z - 2 * w * y, 2 * y * z + 2 * w * x, 1 - 2 * (x * x + y * y));
}

void CreateMatrix2v(const PONTTYPE* d, const PONTTYPE* up, float, matrix33* out) {
    PONTTYPE s{}, u{};
    direction_frame(d, up, &s, &u);
    // u is d x (d x up), which points away from up, so the column -u is up made perpendicular to
    // d: d = (1,0,0), up = (0,1,0) give the columns (-1,0,0), (0,1,0), (0,0,-1). d goes in
    // unnormalised, so it must have length 1 for a pure rotation.
    set_row(out, 0, -d->x, -u.x, -s.x);
    set_row(out, 1, -d->y, -u.y, -s.y);
    set_row(out, 2, -d->z, -u.z, -s.z);
}

void CreateMatrix2(const PONTTYPE* d, float angle, matrix33* out) {
    // The roll swings the up vector within the x-y plane: angle 0 gives (0,1,0), a quarter turn
    // (1,0,0). d must not run along it.
    const PONTTYPE up{float(std::sin(double(angle))), float(std::cos(double(angle))), 0.0f, 0};
    CreateMatrix2v(d, &up, 0.0f, out);
}

void matrixforgat(const matrix33* in, matrix33* out, float dx, float dy) {
    PONTTYPE axis{dy, -dx, 0.0f, 0};
    // A drag too short to give an axis still needs one; x serves, as the angle is then almost 0
    // and the turn next to nothing.
    if (normalizevektor(&axis) == 0.0f) axis.x = 1.0f;
    matrix33 r, turned;
    // The drag's length is the angle in radians: dx = 3, dy = 4 turns by 5 about (0.8, -0.6, 0). r
    // is then applied after in, so the turn is about the outer axes, not the object's own.
    creatematrixfromaxis(&axis, std::sqrt(dx * dx + dy * dy), &r);
    MultipleMatrix(in, &r, &turned);
    std::copy(&turned[0][0], &turned[0][0] + 9, &(*out)[0][0]);
}

float atlonegyzet(const matrix33* m) {
    float total = 0.0f;
    for (int r = 0; r < 3; ++r) {
        // Each row times (2,2,2), so the total is the squared length of the transformed diagonal
        // of a cube with edge 2; a pure rotation gives 12.
        const float row = 2.0f * ((*m)[r][0] + (*m)[r][1] + (*m)[r][2]);
        total += row * row;
    }
    return total;
}

float hossz(float x1, float y1, float z1, float x2, float y2, float z2) {
    return std::sqrt(hossznegyzet(x1, y1, z1, x2, y2, z2));
}

float hossznegyzet(float x1, float y1, float z1, float x2, float y2, float z2) {
    return (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1) + (z2 - z1) * (z2 - z1);
}

float hossz2(float x1, float y1, float x2, float y2) { return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)); }

float terulet(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3) {
    return heron(hossz(x1, y1, z1, x2, y2, z2), hossz(x2, y2, z2, x3, y3, z3), hossz(x3, y3, z3, x1, y1, z1));
}

float terulet2(float x1, float y1, float x2, float y2, float x3, float y3) {
    return heron(hossz2(x1, y1, x2, y2), hossz2(x2, y2, x3, y3), hossz2(x3, y3, x1, y1));
}

float atlo(const PONTTYPE* corners) {
    return hossz(corners[0].x, corners[0].y, corners[0].z, corners[6].x, corners[6].y, corners[6].z);
}

bool benne(float x1, float y1, float x2, float y2, float x3, float y3, float px, float py) {
    // Twice the signed area; b1, b2 and b3 are the same expression with the point in place of
    // corner 3, 2 and 1. The point is inside when all agree in sign with a. For (0,0), (4,0),
    // (0,4) a is -16; the point (1,1) gives -4, -4, -8 and is inside, (5,5) gives -20, -20, 24 and
    // is not.
    const float a = (y3 - y2) * (x1 - x2) - (y1 - y2) * (x3 - x2);
    if (a == 0.0f) return false;
    const float b1 = (py - y2) * (x1 - x2) - (y1 - y2) * (px - x2);
    const float b2 = (y3 - py) * (x1 - px) - (y1 - py) * (x3 - px);
    const float b3 = (y3 - y2) * (px - x2) - (py - y2) * (x3 - x2);
    const bool positive = a > 0;
    return (b1 > 0) == positive && (b2 > 0) == positive && (b3 > 0) == positive;
}

bool benne3d(PONTTYPE a, PONTTYPE b, PONTTYPE c, PONTTYPE p) {
    auto spread = [&](float PONTTYPE::*axis) {
        return std::fabs(double(b.*axis) - a.*axis) + std::fabs(double(c.*axis) - a.*axis) +
               std::fabs(double(c.*axis) - b.*axis);
    };
    // Drops the narrowest axis and tests the other two; ties take the first match. The point's
    // distance from the triangle's plane is not looked at, so it should already lie there, as a
    // result of metszespont does. The final false is reached only when a spread is NaN.
    const double ex = spread(&PONTTYPE::x), ey = spread(&PONTTYPE::y), ez = spread(&PONTTYPE::z);
    if (ey >= ex && ez >= ex) return benne(a.y, a.z, b.y, b.z, c.y, c.z, p.y, p.z);
    if (ex >= ey && ez >= ey) return benne(a.x, a.z, b.x, b.z, c.x, c.z, p.x, p.z);
    if (ex >= ez && ey >= ez) return benne(a.x, a.y, b.x, b.y, c.x, c.y, p.x, p.y);
    return false;
}

bool metszespont(PONTTYPE p0, PONTTYPE p1, PONTTYPE p2, PONTTYPE l0, PONTTYPE l1, PONTTYPE* out) {
    const double ux = double(p1.x) - p0.x, uy = double(p1.y) - p0.y, uz = double(p1.z) - p0.z;
    const double vx = double(p2.x) - p0.x, vy = double(p2.y) - p0.y, vz = double(p2.z) - p0.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double dx = double(l1.x) - l0.x, dy = double(l1.y) - l0.y, dz = double(l1.z) - l0.z;
    const double det = dot3(nx, ny, nz, dx, dy, dz);
    // Also 0 when the three points lie on one line or l0 equals l1.
    if (det == 0.0) return false;
    // t is not limited to 0..1, so the hit may lie outside l0-l1, and outside the triangle too.
    // Plane z = 0 with l0 at z = 4 and l1 at z = 2 gives t = 2.
    const double t = dot3(nx, ny, nz, double(p0.x) - l0.x, double(p0.y) - l0.y, double(p0.z) - l0.z) / det;
    out->x = float(l0.x + dx * t);
    out->y = float(l0.y + dy * t);
    out->z = float(l0.z + dz * t);
    return true;
}

bool egyikoldal(PONTTYPE, PONTTYPE, PONTTYPE, PONTTYPE) { return false; }

bool xor2(bool a, bool b) { return a != b; }

void spline(const PONTTYPE* points, int count, int n, PONTTYPE* out, int* k) {
    *k = 0;
    // The tangents of the ends need two inner neighbours.
    if (count < 3 || n < 1) return;
    std::vector<PONTTYPE> t(size_t(count), PONTTYPE{});
    for (int i = 1; i <= count - 2; ++i) {
        t[size_t(i)].x = (points[i + 1].x - points[i - 1].x) / 2;
        t[size_t(i)].y = (points[i + 1].y - points[i - 1].y) / 2;
        t[size_t(i)].z = (points[i + 1].z - points[i - 1].z) / 2;
    }
    auto end_tangent = [&](int end, int inner, int from, int to) {
        // This choice makes the curve's second derivative 0 at its end. It reads the inner
        // tangent, so the loop above must run first. For x = 0, 1, 4 the inner tangent is 2, the
        // first 1.5 - 1 = 0.5 and the last 4.5 - 1 = 3.5.
        t[size_t(end)].x = (points[to].x - points[from].x) * 1.5f - t[size_t(inner)].x * 0.5f;
        t[size_t(end)].y = (points[to].y - points[from].y) * 1.5f - t[size_t(inner)].y * 0.5f;
        t[size_t(end)].z = (points[to].z - points[from].z) * 1.5f - t[size_t(inner)].z * 0.5f;
    };
    end_tangent(0, 1, 0, 1);
    end_tangent(count - 1, count - 2, count - 2, count - 1);
    for (int i = 0; i <= count - 2; ++i)
        for (int m = 0; m < n; ++m) {
            // s stops short of 1, so each joint is written once, as the start of the next segment,
            // and the last point is added after the loops. Four points with n = 5 fill 16 entries,
            // which out must have room for.
            const float s = float(m) / float(n), s2 = s * s, s3 = s2 * s;
            const float h1 = 2 * s3 - 3 * s2 + 1, h2 = s3 - 2 * s2 + s, h3 = -2 * s3 + 3 * s2, h4 = s3 - s2;
            const PONTTYPE& p = points[i];
            const PONTTYPE& q = points[i + 1];
            const PONTTYPE& tp = t[size_t(i)];
            const PONTTYPE& tq = t[size_t(i + 1)];
            out[*k] = {p.x * h1 + tp.x * h2 + q.x * h3 + tq.x * h4, p.y * h1 + tp.y * h2 + q.y * h3 + tq.y * h4,
                       p.z * h1 + tp.z * h2 + q.z * h3 + tq.z * h4, p.w};
            ++*k;
        }
    out[*k] = points[count - 1];
    ++*k;
}

int log2(int v) {
    // Bit 0 needs no test, since 1 and 0 both answer 0. Higher bits are ignored: 40 gives 5, 65536
    // gives 0.
    for (int bit = 15; bit > 0; --bit)
        if (v & (1 << bit)) return bit;
    return 0;
}

int log4(float x) {
    // Must come first: a value such as 262144 has neither of the two bits the loop looks for.
    if (x >= 65536.0f) return 8;
    int a = float2int(x);
    int k = 8;
    // Multiplies by 4 until bit 16 or 17 is set, taking one off k each time: 20 needs six steps to
    // reach 81920, so k = 2. The k > 0 test ends the loop for a = 0, which never gains a bit.
    while (!(a & 0x30000) && k > 0) {
        a *= 4;
        --k;
    }
    return k;
}
