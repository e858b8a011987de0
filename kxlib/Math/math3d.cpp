// Projections, camera and mirror matrices, quaternion conversions and interpolation, sphere sampling.
#include "kxlib/Math/math3d.h"

namespace {

constexpr float deg_to_rad = 0.017453292f;
constexpr float pi = 3.1415927f;

// Needed because a default float4x4 is the identity; the projection builders set only the elements
// that are not zero.
float4x4 zero_matrix() { return float4x4(float4(), float4(), float4(), float4()); }

// Depth elements shared by the perspective builders: view z = n lands at -1, z = f at +1, clip w = view z.
void set_perspective_depth(float4x4& m, float n, float f) {
    // With n = 1 and f = 3 these are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
    // n and f must differ.
    m[2].z = (f + n) / (f - n);
    m[2].w = 1;
    m[3].z = -2 * f * n / (f - n);
    m[3].w = 0;
}

// Maps l..r, b..t and n..f to -1..1 with w staying 1. For l = 0 and r = 800, x = 800 gives 2 - 1 =
// 1. With z_sign -1, view z = -n lands at -1 and z = -f at +1.
float4x4 ortho(float l, float r, float b, float t, float n, float f, float z_sign) {
    float4x4 m = zero_matrix();
    m[0].x = 2 / (r - l);
    m[1].y = 2 / (t - b);
    m[2].z = z_sign * 2 / (f - n);
    m[3] = float4(-(r + l) / (r - l), -(t + b) / (t - b), -(f + n) / (f - n), 1);
    return m;
}

// Bit k of i contributes 0.5^(k+1).
float radical_inverse_base2(unsigned i) {
    // Mirrors the binary digits of i at the point: 1 gives 0.5, and 6 (binary 110) gives 0.25 +
    // 0.125 = 0.375.
    float u = 0, bit = 0.5f;
    for (; i != 0; i >>= 1, bit *= 0.5f)
        if (i & 1u) u += bit;
    return u;
}

} // namespace

namespace math3d {

float4x4 ortho_rh(float l, float r, float b, float t, float n, float f) { return ortho(l, r, b, t, n, f, -1); }

float4x4 ortho_lh(float l, float r, float b, float t, float n, float f) { return ortho(l, r, b, t, n, f, 1); }

float4x4 perspective_lh(float fov, float aspect, float n, float f, bool fov_is_vertical) {
    // Half the opening at distance 1. The aspect is width over height: with 90 degrees s is 1, so
    // aspect 2 gives x and y scales of 0.5 and 1 for a vertical angle, 1 and 2 for a horizontal
    // one.
    const float s = std::tan(deg_to_rad * fov * 0.5f);
    float4x4 m = zero_matrix();
    if (fov_is_vertical) {
        m[0].x = 1 / (s * aspect);
        m[1].y = 1 / s;
    } else {
        m[0].x = 1 / s;
        m[1].y = aspect / s;
    }
    set_perspective_depth(m, n, f);
    return m;
}

float4x4 perspective_lh_fov(float fov_x, float fov_y, float n, float f) {
    float4x4 m = zero_matrix();
    m[0].x = 1 / std::tan(deg_to_rad * fov_x * 0.5f);
    m[1].y = 1 / std::tan(deg_to_rad * fov_y * 0.5f);
    set_perspective_depth(m, n, f);
    return m;
}

float4x4 look_at_lh(const float3& eye, const float3& target, const float3& up) {
    const float3 forward = normalize(target - eye);
    // up needs no unit length and need not be perpendicular to forward, but must not be parallel
    // to it, or the cross product is zero. With up +y and forward +z this gives +x.
    const float3 right = normalize(cross(up, forward));
    // Already of unit length, because forward and right are perpendicular unit vectors.
    const float3 true_up = cross(forward, right);
    return float4x4(float4(right, 0), float4(true_up, 0), float4(forward, 0), float4(eye, 1));
}

float4x4 reflection(const float4& plane) {
    const float3& n = plane.xyz();
    float4x4 m;
    // Each point moves by minus twice its plane distance along n. The w column keeps the
    // identity's zeros.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = (i == j ? 1.0f : 0.0f) - 2 * n[i] * n[j];
    // For the plane y = 1, given as (0, 1, 0, -1), this is (0, 2, 0): y = 3 goes to -3 + 2 = -1.
    m[3] = float4(n * (-2 * plane.w), 1);
    return m;
}

float4x4 obliquise(const float4x4& p, const float4& plane) {
    // Turned so that w is negative, which puts the camera at the origin behind the plane whichever
    // way the caller's normal points.
    const float4 c = plane.w < 0 ? plane : plane * -1.0f;
    // The view-space point on the old far plane that lies furthest along the clip plane's normal;
    // a zero component takes the middle.
    const float4 q = float4(kxnx(c.x), kxnx(c.y), 1, 1) * invert(p);
    // The factor makes dot(cc, q) equal 2, so q keeps depth 2 - 1 = +1, while points on the clip
    // plane get 0 - 1 = -1. The far plane is tilted as a result.
    const float4 cc = c * (2 / dot(c, q));
    float4x4 m = p;
    m[0].z = cc.x;
    m[1].z = cc.y;
    m[2].z = cc.z - 1; // minus the fourth column (0, 0, 1, 0) of the perspective
    m[3].z = cc.w;
    return m;
}

float4x4 new_near_far(const float4x4& p, float n, float f) {
    // x and y scales stay, so the field of view does not change. p must have the form
    // set_perspective_depth() gives, with clip w equal to view z.
    float4x4 m = p;
    m[2].z = (f + n) / (f - n);
    m[3].z = -2 * f * n / (f - n);
    return m;
}

float2 get_near_far(const float4x4& p) {
    // Takes the middle of the clip volume's front and back faces back to view space. The division
    // by w is what makes this work for perspective matrices.
    const float4x4 inv = invert(p);
    const float4 a = float4(0, 0, -1, 1) * inv;
    const float4 b = float4(0, 0, 1, 1) * inv;
    return float2(a.z / a.w, b.z / b.w);
}

} // namespace math3d

// The rows must be perpendicular unit axes. Each case first finds one component from the diagonal
// and divides by it to get the others, so the cases choose a component that is well away from
// zero. The identity has trace 3, s = 0.25 and w = 1.
quat& quat::from_rotation(const float4x4& m) {
    const float tr = m[0].x + m[1].y + m[2].z;
    if (tr > 0) {
        const float s = 0.5f / std::sqrt(tr + 1);
        w = 0.25f / s;
        x = (m[1].z - m[2].y) * s;
        y = (m[2].x - m[0].z) * s;
        z = (m[0].y - m[1].x) * s;
    } else if (m[0].x > m[1].y && m[0].x > m[2].z) {
        const float s = 2 * std::sqrt(1 + m[0].x - m[1].y - m[2].z);
        w = (m[1].z - m[2].y) / s;
        x = 0.25f * s;
        y = (m[1].x + m[0].y) / s;
        z = (m[2].x + m[0].z) / s;
    } else if (m[1].y > m[2].z) {
        const float s = 2 * std::sqrt(1 + m[1].y - m[0].x - m[2].z);
        w = (m[2].x - m[0].z) / s;
        x = (m[1].x + m[0].y) / s;
        y = 0.25f * s;
        z = (m[2].y + m[1].z) / s;
    } else {
        const float s = 2 * std::sqrt(1 + m[2].z - m[0].x - m[1].y);
        w = (m[0].y - m[1].x) / s;
        x = (m[2].x + m[0].z) / s;
        y = (m[2].y + m[1].z) / s;
        z = 0.25f * s;
    }
    return *this;
}

quat& quat::from_rotation(const float3& x_axis, const float3& y_axis, const float3& z_axis) {
    return from_rotation(float4x4(float4(x_axis, 0), float4(y_axis, 0), float4(z_axis, 0), float4(0, 0, 0, 1)));
}

// The rows of compose() without scale, from a normalised copy, each axis normalised again.
void quat::to_rotation_x(float3& axis) const {
    quat q(*this);
    q.normalize();
    axis = ::normalize(float3(1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y + q.w * q.z),
                              2 * (q.x * q.z - q.w * q.y)));
}

void quat::to_rotation_y(float3& axis) const {
    quat q(*this);
    q.normalize();
    axis = ::normalize(float3(2 * (q.x * q.y - q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z),
                              2 * (q.y * q.z + q.w * q.x)));
}

void quat::to_rotation_z(float3& axis) const {
    quat q(*this);
    q.normalize();
    axis = ::normalize(float3(2 * (q.x * q.z + q.w * q.y), 2 * (q.y * q.z - q.w * q.x),
                              1 - 2 * (q.x * q.x + q.y * q.y)));
}

// Writes only x, y and z of rows 0 to 2. The w column and the translation keep what m held before.
void quat::to_rotation(float4x4& m) const {
    to_rotation_x(m.axis(0));
    to_rotation_y(m.axis(1));
    to_rotation_z(m.axis(2));
}

// Angles in radians: e.x turns about y, e.y about z and e.z about x. Applied to a vector, the turn
// about x comes first, then z, then y. to_euler() relies on this order.
quat& quat::from_euler(const float3& e) {
    const float c1 = std::cos(e.x / 2), s1 = std::sin(e.x / 2);
    const float c2 = std::cos(e.y / 2), s2 = std::sin(e.y / 2);
    const float c3 = std::cos(e.z / 2), s3 = std::sin(e.z / 2);
    w = c1 * c2 * c3 - s1 * s2 * s3;
    x = s1 * s2 * c3 + c1 * c2 * s3;
    y = s1 * c2 * c3 + c1 * s2 * s3;
    z = c1 * s2 * c3 - s1 * c2 * s3;
    return *this;
}

float3 quat::to_euler() const {
    // asin limits the middle angle to -pi/2..pi/2, so a larger one given to from_euler() comes
    // back as another triple for the same rotation.
    return float3(std::atan2(2 * y * w - 2 * x * z, 1 - 2 * y * y - 2 * z * z), std::asin(2 * x * y + 2 * z * w),
                  std::atan2(2 * x * w - 2 * y * z, 1 - 2 * x * x - 2 * z * z));
}

quat quat::slerp(const quat& a, const quat& b, float t) {
    float d = dot(a, b);
    quat c = b;
    // Negating b keeps its rotation but takes the shorter way round; without it the path could be
    // the long arc.
    if (d < 0) {
        d = -d;
        c.set(-b.x, -b.y, -b.z, -b.w);
    }
    float k0, k1;
    // Also keeps acos in range: a dot product rounded to just above 1 goes to the linear case. At
    // t = 0.5 and theta = 45 degrees both weights are about 0.541.
    if (1 - d > 0.0001f) {
        const float theta = std::acos(d);
        const float sin_theta = std::sin(theta);
        k0 = std::sin((1 - t) * theta) / sin_theta;
        k1 = std::sin(t * theta) / sin_theta;
    } else {
        // Nearly the same rotation: sin theta is too small to divide by.
        k0 = 1 - t;
        k1 = t;
    }
    return quat(k0 * a.x + k1 * c.x, k0 * a.y + k1 * c.y, k0 * a.z + k1 * c.z, k0 * a.w + k1 * c.w);
}

quat slerp(const quat& a, const quat& b, float t) { return quat::slerp(a, b, t); }

float4x4 mlerp(const float4x4& a, const float4x4& b, float t) {
    const float3 translation = lerp(a.translate(), b.translate(), t);
    const float3 scale = lerp(a.get_scale(), b.get_scale(), t);
    const quat rotation = slerp(quat(a), quat(b), t);
    float4x4 m;
    // Rebuilt from the three parts alone, so shear or a projective w column in a or b is not
    // carried over.
    m.compose(scale, rotation, translation);
    return m;
}

void hammersley_sphere(float3* out, unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
        // Equal steps in height cover equal areas on a sphere, so evenly spread z values do not
        // crowd the poles.
        const float z = 2 * radical_inverse_base2(i) - 1;
        // The half step centres each angle in its slice. With n = 4, point 1 has z = 0 and phi =
        // 135 degrees, about (-0.707, 0.707, 0).
        const float phi = 2 * pi * (float(i) + 0.5f) / float(n);
        const float r = std::sqrt(1 - z * z);
        out[i] = float3(r * std::cos(phi), r * std::sin(phi), z);
    }
}
