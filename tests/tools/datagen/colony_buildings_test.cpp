// The generated building models in the colony view: loaded with the type's factor and turned as the view turns
// them, each stands on its origin, grows upwards and covers 80 % of its footprint along both ground axes.
#include "tools/datagen/datagen.h"

#include "sources_base/colony/building_ground.h"
#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_terrain.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/colony_terrain.h"
#include "tests/support/legacy_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numbers>

namespace {

class GeneratedColonyBuildings : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override {
        FreeMainXVB();
        Legacy_ResetAll();
    }
    testsupport::LegacyDataDir data;
};

// Loads the type's model with its factor, turns it as the colony view does and dumps its world vertices alone.
bool dump_turned_model(const BuildingTipus& b, meshid* h) {
    AddToSceneGenesis(LoadMaxLevelBox(b.meshName, true), mainxvb, b.meshSize / 1024 / 1000, h);
    if (!scene_slot(h)) return false;
    RotateObj(h, 0, std::numbers::pi_v<float> / 2, 0);
    PropertiesOn(h, 0x400);
    dumpvertexlist();
    PropertiesOff(h, 0x400);
    return true;
}

TEST_F(GeneratedColonyBuildings, EachTypeStandsUprightOverItsFootprint) {
    datagen::output_t out(data.dir.path());
    ASSERT_TRUE(datagen::write_research_screen(out));
    std::snprintf(VectorDir, sizeof VectorDir, "vector/colony/");
    std::snprintf(TextureDir, sizeof TextureDir, "textures/colony/");
    CreateMainXVB();
    constexpr float cell = 8192.0f / 200;
    for (int t : {1, 4, 9, 25, 51}) {
        const BuildingTipus& b = Building[t - 1];
        SCOPED_TRACE(b.meshName);
        meshid h;
        ASSERT_TRUE(dump_turned_model(b, &h));
        ASSERT_GT(hanyscenevertex, 0);
        const auto* v = static_cast<const scenevertex*>(scenevertexlist);
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        for (int i = 0; i < hanyscenevertex; ++i) {
            const float p[3] = {v[i].x, v[i].y, v[i].z};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], p[a]);
                hi[a] = std::max(hi[a], p[a]);
            }
        }
        // The vertical grows downwards: the lowest point is the origin, the roof above it.
        EXPECT_NEAR(hi[0], 0, 0.01f);
        EXPECT_LT(lo[0], -0.1f * cell);
        // Ground x runs along the grid's x, ground z along its y (windows may stand a little proud).
        EXPECT_NEAR(hi[1] - lo[1], 0.8f * float(b.sizeX) * cell, 0.05f * float(b.sizeX) * cell);
        EXPECT_NEAR(hi[2] - lo[2], 0.8f * float(b.sizeY) * cell, 0.05f * float(b.sizeY) * cell);
        RemoveFromScene(&h);
    }
}

// The colony view sets each model on the ground by its bottom vertices; the height the rules give a building from
// the ground alone is the same contact, on a slope along either grid axis.
TEST_F(GeneratedColonyBuildings, TheRulesGroundHeightIsWhereTheViewSetsTheModel) {
    datagen::output_t out(data.dir.path());
    ASSERT_TRUE(datagen::write_research_screen(out));
    testsupport::load_terrain(data, {}, testsupport::one_descriptor_per_surface());
    HanyBolygo = HanyBolygo2 = 5;
    Bolygok[5].pMap = 0;
    std::snprintf(VectorDir, sizeof VectorDir, "vector/colony/");
    std::snprintf(TextureDir, sizeof TextureDir, "textures/colony/");
    CreateMainXVB();
    for (int slope = 0; slope < 2; ++slope) {
        SCOPED_TRACE(slope ? "rising along the height map's y" : "falling along the height map's x");
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                Terepek[0].heightMap[y][x] = float2fix(slope ? 400 - 12.0f * float(y) : 100 + 10.0f * float(x));
        for (int t : {1, 4, 9, 25}) {
            const BuildingTipus& b = Building[t - 1];
            SCOPED_TRACE(b.meshName);
            meshid h;
            ASSERT_TRUE(dump_turned_model(b, &h));
            EpuletTipus e{};
            e.eTipus = uint8_t(t);
            e.ex = 90;
            e.ey = 110;
            float x, z;
            BuildingFootprintCentre(e, b, &x, &z);
            EXPECT_NEAR(BuildingGroundHeight(5, e), getbottomvertex(x, z, 4), 0.5f);
            RemoveFromScene(&h);
        }
    }
}

} // namespace
