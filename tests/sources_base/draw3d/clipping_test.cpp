// Node visibility and polygon clipping: the side-plane test by the bounding sphere, the near-plane
// classification by the box corners, and triangles clipped at the near plane and at a cut height.
#include "sources_base/draw3d/clipping.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/tlv_draws.h"

#include <gtest/gtest.h>

namespace {

// Builds a vertex with its clip code already set, since the clippers are handed vertices that
// carry their codes. zbmc is read at the call, so the view must be set up first. The comparison is
// strict: with zbmc at 105, z -104 is flagged, while -105 itself is not.
_D3DTLVERTEX at(float x, float y, float z, uint32_t colour = 0) {
    _D3DTLVERTEX v{};
    v.x = x;
    v.y = y;
    v.z = z;
    v.diffuse = colour;
    setclipcode(&v, -z < zbmc ? CLIP_NEAR : 0);
    return v;
}

// Holds a parent node and a child's box slot, both with unrotated matrices, so each case only
// changes the numbers it is about.
class Clipping : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset has to come before the view, or it would wipe the planes just set.
        Legacy_ResetAll();
        testsupport::standard_view(); // left plane 1.875 with its companion 2.125
        CreateMatrix(0, 0, 0, &parent.matrix);
        // Nonzero makes children undergo the side-plane test; with 0 they inherit being in view.
        parent.clipneeded = 1;
        CreateMatrix(0, 0, 0, &slot.matrix);
    }
    void TearDown() override { Legacy_ResetAll(); }

    spsorttype parent{};
    BoxType slot{};
};

TEST_F(Clipping, ChildrenAgainstTheSidePlanes) {
    // The first two rows bracket the limit of the left plane: 680 x 1.875 - 850 = 425 equals the
    // radius times the companion, 200 x 2.125, and is kept; 681 gives 426.875 and is culled.
    const struct {
        const char* what;
        float x, z, radius;
        uint8_t parent_clips;
        uint32_t properties;
        uint8_t culled, clipneeded;
    } cases[] = {
        {"touching the left plane", -680, -850, 200, 1, 0, 0, 0},
        {"beyond it", -681, -850, 200, 1, 0, 1, 0},
        {"far right", 5000, -850, 200, 1, 0, 1, 0},
        {"a parent wholly in view: no test", -5000, -850, 0, 0, 0, 0, 0},
        {"never tested", -5000, -850, 0, 1, 0x10000, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        parent.clipneeded = c.parent_clips;
        spsorttype child{};
        child.origin = PONTTYPE{c.x, 0, c.z, 0};
        child.properties = c.properties;
        // Neither 0 nor 1, so a call that leaves the flag unwritten fails.
        child.culled = 9;
        slot.worldsize = c.radius;
        slot.matrix[0][0] = 2;
        lathatosagvizsgalat(&parent, &child, &slot);
        EXPECT_EQ(child.culled, c.culled);
        EXPECT_EQ(child.clipneeded, c.clipneeded);
        if (!c.culled) {
            EXPECT_EQ(child.matrix[0][0], 2) << "the slot's matrix under the parent's";
        }
    }
}

TEST_F(Clipping, BoxCornersAgainstTheNearPlane) {
    // The matrix diagonal carries the box's size: scale 100 at -150 straddles the near distance of
    // 105, while scale 10 at -50 stays wholly closer. A culled box keeps its near flag but needs
    // no clipping.
    const struct {
        const char* what;
        float scale, z;
        uint8_t culled, clipneeded, nearclip;
    } cases[] = {
        {"wholly in front", 10, -1000, 0, 0, 0},
        {"partly behind", 100, -150, 0, 1, 0x20},
        {"wholly behind", 10, -50, 1, 0, 0x20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        spsorttype child{};
        CreateMatrix(0, 0, 0, &child.matrix);
        for (int i = 0; i < 3; ++i) child.matrix[i][i] = c.scale;
        child.origin = PONTTYPE{0, 0, c.z, 0};
        merrelogkibeallit(&parent, &child, &slot);
        EXPECT_EQ(child.culled, c.culled);
        EXPECT_EQ(child.clipneeded, c.clipneeded);
        EXPECT_EQ(child.nearclip, c.nearclip);
    }
    // A sphere inside the side planes whose box lies wholly closer than the near distance is culled.
    spsorttype close{};
    close.origin = PONTTYPE{0, 0, -50, 0};
    slot.worldsize = 1;
    lathatosagvizsgalat(&parent, &close, &slot);
    EXPECT_EQ(close.culled, 1);
}

TEST_F(Clipping, OneVertexBehindGivesASecondTriangleAtTheFillPosition) {
    // Three spare places follow the triangle, because the clipper writes the second one at the
    // fill position.
    _D3DTLVERTEX buffer[6] = {at(0, 0, -50), at(15, 0, -200), at(0, 15, -200)};
    int fill = 3;
    int32_t codes = 0;
    EXPECT_EQ(clippolygon(buffer, CLIP_NEAR, 0, &fill, &codes), 1);
    EXPECT_EQ(fill, 6);
    // On A-B at t = 55 / 150, and A moved onto A-C.
    EXPECT_FLOAT_EQ(buffer[3].x, 5.5f);
    EXPECT_FLOAT_EQ(buffer[3].z, -105);
    EXPECT_FLOAT_EQ(buffer[0].y, 5.5f);
    EXPECT_FLOAT_EQ(buffer[0].x, 0);
    // The second triangle is the new point on A-B, the moved A and the old B; it shares the moved
    // A with the first, so no gap opens.
    EXPECT_FLOAT_EQ(buffer[4].y, buffer[0].y);
    EXPECT_FLOAT_EQ(buffer[5].x, 15);
    EXPECT_EQ(clipcode(&buffer[0]), 0);
    EXPECT_EQ(codes, 0);
}

TEST_F(Clipping, TwoThreeOrNoVerticesBehind) {
    _D3DTLVERTEX two[3] = {at(0, 0, -50), at(15, 0, -50), at(0, 15, -200)};
    int fill = 3;
    EXPECT_EQ(clippolygon(two, CLIP_NEAR, 0, &fill, nullptr), 0);
    EXPECT_EQ(fill, 3);
    // Each vertex behind slides along its own edge to C, by the same 55 / 150: x goes from 15 to
    // 9.5 for the second.
    EXPECT_FLOAT_EQ(two[0].z, -105);
    EXPECT_FLOAT_EQ(two[0].y, 5.5f);
    EXPECT_FLOAT_EQ(two[1].x, 9.5f);
    EXPECT_FLOAT_EQ(two[2].z, -200);

    _D3DTLVERTEX three[3] = {at(1, 1, -50), at(15, 0, -50), at(0, 15, -10)};
    EXPECT_EQ(clippolygon(three, CLIP_NEAR, 0, &fill, nullptr), 0);
    for (const _D3DTLVERTEX& v : three) {
        EXPECT_EQ(v.x, 0);
        EXPECT_EQ(v.z, zclip) << "a triangle of no area, still three vertices";
        EXPECT_EQ(clipcode(&v), 0);
    }

    _D3DTLVERTEX none[3] = {at(1, 1, -500), at(15, 0, -500), at(0, 15, -500)};
    EXPECT_EQ(clippolygon(none, CLIP_NEAR, 0, &fill, nullptr), 0);
    EXPECT_EQ(none[0].x, 1);
}

TEST_F(Clipping, ColoursAndTexturePairsAlongTheEdge) {
    // The near distance of 105 lies midway between depths 5 and 205. Each colour byte is scaled
    // separately, alpha included: 0x80 gives 0x40 and 0x40 gives 0x20.
    _D3DTLVERTEX a = at(0, 0, -5, 0x00000000), b = at(0, 0, -205, 0x80FF40FF);
    a.tu2 = 0;
    b.tu2 = 1;
    b.tu1 = 1;
    b.specular = 0xFF;
    _D3DTLVERTEX out{};
    cliptlvertex(&out, &a, &b, CLIP_NEAR, nullptr); // t = 0.5
    EXPECT_EQ(out.diffuse, 0x407F207Fu) << "c = 128: 128 x 255 / 256 = 127";
    EXPECT_EQ(out.specular, 0x7Fu);
    EXPECT_FLOAT_EQ(out.tu1, 0.5f);
    EXPECT_FLOAT_EQ(out.tu2, 0) << "the second pair stays";
    shadowcliptlvertex(&out, &a, &b, CLIP_NEAR, nullptr);
    EXPECT_FLOAT_EQ(out.tu2, 0.5f) << "shadow coordinates too";
    // Downwards the division truncates toward zero.
    cliptlvertex(&out, &b, &a, CLIP_NEAR, nullptr);
    EXPECT_EQ(out.diffuse & 0xFF, 0x80u) << "255 + 128 x -255 / 256 = 255 - 127";
}

TEST_F(Clipping, TheCutPlaneKeepsWhatIsAtOrAboveTheHeight) {
    // With this matrix and unit divisors the cut value is simply x, so only the first corner lies
    // below 5.
    CreateMatrix(0, 0, 0, &invcmatrix);
    clipdivhor = clipdivver = 1;
    spsorttype node{};
    node.cutheight = 5;
    _D3DTLVERTEX buffer[6] = {at(0, 0, -200), at(10, 0, -200), at(10, 10, -200)};
    int fill = 3;
    int32_t codes = 0;
    EXPECT_EQ(clippolygonvagashatar(buffer, 0, &fill, &node, &codes), 1);
    EXPECT_FLOAT_EQ(buffer[3].x, 5);
    EXPECT_FLOAT_EQ(buffer[0].x, 5);
    EXPECT_FLOAT_EQ(buffer[0].y, 5);
    EXPECT_EQ(codes, 0);

    // Points made at the cut plane may lie behind the near plane: their code is reported for the next clip.
    _D3DTLVERTEX close[6] = {at(0, 0, -50), at(10, 0, -50), at(10, 10, -50)};
    // The previous clip advanced fill to 6; it must again point just past the triangle.
    fill = 3;
    clippolygonvagashatar(close, 0, &fill, &node, &codes);
    EXPECT_EQ(codes, CLIP_NEAR);
    EXPECT_EQ(clipcode(&close[3]), CLIP_NEAR);
}

} // namespace
