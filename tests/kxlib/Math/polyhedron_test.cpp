// Polyhedron box, transform and clipping; convex decomposition of 2D polygons, including polygons that are not
// simple.
#include "kxlib/Math/polyhedron.h"

#include "tests/support/log_capture.h"
#include "tests/support/math_compare.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using testsupport::near;
using Polygon = std::vector<float2>;

namespace {

// The faces as lists of corner positions, in order.
std::vector<std::vector<float3>> face_corners(const polyhedron_t& p) {
    // Starts with one open list. Each -1 closes the current face by opening the next list, so {0,
    // 1, 2, -1} gives one face of three corners and an empty list after it.
    std::vector<std::vector<float3>> result(1);
    for (int index : p.faces) {
        if (index == -1)
            result.emplace_back();
        else
            result.back().push_back(p.vertices[index]);
    }
    // The -1 behind the last face has opened one list too many. Dropping it is right only while
    // the index list ends in -1; without that the last face would be lost.
    result.pop_back();
    return result;
}

// Which side of the unit box a face lies on, as "x0", "x1", ... ; "" when it lies on none.
std::string box_side(const std::vector<float3>& face) {
    static const char* names[3] = {"x", "y", "z"};
    for (int axis = 0; axis < 3; ++axis)
        for (float value : {0.0f, 1.0f}) {
            // The comparison is exact, so a corner that is off by one rounding step takes its face
            // off the side. A face without corners would count as "x0", since all_of holds for an
            // empty range.
            const bool all = std::all_of(face.begin(), face.end(), [&](const float3& v) { return v[axis] == value; });
            if (all) return std::string(names[axis]) + (value == 0 ? "0" : "1");
        }
    return "";
}

// Newell's normal of a planar polygon.
float3 face_normal(const std::vector<float3>& face) {
    // Sums one term per edge, including the closing one, and relies on float3 starting at zero.
    // The triangle (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), whose length is twice the area, so
    // only the direction should be used.
    float3 n;
    for (size_t i = 0; i < face.size(); ++i) {
        const float3& a = face[i];
        const float3& b = face[(i + 1) % face.size()];
        n += float3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    return n;
}

bool has_position(const std::vector<float3>& list, const float3& p) {
    return std::any_of(list.begin(), list.end(), [&](const float3& v) { return bool(near(v, p, 1e-6f)); });
}

bool is_convex(const Polygon& polygon) {
    // The index is signed so that i - 1 is -1 at the first corner, which At wraps to the last.
    // Area is negative for a right turn, and the margin of 1e-4 lets nearly collinear corners
    // pass. Only single turns are looked at, so an outline that winds round more than once would
    // pass too.
    for (int i = 0; i < int(polygon.size()); ++i)
        if (PolyDecomposer::Area(PolyDecomposer::At(i - 1, polygon), polygon[i], PolyDecomposer::At(i + 1, polygon)) <
            -1e-4f)
            return false;
    return true;
}

} // namespace

TEST(PolyhedronBox, CornersFacesAndBounds) {
    polyhedron_t box;
    box.make_box(float3(0, 0, 0), float3(1, 2, 3));
    ASSERT_EQ(box.vertices.size(), 8u);
    // The bits of the index choose the corner: bit 0 takes x from the maximum, bit 1 takes y and
    // bit 2 takes z. Vertex 5 (binary 101) is therefore (1, 0, 3).
    for (int k = 0; k < 8; ++k)
        EXPECT_TRUE(near(box.vertices[k], float3(k & 1 ? 1 : 0, k & 2 ? 2 : 0, k & 4 ? 3 : 0), 0)) << k;
    const std::vector<int> faces = {
        0, 1, 2, -1, 2, 1, 3, -1, 1, 5, 3, -1, 3, 5, 7, -1, 5, 4, 7, -1, 7, 4, 6, -1,
        4, 0, 6, -1, 6, 0, 2, -1, 2, 3, 6, -1, 6, 3, 7, -1, 1, 0, 5, -1, 5, 0, 4, -1,
    };
    // The order of the triangles is fixed as well as their winding: the vertex order expected in
    // NothingCutOnlyReordersVertices follows from this list.
    EXPECT_EQ(box.faces, faces);
    EXPECT_TRUE(near(box.bounds.min, float3(0, 0, 0), 0));
    EXPECT_TRUE(near(box.bounds.max, float3(1, 2, 3), 0));
}

TEST(PolyhedronBox, MakeBoxDiscardsPreviousContents) {
    polyhedron_t p;
    p.make_box(float3(-5, -5, -5), float3(5, 5, 5));
    // Cuts a part of the box away, so that the vertices, faces and bounds left over differ from
    // those of a fresh box and make_box has something to replace.
    p.clip(float4(1, 1, 1, 0));
    p.make_box(float3(0, 0, 0), float3(1, 1, 1));
    EXPECT_EQ(p.vertices.size(), 8u);
    // Twelve triangles, each with three indices and a -1, make 48 entries.
    EXPECT_EQ(p.faces.size(), 48u);
    EXPECT_TRUE(near(p.bounds.min, float3(0, 0, 0), 0));

    kx_clear(p);
    EXPECT_TRUE(p.vertices.empty());
    EXPECT_TRUE(p.faces.empty());
    // Cleared bounds are invalid rather than a point at the origin, so callers can tell an empty
    // polyhedron from a tiny one.
    EXPECT_FALSE(p.bounds.is_valid());
}

TEST(PolyhedronTransform, DividesByWAndUpdatesBounds) {
    polyhedron_t p;
    p.make_box(float3(0, 0, 0), float3(2, 2, 2));
    // A default matrix has to be the identity here: only the translation is set, and below only
    // one element of the projective matrix.
    float4x4 moved;
    moved.set_translate(float3(1, 0, -1));
    p.transform(moved);
    EXPECT_TRUE(near(p.bounds.min, float3(1, 0, -1), 0));
    EXPECT_TRUE(near(p.bounds.max, float3(3, 2, 1), 0));

    // w = 0.5 z + 1 (after the move, z runs from -1 to 1).
    float4x4 projective;
    // Row 2 holds the factors of z, so this element adds 0.5 z to w, while the identity supplies
    // the 1.
    projective[2].w = 0.5f;
    p.transform(projective);
    // Vertex 7 has z = 1 and w = 1.5, vertex 0 has z = -1 and w = 0.5. The division shrinks the
    // far end of the box and doubles the near one.
    EXPECT_TRUE(near(p.vertices[7], float3(3, 2, 1) / 1.5f));
    EXPECT_TRUE(near(p.vertices[0], float3(1, 0, -1) / 0.5f));
    // The extremes come from different corners, so the bounds have to be rebuilt from the divided
    // vertices: the largest x is 3 / 0.5 = 6, at z = -1, but the smallest is 1 / 1.5, at z = 1.
    // Transforming just the two old bound corners would miss both.
    EXPECT_TRUE(near(p.bounds.min, float3(1 / 1.5f, 0, -2)));
    EXPECT_TRUE(near(p.bounds.max, float3(6, 4, 1 / 1.5f)));
}

TEST(PolyhedronClip, HalfBoxKeepsFarCornersAndCutVertices) {
    polyhedron_t p;
    p.make_box(float3(0, 0, 0), float3(1, 1, 1));
    // A plane is (normal, d), and the side where dot(normal, v) + d is positive is kept, here x >
    // 0.5. The result is true because something was removed.
    EXPECT_TRUE(p.clip(float4(1, 0, 0, -0.5f)));

    // Four kept corners, four cuts on the edges along x and four on diagonals. A diagonal is cut
    // as well because the sides are pairs of triangles, such as 0, 1, 2 and 2, 1, 3, which share
    // the edge from 1 to 2.
    ASSERT_EQ(p.vertices.size(), 12u);
    const float3 expected[] = {
        // Corners with x = 1.
        {1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1},
        // Cut vertices on the four box edges along x, then on the diagonals of the side triangles.
        {0.5f, 0, 0}, {0.5f, 1, 0}, {0.5f, 0, 1}, {0.5f, 1, 1},
        {0.5f, 0.5f, 0}, {0.5f, 0.5f, 1}, {0.5f, 1, 0.5f}, {0.5f, 0, 0.5f},
    };
    for (const float3& v : expected) EXPECT_TRUE(has_position(p.vertices, v)) << v;
    EXPECT_TRUE(near(p.bounds.min, float3(0.5f, 0, 0), 0));
    EXPECT_TRUE(near(p.bounds.max, float3(1, 1, 1), 0));
}

TEST(PolyhedronClip, HalfBoxFaceStructure) {
    polyhedron_t p;
    p.make_box(float3(0, 0, 0), float3(1, 1, 1));
    p.clip(float4(1, 0, 0, -0.5f));
    const auto faces = face_corners(p);
    // Two triangles at x = 1 and two faces on each of the four sides along x make ten. The cut
    // itself gets no face, so the clipped polyhedron is open at x = 0.5.
    ASSERT_EQ(faces.size(), 10u);

    struct side_count_t { const char* side; int triangles, quads; };
    const side_count_t sides[] = {
        {"x0", 0, 0}, {"x1", 2, 0}, {"y0", 1, 1}, {"y1", 1, 1}, {"z0", 1, 1}, {"z1", 1, 1},
    };
    for (const side_count_t& s : sides) {
        // On a side such as z = 0, the triangle 0, 1, 2 has one corner in front and stays a
        // triangle, while 2, 1, 3 has two in front and gains two cuts, which makes it a quad.
        int triangles = 0, quads = 0;
        for (const auto& f : faces) {
            if (box_side(f) != s.side) continue;
            triangles += f.size() == 3;
            quads += f.size() == 4;
        }
        EXPECT_EQ(triangles, s.triangles) << s.side;
        EXPECT_EQ(quads, s.quads) << s.side;
    }
    // Every face keeps its winding: like the box's triangles, its normal points into the box.
    for (const auto& f : faces) {
        float3 centre;
        for (const float3& v : f) centre += v;
        centre = centre / float(f.size());
        // Measured from the box centre, a face lies 0.5 out along its own axis. The normal has a
        // part along that axis only, so the sign of the product depends on the winding and not on
        // where in the side the face sits.
        EXPECT_LT(dot(face_normal(f), centre - float3(0.5f, 0.5f, 0.5f)), 0) << box_side(f);
    }
    // The cut vertex of an edge is shared by both faces on it: no position appears twice.
    for (size_t i = 0; i < p.vertices.size(); ++i)
        for (size_t j = i + 1; j < p.vertices.size(); ++j) EXPECT_FALSE(near(p.vertices[i], p.vertices[j], 0));
}

TEST(PolyhedronClip, NothingCutOnlyReordersVertices) {
    polyhedron_t before;
    before.make_box(float3(0, 0, 0), float3(1, 1, 1));
    polyhedron_t p = before;
    // x + 5 is at least 5 on the whole box, so no vertex is dropped and the return value is false.
    EXPECT_FALSE(p.clip(float4(1, 0, 0, 5)));

    // Order of first use by the faces.
    const int order[] = {0, 1, 2, 3, 5, 7, 4, 6};
    ASSERT_EQ(p.vertices.size(), 8u);
    // The triangles 0, 1, 2, then 2, 1, 3, then 1, 5, 3 meet the old vertices in the order 0, 1,
    // 2, 3, 5, so new vertex 4 is old vertex 5. Indices kept from before a clip are stale even
    // when it returns false.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(near(p.vertices[i], before.vertices[order[i]], 0)) << i;
    // Renumbering changes the indices, so the faces are compared by the positions they lead to.
    const auto old_faces = face_corners(before);
    const auto new_faces = face_corners(p);
    ASSERT_EQ(new_faces.size(), old_faces.size());
    for (size_t f = 0; f < old_faces.size(); ++f) {
        ASSERT_EQ(new_faces[f].size(), old_faces[f].size());
        for (size_t c = 0; c < old_faces[f].size(); ++c) EXPECT_TRUE(near(new_faces[f][c], old_faces[f][c], 0));
    }
    EXPECT_TRUE(near(p.bounds.max, float3(1, 1, 1), 0));
}

TEST(PolyhedronClip, EverythingBehindLeavesEmptyInvalid) {
    polyhedron_t p;
    p.make_box(float3(0, 0, 0), float3(1, 1, 1));
    // The largest value of x - 5 on the box is -4, so every vertex goes. A full removal also
    // returns true; only the empty lists or the invalid bounds tell it from a partial one.
    EXPECT_TRUE(p.clip(float4(1, 0, 0, -5)));
    EXPECT_TRUE(p.vertices.empty());
    EXPECT_TRUE(p.faces.empty());
    EXPECT_FALSE(p.bounds.is_valid());
}

TEST(PolyhedronClip, VertexOnPlaneCountsAsOutside) {
    // One triangle: vertex 0 on the plane x = 0, vertex 1 in front, vertex 2 behind.
    polyhedron_t p;
    p.vertices = {float3(0, 0, 0), float3(1, 0, 0), float3(-1, 1, 0)};
    p.faces = {0, 1, 2, -1};
    // The corners have the distances 0, 1 and -1. Edge 1 -> 2 is cut halfway, at (0, 0.5, 0), and
    // edge 2 -> 0 at its very end, (0, 0, 0). Edge 0 -> 1 adds no cut, so the point on the plane
    // appears just once.
    EXPECT_TRUE(p.clip(float4(1, 0, 0, 0)));
    // Vertex 0 is dropped and comes back only as the cut of the edge 2 -> 0, which leads behind the plane.
    ASSERT_EQ(p.vertices.size(), 3u);
    EXPECT_TRUE(near(p.vertices[0], float3(1, 0, 0), 0));
    EXPECT_TRUE(near(p.vertices[1], float3(0, 0.5f, 0), 0));
    EXPECT_TRUE(near(p.vertices[2], float3(0, 0, 0), 0));
    EXPECT_EQ(p.faces, (std::vector<int>{0, 1, 2, -1}));

    // With nothing behind it, a vertex on the plane simply disappears.
    polyhedron_t q;
    q.vertices = {float3(0, 0, 0), float3(1, 0, 0), float3(0, 1, 0)};
    q.faces = {0, 1, 2, -1};
    EXPECT_TRUE(q.clip(float4(1, 0, 0, 0)));
    ASSERT_EQ(q.vertices.size(), 1u);
    EXPECT_TRUE(near(q.vertices[0], float3(1, 0, 0), 0));
    // A face with a single corner stays in the list, so code that reads clipped faces can't assume
    // three corners.
    EXPECT_EQ(q.faces, (std::vector<int>{0, -1}));
}

TEST(PolyDecomposerGeometry, AreaAndTurns) {
    const float2 a(0, 0), b(2, 0), c(0, 2), d(4, 0);
    // Area is twice the triangle's area, positive for counter-clockwise order: the right triangle
    // with legs of 2 has area 2 and gives 4.
    EXPECT_EQ(PolyDecomposer::Area(a, b, c), 4.0f);
    EXPECT_EQ(PolyDecomposer::Area(a, c, b), -4.0f);
    EXPECT_TRUE(PolyDecomposer::Left(a, b, c));
    EXPECT_TRUE(PolyDecomposer::Right(a, c, b));
    // Collinear: on both sides, strictly on neither.
    EXPECT_TRUE(PolyDecomposer::LeftOn(a, b, d));
    EXPECT_TRUE(PolyDecomposer::RightOn(a, b, d));
    EXPECT_FALSE(PolyDecomposer::Left(a, b, d));
    EXPECT_FALSE(PolyDecomposer::Right(a, b, d));
    EXPECT_EQ(PolyDecomposer::SquareDist(a, float2(3, 4)), 25.0f);
    // Near 1 floats lie about 1.2e-7 apart. The first sum rounds to one such step above 1 and
    // still counts as equal, the second to eight steps and does not.
    EXPECT_TRUE(PolyDecomposer::FloatEquals(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(PolyDecomposer::FloatEquals(1.0f, 1.0f + 1e-6f));
}

TEST(PolyDecomposerGeometry, AtWrapsBothWaysAndCopyGoesRound) {
    const Polygon square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    struct at_case_t { int i, expected; };
    // Negative indices need more than the % operator, as -5 % 4 is -1 in C++ where 3 is wanted.
    // The multiples 4 and -4 have to land on 0, not on the size.
    const at_case_t cases[] = {{0, 0}, {3, 3}, {4, 0}, {9, 1}, {-1, 3}, {-4, 0}, {-5, 3}, {-6, 2}};
    for (const at_case_t& c : cases) EXPECT_EQ(PolyDecomposer::At(c.i, square), square[c.expected]) << c.i;

    // Both ends are included and the walk passes the last vertex: from 2 to 0 it takes 2, 3, 0.
    // Equal ends give one vertex, and an end equal to the size repeats the first vertex at the
    // back.
    EXPECT_EQ(PolyDecomposer::Copy(2, 0, square), (Polygon{{1, 1}, {0, 1}, {0, 0}}));
    EXPECT_EQ(PolyDecomposer::Copy(1, 1, square), (Polygon{{1, 0}}));
    EXPECT_EQ(PolyDecomposer::Copy(0, 4, square), (Polygon{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}));
}

TEST(PolyDecomposerGeometry, WindingOrder) {
    Polygon clockwise = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_FLOAT_EQ(PolyDecomposer::GetSignedArea(clockwise), -1);
    EXPECT_FALSE(PolyDecomposer::IsCounterClockWise(clockwise));
    force_counter_clockwise(clockwise);
    // The whole list is reversed, so the former last vertex becomes the first and any index into
    // the polygon changes its meaning.
    EXPECT_EQ(clockwise, (Polygon{{1, 0}, {1, 1}, {0, 1}, {0, 0}}));
    EXPECT_TRUE(PolyDecomposer::IsCounterClockWise(clockwise));
    EXPECT_FLOAT_EQ(PolyDecomposer::GetSignedArea(clockwise), 1);

    Polygon pair = {{1, 0}, {0, 0}};
    // Two points enclose no area, yet they count as counter-clockwise, so forcing the order leaves
    // them as they are.
    EXPECT_TRUE(PolyDecomposer::IsCounterClockWise(pair));
    PolyDecomposer::ForceCounterClockWise(pair);
    EXPECT_EQ(pair, (Polygon{{1, 0}, {0, 0}}));
}

TEST(PolyDecomposerGeometry, LineIntersections) {
    EXPECT_TRUE(near(PolyDecomposer::LineIntersect({0, 0}, {1, 1}, {0, 2}, {1, 1}), float2(1, 1)));
    EXPECT_TRUE(near(PolyDecomposer::LineIntersect({0, 0}, {1, 0}, {5, -1}, {5, 1}), float2(5, 0))); // beyond ends
    // The same value is returned for a real crossing at the origin, so this function alone can't
    // tell the caller that the lines are parallel.
    EXPECT_EQ(PolyDecomposer::LineIntersect({0, 0}, {1, 0}, {0, 1}, {1, 1}), float2(0, 0)); // parallel

    struct segment_case_t { float2 a0, a1, b0, b1; bool crosses; };
    // Segments cross only where the point lies strictly inside both of them. In the last case the
    // second segment follows y = x - 2 and meets the first at (2, 0), halfway along it.
    const segment_case_t cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {{0, 0}, {2, 0}, {2, 0}, {3, 1}, false},   // shared end point
        {{0, 0}, {2, 0}, {0, 0}, {1, 0}, false},   // shared end point, overlapping
        {{0, 0}, {2, 0}, {1, 0}, {1, 1}, false},   // touches at an end point of one segment
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false},   // parallel
        {{0, 0}, {1, 1}, {3, 0}, {2, 1}, false},   // disjoint boxes
        {{0, 0}, {4, 0}, {1, -1}, {5, 3}, true},
    };
    for (const segment_case_t& c : cases) {
        // Starts with a value no case produces, so that a false result is seen to reset the output
        // rather than leave it alone.
        float2 out(7, 7);
        EXPECT_EQ(PolyDecomposer::LineIntersect2(c.a0, c.a1, c.b0, c.b1, out), c.crosses) << c.a0 << c.b0;
        if (!c.crosses) {
            EXPECT_EQ(out, float2(0, 0));
        }
    }
    float2 out;
    PolyDecomposer::LineIntersect2({0, 0}, {2, 2}, {0, 2}, {2, 0}, out);
    EXPECT_TRUE(near(out, float2(1, 1)));
}

TEST(PolyDecomposerGeometry, CanSeeOnlyThroughTheInside) {
    // L shape, counter-clockwise; vertex 3 (1, 1) is the reflex corner.
    const Polygon l_shape = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    // The turn from (2, 1) over (1, 1) to (1, 2) has Area -1, a right turn in a counter-clockwise
    // polygon.
    ASSERT_TRUE(PolyDecomposer::Reflex(3, l_shape));
    EXPECT_FALSE(PolyDecomposer::Reflex(0, l_shape));
    EXPECT_TRUE(PolyDecomposer::CanSee(3, 0, l_shape));
    EXPECT_TRUE(PolyDecomposer::CanSee(0, 3, l_shape));
    EXPECT_FALSE(PolyDecomposer::CanSee(3, 4, l_shape)); // along an edge
    EXPECT_FALSE(PolyDecomposer::CanSee(2, 4, l_shape)); // outside, across the notch
    EXPECT_TRUE(PolyDecomposer::CanSee(0, 2, l_shape));

    // A tooth hanging from the top edge blocks the diagonal of the square, though both of its ends open inward.
    const Polygon toothed = {{0, 0}, {4, 0}, {4, 4}, {2.5f, 4}, {2, 1}, {1.5f, 4}, {0, 4}};
    // The diagonal y = x passes above the tooth's tip at (2, 1) and enters the tooth, for instance
    // at (2.2, 2.2) on the edge from vertex 3 to 4. Looking at the corners of both ends doesn't
    // reveal this; the other edges have to be tested for crossings.
    EXPECT_FALSE(PolyDecomposer::CanSee(0, 2, toothed));
    EXPECT_TRUE(PolyDecomposer::CanSee(0, 4, toothed));
    EXPECT_TRUE(PolyDecomposer::CanSee(4, 0, toothed));
}

TEST(ConvexDecompose, ConvexQuadrilateral) {
    const Polygon quad = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    // The function takes its argument by reference and may reorder it, so a constant copy is kept
    // to compare with.
    Polygon polygon = quad;
    const auto whole = convex_decompose_2d(polygon, 8);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0], quad);

    // A convex polygon above the vertex limit is split too. The diagonal from 0 to 2 belongs to
    // both triangles, and each keeps the counter-clockwise order.
    const auto triangles = convex_decompose_2d(polygon, 3);
    ASSERT_EQ(triangles.size(), 2u);
    EXPECT_EQ(triangles[0], (Polygon{quad[0], quad[1], quad[2]}));
    EXPECT_EQ(triangles[1], (Polygon{quad[2], quad[3], quad[0]}));
}

TEST(ConvexDecompose, ClockwiseInputIsReversedInPlace) {
    Polygon polygon = {{0, 1}, {2, 1}, {2, 0}, {0, 0}};
    const auto pieces = convex_decompose_2d(polygon, 8);
    // The caller's polygon is changed, not just a working copy, which matters to anyone who keeps
    // indices into it.
    EXPECT_EQ(polygon, (Polygon{{0, 0}, {2, 0}, {2, 1}, {0, 1}}));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0], polygon);
}

TEST(ConvexDecompose, LShapeSplitsAtItsReflexCorner) {
    Polygon l_shape = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    const auto pieces = convex_decompose_2d(l_shape, 8);
    ASSERT_EQ(pieces.size(), 2u);
    float area = 0;
    for (const Polygon& piece : pieces) {
        EXPECT_TRUE(is_convex(piece));
        // Eight corners in all are the original six plus both ends of one diagonal. A cut from (1,
        // 1) to a new point on an edge would give nine.
        EXPECT_EQ(piece.size(), 4u);
        EXPECT_NE(std::find(piece.begin(), piece.end(), float2(1, 1)), piece.end());
        area += PolyDecomposer::GetSignedArea(piece);
    }
    // The 2 by 2 square without its unit notch has area 3; a gap or an overlap between the pieces
    // would change the sum.
    EXPECT_FLOAT_EQ(area, 3);
}

TEST(ConvexDecompose, SimplePolygonsGiveBoundedConvexPiecesCoveringTheArea) {
    // Star-shaped outlines: a regular polygon with alternating radii, and one with seeded random radii.
    for (int n : {5, 8, 13, 40, 121}) {
        for (int max_vertices : {3, 4, 6, 8}) {
            for (bool jagged : {false, true}) {
                Polygon polygon;
                // The seed depends only on the two loop values, so a failing outline comes out the
                // same in every run. Unsigned arithmetic lets the generator below wrap without
                // undefined behaviour.
                unsigned state = unsigned(n * 31 + max_vertices);
                for (int i = 0; i < n; ++i) {
                    state = state * 1103515245u + 12345u;
                    // Jagged radii run from 1 to 10.99. The upper bits of the state are used
                    // because the low bits of such a generator repeat after few steps.
                    const float radius = jagged ? 1 + float((state >> 16) % 1000) / 100 : (i % 2 ? 2.0f : 10.0f);
                    const float angle = 6.2831853f * float(i) / float(n);
                    polygon.push_back(float2(radius * std::cos(angle), radius * std::sin(angle)));
                }
                // Angles grow from 0 to less than a full turn, so the outline is counter-clockwise
                // and its area positive, which the relative tolerance below needs.
                const float area = PolyDecomposer::GetSignedArea(polygon);
                testsupport::LogCapture log;
                const auto pieces = convex_decompose_2d(polygon, max_vertices);
                float total = 0;
                for (const Polygon& piece : pieces) {
                    EXPECT_LE(int(piece.size()), max_vertices);
                    EXPECT_GE(piece.size(), 3u);
                    EXPECT_TRUE(is_convex(piece));
                    total += PolyDecomposer::GetSignedArea(piece);
                }
                EXPECT_NEAR(total, area, 1e-3f * area) << n << ' ' << max_vertices << ' ' << jagged;
                // A split that has to be stopped writes a log line, so silence shows that each of
                // these outlines was finished in the normal way.
                EXPECT_EQ(log.lines().size(), 0u);
            }
        }
    }
}

TEST(ConvexDecompose, TooFewPointsComeBackUnchanged) {
    Polygon empty;
    // No points give no pieces at all, while one or two points come back as a single piece.
    // Callers therefore can't rely on three corners per piece.
    EXPECT_TRUE(convex_decompose_2d(empty, 8).empty());
    Polygon point = {{1, 2}};
    EXPECT_EQ(convex_decompose_2d(point, 8), (std::vector<Polygon>{point}));
    Polygon pair = {{1, 2}, {3, 4}};
    EXPECT_EQ(convex_decompose_2d(pair, 3), (std::vector<Polygon>{pair}));
}

TEST(ConvexDecompose, MaxVerticesBelowThreeGivesTriangles) {
    const Polygon hexagon = {{2, 0}, {1, 1.7f}, {-1, 1.7f}, {-2, 0}, {-1, -1.7f}, {1, -1.7f}};
    Polygon reference = hexagon;
    const auto triangles = convex_decompose_2d(reference, 3);
    for (int max_vertices : {2, 1, 0, -5}) {
        Polygon polygon = hexagon;
        // A limit no polygon could meet is treated as 3. Each round starts from a fresh copy,
        // since the call may change its argument.
        EXPECT_EQ(convex_decompose_2d(polygon, max_vertices), triangles) << max_vertices;
    }
    // Triangulating a convex polygon with n corners gives n - 2 triangles, here 6 - 2.
    EXPECT_EQ(triangles.size(), 4u);
}

TEST(ConvexDecompose, PolygonsThatAreNotSimpleReturn) {
    struct bad_case_t { const char* name; Polygon polygon; };
    const bad_case_t cases[] = {
        {"bow-tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}},
        {"crossed quadrilateral", {{0, 2}, {2, 2}, {0, 1}, {0, 4}}},
        {"repeated points", {{0, 0}, {2, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}}},
        {"repeated point in a spike", {{3, 0}, {1, 0}, {3, 0}, {0, 1}}},
        {"all points equal", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"self-crossing star", {{0, 3}, {2, -3}, {-3, 1}, {3, 1}, {-2, -3}}},
    };
    testsupport::LogCapture quiet;
    for (const bad_case_t& c : cases) {
        for (int max_vertices : {3, 8, 2}) {
            Polygon polygon = c.polygon;
            const auto pieces = convex_decompose_2d(polygon, max_vertices);
            // For such input neither convexity nor area is promised. What holds is that the call
            // returns, that no piece is empty and that no division has produced an infinite or NaN
            // coordinate.
            for (const Polygon& piece : pieces) {
                EXPECT_FALSE(piece.empty()) << c.name;
                for (const float2& v : piece) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << c.name << v;
            }
        }
    }
}

TEST(ConvexDecompose, EndlessSplitIsStoppedWithOneLogLine) {
    // The spike folds back on itself, so its pieces never become convex.
    Polygon polygon = {{3, 0}, {1, 0}, {3, 0}, {0, 1}};
    testsupport::LogCapture log;
    const auto pieces = convex_decompose_2d(polygon, 3);
    // One line for the whole call, not one for each piece that was given up, and the pieces found
    // so far are still returned.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(pieces.empty());
}
