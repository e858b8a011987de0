// The three-dimensional maths of the legacy game: points, 3 x 3 matrices built from angles, axes or directions,
// their products and inverses, distances, areas, point-in-triangle tests, the line-plane intersection, a cubic
// spline and small integer logarithms. Every legacy module that moves, aims or places anything in 3D calls these;
// none of them draws.
#pragma once

#include <cstddef>
#include <cstdint>

// A point or vector: x, y, z and a fourth word that the routines here never touch unless stated (some callers
// keep a colour in it).
struct PONTTYPE {
    float x, y, z;
    uint32_t w;
};
static_assert(sizeof(PONTTYPE) == 16);
static_assert(offsetof(PONTTYPE, w) == 12);

// Row-major 3 x 3: m[r][c] is word 3r + c. A point is transformed as M x p (+ t).
typedef float matrix33[3][3];
static_assert(sizeof(matrix33) == 36);

// --- Vectors and points (x, y, z only) ---------------------------------------------------------------------------
// out = b - a.
void subvectors(const PONTTYPE* a, const PONTTYPE* b, PONTTYPE* out);
float vektorhossz(const PONTTYPE* v);
float vektorhossznegyzet(const PONTTYPE* v);
// Divides v by its length and answers the former length; a vector shorter than 0.00001 stays as it is (answer 0).
float normalizevektor(PONTTYPE* v);
// out = a x b.
void vektormul(const PONTTYPE* a, const PONTTYPE* b, PONTTYPE* out);
// The angle between two unit vectors from their chord: 2 asin(min(|b - a|, 2) / 2).
float vektorszog(const PONTTYPE* a, const PONTTYPE* b);
float ponttavnegyzet(const PONTTYPE* a, const PONTTYPE* b);
// out = M x p.
void rotatepointmatrix(const PONTTYPE* p, PONTTYPE* out, const matrix33* m);
// Distance of p from the line through a and b; 0 when a and b coincide.
float pontegyenestavolsag(const PONTTYPE* a, const PONTTYPE* b, const PONTTYPE* p);

// --- Matrices (the output must be another matrix than the inputs unless stated) ----------------------------------
// out = B x A: the product applies A first, then B.
void MultipleMatrix(const matrix33* a, const matrix33* b, matrix33* out);
// out = transpose of A (the inverse of a rotation).
void InvertMatrix(const matrix33* a, matrix33* out);
// The inverse by cofactors; a determinant of exactly 0 is taken as 0.000001.
void InvertMatrix2(const matrix33* a, matrix33* out);
// Rz(z) x Ry(-y) x Rx(x): turned about x first, then about y by the negated angle, then about z.
void CreateMatrix(float x, float y, float z, matrix33* out);
// Rotation by angle about the axis (a unit axis gives a pure rotation; the axis is not normalised here).
void creatematrixfromaxis(const PONTTYPE* axis, float angle, matrix33* out);
// The orientation pointing along d, rolled by angle; columns -d, -u, -s.
void CreateMatrix2(const PONTTYPE* d, float angle, matrix33* out);
// The same with a given up vector; the float is not used.
void CreateMatrix2v(const PONTTYPE* d, const PONTTYPE* up, float unused, matrix33* out);
// Turns a matrix by a 2D drag about the axis across the drag by its length; out may be in.
void matrixforgat(const matrix33* in, matrix33* out, float dx, float dy);
float atlonegyzet(const matrix33* m);

// --- Distances and areas -----------------------------------------------------------------------------------------
float hossz(float x1, float y1, float z1, float x2, float y2, float z2);
float hossznegyzet(float x1, float y1, float z1, float x2, float y2, float z2);
float hossz2(float x1, float y1, float x2, float y2);
// Triangle areas by Heron's formula; 0 when the product under the root is not positive.
float terulet(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3);
float terulet2(float x1, float y1, float x2, float y2, float x3, float y3);
// Distance between corners 0 and 6 of a box given by its eight corners.
float atlo(const PONTTYPE* corners);

// --- Tests and intersections -------------------------------------------------------------------------------------
// Point in a 2D triangle; a point on an edge is inside for a clockwise (negative area) triangle only, and a
// zero-area triangle holds nothing.
bool benne(float x1, float y1, float x2, float y2, float x3, float y3, float px, float py);
// Point in a 3D triangle, tested on the plane of the two widest axes.
bool benne3d(PONTTYPE a, PONTTYPE b, PONTTYPE c, PONTTYPE p);
// Where the line through l0 and l1 meets the plane through p0, p1, p2; false, out unchanged, when parallel.
bool metszespont(PONTTYPE p0, PONTTYPE p1, PONTTYPE p2, PONTTYPE l0, PONTTYPE l1, PONTTYPE* out);
// Always false.
bool egyikoldal(PONTTYPE a, PONTTYPE b, PONTTYPE c, PONTTYPE d);
bool xor2(bool a, bool b);

// --- Curves and logarithms ---------------------------------------------------------------------------------------
// Cubic spline through count (at least 3) points, n steps per segment: (count - 1) n + 1 points into out, their
// number into *k. Fewer than 3 points or n below 1 give no points.
void spline(const PONTTYPE* points, int count, int n, PONTTYPE* out, int* k);
// The index of the highest set bit among the low 16 bits; 0 when none is set.
int log2(int v);
// The floor of the base-4 logarithm for 1 <= x < 65536, 0 below 1, 8 from 65536 on.
int log4(float x);

// Constants and the point transform the 3D modules share.
// m x v + p.
inline PONTTYPE MatrixPlace(const matrix33& m, const float* v, const PONTTYPE& p) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2] + p.x,
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2] + p.y,
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2] + p.z, 0};
}
constexpr float PI_F = 3.14159265358979f;
constexpr float KETPI_F = 2 * PI_F;
