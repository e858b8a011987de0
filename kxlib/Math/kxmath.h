// Small value types for 2D and 3D math: vectors, matrix, quaternion, box, affine transform, scalar helpers
// and the library's own random generator. Row vectors on the left: p' = p * M, row 3 is the translation.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

// Minimum, maximum and clamp: on ties and NaN they return the second argument.
template <typename T> inline T kxmin(T a, T b) { return a < b ? a : b; }
template <typename T> inline T kxmax(T a, T b) { return a > b ? a : b; }
// If low is above high, low wins, because the maximum is taken last. A NaN v comes through
// unchanged, as it is the second argument both times.
template <typename T> inline T kxclamp(T v, T low, T high) { return kxmax(low, kxmin(high, v)); }

// Zero, including -0.0, picks a; NaN fails the comparison and picks b.
inline float kxselect(float c, float a, float b) { return c >= 0 ? a : b; }
// Has no zero result: 0 gives 1. Use kxnx where zero must stay zero.
inline float sign(float x) { return x >= 0 ? 1.0f : -1.0f; }
// Three-way sign: zero and NaN both give 0.
inline float kxnx(float x) { return x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f); }
// t is expected in 0..1 and is not clamped here. The slope is 0 at both ends; t = 0.25 gives
// 0.0625 * 2.5 = 0.15625.
inline float smoothstep(float t) { return t * t * (3 - 2 * t); }
// Like smoothstep, but the second derivative is 0 at both ends too; t = 0.25 gives about 0.1035.
inline float supersmoothstep(float t) { return t * t * t * (t * (6 * t - 15) + 10); }
// Scalar lerp is std::lerp: C++20's <math.h> (which SDL's headers include) puts it in the global namespace, where
// a float overload of our own could not coexist. It is exact at both ends; the vector forms below are a(1-t) + bt.
using std::lerp;

// Clearing the lowest set bit leaves nothing when only one was set: 64 & 63 is 0. Zero also
// passes, so callers for whom 0 matters must test it themselves.
template <typename T> inline bool ispow2(T v) { return (v & (v - 1)) == 0; }
// Each mask holds the bit positions whose index has one particular binary digit set, so the five
// tests spell out the index of v's single bit. For 32 (bit 5) only the masks worth 4 and 1 match,
// giving 5. v must have exactly one bit set: 6 would match the masks worth 2 and 1 and give 3, and
// 0 gives 0.
inline unsigned log2ofpow2(unsigned v) {
    return 16u * ((v & 0xFFFF0000u) != 0) + 8u * ((v & 0xFF00FF00u) != 0) + 4u * ((v & 0xF0F0F0F0u) != 0) +
           2u * ((v & 0xCCCCCCCCu) != 0) + ((v & 0xAAAAAAAAu) != 0);
}

// The library's generator (minimal standard, seed starts at 1); the C library's srand(unsigned) stays usable.
unsigned srand();
float sfrand(float low, float high);
// Test hook: the process-wide seed.
void kx_set_rand_seed(uint32_t seed);

struct float2 {
    float x, y;
    float2() : x(0), y(0) {}
    float2(float x_, float y_) : x(x_), y(y_) {}
    // Explicit, so that a plain number does not silently turn into a vector in a call or an
    // expression.
    explicit float2(float v) : x(v), y(v) {}
};
inline float2 operator+(const float2& a, const float2& b) { return {a.x + b.x, a.y + b.y}; }
inline float2 operator-(const float2& a, const float2& b) { return {a.x - b.x, a.y - b.y}; }
// Multiplies component by component; the inner product is dot(). For float3 the same operation is
// called scale().
inline float2 operator*(const float2& a, const float2& b) { return {a.x * b.x, a.y * b.y}; }
inline float2 operator*(const float2& a, float s) { return {a.x * s, a.y * s}; }
inline float2 operator*(float s, const float2& a) { return {a.x * s, a.y * s}; }
inline float2 operator/(const float2& a, float s) { return {a.x / s, a.y / s}; }
inline float2& operator+=(float2& a, const float2& b) { a.x += b.x; a.y += b.y; return a; }
inline float2& operator*=(float2& a, float s) { a.x *= s; a.y *= s; return a; }
// Exact comparison without tolerance: results of different calculations rarely match, and a NaN
// component makes a vector unequal even to itself.
inline bool operator==(const float2& a, const float2& b) { return a.x == b.x && a.y == b.y; }
inline float dot(const float2& a, const float2& b) { return a.x * b.x + a.y * b.y; }
inline float length2(const float2& a) { return dot(a, a); }
inline float length(const float2& a) { return std::sqrt(length2(a)); }
inline float2 smoothstep(const float2& t) { return {smoothstep(t.x), smoothstep(t.y)}; }
inline float2 supersmoothstep(const float2& t) { return {supersmoothstep(t.x), supersmoothstep(t.y)}; }

struct float3 {
    float x, y, z;
    float3() : x(0), y(0), z(0) {}
    float3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    float3(const float2& xy_, float z_) : x(xy_.x), y(xy_.y), z(z_) {}
    // Indexes from x onwards, so the components must stay adjacent and in this order; i must be 0
    // to 2.
    float operator[](int i) const { return (&x)[i]; }
    float& operator[](int i) { return (&x)[i]; }
    // A view of this vector's own x and y, not a copy: it changes with the vector and must not
    // outlive it.
    const float2& xy() const { return *reinterpret_cast<const float2*>(&x); }
};
inline float3 operator+(const float3& a, const float3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline float3 operator-(const float3& a, const float3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline float3 operator*(const float3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float3 operator/(const float3& a, float s) { return {a.x / s, a.y / s, a.z / s}; }
inline float3 operator-(const float3& a) { return {-a.x, -a.y, -a.z}; }
inline float3& operator+=(float3& a, const float3& b) { a.x += b.x; a.y += b.y; a.z += b.z; return a; }
inline float3& operator*=(float3& a, float s) { a.x *= s; a.y *= s; a.z *= s; return a; }
// True only if it holds for all three components, so this is not a total order: of (1, 5, 0) and
// (2, 3, 0) neither is <= the other. A NaN component makes it false.
inline bool operator<=(const float3& a, const float3& b) { return a.x <= b.x && a.y <= b.y && a.z <= b.z; }
inline float3 scale(const float3& a, const float3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float dot(const float3& a, const float3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float length2(const float3& a) { return dot(a, a); }
inline float length(const float3& a) { return std::sqrt(length2(a)); }
// Swapping the arguments flips the sign: x cross y is +z, y cross x is -z. look_at_lh() depends on
// this order.
inline float3 cross(const float3& a, const float3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The vector must not be zero, since it is divided by its own length.
inline float3 normalize(const float3& a) { return a / length(a); }
inline float3 lerp(const float3& a, const float3& b, float t) { return a * (1 - t) + b * t; }
inline float3 kxmin(const float3& a, const float3& b) { return {kxmin(a.x, b.x), kxmin(a.y, b.y), kxmin(a.z, b.z)}; }
inline float3 kxmax(const float3& a, const float3& b) { return {kxmax(a.x, b.x), kxmax(a.y, b.y), kxmax(a.z, b.z)}; }
// Each component is chosen by the matching component of c, so the result can mix a and b.
inline float3 kxselect(const float3& c, const float3& a, const float3& b) {
    return {kxselect(c.x, a.x, b.x), kxselect(c.y, a.y, b.y), kxselect(c.z, a.z, b.z)};
}

struct float4 {
    float x, y, z, w;
    float4() : x(0), y(0), z(0), w(0) {}
    float4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    float4(const float3& xyz_, float w_) : x(xyz_.x), y(xyz_.y), z(xyz_.z), w(w_) {}
    float operator[](int i) const { return (&x)[i]; }
    float& operator[](int i) { return (&x)[i]; }
    const float3& xyz() const { return *reinterpret_cast<const float3*>(&x); }
    // The writable view through which float4x4::axis() and translate() change a row in place while
    // its w keeps its value.
    float3& xyz() { return *reinterpret_cast<float3*>(&x); }
};
inline float4 operator+(const float4& a, const float4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline float4 operator*(const float4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
inline float4 operator/(const float4& a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
inline float4& operator/=(float4& a, float s) { a.x /= s; a.y /= s; a.z /= s; a.w /= s; return a; }
inline float dot(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float4 lerp(const float4& a, const float4& b, float t) { return a * (1 - t) + b * t; }
// A signed distance if the plane's normal has unit length, otherwise scaled by that length. Plane
// (0, 1, 0, -2) and point (0, 5, 0) give 3; points behind the plane give negative values.
inline float plane_distance(const float4& plane, const float3& p) { return dot(plane.xyz(), p) + plane.w; }

struct int2 {
    int x, y;
    // Leaves x and y uninitialised, unlike the float vectors, which start at zero. Assign both
    // before reading them.
    int2() {}
    int2(int x_, int y_) : x(x_), y(y_) {}
    explicit int2(int v) : x(v), y(v) {}
    void set(int x_, int y_) { x = x_; y = y_; }
};

struct float4x4;

// A rotation with the scalar part w last; the default is no rotation. q and its negative stand for
// the same rotation, which slerp() takes into account.
struct quat {
    float x, y, z, w;
    quat() : x(0), y(0), z(0), w(1) {}
    quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    quat(const quat&) = default;
    // Explicit, because it keeps only the rotation: the translation row and the w column are
    // ignored.
    explicit quat(const float4x4& m) { from_rotation(m); }
    quat& operator=(const quat&) = default;
    quat& set(float x_, float y_, float z_, float w_) { x = x_; y = y_; z = z_; w = w_; return *this; }
    quat& set(const quat& q) { return *this = q; }
    // Works in place and returns *this for chaining. The quaternion must not be all zeros.
    quat& normalize() {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        x /= l; y /= l; z /= l; w /= l;
        return *this;
    }

    // Conversions and interpolation (math3d.cpp).
    quat& from_rotation(const float4x4& m);
    quat& from_rotation(const float3& x_axis, const float3& y_axis, const float3& z_axis);
    void to_rotation(float4x4& m) const;
    void to_rotation_x(float3& axis) const;
    void to_rotation_y(float3& axis) const;
    void to_rotation_z(float3& axis) const;
    quat& from_euler(const float3& e);
    float3 to_euler() const;
    static quat slerp(const quat& a, const quat& b, float t);
};
// For unit quaternions this is the cosine of half the angle between the two rotations, negative
// when they lie on opposite halves of the sphere.
inline float dot(const quat& a, const quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
quat slerp(const quat& a, const quat& b, float t);

// Stored by rows: m[i][j] is row i, column j. In an affine matrix rows 0 to 2 are the images of
// the x, y and z axes, row 3 is the translation, and the w column is (0, 0, 0, 1).
struct float4x4 {
    float4 r[4];
    static float4x4 identity;

    // The default is the identity, not zero, so code that fills in only some elements keeps ones
    // on the diagonal.
    float4x4() : r{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}} {}
    float4x4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
             float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : r{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}} {}
    float4x4(const float4& r0, const float4& r1, const float4& r2, const float4& r3) : r{r0, r1, r2, r3} {}

    float4& operator[](int i) { return r[i]; }
    const float4& operator[](int i) const { return r[i]; }
    float3& axis(int i) { return r[i].xyz(); }
    const float3& axis(int i) const { return r[i].xyz(); }
    float3& translate() { return axis(3); }
    const float3& translate() const { return axis(3); }
    // Leaves r[3].w alone, so it also suits a matrix whose corner element is not 1.
    void set_translate(const float3& t) { r[3].x = t.x; r[3].y = t.y; r[3].z = t.z; }

    void mul(const float4x4& a, const float4x4& b);
    void invert_orthogonal(const float4x4& m);
    // Multiplies the axis rows, so the scale acts before the rest of the matrix and the
    // translation is not scaled.
    void scale(float sx, float sy, float sz) { axis(0) *= sx; axis(1) *= sy; axis(2) *= sz; }
    // Lengths are never negative, so a mirrored axis reports a positive scale.
    float3 get_scale() const { return {length(axis(0)), length(axis(1)), length(axis(2))}; }
    void compose(const float3& scale, const quat& rotation, const float3& translation);
};

// The result is the sum of m's rows weighted by v's components. With w = 1 row 3 is added, with w
// = 0 the translation drops out.
inline float4 mul(const float4& v, const float4x4& m) {
    return {v.x * m[0].x + v.y * m[1].x + v.z * m[2].x + v.w * m[3].x,
            v.x * m[0].y + v.y * m[1].y + v.z * m[2].y + v.w * m[3].y,
            v.x * m[0].z + v.y * m[1].z + v.z * m[2].z + v.w * m[3].z,
            v.x * m[0].w + v.y * m[1].w + v.z * m[2].w + v.w * m[3].w};
}
inline float4 operator*(const float4& v, const float4x4& m) { return mul(v, m); }
// For directions and offsets: row 3 is ignored, so the translation has no effect.
inline float3 mul3x3(const float3& v, const float4x4& m) {
    return {v.x * m[0].x + v.y * m[1].x + v.z * m[2].x, v.x * m[0].y + v.y * m[1].y + v.z * m[2].y,
            v.x * m[0].z + v.y * m[1].z + v.z * m[2].z};
}
// For points, taking w as 1. No division by w follows, so m has to be affine; projections need the
// float4 form.
inline float3 mul4x3(const float3& p, const float4x4& m) { return mul3x3(p, m) + m.translate(); }
// Each row of a is carried through b, so a acts first: p * (a * b) equals (p * a) * b.
inline float4x4 mul(const float4x4& a, const float4x4& b) {
    return {mul(a[0], b), mul(a[1], b), mul(a[2], b), mul(a[3], b)};
}
// The product is complete before it is assigned, so a or b may be *this.
inline void float4x4::mul(const float4x4& a, const float4x4& b) { *this = ::mul(a, b); }
float4x4 invert(const float4x4& m);

inline constexpr float kx_float_max = 3.4028235e38f;

// A box is built up by starting invalid and extending it by points or other boxes; no special case
// is needed for the first one.
struct aabb_t {
    float3 min, max;
    static aabb_t invalid_aabb;  // min = +largest float, max = -largest: extending it by p gives exactly p
    static aabb_t infinite_aabb; // largest float / 8, so size and centre do not overflow

    // Built from the constant, not from invalid_aabb, so boxes in other static initialisers are invalid too.
    aabb_t() : min(kx_float_max, kx_float_max, kx_float_max), max(-kx_float_max, -kx_float_max, -kx_float_max) {}
    // Takes the corners as given: a min above max in any component makes an invalid box.
    aabb_t(const float3& min_, const float3& max_) : min(min_), max(max_) {}
    // Copies the shared static object, so it must not run before that object is initialised, for
    // example from another static initialiser.
    void invalidate() { *this = invalid_aabb; }
    // A box around a single point, with min equal to max, counts as valid.
    bool is_valid() const { return min <= max; }
    void extend(const float3& p) { min = kxmin(min, p); max = kxmax(max, p); }
    // Extending by an invalid box changes nothing, since its min and max lose every comparison
    // with ordinary values.
    void extend(const aabb_t& b) { min = kxmin(min, b.min); max = kxmax(max, b.max); }
    float3 get_center() const { return (min + max) * 0.5f; }
    // Half the size, measured from the centre: min (2, 0, 0) and max (6, 2, 4) give centre (4, 1,
    // 2) and extent (2, 1, 2). Meaningful only for a valid box.
    float3 get_extent() const { return (max - min) * 0.5f; }
};

// The parts act in the order scale, rotation, translation, as compose() multiplies them out.
struct affine_transform_t {
    float3 scale;
    quat rotation;
    float3 translation;
    static affine_transform_t identity;

    // Rotation and translation come from their own defaults, no rotation and zero; only the scale
    // has to be set, as float3 starts at 0.
    affine_transform_t() : scale(1, 1, 1) {}
    affine_transform_t(const float3& s, const quat& r, const float3& t) : scale(s), rotation(r), translation(t) {}
};
float4x4 compose(const affine_transform_t& t);

// Arrays of these are copied as raw memory and handed to the GPU.
static_assert(sizeof(float2) == 8 && sizeof(float3) == 12 && sizeof(float4) == 16);
static_assert(sizeof(int2) == 8 && sizeof(quat) == 16 && sizeof(float4x4) == 64);
// 40 is 12 + 16 + 12, without padding. Another field or a stricter alignment in one of these types
// stops the build here.
static_assert(sizeof(aabb_t) == 24 && sizeof(affine_transform_t) == 40);
