// The generated terrain's maps against its mesh: the colony scene set up on the generated set as the screen's entry
// sets it up, its world vertices dumped, and the rules' heights and blocks (read from "colony/gen_maps/<i>.map" by
// the game's own reader) compared with where the ground, the rocks, the trees and the water stand.
#include "sources_base/colony/colony_alloc.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_terrain.h"
#include "sources_base/colony/colony_weather.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/asset_folder.h"
#include "tests/support/log_capture.h"
#include "tools/datagen/datagen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class GeneratedColonyMaps : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        datagen::output_t out(folder.dir.path());
        ASSERT_TRUE(datagen::write_textures(out));
        ASSERT_TRUE(datagen::write_colony_screen(out));
    }
    void TearDown() override { Legacy_ResetAll(); }

    testsupport::asset_folder_t folder;
};

} // namespace

// Every descriptor has its map (nothing logged as missing) with the offset 110 where the scene moves the mesh; on a
// forest planet's scene the rules' height under every vertex of the ground mesh is the vertex's own height (the
// ground rolls by about 150 units; a level map would miss by up to 75), and every vertex of a rock, a tree or the
// water lies on a cell the terrain blocks for buildings.
TEST_F(GeneratedColonyMaps, TheRulesHeightsAndBlocksFollowTheGeneratedTerrain) {
    testsupport::LogCapture log;
    InitHatterekEsTerepek();
    ASSERT_EQ(hanyterep, 9);
    EXPECT_FALSE((log.count("gen_maps") > 0));
    for (int i = 0; i < hanyterep; ++i) EXPECT_FLOAT_EQ(Terepek[i].heightOffset, 110.0f) << i;

    EN = 1;
    HanyBolygo = HanyBolygo2 = 5;
    Bolygok[5].pTulaj = 1;
    Bolygok[5].pFelszin = 1;
    Bolygok[5].pMap = uint8_t(LocateSpecificSurface(0));
    AktKep = SCREEN_COLONY;
    AktPlanet = 5;
    Init3dColony();
    ASSERT_NE(tereppointer, nullptr);

    ColonyDumpVertices(&terep);
    const auto* entries = static_cast<const scenevertex*>(scenevertexlist);
    constexpr int ground_vertices = 33 * 33;
    ASSERT_GT(hanyscenevertex, ground_vertices);
    ASSERT_EQ(entries[0].mesh, entries[ground_vertices - 1].mesh);
    ASSERT_NE(entries[0].mesh, entries[ground_vertices].mesh) << "the ground mesh comes first";
    std::vector<scenevertex> vertices(entries, entries + hanyscenevertex);

    float lowest = vertices[0].x, highest = vertices[0].x;
    for (int k = 0; k < ground_vertices; ++k) {
        const scenevertex& v = vertices[size_t(k)];
        lowest = std::min(lowest, v.x);
        highest = std::max(highest, v.x);
        float hx = 0, hy = 0;
        Real2GridHM(v.y, v.z, &hx, &hy);
        EXPECT_NEAR(GetHeight(hx, hy, 4), v.x, 8.0f) << "ground vertex " << k << " at " << v.y << ", " << v.z;
    }
    EXPECT_GT(highest - lowest, 100.0f) << "the ground rolls";

    int blocked_objects = 0;
    for (size_t k = ground_vertices; k < vertices.size(); ++k) {
        const scenevertex& v = vertices[k];
        int gx = 0, gy = 0;
        Real2Grid(v.y, v.z, &gx, &gy);
        if (gx < 0 || gy < 0 || gx >= ALLOC_MERET || gy >= ALLOC_MERET) continue;
        EXPECT_NE(MapAlloc[gy * ALLOC_MERET + gx], 0) << "vertex " << k << " on cell " << gx << ", " << gy;
        ++blocked_objects;
    }
    EXPECT_GT(blocked_objects, 0);
}
