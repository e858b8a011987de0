// Projections, camera and mirror matrices, quaternion conversions, interpolation and sphere sampling.
#include "kxlib/Math/math3d.h"

#include "tests/support/math_compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using testsupport::near;

namespace {

constexpr float half_pi = 1.5707964f;

using testsupport::rotation_about;

// Each rotation matrix term is built from products of two components, so flipping all four signs
// leaves the rotation unchanged.
quat negated(const quat& q) { return quat(-q.x, -q.y, -q.z, -q.w); }

// q must have unit length: compose uses it as given, and a longer one would distort the axes.
float4x4 rotation_matrix(const quat& q) { return compose(affine_transform_t(float3(1, 1, 1), q, float3(0, 0, 0))); }

// Clip-space position after the division by w.
float3 project(const float3& p, const float4x4& m) {
    // With w = 1 the translation row takes part. Points must not land on clip w = 0, since the
    // next step divides by it.
    const float4 c = float4(p, 1) * m;
    return c.xyz() / c.w;
}

::testing::AssertionResult same_rotation(const quat& a, const quat& b, float eps = 1e-5f) {
    if (near(a, b, eps) || near(a, negated(b), eps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " is not the rotation " << b;
}

} // namespace

TEST(Projection, OrthoRhWithTopLeftOriginFlipsY) {
    const float w = 800, h = 600;
    // The arguments run left, right, bottom, top, near, far. Passing bottom 600 and top 0 makes y
    // come out as 1 - 2y / 600, so 0 maps to 1 and 600 to -1.
    const float4x4 m = math3d::ortho_rh(0, w, h, 0, -1, 1);
    EXPECT_TRUE(near(project(float3(0, 0, 0), m).xy(), float2(-1, 1)));
    EXPECT_TRUE(near(project(float3(w, h, 0), m).xy(), float2(1, -1)));
    EXPECT_TRUE(near(project(float3(w / 2, h / 2, 0), m).xy(), float2(0, 0)));
    EXPECT_EQ(m[0][1], 0.0f);
    EXPECT_EQ(m[3][3], 1.0f);
}

TEST(Projection, OrthoDepthRunsAlongMinusZForRhAndPlusZForLh) {
    const float4x4 rh = math3d::ortho_rh(-1, 1, -1, 1, 2, 10);
    // With near 2 and far 10, the right-handed depth is (-2z - 12) / 8: z = -2 gives (4 - 12) / 8
    // = -1. The left-handed form only changes the sign of z.
    EXPECT_FLOAT_EQ(project(float3(0, 0, -2), rh).z, -1);
    EXPECT_FLOAT_EQ(project(float3(0, 0, -10), rh).z, 1);
    const float4x4 lh = math3d::ortho_lh(-1, 1, -1, 1, 2, 10);
    EXPECT_FLOAT_EQ(project(float3(0, 0, 2), lh).z, -1);
    EXPECT_FLOAT_EQ(project(float3(0, 0, 10), lh).z, 1);
    EXPECT_FLOAT_EQ(lh[2][2], -rh[2][2]);
}

TEST(Projection, PerspectiveMapsNearAndFarToDepthRange) {
    const float4x4 m = math3d::perspective_lh(90, 1, 1, 10, true);
    const float4 near_point = float4(0, 0, 1, 1) * m;
    const float4 far_point = float4(0, 0, 10, 1) * m;
    // The depth terms are 11/9 and -20/9. At z = 1 they sum to -1, and w is 1; at z = 10 they give
    // 110/9 - 20/9 = 10, which the division by w = 10 turns into 1.
    EXPECT_FLOAT_EQ(near_point.z / near_point.w, -1);
    EXPECT_FLOAT_EQ(far_point.z / far_point.w, 1);
    EXPECT_FLOAT_EQ(far_point.w, 10); // clip w is view z
    EXPECT_NEAR(m[0][0], 1, 1e-6f);  // tan 45 degrees
    EXPECT_EQ(m[2][3], 1.0f);
    EXPECT_EQ(m[3][3], 0.0f);
    EXPECT_EQ(m[0][1], 0.0f);
    EXPECT_EQ(m[3][0], 0.0f);
}

TEST(Projection, PerspectiveFovSpansWidthOrHeight) {
    // Across the width, aspect 2: y is scaled twice as much as x.
    const float4x4 wide = math3d::perspective_lh(30, 2, 0.01f, 1000, false);
    EXPECT_FLOAT_EQ(wide[1][1], 2 * wide[0][0]);
    // The angle is in degrees and spans the whole view, so the tangent is taken of half of it, 15
    // degrees, in radians.
    EXPECT_FLOAT_EQ(wide[0][0], 1 / std::tan(0.017453292f * 15));
    // Across the height: x divided by the aspect.
    const float4x4 tall = math3d::perspective_lh(30, 2, 0.01f, 1000, true);
    EXPECT_FLOAT_EQ(tall[0][0], tall[1][1] / 2);
    // The axis that the angle spans gets the same factor either way; only the other one depends on
    // the aspect.
    EXPECT_FLOAT_EQ(tall[1][1], wide[0][0]);

    const float4x4 both = math3d::perspective_lh_fov(90, 60, 1, 10);
    EXPECT_NEAR(both[0][0], 1, 1e-6f);
    // The second angle is the vertical one: 1 / tan 30 degrees is the square root of 3.
    EXPECT_NEAR(both[1][1], std::sqrt(3.0f), 1e-5f);
    EXPECT_FLOAT_EQ(both[2][2], math3d::perspective_lh(90, 1, 1, 10, true)[2][2]);
    EXPECT_FLOAT_EQ(both[3][2], -20.0f / 9);
}

TEST(Projection, NearFarReadBackAndReplace) {
    struct near_far_case_t { float fov, aspect, n, f; bool vertical; };
    const near_far_case_t cases[] = {{30, 4.0f / 3, 0.5f, 100, false}, {90, 1, 1, 10, true}, {60, 2, 2, 50, true}};
    for (const near_far_case_t& c : cases) {
        // Both distances can be recovered from the two depth terms. For near 1 and far 10 these
        // are 11/9 and -20/9, so near is (20/9) / (11/9 + 1) = 1 and far is (20/9) / (11/9 - 1) =
        // 10.
        const float2 nf = math3d::get_near_far(math3d::perspective_lh(c.fov, c.aspect, c.n, c.f, c.vertical));
        EXPECT_NEAR(nf.x, c.n, c.n * 1e-4f);
        EXPECT_NEAR(nf.y, c.f, c.f * 1e-4f);
    }

    const float4x4 p = math3d::perspective_lh(30, 1.5f, 0.01f, 1000, false);
    const float4x4 moved = math3d::new_near_far(p, 2, 50);
    const float2 nf = math3d::get_near_far(moved);
    EXPECT_NEAR(nf.x, 2, 1e-4f);
    EXPECT_NEAR(nf.y, 50, 1e-3f);
    // Only the depth range may change: the field of view and the term that copies view z into w
    // must come through exactly.
    EXPECT_EQ(moved[0][0], p[0][0]);
    EXPECT_EQ(moved[2][3], p[2][3]);

    const float2 fov_nf = math3d::get_near_far(math3d::perspective_lh_fov(80, 50, 3, 30));
    EXPECT_NEAR(fov_nf.x, 3, 1e-4f);
    EXPECT_NEAR(fov_nf.y, 30, 1e-3f);
}

TEST(Camera, LookAtAlongZIsIdentityRotation) {
    // The result places the camera in the world and is not a view matrix: its last row is the eye
    // position itself, -5, not the negated one.
    const float4x4 m = math3d::look_at_lh(float3(0, 0, -5), float3(0, 0, 0), float3(0, 1, 0));
    EXPECT_TRUE(near(m, float4x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1)));
}

TEST(Camera, ViewMatrixPutsTargetStraightAhead) {
    const float3 eye(1, 2, 3), target(4, 6, 3);
    const float4x4 camera = math3d::look_at_lh(eye, target, float3(0, 0, 1));
    // Inverting the camera's placement gives the world-to-view matrix. The target is (3, 4, 0)
    // away from the eye, a length of 5, so it should land at depth 5 on the z axis.
    const float4x4 view = invert(camera);
    EXPECT_TRUE(near(mul4x3(target, view), float3(0, 0, 5), 1e-5f));
    // The world's up stays up on screen, and the axes form a left-handed frame.
    EXPECT_GT(mul3x3(float3(0, 0, 1), view).y, 0.99f);
    EXPECT_TRUE(near(cross(camera.axis(0), camera.axis(1)), camera.axis(2)));
}

TEST(Mirror, ReflectionAcrossPlanes) {
    struct mirror_case_t { float4 plane; float3 point, expected; };
    // A point moves by twice its plane distance against the normal. In the second case y = 3 is 2
    // above the plane y = 1, so it goes to 3 - 4 = -1.
    const mirror_case_t cases[] = {
        {float4(0, 1, 0, 0), float3(1, 2, 3), float3(1, -2, 3)},
        {float4(0, 1, 0, -1), float3(0, 3, 0), float3(0, -1, 0)},
        {float4(1, 0, 0, 2), float3(0, 5, 5), float3(-4, 5, 5)},
    };
    for (const mirror_case_t& c : cases)
        EXPECT_TRUE(near(mul4x3(c.point, math3d::reflection(c.plane)), c.expected)) << c.plane;

    // Mirroring twice across a tilted plane gives back the identity.
    const float3 n = normalize(float3(1, 2, -2));
    // The normal has to be of unit length. Otherwise the step across the plane has the wrong size
    // and two reflections do not cancel.
    const float4x4 r = math3d::reflection(float4(n, 0.7f));
    EXPECT_TRUE(near(mul(r, r), float4x4(), 1e-5f));
}

TEST(Projection, ObliquiseMovesNearPlaneOntoClipPlane) {
    const float4x4 p = math3d::perspective_lh(90, 1, 1, 100, true);
    // The plane 0.6 y + 0.8 z = 4, facing away from the camera.
    const float4 plane(0, 0.6f, 0.8f, -4);
    const float4x4 m = math3d::obliquise(p, plane);

    // Each point solves 0.6 y + 0.8 z = 4, for example 0.6 * 2 + 0.8 * 3.5 = 1.2 + 2.8. They lie
    // at different view depths, yet all must reach the near depth of -1.
    const float3 on_plane[] = {float3(0, 0, 5), float3(1, 0, 5), float3(0, 2, 3.5f), float3(-3, -1, 5.75f)};
    for (const float3& q : on_plane) EXPECT_NEAR(project(q, m).z, -1, 1e-4f) << q;
    EXPECT_GT(project(float3(0, 0, 10), m).z, -1.0f);

    // Only the depth column changes.
    for (int r = 0; r < 4; ++r) {
        // With x, y and w untouched, points keep their place on screen and only their depth
        // differs.
        EXPECT_EQ(m[r].x, p[r].x);
        EXPECT_EQ(m[r].y, p[r].y);
        EXPECT_EQ(m[r].w, p[r].w);
    }
    // The plane's orientation is taken so that the camera lies behind it.
    EXPECT_TRUE(near(math3d::obliquise(p, float4(0, -0.6f, -0.8f, 4)), m, 0));
}

TEST(QuatFromRotation, BranchesByTraceAndDiagonal) {
    struct branch_case_t { float4x4 m; quat expected; };
    const branch_case_t cases[] = {
        {float4x4(), quat(0, 0, 0, 1)},
        // Half turns: the trace is -1, the largest diagonal element picks the branch.
        {float4x4(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1), quat(1, 0, 0, 0)},
        {float4x4(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1), quat(0, 1, 0, 0)},
        {float4x4(-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), quat(0, 0, 1, 0)},
        // A third of a turn about (1, 1, 1): zero trace and a tied diagonal fall to the last branch.
        {float4x4(0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1), quat(0.5f, 0.5f, 0.5f, 0.5f)},
    };
    for (const branch_case_t& c : cases) {
        // Starts with values that no case expects, so a branch that left a component unwritten
        // would fail.
        quat q(9, 9, 9, 9);
        EXPECT_TRUE(near(q.from_rotation(c.m), c.expected)) << c.m;
        EXPECT_TRUE(near(quat(c.m), c.expected)) << c.m;
    }
}

TEST(QuatFromRotation, RecoversRotationOfEveryBranch) {
    // The first angle is small and gives a positive trace. The next three are close to a half
    // turn, so the trace is negative and the dominant axis, x, y or z in turn, decides the branch.
    const quat rotations[] = {
        rotation_about(float3(1, 2, 3), 0.4f),  rotation_about(float3(1, 0.1f, 0.2f), 3.0f),
        rotation_about(float3(0.1f, 1, 0.3f), 2.9f), rotation_about(float3(0.2f, -0.3f, 1), 3.1f),
        rotation_about(float3(-1, 1, 1), 2.0f),
    };
    for (const quat& q : rotations) {
        const float4x4 m = rotation_matrix(q);
        EXPECT_TRUE(same_rotation(quat(m), q)) << m;
        quat from_axes;
        from_axes.from_rotation(m.axis(0), m.axis(1), m.axis(2));
        // The overload taking three axes must agree exactly with the one taking a matrix, hence
        // the zero tolerance.
        EXPECT_TRUE(near(from_axes, quat(m), 0));
    }
}

TEST(QuatFromRotation, ScaledAxesGiveLongerQuaternion) {
    float4x4 m;
    m.scale(2, 2, 2);
    const quat q(m);
    // The diagonal sums to 6, so w is half the root of 6 + 1, about 1.32. Scale has to be removed
    // from a matrix first if a unit quaternion is wanted.
    EXPECT_FLOAT_EQ(q.w, 0.5f * std::sqrt(7.0f));
    EXPECT_EQ(q.x, 0.0f);
}

TEST(QuatToRotation, WritesOnlyTheAxes) {
    const quat q = rotation_about(float3(1, -1, 2), 1.3f);
    // The fourth column and last row hold marker values, so any write outside the three axes is
    // caught.
    float4x4 m(0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 1, 2, 3, 4);
    q.to_rotation(m);
    const float4x4 expected = rotation_matrix(q);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(near(m.axis(i), expected.axis(i)));
    EXPECT_EQ(m[0].w, 5.0f);
    EXPECT_EQ(m[1].w, 6.0f);
    EXPECT_EQ(m[2].w, 7.0f);
    EXPECT_TRUE(near(m[3], float4(1, 2, 3, 4), 0));

    float3 x, y, z;
    q.to_rotation_x(x);
    q.to_rotation_y(y);
    q.to_rotation_z(z);
    // The single-axis methods must give exactly what the full conversion wrote, so callers may mix
    // them freely.
    EXPECT_TRUE(near(x, m.axis(0), 0));
    EXPECT_TRUE(near(y, m.axis(1), 0));
    EXPECT_TRUE(near(z, m.axis(2), 0));
}

TEST(QuatToRotation, NormalisesALongQuaternion) {
    const quat q = rotation_about(float3(0, 0, 1), half_pi);
    float4x4 m;
    // Unlike compose, to_rotation allows for the length. Used as it is, this quaternion has z^2 =
    // 4.5, and the first element would be 1 - 2 * 4.5 = -8 instead of 0.
    quat(q.x * 3, q.y * 3, q.z * 3, q.w * 3).to_rotation(m);
    EXPECT_TRUE(near(m.axis(0), float3(0, 1, 0)));
    EXPECT_TRUE(near(m.axis(1), float3(-1, 0, 0)));
    EXPECT_TRUE(near(m.axis(2), float3(0, 0, 1)));
}

TEST(QuatEuler, EachAngleTurnsAboutItsAxis) {
    // e.x about y (heading), e.y about z (attitude), e.z about x (bank).
    EXPECT_TRUE(near(quat().from_euler(float3(0.8f, 0, 0)), rotation_about(float3(0, 1, 0), 0.8f)));
    EXPECT_TRUE(near(quat().from_euler(float3(0, 0.8f, 0)), rotation_about(float3(0, 0, 1), 0.8f)));
    EXPECT_TRUE(near(quat().from_euler(float3(0, 0, 0.8f)), rotation_about(float3(1, 0, 0), 0.8f)));
}

TEST(QuatEuler, RoundTripAwayFromPoles) {
    // The middle angle stays within a quarter turn, about 1.5708, of zero; at that limit heading
    // and bank turn about the same axis and cannot be told apart. The outer two stay within a half
    // turn, where the angles are unique.
    const float3 angles[] = {
        float3(0, 0, 0), float3(0.3f, 0.2f, 0.1f), float3(-2.5f, 1.2f, 3.0f), float3(1.0f, -1.4f, -2.0f),
        float3(3.1f, 0.5f, -3.1f),
    };
    for (const float3& e : angles) EXPECT_TRUE(near(quat().from_euler(e).to_euler(), e, 2e-4f)) << e;
}

TEST(QuatSlerp, EqualAndOppositeEndsGiveTheStart) {
    const quat a = rotation_about(float3(1, 2, 3), 0.8f);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        // Between equal ends the angle is 0, and so is the sine that the usual slerp weights
        // divide by. The result must still be the start, not NaN.
        EXPECT_TRUE(near(slerp(a, a, t), a)) << t;
        EXPECT_TRUE(near(quat::slerp(a, a, t), a)) << t;
    }
    // The ends are the same rotation with opposite signs. Blended as they stand, they would cancel
    // to zero halfway, so one sign has to be flipped first.
    EXPECT_TRUE(near(slerp(a, negated(a), 0.5f), a));
}

TEST(QuatSlerp, FollowsTheShorterArc) {
    const quat start;
    const quat end = rotation_about(float3(0, 0, 1), 1.0f);
    // The turn grows evenly with t: half of the 1 radian between the ends is 0.5, and a quarter is
    // 0.25.
    EXPECT_TRUE(near(slerp(start, end, 0.5f), rotation_about(float3(0, 0, 1), 0.5f)));
    EXPECT_TRUE(near(slerp(start, end, 0.25f), rotation_about(float3(0, 0, 1), 0.25f)));
    EXPECT_TRUE(near(slerp(start, end, 0.0f), start, 0));
    EXPECT_TRUE(near(slerp(start, end, 1.0f), end));
    // The same rotation written with the opposite sign is not the long way round.
    EXPECT_TRUE(near(slerp(start, negated(end), 0.5f), rotation_about(float3(0, 0, 1), 0.5f)));
}

TEST(MatrixLerp, InterpolatesTranslationScaleAndRotation) {
    const float4x4 a = compose(affine_transform_t(float3(1, 1, 1), quat(), float3(0, 0, 0)));
    const float4x4 b = compose(affine_transform_t(float3(1, 1, 1), rotation_about(float3(0, 1, 0), 1.2f),
                                                  float3(4, -2, 6)));
    EXPECT_TRUE(near(mlerp(a, b, 0), a));
    EXPECT_TRUE(near(mlerp(a, b, 1), b, 1e-5f));
    // Translation is averaged to (2, -1, 3) and the turn to 0.6. Blending the matrix elements
    // directly would shorten the turned axes instead of keeping unit scale.
    const float4x4 half = compose(affine_transform_t(float3(1, 1, 1), rotation_about(float3(0, 1, 0), 0.6f),
                                                     float3(2, -1, 3)));
    EXPECT_TRUE(near(mlerp(a, b, 0.5f), half, 1e-5f));

    float4x4 small, large;
    small.scale(1, 2, 1);
    large.scale(3, 4, 5);
    large.set_translate(float3(2, 2, 2));
    const float4x4 mid = mlerp(small, large, 0.5f);
    // Scales are blended per axis: (1 + 3) / 2, (2 + 4) / 2 and (1 + 5) / 2.
    EXPECT_TRUE(near(mid.get_scale(), float3(2, 3, 3)));
    EXPECT_TRUE(near(mid.translate(), float3(1, 1, 1)));
}

TEST(Sphere, HammersleyPoints) {
    float3 single;
    hammersley_sphere(&single, 1);
    // The first point has z = 2 * 0 - 1 = -1, where the circle's radius is 0, so its angle has no
    // effect.
    EXPECT_TRUE(near(single, float3(0, 0, -1)));

    std::vector<float3> four(4);
    hammersley_sphere(four.data(), 4);
    const float z[] = {-1, 0, -0.5f, 0.5f}; // radical inverses 0, 1/2, 1/4, 3/4
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(four[i].z, z[i]) << i;
    // The radius at z = -0.5 is the root of 1 - 0.25, which keeps the point on the unit sphere.
    const float r = std::sqrt(0.75f), phi = 3.1415927f * 1.25f; // i = 2: 2 pi (2 + 0.5) / 4
    EXPECT_TRUE(near(four[2], float3(r * std::cos(phi), r * std::sin(phi), -0.5f)));

    std::vector<float3> many(100);
    hammersley_sphere(many.data(), 100);
    // The radical inverse depends on the index alone, so point 1 has z = 0 for 100 points just as
    // it has for 4.
    EXPECT_EQ(many[1].z, 0.0f);
    float3 sum;
    for (const float3& p : many) {
        EXPECT_NEAR(length(p), 1, 1e-5f);
        sum += p;
    }
    // The length of the mean measures the balance: points bunched on one side would bring it close
    // to 1, while an even spread nearly cancels out.
    EXPECT_LT(length(sum / 100), 0.05f); // spread evenly: no side favoured
}
