// Picking: a window pixel turned into a ray through the view-projection, and the model nodes whose boxes the
// ray enters, nearest first. For tools and editors; main thread only (the ray reads the window size).
#pragma once

#include "kxlib/Math/kxmath.h"

#include <cstdint>
#include <vector>

namespace kx3d {

class model_t;

// One node hit by a pick ray.
struct node_is_t {
    uint32_t node = 0;
    float distance = 0; // in units of the ray's direction vector
    float3 point;       // origin + direction * distance

    bool operator<(const node_is_t& o) const { return distance < o.distance; }
};

// The ray from the centre of the near plane to the pixel (window pixels, y downwards) on the far plane; the
// direction is not normalised, so distance 1 reaches the far plane.
void calc_pixel_vector_from_inv_matrix(const float2& pixel_position, const float4x4& inverse_viewproj,
                                       float3& origin, float3& direction);
void calc_pixel_vector(const float2& pixel_position, const float4x4& viewproj, float3& origin,
                       float3& direction);

// Empties hits, then lists every node whose box the pixel's ray enters, by ascending distance; true when any
// was hit. The boxes must be current and viewproj must map the space of the node world matrices.
bool intersect_pixel_model(std::vector<node_is_t>& hits, const model_t& model, const float2& pixel_position,
                           const float4x4& viewproj);

} // namespace kx3d

// The slab test: true when the ray enters the box at a distance of at least 0 (0 when it starts inside),
// stored in distance. A miss may leave a partial value there.
bool intersect_ray_aabb(float& distance, const float3& origin, const float3& direction, const float3& minimum,
                        const float3& maximum);
