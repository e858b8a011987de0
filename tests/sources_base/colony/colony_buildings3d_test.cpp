/*
 * Checks how a colony's buildings get, keep and lose their 3D models. The fixture resets the world
 * and writes small model files into a test folder before each test. A test that founds a building
 * before Init3dColony sees the set-up build its model; one that calls Init3dColony and show_colony
 * first sees the founding itself do it. Slot numbers count from 1, while the model records, the
 * building types' table and the roof points count from 0. World positions are compared in ground
 * units, with the vertical growing downwards.
 */
#include "sources_base/colony/colony_buildings3d.h"

#include "sources_base/colony/building_ground.h"
#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_alloc.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_roads.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_show.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/shadow.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/asset_folder.h"
#include "tests/support/colony_models.h"
#include "tests/support/colony_terrain.h"
#include "tests/support/colony_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The name's start decides the treatment: _A_ turns to glass, _B_ reflects, _C_ does both, +r
// takes shadows and each fust part gives one smoke. The plain body is there to show that other
// parts stay as they are.
const std::vector<std::string> kParts = {"body", "_A_1", "_B_1", "_C_1", "+r1", "fust1", "fust2"};

class ColonyBuildings3d : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        write_scene();
        // Types 1 and 4 are the ones these tests found, so a test with another type needs its
        // model written here too. Type 4 reads Building[3], whose "kgyv0.xvb" is cut to "kgyv0".
        for (int t : {1, 4}) {
            std::string base = Building[t - 1].meshName;
            base.resize(base.size() - 4); // without ".xvb"
            testsupport::colony_building_model(folder, base, kParts);
        }
        testsupport::colony_road_pieces(folder);
        for (const char* marker : {"villam", "ember", "kereszt"})
            testsupport::colony_building_model(folder, marker, {"body"});
        testsupport::colony_planet(folder);
        // Shadows start switched off; a test that wants them must set the option after SetUp, or
        // this line undoes it.
        OptionsKellArnyek = false;
    }
    void TearDown() override { Legacy_ResetAll(); }

    // The sky, the fog plane and a flat terrain reaching the ground's edges.
    void write_scene() { testsupport::colony_flat_scene(folder); }

    static meshid& model(int slot) { return Epulet3d[slot - 1].buildingMesh; }

    // The part of the slot's model with the name.
    static meshid part(int slot, const std::string& name) {
        meshid h;
        EXPECT_GE(findmeshid(name.c_str(), &model(slot), &h), 0) << name;
        return h;
    }

    // The largest vertical (the lowest point: the vertical grows downwards) of the slot's model in the world.
    static float lowest_point(int slot) {
        // The bit is on just for the dump and taken off again, so that a later call for another
        // slot does not measure this model as well.
        PropertiesOn(&model(slot), 0x400);
        dumpvertexlist();
        PropertiesOff(&model(slot), 0x400);
        const auto* list = static_cast<const scenevertex*>(scenevertexlist);
        // The start value lies far above any model, so an empty vertex list fails the height
        // comparisons instead of passing them.
        float lowest = -1e9f;
        for (int i = 0; i < hanyscenevertex; ++i) lowest = std::max(lowest, list[i].x);
        return lowest;
    }

    // Makes the colony the current screen with no screen change under way, the state in which
    // founding and removing a building act on the 3D scene at once.
    static void show_colony() {
        AktKep = SCREEN_COLONY;
        Atlepes = Belep = false;
    }

    testsupport::asset_folder_t folder;
};

TEST_F(ColonyBuildings3d, TheSetUpStandsEachBuildingOnTheGroundOverItsFootprint) {
    const int even = testsupport::building(5, 1); // 10 x 10
    const int odd = testsupport::building(5, 4);  // 5 x 7: half a cell towards +x and -y
    Init3dColony();
    const struct {
        int slot;
        float ox, oy;
    } cases[] = {{even, 0, 0}, {odd, 0.5f, -0.5f}};
    for (const auto& c : cases) {
        const EpuletTipus& e = Epuletek[5][c.slot];
        SCOPED_TRACE(int(e.eTipus));
        // Buildings hang in mainxvb4, apart from the translucent container that takes their
        // markers.
        EXPECT_EQ(static_cast<XVBStruct*>(model(c.slot).xvbp), mainxvb4);
        EXPECT_EQ(testsupport::colony_held_name(model(c.slot)), Building[e.eTipus - 1].meshName);
        PONTTYPE p;
        GetObjPos(&model(c.slot), &p);
        float x, z;
        Grid2Real(e.ex + c.ox, e.ey + c.oy, &x, &z);
        // Object positions are kept 1024 times smaller than ground units, and their y and z are
        // the ground's x and z; their x is the vertical.
        EXPECT_NEAR(p.y * 1024, x, 0.01f);
        EXPECT_NEAR(p.z * 1024, z, 0.01f);
        // The model's lowest point one unit above the ground; the building's height is the ground's, not the
        // model's (the view places the model and leaves the world alone).
        float hx, hy;
        Real2GridHM(x, z, &hx, &hy);
        // One is subtracted because smaller values are higher: over ground at 50 the lowest point
        // stands at 49.
        EXPECT_NEAR(lowest_point(c.slot), GetHeight(hx, hy, 4) - 1, 0.05f);
        EXPECT_FLOAT_EQ(e.ez, GetHeight(hx, hy, 4));
        EXPECT_EQ(MapAlloc[int(e.ex) + ALLOC_MERET * int(e.ey)] & ALLOC_TOMOR, ALLOC_FOGLALT);
        const int bits = PropertiesGet(&model(c.slot));
        // The mask tests four bits: 0x10000000, 0x2000 and 0x80 must be set and 0x10000 must be
        // clear.
        EXPECT_EQ(bits & 0x10012080, 0x10002080);
        EXPECT_EQ(Epulet3d[c.slot - 1].scaffoldLevel, -1);
        // The status markers hang in the translucent container.
        for (const meshid* m : {&Epulet3d[c.slot - 1].markerVillam, &Epulet3d[c.slot - 1].markerEmber,
                                &Epulet3d[c.slot - 1].markerKereszt})
            EXPECT_EQ(static_cast<XVBStruct*>(m->xvbp), atlatszodolgok);
    }
    // The roads run in the rings kept around the two footprints.
    EXPECT_GT(hanyutdarab, 0);
    // The set-up has made the roads already, so no request for them may be left over.
    EXPECT_FALSE(ujrakellcsinalniazutakat);
}

TEST_F(ColonyBuildings3d, TheSetUpTreatsGlassReflectiveAndShadowReceivingParts) {
    for (bool shadows : {false, true}) {
        SCOPED_TRACE(shadows);
        // Each pass starts from a new world, since parts are treated while Init3dColony makes the
        // models and both settings below must be in place by then.
        Legacy_ResetAll();
        SetUp();
        OptionsKellArnyek = shadows;
        lehetarnyek = 1;
        const int s = testsupport::building(5, 4);
        Init3dColony();
        EXPECT_EQ(bool(PropertiesGet(&model(s)) & 0x400000), shadows);
        meshid a = part(s, "_A_1"), b = part(s, "_B_1"), c = part(s, "_C_1"), r = part(s, "+r1"),
               body = part(s, "body");
        EXPECT_FLOAT_EQ(scene_slot(&a)->transparency, 0.6f);
        EXPECT_TRUE(PropertiesGet(&a) & 0x8);
        EXPECT_EQ(PropertiesGet(&b) & 0xc000, 0xc000);
        EXPECT_FLOAT_EQ(scene_slot(&b)->transparency, 0);
        EXPECT_EQ(PropertiesGet(&c) & 0xc008, 0xc008);
        EXPECT_FLOAT_EQ(scene_slot(&c)->transparency, 0.6f);
        // The mask covers 0x400000 and 0x800000. With shadows the part has the second without the
        // first, which the whole model carries; without shadows it has neither.
        EXPECT_EQ(PropertiesGet(&r) & 0xc00000, shadows ? 0x800000 : 0);
        EXPECT_FLOAT_EQ(scene_slot(&body)->transparency, 0);
        EXPECT_FALSE(PropertiesGet(&body) & 0xc000);
    }
}

TEST_F(ColonyBuildings3d, AFoundedBuildingGetsAFreshModelAndAsksForRoadsAndShadows) {
    Init3dColony();
    show_colony();
    const int s = testsupport::building(5, 4);
    // Stops the test if the slot has no record yet, because model(s) would then read past the end
    // of the records.
    ASSERT_GE(LastHanyEpuletLefoglalva, s);
    EXPECT_EQ(testsupport::colony_held_name(model(s)), "kgyv0.xvb");
    const int bits = PropertiesGet(&model(s));
    EXPECT_EQ(bits & 0x10010080, 0x10000080);
    EXPECT_FLOAT_EQ(scene_slot(&model(s))->transparency, 0);
    // A fresh load keeps its parts as they are until the building is finished.
    meshid glass = part(s, "_A_1");
    EXPECT_FLOAT_EQ(scene_slot(&glass)->transparency, 0);
    float x, z, hx, hy;
    BuildingFootprintCentre(Epuletek[5][s], Building[3], &x, &z);
    Real2GridHM(x, z, &hx, &hy);
    EXPECT_NEAR(lowest_point(s), GetHeight(hx, hy, 4) - 1, 0.05f);
    EXPECT_FLOAT_EQ(Epuletek[5][s].ez, GetHeight(hx, hy, 4));
    // Founding just raises the two flags; roads and shadow maps are left to be redone later.
    EXPECT_TRUE(ujrakellcsinalniazutakat);
    EXPECT_TRUE(ujrakellszamolniashadowmapet);
    EXPECT_EQ(Epulet3d[s - 1].scaffoldLevel, -1);
    // The status markers hang in the translucent container.
    for (const meshid* m : {&Epulet3d[s - 1].markerVillam, &Epulet3d[s - 1].markerEmber,
                            &Epulet3d[s - 1].markerKereszt})
        EXPECT_EQ(static_cast<XVBStruct*>(m->xvbp), atlatszodolgok);
    EXPECT_EQ(MapAlloc[int(Epuletek[5][s].ex) + ALLOC_MERET * int(Epuletek[5][s].ey)] & ALLOC_TOMOR, ALLOC_FOGLALT);
}

TEST_F(ColonyBuildings3d, FoundingThePlacedBuildingReusesThePlacementModel) {
    Init3dColony();
    // Builds by hand what a placement in progress leaves: a model in tempepulet with a red light
    // on it, and ColonyBuildingPlace set.
    AddToSceneGenesis(LoadUjBox("kgyv0.xvb", true), mainxvb4, Building[3].meshSize / 1024 / 1000, &tempepulet);
    CreateLightAmbient(StarmapSzin(255, 0, 0), &tempepulet, &Tlight);
    ColonyBuildingPlace = 1;
    // Copied before the founding, which empties tempepulet when the building takes the model over.
    const meshid placed = tempepulet;
    const int children = mainxvb4->hanybox;
    show_colony();
    const int s = testsupport::building(5, 4);
    EXPECT_EQ(mainxvb4->hanybox, children) << "no second model";
    EXPECT_EQ(model(s).xvbp.id, placed.xvbp.id);
    EXPECT_EQ(model(s).mb, placed.mb);
    EXPECT_EQ(scene_slot(&model(s))->lights[0].type, -1) << "the placement light is gone";
    EXPECT_EQ(ColonyBuildingPlace, 0);
    EXPECT_EQ(scene_slot(&tempepulet), nullptr);
}

TEST_F(ColonyBuildings3d, GrowingSlotsKeepTheModelsAlreadyMade) {
    const int first = testsupport::building(5, 1);
    Init3dColony();
    const int before = LastHanyEpuletLefoglalva;
    const meshid kept = model(first);
    show_colony();
    const int s = testsupport::building(5, 4);
    // Proves that the slots really grew; otherwise the checks on the first building's model would
    // show nothing.
    ASSERT_GT(s, before);
    EXPECT_EQ(LastHanyEpuletLefoglalva, HanyEpuletLefoglalva[5]);
    EXPECT_EQ(model(first).xvbp.id, kept.xvbp.id);
    EXPECT_EQ(model(first).mb, kept.mb);
    EXPECT_EQ(testsupport::colony_held_name(model(first)), "fov0.xvb");
    EXPECT_EQ(testsupport::colony_held_name(model(s)), "kgyv0.xvb");
}

TEST_F(ColonyBuildings3d, RemovingABuildingLeavesRuinsFreesItsFootprintAndAsksForRoadsOutsideABattle) {
    for (bool battle : {false, true}) {
        SCOPED_TRACE(battle);
        Legacy_ResetAll();
        SetUp();
        const int s = testsupport::building(5, 4);
        Init3dColony();
        // Gives the marker a real object in the scene, so that its removal can be seen.
        AddNullBox(atlatszodolgok, &Epulet3d[s - 1].markerVillam);
        // The marker's and the model's handles are copied because the removal clears those in the
        // slot's record.
        const meshid marker = Epulet3d[s - 1].markerVillam;
        const int cell = int(Epuletek[5][s].ex) + ALLOC_MERET * int(Epuletek[5][s].ey);
        const meshid built = model(s);
        // The piece goes into the scaffold's list and is read again after the removal, so it must
        // fall there and not be freed at once.
        EpuletAllvany* piece = new EpuletAllvany;
        piece->building = s;
        allvany.pieces.push_back(piece);
        show_colony();
        Bolygok[5].pHarcbanAll = battle ? 1 : 0;
        // Cleared just before the removal, so that whatever is set afterwards comes from
        // EpuletDelete.
        ujrakellcsinalniazutakat = ujrakellszamolniashadowmapet = false;
        EpuletDelete(5, s);
        EXPECT_EQ(static_cast<XVBStruct*>(model(s).xvbp), nullptr);
        const Rom* ruins = nullptr;
        for (int i = 0; i < RomTarolo.Count(); ++i)
            if (const auto* r = dynamic_cast<const Rom*>(RomTarolo.Get(i))) ruins = r;
        ASSERT_NE(ruins, nullptr);
        EXPECT_EQ(ruins->buildingmodel.xvbp.id, built.xvbp.id) << "the ruins took the model over";
        EXPECT_EQ(ruins->buildingmodel.mb, built.mb);
        EXPECT_EQ(MapAlloc[cell], 0);
        // During a battle the roads are left as they are, while new shadow maps are asked for in
        // both cases.
        EXPECT_EQ(ujrakellcsinalniazutakat, !battle);
        EXPECT_TRUE(ujrakellszamolniashadowmapet);
        EXPECT_TRUE(piece->falling) << "the scaffold falls";
        EXPECT_EQ(scene_slot(&Epulet3d[s - 1].markerVillam), nullptr);
        EXPECT_EQ(scene_slot(&marker)->hidden, 1) << "the marker left the scene";
    }
}

TEST_F(ColonyBuildings3d, RemovingASlotWithoutAModelOnlyEndsThePlacement) {
    Init3dColony();
    // A copy of the whole grid, since the call below names a cell and a type but must free nothing
    // without a model.
    std::vector<uint8_t> grid(MapAlloc, MapAlloc + ALLOC_MERET * ALLOC_MERET);
    const struct {
        bool changing;
        bool placementEnds;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        show_colony();
        // Must follow show_colony, which clears it. While the screen is changing, the placement
        // has to go on untouched.
        Atlepes = c.changing;
        ColonyBuildMode = true;
        ColonyRemoveBuilding = false;
        Remove3dBuilding(1, 4, 50, 50);
        EXPECT_EQ(ColonyBuildMode, !c.placementEnds);
        EXPECT_EQ(ColonyRemoveBuilding, c.placementEnds);
    }
    EXPECT_EQ(std::vector<uint8_t>(MapAlloc, MapAlloc + ALLOC_MERET * ALLOC_MERET), grid);
    EXPECT_EQ(RomTarolo.Count(), 0);
    EXPECT_FALSE(ujrakellcsinalniazutakat);
}

TEST_F(ColonyBuildings3d, ChimneysSmokeOnlyWithSpecialEffectsAndRoofPointsAreFoundEitherWay) {
    for (bool effects : {true, false}) {
        SCOPED_TRACE(effects);
        Legacy_ResetAll();
        SetUp();
        OptionsKellSpecFX = effects;
        const int s = testsupport::building(5, 1);
        Init3dColony();
        int smokes = 0;
        for (int i = 0; i < FustDoboz.Count(); ++i)
            if (const auto* k = dynamic_cast<const KemenyFust*>(FustDoboz.Get(i)); k && k->slot == s) ++smokes;
        EXPECT_EQ(smokes, effects ? 2 : 0);
        // The total equals the slot's own count, so no smoke belongs to anything else.
        EXPECT_EQ(FustDoboz.Count(), effects ? 2 : 0);
        const EpuletTipus& e = Epuletek[5][s];
        float x, z;
        Grid2Real(e.ex, e.ey, &x, &z);
        const float offsets[3][2] = {{30, -25}, {-30, 30}, {-30, -30}};
        // The hub's box reaches 187 units from its middle: every line meets its top.
        PONTTYPE p;
        GetObjPos(&model(s), &p);
        // Mirrors the lowest point about the model's middle: with the middle at 100 and the lowest
        // point at 287, the top is 200 - 287 = -87, which is 187 above the middle.
        const float top = 2 * p.x * 1024 - lowest_point(s);
        for (int k = 0; k < 3; ++k) {
            // A roof point holds the vertical first, then the ground's x and z. The points are
            // found with the effects off as well, though no smoke is made then.
            const float* roof = Epulet3d[s - 1].flamePlaces[k];
            EXPECT_NEAR(roof[0], top, 0.5f) << k;
            EXPECT_NEAR(roof[1], x + offsets[k][0], 0.05f) << k;
            EXPECT_NEAR(roof[2], z + offsets[k][1], 0.05f) << k;
        }
    }
}

} // namespace
