// Polyhedron box, transform and plane clipping; convex decomposition of 2D polygons by splitting at reflex corners.
#include "kxlib/Math/polyhedron.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The twelve triangles of make_box, two per side, in the box's corner numbering.
constexpr int box_faces[48] = {
    0, 1, 2, -1, 2, 1, 3, -1, // z = min
    1, 5, 3, -1, 3, 5, 7, -1, // x = max
    5, 4, 7, -1, 7, 4, 6, -1, // z = max
    4, 0, 6, -1, 6, 0, 2, -1, // x = min
    2, 3, 6, -1, 6, 3, 7, -1, // y = max
    1, 0, 5, -1, 5, 0, 4, -1, // y = min
};

constexpr float float_epsilon = 1.1920929e-7f;

} // namespace

void polyhedron_t::make_box(const float3& min, const float3& max) {
    // Leftovers of an earlier shape go first: box_faces holds the indices 0 to 7, which only fit
    // corners placed at the front of an empty list.
    kx_clear(*this);
    vertices.reserve(8);
    for (int k = 0; k < 8; ++k)
        vertices.push_back(float3((k & 1) ? max.x : min.x, (k & 2) ? max.y : min.y, (k & 4) ? max.z : min.z));
    faces.assign(std::begin(box_faces), std::end(box_faces));
    calculate_aabb();
}

void polyhedron_t::transform(const float4x4& m) {
    for (float3& v : vertices) {
        const float4 p = float4(v, 1) * m;
        v = p.xyz() / p.w;
    }
    // The box is rebuilt from the moved points, as a turned box is no longer aligned to the axes.
    // faces hold indices and need no change.
    calculate_aabb();
}

void polyhedron_t::calculate_aabb() {
    bounds.invalidate();
    for (const float3& v : vertices) bounds.extend(v);
}

// Walks each face edge by edge into new lists: corners in front of the plane are kept, and each
// edge that changes side gets a cut point. The old lists stay untouched until the final swap,
// because later faces still read them.
bool polyhedron_t::clip(const float4& plane) {
    struct cut_edge_t {
        int a, b;  // old vertex indices
        int index; // the new vertex made on the edge
    };

    bounds.invalidate();
    bool clipped = false;
    std::vector<float3> new_vertices;
    std::vector<int> new_faces;
    // Old index to new index, -1 while not copied. Corners shared by several faces are copied
    // once, and vertices without a kept corner drop out.
    std::vector<int> remap(vertices.size(), -1);
    std::vector<cut_edge_t> cut_edges;

    size_t start = 0;
    while (start < faces.size()) {
        size_t end = start;
        while (end < faces.size() && faces[end] != -1) ++end;
        const size_t corners = end - start;
        const size_t face_begin = new_faces.size();

        for (size_t c = 0; c < corners; ++c) {
            const int i0 = faces[start + c];
            const int i1 = faces[start + (c + 1) % corners];
            const float3& p0 = vertices[i0];
            const float3& p1 = vertices[i1];
            const float d0 = plane_distance(plane, p0);
            const float d1 = plane_distance(plane, p1);

            if (d0 > 0) {
                if (remap[i0] == -1) {
                    remap[i0] = int(new_vertices.size());
                    new_vertices.push_back(p0);
                    bounds.extend(p0);
                }
                new_faces.push_back(remap[i0]);
            } else {
                clipped = true;
            }

            if (sign(d0) != sign(d1)) {
                clipped = true;
                int cut = -1;
                // A neighbouring face may run along the same edge in the other direction, so both
                // orders are compared. Reusing the earlier cut lets the faces share one vertex.
                for (const cut_edge_t& e : cut_edges) {
                    if ((e.a == i0 && e.b == i1) || (e.a == i1 && e.b == i0)) {
                        cut = e.index;
                        break;
                    }
                }
                if (cut == -1) {
                    const float3 edge = p1 - p0;
                    // The distance changes by dot(normal, edge) along the edge, so d0 = 3 with a
                    // change of -4 puts the cut at 3/4 of the way from p0.
                    const float3 q = p0 + edge * (d0 / -dot(plane.xyz(), edge));
                    cut = int(new_vertices.size());
                    new_vertices.push_back(q);
                    bounds.extend(q);
                    cut_edges.push_back({i0, i1, cut});
                }
                new_faces.push_back(cut);
            }
        }

        // A face wholly behind the plane added nothing; a lone -1 would read as a face without
        // corners.
        if (new_faces.size() != face_begin) new_faces.push_back(-1);
        start = end + 1;
    }

    vertices.swap(new_vertices);
    faces.swap(new_faces);
    return clipped;
}

float PolyDecomposer::Area(const float2& a, const float2& b, const float2& c) {
    return a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y);
}

const float2& PolyDecomposer::At(int i, const Polygon& polygon) {
    static const float2 none;
    const int n = int(polygon.size());
    if (n == 0) return none; // nothing to wrap into
    // C++ keeps the sign of a negative remainder, hence the second form: with five vertices, -1
    // gives 5 - 0 - 1 = 4, and -6 gives 4 again.
    return i >= 0 ? polygon[i % n] : polygon[n - ((-i - 1) % n) - 1];
}

bool PolyDecomposer::Right(int i, const Polygon& polygon) {
    return Right(At(i - 1, polygon), At(i, polygon), At(i + 1, polygon));
}

float PolyDecomposer::SquareDist(const float2& a, const float2& b) { return length2(b - a); }

float PolyDecomposer::GetSignedArea(const Polygon& polygon) {
    const size_t n = polygon.size();
    // Shoelace sum: the counter-clockwise unit square adds up to 2 and returns 1, the clockwise
    // one -1. An empty polygon returns 0 without reaching the modulo.
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
        const float2& p = polygon[i];
        const float2& q = polygon[(i + 1) % n];
        area += p.x * q.y - p.y * q.x;
    }
    return area * 0.5f;
}

bool PolyDecomposer::IsCounterClockWise(const Polygon& polygon) {
    return polygon.size() <= 2 || GetSignedArea(polygon) > 0;
}

void PolyDecomposer::ForceCounterClockWise(Polygon& polygon) {
    if (!IsCounterClockWise(polygon)) std::reverse(polygon.begin(), polygon.end());
}

// Raises j by n until it is not below i and lets At wrap: with five vertices, 3 to 1 becomes 3 to
// 6 and yields 3, 4, 0, 1.
PolyDecomposer::Polygon PolyDecomposer::Copy(int i, int j, const Polygon& polygon) {
    Polygon result;
    const int n = int(polygon.size());
    if (n == 0) return result;
    while (j < i) j += n;
    result.reserve(size_t(j - i + 1));
    for (; i <= j; ++i) result.push_back(At(i, polygon));
    return result;
}

bool PolyDecomposer::FloatEquals(float a, float b) { return std::fabs(a - b) <= float_epsilon; }

float2 PolyDecomposer::LineIntersect(const float2& p1, const float2& p2, const float2& q1, const float2& q2) {
    // Each line becomes a*x + b*y = c, and Cramer's rule solves the pair: (0, 0)-(2, 0) and (1,
    // -1)-(1, 1) give det 4 and the point (1, 0).
    const float a1 = p2.y - p1.y, b1 = p1.x - p2.x, c1 = a1 * p1.x + b1 * p1.y;
    const float a2 = q2.y - q1.y, b2 = q1.x - q2.x, c2 = a2 * q1.x + b2 * q1.y;
    const float det = a1 * b2 - a2 * b1;
    if (FloatEquals(det, 0)) return float2(0, 0);
    return float2((b2 * c1 - b1 * c2) / det, (a1 * c2 - a2 * c1) / det);
}

bool PolyDecomposer::LineIntersect2(const float2& a0, const float2& a1, const float2& b0, const float2& b1,
                                    float2& out) {
    out = float2(0, 0);
    if (a0 == b0 || a0 == b1 || a1 == b0 || a1 == b1) return false;
    if (kxmin(b0.x, b1.x) > kxmax(a0.x, a1.x) || kxmin(a0.x, a1.x) > kxmax(b0.x, b1.x) ||
        kxmin(b0.y, b1.y) > kxmax(a0.y, a1.y) || kxmin(a0.y, a1.y) > kxmax(b0.y, b1.y))
        return false;

    const float denom = (b1.y - b0.y) * (a1.x - a0.x) - (b1.x - b0.x) * (a1.y - a0.y);
    if (std::fabs(denom) < float_epsilon) return false;
    // ua is the position of the crossing along a, ub along b. For (0, 0)-(2, 2) against (0, 2)-(2,
    // 0) denom is -8, both are 0.5 and out is (1, 1).
    const float ua = ((b1.x - b0.x) * (a0.y - b0.y) - (b1.y - b0.y) * (a0.x - b0.x)) / denom;
    if (!(ua > 0 && ua < 1)) return false;
    const float ub = ((a1.x - a0.x) * (a0.y - b0.y) - (a1.y - a0.y) * (a0.x - b0.x)) / denom;
    if (!(ub > 0 && ub < 1)) return false;
    out = a0 + (a1 - a0) * ua;
    return true;
}

bool PolyDecomposer::CanSee(int i, int j, const Polygon& polygon) {
    // Does the diagonal leave vertex a into the polygon's inside?
    const auto leaves_inward = [&polygon](int a, int b) {
        const float2& pa = At(a, polygon);
        const float2& prev = At(a - 1, polygon);
        const float2& next = At(a + 1, polygon);
        const float2& pb = At(b, polygon);
        // At a reflex corner the diagonal is outside only within the narrow outer wedge, so both
        // tests must hold; at a convex corner one suffices. The vertex itself and its neighbours
        // fail either way.
        if (Reflex(a, polygon)) return !(LeftOn(pa, prev, pb) && RightOn(pa, next, pb));
        return !(RightOn(pa, next, pb) || LeftOn(pa, prev, pb));
    };
    if (!leaves_inward(i, j) || !leaves_inward(j, i)) return false;

    const int n = int(polygon.size());
    float2 crossing;
    for (int k = 0; k < n; ++k) {
        const int k1 = (k + 1) % n;
        // These edges meet the diagonal at its own ends. When split_at_reflex passes a j beyond n
        // the comparison misses them, but LineIntersect2 returns false for a shared end point.
        if (k == i || k == j || k1 == i || k1 == j) continue;
        if (LineIntersect2(At(i, polygon), At(j, polygon), At(k, polygon), At(k1, polygon), crossing)) return false;
    }
    return true;
}

namespace {

using Polygon = PolyDecomposer::Polygon;
using P = PolyDecomposer;

// One instance serves the whole recursion. The limits stay fixed, and gave_up, once set in some
// branch, stays set until ConvexPartition reads it.
struct partition_state_t {
    int max_vertices;
    int depth_limit;
    bool gave_up;
};

std::vector<Polygon> partition(Polygon& polygon, partition_state_t& state, int depth);

// Partition of both pieces, one after the other.
std::vector<Polygon> partition_pair(Polygon& lower, Polygon& upper, partition_state_t& state, int depth) {
    std::vector<Polygon> result = partition(lower, state, depth + 1);
    std::vector<Polygon> rest = partition(upper, state, depth + 1);
    for (Polygon& p : rest) result.push_back(std::move(p));
    return result;
}

// Removes the reflex corner i by cutting from it. Prolonging both edges at i through the polygon
// marks off the stretch lower_index to upper_index, where a partner vertex is sought; if the
// stretch is empty, a new point is made.
std::vector<Polygon> split_at_reflex(const Polygon& polygon, int i, partition_state_t& state, int depth) {
    const int n = int(polygon.size());
    float2 lower_int(0, 0), upper_int(0, 0);
    int lower_index = 0, upper_index = 0;
    float lower_dist = kx_float_max, upper_dist = kx_float_max;
    const auto at = [&polygon](int k) -> const float2& { return P::At(k, polygon); };

    // The nearest edges hit by the two edges at i extended through the polygon.
    for (int j = 0; j < n; ++j) {
        // Vertex j is strictly left of the line and j - 1 is not, so the edge cannot be parallel
        // to it. The Right test below drops hits behind i.
        if (P::Left(at(i - 1), at(i), at(j)) && P::RightOn(at(i - 1), at(i), at(j - 1))) {
            const float2 p = P::LineIntersect(at(i - 1), at(i), at(j), at(j - 1));
            if (P::Right(at(i + 1), at(i), p)) {
                const float d = P::SquareDist(at(i), p);
                if (d < lower_dist) {
                    lower_dist = d;
                    lower_int = p;
                    lower_index = j;
                }
            }
        }
        if (P::Left(at(i + 1), at(i), at(j + 1)) && P::RightOn(at(i + 1), at(i), at(j))) {
            const float2 p = P::LineIntersect(at(i + 1), at(i), at(j), at(j + 1));
            if (P::Left(at(i - 1), at(i), p)) {
                const float d = P::SquareDist(at(i), p);
                if (d < upper_dist) {
                    upper_dist = d;
                    upper_index = j;
                    upper_int = p;
                }
            }
        }
    }

    Polygon lower, upper;
    if (lower_index == (upper_index + 1) % n) {
        // Both rays hit the same edge: split there at a new point.
        const float2 sp = (lower_int + upper_int) / 2;
        // Each piece closes through sp: lower runs from i to upper_index, upper from lower_index
        // round to i.
        lower = P::Copy(i, upper_index, polygon);
        lower.push_back(sp);
        upper = P::Copy(lower_index, i, polygon);
        upper.push_back(sp);
    } else {
        // Connect to the visible vertex that resolves most, reflex vertices first, nearer ones on ties.
        int best = lower_index;
        double best_score = 0;
        while (upper_index < lower_index) upper_index += n;
        // upper_index is unrolled past the end: with six vertices, 4 to 1 becomes 4 to 7, and At,
        // CanSee and Copy wrap the larger indices.
        for (int j = lower_index; j <= upper_index; ++j) {
            if (!P::CanSee(i, j, polygon)) continue;
            // This term is at most 1, so the class added below weighs more: a squared distance of
            // 3 gives 0.25 and totals of 3.25, 2.25 or 1.25.
            double score = 1.0 / (double(P::SquareDist(at(i), at(j))) + 1.0);
            if (P::Reflex(j, polygon)) {
                // Here i also lies between the prolonged edges of j, so one diagonal resolves both
                // reflex corners.
                if (P::RightOn(at(j - 1), at(j), at(i)) && P::LeftOn(at(j + 1), at(j), at(i)))
                    score += 3;
                else
                    score += 2;
            } else {
                score += 1;
            }
            if (score > best_score) {
                best = j;
                best_score = score;
            }
        }
        lower = P::Copy(i, best, polygon);
        upper = P::Copy(best, i, polygon);
    }
    return partition_pair(lower, upper, state, depth);
}

std::vector<Polygon> partition(Polygon& polygon, partition_state_t& state, int depth) {
    // Reflex means a right turn, which marks an inward corner only in counter-clockwise order.
    P::ForceCounterClockWise(polygon);
    const int n = int(polygon.size());
    std::vector<Polygon> result;
    if (n < 3) {
        // Nothing to split; an empty polygon leaves no piece.
        if (n > 0) result.push_back(polygon);
        return result;
    }
    // A polygon that is not simple can split into pieces that never become convex: stop and keep it whole.
    if (depth > state.depth_limit) {
        state.gave_up = true;
        result.push_back(polygon);
        return result;
    }

    int reflex = -1;
    for (int i = 0; i < n && reflex < 0; ++i)
        if (P::Reflex(i, polygon)) reflex = i;
    if (reflex >= 0) {
        result = split_at_reflex(polygon, reflex, state, depth);
    } else {
        if (n > state.max_vertices) {
            // Both halves keep vertices 0 and n / 2: ten vertices with a limit of eight become 0
            // to 5 and 5 to 9 plus 0, six each.
            Polygon lower = P::Copy(0, n / 2, polygon);
            Polygon upper = P::Copy(n / 2, 0, polygon);
            result = partition_pair(lower, upper, state, depth);
        } else {
            result.push_back(polygon);
        }
    }

    for (size_t k = result.size(); k-- > 0;)
        if (result[k].empty()) result.erase(result.begin() + std::ptrdiff_t(k));
    return result;
}

} // namespace

std::vector<PolyDecomposer::Polygon> PolyDecomposer::ConvexPartition(Polygon& polygon, int max_vertices) {
    // Fewer than three corners per piece can never be reached and would split forever: ask for triangles.
    // Each split of a simple polygon removes a reflex corner or halves a convex piece, so its recursion stays
    // well inside twice its size; deeper means the outline crosses or repeats itself.
    partition_state_t state{kxmax(max_vertices, 3), 2 * int(polygon.size()) + 32, false};
    // Ten points allow a depth of 52. Several branches may hit the limit, yet the flag leads to
    // one log line.
    std::vector<Polygon> result = partition(polygon, state, 0);
    if (state.gave_up)
        SDL_Log("convex_decompose_2d: polygon of %d points is not simple, left partly unsplit",
                int(polygon.size()));
    return result;
}

std::vector<std::vector<float2>> convex_decompose_2d(std::vector<float2>& polygon, int max_vertices) {
    return PolyDecomposer::ConvexPartition(polygon, max_vertices);
}

void force_counter_clockwise(std::vector<float2>& polygon) { PolyDecomposer::ForceCounterClockWise(polygon); }
