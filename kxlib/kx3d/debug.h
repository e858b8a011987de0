// The renderer's immediate debug drawing: coloured lines in device coordinates, window pixels or world space,
// boxes, circles and filled quads, queued by callers and drawn queue by queue, each with one upload and one
// draw through a small mesh. Also the projection of a point to the device or the window. Main thread only.
#pragma once

#include "kxlib/Math/kxmath.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kxres/resource.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kx3d {

class mesh_t;

// One queued vertex, uploaded as is: position, then colour.
struct debugvertex {
    float3 position;
    color8u colour{0};
    debugvertex() = default;
    debugvertex(const float3& p, color8u c) : position(p), colour(c) {}
};
static_assert(sizeof(debugvertex) == 16 && offsetof(debugvertex, colour) == 12);

// Slot 0 position0 as three floats, slot 1 color0 as four normalised unsigned bytes.
inline constexpr uint64_t debugvertex_format = 0xB31E;
// Quads past this many would need indices beyond 16 bits; a batch draws no more.
inline constexpr size_t max_debug_quads = 16384;

extern std::string debug_material_name;
extern resptr<mesh_t> line_mesh;
extern std::vector<debugvertex> lines; // pairs in device coordinates, z = 0
extern resptr<mesh_t> line_3d_mesh;
extern std::vector<debugvertex> lines_3d; // pairs in world space
extern resptr<mesh_t> quad_mesh;
extern std::vector<debugvertex> quads; // four corners a quad in device coordinates

// Set up after the device, torn down before it: the three meshes (terminate also stops shader warming).
void initialise_tools();
void terminate_tools();

// Queueing; nothing is drawn.
void add_ndc_line(const float2& a, const float2& b, color8u c);
// Window pixels, origin top left, y down.
void add_screen_line(const float2& a, const float2& b, color8u c);
void add_ndc_rect(const float2& centre, const float2& half_size, color8u c);
// Round on the screen: centre in device coordinates, radius in pixels; nothing for fewer than 2 segments.
void add_screen_circle(const float2& centre, float radius, unsigned segments, color8u c);
void add_ndc_quad(const float2& a, const float2& b, color8u c);
void add_3d_line(const float3& a, const float3& b, color8u c);
// The twelve edges of the box with corners a and b, carried by M.
void add_box(const float3& a, const float3& b, const float4x4& M, color8u c);

// Each draws its queue (2D ones with an identity view-projection, the 3D one with the scene's) and empties
// it; the world matrix is left at the identity. Without the tools the queue is only emptied.
void draw_lines();
void draw_3d_lines();
void draw_quads();

// p x M with x, y and z divided by w; to_window turns x and y into window pixels (y down).
float3 project_float4(const float4& p, const float4x4& M, bool to_window);

} // namespace kx3d
