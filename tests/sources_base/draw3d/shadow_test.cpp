// The shadow map: the pass into the shadow target along the fixed light direction with the screen's camera kept,
// nothing at all with shadows off, the map coordinates of a receiving point, and the receivers' emitters.
#include "sources_base/draw3d/shadow.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/emitters.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/mesh_objects.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_bounds.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/main.h"
#include "tests/support/tlv_draws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Drives the shadow code through the global state it shares with the renderer and checks the
// recorded draw commands. Two tests run the whole pass, with the shadow flag on and off, one maps
// single points, and the last calls the receivers' emitters directly, with map coordinates set by
// hand in place of those the pass would store in the vertices. A reset runs before and after each
// test, and the shadow flag is put back to the value it had at the start.
class Shadow : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        saved = QTV_USE_SHADOW;
    }
    void TearDown() override {
        QTV_USE_SHADOW = saved;
        Legacy_ResetAll();
    }
    // The targets the pass selects, in order.
    static std::vector<uint64_t> targets(const std::vector<testsupport::RecordedBatch>& batches) {
        std::vector<uint64_t> out;
        for (const auto& batch : batches)
            for (const auto& c : batch)
                if (c.name == "glSetTarget") out.push_back(c.p[0]);
        return out;
    }
    bool saved = true;
};

TEST_F(Shadow, APassViewsAlongTheLightIntoTheShadowTargetAndKeepsTheCamera) {
    QTV_USE_SHADOW = true;
    kamerapont = PONTTYPE{1, 2, 3, 0};
    forgaspont = PONTTYPE{4, 5, 6, 0};
    // One triangle of the scene casts and receives.
    CreateMainXVB();
    XVOStruct* mesh = AllocXVO(3, 1, 0, 0);
    // Vertex 0 stays at the world origin, which the centre checks below rely on.
    mesh->vertices[1].x = mesh->vertices[2].y = 1;
    mesh->faces[0] = FaceType{0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    matrix33 base{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const int slot = AddToXVB(&base, mainparentxvb, mesh);
    mainparentxvb->boxes[slot].properties = 0xC00000;
    // The mask is the complement of the two bits set above, so the slot's own values count for
    // them and not the parent's.
    mainparentxvb->boxes[slot].inheritmask = ~0xC00000u;
    // A value outside the map's 0 to 1 range, so the 0.5 found later must have been written by the
    // pass.
    mesh->vertices[0].s = -1;
    const auto batches = testsupport::drawn([] { rendershadowmap(); });
    EXPECT_EQ(targets(batches), (std::vector<uint64_t>{1, 0}));
    const auto draws = testsupport::tlv_draws(batches);
    ASSERT_EQ(draws.size(), 1u) << "the caster, into the shadow target";
    EXPECT_EQ(draws[0].vertices[0].diffuse, 0x80808080u);
    EXPECT_FLOAT_EQ(draws[0].vertices[0].x, 128) << "the world origin at the map's centre";
    EXPECT_FLOAT_EQ(mesh->vertices[0].s, 0.5f) << "the receiver's map coordinates";
    // The scene outlives this mesh, so its slot must let go of the pointer before the mesh is
    // freed.
    mainparentxvb->boxes[slot].mesh = nullptr;
    FreeXVOx(mesh);
    const float third = 1 / std::sqrt(3.0f);
    EXPECT_FLOAT_EQ(fenyegyenes.x, third);
    EXPECT_FLOAT_EQ(fenyegyenes.z, third);
    EXPECT_NEAR(ffe.x, 1.7320508f, 1e-5);
    EXPECT_FLOAT_EQ(ffe.y, 0.70710677f);
    EXPECT_EQ(kamerapont.x, 1);
    EXPECT_EQ(forgaspont.z, 6);
    // The light camera looks along the light: the light direction lies on the camera's -z axis.
    PONTTYPE along;
    // The camera points are back to the screen's by now, but cmatrix still holds the light
    // camera's rotation.
    rotatepointmatrix(&fenyegyenes, &along, &cmatrix);
    EXPECT_NEAR(along.z, -1, 1e-5);
    // The inverse of a rotation is its transpose, so an element equals its mirror across the
    // diagonal.
    EXPECT_FLOAT_EQ(shadowinvmatrix[0][1], cmatrix[1][0]);
}

TEST_F(Shadow, WithShadowsOffNothingChanges) {
    QTV_USE_SHADOW = false;
    kamerapont = PONTTYPE{1, 2, 3, 0};
    const auto batches = testsupport::drawn([] { rendershadowmap(); });
    EXPECT_TRUE(targets(batches).empty());
    // A pass that runs sets this to 1/sqrt(3); zero shows that it stopped before choosing a light
    // direction.
    EXPECT_EQ(fenyegyenes.x, 0);
    EXPECT_EQ(kamerapont.x, 1);
}

TEST_F(Shadow, MapCoordinatesOfReceivingPoints) {
    // The map spans 8192 units around the origin: y = 2048 gives 0.5 + 2048 / 8192 = 0.75.
    const struct {
        float x, y;
        float s, t;
    } cases[] = {{0, 0, 0.5f, 0.5f}, {4096, 0, 1.0f, 0.5f}, {-4096, 2048, 0, 0.75f}};
    for (const auto& c : cases) {
        const PONTTYPE p{c.x, c.y, 0, 0};
        float s = -1, t = -1;
        shadow_map_coordinates(&p, &s, &t);
        EXPECT_FLOAT_EQ(s, c.s) << c.x;
        EXPECT_FLOAT_EQ(t, c.t) << c.y;
    }
}

TEST_F(Shadow, ReceiversCarryTheirMapCoordinatesAsTheSecondPair) {
    testsupport::standard_view();
    XVOStruct* mesh = AllocXVO(3, 1, 1, 0);
    const float corners[3][2] = {{0, 0}, {10, 0}, {0, 10}};
    for (int i = 0; i < 3; ++i) {
        mesh->vertices[i].x = corners[i][0];
        mesh->vertices[i].y = corners[i][1];
        mesh->vertices[i].s = 0.25f * float(i);
        mesh->vertices[i].t = 0.5f;
    }
    mesh->faces[0] = FaceType{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 0, 0, 0, 0};
    CalcCullPoints(mesh);
    spsorttype node{};
    CreateMatrix(0, 0, 0, &node.matrix);
    node.origin = PONTTYPE{0, 0, -600, 0};
    node.properties = 0x800A6; // pinned depth and picking
    node.testfrustum = 1;
    std::vector<PONTTYPE> scratch(3);
    for (auto fn : {shadowkirak2, shadowkirak}) {
            // Each emitter gets a fresh copy of the node, so changes made through the pointer by
            // the first cannot reach the second.
            spsorttype record = node;
        const auto draws = testsupport::tlv_draws(testsupport::drawn([&] {
            ++stamp;
            aktmat = -1;
            fn(&record, 1, mesh->vertices, scratch.data(), mesh->normals, mesh->uvs, mesh->faces, mesh);
        }));
        ASSERT_EQ(draws.size(), 1u);
        ASSERT_EQ(draws[0].vertices.size(), 3u);
        EXPECT_FLOAT_EQ(draws[0].vertices[1].tu2, 0.25f);
        EXPECT_FLOAT_EQ(draws[0].vertices[2].tv2, 0.5f);
        for (const _D3DTLVERTEX& v : draws[0].vertices) EXPECT_TRUE(v.z == 0.5f && v.rhw == 0.5f) << "pinned";
    }
    // Clipped at the near plane, both pairs are interpolated.
    mesh->vertices[0].z = 550; // depth -50
    // The cull points were worked out with this corner at z 0, so they are computed again once it
    // has moved.
    CalcCullPoints(mesh);
    // The same bits without 0x80000 and 0x80, so depth is no longer pinned and nothing is picked.
    node.properties = 0x26;
    spsorttype record = node;
    const auto draws = testsupport::tlv_draws(testsupport::drawn([&] {
        ++stamp;
        shadowkirak(&record, 1, mesh->vertices, scratch.data(), mesh->normals, mesh->uvs, mesh->faces, mesh);
    }));
    ASSERT_EQ(draws.size(), 1u);
    // Cutting one corner off the triangle leaves four corners, drawn as two triangles.
    ASSERT_EQ(draws[0].vertices.size(), 6u);
    const float t = 55.0f / 550.0f; // the point on a-b where a's depth -50 reaches -105
    // With t = 0.1, s runs from 0 at a towards 0.25 at b, which gives 0.025 at the cut.
    EXPECT_NEAR(draws[0].vertices[3].tu2, 0.25f * t, 1e-5);
    FreeXVOx(mesh);
}

} // namespace
