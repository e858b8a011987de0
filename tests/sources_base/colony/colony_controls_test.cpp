#include "sources_base/colony/colony_keys.h"
#include "sources_base/colony/colony_place.h"
#include "sources_base/colony/colony_zones.h"

#include "kxlib/stdh/clock.h"
#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_buildings3d.h"
#include "sources_base/colony/colony_camera.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_frame.h"
#include "sources_base/colony/colony_multi.h"
#include "sources_base/colony/colony_orders.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_show.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/speech.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/colony_world.h"
#include "tests/support/fake_clock.h"
#include "tests/support/ground_battle.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_host.h"
#include "tests/support/mesh_fixtures.h"
#include "tests/support/mouse_buttons.h"
#include "tests/support/sent_commands.h"
#include "tests/support/string_table.h"

#include "tests/support/tutorial_probe.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::sent_commands;

// The colony screen of planet 1 (the local player's, empire 1) in the ground-battle world, its zones defined.
class ColonyControls : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_ground_world();
        AktKep = SCREEN_COLONY;
        AktPlanet = 1;
        Colony_MouseInit();
        Multi_SendLog.clear();
    }
    void TearDown() override { Legacy_ResetAll(); }

    static WF& field() { return Warfare[0]; }
    // A press on the 3D view where its last frame picked (the cell, building and units the test sets as the pick).
    static void press_on_view(int x, int y, bool left = true) {
        testsupport::press(x, y, left);
        ColonyPickedX = x;
        ColonyPickedY = y;
    }
    // A unit of the side on planet 1's battlefield, selected unless told otherwise; its slot.
    static int unit(int side, uint32_t weapons = 0, bool selected = true) {
        const int s = field().NewUnitSlot();
        WF_Tank& t = *field().Tanks[size_t(s)];
        t.side = t.origside = side;
        t.weaponkinds = weapons;
        t.hp = {100};
        if (selected) t.tankflags |= TF_SELECTED;
        return s;
    }
    // A finished, working building of the type on planet p; its slot.
    static int building(int p, int type) {
        const int s = testsupport::building(p, type);
        Epuletek[p][s].buildingState |= eAktiv;
        return s;
    }
    // The zone acts with the pointer state of the frame.
    static void act(int zone) {
        AktIkon2 = zone;
        Colony_Main();
    }
    static void key(int code, int ch = 0, bool pressed = true) { ColonyKeyboardHandler(code, ch, pressed); }
    // A line for every colony speaker's unit events (selected, self-destruct).
    static void speech_lines() {
        for (int speaker = 1; speaker <= 12; ++speaker)
            for (int event : {1, 4}) ColonySpeaker.Add("line.wav", speaker, event);
    }
};

// --- Zones ---------------------------------------------------------------------------------------------------------

TEST_F(ColonyControls, TheLowerNumberActsWhereTwoEnabledZonesOverlap) {
    EXPECT_EQ(MouseSzovegSzam, 32);
    EXPECT_STREQ(MouseSzoveg[19 + 30].szoveg, "Build");
    AktEpulet = building(1, 2);
    unit(1, 0x10); // a selected mine layer of the player: the mine zone 15 lies under the demolish zone 2
    Colony_MouseInit2();
    ASSERT_TRUE(Mouse_Szoveg_OnOff_Lekerdez(15));
    Mouse_x = 220, Mouse_y = 450;
    EXPECT_EQ(Mouse_Darabol(), 2 + 30);
    AktEpulet = 0; // no building: only the mine zone is left there
    Colony_MouseInit2();
    EXPECT_EQ(Mouse_Darabol(), 15 + 30);
}

TEST_F(ColonyControls, EnablingFollowsOwnerBattleModeAndTutorial) {
    Colony_EnterPlanetInfo();
    Colony_MouseInit2();
    for (int n : {1, 5, 6, 20}) EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(n)) << n;
    for (int n : {21, 27, 30, 31, 32}) EXPECT_TRUE(Mouse_Szoveg_OnOff_Lekerdez(n)) << n;
    AktPlanet = 2; // another empire's planet: its settings cannot be changed
    Colony_MouseInit2();
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(21));
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(16));
    Bolygok[2].pHarcbanAll = 1; // a battle on someone else's planet offers the retreat
    Colony_MouseInit2();
    EXPECT_TRUE(Mouse_Szoveg_OnOff_Lekerdez(16));
    TutorialColonyMindenLetiltvaKiveveAPageupot = true;
    Colony_MouseInit2();
    for (int n = 1; n <= 32; ++n) EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(n)) << n;
}

TEST_F(ColonyControls, ThePlanetNameTooltipIsCutAfter70Characters) {
    static const std::string lng(60, 'a'), more(30, 'b');
    testsupport::string_entry(3, 3, 1, lng.c_str());
    testsupport::string_entry(3, 3, 3, more.c_str());
    Colony_MouseInit2();
    EXPECT_EQ(std::string(MouseSzoveg[34].szoveg), lng + std::string(10, 'b'));
    MultiPlayerMode = true; // no hint for the rename in a network game
    Colony_MouseInit2();
    EXPECT_EQ(std::string(MouseSzoveg[34].szoveg), lng);
}

TEST_F(ColonyControls, TheStrikeButtonsAimOnlyAtFullChargeAndTheSurfaceFiresIt) {
    struct {
        int zone, charge, mode_before, mode_after;
    } cases[] = {
        {11, 199, 0, 0}, {11, 200, 0, 1}, {11, 200, 1, 0}, {11, 200, 2, 1},
        {12, 299, 0, 0}, {12, 300, 0, 2}, {12, 300, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.charge << " " << c.mode_before);
        field().strikecharge[0][c.zone - 11] = c.charge;
        SpecWeaponMode = c.mode_before;
        testsupport::press(400, 450);
        act(c.zone);
        EXPECT_EQ(SpecWeaponMode, c.mode_after);
    }
    // Aiming: the release over the surface sends the strike on the cell under the pointer and ends the aiming.
    SpecWeaponMode = 1;
    AktBGridX = 120, AktBGridY = 80;
    testsupport::press(300, 200);
    act(20);
    EXPECT_TRUE(Multi_SendLog.empty());
    testsupport::release(300, 200);
    act(20);
    const auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MULTI_COLONY_LEGICSAPAS);
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{1, 120, 80, 0}));
    EXPECT_EQ(SpecWeaponMode, 0);
}

class ColonyBuildingList : public ColonyControls {
protected:
    void SetUp() override {
        ColonyControls::SetUp();
        for (int n = 81; n <= 144; ++n) Talalmanyok[n].rProjectAllapot[1] = 0;
        for (int n : {81, 82, 97}) Talalmanyok[n].rProjectAllapot[1] = 5;
        Talalmanyok[81].rEpuletTipus = 1;
        Talalmanyok[82].rEpuletTipus = 2;
        Talalmanyok[97].rEpuletTipus = 17;
        hub = building(1, 1);
    }
    // Press on the panel at (30, 60), hold for ms at (x, y) and release there.
    void click(int ms, int x = 30, int y = 60) {
        testsupport::press(30, 60);
        act(6);
        clock.advance(uint32_t(ms));
        testsupport::hold(x, y);
        act(6);
        testsupport::release(x, y);
        act(6);
    }
    testsupport::FakeClock clock;
    int hub = 0;
};

// A short press places the building the box shows: it starts its placement, and while it is being placed the
// placement goes on (a second short press ended it).
TEST_F(ColonyBuildingList, AShortPressPlacesTheTypeTheBoxShows) {
    AktEpuletTipus = 2;
    click(300);
    EXPECT_TRUE(ColonyBuildMode);
    EXPECT_TRUE(ColonyAddBuilding);
    EXPECT_FALSE(ColonySelectEpuletMode);
    ColonyAddBuilding = false;
    click(100);
    EXPECT_TRUE(ColonyBuildMode);
    EXPECT_EQ(AktEpuletTipus, 2);
    EXPECT_FALSE(ColonyRemoveBuilding);
    EXPECT_FALSE(ColonySelectEpuletMode);
}

TEST_F(ColonyBuildingList, ALongerPressChoosesTheEntryUnderThePointer) {
    // The list opens at (42, 43): invention 81 in row 0 (y 57..69), 82 in row 1 (70..82); 97 heads column 1.
    testsupport::press(30, 60);
    act(6);
    EXPECT_TRUE(ColonySelectEpuletMode);
    EXPECT_EQ(colSelectX, 42);
    EXPECT_EQ(colSelectY, 43);
    EXPECT_EQ(colSelectSz, 4);
    EXPECT_EQ(colSelectMa, 2);
    EXPECT_TRUE(Mouse_Megfogva);
    clock.advance(301);
    testsupport::hold(170, 60);
    act(6);
    EXPECT_EQ(colSelected, 97);
    testsupport::hold(60, 75);
    act(6);
    EXPECT_EQ(colSelected, 82);
    testsupport::release(60, 75);
    act(6);
    EXPECT_EQ(AktEpuletTipus, 2);
    EXPECT_TRUE(ColonyBuildMode);
    EXPECT_FALSE(ColonySelectEpuletMode);
}

TEST_F(ColonyBuildingList, WithoutAHubOnlyTheHubCanBeChosenAndNothingWhileABuildIsPending) {
    EpuletDelete(1, hub);
    click(500, 60, 75); // over invention 82
    EXPECT_FALSE(ColonyBuildMode);
    click(500, 60, 60); // over invention 81, the hub
    EXPECT_TRUE(ColonyBuildMode);
    EXPECT_EQ(AktEpuletTipus, 1);
    Colony_CancelPlacement();
    NemSzabadEpiteni = 1;
    testsupport::press(30, 60);
    act(6);
    EXPECT_FALSE(ColonySelectEpuletMode);
}

TEST_F(ColonyControls, TheSurfaceInBuildModeReportsAnUnusablePlaceOrStartsTheBuild) {
    static const char unusable[] = "No room for the %s here %d%n";
    static const char no_hub[] = "Build a colony hub first";
    testsupport::string_entry(3, 2, 2, unusable);
    testsupport::string_entry(3, 2, 1, no_hub);
    std::snprintf(Talalmanyok[EpuletekLeiro[2].Talalmany].rNev, sizeof Talalmanyok[0].rNev, "Houses");
    ColonyBuildMode = true;
    AktEpuletTipus = 2;
    press_on_view(300, 200);
    act(20);
    EXPECT_STREQ(HibaUzenetSzoveg, no_hub);
    building(1, 1);
    act(20);
    EXPECT_STREQ(HibaUzenetSzoveg, "No room for the Houses here %d%n"); // only the name goes in
    EXPECT_TRUE(Mouse_FelengedesMajdMegvar);
    EXPECT_TRUE(Multi_SendLog.empty());
    Epitheto = true;
    AktBGridXSarga = 33, AktBGridYSarga = 44;
    act(20);
    const auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MULTI_COLONY_EPIT);
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{1, 2, 33, 44}));
    EXPECT_FALSE(ColonyBuildMode);
    // A name that fills its whole field (no terminator) goes in whole and no further.
    char* name = Talalmanyok[EpuletekLeiro[2].Talalmany].rNev;
    std::memset(name, 'H', sizeof Talalmanyok[0].rNev);
    ColonyBuildMode = true;
    Epitheto = false;
    act(20);
    EXPECT_EQ(std::string(HibaUzenetSzoveg), "No room for the " + std::string(sizeof Talalmanyok[0].rNev, 'H') +
                                                 " here %d%n");
}

TEST_F(ColonyControls, AClickOnTheSurfaceSelectsTheBuildingUnderIt) {
    const int b = building(1, 5);
    selectedepulet = b - 1; // the view's pick: the building under the pointer
    press_on_view(300, 200);
    act(20);
    EXPECT_EQ(AktEpulet, b);
    EXPECT_EQ(AktEpuletTipus, 5);
    EXPECT_TRUE(KeretesKijeloles); // the left button alone starts a rectangle
    EXPECT_EQ(keretstartx, 300);
    EXPECT_EQ(BSelSize, 500);
    testsupport::release(300, 200);
    act(20);
    EXPECT_FALSE(KeretesKijeloles);
    // On a planet where the player has neither the planet nor a unit, nothing is selected.
    AktPlanet = 2;
    AktEpulet = 0;
    selectedepulet = building(2, 5) - 1;
    press_on_view(300, 200);
    act(20);
    EXPECT_EQ(AktEpulet, 0);
}

// The pointer moved and pressed between two frames: the view's last pick was made where the pointer had been. The
// press waits for the next frame's pick under its pointer and is acted on then, before that frame's own state (the
// button let go meanwhile): the build starts on the cell picked under the press, and one press starts one build.
TEST_F(ColonyControls, APressWhereTheViewHasNotPickedYetActsOnTheNextFramesPick) {
    building(1, 1);
    ColonyBuildMode = true;
    AktEpuletTipus = 2;
    ColonyPickedX = 100, ColonyPickedY = 120; // the frame before: the pointer elsewhere, its footprint taken
    Epitheto = false;
    AktBGridXSarga = 11, AktBGridYSarga = 12;
    testsupport::press(300, 200);
    act(20);
    EXPECT_TRUE(Multi_SendLog.empty()) << "nothing acted on the pick of another place";
    EXPECT_STREQ(HibaUzenetSzoveg, "") << "no refusal for the other place";
    EXPECT_TRUE(Mouse_Megfogva) << "the surface keeps the pointer";
    // The next frame picked under the press; its latch brings the release.
    ColonyPickedX = 300, ColonyPickedY = 200;
    Epitheto = true;
    AktBGridXSarga = 33, AktBGridYSarga = 44;
    testsupport::release(310, 205);
    act(20);
    const auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MULTI_COLONY_EPIT);
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{1, 2, 33, 44}));
    EXPECT_FALSE(ColonyBuildMode);
    // The rest of the frame reads its own latch, the release where the pointer is now, not the kept press.
    EXPECT_EQ(Mouse_x, 310);
    EXPECT_EQ(Mouse_y, 205);
    EXPECT_TRUE(Mouse_Felenged);
    EXPECT_FALSE(Mouse_Lenyom);
    EXPECT_FALSE(VoltMouse_Bal) << "the next frame's release is not taken for a held left button's";
    act(20);
    EXPECT_EQ(sent_commands().size(), 1u);
}

TEST_F(ColonyControls, TheSettingListsSendTheEntryUnderThePointerAtTheRelease) {
    // Tax list: opened at (462, 275), entries 13 pixels high from 0.
    testsupport::TutorialEventProbe tax(36);
    testsupport::press(450, 295);
    act(21);
    testsupport::hold(470, 275 + 13 * 3 + 2);
    act(21);
    EXPECT_EQ(colSelected, 3);
    testsupport::release(470, 275 + 13 * 3 + 2);
    act(21);
    EXPECT_FALSE(ColonySelectTax);
    EXPECT_TRUE(tax.reported());
    tax.arm(36);
    // Priority list: entries 1 to 3 from the top; a release beside the list sends nothing.
    testsupport::press(450, 339);
    act(27);
    testsupport::hold(470, 319 + 1);
    act(27);
    EXPECT_EQ(colSelected, 1);
    testsupport::hold(600, 319 + 1);
    act(27);
    EXPECT_EQ(colSelected, -1);
    testsupport::release(600, 319 + 1);
    act(27);
    // The tax-down button.
    testsupport::press(550, 295);
    act(23);
    const auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, MULTI_PLANET_SETTING);
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{1, 8, 3}));
    EXPECT_EQ(sent[1].ints, (std::vector<int32_t>{1, 1, 0}));
    EXPECT_TRUE(tax.reported());
}

TEST_F(ColonyControls, ThePlanetNamePanelTogglesInfoModeOrGoesToTheGalaxyMap) {
    AktEpulet = building(1, 5);
    testsupport::release(50, 450);
    Mouse_Felenged_Bal = true;
    act(4);
    EXPECT_TRUE(ColonyPlanetInfoMod);
    EXPECT_EQ(AktEpulet, 0);
    act(4);
    EXPECT_FALSE(ColonyPlanetInfoMod);
    Mouse_Felenged_Bal = false; // the right button
    testsupport::set_ground_battle(1, true);
    act(4);
    EXPECT_EQ(AktKepKell, 0) << "the battle is undecided";
    DEBUGX = true;
    act(4);
    EXPECT_EQ(AktKepKell, SCREEN_GALAXY_MAP);
}

TEST_F(ColonyControls, BothButtonsOnThePlanetNameStartTheRename) {
    Mouse_x = 50, Mouse_y = 450;
    Mouse_Bal = Mouse_Jobb = true;
    act(4);
    EXPECT_TRUE(IOMode);
    EXPECT_EQ(IOAzonosito, 31);
    EXPECT_EQ(IOString, Bolygok[1].pNev);
    EXPECT_EQ(IOKurzor, 8); // "Planet 1"
    EXPECT_TRUE(Mouse_FelengedesMajdMegvar);
}

TEST_F(ColonyControls, TheRadarMovesTheCameraToThePointAndTheGroupButtonsWorkInABattleOnly) {
    testsupport::press(547, 387);
    act(5);
    EXPECT_FLOAT_EQ(ColTargetX, 2048);
    EXPECT_FLOAT_EQ(ColTargetY, 2048);
    EXPECT_TRUE(ColMozogj);
    EXPECT_EQ(ColTFrame, 10);
    const int s = unit(1);
    colony_group_callback(true, true, 5);
    EXPECT_EQ(field().Unit(s)->selgroups[4], 0) << "no battle";
    testsupport::set_ground_battle(1, true);
    const int t = unit(1);
    colony_group_callback(true, true, 5);
    EXPECT_EQ(field().Unit(t)->selgroups[4], 1);
}

// --- Keys ----------------------------------------------------------------------------------------------------------

TEST_F(ColonyControls, CtrlNineStoresGroupFiveAndNineRecallsIt) {
    const int s = unit(1);
    KeyCtrl = true;
    key(KEY_9);
    KeyCtrl = false;
    EXPECT_EQ(field().Unit(s)->selgroups[4], 1);
    field().Unit(s)->tankflags &= ~TF_SELECTED;
    for (int digit : {KEY_1, KEY_2, KEY_3}) key(digit);
    EXPECT_FALSE(field().Unit(s)->GetSelection());
    key(KEY_9);
    EXPECT_TRUE(field().Unit(s)->GetSelection());
}

TEST_F(ColonyControls, CameraKeysFollowTheirKeysAndTheCameraModeCycles) {
    key(KEY_LEFT);
    key(KEY_RIGHT);
    EXPECT_TRUE(ColonyTurnLeft && ColonyTurnRight);
    key(KEY_LEFT, 0, false);
    EXPECT_FALSE(ColonyTurnLeft);
    key(KEY_NUMPAD_PLUS);
    key(KEY_UP);
    ColonyInitKeyboard();
    EXPECT_FALSE(ColonyTurnRight || ColonyZoomIn || ColonyTurnDown);
    for (int mode : {1, 2, 3, 0}) {
        key(0, 'c');
        EXPECT_EQ(NextCameraMode, mode);
        EXPECT_EQ(TankView, mode == 3);
        if (mode == 3) continue;
        EXPECT_EQ(ColonyTargetZoom, PresetCameraZoom[mode]);
        EXPECT_EQ(ColonyTargetPitch, PresetCameraPitch[mode]);
        EXPECT_TRUE(TransfRot);
    }
}

class ColonyPlanetSwitch : public ColonyControls {
protected:
    void SetUp() override {
        ColonyControls::SetUp();
        HanyBolygo = 50;
        for (int p = 1; p <= 50; ++p) Bolygok[p].pTulaj = 0;
        own(1);
        own(50);
    }
    static void own(int p) {
        Bolygok[p].pTulaj = 1;
        Bolygok[p].pFelderites[1] = 1;
        BirodalomHanyBolygo[1] = 2;
    }
};

TEST_F(ColonyPlanetSwitch, ItWrapsAtBothEndsOfTheGalaxy) {
    testsupport::TutorialEventProbe paging(27);
    key(KEY_PAGE_DOWN);
    EXPECT_TRUE(paging.reported());
    paging.arm(27);
    EXPECT_EQ(AktPlanetKell, 50);
    EXPECT_EQ(AktKepKell, SCREEN_COLONY);
    AktPlanet = 50;
    key(KEY_PAGE_UP);
    EXPECT_EQ(AktPlanetKell, 1);
    EXPECT_TRUE(paging.reported());
}

TEST_F(ColonyPlanetSwitch, ItEndsWhenNoOtherPlanetIsAcceptable) {
    Bolygok[50].pTulaj = 0;
    key(KEY_PAGE_DOWN);
    EXPECT_EQ(AktKepKell, 0);
    EXPECT_EQ(AktPlanetKell, 0);
    Bolygok[1].pFelderites[1] = Bolygok[50].pFelderites[1] = 0; // not even the current one: the search still ends
    KeyShift = true;
    key(KEY_PAGE_UP);
    EXPECT_EQ(AktKepKell, 0);
    EXPECT_EQ(AktPlanetKell, 0);
}

TEST_F(ColonyPlanetSwitch, ShiftVisitsReconnoitredPlanetsOfOthersAndABattleHoldsIt) {
    Bolygok[2].pTulaj = 2;
    Bolygok[2].pFelderites[1] = 3;
    KeyShift = true;
    testsupport::TutorialEventProbe paging(27);
    key(KEY_PAGE_UP);
    EXPECT_EQ(AktPlanetKell, 2);
    EXPECT_TRUE(paging.reported());
    paging.arm(27);
    KeyShift = false;
    AktKepKell = AktPlanetKell = 0;
    testsupport::set_ground_battle(1, true);
    key(KEY_PAGE_UP);
    EXPECT_EQ(AktKepKell, 0);
    EXPECT_FALSE(paging.reported()) << "a battle holds the planet: no switch, no event";
}

TEST_F(ColonyControls, ShiftDeleteDemolishesTheSelectedBuildingAtOnce) {
    const int b = building(1, 5);
    AktEpulet = b;
    key(KEY_DELETE);
    EXPECT_TRUE(Multi_SendLog.empty());
    KeyShift = true;
    key(KEY_DELETE);
    const auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MULTI_COLONY_LEBONT);
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{1, b}));
    EXPECT_EQ(LerombolBuilding, b);
    EXPECT_EQ(AktEpulet, 0);
}

TEST_F(ColonyControls, InDebugModeETogglesTheBuildingAndPassesUnitsToTheNextSide) {
    DEBUGX = true;
    const int turret_building = building(1, 28);
    const int s = unit(1);
    field().Unit(s)->tankflags |= TF_TURRET;
    field().Unit(s)->building = turret_building;
    key(0, 'e');
    const auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MULTI_COLONY_KAPCSOLO);
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{1, turret_building}));
    EXPECT_EQ(field().Unit(s)->side, 2);
    EXPECT_EQ(field().Unit(s)->origside, 2);
    EXPECT_EQ(field().Unit(s)->hp[0], 1);
}

// Cheat mode left on in a network game (its switch is cleared when the game starts, but the keys must not rely on
// it): the developer keys change nothing on the peer that presses them, so its world stays the others' world; a
// key that is also a player's order still goes out as the command every peer replays.
TEST_F(ColonyControls, ADevelopersKeyInANetworkGameLeavesTheWorldAsTheOtherPeersHaveIt) {
    MultiPlayerMode = true;
    DEBUGX = true;
    unit(1, 0);
    unit(2, 0);
    const uint64_t others = testsupport::WorldHash();
    for (const int ch : {'f', 'A', 'e', 's', 'd', 'z', 'x', 'g', 'j', '4', '9', 'r', 'R'}) {
        SCOPED_TRACE(char(ch));
        key(0, ch);
        EXPECT_EQ(testsupport::WorldHash(), others);
    }
    const int selfdestruct = field().selfdestruct;
    key(KEY_BACKSPACE);
    KeyShift = KeyCtrl = true;
    key(0, 0);
    KeyShift = KeyCtrl = false;
    EXPECT_EQ(field().selfdestruct, selfdestruct);
    EXPECT_EQ(testsupport::WorldHash(), others);
    for (const auto& sent : sent_commands())
        EXPECT_NE(sent.type, MULTI_COLONY_VISSZAVONUL) << "the developer's retreat goes out from no peer";

    // In a local game the same keys are the developer's.
    MultiPlayerMode = false;
    key(0, 's');
    EXPECT_NE(testsupport::WorldHash(), others);
}

TEST_F(ColonyControls, TheMarkerKeyLeavesAnExistingMarkerFileAsItWas) {
    testsupport::LegacyDataDir folder;
    const std::string stored = "markers a developer kept";
    folder.write("colony/EpuletVillogoPos.dat", stored);
    DEBUGX = true;
    AktEpulet = building(1, 5);
    key(0, '~');
    key(45);
    EXPECT_EQ(EpuletekVillogok[4].Count(), 1);
    EXPECT_EQ(testsupport::read_file(folder.dir.file("colony/EpuletVillogoPos.dat")), stored);
}

TEST_F(ColonyControls, TheBarButtonsOrderTheSelectedUnitsAndTheBuilding) {
    speech_lines();
    const int b = building(1, 5);
    const int s = unit(1, 0x10 | 0x40 | 0x80);
    struct {
        int zone, type;
        std::vector<int32_t> fields;
    } cases[] = {
        {13, MULTI_COLONY_ROBBANT, {1, s, 0}},
        {14, MULTI_COLONY_ROBBANT, {1, s, 1}},
        {15, MULTI_COLONY_AKNA, {1, s}},
        {18, MULTI_COLONY_ALLJ, {1, s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        Multi_SendLog.clear();
        act(c.zone);
        const auto sent = sent_commands();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].type, c.type);
        EXPECT_EQ(sent[0].ints, c.fields);
    }
    // None of the mine layers lays: laying goes on; all lay: it goes off.
    for (uint8_t laying : {0, 1}) {
        field().Unit(s)->layingmines = laying;
        Multi_SendLog.clear();
        act(15);
        ASSERT_EQ(Multi_SendLog.size(), 1u);
        ASSERT_EQ(Multi_SendLog[0].data.size(), 9u);
        EXPECT_EQ(Multi_SendLog[0].data[8], laying ? 0 : 1);
    }
    // The switch order goes for the selected building; the tutorial's pause holds it.
    Multi_SendLog.clear();
    AktEpulet = b;
    TutorialPaused = true;
    act(17);
    EXPECT_TRUE(Multi_SendLog.empty());
    TutorialPaused = false;
    act(17);
    const auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MULTI_COLONY_KAPCSOLO);
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{1, b}));
}

TEST_F(ColonyControls, TheSelfDestructButtonsSendTheirOrdersAndDemolitionCanBeBarred) {
    field().selfdestruct = 399;
    Colony_MouseInit2();
    EXPECT_TRUE(Mouse_Szoveg_OnOff_Lekerdez(8));
    act(8);
    act(10);
    const auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, MULTI_COLONY_ONMEGSEMMISITO_KI);
    EXPECT_EQ(sent[1].type, MULTI_COLONY_ONMEGSEMMISITO);
    EXPECT_EQ(sent[1].ints, std::vector<int32_t>{1});
    // Demolition: barred by the tutorial (the zone is off), paused tutorial or a mafia-held building (no panel).
    AktEpulet = building(1, 5);
    TutorialDisableEpuletLerombolas = true;
    Colony_MouseInit2();
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(2));
    TutorialPaused = true;
    act(2);
    EXPECT_FALSE(ColonyDemolishWindow);
    TutorialPaused = false;
    Epuletek[1][AktEpulet].buildingState |= eMaffia;
    act(2);
    EXPECT_FALSE(ColonyDemolishWindow);
    Epuletek[1][AktEpulet].buildingState &= uint8_t(~eMaffia);
    ColonyBuildMode = true;
    act(2);
    EXPECT_TRUE(ColonyDemolishWindow);
    EXPECT_FALSE(ColonyBuildMode); // the placement ends
    EXPECT_TRUE(ColonyRemoveBuilding);
}

TEST_F(ColonyControls, TheRetreatIsOfferedWhileEveryUnitsTransporterStillApproaches) {
    AktPlanet = 2;
    WF_Tank& t = *Warfare[1].Tanks[size_t(Warfare[1].NewUnitSlot())];
    t.side = 1;
    t.transporter.state = 1; // approaching
    act(16);
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, MULTI_COLONY_VISSZAVONUL);
    t.tankflags |= TF_WAITING; // still aboard, waiting to be placed
    act(16);
    t.tankflags &= ~TF_WAITING;
    t.transporter.state = 2; // landed
    act(16);
    EXPECT_EQ(Multi_SendLog.size(), 1u);
}

TEST_F(ColonyControls, ThePointerShapeOverTheSurfaceFollowsWhatIsUnderIt) {
    const int own = unit(1, 0, false), other = unit(2, 0, false);
    struct {
        bool selected;
        int unit, building;
        bool ctrl, alt, build_mode;
        int shape;
    } cases[] = {
        {true, -1, -1, false, false, false, 2},  {true, own, -1, false, false, false, 5},
        {true, own, -1, true, false, false, 6},  {true, other, -1, false, false, false, 6},
        {true, other, -1, false, true, false, 2}, {true, -1, 3, false, false, false, 5},
        {true, -1, 3, true, false, false, 6},    {false, -1, 3, false, false, false, 5},
        {false, own, -1, false, false, false, 5}, {false, own, 3, false, false, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unit << " " << c.building << " " << c.ctrl << c.alt << c.build_mode);
        VanSelectedTank = c.selected;
        MelyikTankFolottVanACursor = c.unit;
        selectedepulet = c.building;
        KeyCtrl = c.ctrl;
        KeyAlt = c.alt;
        ColonyBuildMode = c.build_mode;
        Mouse_Tipus = -1;
        AktIkon2 = 20;
        Colony_MouseInit2();
        EXPECT_EQ(Mouse_Tipus, c.shape);
    }
    SpecWeaponMode = 2; // aiming a strike
    Colony_MouseInit2();
    EXPECT_EQ(Mouse_Tipus, 7);
    AktIkon2 = 5; // elsewhere the zone's own shape stays
    Mouse_Tipus = -1;
    Colony_MouseInit2();
    EXPECT_EQ(Mouse_Tipus, -1);
}

TEST_F(ColonyControls, TheStopZoneKeepsItsStateWhileOwnUnitsStand) {
    Colony_MouseInit2();
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(18)) << "no own unit selected";
    const int s = unit(1);
    field().Unit(s)->tankflags |= TF_GRIDMOVE;
    Colony_MouseInit2();
    EXPECT_TRUE(Mouse_Szoveg_OnOff_Lekerdez(18));
    field().Unit(s)->tankflags &= ~TF_GRIDMOVE;
    Colony_MouseInit2();
    EXPECT_TRUE(Mouse_Szoveg_OnOff_Lekerdez(18)) << "kept while nothing moves";
}

TEST_F(ColonyControls, PlayerLettersSelectAllStopAndToggleInfoAndCaptions) {
    const int own = unit(1, 0, false), turret = unit(1, 0, false), other = unit(2);
    field().Unit(turret)->tankflags |= TF_TURRET;
    AktEpulet = building(1, 5);
    speech_lines();
    key(0, 'a');
    int speaking = 0; // the first selected unit's speaker answers
    for (int speaker = 1; speaker <= 12; ++speaker)
        speaking += ColonySpeaker.GetSpeaker(speaker)->GetSpeeches(1)->Cooldown != 0;
    EXPECT_EQ(speaking, 1);
    EXPECT_TRUE(field().Unit(own)->GetSelection());
    EXPECT_FALSE(field().Unit(turret)->GetSelection());
    EXPECT_FALSE(field().Unit(other)->GetSelection());
    EXPECT_EQ(AktEpulet, 0);
    key(0, 'S');
    const auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MULTI_COLONY_ALLJ);
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{1, own}));
    key(0, 'i');
    EXPECT_TRUE(ColonyPlanetInfoMod);
    key(0, 'I');
    EXPECT_FALSE(ColonyPlanetInfoMod);
    const bool captions = KellEpuletnevKiiras;
    key(KEY_END);
    EXPECT_NE(KellEpuletnevKiiras, captions);
    TutorialColonyMindenLetiltvaKiveveAPageupot = true; // the tutorial lets only the planet switch through
    key(0, 'c');
    EXPECT_EQ(NextCameraMode, 0);
}

TEST_F(ColonyControls, DeveloperKeysEditTheSelectedUnits) {
    DEBUGX = true;
    struct {
        int code, ch;
        uint32_t weapons, flags;
        float range;
    } cases[] = {
        {0, 'z', 0x1, 0, float(WF_NonSimulateWeapons[0].range)},
        {0, 'x', 0x2, 0, float(WF_NonSimulateWeapons[8].range)},
        {0, 'g', 0x4, 0, 40},
        {0, 'b', 0x10, 0, 40},
        {0, 'q', 0x1000, 0, 40},
        {0, 'd', 0x80, 0, 1},
        {0, 'j', 0, 0x40000, 1},
        {0, 'h', 0, 0x200000, 1},
        {0, '5', 0x200, 0, float(WF_NonSimulateWeapons[5].range)},
        {KEY_7, 0, 0x800, 0, float(WF_NonSimulateWeapons[7].range)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << char(c.ch));
        const int s = unit(1);
        field().Unit(s)->selgroups[2] = 1; // the digit 7 recalls group 3 first
        key(c.code, c.ch);
        const WF_Tank& t = *field().Unit(s);
        EXPECT_EQ(t.weaponkinds, c.weapons);
        EXPECT_EQ(t.tankflags & 0x240000, c.flags);
        EXPECT_FLOAT_EQ(t.firerange, c.range);
        field().Unit(s)->tankflags &= ~TF_SELECTED;
        field().Unit(s)->selgroups[2] = 0;
    }
    const int s = unit(1);
    key(0, 'n');
    EXPECT_EQ(field().Unit(s)->minelayers, 1);
    key(0, 'A');
    EXPECT_EQ(field().Unit(s)->regen, 40);
    key(0, '9');
    EXPECT_EQ(field().Unit(s)->transporter.state & 2, 2u);
    KeyShift = KeyCtrl = true;
    key(0, 0, false); // any key event
    EXPECT_EQ(field().selfdestruct, 199);
}

TEST_F(ColonyControls, DeveloperKeysMoveTheDebugValuesAndTheBuildingHeight) {
    DEBUGX = true;
    for (int ch : {'u', 'u', 'l', ';', ';'}) key(0, ch);
    EXPECT_EQ(testy, -6);
    EXPECT_EQ(testx, 1);
    AktEpulet = building(1, 5);
    const float offset = Building[4].scaffoldOffset, height = allvanypoziciok[4];
    key(0, '.');
    EXPECT_EQ(testy, -3);
    EXPECT_FLOAT_EQ(Building[4].scaffoldOffset, offset + 5);
    EXPECT_FLOAT_EQ(allvanypoziciok[4], height + 5);
    key(0, ',');
    EXPECT_FLOAT_EQ(Building[4].scaffoldOffset, offset);
    key(106);
    EXPECT_TRUE(GroundWarStats);
    DEBUGX = false;
    key(0, 'u');
    EXPECT_EQ(testy, -3);
}

// --- Placement, panels and cycling ----------------------------------------------------------------------------------

TEST_F(ColonyControls, CyclingWrapsRoundAndSkipsFreedSlots) {
    EXPECT_EQ(GetNextBuilding(), 0);
    EXPECT_EQ(GetPrevBuilding(), 0);
    const int only = building(1, 5);
    for (int from : {0, only}) {
        AktEpulet = from;
        EXPECT_EQ(GetNextBuilding(), only);
        EXPECT_EQ(GetPrevBuilding(), only);
    }
    const int second = building(1, 6), third = building(1, 7);
    EpuletDelete(1, second);
    struct {
        int from, next, prev;
    } cases[] = {{only, third, third}, {third, only, only}, {second, third, only}};
    for (const auto& c : cases) {
        AktEpulet = c.from;
        EXPECT_EQ(GetNextBuilding(), c.next) << c.from;
        EXPECT_EQ(GetPrevBuilding(), c.prev) << c.from;
    }
    AktEpulet = only;
    SelectBuildingRelative(-1);
    EXPECT_EQ(AktEpulet, third);
}

TEST_F(ColonyControls, CentringJumpsTheCameraAndKeepsNothingSelectedOnAForeignPlanet) {
    const int b = building(2, 5);
    AktPlanet = 2;
    field().centreview = 1;
    Warfare[1].centreview = 1;
    HaVanEpuletAkkorAzLegyenKozepen();
    float x = 0, y = 0;
    Grid2Real(Epuletek[2][b].ex, Epuletek[2][b].ey, &x, &y);
    EXPECT_FLOAT_EQ(ColTargetX, x);
    EXPECT_FLOAT_EQ(ColTargetY, -y);
    EXPECT_TRUE(ColMozogj);
    EXPECT_EQ(AktEpulet, 0);
    EXPECT_EQ(Warfare[1].centreview, 0);
    AktPlanet = 3; // no building: nothing moves, the flag stays
    ColMozogj = false;
    Warfare[2].centreview = 1;
    HaVanEpuletAkkorAzLegyenKozepen();
    EXPECT_FALSE(ColMozogj);
    EXPECT_EQ(Warfare[2].centreview, 1);
}

TEST_F(ColonyControls, TheCutHeightRunsFromAboveTheBuildingToBelowIt) {
    testsupport::cache_model("cube.xvb", testsupport::as_node(testsupport::cube_mesh(2)));
    CreateMainXVB();
    const int b = building(1, 5);
    Epuletek[1][b].ez = 50;
    allvanypoziciok[4] = 100;
    delete[] Epulet3d; // the records the view keeps for the planet's slots
    Epulet3d = new Epulet3dTipus[size_t(b)]();
    LastHanyEpuletLefoglalva = b;
    meshid& model = Epulet3d[b - 1].buildingMesh;
    AddToScene(LoadBox("cube.xvb", false), mainxvb, 10, &model);
    SetEpuletVagas(b, 0);
    BoxType* slot = scene_slot(&model);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(PropertiesGet(&model) & 0x1000000);
    EXPECT_FLOAT_EQ(slot->cutheight, 150);
    SetEpuletVagas(b, 1);
    EXPECT_NEAR(slot->cutheight, 50 - 110, 1e-3);
    SetEpuletVagasOff(b);
    EXPECT_FALSE(PropertiesGet(&model) & 0x1000000);
    SetEpuletVagas(b + 1, 0); // a slot without a record is left alone
}

TEST_F(ColonyControls, ABuildStartsOnlyOnTheColonyScreenInBuildModeOnAValidPlace) {
    struct {
        int screen;
        bool build_mode, buildable, invalid, starts;
    } cases[] = {
        {SCREEN_COLONY, true, true, false, true},   {SCREEN_GALAXY_MAP, true, true, false, false},
        {SCREEN_COLONY, false, true, false, false}, {SCREEN_COLONY, true, false, false, false},
        {SCREEN_COLONY, true, true, true, false},
    };
    for (const auto& c : cases) {
        AktKep = c.screen;
        ColonyBuildMode = c.build_mode;
        Epitheto = c.buildable;
        InvalidBuildingPosition = c.invalid;
        EXPECT_EQ(colony_start_build_button__enable_callback(0), c.starts);
    }
    // Two builds in a row: both orders are pending until applied.
    AktKep = SCREEN_COLONY;
    InvalidBuildingPosition = false;
    AktEpuletTipus = 3;
    for (int i = 0; i < 2; ++i) {
        ColonyBuildMode = true;
        colony_start_build(false, false, 0);
    }
    EXPECT_EQ(NemSzabadEpiteni, 2);
    EXPECT_EQ(Multi_SendLog.size(), 2u);
    EXPECT_TRUE(CanModifyAktEpulet);
    EXPECT_EQ(ColonyBuildingPlace, 1);
}

TEST_F(ColonyControls, TheDemolishPanelActsOnlyOnTheYesRowAtTheRelease) {
    static const char title[] = "Demolish it?"; // 12 characters: the panel is 84 pixels wide
    testsupport::string_entry(3, 4, 1, title);
    const int b = building(1, 5);
    AktEpulet = b;
    Colony_MouseInit2();
    testsupport::press(241, 445); // the demolish button's top-right corner lies on the yes row
    act(2);
    ASSERT_TRUE(ColonyDemolishWindow);
    // Drawn as the legacy thread draws: its texts leave the queue with the batch (left queued, they were recorded by
    // the next test that drew).
    testsupport::run_as_legacy_thread([] { WriteDemolishWindow(); });
    EXPECT_EQ(DemolishWindowXSize, 14);
    testsupport::release(250, 455); // the no row
    HandleDemolishWindow();
    EXPECT_FALSE(ColonyDemolishWindow);
    EXPECT_TRUE(Multi_SendLog.empty());
    ColonyDemolishWindow = true;
    testsupport::release(241, 445);
    HandleDemolishWindow();
    const auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MULTI_COLONY_LEBONT);
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{1, b}));
    EXPECT_EQ(AktEpulet, 0);
}

TEST_F(ColonyControls, TheRepairPanelSendsTheRepairOfTheSelectedBuilding) {
    static const char title[] = "Repair?";
    testsupport::string_entry(3, 4, 4, title);
    const int b = building(1, 5);
    AktEpulet = b;
    act(1);
    EXPECT_TRUE(ColonyRepairWindow);
    testsupport::run_as_legacy_thread([] { WriteRepairWindow(); });
    EXPECT_EQ(RepairWindowXSize, 9);
    testsupport::release(230, 440);
    HandleRepairWindow();
    EXPECT_FALSE(ColonyRepairWindow);
    AktEpulet = 0; // nothing selected: slot 0 has no type, nothing is sent
    HandleRepairWindow();
    const auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MULTI_COLONY_JAVIT);
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{1, b}));
}

} // namespace
