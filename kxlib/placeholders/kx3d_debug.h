// Stand-in for the renderer's debug drawing tools until they land: only the projection of a point, which the
// sound groups use to place a sound on the screen.
#pragma once

#include "kxlib/Math/kxmath.h"

namespace kx3d {

// p x M with x, y and z divided by w; to_window turns x and y into window pixels (y down).
float3 project_float4(const float4& p, const float4x4& M, bool to_window);

} // namespace kx3d
