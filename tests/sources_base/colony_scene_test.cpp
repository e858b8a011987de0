/*
 * Checks the state Init3dColony leaves behind: which container holds which handle, the drawing
 * order, the property bits of sky and terrain, the terrain's extent and the record of each
 * building slot. A test writes its models into the fixture's asset folder, calls planet() for the
 * terrain descriptor, runs the set-up and then reads the engine's globals. Both the files and the
 * planet have to be in place before the set-up runs. The results, the Epulet3d array among them,
 * are globals, so the fixture resets them around each test.
 */
#include "sources_base/colony_scene.h"

#include "sources_base/colony_screen.h"
#include "sources_base/grwar.h"
#include "sources_base/inter.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/placeholders/colony.h"
#include "sources_base/qtvmain.h"
#include "sources_base/xvwrite.h"
#include "tests/support/asset_folder.h"
#include "tests/support/colony_models.h"
#include "tests/support/colony_scene_models.h"
#include "tests/support/colony_terrain.h"
#include "tests/support/colony_world.h"
#include "tests/support/galaxy_scene.h"
#include "tests/support/xv_entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::xvb_desc;
using testsupport::xvb_entry;
using testsupport::xvo_desc;
using testsupport::xvo_entry;

class ColonyScene : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        Placeholder_Calls().clear();
    }
    void TearDown() override {
        delete[] Epulet3d; // the screen's exit frees it
        // Null makes a second delete[] do nothing: the last test frees the array halfway through,
        // and this method still runs after it.
        Epulet3d = nullptr;
        Legacy_ResetAll();
    }

    // The sky "egbolt" whose first child's material has the texture "abc.bmp", the fog plane, and a terrain
    // "terep" with a terrain object, trees, lava and water; its ground x reaches `reach`.
    void write_models(float reach) {
        xvo_desc mesh;
        // The second coordinate is the ground x, so the middle vertex alone decides the extent:
        // 256 gives a positive maximum, while with -10 the other two vertices leave 0 as the
        // largest.
        mesh.vertices = {{0, 0, 0}, {0, reach, 0}, {0, 0, 1}};
        mesh.faces = {{0, 1, 2}};
        testsupport::write_colony_sky_and_fog(folder, mesh);
        xvb_desc ground;
        ground.children = {{"tt1"}, {"fak1"}, {"lava1"}, {"VIZ1"}};
        std::vector<xv_entry> entries = {{"terep.xvb", xvb_entry(ground)}};
        for (const char* child : {"tt1", "fak1", "lava1", "VIZ1"})
            entries.push_back({std::string("terep-") + child + ".xvo", xvo_entry(mesh)});
        testsupport::write_vector_archive(folder, "colony/terrainobj/", "terep", entries);
    }

    // Planet 5 on the terrain descriptor 0 (surface 3), with three building slots.
    void planet() { testsupport::colony_planet(folder); }

    static meshid child(XVBStruct* container, int index) {
        meshid h;
        h.xvbp = container;
        h.mb = index;
        return h;
    }

    testsupport::asset_folder_t folder;
};

TEST_F(ColonyScene, TheSetUpBuildsTheContainersLayersAndTerrainInOrder) {
    write_models(256);
    planet();
    Init3dColony();
    EXPECT_EQ(VisiblePlanet, 5);
    ASSERT_NE(mainxvb1, nullptr);
    // The three top containers in the main scene, never culled.
    const std::vector<std::pair<meshid*, XVBStruct*>> tops = {
        {&mainmeshid1, mainxvb1}, {&mainmeshid2, mainxvb2}, {&mainmeshid3, mainxvb3}};
    for (const auto& [h, c] : tops) {
        EXPECT_EQ(static_cast<XVBStruct*>(h->xvbp), mainxvb);
        EXPECT_EQ(scene_slot(h)->mesh, c);
        EXPECT_TRUE(PropertiesGet(h) & 0x10000);
    }
    // The world container's children in drawing order.
    const std::vector<meshid*> world = {&Colony_gombmesh, &LensFlarePutPixel, nullptr, &terep, &nulla,
                                        &mainmeshid4, &ColonyGfxCallbackHordozo0, &atlatszodolgokid,
                                        &ColonyGfxCallbackHordozo1};
    ASSERT_EQ(mainxvb1->hanybox, int(world.size()));
    for (size_t i = 0; i < world.size(); ++i) {
        // The empty entry keeps place 2 in the count of nine children and in the numbering of
        // those after it, but no handle is compared there.
        if (!world[i]) continue;
        EXPECT_EQ(static_cast<XVBStruct*>(world[i]->xvbp), mainxvb1) << i;
        EXPECT_EQ(world[i]->mb, int(i)) << i;
    }
    EXPECT_EQ(scene_slot(&mainmeshid4)->mesh, mainxvb4);
    EXPECT_EQ(scene_slot(&atlatszodolgokid)->mesh, atlatszodolgok);
    EXPECT_TRUE(PropertiesGet(&atlatszodolgokid) & 0x10000);
    EXPECT_EQ(ColonyGfxCallbackHordozo2.mb, 0);
    EXPECT_EQ(static_cast<XVBStruct*>(ColonyGfxCallbackHordozo2.xvbp), mainxvb2);
    for (meshid* h : {&ColonyGfxCallbackHordozo3, &ColonyGfxCallbackHordozo4, &mainmeshid5})
        EXPECT_EQ(static_cast<XVBStruct*>(h->xvbp), mainxvb3);
    EXPECT_EQ(mainmeshid5.mb, 2);
    // The sky: double-sided, unlit; its texture name gives the water's.
    const int sky = PropertiesGet(&Colony_gombmesh);
    EXPECT_TRUE(sky & 0x20);
    EXPECT_FALSE(sky & 0x101);
    // The sky's abc.bmp becomes the water's vbc.bmp: the first letter is replaced by v and the
    // rest stays.
    EXPECT_STREQ(ColonyWaterTextureName, "vbc.bmp");
    // The terrain: fogged, pickable; its children by their names.
    EXPECT_TRUE((PropertiesGet(&terep) & 0x2080) == 0x2080);
    ASSERT_NE(tereppointer, nullptr);
    meshid tt = child(tereppointer, 0), trees = child(tereppointer, 1), lava = child(tereppointer, 2),
           water = child(tereppointer, 3);
    EXPECT_TRUE(PropertiesGet(&tt) & 0x10000);
    const int t = PropertiesGet(&trees);
    EXPECT_EQ(t & 0x10320, 0x10320);
    EXPECT_FALSE(t & 0x1);
    EXPECT_FALSE(PropertiesGet(&lava) & 0x8);
    // Comparing under the wider mask 0xe008 demands three bits set and 0x2000 clear in a single
    // step.
    EXPECT_EQ(PropertiesGet(&water) & 0xe008, 0xc008);
    EXPECT_FLOAT_EQ(scene_slot(&water)->transparency, 0.63f);
    // The terrain's extent and the flags the frame routine consumes.
    EXPECT_GT(TEREPMAXX1, 0);
    EXPECT_TRUE(buildinginitok);
    EXPECT_TRUE(colonyelsoframe);
    EXPECT_FALSE(shadowmapleszamolt);
    EXPECT_FALSE(ujrakellcsinalniazutakat);
}

TEST_F(ColonyScene, EveryBuildingSlotGetsARecordAndOnlyBuildingsAnObject) {
    write_models(256);
    planet();
    const int slot = testsupport::building(5, 7);
    // At least three slots are in use, so slots without a building take part in the check; max
    // keeps a higher count if there already is one.
    HanyEpuletLefoglalva[5] = std::max(HanyEpuletLefoglalva[5], 3);
    testsupport::colony_building_model(folder, "rdv0", {"body"});
    Init3dColony();
    EXPECT_EQ(LastHanyEpuletLefoglalva, HanyEpuletLefoglalva[5]);
    ASSERT_NE(Epulet3d, nullptr);
    // Slots count from 1 and records from 0, so slot i has record i - 1. Its mesh handle points
    // into mainxvb4 exactly when the slot holds the building.
    for (int i = 1; i <= LastHanyEpuletLefoglalva; ++i)
        EXPECT_EQ(static_cast<XVBStruct*>(Epulet3d[i - 1].buildingMesh.xvbp) == mainxvb4, i == slot) << i;
}

TEST_F(ColonyScene, ATerrainWithNoPositiveGroundXOrNoModelIsNotRescaled) {
    write_models(-10); // every vertex at ground x 0 or below
    planet();
    Init3dColony();
    EXPECT_EQ(TEREPMAXX1, 0);
    // A scale divided by the extent of 0 would come out infinite or not a number, which isfinite
    // detects for each axis.
    float a = 0, b = 0, c = 0;
    GetObjScale(&terep, &a, &b, &c);
    EXPECT_TRUE(std::isfinite(a) && std::isfinite(b) && std::isfinite(c));

    delete[] Epulet3d;
    Epulet3d = nullptr;
    Legacy_ResetAll();
    planet();
    // This has to follow planet(), which puts the planet on descriptor 0. The set-up still runs to
    // its end and sets buildinginitok without a terrain container.
    Bolygok[5].pMap = 99; // no such descriptor: no terrain at all
    Init3dColony();
    EXPECT_EQ(tereppointer, nullptr);
    EXPECT_TRUE(buildinginitok);
}

} // namespace
