// Face emitters: back faces culled, one draw per run of one material, projection and depth, near clipping,
// pinned depth, fog, vertex animation, wireframe edges, and meshes larger than the vertex buffer.
#include "sources_base/draw3d/emitters.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/mesh_objects.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_bounds.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/mesh_fixtures.h"
#include "tests/support/tlv_draws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using testsupport::TlvDraw;

// A mesh of separate triangles facing +z: triangle i has corners (x, 0, z), (x + 10, 0, z), (x, 10, z) with
// x = 20 i, and material materials[i].
XVOStruct* triangles(const std::vector<float>& depths, const std::vector<int>& materials = {}) {
    const int n = int(depths.size());
    XVOStruct* mesh = AllocXVO(3 * n, n, 2, 0);
    for (int i = 0; i < n; ++i) {
        const float x = 20.0f * float(i);
        const float corners[3][2] = {{x, 0}, {x + 10, 0}, {x, 10}};
        for (int k = 0; k < 3; ++k) {
            VertType& v = mesh->vertices[3 * i + k];
            v.x = corners[k][0];
            v.y = corners[k][1];
            v.z = depths[size_t(i)];
        }
        FaceType& f = mesh->faces[i];
        f.a = f.na = f.ta = uint16_t(3 * i);
        f.b = f.nb = f.tb = uint16_t(3 * i + 1);
        f.c = f.nc = f.tc = uint16_t(3 * i + 2);
        f.material = materials.empty() ? 0 : materials[size_t(i)];
    }
    CalcCullPoints(mesh);
    return mesh;
}

class Emitters : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::standard_view();
        CreateMatrix(0, 0, 0, &node.matrix);
        node.properties = 0x6;
        node.testfrustum = 1;
    }
    void TearDown() override {
        for (XVOStruct* mesh : meshes) FreeXVOx(mesh);
        Legacy_ResetAll();
    }

    using emitter = void (*)(spsorttype*, int, VertType*, PONTTYPE*, vertexnormal*, vertexuv*, FaceType*, XVOStruct*);

    // The draws of one emitter call over the mesh, as the walk makes it: a new draw stamp, no material bound.
    std::vector<TlvDraw> emit(emitter fn, XVOStruct* mesh) {
        if (std::find(meshes.begin(), meshes.end(), mesh) == meshes.end()) meshes.push_back(mesh);
        scratch.assign(size_t(mesh->hanypont), PONTTYPE{});
        spsorttype record = node;
        return testsupport::tlv_draws(testsupport::drawn([&] {
            ++stamp;
            aktmat = -1;
            fn(&record, mesh->hanyface, mesh->vertices, scratch.data(), mesh->normals, mesh->uvs, mesh->faces, mesh);
        }));
    }

    static size_t vertices(const std::vector<TlvDraw>& draws) {
        size_t n = 0;
        for (const TlvDraw& d : draws) n += d.vertices.size();
        return n;
    }

    spsorttype node{};
    std::vector<PONTTYPE> scratch;
    std::vector<XVOStruct*> meshes;
};

TEST_F(Emitters, ACubeSeenFromOutsideShowsItsFrontSides) {
    node.origin = PONTTYPE{0, 0, -1000, 0};
    for (int i = 0; i < 3; ++i) node.matrix[i][i] = 100;
    const struct {
        uint32_t properties;
        size_t vertices;
    } cases[] = {{0x6, 6}, {0x26, 36}};
    for (const auto& c : cases) {
        node.properties = c.properties;
        XVOStruct* cube = testsupport::cube_mesh(1);
        CalcCullPoints(cube);
        for (emitter fn : {kirak2, kirak}) {
            const auto draws = emit(fn, cube);
            EXPECT_EQ(vertices(draws), c.vertices) << std::hex << c.properties;
            EXPECT_EQ(size_t(hvv), c.vertices);
        }
    }
    // The face towards the camera, projected: (100, 100, -900) at x 100 x 600 / 900 + 320, depth 1 - 100 / 900.
    node.properties = 0x6;
    XVOStruct* cube = testsupport::cube_mesh(1);
    CalcCullPoints(cube);
    const auto draws = emit(kirak2, cube);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].mode, 4u);
    const _D3DTLVERTEX& v = draws[0].vertices[2];
    EXPECT_NEAR(v.x, 320 + 100 * 600 / 900.0f, 1e-3);
    EXPECT_NEAR(v.y, 240 + 100 * 600 / 900.0f, 1e-3);
    EXPECT_NEAR(v.z, 1 - 100 / 900.0f, 1e-6);
    EXPECT_NEAR(v.rhw, 100 / 900.0f, 1e-6);
}

TEST_F(Emitters, OneDrawPerRunOfOneMaterial) {
    node.origin = PONTTYPE{0, 0, -500, 0};
    EXPECT_EQ(emit(kirak2, triangles({0, 0, 0, 0}, {0, 1, 0, 1})).size(), 4u);
    EXPECT_EQ(emit(kirak2, triangles({0, 0, 0, 0}, {0, 0, 1, 1})).size(), 2u);
    EXPECT_EQ(emit(kirak, triangles({0, 0, 0, 0}, {1, 1, 1, 1})).size(), 1u);
}

TEST_F(Emitters, NearClippingSplitsOrDropsFaces) {
    // The triangles lie at depth -200 with one corner moved to -50 (behind the near plane at 105), or at -50.
    XVOStruct* one = triangles({-200});
    one->vertices[0].z = -50;
    CalcCullPoints(one);
    node.properties = 0x26;
    const auto split = emit(kirak, one);
    ASSERT_EQ(split.size(), 1u);
    EXPECT_EQ(split[0].vertices.size(), 6u) << "two triangles";
    for (const _D3DTLVERTEX& v : split[0].vertices) EXPECT_GE(v.z, 1 - 100 / 105.0f - 1e-6);

    EXPECT_TRUE(emit(kirak, triangles({-50})).empty()) << "wholly behind: dropped";

    // With depth scale 1 nothing is clipped.
    node.properties = 0x2000026;
    XVOStruct* flat = triangles({-200});
    flat->vertices[0].z = -50;
    CalcCullPoints(flat);
    const auto unclipped = emit(kirak, flat);
    ASSERT_EQ(unclipped.size(), 1u);
    ASSERT_EQ(unclipped[0].vertices.size(), 3u);
    EXPECT_NEAR(unclipped[0].vertices[0].z, 1 - 1 / 50.0f, 1e-6);
}

TEST_F(Emitters, PinnedDepthAndFog) {
    node.origin = PONTTYPE{0, 0, -300, 0};
    node.properties = 0x80006;
    const auto pinned = emit(kirak2, triangles({0}));
    ASSERT_EQ(pinned.size(), 1u);
    for (const _D3DTLVERTEX& v : pinned[0].vertices) {
        EXPECT_EQ(v.z, 0.5f);
        EXPECT_EQ(v.rhw, 0.5f);
    }
    // Fog: the smaller of the table's value at the depth and the position's own.
    setfogrange(0, 30); // 255 at depth 0, down by 0.255 a unit
    node.properties = 0x2006;
    XVOStruct* mesh = triangles({0});
    mesh->vertices[1].fog = 10;
    const auto fog_draws = emit(kirak2, mesh);
    ASSERT_EQ(fog_draws.size(), 1u);
    const auto& fogged = fog_draws[0].vertices;
    EXPECT_EQ(fogged[0].specular >> 24, globalfogtable[300]);
    EXPECT_EQ(fogged[1].specular >> 24, 10u);
}

TEST_F(Emitters, VertexAnimationBlendsBetweenFrames) {
    node.origin = PONTTYPE{0, 0, -600, 0};
    node.properties = 0x26;
    const struct {
        int32_t frame;
        float x;
    } cases[] = {{0x0180, 15}, {0x0300, 30}, {0, 0}, {-1, 0}};
    for (const auto& c : cases) {
        XVOStruct* mesh = AllocXVO(3, 1, 1, 4);
        mesh->numframes = 4;
        mesh->faces[0] = FaceType{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 0, 1, 0, 0};
        for (int f = 0; f < 4; ++f)
            for (int v = 0; v < 3; ++v) {
                float* record = mesh->framedata + (f * 3 + v) * 6;
                record[0] = 10.0f * float(f) + (v == 1 ? 5.0f : 0.0f);
                record[1] = v == 2 ? 5.0f : 0.0f;
            }
        node.frame = c.frame;
        const auto draws = emit(kirak, mesh);
        ASSERT_EQ(draws.size(), 1u) << c.frame;
        EXPECT_NEAR(draws[0].vertices[0].x, 320 + c.x * 600 / 600.0f, 1e-3) << c.frame;
    }
}

TEST_F(Emitters, WireframeDrawsTheFlaggedEdges) {
    node.origin = PONTTYPE{0, 0, -600, 0};
    node.properties = 0x46;
    XVOStruct* mesh = triangles({0});
    mesh->edges[0] = 5;
    const auto draws = emit(wirekirak, mesh);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].mode, 1u) << "a line list";
    ASSERT_EQ(draws[0].vertices.size(), 4u);
    // Corners a (0, 0), b (10, 0), c (0, 10) at depth 600: c-a, then b-c.
    const float unit = 600 / 600.0f;
    const float want[4][2] = {{0, 10}, {0, 0}, {10, 0}, {0, 10}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(draws[0].vertices[size_t(i)].x, 320 + want[i][0] * unit, 1e-3) << i;
        EXPECT_NEAR(draws[0].vertices[size_t(i)].y, 240 + want[i][1] * unit, 1e-3) << i;
        EXPECT_EQ(draws[0].vertices[size_t(i)].specular >> 24, 255u);
    }
}

TEST_F(Emitters, MeshesLargerThanTheBufferAreDrawnWhole) {
    node.origin = PONTTYPE{0, 0, -1000, 0};
    node.properties = 0x26;
    const struct {
        emitter fn;
        std::vector<float> depths;
        size_t vertices;
    } cases[] = {
        {kirak2, std::vector<float>(2100, 0), 6300},
        {kirak, std::vector<float>(2100, 0), 6300},
    };
    for (const auto& c : cases) {
        const auto draws = emit(c.fn, triangles(c.depths));
        EXPECT_GE(draws.size(), 2u);
        EXPECT_EQ(vertices(draws), c.vertices);
        for (const TlvDraw& d : draws) EXPECT_LE(d.vertices.size(), size_t(TLVD_SIZE));
    }
    // 1500 faces each clipped into two triangles: 9000 vertices.
    XVOStruct* clipped = triangles(std::vector<float>(1500, -1000));
    for (int i = 0; i < 1500; ++i) clipped->vertices[3 * i].z = 950; // at depth -50 with the node
    CalcCullPoints(clipped);
    const auto draws = emit(kirak, clipped);
    EXPECT_EQ(vertices(draws), 9000u);
    for (const TlvDraw& d : draws) EXPECT_LE(d.vertices.size(), size_t(TLVD_SIZE));
}

TEST_F(Emitters, TheCutEmitterKeepsWhatIsAboveTheCutHeight) {
    node.origin = PONTTYPE{0, 0, -600, 0};
    node.properties = 0x1000026;
    node.cutheight = 5;
    // The cut value is x + y here: corner a (0) lies below the cut, b and c (10) above it.
    CreateMatrix(0, 0, 0, &invcmatrix);
    invcmatrix[0][1] = 1;
    const auto draws = emit(vagashatarkirak, triangles({0}));
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertices.size(), 6u) << "the corner below the cut splits the triangle";
    for (const _D3DTLVERTEX& v : draws[0].vertices) EXPECT_GE(v.x - 320 + v.y - 240, 5 - 1e-3);
    // Without the cut property the triangle is drawn whole, fogged from the table.
    node.properties = 0x26;
    setfogrange(0, 30);
    const auto whole = emit(vagashatarkirak, triangles({0}));
    ASSERT_EQ(whole.size(), 1u);
    ASSERT_EQ(whole[0].vertices.size(), 3u);
    EXPECT_EQ(whole[0].vertices[0].specular >> 24, globalfogtable[600]);
    // Reflecting: texture coordinates from the direction to the camera, (0, 0, 1) from corner a, less the normal
    // (1, 0, 0).
    node.properties = 0x4026;
    const auto mirrored = emit(vagashatarkirak, triangles({0}));
    ASSERT_EQ(mirrored.size(), 1u);
    EXPECT_NEAR(mirrored[0].vertices[0].tu1, -1, 1e-6);
    EXPECT_NEAR(mirrored[0].vertices[0].tv1, 0, 1e-6);
}

} // namespace
