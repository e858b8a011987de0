// The scene walk: callbacks of hidden and culled children, children in camera space, depth order, levels of
// detail, animation keys, lights and the main light list, the pick pre-test and the triangle pick, the black
// overdraw, the render state of a mesh and the frame stack after a walk.
#include "sources_base/draw3d/rotate_walk.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/emitters.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/mesh_objects.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_bounds.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/shell/console.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/mesh_fixtures.h"
#include "tests/support/tlv_draws.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using testsupport::TlvDraw;

std::vector<int> called;
template <int N> void note() { called.push_back(N); }
void (*const callbacks[])() = {note<0>, note<1>, note<2>, note<3>, note<4>};

void identity(matrix33& m, float scale = 1) {
    std::memset(m, 0, sizeof m);
    for (int i = 0; i < 3; ++i) m[i][i] = scale;
}

class SceneWalk : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::standard_view();
        called.clear();
        root = CreateXVBx();
    }
    void TearDown() override {
        FreeXVBx(root, true);
        called.clear();
        Legacy_ResetAll();
    }

    // A child slot of the container holding model (may be null) at pos, scaled, with a callback.
    static int add(XVBStruct* container, void* model, PONTTYPE pos, float scale = 1, int callback = -1) {
        matrix33 base;
        identity(base, scale);
        const int index = AddToXVB(&base, container, static_cast<XVOStruct*>(model));
        BoxType& slot = container->boxes[index];
        slot.pos[0] = pos.x;
        slot.pos[1] = pos.y;
        slot.pos[2] = pos.z;
        slot.mesh = static_cast<XVBStruct*>(model);
        slot.inheritmask = 0xFFFFFFFF;
        if (callback >= 0) slot.renderother = callbacks[callback];
        return index;
    }
    // The record of the root container at the origin, unscaled, untested.
    spsorttype record(XVBStruct* node, uint32_t properties = 0x1000F) const {
        spsorttype r{};
        identity(r.matrix);
        identity(r.rotmatrix);
        r.node = node;
        r.frame = -1;
        r.properties = properties;
        r.projectedsize = 3147076.0f;
        return r;
    }
    std::vector<TlvDraw> walk(spsorttype r) {
        return testsupport::tlv_draws(testsupport::drawn([&] { Kocka(&r); }));
    }

    XVBStruct* root;
};

// A hidden child and a culled one draw nothing, yet their callbacks run in order; a child placed in camera
// space keeps its place whatever the parent's placement and the camera.
TEST_F(SceneWalk, CallbacksOfHiddenAndCulledChildrenAndAChildInCameraSpace) {
    add(root, nullptr, {0, 0, -500, 0}, 1, 0);
    add(root, testsupport::cube_mesh(1), {5000, 0, -1000, 0}, 100, 1); // far right of the view
    const int camera = add(root, nullptr, {5, 6, -7, 0}, 1, 2);
    root->boxes[0].hidden = 1;
    root->boxes[1].worldsize = 1;
    root->boxes[camera].relative = 0;
    const PONTTYPE untouched{-1, -1, -1, 0};
    root->boxes[0].center = untouched;
    for (const float shift : {0.0f, 300.0f}) {
        called.clear();
        spsorttype r = record(root);
        r.clipneeded = 1;
        r.testfrustum = 1;
        r.origin = PONTTYPE{shift, 0, 0, 0};
        CreateMatrix(0.3f, 0, 0, &r.rotmatrix);
        const auto draws = walk(r);
        EXPECT_TRUE(draws.empty()) << shift;
        EXPECT_EQ(called, (std::vector<int>{0, 1, 2})) << shift;
        EXPECT_EQ(root->boxes[0].center.x, -1) << "a hidden entry keeps its centre";
        EXPECT_FLOAT_EQ(root->boxes[1].center.x, 5000 + shift);
        const PONTTYPE& c = root->boxes[camera].center;
        EXPECT_EQ(c.x, 5);
        EXPECT_EQ(c.y, 6);
        EXPECT_EQ(c.z, -7);
    }
}

// Farthest first with bit 0x20000: equal depths keep their order, hidden children their places.
TEST_F(SceneWalk, BackToFrontOrderIsStableAndKeepsCulledChildrenInPlace) {
    const float depths[] = {-100, -999, -300, -300, -200};
    for (int i = 0; i < 5; ++i) add(root, nullptr, {0, 0, depths[i], 0}, 1, i);
    root->boxes[1].hidden = 1;
    walk(record(root, 0x1000F | 0x20000));
    EXPECT_EQ(called, (std::vector<int>{2, 1, 3, 4, 0}));
    called.clear();
    walk(record(root));
    EXPECT_EQ(called, (std::vector<int>{0, 1, 2, 3, 4}));
}

// Each level's mesh has level + 1 faces, so the faces counted tell the level drawn. A step to the next level is
// taken while valtashatar x 30^level < the size (the record's, times 4) x nextsize^2, at most 10 steps, or
// maxlevelszint with bit 0x10000000; with bit 0x4000000 the end of the chain is drawn.
TEST_F(SceneWalk, LevelsOfDetail) {
    XVOStruct* chain = testsupport::detail_chain(12);
    const struct {
        float size; // the record's projected size x 4
        uint32_t properties;
        int level;
    } cases[] = {
        {1600, 0x6, 0},        {1601, 0x6, 1},          {48001, 0x6, 2},
        {1e30f, 0x6, 10},      {1e30f, 0x10000006, 5},  {1, 0x4000006, 11},
    };
    for (const auto& c : cases) {
        spsorttype r = record(reinterpret_cast<XVBStruct*>(chain), c.properties);
        r.origin = PONTTYPE{0, 0, -1000, 0};
        r.projectedsize = c.size / 4;
        osszhanyface = 0;
        walk(r);
        EXPECT_EQ(osszhanyface, c.level + 1) << c.size << " " << std::hex << c.properties;
    }
    FreeXVOx(chain);
}

// A container with two keys: at frame 128 the child stands halfway (scale 1.5, moved 5), beyond the last key
// it shows the last one. The child's own child at (1, 0, 0) shows the child's scale.
TEST_F(SceneWalk, AnimationKeysAreInterpolated) {
    XVBStruct* animated = CreateXVBx();
    XVBStruct* inner = CreateXVBx();
    add(inner, nullptr, {1, 0, 0, 0});
    add(animated, inner, {0, 0, -100, 0});
    animated->numframes = 2 | int32_t(0x80000000u); // the flag bit is masked off
    auto* keys = static_cast<float*>(std::calloc(2 * 21, sizeof(float)));
    for (int k = 0; k < 2; ++k) {
        float* key = keys + 21 * k;
        for (int i = 0; i < 3; ++i) key[4 * i] = key[9 + 4 * i] = k ? 2.0f : 1.0f;
        key[18] = k ? 10.0f : 0.0f;
    }
    animated->framedata = keys;
    add(root, animated, {0, 0, 0, 0});
    const struct {
        int32_t frame;
        float moved, scale;
    } cases[] = {{0, 0, 1}, {128, 5, 1.5f}, {256, 10, 2}, {5 * 256 + 100, 10, 2}};
    for (const auto& c : cases) {
        spsorttype r = record(root);
        r.frame = c.frame;
        walk(r);
        EXPECT_FLOAT_EQ(animated->boxes[0].center.x, c.moved) << c.frame;
        EXPECT_FLOAT_EQ(inner->boxes[0].center.x, c.moved + c.scale) << c.frame;
        EXPECT_FLOAT_EQ(inner->boxes[0].center.z, -100) << c.frame;
    }
}

// The parent's lights first, then the entry's own with a colour, 15 at most; a parallel light of the entry is
// turned into camera space by the parent's rotation. The first lit child fills the main light list; bit
// 0x40000 takes only the entry's own lights. Every frame-stack block is given back.
TEST_F(SceneWalk, LightsOfAChildAndTheMainLightList) {
    std::vector<FenyforrasTipus> parents(10);
    std::vector<FenyforrasTipus*> refs;
    for (FenyforrasTipus& l : parents) {
        l.color = 0x112233;
        refs.push_back(&l);
    }
    const int first = add(root, nullptr, {0, 0, -100, 0});
    const int second = add(root, nullptr, {0, 0, -200, 0});
    for (const int slot : {first, second}) {
        BoxType& e = root->boxes[slot];
        e.lightcount = 8;
        e.lights = static_cast<FenyforrasTipus*>(std::calloc(8, sizeof(FenyforrasTipus)));
        for (int i = 0; i < 8; ++i) e.lights[i].color = i == 1 ? 0 : 0x445566;
        e.lights[0].type = 1;
        e.lights[0].dir = PONTTYPE{1, 0, 0, 0};
    }
    root->boxes[second].properties = 0x40000;
    root->boxes[second].inheritmask = ~0x40000u;
    spsorttype r = record(root);
    r.lights = refs.data();
    r.lightcount = 10;
    CreateMatrix(0, 0, 1.0f, &r.rotmatrix);
    beginrender = 1;
    mainhanyfeny = 0;
    (void)stmalloc(16); // the frame stack in use before the walk
    const size_t before = stackmempointer;
    walk(r);
    EXPECT_EQ(stackmempointer, before);
    EXPECT_EQ(beginrender, 0);
    ASSERT_EQ(mainhanyfeny, 15);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(mainfenylista[i], &parents[size_t(i)]) << i;
    const FenyforrasTipus* own = root->boxes[first].lights;
    const int expected[] = {0, 2, 3, 4, 5};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(mainfenylista[10 + i], &own[expected[i]]) << i;
    PONTTYPE turned;
    rotatepointmatrix(&own[0].dir, &turned, &r.rotmatrix);
    EXPECT_FLOAT_EQ(own[0].turneddir.x, turned.x);
    EXPECT_FLOAT_EQ(own[0].turneddir.y, turned.y);
    // The second child sees only its own lights; the main list stays the first child's.
    EXPECT_FLOAT_EQ(root->boxes[second].lights[0].turneddir.y, turned.y);
    EXPECT_EQ(mainfenylista[0], &parents[0]);
}

// A cube of half size 100 at 1000, its front face over the screen from 253 to 387: the pick finds it at
// (90, 0, -900) in camera space for the point (380, 240), unless the parent's screen circle does not hold the
// point, which takes its whole subtree out of picking.
TEST_F(SceneWalk, ThePickFindsTheNearestFaceUnlessThePreTestPrunes) {
    XVOStruct* cube = testsupport::cube_mesh(1);
    CalcCullPoints(cube);
    add(root, cube, {0, 0, 0, 0}, 100);
    forg = PONTTYPE{1, 2, 3, 0};
    identity(cmatrix);
    const struct {
        float parent_size;
        bool hit;
    } cases[] = {{1e9f, true}, {100, false}};
    for (const auto& c : cases) {
        clickpoint = PONTTYPE{380, 240, 0, 0};
        clickpoint3df[2] = -2147483648.0f;
        clickpoint3d.x = 12345678;
        clickobjectxvo = nullptr;
        spsorttype r = record(root, 0x1000F | 0x80);
        r.origin = PONTTYPE{0, 0, -1000, 0};
        r.projectedsize = c.parent_size;
        walk(r);
        EXPECT_EQ(clickobjectxvo, c.hit ? cube : nullptr) << c.parent_size;
        if (!c.hit) continue;
        EXPECT_NEAR(clickpoint3df[0], 90, 1e-2);
        EXPECT_NEAR(clickpoint3df[2], -900, 1e-2);
        EXPECT_NEAR(clickpoint3d.x, 91, 1e-2);
        EXPECT_NEAR(clickpoint3d.z, -897, 1e-2);
    }
}

// Bit 0x10 draws the mesh once more in opaque black a little nearer, after the plain face outputs only.
TEST_F(SceneWalk, BlackOverdrawFollowsOnlyThePlainFaceOutputs) {
    XVOStruct* cube = testsupport::cube_mesh(1);
    CalcCullPoints(cube);
    add(root, cube, {0, 0, -1000, 0}, 100);
    const auto plain = walk(record(root, 0x1000F | 0x10));
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(plain[1].vertices.size(), plain[0].vertices.size());
    for (size_t i = 0; i < plain[1].vertices.size(); ++i) {
        EXPECT_EQ(plain[1].vertices[i].diffuse, 0xFF000000u);
        EXPECT_FLOAT_EQ(plain[1].vertices[i].z, plain[0].vertices[i].z * 0.95f);
        EXPECT_FLOAT_EQ(plain[1].vertices[i].rhw, 1 - plain[1].vertices[i].z);
    }
    for (const uint32_t other : {0x40u, 0x8000u})
        EXPECT_EQ(walk(record(root, 0x1000F | 0x10 | other)).size(), walk(record(root, 0x1000F | other)).size())
            << std::hex << other;
}

// The render state of a mesh: opacity below 255 turns blending on and fog off; an alpha texture sets the alpha
// test unless shiti740; bit 0x800 draws untextured.
TEST_F(SceneWalk, RenderStateOfAMesh) {
    XVOStruct* mesh = AllocXVO(3, 1, 1, 0);
    textureDescriptor_* texture = loadtexture("walk_alpha.bmp", 0);
    texture->loaded = 1;
    texture->alpha = 1;
    texture->texture = 42;
    mesh->materials[0]->texture = texture;
    const struct {
        uint32_t properties;
        uint8_t opacity;
        uint8_t no_alpha_test;
        bool fog, blend, alphatest;
        uint32_t texture;
    } cases[] = {
        {0x2006, 255, 0, true, false, true, 42},  {0x2006, 128, 0, false, true, true, 42},
        {0x0806, 255, 0, false, true, true, 0},   {0x0006, 255, 1, false, true, false, 42},
    };
    for (const auto& c : cases) {
        spsorttype r = record(nullptr, c.properties);
        shiti740 = c.no_alpha_test;
        testsupport::drawn([&] { renderstateallitas(&r, mesh, c.opacity); });
        EXPECT_EQ(renderstate_FOGENABLE, c.fog) << std::hex << c.properties;
        EXPECT_EQ(renderstate_ALPHABLENDENABLE, c.blend) << std::hex << c.properties;
        EXPECT_EQ(renderstate_ALPHATESTENABLE, c.alphatest) << std::hex << c.properties;
        EXPECT_EQ(renderstate_ALPHAFUNC, c.alphatest ? 0x0204 : 0x0207);
        EXPECT_EQ(renderstate_TEXTUREHANDLE, c.texture);
        EXPECT_TRUE(r.properties & 0x200) << "an alpha texture";
        EXPECT_EQ(bool(r.properties & 0x2000), c.fog);
        EXPECT_TRUE(renderstate_ZENABLE && renderstate_ZWRITEENABLE);
        EXPECT_EQ(renderstate_SRCBLEND, 1u) << "additive without bit 0x8";
    }
    FreeXVOx(mesh);
}

TEST_F(SceneWalk, DepthPinningStaysInTheBuffer) {
    tlvd[TLVD_SIZE - 1].z = 0.25f;
    nozbmbeallit(TLVD_SIZE - 1, TLVD_SIZE + 10);
    shadownozbmbeallit(-5, 1);
    EXPECT_EQ(tlvd[TLVD_SIZE - 1].z, 0.5f);
    EXPECT_EQ(tlvd[0].rhw, 0.5f);
}

} // namespace
