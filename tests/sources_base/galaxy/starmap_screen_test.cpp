// The galaxy map screen's life and hot zones: the speech table, entering (pointer off the edge, panels and requests
// cleared, info models by the selection), leaving (deferred behind an open panel, the pictures taken for the next
// screen, the split's empty fleets), the zone table and the per-frame zone step (radial icons, list cells, production
// slots, close-up zones, buttons) and the rename spot.
#include "sources_base/galaxy/starmap_screen.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_effects.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_pick.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/star3d_radar.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/star3d_tanksinfo.h"
#include "sources_base/galaxy/starmap_transfer.h"
#include "sources_base/galaxy/starmap_zones.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/speech.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "sources_new/input_bridge.h"
#include "tests/support/galaxy_scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// Holds the scene shared by the screen tests: empire 1 is the local player, empire 2 the other
// one, with three planets. The screen keeps its state in globals, so a test changes some of them,
// calls a single step such as Starmap_MouseInit2 or Starmap_Kilep, and reads the result from other
// globals.
class GalaxyScreen : public ::testing::Test {
protected:
    // The reset has to come first, because it would wipe the players and planets set up after it.
    // Tests that reset the world again in mid-run must repeat the parts of this set-up they need.
    void SetUp() override {
        Legacy_ResetAll();
        galaxy_archives(folder);
        EN = 1;
        PlayerFaj[1] = 3;
        PlayerFaj[2] = 5;
        ProgramPlayers = ProgramPlayers2 = 2;
        galaxy_planets(3);
        OptionsKellRadarRange = false;
    }
    // The pointer input is reset by its own call besides the world reset, since the rename test
    // writes the finger position directly.
    void TearDown() override {
        qtv_input_reset();
        Legacy_ResetAll();
    }

    // Enters the screen from the previous one as the main loop does.
    static void enter(int from = SCREEN_INFORMATION) {
        // Starmap_Belep takes no argument and learns where the player comes from through OldKep,
        // so this must be set before the call. Entering from the space battle takes a different
        // path from entering from another screen.
        OldKep = from;
        AktKep = SCREEN_GALAXY_MAP;
        Starmap_Belep();
        galaxy_camera();
        // The zone table is built first, and the per-frame step then switches its entries on and
        // off. Tests call only the second step again after changing the selection or a panel.
        Starmap_MouseInit();
        Starmap_MouseInit2();
        // From here on the map counts as its own previous screen, so the entry is over for
        // whatever reads OldKep next.
        OldKep = SCREEN_GALAXY_MAP;
    }
    // Returns the index of the new fleet in Flottak. With ships = 0 the fleet exists but is empty,
    // which is what the split and transfer tests start from.
    static int fleet(int owner, float x, float y, int ships) {
        const int f = FlottaNew("F", owner, 0, x, y, 0.0f);
        for (int i = 0; i < ships; ++i) HajoNew(f, 1);
        return f;
    }
    static bool on(int zone) { return Mouse_Szoveg_OnOff_Lekerdez(zone); }
    // Entries of the MouseSzoveg table lie 30 places after their zone number, so zone 88 is read
    // at index 118. Its width shows which list layout is active: 592 for the transfer panel, 313
    // for the fleet list.
    static int zone88_width() { return MouseSzoveg[88 + 30].szelesseg; }

    asset_folder_t folder;
};

// --- Speech ------------------------------------------------------------------------------------------------------

TEST_F(GalaxyScreen, TheSpeechTableRegistersTwoHundredTwentyFilesOfNineSpeakers) {
    StarmapInitSpeech();
    int files = 0;
    // The table is a list of speakers, each with a list of event sets that carry their own line
    // count. Adding those counts gives the number of registered files without visiting the single
    // lines.
    for (Speaker* s = StarmapSpeaker.Speakers; s; s = s->Next)
        for (Speeches* set = s->EventSets; set; set = set->Next) files += set->Count;
    EXPECT_EQ(files, 220);
    // The first voice of the first set has two more move lines than the others.
    struct {
        // The event numbers match the folders in the paths below: 0 is Move, 1 is Select and 2 is
        // Attack.
        int speaker, event, count;
        const char* a_file;
    } const cases[] = {
        {1, 0, 14, "Sounds/Starmap/Speeches/Move/H_soldier1_34.wav"},
        {2, 0, 13, "Sounds/Starmap/Speeches/Move/H_soldier2_06.wav"},
        {3, 2, 5, "Sounds/Starmap/Speeches/Attack/H_soldier3_08.wav"},
        {4, 1, 8, "Sounds/Starmap/Speeches/Select/B_soldier1_17.wav"},
        {6, 2, 9, "Sounds/Starmap/Speeches/Attack/B_soldier3_35.wav"},
        {9, 0, 9, "Sounds/Starmap/Speeches/Move/P_soldier3_24.wav"},
        {8, 1, 5, "Sounds/Starmap/Speeches/Select/P_soldier2_09.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a_file);
        // Both lookups are asserted before use, so a missing speaker or set ends the test with a
        // message instead of a null dereference in the checks that follow.
        Speaker* s = StarmapSpeaker.GetSpeaker(c.speaker);
        ASSERT_NE(s, nullptr);
        Speeches* set = s->GetSpeeches(c.event);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->Count, c.count);
        bool found = false;
        // The whole line list is searched, so the check does not depend on the order in which the
        // files were registered.
        for (Speech* line = set->SpeechList; line; line = line->Next) found |= std::strcmp(line->FileName, c.a_file) == 0;
        EXPECT_TRUE(found);
    }
}

// --- Entering ----------------------------------------------------------------------------------------------------

TEST_F(GalaxyScreen, EnteringPullsThePointerOffTheScreenEdge) {
    // The axes are treated separately: in the first case x is pulled in from 0 to 6 while y stays
    // 100, although scaling it too would give 102. Results are truncated, and one step is enough
    // even from outside: -5 gives 320 - 325 x 0.98 = 1.5, so 1, and y = 0 gives 240 - 240 x 0.98 =
    // 4.8, so 4.
    struct {
        int x, y, want_x, want_y;
    } const cases[] = {
        {0, 100, 6, 100},    // 320 - 320 x 0.98 = 6.4
        {639, 200, 632, 200}, // 320 + 319 x 0.98 = 632.62
        {-5, 0, 1, 4},
        {300, 479, 300, 474},
        {635, 473, 635, 473}, // inside: unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // The pointer is kept in two pairs of variables. Both are set here and checked below,
        // because entering must leave them in agreement.
        Mouse_Akt_x = Mouse_x = c.x;
        Mouse_Akt_y = Mouse_y = c.y;
        enter();
        EXPECT_EQ(Mouse_x, c.want_x);
        EXPECT_EQ(Mouse_y, c.want_y);
        EXPECT_EQ(Mouse_Akt_x, c.want_x);
        EXPECT_EQ(Mouse_Akt_y, c.want_y);
    }
}

TEST_F(GalaxyScreen, EnteringClearsPanelsMenusAndRequestsAndKeepsTheCamera) {
    // The two camera values must survive the entry. The flags and counters after them get values
    // other than their cleared state, so that the checks prove that entering resets them.
    StarmapZoom = 300;
    StarmapRotate = 1.25f;
    StarmapTransferMode = StarmapFleetMode = StarmapProductMode = StarmapTanksInfo = true;
    StarmapPlanetInfoMod = StarmapZoomMode = StarmapRopIkonMod = true;
    StarmapSelectTax = StarmapSelectPlanet = StarmapProductSelectMode = true;
    StarmapKolonizaloElkuldve = StarmapSatelliteElkuldve = true;
    StarmapTransferOnElkuldve = 2;
    StarmapVillogasMode = 2;
    StarmapAtiranyitasMode = 1;
    KeyboardZoomBe2 = 20;
    enter();
    EXPECT_FALSE(StarmapTransferMode || StarmapFleetMode || StarmapProductMode || StarmapTanksInfo);
    EXPECT_FALSE(StarmapPlanetInfoMod || StarmapZoomMode || StarmapRopIkonMod);
    EXPECT_FALSE(StarmapSelectTax || StarmapSelectPlanet || StarmapProductSelectMode);
    EXPECT_FALSE(StarmapKolonizaloElkuldve || StarmapSatelliteElkuldve);
    EXPECT_EQ(StarmapTransferOnElkuldve, 0);
    EXPECT_EQ(StarmapVillogasMode, 0);
    EXPECT_EQ(StarmapAtiranyitasMode, 0);
    EXPECT_EQ(KeyboardZoomBe2, 0);
    EXPECT_TRUE(KellSelect);
    EXPECT_FALSE(IdoPauseMertAtlepesAlattVan || IdoPauseMertBelepesVan) << "game time runs again";
    EXPECT_FLOAT_EQ(StarmapZoom, 300);
    EXPECT_FLOAT_EQ(StarmapRotate, 1.25f);
    EXPECT_EQ(AktBrushok, StarmapBrushok);
    EXPECT_EQ(StarmapBrushok[9].width, -49);
    EXPECT_EQ(MouseSzovegSzam, STARMAP_ZONES);
    EXPECT_EQ(MouseHanyasIkonKep, 31);
    EXPECT_STREQ(VectorDir, "vector/starmap/");
}

TEST_F(GalaxyScreen, TheInfoModelsFollowTheSelectedOrdinaryFleet) {
    const int foreign = fleet(2, 0, 0, 1);
    const int wormhole = FlottaNew("W", 0, 0, 10, 10, 0.0f);
    Flottak[wormhole].fFlags |= fWormhole;
    // In mode 2 the selection is the fleet in AktFleet, in mode 1 it is the planet in AktPlanet.
    StarmapMode = 2;
    AktFleet = foreign;
    enter();
    EXPECT_EQ(SInfoOldFleet, foreign);
    AktFleet = wormhole;
    enter();
    EXPECT_EQ(SInfoOldFleet, -1) << "a wormhole end: the local player's race";
    // AktFleet still names the foreign fleet here, but with a planet selected it must be ignored,
    // so the result is -1 again.
    StarmapMode = 1;
    AktFleet = foreign;
    enter();
    EXPECT_EQ(SInfoOldFleet, -1);
}

TEST_F(GalaxyScreen, TheStartSpeechLowersTheMusicOnlyWhenACampaignTypeWaits) {
    SOUND = true;
    // The lowering is held in a separate amount, which goes from 0 to 30. The first entry, with no
    // speech waiting, must leave that amount at 0.
    GlobalMusicVolume = 50;
    GlobalMusicVolumeCsokkento = 0;
    enter();
    EXPECT_EQ(GlobalMusicVolumeCsokkento, 0);
    HangLejatszasKell = 2;
    enter();
    EXPECT_EQ(HangLejatszasKell, 0) << "played once";
    EXPECT_EQ(GlobalMusicVolumeCsokkento, 30);
}

// --- Leaving -----------------------------------------------------------------------------------------------------

TEST_F(GalaxyScreen, LeavingWithTheTransferPanelOpenIsDeferredAndDeletesTheSplitsEmptyFleetInSinglePlayer) {
    // The world is built anew for each pass, because the first one deletes a fleet and leaves a
    // screen change pending. The reset also clears the players, so the needed part of SetUp is
    // repeated.
    for (bool multi : {false, true}) {
        SCOPED_TRACE(multi);
        Legacy_ResetAll();
        galaxy_archives(folder);
        EN = 1;
        PlayerFaj[1] = 3;
        galaxy_planets(3);
        MultiPlayerMode = multi;
        const int full = fleet(1, 0, 0, 2), empty = fleet(1, 0, 0, 0);
        enter();
        StarmapMode = 2;
        AktFleet = empty;
        StarmapTransferFlotta1 = full;
        StarmapTransferFlotta2 = empty;
        StarmapTransferMode = true;
        // With a unit zoom active, leaving also starts the camera's way back. LastZoom is the view
        // from before the zoom, so 120 must turn up as the target.
        StarmapZoomMode = true;
        LastZoom = 120;
        // A screen change is requested by putting the new screen into AktKep. When leaving is
        // deferred, Starmap_Kilep puts the map back there, keeps the wish in starmaphovaleptovabb
        // and clears both transition flags.
        AktKep = SCREEN_OPTIONS;
        Atlepes = Belep = true;
        Starmap_Kilep();
        EXPECT_EQ(AktKep, SCREEN_GALAXY_MAP);
        EXPECT_EQ(starmaphovaleptovabb, SCREEN_OPTIONS);
        EXPECT_FALSE(Atlepes || Belep);
        EXPECT_FALSE(StarmapTransferMode);
        EXPECT_TRUE(StarmapTransferUnload);
        EXPECT_TRUE(TargetMozogj) << "the camera glides back";
        EXPECT_FLOAT_EQ(TargetZoom, 120);
        EXPECT_EQ(AktFleet, full) << "the emptied fleet is no longer selected";
        // Owner 255 marks a free place in the fleet table, so the empty fleet is gone in single
        // player. In a network game it must still belong to empire 1 after this call.
        EXPECT_EQ(Flottak[empty].fTulaj, multi ? 1 : 255);
        EXPECT_FALSE(Kepek[53].loaded) << "no picture while the screen stays";
    }
}

TEST_F(GalaxyScreen, LeavingForTheOptionsSavesTwoPicturesAndForABattleNoneKeepingTheOverlays) {
    struct {
        int to;
        bool stage2, stage1, overlays_kept;
    } const cases[] = {
        {SCREEN_OPTIONS, true, true, false},
        {SCREEN_MESSAGES, true, true, false},
        {SCREEN_RESEARCH, false, true, false},
        {SCREEN_SPACE_BATTLE, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        // The flags are cleared in each round; otherwise a picture taken for an earlier case would
        // pass for one taken now.
        Kepek[52].loaded = Kepek[53].loaded = false;
        enter();
        // The overlays must be in the scene before leaving, or finding them absent afterwards
        // would prove nothing.
        ASSERT_NE(scene_slot(&StarmapGfxCallbackHordozo3), nullptr);
        AktKep = c.to;
        Starmap_Kilep();
        EXPECT_EQ(AktKep, c.to);
        EXPECT_EQ(Kepek[53].loaded, c.stage2) << "stage 2 into the capture slot of screen 2";
        EXPECT_EQ(Kepek[52].loaded, c.stage1) << "stage 1 into the capture slot of screen 1";
        EXPECT_FALSE(KilepesElott || KilepesElott2);
        EXPECT_EQ(scene_slot(&StarmapGfxCallbackHordozo3) != nullptr, c.overlays_kept);
        EXPECT_EQ(MouseIkonKep, nullptr);
        EXPECT_STREQ(VectorDir, "vector/");
    }
}

TEST_F(GalaxyScreen, LeavingTheCloseUpZoomsOutFrameByFrameToTheCameraBeforeIt) {
    enter();
    StarmapMode = 1;
    AktPlanet = 2;
    // The test puts the screen straight into the close-up and fills the backup values by hand. The
    // single call to Starmap_Kilep has to run the complete zoom-out, since the flags and camera
    // are checked right after it returns.
    StarmapPlanetInfoMod = true;
    StarmapZoom = 599;
    StarmapXStart = StarmapYStart = 0;
    BackupStarmapZoom = 300;
    BackupStarmapXStart = 40;
    BackupStarmapYStart = -30;
    BackupStarSize = 7;
    // The glow sizes are counted from 0 and the planets from 1, so planet 2 uses entry 1. The glow
    // is 0 during the close-up and must return to the saved 7.
    StarSize[1] = 0;
    AktIkon2 = 8;
    AktKep = SCREEN_RESEARCH;
    Starmap_Kilep();
    EXPECT_FALSE(StarmapPlanetInfoMod || StarmapPlanetInfoZoomMod);
    EXPECT_FLOAT_EQ(StarmapZoom, 300);
    EXPECT_FLOAT_EQ(StarmapXStart, 40);
    EXPECT_FLOAT_EQ(StarmapYStart, -30);
    EXPECT_FLOAT_EQ(StarSize[1], 7) << "the glow is back";
    EXPECT_FLOAT_EQ(StarmapRadarRangeAtlatszosagSzorzoBolygoBezoomolasMiatt, 1);
    EXPECT_EQ(AktIkon2, 0);
    EXPECT_EQ(AktKep, SCREEN_RESEARCH) << "the screen asked for is kept";
    EXPECT_TRUE(Kepek[52].loaded);
}

TEST_F(GalaxyScreen, EnteringFromTheBattleRemovesTheOverlaysKeptForIt) {
    enter();
    AktKep = SCREEN_SPACE_BATTLE;
    Starmap_Kilep();
    ASSERT_NE(scene_slot(&StarmapGfxCallbackHordozo3), nullptr) << "kept for the battle";
    // The handle is copied because entering again may store a new carrier in the global. The check
    // at the end needs the old one.
    const meshid kept = StarmapGfxCallbackHordozo3;
    spacewarbanvanbarkacs = true;
    enter(SCREEN_SPACE_BATTLE);
    EXPECT_EQ(spwoldkep, SCREEN_SPACE_BATTLE);
    EXPECT_EQ(scene_slot(&kept), nullptr) << "the old carrier left the scene";
}

TEST_F(GalaxyScreen, LeavingFromTheProductionPanelSlidesItOutFirst) {
    enter();
    StarmapProductMode = true;
    // Only a ship model is marked as shown, so only its removal may be requested. The screen
    // change itself is deferred in the same way as with the transfer panel.
    PrVanShip = true;
    AktKep = SCREEN_RESEARCH;
    Starmap_Kilep();
    EXPECT_EQ(AktKep, SCREEN_GALAXY_MAP);
    EXPECT_EQ(starmaphovaleptovabb, SCREEN_RESEARCH);
    EXPECT_TRUE(StarmapPModeIn);
    EXPECT_EQ(StarmapPDir, 0);
    EXPECT_EQ(StarmapPFrame, 17);
    EXPECT_TRUE(PrShipRemove);
    EXPECT_FALSE(PrTankRemove) << "no ground unit shown";
}

TEST_F(GalaxyScreen, TheZoomBackStartsOnlyFromAUnitZoom) {
    // Without a unit zoom the call must do nothing. The second call copies the five Last values
    // into their Target counterparts, and each has a different number so that a mix-up would show.
    StarmapKiZoomol();
    EXPECT_FALSE(TargetMozogj);
    StarmapZoomMode = true;
    TargetZoom = 555;
    LastXStart = 1;
    LastYStart = 2;
    LastZoom = 3;
    LastRotate = 4;
    LastPitch = -0.5f;
    StarmapKiZoomol();
    EXPECT_FALSE(StarmapZoomMode);
    EXPECT_TRUE(TargetMozogj);
    EXPECT_EQ(TargetFrame, 8);
    // The old target zoom of 555 has to be saved before LastZoom overwrites it, which is why it is
    // found here and not in TargetZoom.
    EXPECT_FLOAT_EQ(StarmapInfoOffLastZoom, 555);
    EXPECT_FLOAT_EQ(TargetXStart, 1);
    EXPECT_FLOAT_EQ(TargetYStart, 2);
    EXPECT_FLOAT_EQ(TargetZoom, 3);
    EXPECT_FLOAT_EQ(TargetRotate, 4);
    EXPECT_FLOAT_EQ(TargetPitch, -0.5f);
    EXPECT_TRUE(IdoPauseMertAtlepesAlattVan);
}

// --- The frame ---------------------------------------------------------------------------------------------------

TEST_F(GalaxyScreen, TheFrameCountsBothSidesOfTheTransfer) {
    panel_designs(1, 3);
    enter();
    const int a = fleet(1, 0, 0, 0), b = fleet(1, 5, 5, 0);
    // Three ships of design 6 on one side and one of design 7 on the other make two rows, since a
    // row stands for a design found on either side. The counts are read as [side][design].
    for (int i = 0; i < 3; ++i) HajoNew(a, 6);
    HajoNew(b, 7);
    StarmapTransferFlotta1 = a;
    StarmapTransferFlotta2 = b;
    StarmapTransferValtozott = true;
    StarmapTransferMode = true;
    // The count tables are reached through pointers, so the first is checked before it is indexed.
    ASSERT_NE(StarmapTransferDarab[0], nullptr);
    GFX_Starmap();
    EXPECT_EQ(StarmapTransferDarab[0][6], 3);
    EXPECT_EQ(StarmapTransferDarab[1][7], 1);
    EXPECT_EQ(StarmapTransferDarab[1][6], 0);
    EXPECT_EQ(StarmapTransferHanyHely, 2);
    StarmapTransferEgyesMode = 1;
    GFX_Starmap();
    EXPECT_EQ(StarmapTransferHanyHely, 0) << "one by one: no rows";
    EXPECT_TRUE(TutorialStarmapElindult) << "the scene was drawn";
}

// --- Hot zones ---------------------------------------------------------------------------------------------------

TEST_F(GalaxyScreen, TheSplitIconNeedsTwoShipsOutsideABattle) {
    enter();
    StarmapMode = 2;
    struct {
        int ships;
        bool battle, split;
    } const cases[] = {{1, false, false}, {2, false, true}, {2, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ships);
        // Fleets of earlier cases stay at the same spot and may count as transfer partners. That
        // does not disturb the test, because it reads only place 1, where icon 13 is the split.
        AktFleet = fleet(1, 200, 200, c.ships);
        if (c.battle) Flottak[AktFleet].fFlags |= fCsataban;
        Starmap_MouseInit2();
        EXPECT_EQ(StarmapRopIkonok[1] == 13, c.split);
    }
}

TEST_F(GalaxyScreen, TheTransferPartnerIsTheFirstOwnFleetCloserThanTwenty) {
    enter();
    StarmapMode = 2;
    AktFleet = fleet(1, 100, 100, 1);
    // The distance is the sum of the offsets along x and y: 10 + 10 = 20, which is no longer below
    // the limit. Measured in a straight line it would be about 14.1 and this fleet would qualify.
    const int far = fleet(1, 110, 110, 1);     // 20: not below 20
    const int first = fleet(1, 109.9f, 110, 1); // 19.9
    fleet(1, 110, 109.9f, 1);                   // 19.9 as well, later in the table
    fleet(2, 100, 100, 1);                      // foreign
    Starmap_MouseInit2();
    EXPECT_EQ(StarmapAktFleethezKozeliSajatFlotta, first);
    EXPECT_EQ(StarmapRopIkonok[2], 14);
    // The two fleets at 19.9 were created one after the other, so they have neighbouring indices.
    // Giving both the free owner 255 leaves only the own fleet at exactly 20 and the foreign one.
    Flottak[first].fTulaj = Flottak[first + 1].fTulaj = 255;
    Starmap_MouseInit2();
    EXPECT_EQ(StarmapAktFleethezKozeliSajatFlotta, 0) << far << " at 20 is too far";
    EXPECT_EQ(StarmapRopIkonok[2], 0);
}

TEST_F(GalaxyScreen, ListsEnableTheirCells) {
    enter();
    StarmapMode = 2;
    AktFleet = fleet(1, 0, 0, 2);
    // Collects the enabled cells over the full range 67 to 86, so cells switched on beyond the
    // expected end of a list are caught as well.
    const auto cells = [] {
        std::vector<int> z;
        for (int n = 67; n <= 86; ++n)
            if (on(n)) z.push_back(n);
        return z;
    };
    StarmapTransferMode = true;
    StarmapTransferHanyHely = 11;
    Starmap_MouseInit2();
    std::vector<int> all;
    for (int n = 67; n <= 82; ++n) all.push_back(n);
    EXPECT_EQ(cells(), all) << "11 rows: the eight visible entries, two cells each";
    EXPECT_EQ(zone88_width(), 592);
    // Three rows of two cells give 67 to 72. The cells left on by the longer list before must go
    // off again, as the step is repeated on the same table.
    StarmapTransferHanyHely = 3;
    Starmap_MouseInit2();
    EXPECT_EQ(cells(), (std::vector<int>{67, 68, 69, 70, 71, 72}));
    StarmapTransferMode = false;
    StarmapFleetMode = true;
    // The fleet list uses one cell per row, the first of each pair, so five rows enable the odd
    // zones from 67 to 75.
    StarmapInfoHanyHely = 5;
    Starmap_MouseInit2();
    EXPECT_EQ(cells(), (std::vector<int>{67, 69, 71, 73, 75}));
    EXPECT_EQ(zone88_width(), 313);
    EXPECT_TRUE(on(87) && on(88) && on(89) && on(9));
    EXPECT_FALSE(on(53)) << "the map is off while a list is open";
    StarmapInfoHanyHely = 0;
    Starmap_MouseInit2();
    EXPECT_TRUE(cells().empty());
}

TEST_F(GalaxyScreen, TheProductionPanelLeavesEmptySlotsOff) {
    Bolygok[1].pTulaj = 1;
    BolygoGyartasTipus& g = Bolygok[1].pGyartas;
    // A slot holding 0 is empty. The first index separates ships (0) from ground units (1), the
    // second is the slot.
    for (int s = 0; s < 4; ++s) g.pProdTerv[0][s] = g.pProdTerv[1][s] = 0;
    g.pProdTerv[0][0] = g.pProdTerv[0][1] = 6;
    enter();
    StarmapMode = 1;
    AktPlanet = 1;
    StarmapProductMode = true;
    Starmap_MouseInit2();
    // Ship slot s owns the zones 14 + s, 26 + s and 34 + s. With designs in slots 0 and 1 only,
    // the zones of slots 2 and 3 must stay off.
    for (int z : {14, 15, 26, 27, 34, 35}) EXPECT_TRUE(on(z)) << z;
    for (int z : {16, 17, 28, 29, 36, 37}) EXPECT_FALSE(on(z)) << z;
    for (int z : {18, 22, 30, 38, 21, 25, 33, 41}) EXPECT_FALSE(on(z)) << z << ": no ground unit";
    EXPECT_TRUE(on(12) && on(50) && on(53) && on(54));
    EXPECT_TRUE(on(11)) << "the production button of an own planet";
}

TEST_F(GalaxyScreen, TheCloseUpOfAForeignPlanetOffersNoSettings) {
    Bolygok[2].pTulaj = 2;
    Bolygok[1].pTulaj = 1;
    enter();
    StarmapMode = 1;
    StarmapPlanetInfoMod = true;
    // The foreign planet comes first and the own one second in the same open close-up, so zones 90
    // to 99 have to be switched on again when only the selected planet changes.
    for (int p : {2, 1}) {
        SCOPED_TRACE(p);
        AktPlanet = p;
        Starmap_MouseInit2();
        for (int z = 90; z <= 99; ++z) EXPECT_EQ(on(z), p == 1) << z;
        EXPECT_TRUE(on(100) && on(111));
        EXPECT_FALSE(on(53));
        EXPECT_FALSE(on(1) || on(7)) << "no camera buttons in the close-up";
    }
}

TEST_F(GalaxyScreen, APlanetsIconsFollowOwnerSatellitesAndColonisers) {
    Bolygok[1].pTulaj = 1;
    Bolygok[2].pTulaj = 2;
    // These three values belong to empire 1 and decide which icons it is offered: the invention's
    // state for the satellite, and the stocks of colonisers and terraformers for places 3 and 4 on
    // a free planet.
    Talalmanyok[15].rProjectAllapot[1] = 5;
    OsszHanyKolonizalo[1] = 1;
    OsszHanyTerraformalo[1] = 1;
    enter();
    StarmapMode = 1;
    struct {
        int planet;
        int places[4];
    } const cases[] = {
        {1, {2, 4, 3, 9}}, // own: production, colony, redirect, ground units
        {2, {5, 4, 0, 0}}, // foreign: a satellite of kind 1
        {3, {5, 4, 7, 8}}, // free: a satellite, terraformer and coloniser
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.planet);
        AktPlanet = c.planet;
        Starmap_MouseInit2();
        // Places on the map's radial menu are counted from 1, the expected values from 0. An
        // expected 0 means that the place is empty.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(StarmapRopIkonok[k + 1], c.places[k]) << "place " << k + 1;
    }
    // A coloniser already on its way: neither icon.
    const int f = fleet(1, 0, 0, 1);
    // The fleet is sent to planet 3 and marked as a coloniser. The stocks set above are unchanged,
    // so it is this fleet under way that removes both icons.
    FlottaMozgat(f, 1, 1, 3, 0);
    Flottak[f].fFlags |= fSpecKolonizalo;
    AktPlanet = 3;
    Starmap_MouseInit2();
    EXPECT_EQ(StarmapRopIkonok[3], 0);
    EXPECT_EQ(StarmapRopIkonok[4], 0);
}

TEST_F(GalaxyScreen, TheRenameSpotClampsThePointerIntoTheScreen) {
    enter();
    // With the virtual screen at the origin and 640 x 480 in size, finger positions equal map
    // screen positions and the numbers below can be compared directly.
    QTV_VIRTUAL_POSX = QTV_VIRTUAL_POSY = 0;
    QTV_VIRTUAL_WIDTH = 640;
    QTV_VIRTUAL_HEIGHT = 480;
    Mouse_Csak_Pos_Set(8, 639, 0, 1, 1);
    qtv_finger.pos.x = 650;
    qtv_finger.pos.y = -3;
    EXPECT_TRUE(qtv_starmap_rename_check()) << "(650, -3) is taken as (639, 0)";
    // The zone now covers x from 0 to 165 and y from 424 to 479. The finger, still clamped to
    // (639, 0), is outside, while (165, 479) is the last point inside.
    Mouse_Csak_Pos_Set(8, 0, 424, 166, 56);
    EXPECT_FALSE(qtv_starmap_rename_check());
    qtv_finger.pos.x = 165;
    qtv_finger.pos.y = 479;
    EXPECT_TRUE(qtv_starmap_rename_check());
    Mouse_Szoveg_Off(8);
    EXPECT_TRUE(qtv_starmap_rename_check()) << "the zone's state is not consulted";
}

TEST_F(GalaxyScreen, TheTutorialLockLeavesOnlyTheCameraZones) {
    enter();
    // The lock is set after entering, so the zones are already switched on as usual and the next
    // step has to turn off those from 8 upwards, the map zone 53 among them.
    TutorialStarmapMindenLetiltvaKiveveAKurzorMozgatoBillentyuket = true;
    Starmap_MouseInit2();
    for (int z = 1; z <= 7; ++z) EXPECT_TRUE(on(z)) << z;
    for (int z = 8; z <= STARMAP_ZONES; ++z) EXPECT_FALSE(on(z)) << z;
}

} // namespace
