// Vertex lighting: ambient and parallel lights through the shade and specular tables, saturation, the flat and
// unlit cases, opacity, the cache of the last lighting, and the environment-mapping coordinates.
#include "sources_base/draw3d/lighting.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/mesh_objects.h"
#include "sources_base/world/legacy_reset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

uint8_t channel(uint32_t colour, int n) { return uint8_t(colour >> (8 * n)); }

class Lighting : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        SetLights(2.0f, 0.15f);
        mesh = AllocXVO(3, 1, 1, 0);
        mesh->materials[0]->shadetable = shadetable;
        mesh->materials[0]->speculartable = speculartable;
        node.properties = 0x1;
        CreateMatrix(0, 0, 0, &node.rotmatrix);
        aktfenyvaltozik = 1;
    }
    void TearDown() override {
        FreeXVOx(mesh);
        Legacy_ResetAll();
    }

    void light(int type, uint32_t colour, PONTTYPE dir = {0, 0, 0, 0}, bool specular = false) {
        FenyforrasTipus l{};
        l.type = type;
        l.color = colour;
        l.turneddir = dir;
        l.specular = specular;
        records.push_back(l);
    }
    // Points the node at the lights made so far.
    void attach() {
        refs.clear();
        for (FenyforrasTipus& l : records) refs.push_back(&l);
        node.lights = refs.data();
        node.lightcount = int(refs.size());
    }
    void set_normal(int i, float x, float y, float z) {
        mesh->normals[i].x = x;
        mesh->normals[i].y = y;
        mesh->normals[i].z = z;
    }
    void light_mesh(uint8_t opacity = 255) {
        attach();
        fenyekszamolasa(mesh->vertices, mesh->normals, 3, &node, mesh, opacity);
    }

    XVOStruct* mesh = nullptr;
    spsorttype node{};
    std::vector<FenyforrasTipus> records;
    std::vector<FenyforrasTipus*> refs;
};

TEST_F(Lighting, AParallelLightThroughTheShadeTable) {
    light(1, 0x0000FF, {0, 0, -1, 0}, true); // red, along -z
    set_normal(0, 0, 0, 1);                  // facing it: (n.x, n.y, -n.z) = L, index 0
    set_normal(1, 1, 0, 0);                  // at 90 degrees: index 4094
    set_normal(2, 0, 0, -1);                 // away
    light_mesh();
    // Full shade 255 on red (255 x 255 >> 8), then the opacity (255 x 254 >> 8).
    EXPECT_EQ(channel(mesh->normals[0].color, 0), 253);
    EXPECT_EQ(channel(mesh->normals[0].color, 1), 0);
    EXPECT_EQ(channel(mesh->normals[0].color, 3), 255);
    EXPECT_EQ(channel(mesh->normals[0].color2, 0), 254) << "the specular colour (255 >> 8 of 255)";
    EXPECT_EQ(channel(mesh->normals[1].color, 0), 0);
    EXPECT_EQ(channel(mesh->normals[2].color, 0), 0);
    EXPECT_EQ(mesh->normals[1].color2, 0u);

    // The light's direction is turned back into the mesh's frame: a node turned half a turn about y.
    CreateMatrix(0, 3.14159265f, 0, &node.rotmatrix);
    light_mesh();
    EXPECT_EQ(channel(mesh->normals[2].color, 0), 253);
    EXPECT_EQ(channel(mesh->normals[0].color, 0), 0);
}

TEST_F(Lighting, AmbientLightsSaturateAndOtherKindsAddNothing) {
    light(0, 200);
    light(0, 100);
    light(2, 0xFFFFFF);
    light(3, 0xFFFFFF);
    light_mesh();
    EXPECT_EQ(channel(mesh->normals[0].color, 0), 254) << "255 before the opacity";
    EXPECT_EQ(channel(mesh->normals[0].color, 1), 0);
    EXPECT_EQ(channel(mesh->normals[0].color, 2), 0);
}

TEST_F(Lighting, FlatUnlitAndDarkNodes) {
    light(0, 0x000010);
    light(1, 0x00FF00, {0, 0, -1, 0});
    const struct {
        uint32_t properties;
        uint8_t opacity;
        uint32_t color, color2;
    } cases[] = {
        // Flat: ambient red 16 plus the parallel light's green at shade[1024] (205 x 255 >> 8 = 204), then the
        // opacity: red 15, green 203.
        {0x100, 255, 0xFF00CB0Fu, 0},
        // Neither lit nor flat: white; opaque 254, blended keeps the channels and takes the opacity as alpha.
        {0x0, 255, 0xFFFEFEFEu, 0x80000000u},
        {0x8, 128, 0x80FFFFFFu, 0x80000000u},
    };
    for (const auto& c : cases) {
        node.properties = c.properties;
        light_mesh(c.opacity);
        EXPECT_EQ(mesh->normals[1].color, c.color) << std::hex << c.properties;
        EXPECT_EQ(mesh->normals[1].color2, c.color2) << std::hex << c.properties;
    }
    // Lit with no lights: dark.
    node.properties = 0x1;
    records.clear();
    light_mesh();
    EXPECT_EQ(mesh->normals[0].color, 0xFF000000u);
}

TEST_F(Lighting, TheLastLightingStaysUntilTheMeshIsMarked) {
    light(0, 0x202020);
    light_mesh();
    const uint32_t lit = mesh->normals[0].color;
    records[0].color = 0x404040;
    aktfenyvaltozik = 0;
    light_mesh();
    EXPECT_EQ(mesh->normals[0].color, lit);
}

TEST_F(Lighting, OpacityFromTheNodeOrTheMaterial) {
    const struct {
        float node, material;
        int a;
    } cases[] = {{0.5f, 0, 128}, {0, 0.5f, 128}, {0, 0, 255}, {1, 0.2f, 0}, {0.25f, 0.9f, 191}};
    for (const auto& c : cases) {
        node.fade = c.node;
        mesh->materials[0]->transparency = c.material;
        EXPECT_EQ(opacitybyte(&node, mesh), c.a) << c.node << " " << c.material;
    }
}

TEST_F(Lighting, EnvironmentMappingFromTheCameraDirection) {
    const vertexnormal n{0, 0, 1, 0, 0};
    VertType p{};
    p.x = 1;
    const PONTTYPE camera{-1, 0, -10, 0}; // the camera stands at (1, 0, 10) in the mesh's frame
    _D3DTLVERTEX out{};
    envszamol(&n, &p, &camera, &out, &node);
    EXPECT_FLOAT_EQ(out.tu1, 0);
    EXPECT_FLOAT_EQ(out.tv1, 0);
    const PONTTYPE aside{-4, -4, 0, 0}; // the camera at (4, 4, 0): towards it from p is (3, 4, 0) / 5
    p.x = 1;
    p.y = 0;
    envszamol(&n, &p, &aside, &out, &node);
    EXPECT_FLOAT_EQ(out.tu1, 0.6f);
    EXPECT_FLOAT_EQ(out.tv1, 0.8f);
}

} // namespace
