// Picking: pixel rays and ray-box tests against model nodes; see the header.
#include "kxlib/kx3d/picking.h"

#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/model.h"

#include <algorithm>
#include <cmath>

// Finds the model nodes under a window pixel by intersecting a ray with their boxes. The pixel is
// unprojected into an origin and an unnormalised direction, the model's box is tested first, then
// each node's, and the hits are sorted. The box test narrows an interval of distances axis by axis
// and misses once it is empty; starting it at 0 rejects boxes behind the origin.
bool intersect_ray_aabb(float& distance, const float3& origin, const float3& direction, const float3& minimum,
                        const float3& maximum) {
    float near_t = 0;
    distance = 0;
    float far_t = kx_float_max; // unbounded: hits behind the far plane count
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(direction[a]) < 0.0001f) {
            if (minimum[a] > origin[a] || origin[a] > maximum[a]) return false;
            continue;
        }
        const float r = 1.0f / direction[a];
        float t1 = (minimum[a] - origin[a]) * r;
        float t2 = (maximum[a] - origin[a]) * r;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > near_t) near_t = t1;
        if (t2 < far_t) far_t = t2;
        distance = near_t;
        if (near_t > far_t) return false;
    }
    distance = near_t;
    return true;
}

namespace kx3d {

void calc_pixel_vector_from_inv_matrix(const float2& pixel_position, const float4x4& inverse_viewproj,
                                       float3& origin, float3& direction) {
    // Both points need the divide by w below, as a perspective inverse does not leave it at 1.
    const float4 a = float4(0, 0, -1, 1) * inverse_viewproj;
    // In a window 800 wide, x of 400 becomes 0 and 800 becomes 1; y is negated because pixels
    // count downwards.
    const float4 b = float4(2 * pixel_position.x / float(m_window_width) - 1,
                            -2 * pixel_position.y / float(m_window_height) + 1, 1, 1) *
                     inverse_viewproj;
    origin = a.xyz() / a.w;
    direction = b.xyz() / b.w - origin;
}

void calc_pixel_vector(const float2& pixel_position, const float4x4& viewproj, float3& origin,
                       float3& direction) {
    calc_pixel_vector_from_inv_matrix(pixel_position, invert(viewproj), origin, direction);
}

bool intersect_pixel_model(std::vector<node_is_t>& hits, const model_t& model, const float2& pixel_position,
                           const float4x4& viewproj) {
    hits.clear();
    if (!model.bbox.is_valid()) return false;
    float3 origin, direction;
    calc_pixel_vector(pixel_position, viewproj, origin, direction);
    hits.reserve(model.nodes.size());
    float distance = 0;
    // A miss here skips the node loop, so a model box that does not enclose its nodes' boxes would
    // lose hits.
    if (!intersect_ray_aabb(distance, origin, direction, model.bbox.min, model.bbox.max)) return false;
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const aabb_t& box = model.nodes[i].bbox;
        if (!box.is_valid() || !intersect_ray_aabb(distance, origin, direction, box.min, box.max)) continue;
        node_is_t& hit = hits.emplace_back();
        hit.node = uint32_t(i);
        hit.distance = distance;
        hit.point = origin + direction * distance;
    }
    // Equal distances, such as 0 for several boxes around the origin, come out in no particular
    // order.
    std::sort(hits.begin(), hits.end());
    return !hits.empty();
}

} // namespace kx3d
