// Three-float vector arithmetic of the space battle's steering, pose and shots, on values rather than on the
// PONTTYPE pointers of the shared helpers. Header only.
#pragma once

#include "sources_base/world/vec3.h"

#include <algorithm>
#include <cmath>

namespace spwv {

struct V {
    float x, y, z;
};
inline V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V operator*(V a, float f) { return {a.x * f, a.y * f, a.z * f}; }
inline float dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float len(V a) { return std::sqrt(dot(a, a)); }
// a / |a|; a zero vector stays zero.
inline V norm(V a) {
    const float l = len(a);
    return l > 0 ? a * (1.0f / l) : a;
}
// As the shared spwnormalizevektor: only a vector whose squared length exceeds 0.00001 is scaled.
inline V norm2(V a) {
    const float s = dot(a, a);
    return s > 0.00001f ? a * (1.0f / std::sqrt(s)) : a;
}
inline V of(const PONTTYPE& p) { return {p.x, p.y, p.z}; }
inline V of(const float* p) { return {p[0], p[1], p[2]}; }
inline PONTTYPE pont(V v, uint32_t w = 0) { return {v.x, v.y, v.z, w}; }
inline void put(float* p, V v) { p[0] = v.x, p[1] = v.y, p[2] = v.z; }
inline void put(PONTTYPE& p, V v) { p.x = v.x, p.y = v.y, p.z = v.z; }
// The angle between two directions.
inline float szog(V a, V b) { return std::acos(std::clamp(dot(norm(a), norm(b)), -1.0f, 1.0f)); }
// v turned by angle about the unit axis (Rodrigues).
inline V forgat(V v, V axis, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return v * c + cross(axis, v) * s + axis * (dot(axis, v) * (1 - c));
}

} // namespace spwv
