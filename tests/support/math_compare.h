// Tolerant comparisons of the math value types for tests: EXPECT_TRUE(testsupport::near(a, b)) prints both sides.
#pragma once

#include "kxlib/Math/kxmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const float2& v) { return os << '(' << v.x << ", " << v.y << ')'; }
inline std::ostream& operator<<(std::ostream& os, const float3& v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
inline std::ostream& operator<<(std::ostream& os, const float4& v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}
inline std::ostream& operator<<(std::ostream& os, const quat& q) {
    return os << "quat(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}
inline std::ostream& operator<<(std::ostream& os, const float4x4& m) {
    return os << '[' << m[0] << ' ' << m[1] << ' ' << m[2] << ' ' << m[3] << ']';
}

namespace testsupport {

// The rotation by angle (radians) about axis.
inline quat rotation_about(const float3& axis, float angle) {
    // A quaternion holds half the angle, and the axis may have any length but zero: a turn of pi
    // about (0, 0, 2) gives about (0, 0, 1, 0).
    const float3 a = normalize(axis) * std::sin(angle / 2);
    return quat(a.x, a.y, a.z, std::cos(angle / 2));
}

namespace detail {
// The test is negated so that a NaN on either side counts as a difference; a gap of exactly eps
// still passes.
inline bool close(const float* a, const float* b, int count, float eps) {
    for (int i = 0; i < count; ++i)
        if (!(std::fabs(a[i] - b[i]) <= eps)) return false;
    return true;
}
// Reads both values as plain runs of floats, so count must not exceed the floats in T, or the loop
// runs past the object.
template <typename T> ::testing::AssertionResult compare(const T& a, const T& b, int count, float eps) {
    if (close(reinterpret_cast<const float*>(&a), reinterpret_cast<const float*>(&b), count, eps))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " differs from " << b << " by more than " << eps;
}
} // namespace detail

// The tolerance is absolute, not scaled to the values: around 1000 neighbouring floats lie about
// 6e-5 apart, so the default eps there accepts only equal components.
inline ::testing::AssertionResult near(const float2& a, const float2& b, float eps = 1e-5f) {
    return detail::compare(a, b, 2, eps);
}
inline ::testing::AssertionResult near(const float3& a, const float3& b, float eps = 1e-5f) {
    return detail::compare(a, b, 3, eps);
}
inline ::testing::AssertionResult near(const float4& a, const float4& b, float eps = 1e-5f) {
    return detail::compare(a, b, 4, eps);
}
// Compares components, not rotations: q and -q turn alike, yet (0, 0, 0, 1) and (0, 0, 0, -1)
// differ by 2 in w and fail.
inline ::testing::AssertionResult near(const quat& a, const quat& b, float eps = 1e-5f) {
    return detail::compare(a, b, 4, eps);
}
inline ::testing::AssertionResult near(const float4x4& a, const float4x4& b, float eps = 1e-5f) {
    return detail::compare(a, b, 16, eps);
}

} // namespace testsupport
