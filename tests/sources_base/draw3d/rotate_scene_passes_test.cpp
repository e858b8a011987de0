// The walks that draw nothing of the scene: the shadow map's casting and receiving passes, the scene vertex list,
// the pick line and the segment test.
#include "sources_base/draw3d/rotate_scene_passes.h"

#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/mesh_objects.h"
#include "sources_base/draw3d/shadow.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/tlv_draws.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

using testsupport::TlvDraw;

const matrix33 unit = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const PONTTYPE origin{0, 0, 0, 0};

class ScenePasses : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        root = CreateXVBx();
    }
    void TearDown() override {
        FreeXVBx(root, true);
        Legacy_ResetAll();
    }

    // A triangle (0, 0, 0), (1, 0, 0), (0, 1, 0) scaled by size, or a mesh of the positions without faces.
    static XVOStruct* triangle(float size = 1, bool faces = true) {
        XVOStruct* mesh = AllocXVO(3, faces ? 1 : 0, 0, 0);
        mesh->vertices[1].x = size;
        mesh->vertices[2].y = size;
        if (faces) mesh->faces[0] = FaceType{0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        return mesh;
    }
    // A child of the container at pos holding model, with its own property bits (not inherited).
    static int add(XVBStruct* container, void* model, PONTTYPE pos, uint32_t own = 0) {
        matrix33 base;
        std::memcpy(base, unit, sizeof base);
        const int index = AddToXVB(&base, container, static_cast<XVOStruct*>(model));
        BoxType& slot = container->boxes[index];
        slot.pos[0] = pos.x;
        slot.pos[1] = pos.y;
        slot.pos[2] = pos.z;
        slot.properties = own;
        slot.inheritmask = ~own;
        return index;
    }
    static const scenevertex* entries() { return static_cast<const scenevertex*>(scenevertexlist); }

    XVBStruct* root;
};

// With the map's zoom 1/32 about (128, 128) a point 4096 right of the light's origin lands on the map's edge.
TEST_F(ScenePasses, CastingMeshesAreDrawnFlatAtTheirMapPixels) {
    shadowzoom = 1.0f / 32;
    shadowkp = PONTTYPE{128, 128, 0, 0};
    add(root, triangle(32), {4096, 0, 0, 0}, 0x400000);
    add(root, triangle(32), {0, 0, 0, 0}, 0x400000);
    add(root, triangle(32, false), {0, 0, 0, 0}, 0x400000);  // no faces: no draw
    add(root, triangle(32), {0, 0, 0, 0});                     // does not cast
    root->boxes[1].hidden = 1;
    const auto draws = testsupport::tlv_draws(testsupport::drawn([&] { Kockashadow(&unit, &origin, root, 15); }));
    ASSERT_EQ(draws.size(), 1u);
    const TlvDraw& d = draws[0];
    EXPECT_EQ(d.mode, 4u);
    EXPECT_EQ(d.indices, (std::vector<uint16_t>{0, 1, 2}));
    ASSERT_EQ(d.vertices.size(), 3u);
    EXPECT_FLOAT_EQ(d.vertices[0].x, 256);
    EXPECT_FLOAT_EQ(d.vertices[0].y, 128);
    EXPECT_FLOAT_EQ(d.vertices[1].x, 257);
    EXPECT_FLOAT_EQ(d.vertices[2].y, 129);
    for (const _D3DTLVERTEX& v : d.vertices) {
        EXPECT_EQ(v.z, 0.5f);
        EXPECT_EQ(v.rhw, 0.5f);
        EXPECT_EQ(v.diffuse, 0x80808080u);
        EXPECT_EQ(v.specular, 0u);
        EXPECT_EQ(v.tu1, 0);
    }
    EXPECT_FALSE(renderstate_ZENABLE || renderstate_ZWRITEENABLE || renderstate_FOGENABLE ||
                 renderstate_ALPHABLENDENABLE);
    EXPECT_EQ(stackmempointer, 0u) << "both blocks given back";
}

// Only the node given casts (the coarsest level); every level of a receiving node gets its map coordinates; a
// hidden child keeps the coordinates of its last pass; a mesh with both bits casts and receives.
TEST_F(ScenePasses, TheCoarsestLevelCastsAndEveryLevelReceives) {
    shadowzoom = 1;
    shadowkp = PONTTYPE{128, 128, 0, 0};
    XVOStruct* coarse = triangle(1);
    XVOStruct* fine = triangle(2);
    coarse->nextlevel = fine;
    add(root, coarse, {0, 0, 0, 0}, 0xC00000);
    const int hidden = add(root, triangle(1), {64, 0, 0, 0}, 0x800000);
    root->boxes[hidden].hidden = 1;
    XVOStruct* kept = reinterpret_cast<XVOStruct*>(root->boxes[hidden].mesh);
    kept->vertices[0].s = 0.125f;
    const auto draws = testsupport::tlv_draws(testsupport::drawn([&] {
        Kockashadow(&unit, &origin, root, 15);
        Kockarecshadow(&unit, &origin, root, 15);
    }));
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].vertices[1].x, 129) << "the coarse triangle";
    EXPECT_FLOAT_EQ(coarse->vertices[1].s, 129.0f / 256);
    EXPECT_FLOAT_EQ(fine->vertices[1].s, 130.0f / 256);
    EXPECT_FLOAT_EQ(fine->vertices[2].t, 130.0f / 256);
    EXPECT_FLOAT_EQ(fine->vertices[0].s, 0.5f);
    EXPECT_EQ(kept->vertices[0].s, 0.125f);
}

// Marked meshes add their world positions; the same mesh reached twice adds them twice and keeps the placement of
// its last visit; hidden or unmarked children add nothing.
TEST_F(ScenePasses, TheSceneVertexListTakesMarkedMeshesAtTheirWorldPlaces) {
    XVOStruct* shared = triangle(1);
    XVBStruct* inner = CreateXVBx();
    add(inner, shared, {0, 0, 0, 0}, 0x400);
    add(root, inner, {10, 0, 0, 0});
    matrix33 twice;
    std::memcpy(twice, unit, sizeof twice);
    for (int i = 0; i < 3; ++i) twice[i][i] = 2;
    const int second = add(root, nullptr, {0, 20, 0, 0});
    root->boxes[second].mesh = inner; // the same container a second time, scaled by 2
    std::memcpy(root->boxes[second].matrix, twice, sizeof twice);
    const int hidden = add(root, triangle(1), {0, 0, 0, 0}, 0x400);
    root->boxes[hidden].hidden = 1;
    add(root, triangle(1), {0, 0, 0, 0}); // not marked
    Kocka2(&unit, &unit, &origin, root, 1, 0, -1, 15);
    ASSERT_EQ(hanyscenevertex, 6);
    const scenevertex* e = entries();
    EXPECT_EQ(e[1].x, 11);
    EXPECT_EQ(e[1].mesh, shared);
    EXPECT_EQ(e[1].index, 1);
    EXPECT_EQ(e[4].x, 2);
    EXPECT_EQ(e[4].y, 20);
    EXPECT_EQ(e[5].y, 22);
    EXPECT_EQ(e[5].index, 2);
    EXPECT_EQ(shared->worldposition.y, 20) << "the last visit";
    EXPECT_FLOAT_EQ(shared->invmatrix[0][0], 0.5f);
    root->boxes[second].mesh = nullptr; // the container is freed once
}

// The line through egyenes1 and egyenes2 meets the nearest face to egyenes1, also one behind egyenes1; of two
// faces at one distance the first stays; a node whose origin lies farther from the line than its size is
// pruned unless bit 0x10000 is set.
TEST_F(ScenePasses, ThePickLineKeepsTheNearestHit) {
    XVBStruct* behind = CreateXVBx();
    add(behind, triangle(10), {0, 0, 0, 0}, 0x100000);
    add(root, behind, {-1, -1, -5, 0});
    XVBStruct* front = CreateXVBx();
    add(front, triangle(10), {0, 0, 0, 0}, 0x100000);
    add(root, front, {-1, -1, 20, 0});
    egyenes1 = PONTTYPE{1, 1, 0, 0};
    egyenes2 = PONTTYPE{1, 1, 10, 0};
    egyenesmetszes = 0;
    Kocka3(&unit, &origin, root, 0x1000F);
    EXPECT_TRUE(egyenesmetszes);
    EXPECT_FLOAT_EQ(egyenesmetszespont.z, -5) << "behind egyenes1, but nearer than the face at 20";

    // A second face at the same distance (5 ahead) does not replace the first.
    XVBStruct* tie = CreateXVBx();
    add(tie, triangle(20), {0, 0, 0, 0}, 0x100000);
    add(root, tie, {-2, -2, 5, 0});
    egyenesmetszes = 0;
    Kocka3(&unit, &origin, root, 0x1000F);
    EXPECT_FLOAT_EQ(egyenesmetszespont.z, -5);

    // Without bit 0x10000 a node is pruned when its origin lies farther from the line than its size (1.7 here):
    // the root at 1.4 is not, its children at 2.8 are.
    egyenesmetszes = 0;
    Kocka3(&unit, &origin, root, 0xF);
    EXPECT_FALSE(egyenesmetszes);
}

// A face between a and b blocks the segment; one beyond b does not; without bit 0x400000 nothing is tested.
TEST_F(ScenePasses, TheSegmentTest) {
    add(root, triangle(10), {-1, -1, 5, 0});
    const PONTTYPE a{0, 0, 0, 0}, b{0, 0, 10, 0}, short_b{0, 0, 3, 0};
    EXPECT_TRUE(Kocka4(&unit, &origin, root, 0x400000 | 0x10000, &a, &b));
    EXPECT_FALSE(Kocka4(&unit, &origin, root, 0x400000 | 0x10000, &a, &short_b));
    EXPECT_FALSE(Kocka4(&unit, &origin, root, 0x10000, &a, &b));
}

} // namespace
