// Matrix builders (projections, camera placement, mirror, oblique near plane), the interpolation of affine
// matrices and a point set on the unit sphere. The quaternion conversions declared in kxmath.h live in math3d.cpp.
// Projections map to clip space with depth -1..1 after the division by w; "lh" looks along +z, "rh" along -z.
#pragma once

#include "kxlib/Math/kxmath.h"

namespace math3d {

float4x4 ortho_rh(float l, float r, float b, float t, float n, float f);
float4x4 ortho_lh(float l, float r, float b, float t, float n, float f);
// fov in degrees; it spans the height when fov_is_vertical, otherwise the width.
float4x4 perspective_lh(float fov, float aspect, float n, float f, bool fov_is_vertical);
float4x4 perspective_lh_fov(float fov_x, float fov_y, float n, float f);
// Carries the camera's own space (x right, y up, z forward) into the world; invert it for the view matrix.
float4x4 look_at_lh(const float3& eye, const float3& target, const float3& up);
// Mirror across the plane (normal, d); the normal must have unit length.
float4x4 reflection(const float4& plane);
// Replaces the near plane of the projection p by the view-space clip plane.
float4x4 obliquise(const float4x4& p, const float4& plane);
// The perspective p with another near and far distance.
float4x4 new_near_far(const float4x4& p, float n, float f);
// (near, far) read back from a projection.
float2 get_near_far(const float4x4& p);

} // namespace math3d

// Interpolates translation, scale and rotation of two affine matrices separately.
float4x4 mlerp(const float4x4& a, const float4x4& b, float t);
// Fills out[0..n-1] with n points spread evenly over the unit sphere.
void hammersley_sphere(float3* out, unsigned n);
