/*
 * Checks the scaffolds around colony buildings from the first piece to the fall, and what happens
 * when a building is finished. AddAllvanyok covers a building's footprint with one piece per cell,
 * DoljLe marks them to fall, and repeated Refresh calls tip, fade and remove them until
 * CheckLedolo reports none left. EpuletFelepult joins this to the building's own model: it drops
 * the scaffold and switches the model's parts to their finished look, provided the colony is being
 * shown. The tests share the global allvany, the scene containers and the Epulet3d array, so Init
 * must come after the scene is set up and DeInit before the reset.
 */
#include "sources_base/colony/colony_scaffolds.h"

#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_buildings3d.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/colony/colony_terrain.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/shadow.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/colony_fx_scene.h"
#include "tests/support/colony_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

class ColonyScaffolds : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        // A fixed seed keeps the random part of the falls the same from run to run.
        presentation_random_seed(11);
        InitEpuletek(); // the footprint layouts
        for (int i = 1; i <= 10; ++i) testsupport::colony_model(folder, "allvany" + std::to_string(i));
        // The part names matter: the finished look is chosen by the marks in them, and the tests
        // find the parts again by these names.
        testsupport::colony_model(folder, "epulet", {"plain", "w_A_1", "w_B_1", "w_C_1", "w+r"});
        HanyBolygo = HanyBolygo2 = 1;
        // The local player is empire 1 and owns planet 1, so the scaffolds are visible unless a
        // test changes the owner.
        EN = 1;
        Bolygok[1].pTulaj = 1;
        AktPlanet = VisiblePlanet = 1;
        AktKep = SCREEN_COLONY;
        Warfare[0].planet = 1;
        testsupport::colony_fx_scene();
        // Init fills allvany.models, so the ten model files have to be written before it.
        allvany.Init();
    }
    void TearDown() override {
        allvany.DeInit();
        delete[] Epulet3d;
        Epulet3d = nullptr;
        LastHanyEpuletLefoglalva = 0;
        Legacy_ResetAll();
    }

    // Gives each building slot of planet 1 a model in the scene. Slots count from 1 and the array
    // from 0, so slot s is found at Epulet3d[s - 1]. Call it after the building is founded,
    // because the array is sized from the slots in use at that moment.
    void building_objects() {
        LastHanyEpuletLefoglalva = HanyEpuletLefoglalva[1];
        delete[] Epulet3d; // the one the building's founding grew
        Epulet3d = new Epulet3dTipus[size_t(LastHanyEpuletLefoglalva)];
        for (int s = 1; s <= LastHanyEpuletLefoglalva; ++s)
            AddToScene(LoadBox("epulet.xvb", false), mainxvb, 1, &Epulet3d[s - 1].buildingMesh);
    }

    // Per cell of the building's pieces: the model number and the scene child.
    using cells_t = std::map<std::pair<int, int>, std::pair<int, int>>;
    static cells_t cells(int slot) {
        cells_t out;
        // The list can hold null entries, the places of pieces that are gone.
        for (const EpuletAllvany* p : allvany.pieces)
            if (p && p->building == slot) out[{p->cellx, p->celly}] = {p->piecesize, p->piecemodel.mb};
        return out;
    }

    testsupport::asset_folder_t folder;
};

} // namespace

TEST_F(ColonyScaffolds, LevelZeroGivesEveryCellTheSmallestPieceAndLevelsGrowOnlyWhereTheFootprintAllows) {
    // Type 3 is used for its height profile, which has low and high cells in one footprint.
    const int slot = testsupport::building(1, 3, false); // 6 x 6: rim 0, then 1, then 3 and 4 inside
    allvany.AddAllvanyok(slot, 0);
    const cells_t zero = cells(slot);
    ASSERT_EQ(zero.size(), 36u);
    for (const auto& [cell, piece] : zero) EXPECT_EQ(piece.first, 0);
    const EpuletTipus& b = Epuletek[1][slot];
    // The map is sorted by x and then y, so its first key is the corner with the lowest
    // coordinates: half of 6 is 3 cells from the building's centre.
    EXPECT_EQ(zero.begin()->first, std::make_pair(int(b.ex - 3), int(b.ey - 3)));
    EXPECT_EQ(allvany.Count(), 36);

    allvany.AddAllvanyok(slot, 0);
    // The comparison includes the scene child, so it also shows that no model was taken out and
    // added again.
    EXPECT_EQ(cells(slot), zero) << "the same level again changes nothing";

    allvany.AddAllvanyok(slot, 3);
    const cells_t three = cells(slot);
    ASSERT_EQ(three.size(), 36u);
    const BuildingTipus* kind = BuildingOfType(3);
    // r and c count within the footprint, while x and y are cells of the map.
    int r = 0;
    for (int y = int(b.ey - 3); y < int(b.ey - 3) + 6; ++y, ++r) {
        int c = 0;
        for (int x = int(b.ex - 3); x < int(b.ex - 3) + 6; ++x, ++c) {
            // A row of the profile takes 10 entries whatever the width of the building, so the
            // cell in column 2 of row 1 is entry 12.
            const int byte = kind->heightProfile[c + 10 * r];
            const auto& piece = three.at({x, y});
            // The profile limits the level: at level 3 a rim cell of 0 stays at 0, a 1 gives 1,
            // and both 3 and 4 give 3.
            EXPECT_EQ(piece.first, std::min(3, byte)) << x << ", " << y;
            if (byte == 0) {
                EXPECT_EQ(piece.second, zero.at({x, y}).second) << "an unchanged piece keeps its model";
            }
        }
    }
    // Growing swaps pieces in place; the bigger ones do not stand beside the old ones.
    EXPECT_EQ(allvany.Count(), 36);

    // A piece stands in the transparent objects at its scale, on its cell's centre, a quarter turned.
    const EpuletAllvany* p = allvany.pieces[0];
    EXPECT_EQ(static_cast<XVBStruct*>(p->piecemodel.xvbp), atlatszodolgok);
    EXPECT_TRUE(PropertiesGet(const_cast<meshid*>(&p->piecemodel)) & 512);
    float wx, wy;
    Grid2Real(float(p->cellx) + 0.5f, float(p->celly) + 0.5f, &wx, &wy);
    EXPECT_FLOAT_EQ(p->piecex, wx);
    EXPECT_FLOAT_EQ(p->piecey, wy);
    // The building's height is cut to a whole number before the offset of its type is added. Type
    // 3 has index 2.
    EXPECT_FLOAT_EQ(p->piecez, float(int(b.ez)) + allvanypoziciok[2]);
    EXPECT_FLOAT_EQ(scene_slot(&p->piecemodel)->angles[0], PI_F / 2);
}

TEST_F(ColonyScaffolds, AnOddFootprintIsShiftedByHalfACell) {
    const int slot = testsupport::building(1, 4, false); // 5 x 7
    allvany.AddAllvanyok(slot, 10);
    const cells_t all = cells(slot);
    ASSERT_EQ(all.size(), 35u);
    const EpuletTipus& b = Epuletek[1][slot];
    // The half cell goes up in x and down in y. For a centre at 50, 50 the first column is 50 -
    // 2.5 + 0.5 = 48 and the first row is 50 - 3.5 - 0.5 = 46.
    EXPECT_EQ(all.begin()->first, std::make_pair(int(b.ex - 2.5f + 0.5f), int(b.ey - 3.5f - 0.5f)));
}

TEST_F(ColonyScaffolds, ADroppedScaffoldTipsOverFadesAndIsGone) {
    // A second scaffold that is never dropped, to show that the fall is limited to the building
    // named.
    const int other = testsupport::building(1, 2, false);
    const int slot = testsupport::building(1, 3, false);
    allvany.AddAllvanyok(other, 5);
    allvany.AddAllvanyok(slot, 5);
    EXPECT_FALSE(allvany.CheckLedolo());
    allvany.DoljLe(slot);
    EXPECT_TRUE(allvany.CheckLedolo());
    EXPECT_TRUE(allvany.ledolo);
    int refreshes = 0;
    bool tilted = false, faded = false;
    // The limit of 500 ends the loop if a piece never finishes falling; the real bound is checked
    // after it.
    while (allvany.CheckLedolo() && refreshes < 500) {
        allvany.Refresh();
        ++refreshes;
        for (const EpuletAllvany* p : allvany.pieces) {
            // The axis and the delay are checked just for pieces of the dropped building whose
            // fall has begun.
            if (!p || p->building != slot || !p->fallstarted) continue;
            // The axis has length 1 and no part along the first coordinate, which is the vertical
            // one in the scene.
            EXPECT_FLOAT_EQ(std::hypot(p->fallaxis[1], p->fallaxis[2]), 1.0f);
            EXPECT_EQ(p->fallaxis[0], 0.0f) << "it tips about a level axis";
            EXPECT_LE(p->falldelay, 29);
            tilted = tilted || p->fallangle < 0;
            faded = faded || scene_slot(const_cast<meshid*>(&p->piecemodel))->transparency > 0;
        }
    }
    EXPECT_TRUE(tilted);
    EXPECT_TRUE(faded);
    EXPECT_LT(refreshes, 60) << "a fall lasts at most 29 refreshes of delay and a score of tilting";
    EXPECT_TRUE(cells(slot).empty());
    EXPECT_EQ(cells(other).size(), 9u) << "another building's scaffold stands";
    EXPECT_FALSE(allvany.ledolo);
    // The free places are taken again first.
    const size_t places = allvany.pieces.size();
    // The fall freed 36 places and the same building needs 36 pieces again, so the list must not
    // grow.
    allvany.AddAllvanyok(slot, 0);
    EXPECT_EQ(allvany.pieces.size(), places);
}

TEST_F(ColonyScaffolds, PiecesAreHiddenFromAPlayerWhoCannotWatchThePlanet) {
    const int slot = testsupport::building(1, 2, false);
    allvany.AddAllvanyok(slot, 1);
    allvany.Refresh();
    EXPECT_FALSE(scene_slot(&allvany.pieces[0]->piecemodel)->hidden);
    // Visibility is worked out again at each Refresh: the pieces vanish when another empire owns
    // the planet and return once the local player has a unit present there.
    Bolygok[1].pTulaj = 2;
    allvany.Refresh();
    // No piece has been removed in this test, so the entries can be used without a null check.
    for (const EpuletAllvany* p : allvany.pieces) EXPECT_TRUE(scene_slot(const_cast<meshid*>(&p->piecemodel))->hidden);
    Warfare[0].present[1] = 1;
    allvany.Refresh();
    EXPECT_FALSE(scene_slot(&allvany.pieces[0]->piecemodel)->hidden);
}

TEST_F(ColonyScaffolds, DeInitTakesThePiecesOutAndInitStartsEmpty) {
    const int slot = testsupport::building(1, 3, false);
    allvany.AddAllvanyok(slot, 2);
    // A copy of the handle, since DeInit empties the list that holds the original. The place in
    // the container outlives the piece, with a null mesh.
    const meshid first = allvany.pieces[0]->piecemodel;
    ASSERT_NE(scene_slot(&first), nullptr);
    allvany.DeInit();
    EXPECT_TRUE(allvany.pieces.empty());
    EXPECT_EQ(scene_slot(&first)->mesh, nullptr) << "the piece's model left the scene";
    allvany.Init();
    EXPECT_EQ(allvany.Count(), 0);
    for (XVBStruct* m : allvany.models) EXPECT_NE(m, nullptr);
    allvany.AddAllvanyok(slot, 2);
    // Calling Init while pieces stand must also leave an empty list.
    allvany.Init();
    EXPECT_TRUE(allvany.pieces.empty());
}

TEST_F(ColonyScaffolds, AFinishedBuildingWakesItsTurretsAndTakesTheFinishedLookWhileShown) {
    const int slot = testsupport::building(1, 3, false);
    building_objects();
    meshid* model = &Epulet3d[slot - 1].buildingMesh;
    // Set by hand so that the test can see EpuletFelepult clear it.
    PropertiesOn(model, 64);
    allvany.AddAllvanyok(slot, 4);
    WF& field = Warfare[0];
    WF_Tank* turret = field.Unit(field.NewUnitSlot());
    turret->tankflags |= TF_TURRET;
    turret->tankflags2 = TF2_OUT;
    turret->building = slot;
    // The shadow marks and the request for a new shadow map are expected with both of these
    // switched on. The request starts as false, so finding it true later is the work of the call.
    OptionsKellArnyek = true;
    lehetarnyek = 1;
    ujrakellszamolniashadowmapet = false;
    td = loadtexture("env.bmp", 0);

    EpuletFelepult(slot, 1);
    EXPECT_FALSE(turret->tankflags2 & TF2_OUT);
    EXPECT_FALSE(PropertiesGet(model) & 64);
    EXPECT_TRUE(PropertiesGet(model) & 0x400000);
    EXPECT_TRUE(PropertiesGet(model) & 0x10000000);
    EXPECT_TRUE(allvany.CheckLedolo());
    EXPECT_TRUE(ujrakellszamolniashadowmapet);

    XVBStruct* node = scene_slot(model)->mesh;
    ASSERT_NE(node, nullptr);
    auto part = [&](const char* name) {
        meshid h;
        h.xvbp = node;
        h.mb = findboxxvb2(name, node, 0);
        return h;
    };
    // The bits in on must all be set and those in off all clear; a bit in neither is not checked.
    // The A mark brings bit 8 and a transparency of 0.6, the B mark brings 0xc000 and the
    // environment texture, and the C mark brings both sets.
    struct row_t {
        const char* name;
        uint32_t on, off;
        float transparency;
        bool environment;
    } rows[] = {
        {"PLAIN", 0, 0xc000 | 0x800000, 0, false},
        {"W_A_1", 8, 0xc000, 0.6f, false},
        {"W_B_1", 0xc000, 0x800000, 0, true},
        {"W_C_1", 8 | 0xc000, 0, 0.6f, true},
        {"W+R", 0x800000, 0x400000, 0, false},
    };
    for (const row_t& r : rows) {
        meshid h = part(r.name);
        ASSERT_GE(h.mb, 0) << r.name;
        const uint32_t props = uint32_t(PropertiesGet(&h));
        EXPECT_EQ(props & r.on, r.on) << r.name;
        EXPECT_EQ(props & r.off, 0u) << r.name;
        EXPECT_FLOAT_EQ(scene_slot(&h)->transparency, r.transparency) << r.name;
        XVMStruct* m = nullptr;
        GetMaterialp(&h, &m);
        ASSERT_NE(m, nullptr) << r.name;
        // The texture must be there for the B and C parts and absent from the others, so the
        // comparison runs in both directions.
        EXPECT_EQ(m->selftexture == td, r.environment) << r.name;
    }
    td = nullptr;
}

TEST_F(ColonyScaffolds, ShadowsOffTakeTheShadowMarkOffTheRPart) {
    const int slot = testsupport::building(1, 3, false);
    building_objects();
    meshid* model = &Epulet3d[slot - 1].buildingMesh;
    XVBStruct* node = scene_slot(model)->mesh;
    meshid r;
    r.xvbp = node;
    r.mb = findboxxvb2("+r", node, 0);
    // The mark is put on first, so that the test shows it being removed and not merely left off.
    PropertiesOn(&r, 0x800000);
    OptionsKellArnyek = false;
    EpuletFelepult(slot, 1);
    EXPECT_FALSE(PropertiesGet(&r) & 0x800000);
    EXPECT_FALSE(PropertiesGet(model) & 0x400000);
}

TEST_F(ColonyScaffolds, AFinishedBuildingOutOfViewOnlyWakesItsTurrets) {
    const int slot = testsupport::building(1, 3, false);
    building_objects();
    meshid* model = &Epulet3d[slot - 1].buildingMesh;
    PropertiesOn(model, 64);
    allvany.AddAllvanyok(slot, 4);
    // Two ways of being out of view: another screen, and the colony screen while Atlepes is set.
    // In both the model keeps its bit 64 and the scaffold stays up.
    for (int view : {0, 1}) {
        AktKep = view == 0 ? SCREEN_GALAXY_MAP : SCREEN_COLONY;
        Atlepes = view == 1; // a screen change in progress
        EpuletFelepult(slot, 1);
        EXPECT_TRUE(PropertiesGet(model) & 64) << view;
        EXPECT_FALSE(allvany.CheckLedolo()) << view;
    }
    Atlepes = false;
    EpuletFelepult(slot, 0);   // no such planet: nothing at all
    EpuletFelepult(slot, 201);
}

TEST_F(ColonyScaffolds, TheResetRestoresTheScaffoldHeights) {
    // The heights are a table that can be changed at run time. One entry is raised and one
    // lowered, and the reset has to bring both back from the building descriptions, where type t
    // has index t - 1.
    allvanypoziciok[0] += 5;
    allvanypoziciok[3] -= 5;
    Legacy_ResetAll();
    for (int t = 1; t <= 60; ++t) EXPECT_EQ(allvanypoziciok[t - 1], Building[t - 1].scaffoldOffset) << t;
    EXPECT_EQ(allvanypoziciok[0], 170) << "the hub's scaffold stands lower";
    EXPECT_FLOAT_EQ(allvanymeretszorzo[9], 10.5f);
}
