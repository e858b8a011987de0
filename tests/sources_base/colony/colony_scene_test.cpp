#include "sources_base/colony/colony_scene.h"

#include "sources_base/colony/colony_buildings3d.h"
#include "sources_base/colony/colony_camera.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_frame.h"
#include "sources_base/colony/colony_layers.h"
#include "sources_base/colony/colony_orders.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_show.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/xvwrite.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/asset_folder.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/colony_models.h"
#include "tests/support/colony_scene_models.h"
#include "tests/support/colony_terrain.h"
#include "tests/support/colony_world.h"
#include "tests/support/galaxy_scene.h"
#include "tests/support/legacy_host.h"
#include "tests/support/legacy_world.h"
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
    }
    void TearDown() override {
        delete[] Epulet3d; // the screen's exit frees it
        Epulet3d = nullptr;
        Legacy_ResetAll();
    }

    // The sky "egbolt" whose first child's material has the texture "abc.bmp", the fog plane, and a terrain
    // "terep" with a terrain object, trees, lava and water; its ground x reaches `reach`.
    void write_models(float reach) {
        xvo_desc mesh;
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
    EXPECT_EQ(PropertiesGet(&water) & 0xe008, 0xc008);
    EXPECT_FLOAT_EQ(scene_slot(&water)->transparency, 0.63f);
    // The terrain's extent and the flags the frame routine consumes.
    EXPECT_GT(TEREPMAXX1, 0);
    EXPECT_TRUE(buildinginitok);
    EXPECT_TRUE(colonyelsoframe);
    EXPECT_FALSE(shadowmapleszamolt);
    EXPECT_FALSE(ujrakellcsinalniazutakat);
}

// On the colony screen the overlay layers and the three fader sets hang between the screen's own layers.
TEST_F(ColonyScene, TheOverlayAndFaderLayersTakeTheirPlacesAmongTheScreensLayers) {
    write_models(256);
    planet();
    AktKep = SCREEN_COLONY;
    Init3dColony();
    const struct {
        meshid* h;
        XVBStruct* container;
        int index;
    } cases[] = {
        {&ColonyGfxCallbackHordozo1, mainxvb1, 8}, {&GFXAllandoHordozo1, mainxvb1, 9},
        {&fader1, mainxvb2, 0},                    {&ColonyGfxCallbackHordozo2, mainxvb2, 1},
        {&ColonyGfxCallbackHordozo3, mainxvb3, 0}, {&fader2, mainxvb3, 1},
        {&ColonyGfxCallbackHordozo4, mainxvb3, 2}, {&mainmeshid5, mainxvb3, 3},
        {&GFXAllandoHordozo2, mainxvb3, 4},        {&fader3, mainxvb3, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(static_cast<XVBStruct*>(c.h->xvbp), c.container);
        EXPECT_EQ(c.h->mb, c.index);
    }
}

TEST_F(ColonyScene, EveryBuildingSlotGetsARecordAndOnlyBuildingsAnObject) {
    write_models(256);
    planet();
    const int slot = testsupport::building(5, 7);
    HanyEpuletLefoglalva[5] = std::max(HanyEpuletLefoglalva[5], 3);
    testsupport::colony_building_model(folder, "rdv0", {"body"});
    Init3dColony();
    EXPECT_EQ(LastHanyEpuletLefoglalva, HanyEpuletLefoglalva[5]);
    ASSERT_NE(Epulet3d, nullptr);
    for (int i = 1; i <= LastHanyEpuletLefoglalva; ++i)
        EXPECT_EQ(static_cast<XVBStruct*>(Epulet3d[i - 1].buildingMesh.xvbp) == mainxvb4, i == slot) << i;
}

TEST_F(ColonyScene, ATerrainWithNoPositiveGroundXOrNoModelIsNotRescaled) {
    write_models(-10); // every vertex at ground x 0 or below
    planet();
    Init3dColony();
    EXPECT_EQ(TEREPMAXX1, 0);
    float a = 0, b = 0, c = 0;
    GetObjScale(&terep, &a, &b, &c);
    EXPECT_TRUE(std::isfinite(a) && std::isfinite(b) && std::isfinite(c));

    delete[] Epulet3d;
    Epulet3d = nullptr;
    Legacy_ResetAll();
    planet();
    Bolygok[5].pMap = 99; // no such descriptor: no terrain at all
    Init3dColony();
    EXPECT_EQ(tereppointer, nullptr);
    EXPECT_TRUE(buildinginitok);
}

// The frame of the view on the scene above: pointer latched, then the view, on the legacy thread.
class ColonyView : public ColonyScene {
protected:
    void SetUp() override {
        ColonyScene::SetUp();
        write_models(256);
        planet();
        AktKep = SCREEN_COLONY;
        EN = 1;
        Init3dColony();
        ColonyZoom = 300;
        ColonyPitch = -0.5f;
        pointer(320, 240, false, false);
    }
    const int kept_width = QTV_WIDTH, kept_height = QTV_HEIGHT;
    static void frame() {
        ColonyMouse();
        testsupport::run_as_legacy_thread([] { ShowColony(); });
    }
    void TearDown() override {
        QTV_WIDTH = kept_width;
        QTV_HEIGHT = kept_height;
        ColonyScene::TearDown();
    }
    // The pointer; its physical place stays in the middle of a window of 1280 x 720, where the pumps of the legacy
    // thread do not scroll the view.
    static void pointer(int x, int y, bool left, bool right) {
        QTV_WIDTH = 1280;
        QTV_HEIGHT = 720;
        Mouse_Phys_x = 640;
        Mouse_Phys_y = 360;
        Mouse_x = x;
        Mouse_y = y;
        Mouse_Bal = left;
        Mouse_Jobb = right;
    }
};

TEST_F(ColonyView, BothButtonsDraggedTurnTheViewAndTiltItWithinItsLimits) {
    pointer(300, 200, true, true);
    frame();
    pointer(500, 200, true, true);
    frame();
    EXPECT_FLOAT_EQ(ColonyRotate, 1.0f); // 200 pixels to the right: one radian
    EXPECT_FLOAT_EQ(ColonyPitch, -0.5f);
    pointer(500, 2000, true, true);
    frame();
    EXPECT_FLOAT_EQ(ColonyPitch, -1.4922565f);
    pointer(500, -2000, true, true);
    frame();
    EXPECT_FLOAT_EQ(ColonyPitch, -0.05f);
    pointer(500, -2000, false, false); // released: the next press starts a new turn
    frame();
    EXPECT_TRUE(ujclick);
    pointer(100, 100, true, true);
    frame();
    EXPECT_EQ(balclickx, 100);
    EXPECT_FLOAT_EQ(Colony_LastRotate, 1.0f);
}

TEST_F(ColonyView, ThePointLookedAtStaysOnTheGroundAndTheEyeInsideIt) {
    ColonyXStart = 5000;
    ColonyYStart = 4200;
    frame();
    EXPECT_EQ(ColonyXStart, 3800);
    EXPECT_EQ(ColonyYStart, 3800);
    EXPECT_FLOAT_EQ(forgaspont.y, 3800);
    EXPECT_EQ(ColonyRealXPos, -1) << "the eye stayed inside: nothing to take over";

    // Looking along the ground axis from the edge: the eye would leave 3900 and slides back along its line,
    // dragging the point looked at.
    ColonyZoom = 0;
    ColonyPitch = -1.0f;
    ColonyRotate = 3.14159265f / 2;
    ColonyYStart = 0;
    frame();
    EXPECT_LE(kamerapont.y, 3900.01f);
    EXPECT_LT(ColonyRealXPos, 3800);
    EXPECT_NE(ColonyRealXPos, -1);
}

TEST_F(ColonyView, AHiddenSurfaceHidesTheBuildingsAndItsReturnRedrawsTheShadows) {
    HanyEpuletLefoglalva[5] = 1;
    std::free(Epuletek[5]); // the empty table of the reset
    Epuletek[5] = static_cast<EpuletTipus*>(std::calloc(2, sizeof(EpuletTipus)));
    Epuletek[5][1].eTipus = 3;
    delete[] Epulet3d;
    Epulet3d = new Epulet3dTipus[1]();
    LastHanyEpuletLefoglalva = 1;
    AddNullBox(mainxvb4, &Epulet3d[0].buildingMesh);
    Bolygok[5].pTulaj = 2; // not the local player's, no satellite, no unit
    frame();
    EXPECT_FALSE(Warfare[4].localvisible);
    EXPECT_EQ(scene_slot(&Epulet3d[0].buildingMesh)->hidden, 1);
    Bolygok[5].pTulaj = 1;
    shadowmapleszamolt = true;
    frame();
    EXPECT_TRUE(Warfare[4].localvisible);
    EXPECT_EQ(scene_slot(&Epulet3d[0].buildingMesh)->hidden, 0);
    std::free(Epuletek[5]);
    Epuletek[5] = nullptr;
    HanyEpuletLefoglalva[5] = 0;
}

TEST_F(ColonyView, AUnitWaitingToBePlacedShowsItsChassisForTheFrameOnly) {
    testsupport::install_hull_table();
    const int d = testsupport::make_design(1, 3, 20);
    const int bad = testsupport::make_design(1, 4, 5); // a hull that is no chassis
    WF& field = Warfare[4];
    WF_Tank& unit = *field.Tanks[size_t(field.NewUnitSlot())];
    unit.side = 1;
    unit.terv = d;
    unit.tankflags |= TF_WAITING; // still in its transporter
    AktEpuletTipus = 7;
    frame();
    EXPECT_EQ(showntype, -d - 10);
    EXPECT_EQ(AktEpuletTipus, 7);
    unit.terv = bad;
    frame();
    EXPECT_EQ(showntype, -bad - 10) << "no model, but the type is taken";
    EXPECT_EQ(scene_slot(&buildshown), nullptr);
    EXPECT_EQ(AktEpuletTipus, 7);
    field.FreeLists();
}

TEST_F(ColonyView, APickOffTheGroundMarksThePositionInvalid) {
    InvalidBuildingPosition = false;
    pointer(-5000, -5000, false, false);
    frame();
    EXPECT_TRUE(InvalidBuildingPosition);
    EXPECT_EQ(ColonyActBPosX, 0);
    EXPECT_EQ(selectedepulet, -1);
}

TEST_F(ColonyView, AnEarthquakeIsTimedFromItsStartAndADropEndsTheRectangle) {
    Colony_foldrenges = 5;
    KeretesKijeloles = true;
    pointer(300, 200, false, false);
    frame();
    const int32_t start = Colony_foldrenges_ido;
    EXPECT_EQ(start, AktIdo);
    EXPECT_EQ(Colony_elozo_foldrenges, 5);
    EXPECT_FALSE(KeretesKijeloles);
    AktIdo += 1000;
    frame();
    EXPECT_EQ(Colony_foldrenges_ido, start) << "the same quake goes on";
    Colony_foldrenges = 0;
    frame();
    EXPECT_EQ(Colony_elozo_foldrenges, 0);
    EXPECT_EQ(Colony_foldrenges_ido, start);
}

TEST_F(ColonyView, TheFirstFrameRebuildsThePreviewOnceAndTurnsTheSky) {
    matrix33 before;
    GetObjMatrix(&Colony_gombmesh, &before);
    AktEpuletTipus = 3;
    frame();
    EXPECT_EQ(showntype, 3);
    EXPECT_FALSE(colonyelsoframe);
    matrix33 after;
    GetObjMatrix(&Colony_gombmesh, &after);
    EXPECT_NE(std::memcmp(&before, &after, sizeof before), 0);
}

// Captions over the buildings: the mafia's name for a building of an invention it holds, the invention's name
// otherwise; none while captions are switched off or the surface is hidden.
TEST_F(ColonyView, BuildingCaptionsNameTheInventionOrTheMafia) {
    int mafia_type = 0, plain_type = 0;
    for (int t = 1; t <= 55; ++t) {
        const int n = EpuletekLeiro[t].Talalmany;
        if (!mafia_type && n >= 82 && n <= 144) mafia_type = t;
        if (!plain_type && (n < 82 || n > 144)) plain_type = t;
    }
    ASSERT_NE(mafia_type, 0);
    ASSERT_NE(plain_type, 0);
    const int held = testsupport::building(5, mafia_type);
    testsupport::building(5, plain_type);
    Epuletek[5][held].buildingState |= eMaffia;
    const int n = EpuletekLeiro[mafia_type].Talalmany;
    MaffiaNev[n - 81] = CString("REDHAND");
    std::snprintf(Talalmanyok[EpuletekLeiro[plain_type].Talalmany].rNev, sizeof Talalmanyok[0].rNev, "PLAINNAME");
    Bolygok[5].pTulaj = 1;
    // The camera over the first building, close enough for full brightness.
    float x, y;
    Grid2Real(Epuletek[5][held].ex, Epuletek[5][held].ey, &x, &y);
    ColonyXStart = x;
    ColonyYStart = -y;
    ColonyZoom = 400;
    ColonyPitch = -0.6f;
    frame();
    const auto captions = [] {
        std::string all;
        for (const testsupport::drawn_text_t& t : testsupport::drawn_texts(testsupport::run_as_legacy_thread(ShowBuildings)))
            all += t.text + "|";
        return all;
    };
    KellEpuletnevKiiras = true;
    const std::string shown = captions();
    EXPECT_NE(shown.find("REDHAND"), std::string::npos) << shown;
    EXPECT_NE(shown.find("PLAINNAME"), std::string::npos) << shown;
    KellEpuletnevKiiras = false;
    EXPECT_EQ(captions(), "");
    // Beyond 2800 from the eye a caption has faded out.
    ColonyZoom = -3000;
    ColonyPitch = -0.05f;
    frame();
    EXPECT_EQ(captions(), "");
    ColonyZoom = 400;
    frame();
    Warfare[4].localvisible = 0;
    EXPECT_EQ(captions(), "");
}

// The info object: a copy of the shown preview while a building is selected, made once for its source and type,
// and taken away when there is nothing to show.
TEST_F(ColonyView, TheInfoObjectCopiesThePreviewOnceAndGoesWithIt) {
    AddToScene(LoadBox("egbolt.xvb", false), mainxvb2, 1, &buildshown);
    ASSERT_NE(scene_slot(&buildshown), nullptr);
    AktEpuletTipus = 3;
    ColonyInfoMod = 2;
    HandleKisInfoObject();
    ASSERT_NE(scene_slot(&KisInfoMeshId), nullptr);
    EXPECT_EQ(static_cast<XVBStruct*>(KisInfoMeshId.xvbp), mainxvb5);
    EXPECT_NE(scene_slot(&KisInfoMeshId)->mesh, scene_slot(&buildshown)->mesh) << "a clone";
    EXPECT_EQ(PropertiesGet(&KisInfoMeshId) & 0xE000000, 0xE000000);
    EXPECT_EQ(LastEpuletTipus, 3);
    const int boxes = mainxvb5->hanybox;
    HandleKisInfoObject();
    EXPECT_EQ(mainxvb5->hanybox, boxes) << "the same source and type: nothing new";
    RemoveFromScene(&buildshown);
    HandleKisInfoObject();
    EXPECT_EQ(KisInfoMeshPointer, nullptr);
    EXPECT_EQ(scene_slot(&KisInfoMeshId), nullptr);
}

} // namespace
