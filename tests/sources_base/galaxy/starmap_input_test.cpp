// The galaxy map's input step with scripted pointer and key sequences: selection and the radial menu, fleet orders
// and the production redirect as captured command bytes, the planet actions, the info panel's renaming, the
// selection check and the rotation's range; and the sell and refit menus' rows, texts and widths.
#include "sources_base/galaxy/starmap_input.h"
#include "tests/support/story_probe.h"

#include "sources_base/design/design.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_pick.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_sell.h"
#include "sources_base/galaxy/starmap_zones.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/speech.h"
#include "sources_base/story/story.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/galaxy_scene.h"
#include "tests/support/sent_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// A command record as sent: its 32-bit fields, floats read as floats.
using sent_t = testsupport::sent_command;

// The fixture drives the input step through its global state: helpers place the pointer, set the
// buttons and the zone, and call Starmap_Main, and the tests then read the globals and the
// captured commands. Empire 1 is the player, with StarmapMode 1 standing for a selected planet and
// 2 for a selected fleet.
class GalaxyInput : public ::testing::Test {
protected:
    // The reset has to come first because it would wipe the scene built after it. The send log is
    // emptied last, so a test counts just the commands that its own clicks produce.
    void SetUp() override {
        Legacy_ResetAll();
        EN = 1;
        ProgramPlayers = ProgramPlayers2 = 3;
        for (int e = 1; e <= 3; ++e) BirodalomEl[e] = 1;
        galaxy_planets(4);
        // Planets far apart on the screen: map (x, y) shows at (320 + 0.6 x, 240 + 0.6 y).
        const float places[5][2] = {{}, {-200, -200}, {200, -200}, {-200, 200}, {200, 200}};
        // Planets are numbered from 1, so the empty row 0 of the table is never read. Planet 1 at
        // (-200, -200) shows at 320 - 120 = 200 and 240 - 120 = 120. Each one is marked as known
        // to empire 1.
        for (int p = 1; p <= 4; ++p) {
            Bolygok[p].px = places[p][0];
            Bolygok[p].py = places[p][1];
            Bolygok[p].pFelderites[1] = 1;
        }
        galaxy_camera();
        StarmapZoom = 300;
        StarmapInitSpeech();
        Starmap_MouseInit();
        Multi_SendLog.clear();
    }
    void TearDown() override { Legacy_ResetAll(); }

    // Makes a fleet that empires 1 to 3 can see and returns its number. The ship count is written
    // straight into the fleet without any ship records, so a test that needs real ships passes 0
    // and adds them with HajoNew.
    static int fleet(int owner, float x, float y, int ships = 1) {
        const int f = FlottaNew("F", owner, 0, x, y, 0.0f);
        Flottak[f].fHanyHajo = ships;
        for (int e = 1; e <= 3; ++e) Flottak[f].fLathato[e] = 1;
        return f;
    }
    // Puts the pointer over a map point, using the scale of the camera from SetUp: (100, 100)
    // becomes pixel (380, 300). The pixel is rounded, so a test that compares exact coordinates
    // asks get_pos for the point really under the pointer.
    static void at_map(float x, float y) {
        Mouse_x = int(std::lround(320 + 0.6f * x));
        Mouse_y = int(std::lround(240 + 0.6f * y));
    }
    static void buttons(bool left, bool right) {
        Mouse_Bal = left;
        Mouse_Jobb = right;
        Mouse_Gomb = left || right;
    }
    // One input call on the zone: a press (the edge), a held button, or a release.
    static void press(int zone, bool left = true, bool right = false) {
        // The buttons stay down when this returns and only the edge flag is cleared, so a further
        // Starmap_Main call sees a held button and not a second press.
        buttons(left, right);
        Mouse_Lenyom = true;
        Mouse_Felenged = Mouse_Felenged_Bal = false;
        AktIkon2 = zone;
        Starmap_Main();
        Mouse_Lenyom = false;
    }
    // Both buttons are already up during the call, so Mouse_Felenged_Bal alone tells a left
    // release from a right one. Afterwards Mouse_VoltFelengedes is set, the state that the tests
    // otherwise set by hand before a press.
    static void release(int zone, bool left = true) {
        buttons(false, false);
        Mouse_Felenged = true;
        Mouse_Felenged_Bal = left;
        AktIkon2 = zone;
        Starmap_Main();
        Mouse_Felenged = Mouse_Felenged_Bal = false;
        Mouse_VoltFelengedes = true;
    }
    // Orders go out on the press, so no release follows. Setting Mouse_VoltFelengedes first lets a
    // test click several times in a row, as if the button had come up in between.
    static void right_click_map() {
        Mouse_VoltFelengedes = true;
        press(53, false, true);
    }
    static std::vector<sent_t> sent() { return testsupport::sent_commands(); }
    // How many sets of the speaker's event cool down (1 after it spoke); EN 1 speaks with speakers 1 to 3.
    static int spoke(int speaker, int event) {
        // A missing speaker or a missing set of lines counts as silence and gives 0, so a wrong
        // number shows up as a failed expectation and not as a crash.
        Speaker* s = StarmapSpeaker.GetSpeaker(speaker);
        Speeches* set = s ? s->GetSpeeches(event) : nullptr;
        return set && set->Cooldown > 0 ? 1 : 0;
    }
    // Expected order texts are built from the same string table that the game reads, so a change
    // of wording does not break the tests.
    static std::string text(int item) { return std::string(static_cast<const char*>(GetString(2, 4, item))); }
    static std::string last_order() { return std::string(static_cast<const char*>(StarmapLastCommandString)); }
};

// --- Orders ------------------------------------------------------------------------------------------------------

class GalaxyOrders : public GalaxyInput {
protected:
    // The base set-up must run first, since it resets the world in which the fleet is then
    // created. The fleet stands at the centre, away from the four planets, and is the current
    // selection.
    void SetUp() override {
        GalaxyInput::SetUp();
        own = fleet(1, 0, 0);
        StarmapMode = 2;
        AktFleet = own;
    }
    int own = 0;
};

// Checks one order completely: the command's fields, the text, the spoken line and the mouse state
// left behind. The later tests look only at the parts that vary.
TEST_F(GalaxyOrders, ARightClickOnAForeignPlanetAttacksIt) {
    Bolygok[2].pTulaj = 2;
    at_map(200, -200);
    right_click_map();
    const std::vector<sent_t> s = sent();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].type, MULTI_FLEET_ORDER);
    EXPECT_EQ(s[0].ints[0], own);
    EXPECT_EQ(s[0].ints[1], 2) << "attack";
    EXPECT_EQ(s[0].ints[2], 1) << "a planet";
    EXPECT_FLOAT_EQ(s[0].f(3), 2);
    EXPECT_FLOAT_EQ(s[0].f(4), 0);
    EXPECT_EQ(last_order(), text(11) + "P2");
    // The speaker follows from the fleet's number and stays within 1 to 3: fleet 4, for example,
    // speaks with 4 % 3 + 1 = 2.
    EXPECT_EQ(spoke(own % 3 + 1, 2), 1) << "the attack line";
    EXPECT_EQ(StarmapLastCommandTime, 100);
    EXPECT_EQ(StarmapLastCommandMod, 2);
    EXPECT_EQ(StarmapVillogasMode, 0);
    EXPECT_TRUE(Mouse_FelengedesMajdMegvar);
    EXPECT_TRUE(Mouse_Megfogva);
}

// In the table, order 1 moves or follows, 2 attacks, 13 adds a waypoint and 14 closes the route;
// target 0 is a point, 1 a planet and 2 a fleet. Rows that send nothing carry zeros that are not
// compared.
TEST_F(GalaxyOrders, ModifiersAndTargetsGiveTheirOrders) {
    // The two fleets stand exactly on planets 4 and 3, so the expected target type 2 also shows
    // that a fleet is preferred to the planet beneath it. The fBarat flag is what makes the first
    // one friendly; the other lacks it and is attacked.
    const int friendly = fleet(2, 200, 200);
    fleet(3, -200, 200); // an enemy
    Flottak[friendly].fFlags |= fBarat;
    Bolygok[1].pTulaj = 1;
    struct {
        const char* name;
        float x, y;
        bool ctrl, alt, shift;
        bool sent;
        int type, target_type;
    } const cases[] = {
        {"a friendly fleet: follow", 200, 200, false, false, false, true, 1, 2},
        {"an enemy fleet: attack", -200, 200, false, false, false, true, 2, 2},
        {"Alt on an enemy fleet: to the point", -200, 200, false, true, false, true, 1, 0},
        {"empty space: move", 100, 100, false, false, false, true, 1, 0},
        {"Ctrl on empty space: nothing", 100, 100, true, false, false, false, 0, 0},
        {"Ctrl on an own planet: nothing", -200, -200, true, false, false, false, 0, 0},
        {"an own planet: move", -200, -200, false, false, false, true, 1, 1},
        {"Shift on empty space: a waypoint", 100, 100, false, false, true, true, 13, 0},
        {"Shift on an enemy fleet: a waypoint", -200, 200, false, false, true, true, 13, 0},
        {"Shift on the fleet itself: the route closes", 0, 0, false, false, true, true, 14, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Multi_SendLog.clear();
        KeyCtrl = c.ctrl;
        KeyAlt = c.alt;
        KeyShift = c.shift;
        at_map(c.x, c.y);
        right_click_map();
        const std::vector<sent_t> s = sent();
        // An assertion and not an expectation, because the checks below index the first command
        // and need it to exist.
        ASSERT_EQ(s.size(), c.sent ? 1u : 0u);
        EXPECT_EQ(StarmapVillogasMode, 0);
        if (!c.sent) continue;
        EXPECT_EQ(s[0].ints[1], c.type);
        EXPECT_EQ(s[0].ints[2], c.target_type);
        if (c.target_type == 0) {
            float px, py;
            get_pos(Mouse_x, Mouse_y, &px, &py); // the point of the plane under the pointer
            EXPECT_FLOAT_EQ(s[0].f(3), px);
            EXPECT_FLOAT_EQ(s[0].f(4), py);
        }
    }
    // The last rows leave Shift down, so the modifiers are put back by hand.
    KeyCtrl = KeyAlt = KeyShift = false;
}

// The text is put together from a prefix and a target: a friendly fleet is named by its owner's
// name plus a suffix, empty space by a fixed phrase.
TEST_F(GalaxyOrders, TheOrderTextNamesTheTarget) {
    const int friendly = fleet(2, 200, 200);
    Flottak[friendly].fFlags |= fBarat;
    at_map(200, 200);
    right_click_map();
    EXPECT_EQ(last_order(), text(10) + std::string(static_cast<const char*>(Birodalom_Nev[2])) + text(14));
    at_map(100, 100);
    right_click_map();
    EXPECT_EQ(last_order(), text(10) + text(12));
}

// A target outside the radius of 600 keeps its direction and is pulled back to the circle. A point
// at (540, 720), 900 from the centre, would be scaled by 600 / 900 to (360, 480).
TEST_F(GalaxyOrders, ATargetBeyondSixHundredIsSentOnTheCircle) {
    at_map(600, 800);
    float px, py;
    // The real point is measured because at_map's simple scale does not hold this far out: (600,
    // 800) would be 1000 from the centre, but the pointer lands at about 900.
    get_pos(Mouse_x, Mouse_y, &px, &py);
    ASSERT_NEAR(std::hypot(px, py), 900, 10.0f) << "the pointer over a point about 900 from the centre";
    right_click_map();
    const std::vector<sent_t> s = sent();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NEAR(s[0].f(3), px * 600 / std::hypot(px, py), 0.01f);
    EXPECT_NEAR(s[0].f(4), py * 600 / std::hypot(px, py), 0.01f);
    EXPECT_NEAR(std::hypot(s[0].f(3), s[0].f(4)), 600, 0.01f);
}

// Three clicks share one log that is never cleared. The first two must send nothing, so the single
// command at the end can only come from the third.
TEST_F(GalaxyOrders, AFleetInABattleOrAForeignFleetTakesNoOrders) {
    Flottak[own].fFlags |= fCsataban;
    at_map(100, 100);
    right_click_map();
    EXPECT_TRUE(sent().empty());
    // A refused order still has to set this flag, just as a sent one does.
    EXPECT_TRUE(Mouse_FelengedesMajdMegvar);
    AktFleet = fleet(2, 50, 50);
    right_click_map();
    EXPECT_TRUE(sent().empty());
    // The owner stays empire 2, so it is this identifier alone that lets the order through.
    Flottak[AktFleet].fAzonosito = 8072; // a story fleet handed to the player
    right_click_map();
    EXPECT_EQ(sent().size(), 1u);
}

// The selected planet is 1. Clicking planet 1 itself sends target 0, clicking the player's planet
// 3 sends 3, and a foreign planet or empty space sends nothing.
TEST_F(GalaxyOrders, TheProductionRedirectTargetsAnOwnPlanet) {
    Bolygok[1].pTulaj = Bolygok[3].pTulaj = 1;
    Bolygok[2].pTulaj = 2;
    StarmapMode = 1;
    AktPlanet = 1;
    struct {
        float x, y;
        bool sent;
        int target;
    } const cases[] = {{-200, -200, true, 0}, {-200, 200, true, 3}, {200, -200, false, 0}, {0, 100, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x + c.y);
        Multi_SendLog.clear();
        // Armed again in every pass, because any of these right clicks disarms the mode, including
        // those that send no command.
        StarmapAtiranyitasMode = 1;
        at_map(c.x, c.y);
        right_click_map();
        const std::vector<sent_t> s = sent();
        ASSERT_EQ(s.size(), c.sent ? 1u : 0u);
        EXPECT_EQ(StarmapAtiranyitasMode, 0) << "disarmed";
        if (!c.sent) continue;
        EXPECT_EQ(s[0].type, MULTI_REDIRECT);
        EXPECT_EQ(s[0].ints, (std::vector<int32_t>{1, c.target}));
    }
}

// --- Selection and the radial menu -------------------------------------------------------------------------------

TEST_F(GalaxyInput, APressOnAFleetSelectsItAndAQuickReleaseOnlyClosesTheMenu) {
    const int f = fleet(1, 100, 100);
    StarmapMode = 1;
    AktPlanet = 1;
    at_map(100, 100);
    Mouse_VoltFelengedes = true;
    press(53);
    EXPECT_EQ(StarmapMode, 2);
    EXPECT_EQ(AktFleet, f);
    EXPECT_TRUE(StarmapRopIkonMod);
    EXPECT_EQ(RopIkonFazis, 1);
    // The menu's origin lies up and to the left of the press, and icon places are counted from it.
    // Here the pointer is at (380, 300), which puts the origin at (298, 216).
    EXPECT_EQ(LastMouseX, Mouse_x - 82);
    EXPECT_EQ(LastMouseY, Mouse_y - 84);
    EXPECT_TRUE(Mouse_Megfogva);
    EXPECT_EQ(spoke(f % 3 + 1, 1), 1) << "the select line";
    Starmap_MouseInit2();
    release(53);
    EXPECT_FALSE(StarmapRopIkonMod);
    EXPECT_EQ(RopIkonFazis, 2);
    EXPECT_EQ(AktRopIkon, 0) << "the menu had not opened";
    EXPECT_EQ(StarmapTransferOnElkuldve, 0) << "no split asked";
}

// The centre of the map is about 283 from each of the four planets, so the press finds no target,
// keeps the old selection and opens no menu.
TEST_F(GalaxyInput, APressWithNothingUnderThePointerSelectsNothing) {
    StarmapMode = 1;
    AktPlanet = 2;
    at_map(0, 0);
    Mouse_VoltFelengedes = true;
    press(53);
    EXPECT_EQ(AktPlanet, 2);
    EXPECT_FALSE(StarmapRopIkonMod);
}

// The second half shows that ownership decides: the same kind of press with the panel still open
// does select planet 4, once it belongs to the player.
TEST_F(GalaxyInput, WithTheProductionPanelOpenOnlyOwnPlanetsAreSelected) {
    Bolygok[1].pTulaj = 1;
    Bolygok[2].pTulaj = 2;
    StarmapMode = 1;
    AktPlanet = 1;
    StarmapProductMode = true;
    at_map(200, -200);
    Mouse_VoltFelengedes = true;
    press(53);
    EXPECT_EQ(AktPlanet, 1);
    Bolygok[4].pTulaj = 1;
    at_map(200, 200);
    Mouse_VoltFelengedes = true;
    press(53);
    EXPECT_EQ(AktPlanet, 4);
}

// Plays the whole gesture: press, hold, move, release. Planet 2 is selected beforehand so that the
// change to planet 1 is visible.
TEST_F(GalaxyInput, HeldHalfASecondAndReleasedFiftyPixelsLeftRunsTheFirstIcon) {
    Bolygok[1].pTulaj = 1;
    StarmapMode = 1;
    AktPlanet = 2;
    at_map(-200, -200);
    Mouse_VoltFelengedes = true;
    press(53);
    ASSERT_EQ(AktPlanet, 1);
    Starmap_MouseInit2();
    ASSERT_EQ(StarmapRopIkonok[1], 2) << "an own planet's first place: production";
    RopIkonFrame = 50; // the 10 ms steps of half a second
    // The origin is 82 to the left of the press, so 50 pixels further left the pointer is at 82 -
    // 50 = 32 across and 84 down from it. That has to fall within the reach of the first icon.
    Mouse_x -= 50;
    buttons(true, false);
    // The zone is set again before each call, since running an action can clear it, as the test of
    // zones ten and eleven shows.
    AktIkon2 = 53;
    Starmap_Main();
    release(53);
    EXPECT_TRUE(StarmapPModeIn && StarmapPDir == 1) << "the production panel slides in";
}

// The reach is a circle whose edge still counts: (18, 24) is exactly 30 away and hits, while (22,
// 22) is about 31.1 away and misses, although both its offsets are below 30.
TEST_F(GalaxyInput, AnIconIsHitUpToThirtyPixelsFromItsCentre) {
    StarmapRopIkonMod = true;
    RopIkonFrame = 50;
    // No press happens in this test, so the menu's origin is set by hand and the pointer is placed
    // relative to it.
    LastMouseX = 100;
    LastMouseY = 100;
    // The hover reports the action stored at the place, 7, and not the number of the place, 3.
    StarmapRopIkonok[3] = 7;
    struct {
        int dx, dy;
        bool hit;
    } const cases[] = {{0, 0, true}, {30, 0, true}, {0, -30, true}, {18, 24, true}, {31, 0, false}, {22, 22, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        Mouse_x = LastMouseX + Starmap_RopIkonX[3] + c.dx;
        Mouse_y = LastMouseY + Starmap_RopIkonY[3] + c.dy;
        buttons(true, false);
        AktIkon2 = 53;
        Starmap_Main();
        EXPECT_EQ(AktRopIkon2, c.hit ? 7 : 0);
    }
    // One step short of 50 and exactly on the icon's centre, so only the menu's age can prevent
    // the hit.
    RopIkonFrame = 49;
    Mouse_x = LastMouseX + Starmap_RopIkonX[3];
    Mouse_y = LastMouseY + Starmap_RopIkonY[3];
    Starmap_Main();
    EXPECT_EQ(AktRopIkon2, 0) << "not before the menu is fully open";
}

// The second field is the kind of satellite or coloniser. It runs upwards for actions 5 and 6 but
// downwards for 7 and 8: action 7 sends kind 2 and action 8 sends kind 1.
TEST_F(GalaxyInput, PlanetActionsSendTheirCommands) {
    StarmapMode = 1;
    AktPlanet = 3;
    struct {
        int action;
        int type;
        std::vector<int32_t> fields;
    } const cases[] = {{5, MULTI_SATELLITE, {3, 1}}, {6, MULTI_SATELLITE, {3, 2}}, {7, MULTI_COLONISE, {3, 2}},
                       {8, MULTI_COLONISE, {3, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        Multi_SendLog.clear();
        StarmapRopIkonMod = true;
        AktRopIkon2 = c.action;
        // The release over the hovered icon: the hover is found again in the call, so place the icon under it.
        StarmapRopIkonok[1] = c.action;
        RopIkonFrame = 50;
        Mouse_x = LastMouseX + Starmap_RopIkonX[1];
        Mouse_y = LastMouseY + Starmap_RopIkonY[1];
        release(53);
        const std::vector<sent_t> s = sent();
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].type, c.type);
        EXPECT_EQ(s[0].ints, c.fields);
    }
    // The in-flight flags are not cleared inside the loop, and yet the second request of each type
    // is expected to go out.
    EXPECT_TRUE(StarmapSatelliteElkuldve);
    EXPECT_TRUE(StarmapKolonizaloElkuldve);
}

// The order matters: action two has to close the transfer that action one has just opened, so the
// two presses share their state.
TEST_F(GalaxyInput, TheButtonsOfZonesTenAndElevenRunActionsOneAndTwo) {
    press(10);
    EXPECT_TRUE(StarmapTransferMode && StarmapTransferTankMode) << "the ground-unit transfer opens";
    press(11);
    EXPECT_FALSE(StarmapTransferMode) << "the production panel closes the transfer";
    EXPECT_TRUE(StarmapPModeIn && StarmapPDir == 1);
    EXPECT_EQ(AktIkon2, 0);
}

// Both passes do exactly the same thing; the second starts from the armed mode left by the first
// and must switch it off. The icon is placed by hand, so the menu's own choice of icons plays no
// part.
TEST_F(GalaxyInput, TheRedirectActionArmsAndDisarms) {
    StarmapMode = 1;
    AktPlanet = 1;
    for (int want : {1, 0}) {
        StarmapRopIkonMod = true;
        StarmapRopIkonok[2] = 3;
        RopIkonFrame = 50;
        Mouse_x = LastMouseX + Starmap_RopIkonX[2];
        Mouse_y = LastMouseY + Starmap_RopIkonY[2];
        release(53);
        EXPECT_EQ(StarmapAtiranyitasMode, want);
    }
}

TEST_F(GalaxyInput, TheDeviceIsDeployedOnlyInSinglePlayerFromAFleetCarryingIt) {
    // Created with no ships, so that the count is right once HajoNew adds the carrier.
    const int f = fleet(1, 0, 0, 0);
    StarmapMode = 2;
    AktFleet = f;
    // Opens the menu fully with action 17 at the third place and releases over it. The whole state
    // is set up anew each time because a release closes the menu.
    const auto deploy = [] {
        StarmapRopIkonMod = true;
        StarmapRopIkonok[3] = 17;
        RopIkonFrame = 50;
        Mouse_x = LastMouseX + Starmap_RopIkonX[3];
        Mouse_y = LastMouseY + Starmap_RopIkonY[3];
        release(53);
    };
    deploy();
    EXPECT_TRUE(Story_SpecialLog.empty()) << "no ship of design 28";
    HajoNew(f, 28);
    // Read directly after HajoNew, while the ship count is still the index of the new ship.
    const int h = OsszHanyHajo;
    // The refusal in multiplayer is tried before the success, because a successful deployment uses
    // the device up.
    MultiPlayerMode = true;
    deploy();
    EXPECT_TRUE(Story_SpecialLog.empty());
    MultiPlayerMode = false;
    deploy();
    ASSERT_EQ(Story_SpecialLog.size(), 1u);
    EXPECT_EQ(Story_SpecialLog[0].v[0], 17);
    EXPECT_EQ(Story_SpecialLog[0].v[1], f);
    EXPECT_EQ(Hajok[h].hTerv, 0x7fff) << "the device is gone";
}

// --- The info panel and renaming ---------------------------------------------------------------------------------

TEST_F(GalaxyInput, APressDuringARenameOnTheMapRestoresTheNameAndOnTheNameFieldKeepsIt) {
    // The name and the entry are set up afresh in each pass, since the first pass ends with the
    // old name and the second with the typed one.
    for (int zone : {53, 8}) {
        SCOPED_TRACE(zone);
        std::snprintf(Bolygok[1].pNev, sizeof Bolygok[1].pNev, "Old name");
        StarmapMode = 1;
        AktPlanet = 1;
        buttons(true, true); // both buttons on the name field: rename
        Mouse_Lenyom = false;
        AktIkon2 = 8;
        Starmap_Main();
        ASSERT_TRUE(IOMode);
        ASSERT_EQ(IOAzonosito, 21);
        // The entry edits the planet's name in place. Typing therefore overwrites the name at
        // once, and cancelling has to put back a copy kept elsewhere.
        ASSERT_EQ(IOString, Bolygok[1].pNev);
        std::snprintf(IOString, 16, "Typed");
        // Nothing lies under the pointer here, so the press on the map ends the entry without
        // selecting another object.
        at_map(0, 0);
        press(zone);
        EXPECT_FALSE(IOMode);
        EXPECT_STREQ(Bolygok[1].pNev, zone == 8 ? "Typed" : "Old name");
    }
}

// The name has 19 characters while the entry takes 15. A cancel must return it whole, not cut to
// the entry's length.
TEST_F(GalaxyInput, ACancelledRenameGivesBackANameLongerThanTheEntryAllows) {
    std::snprintf(Bolygok[1].pNev, sizeof Bolygok[1].pNev, "A name of twenty ch");
    StarmapMode = 1;
    AktPlanet = 1;
    buttons(true, true);
    AktIkon2 = 8;
    Starmap_Main();
    ASSERT_TRUE(IOMode);
    EXPECT_EQ(IOMaxLen, 15);
    at_map(0, 0);
    press(53);
    EXPECT_STREQ(Bolygok[1].pNev, "A name of twenty ch");
}

TEST_F(GalaxyInput, TheInfoPanelOfAFleetOpensItsListOnALeftReleaseAndSplitsOnARightRelease) {
    const int f = fleet(1, 30, 40, 3);
    StarmapMode = 2;
    AktFleet = f;
    release(8, true);
    EXPECT_TRUE(StarmapFleetMode);
    EXPECT_TRUE(StarmapZoomMode) << "the camera zooms onto the fleet";
    EXPECT_FLOAT_EQ(TargetZoom, 590);
    // Counts split commands over the whole log, which is not cleared, so a refused split shows as
    // a count that stays at 1.
    const auto splits = [] {
        int n = 0;
        for (const sent_t& c : sent()) n += c.type == MULTI_SPLIT;
        return n;
    };
    release(8, false);
    EXPECT_FALSE(StarmapFleetMode);
    EXPECT_EQ(splits(), 1);
    EXPECT_EQ(StarmapTransferOnElkuldve, 1);
    release(8, false);
    EXPECT_EQ(splits(), 1) << "a split in flight";
    // The in-flight mark is removed so that the battle flag is the only thing left that can hold
    // the next split.
    StarmapTransferOnElkuldve = 0;
    Flottak[f].fFlags |= fCsataban;
    release(8, false);
    EXPECT_EQ(splits(), 1) << "held in a battle";
}

// A left release enters the close-up and a right release asks for screen 3, the colony. The
// request is set back to 0 before the barred attempt, so that a leftover 3 cannot be taken for a
// new one.
TEST_F(GalaxyInput, TheInfoPanelOfAPlanetEntersTheCloseUpOrTheColony) {
    StarmapMode = 1;
    AktPlanet = 2;
    release(8, true);
    EXPECT_TRUE(StarmapPlanetInfoMod);
    EXPECT_FLOAT_EQ(StarmapZoom, 599) << "the close-up's zoom ran inside the call";
    release(8, false);
    EXPECT_EQ(AktKepKell, 3);
    AktKepKell = 0;
    KepernyokLetiltva[3] = true;
    release(8, false);
    EXPECT_EQ(AktKepKell, 0) << "the colony screen is barred";
    EXPECT_FALSE(IdoPauseMertAtlepesAlattVan);
}

// --- Closing checks ----------------------------------------------------------------------------------------------

TEST_F(GalaxyInput, ASelectedFleetOutOfSightIsReplaced) {
    const int foreign = fleet(2, 0, 0);
    const int hidden = fleet(1, 10, 10);
    Flottak[hidden].fAllapot |= fHidden;
    const int visible_own = fleet(1, 20, 20);
    StarmapMode = 2;
    AktFleet = foreign;
    Flottak[foreign].fLathato[1] = 0;
    // No zone and no button is active, which shows that the check does not depend on input.
    AktIkon2 = 0;
    buttons(false, false);
    Starmap_Main();
    EXPECT_EQ(AktFleet, visible_own);
    EXPECT_EQ(StarmapMode, 2);
    // Owner 255 takes the fleets out of the choice, leaving nothing to select.
    for (int g : {hidden, visible_own}) Flottak[g].fTulaj = 255;
    Flottak[foreign].fTulaj = 255;
    Starmap_Main();
    EXPECT_EQ(StarmapMode, 1) << "no fleet left: the planet selection";
}

// One full turn is added or taken off: -0.5 becomes about 5.783 and 7 becomes about 0.717.
TEST_F(GalaxyInput, TheRotationIsBroughtIntoOneTurn) {
    StarmapRotate = -0.5f;
    AktIkon2 = 0;
    Starmap_Main();
    EXPECT_FLOAT_EQ(StarmapRotate, 6.2831853f - 0.5f);
    StarmapRotate = 7;
    Starmap_Main();
    EXPECT_NEAR(StarmapRotate, 7 - 6.2831853f, 1e-5f);
}

// --- Sell and refit menus ----------------------------------------------------------------------------------------

class GalaxySellMenus : public GalaxyInput {
protected:
    void SetUp() override {
        GalaxyInput::SetUp();
        panel_designs(1, 3);
        // Short fixed texts stand in for the game's wording, so whole rows can be compared.
        DesignTorlesValasztasNev[0] = "Sell ";
        DesignTorlesValasztasNev[1] = "Refit ";
        DesignTorlesValasztasNev[2] = "Too dear ";
        DesignTorlesValasztasNev[3] = "Carries ground units";
        TervTipus& carrier = Tervek[1][6];
        carrier.tAr = 100;
        carrier.tMaxTank = 5;
        carrier.tUpgradeMire = 7;
        Tervek[1][7].tAr = 100;
        f = fleet(1, 0, 0, 0);
        HajoNew(f, 6);
        HajoNew(f, 6);
        AktFleet = f;
        // The menus work on the chosen row of this list, so the row has to agree with the fleet:
        // design 6, two ships.
        FlottaInf.assign(1, FlottaInfTipus{6, 2, {}});
        ActInfoItem2 = 0;
    }
    int f = 0;
};

// Selling both ships lowers the capacity by 2 x 5 = 10. With 20 places, 10 units still fit and 11
// do not; with 9 places the rest would be negative, so the sale is refused even with no units
// aboard.
TEST_F(GalaxySellMenus, SellingIsRefusedWhenTheGroundUnitsWouldNotFit) {
    struct {
        int max_tank, tanks;
        bool allowed;
    } const cases[] = {{20, 10, true}, {20, 11, false}, {10, 0, true}, {9, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.max_tank << " / " << c.tanks);
        Flottak[f].fMaxTank = c.max_tank;
        Flottak[f].fHanyTank = c.tanks;
        EXPECT_EQ(SellShipMehet(1, 1, 6), c.allowed);
        const std::string row(static_cast<const char*>(SellShipMenuSor(1, 1, 6)));
        EXPECT_EQ(row, c.allowed ? "Sell " + std::to_string(CsokkentettTervAr(1, 6) * 2) : "Carries ground units");
    }
}

// With both designs priced at 100 the cost is 2 x (2 x 100 - 200) = 0, which an empty treasury can
// pay. Later, money equal to the price is enough.
TEST_F(GalaxySellMenus, ARefitCostingNothingIsAllowedWithoutMoneyAndADearOneIsNot) {
    Money[1] = 0;
    EXPECT_TRUE(SellShipMehet(2, 1, 6)) << "the new units cost what the old ones are worth";
    EXPECT_EQ(std::string(static_cast<const char*>(SellShipMenuSor(2, 1, 6))), "Refit 0");
    Tervek[1][7].tAr = 150; // 2 x (2 x 150 - 200) = 200
    EXPECT_FALSE(SellShipMehet(2, 1, 6));
    EXPECT_EQ(std::string(static_cast<const char*>(SellShipMenuSor(2, 1, 6))), "Too dear 200");
    Money[1] = 200;
    EXPECT_TRUE(SellShipMehet(2, 1, 6));
    EXPECT_EQ(std::string(static_cast<const char*>(SellShipMenuSor(2, 1, 6))), "Refit 200");
}

TEST_F(GalaxySellMenus, TheWidthIsTheLongestRow) {
    // Plenty of room and money, so both rows show their price and not a refusal, whose text has
    // another length.
    Flottak[f].fMaxTank = 100;
    Money[1] = 1000;
    const int sell = SellShipMenuSor(1, 1, 6).GetLength(), refit = SellShipMenuSor(2, 1, 6).GetLength();
    EXPECT_EQ(SellShipHossz(), std::max(sell, refit));
    Tervek[1][6].tUpgradeMire = 0; // no upgrade: one row
    EXPECT_EQ(SellShipHossz(), SellShipMenuSor(1, 1, 6).GetLength());
}

TEST_F(GalaxySellMenus, GroundUnitsCanAlwaysBeSoldUnlessTheStoryKeepsThem) {
    Bolygok[1].pTulaj = 1;
    AktPlanet = 1;
    // The list is filled from index 1, so the count is raised before it is used as the index. The
    // last value is the number of units, which the expected price is multiplied by.
    Tankok[++OsszHanyTank] = TankTipus{-1, 21, 4};
    EXPECT_TRUE(SellTankMehet(1, 1, 21));
    EXPECT_EQ(std::string(static_cast<const char*>(SellTankMenuSor(1, 1, 21))),
              "Sell " + std::to_string(CsokkentettTervAr(1, 21) * 4));
    EXPECT_EQ(SellTankHossz(), SellTankMenuSor(1, 1, 21).GetLength());
}

} // namespace
