// Stand-in for the renderer's debug drawing tools; see the header.
#include "kxlib/placeholders/kx3d_debug.h"

#include "kxlib/kx3d/kx3d.h"

namespace kx3d {

float3 project_float4(const float4& p, const float4x4& M, bool to_window) {
    const float4 q = p * M;
    float3 r(q.x / q.w, q.y / q.w, q.z / q.w);
    if (to_window) {
        r.x = (r.x * 0.5f + 0.5f) * float(m_window_width);
        r.y = (r.y * -0.5f + 0.5f) * float(m_window_height);
    }
    return r;
}

} // namespace kx3d
