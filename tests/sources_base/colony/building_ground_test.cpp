#include "sources_base/colony/building_ground.h"

#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_buildings3d.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_terrain.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/asset_folder.h"
#include "tests/support/colony_models.h"
#include "tests/support/colony_world.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Planet 5 on a ground that falls as the height map's x grows (10 units per point: the vertical grows downwards), with the colony view's scene and the models of a hub (type 1) and a type 4 building. The models are
// boxes around their origin, so the view's contact lies half a box above the ground: a height taken from the model
// would differ from the ground's by that much.
class BuildingGround : public ::testing::Test {
protected:
    void SetUp() override { prepare(); }
    void TearDown() override { Legacy_ResetAll(); }

    void prepare() {
        Legacy_ResetAll();
        testsupport::colony_flat_scene(folder);
        for (int t : {1, 4}) {
            std::string base = Building[t - 1].meshName;
            base.resize(base.size() - 4); // without ".xvb"
            testsupport::colony_building_model(folder, base, {"body"});
        }
        testsupport::colony_road_pieces(folder);
        for (const char* marker : {"villam", "ember", "kereszt"})
            testsupport::colony_building_model(folder, marker, {"body"});
        testsupport::colony_planet(folder);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x) Terepek[0].heightMap[y][x] = float2fix(100 + 10.0f * float(x));
        OptionsKellArnyek = false;
        Warfare[4].planet = 5;
    }

    static float ground_at(float x, float y) {
        float hx, hy;
        Real2GridHM(x, y, &hx, &hy);
        return GetHeight(hx, hy, 4);
    }

    // What every peer ends with: the world's hash, the buildings' heights, the ground battle's aim point at the
    // hub and, after a blast on the ground at the hub's cell, the hub's damage and the hash again.
    struct Outcome {
        uint64_t hash = 0, hashAfterBlast = 0;
        std::vector<float> heights;
        PONTTYPE aim{};
        int32_t damageAfterBlast = 0;
        uint8_t typeAfterBlast = 0;
    };

    // A hub standing before the planet is looked at and a type 4 building founded afterwards; with `shown` the
    // peer shows the planet (the colony view builds both models) meanwhile, otherwise it never does.
    Outcome play(bool shown) {
        prepare();
        Outcome o;
        const int hub = testsupport::building(5, 1);
        if (shown) {
            Init3dColony();
            AktKep = SCREEN_COLONY;
            Atlepes = Belep = false;
        }
        const int founded = testsupport::building(5, 4);
        if (shown) {
            EXPECT_NE(static_cast<XVBStruct*>(Epulet3d[hub - 1].buildingMesh.xvbp), nullptr);
            EXPECT_NE(static_cast<XVBStruct*>(Epulet3d[founded - 1].buildingMesh.xvbp), nullptr);
        }
        o.hash = testsupport::WorldHash();
        for (int s : {hub, founded}) o.heights.push_back(Epuletek[5][s].ez);
        EXPECT_TRUE(Warfare[4].TargetPoint(-hub, 0, true, &o.aim));

        float x, y;
        Grid2Real(Epuletek[5][hub].ex, Epuletek[5][hub].ey, &x, &y);
        DamageBuildings(5, ground_at(x, y), x, y, 1);
        o.damageAfterBlast = Epuletek[5][hub].eDamage;
        o.typeAfterBlast = Epuletek[5][hub].eTipus;
        o.hashAfterBlast = testsupport::WorldHash();
        return o;
    }

    testsupport::asset_folder_t folder;
};

TEST_F(BuildingGround, TheHeightIsTheLowestGroundUnderTheBuildingsBlock) {
    const int hub = testsupport::building(5, 1);  // 10 x 10
    const int store = testsupport::building(5, 4); // 5 x 7, its middle half a cell off its cell's corner
    for (int s : {hub, store}) {
        const EpuletTipus& e = Epuletek[5][s];
        SCOPED_TRACE(int(e.eTipus));
        const BuildingTipus& type = Building[e.eTipus - 1];
        float x, y;
        BuildingFootprintCentre(e, type, &x, &y);
        float expectX, expectY;
        Grid2Real(e.ex + (type.sizeX % 2 ? 0.5f : 0.0f), e.ey - (type.sizeY % 2 ? 0.5f : 0.0f), &expectX, &expectY);
        EXPECT_FLOAT_EQ(x, expectX);
        EXPECT_FLOAT_EQ(y, expectY);
        // The ground falls as grid x grows: the block's low side is its high grid x edge, 0.4 of the footprint
        // from the middle, whatever the grid y.
        float lowX, lowY;
        Grid2Real(e.ex + (type.sizeX % 2 ? 0.5f : 0.0f) + 0.4f * float(type.sizeX), e.ey, &lowX, &lowY);
        EXPECT_NEAR(e.ez, ground_at(lowX, lowY), 0.01f);
        EXPECT_GT(e.ez, ground_at(x, y)); // below the ground at the middle: the block sinks into the slope
        EXPECT_FLOAT_EQ(BuildingGroundHeight(5, e), e.ez);
    }
    // A planet whose terrain changes moves its buildings onto the new ground.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) Terepek[0].heightMap[y][x] = float2fix(300);
    SetBuildingHeights(5);
    EXPECT_FLOAT_EQ(Epuletek[5][hub].ez, 300 + Terepek[0].heightOffset);
    EXPECT_FLOAT_EQ(Epuletek[5][store].ez, 300 + Terepek[0].heightOffset);
    // No terrain table for the planet, no type: the ground is 0.
    Bolygok[5].pMap = uint8_t(hanyterep);
    EXPECT_FLOAT_EQ(BuildingGroundHeight(5, Epuletek[5][hub]), 0);
    EpuletTipus none{};
    EXPECT_FLOAT_EQ(BuildingGroundHeight(5, none), 0);
}

TEST_F(BuildingGround, APeerShowingThePlanetKeepsTheSameWorldAsOneThatDoesNot) {
    const Outcome unseen = play(false);
    const Outcome seen = play(true);
    EXPECT_EQ(seen.hash, unseen.hash);
    EXPECT_EQ(seen.heights, unseen.heights);
    EXPECT_FLOAT_EQ(seen.aim.x, unseen.aim.x);
    EXPECT_FLOAT_EQ(seen.aim.y, unseen.aim.y);
    EXPECT_FLOAT_EQ(seen.aim.z, unseen.aim.z);
    // The blast on the ground at the hub's cell reaches the hub on both.
    EXPECT_TRUE(unseen.damageAfterBlast > 0 || unseen.typeAfterBlast == 0);
    EXPECT_EQ(seen.damageAfterBlast, unseen.damageAfterBlast);
    EXPECT_EQ(seen.typeAfterBlast, unseen.typeAfterBlast);
    EXPECT_EQ(seen.hashAfterBlast, unseen.hashAfterBlast);
}

} // namespace
