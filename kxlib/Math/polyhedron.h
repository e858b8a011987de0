// A small indexed polyhedron (box, transform, clip by planes) and the split of a simple 2D polygon into convex
// pieces of bounded vertex count.
#pragma once

#include "kxlib/Math/kxmath.h"

#include <cstring>
#include <new>
#include <vector>

// The library's reset for plain objects: destroy, clear the memory, construct again.
template <typename T> void kx_clear(T& obj) {
    obj.~T();
    std::memset(static_cast<void*>(&obj), 0, sizeof(T));
    new (&obj) T();
}

struct polyhedron_t {
    aabb_t bounds;              // box of all vertices, kept up to date by every operation
    std::vector<float3> vertices;
    std::vector<int> faces;     // convex faces one after another, each a run of vertex indices ended by -1

    // Corner k takes x, y, z from max where bits 0, 1, 2 of k are set; twelve triangles.
    void make_box(const float3& min, const float3& max);
    // Points go through the matrix with w = 1 and are divided by the resulting w.
    void transform(const float4x4& m);
    void calculate_aabb();
    // Keeps the part on the positive side of the plane, without capping the cut; true when anything was cut away.
    bool clip(const float4& plane);
};

// Convex decomposition of counter-clockwise (y up) polygons; polygons do not repeat their first point.
class PolyDecomposer {
public:
    using Polygon = std::vector<float2>;

    // Twice the signed area of the triangle, positive when a, b, c turn counter-clockwise.
    static float Area(const float2& a, const float2& b, const float2& c);
    static bool Left(const float2& a, const float2& b, const float2& c) { return Area(a, b, c) > 0; }
    static bool LeftOn(const float2& a, const float2& b, const float2& c) { return Area(a, b, c) >= 0; }
    static bool Right(const float2& a, const float2& b, const float2& c) { return Area(a, b, c) < 0; }
    static bool RightOn(const float2& a, const float2& b, const float2& c) { return Area(a, b, c) <= 0; }

    // The vertex with i wrapped into the polygon (negative i counts back from the end).
    static const float2& At(int i, const Polygon& polygon);
    static bool Right(int i, const Polygon& polygon);
    static bool Reflex(int i, const Polygon& polygon) { return Right(i, polygon); }
    static float SquareDist(const float2& a, const float2& b);

    static float GetSignedArea(const Polygon& polygon);
    static bool IsCounterClockWise(const Polygon& polygon);
    static void ForceCounterClockWise(Polygon& polygon);
    // Vertices i .. j inclusive, going round past the end when j < i.
    static Polygon Copy(int i, int j, const Polygon& polygon);

    static bool FloatEquals(float a, float b);
    // Intersection of the two infinite lines; (0, 0) when they are parallel.
    static float2 LineIntersect(const float2& p1, const float2& p2, const float2& q1, const float2& q2);
    // True when the open segments cross; touching at an end point does not count.
    static bool LineIntersect2(const float2& a0, const float2& a1, const float2& b0, const float2& b1, float2& out);
    // True when the diagonal from vertex i to vertex j lies inside the polygon.
    static bool CanSee(int i, int j, const Polygon& polygon);

    // Makes the polygon counter-clockwise in place, then splits it into convex pieces of at most max_vertices.
    static std::vector<Polygon> ConvexPartition(Polygon& polygon, int max_vertices);
};

std::vector<std::vector<float2>> convex_decompose_2d(std::vector<float2>& polygon, int max_vertices);
void force_counter_clockwise(std::vector<float2>& polygon);
