// The galaxy map's model panels: the fleet contents panel (its list, order, models kept or reloaded, the scroll
// thumb), the models of every base, the transfer panel's pairs, the production panel's slide, lamps and models
// under construction, and the ground-unit panel's cells.
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/star3d_tanksinfo.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika_effects.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_effects.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_transfer.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "tests/support/fake_textures.h"
#include "tests/support/galaxy_scene.h"
#include "tests/support/mesh_fixtures.h"
#include "tests/support/tlv_draws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

class GalaxyPanels : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        galaxy_archives(folder);
        panel_archives(folder);
        EN = 1;
        PlayerFaj[1] = 3;
        galaxy_planets(4);
        Bolygok[1].pTulaj = 1;
        OptionsKellRadarRange = false;
        Init3dStarmap();
        galaxy_camera();
        panel_designs(1, 1);
        AktPlanet = 1;
    }
    void TearDown() override { Legacy_ResetAll(); }

    // A fleet of empire 1 holding one ship of each design given.
    static int fleet(std::initializer_list<int> designs) {
        const int f = FlottaNew("Fleet", 1, 0, 0, 0, 0.0f);
        for (int d : designs) HajoNew(f, d);
        return f;
    }
    // A stack straight in the table (owner: a fleet, or minus a planet).
    static int stack(int owner, int design, int n) {
        const int k = ++OsszHanyTank;
        Tankok[k] = TankTipus{int16_t(owner), int16_t(design), n};
        return k;
    }
    static std::string held_model(meshid h) {
        const BoxType* slot = scene_slot(&h);
        return slot && slot->mesh ? slot->mesh->name : "";
    }
    // Slots of the main scene holding a model of that name.
    static int in_scene(const std::string& name) {
        int n = 0;
        for (int i = 0; mainxvb && i < mainxvb->hanybox; ++i)
            n += mainxvb->boxes[i].mesh && name == mainxvb->boxes[i].mesh->name;
        return n;
    }
    // The model name of a base for empire 1's designs of the fixture (first owner 1).
    static std::string held_name(int alap) {
        std::string n = TransfAlap[alap].nev;
        if (TransfAlap[alap].fajta == 1 && alap < 12) n[4] = '1';
        return n;
    }
    static bool holds(meshid h) {
        const BoxType* slot = scene_slot(&h);
        return slot && slot->mesh;
    }
    static bool shown(meshid h) {
        const BoxType* slot = scene_slot(&h);
        return slot && slot->hidden == 0;
    }
    static float pos(meshid h, int axis) { return scene_slot(&h)->pos[axis] * 1024; }
    static std::string texture_of_first_child(meshid h) {
        meshid child;
        if (!GetSubMeshid(&h, &child, 0)) return "";
        const textureDescriptor_* t = GetTexture(&child);
        return t ? t->path : "";
    }
    static void open_fleet_panel(int f) {
        AktFleet = f;
        StarmapFleetMode = true;
        StarmapTransferKezdet = 0;
    }

    asset_folder_t folder;
};

// --- The current fleet's model ------------------------------------------------------------------------------------

TEST_F(GalaxyPanels, ChangingTheCurrentFleetOverAndOverKeepsOneFlagModelPerRace) {
    // Models handed out by the mesh cache.
    const auto held = [] {
        int n = 0;
        for (const objnamstruct* e = obj.head; e; e = e->next) n += e->count;
        return n;
    };
    PlayerFaj[2] = 5;
    const int own = fleet({6}), other = FlottaNew("Other", 2, 0, 0, 0, 0.0f);
    HajoNew(other, 6);
    StarmapMode = 2;
    StarmapLoadInfoFlottak(PlayerFaj[1]);
    SInfoOldFleet = -1;
    const auto select = [](int f) {
        AktFleet = f;
        StarmapFrissitBolygoUrhajok();
    };
    select(own);
    select(other);
    const int after_first_changes = held();
    for (int i = 0; i < 50; ++i) {
        select(own);
        select(other);
    }
    EXPECT_EQ(held(), after_first_changes);
    EXPECT_EQ(in_scene("flag50.xvb"), 1);
    EXPECT_EQ(in_scene("flag30.xvb"), 0);
}

// --- Fleet contents panel ----------------------------------------------------------------------------------------

TEST_F(GalaxyPanels, AFleetsShipsAndTanksGiveOneEntryPerDesignWithTheirIndexes) {
    Tervek[1][9].tAlap = 19;
    Tervek[1][9].tTipus = 2;
    AktFleet = fleet({5, 5, 5});
    const int k = stack(AktFleet, 9, 4);
    CopyFleets();
    EXPECT_TRUE(StarmapFleetCalculated);
    ASSERT_EQ(StarmapInfoHanyHely, 2);
    EXPECT_EQ(FlottaInf[0].terv, 5);
    EXPECT_EQ(FlottaInf[0].darab, 3);
    ASSERT_EQ(FlottaInf[0].indexek.size(), 3u);
    for (int s : FlottaInf[0].indexek) EXPECT_EQ(Hajok[s].hFlotta, AktFleet);
    EXPECT_EQ(FlottaInf[1].terv, 9);
    EXPECT_EQ(FlottaInf[1].darab, 4);
    EXPECT_EQ(FlottaInf[1].indexek, (std::vector<int32_t>{k, k, k, k}));
}

TEST_F(GalaxyPanels, FightersFollowOtherShipsAndTanksFollowAllShips) {
    // Designs 2 and 3 are fighters, 8 and 12 ships, 21 a tank; ships of another fleet and stacks on a planet or
    // in another fleet stay out.
    AktFleet = fleet({3, 12, 2, 8});
    stack(AktFleet, 21, 2);
    const int other = fleet({6});
    stack(other, 20, 1);
    stack(-1, 20, 1);
    CopyFleets();
    std::vector<int> order;
    for (const FlottaInfTipus& e : FlottaInf) order.push_back(e.terv);
    EXPECT_EQ(order, (std::vector<int>{8, 12, 2, 3, 21}));
}

TEST_F(GalaxyPanels, ACountChangeKeepsTheModelsAndADesignChangeReloadsThem) {
    open_fleet_panel(fleet({6, 6, 8}));
    ArrangeFleetInfo();
    ASSERT_TRUE(StarmapFleetObjLoaded);
    ASSERT_EQ(StarmapInfoHanyHely, 2);
    const meshid first = InfoObjs[0];
    EXPECT_EQ(held_model(first), "romb10.xvb");
    EXPECT_TRUE(FlottaInfoSzinesAlapIdBetoltve);

    // One of two ships of design 6 lost: the count changes, the models stay.
    HajoDelete(FlottaInf[0].indexek[0]);
    StarmapFleetModify = true;
    ArrangeFleetInfo();
    EXPECT_EQ(FlottaInf[0].darab, 1);
    EXPECT_TRUE(StarmapFleetObjLoaded);
    EXPECT_EQ(InfoObjs[0].xvbp.id, first.xvbp.id);
    EXPECT_EQ(InfoObjs[0].mb, first.mb);

    // The last ship of design 6 lost: the list changes and the panel reloads.
    HajoDelete(FlottaInf[0].indexek[0]);
    StarmapFleetModify = true;
    ArrangeFleetInfo();
    EXPECT_EQ(in_scene("romb10.xvb"), 0);
    EXPECT_EQ(in_scene("freg10.xvb"), 2); // in the grid and enlarged
    ASSERT_EQ(StarmapInfoHanyHely, 1);
    EXPECT_EQ(FlottaInf[0].terv, 8);
    EXPECT_TRUE(StarmapFleetObjLoaded);
    EXPECT_EQ(held_model(InfoObjs[0]), "freg10.xvb");
}

TEST_F(GalaxyPanels, TwoDesignsOnOneHullGetContainersOfTheirOwnAndClosingFreesThem) {
    open_fleet_panel(fleet({6, 7}));
    ArrangeFleetInfo();
    ASSERT_EQ(StarmapInfoHanyHely, 2);
    ASSERT_NE(InfoObjPointers[0], nullptr);
    EXPECT_NE(InfoObjPointers[0], InfoObjPointers[1]);
    // Closing the panel drops models, the enlarged model and the list in the next frame.
    StarmapFleetMode = StarmapFleetObjLoaded = StarmapFleetCalculated = false;
    StarmapFleetUnload = true;
    EXPECT_EQ(in_scene("romb10.xvb"), 3);
    ArrangeFleetInfo();
    EXPECT_EQ(in_scene("romb10.xvb"), 0);
    EXPECT_FALSE(FlottaInfoSzinesAlapIdBetoltve);
    EXPECT_EQ(StarmapInfoHanyHely, 0);
    EXPECT_EQ(InfoObjPointers[0], nullptr);
}

TEST_F(GalaxyPanels, AnEmptyFleetShowsNoModelAndNoEnlargedModel) {
    open_fleet_panel(fleet({}));
    ArrangeFleetInfo();
    EXPECT_TRUE(StarmapFleetObjLoaded);
    EXPECT_EQ(StarmapInfoHanyHely, 0);
    EXPECT_FALSE(FlottaInfoSzinesAlapIdBetoltve);
    FlottaInfoText2d(); // draws the fleet's name and capacity, and no design data
    EXPECT_EQ(ClickedInfoItem, -1);
}

TEST_F(GalaxyPanels, VisibleEntriesStandInTheGridAndTurnTheOthersAreHidden) {
    open_fleet_panel(fleet({6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    ArrangeFleetInfo();
    ASSERT_EQ(StarmapInfoHanyHely, 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(shown(InfoObjs[i]), i < 8) << i;
    EXPECT_FLOAT_EQ(pos(InfoObjs[3], 0), 129 - 229);
    EXPECT_FLOAT_EQ(pos(InfoObjs[3], 1), 70 - 156);
    EXPECT_FLOAT_EQ(pos(InfoObjs[3], 2), -600);
    // Scrolled by two, entries 2 to 9 fill the cells: entry 9 in cell 7.
    StarmapTransferKezdet = 2;
    ArrangeFleetInfo();
    EXPECT_FALSE(shown(InfoObjs[1]));
    EXPECT_TRUE(shown(InfoObjs[9]));
    EXPECT_FLOAT_EQ(pos(InfoObjs[9], 0), 129 - 229);
    EXPECT_FLOAT_EQ(pos(InfoObjs[9], 1), 3 * 70 - 156);
    // The enlarged model of entry 0, twice the grid size, beside the grid.
    EXPECT_FLOAT_EQ(pos(FlottaInfoSzinesAlapId, 0), 150);
    EXPECT_FLOAT_EQ(pos(FlottaInfoSzinesAlapId, 1), -150);
    // In the first stage of leaving nothing is shown.
    KilepesElott = true;
    ArrangeFleetInfo();
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(shown(InfoObjs[i])) << i;
}

TEST_F(GalaxyPanels, TheScrollThumbFillsTheTrackUpToEightEntriesAndShrinksBeyond) {
    struct Case {
        int n, first, p, h;
    };
    for (const Case c : {Case{0, 0, 0, 331}, {8, 0, 0, 331}, {16, 0, 0, 165}, {16, 8, 166, 165}, {16, 4, 83, 165},
                         {9, 1, 37, 294},
                         // Scrolled past the end: the thumb would leave the track by e, so both shrink by e / 2.
                         {16, 10, 207 - 20, 165 - 20}}) {
        SCOPED_TRACE(testing::Message() << c.n << " entries from " << c.first);
        int p = -1, h = -1;
        StarmapScrollThumb(c.n, c.first, &p, &h);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(p, c.p);
    }
}

TEST_F(GalaxyPanels, EveryBaseLoadsItsModelFromItsFolderWithTheHullDigitAndTankTexture) {
    struct Case {
        int alap;
        const char* model; // "" none
        const char* texture;
    };
    const Case cases[] = {
        {0, "", ""},
        {1, "vad1.xvb", ""},          {4, "vad4.xvb", ""},
        {5, "romb30.xvb", ""},        {6, "romb30.xvb", ""},       {8, "freg30.xvb", ""},
        {10, "cirk30.xvb", ""},       {11, "flag30.xvb", ""},      {12, "zault.xvb", ""},
        {13, "kolonizalo.xvb", ""},   {14, "terra2.xvb", ""},
        {15, "ur_kurbazis.xvb", ""},  {18, "ur_murbazis.xvb", ""},
        {19, "kerekes.xvb", "textures/colony/tankok/kerekes7.bmp"},
        {20, "kozepes.xvb", "textures/colony/tankok/kozep7.bmp"},
        {21, "lebego.xvb", "textures/colony/tankok/lebeg7.bmp"},
        {22, "lanctalp.xvb", "textures/colony/tankok/lanc7.bmp"},
        {23, "aknarako.xvb", "textures/colony/tankok/aknarak7.bmp"},
    };
    panel_designs(7, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alap);
        // Design alap + 1 of empire 7 (first owner 3) in a fleet of empire 7.
        AktFleet = FlottaNew("F", 7, 0, 0, 0, 0.0f);
        if (c.alap >= 19)
            stack(AktFleet, c.alap + 1, 1);
        else
            HajoNew(AktFleet, c.alap + 1);
        StarmapFleetMode = true;
        StarmapFleetCalculated = StarmapFleetObjLoaded = false;
        ArrangeFleetInfo();
        ASSERT_EQ(StarmapInfoHanyHely, 1);
        EXPECT_EQ(held_model(InfoObjs[0]), c.model);
        EXPECT_EQ(texture_of_first_child(InfoObjs[0]), c.texture);
        EXPECT_STREQ(VectorDir, "vector/starmap/");
        EXPECT_STREQ(TextureDir, "textures/starmap/");
        StarmapFleetUnload = true;
        StarmapFleetMode = false;
        ArrangeFleetInfo();
    }
    // A first owner beyond 8 takes the digit 8; a base outside the table has no model.
    EXPECT_NE(StarmapLoadAlapModel(5, 12), nullptr);
    EXPECT_STREQ(VectorDir, "vector/spacewar/");
    EXPECT_EQ(StarmapLoadAlapModel(24, 1), nullptr);
    EXPECT_EQ(StarmapLoadAlapModel(-1, 1), nullptr);
    EXPECT_EQ(StarmapLoadAlapModel(1000, 1), nullptr);
}

TEST_F(GalaxyPanels, AClickedCellChoosesItsEntryWhenTheEntryExists) {
    open_fleet_panel(fleet({6, 7, 8}));
    ArrangeFleetInfo();
    ClickedInfoItem = 2;
    FlottaInfoText2d();
    EXPECT_EQ(ActInfoItem, 2);
    EXPECT_EQ(ClickedInfoItem, -1);
    ClickedInfoItem = 5; // no entry there
    FlottaInfoText2d();
    EXPECT_EQ(ActInfoItem, 2);
    EXPECT_EQ(ClickedInfoItem, -1);
}

// --- Transfer panel models ---------------------------------------------------------------------------------------

class TransferPanel : public GalaxyPanels {
protected:
    void SetUp() override {
        GalaxyPanels::SetUp();
        AktFleet = fleet({});
        StarmapTransferMode = true;
        for (int d = 0; d <= 24; ++d) units(d, 0, 0);
    }
    static void units(int d, int left, int right) {
        StarmapTransferDarab[0][d] = left;
        StarmapTransferDarab[1][d] = right;
    }
    static void frame() {
        StarmapTransferHanyHely = TransferPanelCount();
        TransferPanelList();
        TransferPanelModels();
    }
};

TEST_F(TransferPanel, ShipsThenFightersThenTanksAndATankOnlyTransferHasNoShips) {
    units(21, 1, 0);
    units(3, 2, 2);
    units(9, 0, 1);
    units(2, 1, 0);
    frame();
    std::vector<int> bases;
    for (int i = 0; i < hanytransferobj; ++i) bases.push_back(TransferTerv[i].alap);
    EXPECT_EQ(bases, (std::vector<int>{8, 1, 2, 20}));
    EXPECT_EQ(StarmapTransferHanyHely, 4);
    StarmapTransferTankMode = true;
    EXPECT_EQ(TransferPanelCount(), 1);
}

TEST_F(TransferPanel, AnEmptySideFadesAndMovingUnitsNeverReloads) {
    units(6, 3, 0);
    frame();
    ASSERT_EQ(hanytransferobj, 1);
    const meshid left = TransferObjs[0][0], right = TransferObjs[0][1];
    EXPECT_EQ(held_model(left), "romb10.xvb");
    EXPECT_EQ(held_model(right), "romb10.xvb");
    EXPECT_FLOAT_EQ(scene_slot(&left)->transparency, 0);
    EXPECT_FLOAT_EQ(scene_slot(&right)->transparency, 0.75f);
    EXPECT_FLOAT_EQ(pos(right, 0), 99);
    // All units to the right: the left model stays, faded.
    units(6, 0, 3);
    StarmapTransferModify = true;
    frame();
    EXPECT_EQ(TransferObjs[0][0].xvbp.id, left.xvbp.id);
    EXPECT_EQ(TransferObjs[0][1].xvbp.id, right.xvbp.id);
    EXPECT_FLOAT_EQ(scene_slot(&left)->transparency, 0.75f);
    EXPECT_FLOAT_EQ(scene_slot(&right)->transparency, 0);
    // A design joining the transfer reloads every model.
    units(12, 1, 0);
    StarmapTransferModify = true;
    frame();
    EXPECT_EQ(in_scene("romb10.xvb"), 2);
    EXPECT_EQ(in_scene("flag10.xvb"), 2);
    EXPECT_EQ(hanytransferobj, 2);
    EXPECT_TRUE(StarmapTransferObjLoaded);
    // A design leaving both sides leaves no model behind.
    units(12, 0, 0);
    StarmapTransferModify = true;
    frame();
    EXPECT_EQ(in_scene("flag10.xvb"), 0);
    EXPECT_EQ(hanytransferobj, 1);
}

TEST_F(TransferPanel, EightPairsShowAndScrollingByTwoShiftsOneRow) {
    for (int d = 6; d <= 15; ++d) units(d, 1, 1);
    frame();
    ASSERT_EQ(hanytransferobj, 10);
    int pairs = 0;
    for (int i = 0; i < 10; ++i) pairs += shown(TransferObjs[i][0]) && shown(TransferObjs[i][1]);
    EXPECT_EQ(pairs, 8);
    EXPECT_FLOAT_EQ(pos(TransferObjs[2][0], 1), 70 - 156);
    StarmapTransferKezdet = 2;
    frame();
    EXPECT_FALSE(shown(TransferObjs[0][0]));
    EXPECT_FLOAT_EQ(pos(TransferObjs[2][0], 1), -156);
    EXPECT_TRUE(shown(TransferObjs[9][1]));
    // Leaving the transfer unloads the models in the next frame.
    StarmapTransferMode = StarmapTransferObjLoaded = StarmapTransferCalculated = false;
    StarmapTransferUnload = true;
    frame();
    for (int d = 6; d <= 15; ++d) EXPECT_EQ(in_scene(held_name(Tervek[1][d].tAlap)), 0) << d;
    EXPECT_EQ(TransferPointer[0], nullptr);
}

// --- Production panel --------------------------------------------------------------------------------------------

class ProductionPanel : public GalaxyPanels {
protected:
    void SetUp() override {
        GalaxyPanels::SetUp();
        // A panel model with the 32 button groups, each button a mesh with a material of its own.
        std::vector<std::pair<std::string, XVBStruct*>> groups;
        for (int g = 8; g <= 39; ++g)
            groups.push_back({"Group" + std::to_string(g / 10) + std::to_string(g % 10),
                              named_container({{"B", as_node(cube_mesh(1))}})});
        cache_model("panel.xvb", named_container(groups));
        AddToScene(LoadBox("panel.xvb", false), mainxvb, 1, &prod);
        GetProductionPanelSubMeshIDs(prod);
        BolygoGyartasTipus& g = Bolygok[1].pGyartas;
        g.pProdTerv[0][0] = 6;
        g.pProdTerv[1][0] = 23;
        g.pProdHatra[0] = 97;
        g.pProdHatra[1] = 0;
    }
    static std::vector<int> frames(int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            ProductionPanelSlide();
            out.push_back(scene_slot(&prod)->hidden ? 0 : scene_slot(&prod)->frame / 256);
        }
        return out;
    }
};

TEST_F(ProductionPanel, OpeningShowsFramesOneToTwelveAndClosingEighteenToThirty) {
    HideObj(&prod);
    StarmapPModeIn = true;
    StarmapPDir = 1;
    StarmapPFrame = 0;
    EXPECT_EQ(frames(12), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_FALSE(StarmapProductMode);
    EXPECT_EQ(frames(1), std::vector<int>{12});
    EXPECT_TRUE(StarmapProductMode);
    EXPECT_FALSE(StarmapPModeIn);
    EXPECT_TRUE(PrShipAdd);
    EXPECT_TRUE(PrTankAdd);
    EXPECT_NEAR(PrShipTrans, 0.03f, 1e-6);
    EXPECT_FLOAT_EQ(PrTankTrans, 1);
    ProductGFX();
    ASSERT_TRUE(PrVanShip);
    ASSERT_TRUE(PrVanTank);

    StarmapPModeIn = true;
    StarmapPDir = 0;
    StarmapPFrame = 17;
    std::vector<int> closing;
    for (int f = 18; f <= 30; ++f) closing.push_back(f);
    EXPECT_EQ(frames(13), closing);
    EXPECT_TRUE(StarmapProductMode);
    frames(1);
    EXPECT_FALSE(StarmapProductMode);
    EXPECT_TRUE(PrShipRemove);
    EXPECT_TRUE(PrTankRemove);
    const meshid ship = prshipid;
    ProductGFX();
    EXPECT_FALSE(PrVanShip);
    EXPECT_FALSE(holds(ship));
    // Leaving the screen hides the panel.
    StarmapPFrame = 5;
    KilepesElott = true;
    frames(1);
    EXPECT_EQ(StarmapPFrame, 0);
    EXPECT_EQ(scene_slot(&prod)->hidden, 1);
}

TEST_F(ProductionPanel, TheSolidAndSeeThroughCopiesBalanceByTheProgress) {
    struct Case {
        float done, solid, seethrough;
    };
    for (const Case c : {Case{0.03f, 0.95f, 0.05f}, {1.0f, 0.05f, 0.95f}, {0.5f, 0.5f, 0.5f}, {-2, 0.95f, 0.05f}}) {
        SCOPED_TRACE(c.done);
        PrShipAdd = true;
        PrShipTrans = c.done;
        ProductGFX();
        ASSERT_TRUE(PrVanShip);
        EXPECT_NEAR(scene_slot(&prshipid)->transparency, c.solid, 1e-6);
        EXPECT_NEAR(scene_slot(&prshipidw)->transparency, c.seethrough, 1e-6);
        EXPECT_FLOAT_EQ(pos(prshipid, 0), -540);
        EXPECT_FLOAT_EQ(pos(prshipidw, 2), -1595);
        EXPECT_EQ(held_model(prshipid), "romb30.xvb"); // the race of the first owner, empire 1
        EXPECT_EQ(scene_slot(&prshipidw)->properties & 0x1040, 0x1040u);
        PrShipRemove = true;
        ProductGFX();
    }
    // An empty first ship slot shows no ship; the tank's texture is numbered by the planet's owner.
    Bolygok[1].pGyartas.pProdTerv[0][0] = 0;
    PrShipAdd = PrTankAdd = true;
    ProductGFX();
    EXPECT_FALSE(PrVanShip);
    ASSERT_TRUE(PrVanTank);
    EXPECT_EQ(held_model(prtankid), "lanctalp.xvb");
    EXPECT_EQ(texture_of_first_child(prtankidw), "textures/colony/tankok/lanc1.bmp");
}

TEST_F(ProductionPanel, TheNextModelKeepsTurningFromWhereTheLastStopped) {
    PrShipAdd = true;
    ProductGFX();
    for (int i = 0; i < 10; ++i) ProductGFX();
    matrix33 turned;
    GetObjMatrix(&prshipid, &turned);
    PrShipRemove = true;
    ProductGFX();
    PrShipAdd = true;
    ProductGFX(); // loads at the kept orientation, then turns once
    matrix33 now;
    GetObjMatrix(&prshipid, &now);
    matrix33 once;
    std::memcpy(once, turned, sizeof once);
    meshid probe = prshipidw;
    SetObjMatrix(&probe, &once);
    StarmapPanelModelTurn(&probe, 0.05f);
    GetObjMatrix(&probe, &once);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(now[r][c], once[r][c], 1e-5) << r << c;
}

TEST_F(ProductionPanel, LampsFollowTheRepeatAndDeliveryFlags) {
    BolygoGyartasTipus& g = Bolygok[1].pGyartas;
    g.pProdIsmetel[0][2] = 1;
    g.pProdFlottaba[1][1] = 1;
    ProductGFX();
    auto texture = [](int slot, int handle) { return GetTexture(&prsmesh[slot][handle]); };
    EXPECT_EQ(texture(2, 3), prtext3);
    EXPECT_EQ(texture(1, 3), prtext1);
    EXPECT_EQ(texture(5, 2), prtext3);
    EXPECT_EQ(texture(4, 2), prtext2);
}

TEST_F(ProductionPanel, AHeldButtonIsPushedInForTheRenderOnly) {
    NyomdProductionGombot = 5; // handle 1 of slot 2
    const float z = pos(prsmesh[2][1], 2);
    ProductionButtons();
    EXPECT_FLOAT_EQ(pos(prsmesh[2][1], 2), z - 40);
    ProductionButtons2();
    EXPECT_FLOAT_EQ(pos(prsmesh[2][1], 2), z);
    EXPECT_EQ(NyomdProductionGombot, -1);
    ProductionButtons(); // nothing held: nothing moves
    EXPECT_FLOAT_EQ(pos(prsmesh[2][1], 2), z);
}

// --- Ground-unit panel -------------------------------------------------------------------------------------------

class GroundUnitPanel : public GalaxyPanels {
protected:
    void SetUp() override {
        GalaxyPanels::SetUp();
        for (int c = 0; c < 5; ++c) TanksInfoMeshPointer[c] = StarmapLoadAlapModel(19 + c, 1);
        StarmapTanksInfo = true;
    }
    static int stacks_shown() {
        int n = 0;
        for (int c = 0; c < 8; ++c) n += TanksInfoMelyikAlap[c] != -1;
        return n;
    }
};

TEST_F(GroundUnitPanel, TenStacksFromTheEighthFillTwoCellsAndCountTen) {
    // Stacks of another planet, of a fleet and a free record between the planet's own.
    std::vector<int> own;
    for (int i = 0; i < 10; ++i) {
        own.push_back(stack(-1, i < 8 ? 20 : i == 8 ? 21 : 24, 10 + i));
        stack(-2, 20, 1);
        stack(fleet({}), 21, 1);
        Tankok[stack(-1, 20, 1)].kTerv = SZABAD_TERV;
    }
    EXPECT_EQ(GetNthTank(10, -1), own[9]);
    EXPECT_EQ(GetNthTank(11, -1), -1);
    EXPECT_EQ(GetNextTank(own[3] + 1, -1), own[4]);
    StarmapTanksInfoFirst = 8;
    StarmapTanksInfoSelected = 9;
    StarmapTanksInfoSetup();
    EXPECT_EQ(StarmapTanksInfoHanyItemVan, 10);
    EXPECT_EQ(TanksInfoMelyikAlap[0], 1);
    EXPECT_EQ(TanksInfoMelyikAlap[1], 4);
    for (int c = 2; c < 8; ++c) EXPECT_EQ(TanksInfoMelyikAlap[c], -1);
    EXPECT_EQ(held_model(TanksInfoMeshId[1]), "aknarako.xvb");
    EXPECT_FLOAT_EQ(pos(TanksInfoMeshId[1], 0), 129 - 229);
    EXPECT_EQ(texture_of_first_child(TanksInfoMeshId[1]), "textures/colony/tankok/aknarak1.bmp");
    EXPECT_EQ(TanksInfoMainAlap, 4); // the selected stack, in cell 1
    EXPECT_FLOAT_EQ(pos(TanksInfoMainMeshId, 0), 150);
    // Paging back to the start fills all eight cells.
    StarmapTanksInfoFirst = 0;
    StarmapTanksInfoSetup();
    EXPECT_EQ(stacks_shown(), 8);
    EXPECT_EQ(StarmapTanksInfoHanyItemVan, 10);
}

TEST_F(GroundUnitPanel, APlanetWithoutStacksShowsNothingAndCountsZero) {
    stack(-2, 20, 3);
    StarmapTanksInfoSetup();
    EXPECT_EQ(StarmapTanksInfoHanyItemVan, 0);
    EXPECT_EQ(stacks_shown(), 0);
    EXPECT_EQ(TanksInfoMainAlap, -1);
    EXPECT_EQ(scene_slot(&TanksInfoMainMeshId), nullptr);
}

TEST_F(GroundUnitPanel, ACellReloadsOnlyWhenItsChassisChangesAndTransitionsHideIt) {
    const int k = stack(-1, 20, 5);
    StarmapTanksInfoSetup();
    const meshid first = TanksInfoMeshId[0];
    ASSERT_TRUE(shown(first));
    // Another design on the same chassis keeps the model.
    Tervek[1][24].tAlap = 19;
    Tankok[k].kTerv = 24;
    StarmapTanksInfoSetup();
    EXPECT_EQ(TanksInfoMeshId[0].xvbp.id, first.xvbp.id);
    // During a transition the cell keeps its chassis, hidden, even when the stack's chassis changed.
    Tankok[k].kTerv = 21;
    Atlepes = true;
    StarmapTanksInfoSetup();
    EXPECT_EQ(TanksInfoMelyikAlap[0], 0);
    EXPECT_FALSE(shown(first));
    Atlepes = false;
    StarmapTanksInfoSetup();
    EXPECT_EQ(TanksInfoMelyikAlap[0], 1);
    EXPECT_EQ(in_scene("kerekes.xvb"), 0);
    EXPECT_EQ(in_scene("kozepes.xvb"), 2); // the cell and the enlarged model
    EXPECT_TRUE(shown(TanksInfoMeshId[0]));
    // Closed: the models go in the next frame.
    StarmapTanksInfo = false;
    StarmapTanksInfoSetup();
    EXPECT_EQ(in_scene("kozepes.xvb"), 0);
    EXPECT_EQ(TanksInfoMelyikAlap[0], -1);
    EXPECT_EQ(TanksInfoMainAlap, -1);
    EXPECT_FALSE(LastTankInfoMode);
}

// --- Texts --------------------------------------------------------------------------------------------------------

// The panels' texts read back from the recorded draws, with the font picture known to the loader.
class PanelTexts : public GalaxyPanels {
protected:
    void SetUp() override {
        GalaxyPanels::SetUp();
        textures.add("screen\\CHARSET.BMP", 256, 256);
        LoadKepToMemory(84);
        TervTipus& ship = Tervek[1][6];
        ship.tHP = 123;
        ship.tEro = 45;
        ship.tSebesseg = 1.5f;
        ship.tMaxTank = 7;
        Tervek[1][21] = ship;
        Tervek[1][21].tAlap = 20;
        Tervek[1][21].tTipus = 2;
        std::snprintf(Tervek[1][21].tNev, sizeof Tervek[1][21].tNev, "D21");
    }
    // The texts drawn on the row y, by their first glyph's x.
    static std::map<std::string, float> row(const std::vector<drawn_text_t>& texts, float y) {
        std::map<std::string, float> out;
        for (const drawn_text_t& t : texts)
            if (t.y == y) out[t.text] = t.x;
        return out;
    }
    FakeTextures textures;
};

TEST_F(PanelTexts, TheFleetPanelAndTheGroundUnitPanelLayOutTheDesignDataTheirOwnWay) {
    open_fleet_panel(fleet({6}));
    ArrangeFleetInfo();
    const auto fleet_texts = drawn_texts(drawn([] { FlottaInfoText2d(); }));
    stack(-1, 21, 4);
    StarmapTanksInfo = true;
    StarmapTanksInfoSetup();
    const auto ground_texts = drawn_texts(drawn([] { StarmapTanksInfoSzovegKiirasok(); }));
    // Hit points and strength centred on x 441 in the fleet panel, 435 in the ground-unit panel.
    for (const auto& [value, y] : {std::pair<std::string, float>{"123", 248}, {"45", 260}}) {
        SCOPED_TRACE(value);
        const auto f = row(fleet_texts, y), g = row(ground_texts, y);
        ASSERT_EQ(f.count(value), 1u);
        ASSERT_EQ(g.count(value), 1u);
        EXPECT_FLOAT_EQ(f.at(value) - g.at(value), 6);
    }
    // The speed: hundredths rounded for the fleet, the integer part for ground units; the tank capacity row only
    // for a ship that is no fighter.
    EXPECT_EQ(row(fleet_texts, 272).count("150"), 1u);
    EXPECT_EQ(row(ground_texts, 272).count("1"), 1u);
    EXPECT_EQ(row(fleet_texts, 284).count("7"), 1u);
    EXPECT_EQ(row(ground_texts, 284).count("7"), 0u);
    // The names and counts of the cells: the ship "D6" x 1 and the stack "D21" of 4.
    EXPECT_EQ(row(fleet_texts, 124).count("D6"), 1u);
    EXPECT_EQ(row(ground_texts, 124).count("D21"), 1u);
    EXPECT_EQ(row(ground_texts, 114).count("4"), 1u);
}

TEST_F(PanelTexts, AMovableSpaceBaseShowsAQuarterOfItsSpeedAndAnEmptyFleetNoDesignData) {
    Tervek[1][6].tUrbazisMozgathato = 1;
    open_fleet_panel(fleet({6}));
    ArrangeFleetInfo();
    EXPECT_EQ(row(drawn_texts(drawn([] { FlottaInfoText2d(); })), 272).count("37"), 1u);
    StarmapFleetMode = StarmapFleetObjLoaded = StarmapFleetCalculated = false;
    StarmapFleetUnload = true;
    ArrangeFleetInfo();
    open_fleet_panel(fleet({}));
    ArrangeFleetInfo();
    const auto texts = drawn_texts(drawn([] { FlottaInfoText2d(); }));
    EXPECT_TRUE(row(texts, 248).empty());
    EXPECT_EQ(row(texts, 32).count("Fleet"), 1u); // the fleet's name still shows
}

} // namespace
