// The battle screen's controls: the per-frame step of every slot (latches, radar, view buttons, slider, weapon
// panel), the selection with picking and the drag box, and the right-click orders, on a fake projection that puts
// a battle point (x, y, z) on the screen at (y, z) with camera depth x.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "tests/support/space_battle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace testsupport;

// Depth is the battle's x with its sign kept. The tests put pickable units at x = -10, since a
// negative depth counts as in front of the camera, and x = 10 puts a unit behind it, where neither
// picking nor the drag box takes it.
void fake_hajo(const SpwC&, urhajotipus& h, PONTTYPE* out) { *out = {h.pos.y, h.pos.z, h.pos.x, 0}; }
void fake_pont(const SpwC&, const float* p, PONTTYPE* out) { *out = {p[1], p[2], p[0], 0}; }
// The same 20 for any arguments, so no result in these tests depends on where a length was
// measured.
float fake_hossz(float, float) { return 20; }
// The battle plane under a screen point: (plane, screen x, screen y).
void fake_sik(const PONTTYPE* screen, float value, PONTTYPE* out) { *out = {value, screen->x, screen->y, 0}; }

// One logged command with its payload read twice, as integers and as floats over the same bytes.
// Commands mix both: a 112 carries three floats and then the ship's index, so a test reads
// floats[0] to floats[2] and ints[3].
struct Sent {
    int type;
    std::vector<int32_t> ints;
    std::vector<float> floats;
};

// Picks the commands of one type out of the send log, in sending order. The log keeps growing
// until it is cleared, so a test with several phases clears it between them or it would count the
// earlier orders again.
std::vector<Sent> sent(int type) {
    std::vector<Sent> out;
    for (const MultiSendRecord& r : Multi_SendLog) {
        if (r.type != type) continue;
        // Both vectors get one element per whole four bytes; the copies below use the same
        // rounded-down size, so a payload with an odd tail cannot write past them.
        Sent s{r.type, std::vector<int32_t>(r.data.size() / 4), std::vector<float>(r.data.size() / 4)};
        std::memcpy(s.ints.data(), r.data.data(), r.data.size() / 4 * 4);
        std::memcpy(s.floats.data(), r.data.data(), r.data.size() / 4 * 4);
        out.push_back(s);
    }
    return out;
}

// Fixture with one shown battle in slot 0, seen by player 1. Tests either run whole frames through
// frame() and press_left(), or set the pointer or the hovered unit by hand and call a single click
// or picking method.
class BattleControls : public combat_test {
protected:
    void SetUp() override {
        combat_test::SetUp();
        // Replaces the projection for the battle code as a whole, so a ship's pos states directly
        // which pixel it is on and no camera has to be set up.
        SpwVetites = {fake_hajo, fake_pont, fake_hossz, fake_sik};
        EN = 1;
        s.jatekos = 1;
        s.sceneScale = 1;
        s.kozeppont = {};
        s.gridPlane = 0;
        s.latszik = true;
        s.vadaszPanel.zoneBase = 25;
        // The base fixes the zone numbers the tests press: the category buttons start at base +
        // 30, so button 2 is zone 3 + 30 + 2 = 35 and button 9 is zone 42.
        s.hajoInfoPanel.zoneBase = 3;
        HatarX1 = HatarY1 = 0;
        HatarX2 = 639;
        HatarY2 = 479;
        AktKep = SCREEN_SPACE_BATTLE;
        // The current slot is held as an index and as a pointer. frame() calls s.main() directly
        // instead of going through SpaceWar_Main(), so both have to name this battle beforehand.
        AktSpaceWar = 0;
        AktSpaceWarp = &s;
        InitSpaceWarSpeech(); // the lines the orders and selections may speak
    }
    // A ship of the owner at a battle point (screen (y, z), depth x).
    int unit(int owner, float x, float y, float z, int cls = 0) {
        // Ships all start from the same place here and are told apart by the pos written next,
        // which is what the picking and the drag box go by.
        const int i = combat_ship(s, owner, {64, 64, 5, 0}, cls);
        s.urhajok[i].pos = {x, y, z, 0};
        return i;
    }
    // One frame step with the given zone under the pointer. The press and release edges are
    // cleared afterwards, as they last a single frame, but Mouse_Bal and Mouse_Jobb stay as they
    // are, so a button remains held over repeated calls until the test lets it go.
    void frame(int ikon) {
        AktIkon = ikon;
        s.main();
        Mouse_Lenyom = Mouse_Lenyom_Bal = Mouse_Lenyom_Jobb = false;
        Mouse_Felenged = Mouse_Felenged_Bal = Mouse_Felenged_Jobb = false;
    }
    // The left button is still down after this returns. A test that goes on to a release or to the
    // right button must clear Mouse_Bal itself.
    void press_left(int x, int y, int ikon) {
        Mouse_x = x, Mouse_y = y;
        Mouse_Bal = Mouse_Lenyom = Mouse_Lenyom_Bal = true;
        frame(ikon);
    }
    // Sets the shared mouse position and the battle's own copy. Tests using this call the picking
    // and click methods without a frame step before them, so both must agree here.
    void pointer(int x, int y) {
        Mouse_x = x, Mouse_y = y;
        s.mouseX = x, s.mouseY = y;
    }
};

// --- Frame driver ---------------------------------------------------------------------------------------------------

TEST_F(BattleControls, TheSliderSpansZeroToHundredOverItsZone) {
    // The scale runs from x = 50 to x = 163, 113 pixels. At 107 the pointer is 57 pixels in, 57 *
    // 100 / 113 = 50.4, which gives 50. The positions 30 and 200 lie beyond the ends and are held
    // at 0 and 100.
    const struct {
        int x, want;
    } cases[] = {{30, 0}, {50, 0}, {107, 50}, {163, 100}, {200, 100}};
    for (const auto& c : cases) {
        press_left(c.x, 465, 55);
        EXPECT_EQ(gfxvadaszdefendattack, c.want) << c.x;
        EXPECT_TRUE(Mouse_Megfogva);
    }
}

TEST_F(BattleControls, TheRadarCentreAimsAtTheBattleCentreHoweverTheRadarTurns) {
    // The radar's middle is at (321, 421). Turning an offset of zero gives zero at any angle, so
    // the aim must come out at the battle's centre for quarter, half and odd turns alike.
    for (float a : {0.0f, 1.5707964f, 3.1415927f, 0.7f}) {
        s.radarSzog = a;
        // A value far from the expected 0, set again for each angle, so the zero can only come
        // from this press.
        s.forgaspontCel[1] = s.forgaspontCel[2] = 55;
        press_left(321, 421, 31);
        EXPECT_FLOAT_EQ(s.forgaspontCel[1], 0) << a;
        EXPECT_FLOAT_EQ(s.forgaspontCel[2], 0) << a;
        EXPECT_TRUE(Mouse_Megfogva);
    }
    // Unturned, the radar's right edge (47 pixels out) is the box's low y edge, its bottom the high z edge.
    s.radarSzog = 0;
    // The sideways direction is mirrored: a press to the right of the middle goes to bounds[0],
    // the low end of y.
    press_left(321 + 47, 421, 31);
    EXPECT_NEAR(s.forgaspontCel[1], s.bounds[0], 1e-3f);
    press_left(321, 421 + 33, 31);
    // The z range is spread over 67 pixels, so 33 pixels below the middle is 33 / 67, about 0.49
    // of the range, just short of the edge at half of it.
    EXPECT_NEAR(s.forgaspontCel[2], 33 * (s.bounds[3] - s.bounds[2]) / 67, 1e-3f);
}

TEST_F(BattleControls, PressesInTheBattleAreaAreLatchedUntilTheRelease) {
    // Zone 76 is the battle area itself; a press there is kept in the battle's own flags for the
    // click handling that follows the frame step.
    press_left(100, 100, 76);
    EXPECT_TRUE(s.leftPressed);
    EXPECT_TRUE(s.leftDown);
    EXPECT_TRUE(Mouse_Megfogva);
    // Cleared by hand, in place of the click handling. Otherwise the checks further down, that a
    // press elsewhere sets nothing, would find the flag of this first press.
    s.leftPressed = false;
    Mouse_Bal = false;
    Mouse_Felenged = Mouse_Felenged_Bal = true;
    frame(76);
    EXPECT_TRUE(s.leftReleased);
    EXPECT_FALSE(s.leftDown);
    // A press elsewhere is not the battle area's.
    press_left(100, 100, 31);
    EXPECT_FALSE(s.leftPressed);
    // An inactive slot takes nothing.
    s.aktiv = false;
    // The same press in the same zone as the first one, so the inactive slot is the sole reason
    // that nothing is latched.
    press_left(100, 100, 76);
    EXPECT_FALSE(s.leftPressed);
    s.aktiv = true;
}

TEST_F(BattleControls, RotationStepsPerFrameAndTiltStopsAtItsLimits) {
    // Zone 71 (the bar's button 5) turns the view as the galaxy map's turns by it: the yaw grows with the left button.
    s.kameraSzog[0] = 1;
    Mouse_Bal = true;
    // Each frame with the button held turns the view by 0.1: five frames in zone 72 take the yaw
    // from 1 to 0.5, five in zone 71 bring it back, and the right button reverses zone 71, giving
    // 0.9.
    for (int k = 0; k < 5; ++k) frame(72);
    EXPECT_NEAR(s.kameraSzog[0], 0.5f, 1e-5f);
    for (int k = 0; k < 5; ++k) frame(71);
    EXPECT_NEAR(s.kameraSzog[0], 1.0f, 1e-5f);
    Mouse_Bal = false;
    Mouse_Jobb = true;
    frame(71);
    EXPECT_NEAR(s.kameraSzog[0], 0.9f, 1e-5f);
    // Right button: down to the floor of the tilt; left: up to -0.2.
    for (int k = 0; k < 100; ++k) frame(75);
    // Compared exactly, unlike the yaw, because a hundred steps run far past the limit and the
    // tilt is then set to the limit itself, with no rounding left over from the steps. The value
    // is 0.01 above minus half of pi.
    EXPECT_EQ(s.kameraSzog[1], -1.5607964f);
    Mouse_Jobb = false;
    Mouse_Bal = true;
    for (int k = 0; k < 100; ++k) frame(75);
    EXPECT_EQ(s.kameraSzog[1], -0.2f);
    EXPECT_TRUE(Mouse_Megfogva);
    // Zoom runs while held and stops on the release call.
    frame(74);
    EXPECT_EQ(s.zoomSpeed, 1.0f);
    // The button counts as held in this frame too; the release edge is what stops the zoom.
    Mouse_Felenged = true;
    frame(74);
    EXPECT_EQ(s.zoomSpeed, 0.0f);
}

TEST_F(BattleControls, ViewButtonsAreGoneInTouchModeAndPresetViewsStartAFlight) {
    ControlConfig.gesture_enabled = true;
    s.kameraSzog[0] = 1;
    // Held over the zone that turned the yaw by 0.1 a frame in the test above; in touch mode one
    // frame leaves it at exactly 1.
    Mouse_Bal = true;
    frame(72);
    EXPECT_EQ(s.kameraSzog[0], 1.0f);
    ControlConfig.gesture_enabled = false;
    // A preset view is asked for with the camera at rest and no flight running, the same state in
    // which the other view changes are accepted.
    s.viewMoving = false;
    s.viewAtRest = true;
    // Only the edge is missing: Mouse_Bal is still down from above, while frame() has cleared the
    // edges.
    Mouse_Lenyom = true;
    frame(70);
    EXPECT_TRUE(s.viewMoving);
    EXPECT_FALSE(s.viewAtRest);
    EXPECT_EQ(s.nezetFade, 40);
    // The flight's target pitch equals the lower limit of the tilt, so the preset view ends inside
    // the range that the tilt button keeps.
    EXPECT_EQ(s.endPitch, -1.5607964f);
    EXPECT_EQ(s.endDistance, 200.0f);
    // Zone 70 is the bar's button 4, one before zone 71's button 5.
    EXPECT_EQ(MelyikGombot, 4);
    EXPECT_EQ(GombFazis, 1);
}

TEST_F(BattleControls, WeaponCategoriesAreSwitchedByCommandForTheSelectedOwnShips) {
    // The three selected ships include a foreign one, and a fourth ship of the player stays
    // unselected. Each must be left out of the orders for its own reason.
    const int a = unit(1, -10, 100, 100), b = unit(1, -10, 120, 100), enemy = unit(2, -10, 140, 100);
    unit(1, -10, 160, 100); // not selected
    for (int i : {a, b, enemy}) s.urhajok[i].kijelolt = true;
    const int32_t mask = fegyvernevek[2].maszk;
    // An order carries two masks, applied as (switches & andMask) | orBits. Switching on is -1 and
    // mask, which keeps the other bits and sets the category's; switching off is ~mask and 0,
    // which clears just those bits. State -1 sends nothing.
    const struct {
        int32_t state;
        bool sends;
        int32_t andMask, orBits;
    } cases[] = {{-1, false, 0, 0}, {3, true, -1, mask}, {6, true, -1, mask}, {7, true, ~mask, 0}};
    for (const auto& c : cases) {
        Multi_SendLog.clear();
        s.weaponCategoryState[2] = c.state;
        press_left(0, 0, 3 + 30 + 2);
        const auto orders = sent(1103);
        ASSERT_EQ(orders.size(), c.sends ? 2u : 0u) << c.state;
        for (size_t k = 0; k < orders.size(); ++k) {
            // The payload is the ship, the two masks and the battle's slot, here 0; the orders
            // come in the ships' index order.
            EXPECT_EQ(orders[k].ints, (std::vector<int32_t>{k == 0 ? a : b, c.andMask, c.orBits, 0})) << c.state;
        }
    }
    // Nothing changes before the command comes back; then only ships in use take it.
    EXPECT_EQ(s.urhajok[a].fegyverKapcsolo, -1);
    s.FegyverKibeKapcsol(a, ~mask, 0);
    EXPECT_EQ(s.urhajok[a].fegyverKapcsolo, ~mask);
    s.urhajok[b].hasznalt = false;
    // The masks 0 and 0 below would turn this 5 into 0, so an unchanged 5 shows that the command
    // was dropped for the free ship.
    s.urhajok[b].fegyverKapcsolo = 5;
    s.FegyverKibeKapcsol(b, 0, 0);
    EXPECT_EQ(s.urhajok[b].fegyverKapcsolo, 5);
}

TEST_F(BattleControls, EveryRunningSlotSendsForItsOwnSelection) {
    const int a = unit(1, -10, 100, 100);
    s.urhajok[a].kijelolt = true;
    s.weaponCategoryState[0] = 3;
    // A second battle running beside the shown one, with the same zone base, so a single press
    // falls on the same button in both. Their states differ, 3 and 7, so one has to send the
    // switch-on masks and the other the switch-off masks.
    SpwC& other = combat_slot(3);
    other.jatekos = 1;
    other.hajoInfoPanel.zoneBase = 3;
    const int o = combat_ship(other, 1, {10, 10, 5, 0});
    // The selected ship here is not the first of its battle, so an order built from the other
    // slot's selection would name the wrong index.
    const int o2 = combat_ship(other, 1, {20, 10, 5, 0});
    other.urhajok[o2].kijelolt = true;
    other.weaponCategoryState[0] = 7;
    // Set by hand because press_left() steps just the fixture's own battle, while SpaceWar_Main()
    // steps the running slots one after another on the same mouse state.
    Mouse_Bal = Mouse_Lenyom = Mouse_Lenyom_Bal = true;
    AktIkon = 33;
    SpaceWar_Main();
    const auto orders = sent(1103);
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].ints, (std::vector<int32_t>{a, -1, fegyvernevek[0].maszk, 0}));
    // The last value is 3, the slot the order belongs to; without it the receiver could not tell
    // which battle's ship is meant.
    EXPECT_EQ(orders[1].ints, (std::vector<int32_t>{o2, ~fegyvernevek[0].maszk, 0, 3}));
    // The step makes each slot current in turn, so it has to put the current slot back afterwards.
    EXPECT_EQ(AktSpaceWar, 0);
    (void)o;
}

TEST_F(BattleControls, RetreatOpensTheWindowAndStartBattleEndsTheFormationChoice) {
    const int a = unit(1, -10, 100, 100);
    s.urhajok[a].kijelolt = true;
    // Button 9, zone 33 + 9 = 42, has two meanings: it opens the retreat window in a running
    // battle and ends the formation choice before one. Neither sends a weapon order, although the
    // state 3 would make an ordinary category send one.
    s.weaponCategoryState[9] = 3;
    press_left(0, 0, 42);
    EXPECT_TRUE(SPWRetreatWindow);
    EXPECT_TRUE(Multi_SendLog.empty());

    SPWRetreatWindow = false;
    s.felallasValasztas = true;
    nemlehetidotallitani = 0;
    // Time is given a speed other than 1 and a pause, so that the start of the battle visibly
    // resets both.
    IdoSpeed = 3;
    IdoPause = true;
    // During the formation choice the category buttons pick a formation: zone 37 is button 4 and
    // gives formation 4, and the choice stays open until button 9 is pressed.
    press_left(0, 0, 33 + 4);
    EXPECT_EQ(s.valasztottFelallas, 4);
    EXPECT_FALSE(s.masodikLepes);
    press_left(0, 0, 42);
    EXPECT_TRUE(s.masodikLepes);
    EXPECT_EQ(IdoSpeed, 1);
    EXPECT_FALSE(IdoPause);
    EXPECT_FALSE(SPWRetreatWindow);
    EXPECT_TRUE(Multi_SendLog.empty());
}

TEST_F(BattleControls, ARightClickOnACategoryButtonTogglesDirectFire) {
    Mouse_Jobb = Mouse_Lenyom = Mouse_Lenyom_Jobb = true;
    frame(33 + 1);
    // A right click on another category moves direct fire straight to it, here from 1 to 5; a
    // second click on the same category ends it and brings the pointer back from 4 to 0.
    EXPECT_EQ(s.directFireCategory, 1);
    EXPECT_EQ(MousePointerType, 4);
    Mouse_Lenyom = Mouse_Lenyom_Jobb = true;
    frame(33 + 5);
    EXPECT_EQ(s.directFireCategory, 5);
    Mouse_Lenyom = Mouse_Lenyom_Jobb = true;
    frame(33 + 5);
    EXPECT_EQ(s.directFireCategory, -1);
    EXPECT_EQ(MousePointerType, 0);
}

// --- Selection and picking ------------------------------------------------------------------------------------------

TEST_F(BattleControls, ClicksSelectDeselectAndSkipRetreatingShips) {
    const int a = unit(1, -10, 100, 100), b = unit(1, -10, 200, 100), leaving = unit(1, -10, 300, 100);
    s.urhajok[leaving].visszavonul = true;
    AktIkon = 76;
    // The click counter is shared and not reset here, so the test compares it with its value on
    // entry.
    const int clicks = SpwKattintasok;
    pointer(101, 100);
    s.SpaceWarMouseMove();
    ASSERT_EQ(s.hover, a);
    s.BalClick();
    EXPECT_TRUE(s.urhajok[a].kijelolt);
    EXPECT_EQ(s.kijeloltDarab, 1);
    EXPECT_EQ(s.sajatKijelolt, 1);
    EXPECT_EQ(SpwKattintasok, clicks + 1);

    pointer(300, 100);
    s.SpaceWarMouseMove();
    ASSERT_EQ(s.hover, leaving);
    // The retreating ship can be hovered, but a click on it does nothing to the selection: it is
    // not taken, and the ship selected before is not dropped as it would be by a click on empty
    // space.
    s.BalClick();
    EXPECT_TRUE(s.urhajok[a].kijelolt);
    EXPECT_FALSE(s.urhajok[leaving].kijelolt);

    pointer(500, 400);
    s.SpaceWarMouseMove();
    EXPECT_EQ(s.hover, -1);
    s.BalClick();
    EXPECT_FALSE(s.urhajok[a].kijelolt);
    EXPECT_EQ(s.kijeloltDarab, 0);
    (void)b;
}

TEST_F(BattleControls, ShiftClicksFollowTheOwnershipRules) {
    const int a = unit(1, -10, 100, 100), enemy = unit(2, -10, 200, 100);
    AktIkon = 76;
    KeyShift = true;
    s.kijelol(a);
    // The hovered unit is set directly, without picking. Kind 1 makes hover a ship index, kind 2 a
    // gun index, so hover = 0 with kind 2 further down means the planet's first gun.
    s.hover = enemy, s.hoverKind = 1;
    s.BalClick(); // own units selected: a foreign ship is not toggled
    EXPECT_FALSE(s.urhajok[enemy].kijelolt);
    EXPECT_EQ(s.kijeloltDarab, 1);
    s.kijelolesleszed(false);
    s.BalClick(); // nothing selected: the foreign ship alone
    EXPECT_TRUE(s.urhajok[enemy].kijelolt);
    EXPECT_EQ(s.kijeloltDarab, 1);
    EXPECT_EQ(s.sajatKijelolt, 0);
    s.hover = a;
    s.BalClick(); // nothing own selected: deselect first, then the own ship
    EXPECT_FALSE(s.urhajok[enemy].kijelolt);
    EXPECT_TRUE(s.urhajok[a].kijelolt);

    // Guns: with nothing selected Shift selects the gun alone; with a selection a foreign planet's gun stays.
    s.bolygofegyverhozzaad(113, 1, 0, 1);
    // The planet belongs to another player while ship a is still selected from the step above, so
    // the first click on the gun is refused and the one after deselecting is accepted.
    s.bolygoTulaj = 2;
    s.hover = 0, s.hoverKind = 2;
    s.BalClick();
    EXPECT_FALSE(s.bolygoFegyverek[0].kijelolt);
    s.kijelolesleszed(false);
    s.BalClick();
    EXPECT_TRUE(s.bolygoFegyverek[0].kijelolt);
    EXPECT_EQ(s.kijeloltAgyuDarab, 1);
    EXPECT_EQ(s.sajatKijelolt, 0);
    KeyShift = false;
}

TEST_F(BattleControls, PickingPrefersShipsAndIgnoresWhatIsBehindTheCamera) {
    const int a = unit(1, -10, 100, 100);
    s.bolygofegyverhozzaad(113, 1, 0, 1);
    // A gun keeps its position in the same axis order as a ship, so this puts it at pixel (100,
    // 110), ten below the ship. At y = 105 they are equally near and the ship wins; at 108 the gun
    // is 2 pixels away and the ship 8.
    s.bolygoFegyverek[0].pos[0] = -10, s.bolygoFegyverek[0].pos[1] = 100, s.bolygoFegyverek[0].pos[2] = 110;
    pointer(100, 105); // five pixels from both
    s.SpaceWarMouseMove();
    EXPECT_EQ(s.hoverKind, 1);
    EXPECT_EQ(s.hover, a);
    pointer(100, 108); // nearer the gun
    s.SpaceWarMouseMove();
    EXPECT_EQ(s.hoverKind, 2);
    EXPECT_EQ(s.hover, 0);
    // Both units go behind the camera without moving on the screen. The pointer stays where it
    // just picked the gun, so the depth alone accounts for the empty result.
    s.urhajok[a].pos.x = 10;
    s.bolygoFegyverek[0].pos[0] = 10;
    s.SpaceWarMouseMove();
    EXPECT_EQ(s.hover, -1);
    EXPECT_EQ(s.hoverKind, 0);
    // A pod of another empire is never picked.
    const int pod = unit(2, -10, 300, 300);
    s.urhajok[pod].pod = true;
    pointer(300, 300);
    s.SpaceWarMouseMove();
    EXPECT_EQ(s.hover, -1);
}

TEST_F(BattleControls, ThePointerShowsWhatARightClickWouldDo) {
    const int own = unit(1, -10, 100, 100), enemy = unit(2, -10, 200, 100);
    pointer(200, 100);
    s.SpaceWarMouseMove();
    EXPECT_EQ(MousePointerType, 2); // nothing selected
    // The pointer over the enemy changes from 2 to 3 once an own ship is selected, since a right
    // click would then be an attack.
    s.kijelol(own);
    s.SpaceWarMouseMove();
    EXPECT_EQ(MousePointerType, 3);
    pointer(100, 100);
    s.SpaceWarMouseMove();
    EXPECT_EQ(MousePointerType, 2); // an own ship
    pointer(400, 400);
    s.SpaceWarMouseMove();
    EXPECT_EQ(MousePointerType, 0);
    // Direct fire keeps its pointer.
    MousePointerType = 4;
    pointer(200, 100);
    s.SpaceWarMouseMove();
    EXPECT_EQ(MousePointerType, 4);
    (void)enemy;
}

TEST_F(BattleControls, TheDragBoxTakesOwnUnitsAndShiftKeepsTheSavedSelection) {
    const int a = unit(1, -10, 100, 100), b = unit(1, -10, 150, 150), enemy = unit(2, -10, 120, 120);
    const int behind = unit(1, 10, 130, 130), outside = unit(1, -10, 400, 400);
    s.kijelol(outside);
    // The saved selection is normally the one held when the drag began. It is filled by hand here
    // because the drag is set up without a press.
    s.boxSaved[outside] = true;
    s.boxSelect = true;
    s.leftPressX = 90, s.leftPressY = 90;
    pointer(160, 160);
    // The box from (90, 90) to (160, 160) holds four ships. Of these the enemy and the one behind
    // the camera are left out, so a and b remain.
    s.SpaceWarMouseMove();
    EXPECT_TRUE(s.urhajok[a].kijelolt);
    EXPECT_TRUE(s.urhajok[b].kijelolt);
    EXPECT_FALSE(s.urhajok[enemy].kijelolt);
    EXPECT_FALSE(s.urhajok[behind].kijelolt);
    EXPECT_FALSE(s.urhajok[outside].kijelolt); // without Shift the box replaces the selection
    EXPECT_EQ(s.kijeloltDarab, 2);
    EXPECT_EQ(s.sajatKijelolt, 2);
    KeyShift = true;
    s.SpaceWarMouseMove();
    EXPECT_TRUE(s.urhajok[outside].kijelolt);
    // With Shift the result is the box's two ships plus the saved one.
    EXPECT_EQ(s.kijeloltDarab, 3);
    KeyShift = false;
    // A box drawn the other way round is the same box.
    s.leftPressX = 160, s.leftPressY = 160;
    pointer(90, 90);
    s.SpaceWarMouseMove();
    EXPECT_EQ(s.kijeloltDarab, 2);
    EXPECT_EQ(MousePointerType, 0);
}

TEST_F(BattleControls, TheSelectionLineIsSpokenAtMostOncePer31SubTicks) {
    const int a = unit(1, -10, 100, 100), big = unit(1, -10, 200, 100, 9);
    AktIkon = 76;
    acttick2 = 100;
    beszedlasttick = 0;
    s.hover = a, s.hoverKind = 1;
    s.BalClick();
    EXPECT_EQ(beszedlasttick, 100);
    // Thirty sub-ticks after the last line, one too few: the time stays at 100. At 131 the gap is
    // 31 and the line is spoken again.
    acttick2 = 130;
    s.BalClick();
    EXPECT_EQ(beszedlasttick, 100);
    acttick2 = 131;
    s.BalClick();
    EXPECT_EQ(beszedlasttick, 131);
    // Well past the waiting time, 69 sub-ticks after the last line, so the silence in the two
    // following clicks comes from the ship's class and from the hidden battle.
    acttick2 = 200;
    s.hover = big;
    s.BalClick(); // class 9 says nothing
    EXPECT_EQ(beszedlasttick, 131);
    s.latszik = false;
    s.hover = a;
    s.BalClick(); // nor does a battle nobody shows
    EXPECT_EQ(beszedlasttick, 131);
}

TEST_F(BattleControls, NumberKeysAssignAndSelectGroups) {
    const int a = unit(1, -10, 100, 100), b = unit(1, -10, 200, 100), enemy = unit(2, -10, 300, 100);
    // All three share group 3, so recalling it must sort out the ships by owner, and a ship given
    // another group must drop out of it.
    for (int i : {a, b, enemy}) s.urhajok[i].csapat = 3;
    s.kijelol(enemy);
    s.csapatkijelol(0); // nothing of the player's selected: no group changes
    EXPECT_EQ(s.urhajok[enemy].csapat, 3);
    s.kijelol(a);
    // csapatkijelol() writes a group into the selected ships, and csapat() selects the ships that
    // have it. Moving a to group 1 is why recalling group 3 below leaves only b.
    s.csapatkijelol(1);
    EXPECT_EQ(s.urhajok[a].csapat, 1);
    MousePointerType = 4;
    s.directFireCategory = 2;
    s.csapat(3);
    EXPECT_EQ(MousePointerType, 0);
    EXPECT_EQ(s.directFireCategory, -1);
    EXPECT_FALSE(s.urhajok[a].kijelolt);
    EXPECT_TRUE(s.urhajok[b].kijelolt);
    EXPECT_FALSE(s.urhajok[enemy].kijelolt);
    EXPECT_EQ(s.kijeloltDarab, 1);
    EXPECT_EQ(s.sajatKijelolt, 1);
    // A group key does nothing during a camera flight: group 1 would select a and drop b.
    s.viewMoving = true;
    s.csapat(1);
    EXPECT_TRUE(s.urhajok[b].kijelolt);
}

// --- Orders ---------------------------------------------------------------------------------------------------------

TEST_F(BattleControls, ARightClickWithNothingSelectedOnlyClicks) {
    AktIkon = 76;
    s.pointerInBox = true;
    const int clicks = SpwKattintasok;
    s.JobbClick();
    EXPECT_EQ(SpwKattintasok, clicks + 1);
    EXPECT_TRUE(Multi_SendLog.empty());
    // The formation choice, a declared victory and a running flight refuse silently.
    for (int k = 0; k < 3; ++k) {
        // Just one of the three conditions holds in each round, so each is shown to refuse the
        // click by itself; a refused click is not counted either.
        s.felallasValasztas = k == 0;
        s.vegeBejelentve = k == 1;
        s.viewMoving = k == 2;
        s.JobbClick();
        EXPECT_EQ(SpwKattintasok, clicks + 1) << k;
    }
}

TEST_F(BattleControls, AnAttackGoesOutOncePerOwnShipAndOwnGun) {
    const int a = unit(1, -10, 100, 100), b = unit(1, -10, 120, 100), foreign = unit(3, -10, 140, 100);
    const int enemy = unit(2, -10, 200, 100);
    // The third player's ship is selected as well but gets no order, because an order goes out for
    // the player's own units only.
    for (int i : {a, b, foreign}) s.urhajok[i].kijelolt = true;
    s.bolygofegyverhozzaad(113, 1, 0, 1);
    s.bolygofegyverhozzaad(113, 1, 0, 2);
    s.bolygoFegyverek[0].kijelolt = s.bolygoFegyverek[1].kijelolt = true;
    // A selected gun with no life left gives no order, so one of the two guns is left to send.
    s.bolygoFegyverek[1].el = 0;
    s.bolygoTulaj = 1;
    AktIkon = 76;
    // The right click acts on the pointer type shown: 3 attacks what is hovered, 0 moves and 4
    // fires directly. Tests that skip the picking have to set it.
    MousePointerType = 3;
    s.hover = enemy, s.hoverKind = 1;
    s.JobbClick();
    const auto ships = sent(113), guns = sent(116);
    ASSERT_EQ(ships.size(), 2u);
    EXPECT_EQ(ships[0].ints, (std::vector<int32_t>{a, enemy, 0}));
    EXPECT_EQ(ships[1].ints, (std::vector<int32_t>{b, enemy, 0}));
    // Three command types share the attack: 113 is a ship on a ship, 116 a planet's gun on a ship,
    // 115 a ship on a gun. Guns do not fire at guns, so the second click sends no 116.
    ASSERT_EQ(guns.size(), 1u);
    EXPECT_EQ(guns[0].ints, (std::vector<int32_t>{0, enemy, 0}));
    // A gun under the pointer: one 115 per own ship.
    Multi_SendLog.clear();
    s.hover = 1, s.hoverKind = 2;
    s.JobbClick();
    EXPECT_EQ(sent(115).size(), 2u);
    EXPECT_TRUE(sent(116).empty());
}

TEST_F(BattleControls, MovesKeepTheirHeightStayInsideTheBoxAndNeedThePointerInIt) {
    // Different heights, 4 and -6, so that a move which gave the group one common height would
    // fail for at least one ship.
    const int a = unit(1, 4, 100, 100), b = unit(1, -6, 120, 100);
    s.urhajok[a].kijelolt = s.urhajok[b].kijelolt = true;
    AktIkon = 76;
    MousePointerType = 0;
    pointer(10, 20);
    s.pointerInBox = true;
    s.JobbClick();
    auto moves = sent(112);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].floats[0], 4.0f); // each ship keeps its height
    EXPECT_EQ(moves[1].floats[0], -6.0f);
    EXPECT_EQ(moves[0].floats[1], 10.0f);
    EXPECT_EQ(moves[0].floats[2], 20.0f);
    EXPECT_EQ(moves[1].ints[3], b);

    // Far outside: clamped two cells inside every face.
    Multi_SendLog.clear();
    s.urhajok[a].pos.x = 1e6f;
    pointer(-30000, 30000);
    s.JobbClick();
    moves = sent(112);
    ASSERT_EQ(moves.size(), 2u);
    // The bounds come in the order y, z, x, low end before high, and the cell sizes in the same
    // axis order. So the height, x, is held by bounds[5] and cellSize[2], while y uses index 0 of
    // both.
    EXPECT_EQ(moves[0].floats[0], s.bounds[5] - 2 * s.cellSize[2]);
    EXPECT_EQ(moves[0].floats[1], s.bounds[0] + 2 * s.cellSize[0]);
    EXPECT_EQ(moves[0].floats[2], s.bounds[3] - 2 * s.cellSize[1]);

    // Outside the box nothing goes, unless a height is being set: then every ship gets the same point.
    Multi_SendLog.clear();
    s.pointerInBox = false;
    s.JobbClick();
    EXPECT_TRUE(sent(112).empty());
    s.heightMode = true;
    s.heightPoint = {3, 5, 7, 0};
    s.JobbClick();
    moves = sent(112);
    ASSERT_EQ(moves.size(), 2u);
    for (const Sent& m : moves) EXPECT_EQ((std::vector<float>(m.floats.begin(), m.floats.begin() + 3)),
                                          (std::vector<float>{3, 5, 7}));
}

TEST_F(BattleControls, TheEditorMovesOnlyTheFirstSelectedUnitUnlessCtrlIsHeld) {
    const int a = unit(1, 0, 100, 100), b = unit(1, 0, 120, 100);
    s.urhajok[a].kijelolt = s.urhajok[b].kijelolt = true;
    // In the editor a right click moves a single unit, the first of the selection, even when
    // several are selected; Ctrl brings back the group move.
    spacewareditormode = true;
    AktIkon = 76;
    MousePointerType = 0;
    s.pointerInBox = true;
    pointer(10, 20);
    s.JobbClick();
    EXPECT_EQ(sent(112).size(), 1u);
    Multi_SendLog.clear();
    KeyCtrl = true;
    s.JobbClick();
    EXPECT_EQ(sent(112).size(), 2u);
    KeyCtrl = false;
}

TEST_F(BattleControls, TheHeightSettingStartsOnTheBattlePlaneUnderTheRightPress) {
    // The base comes from the place where the right button went down, which the fake plane turns
    // directly into y = 33 and z = 44.
    s.rightPressX = 33, s.rightPressY = 44;
    s.magassagbeallitas();
    EXPECT_TRUE(s.heightMode);
    EXPECT_EQ(s.heightBaseY, 33.0f);
    EXPECT_EQ(s.heightBaseZ, 44.0f);
    // A factor of 1 leaves the scale as it is, so the height mode ends because of the call and not
    // because of a changed size.
    s.rescalescene(1); // the scene's rescale ends it
    EXPECT_FALSE(s.heightMode);
}

TEST_F(BattleControls, DirectFireOrdersEveryReadyWeaponInRangeAndThenEnds) {
    const int own = armed_ship(s, 1, {64, 64, 5, 0}, 0);
    s.urhajok[own].pos = {0, 100, 100, 0};
    s.urhajok[own].kijelolt = true;
    const int enemy = unit(2, 0, 150, 100);
    // The enemy stands 50 away, at y = 150 against 100. A range of 10 misses it and a range of 100
    // reaches it.
    s.urhajok[own].fegyverek[0].hatotav = 10; // out of range
    AktIkon = 76;
    MousePointerType = 4;
    s.directFireCategory = 0;
    s.hover = enemy, s.hoverKind = 1;
    s.JobbClick();
    EXPECT_TRUE(sent(1102).empty());
    // When no weapon could fire, direct fire stays on and the player can try another target; it
    // ends after a click that sent a shot.
    EXPECT_EQ(MousePointerType, 4);
    s.urhajok[own].fegyverek[0].hatotav = 100;
    s.JobbClick();
    const auto shots = sent(1102);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].ints, (std::vector<int32_t>{own, enemy, 0, 0}));
    EXPECT_EQ(MousePointerType, 0);
    EXPECT_EQ(s.directFireCategory, -1);
}

TEST_F(BattleControls, AReplayedDirectShotRestartsTheReloadWithinItsRange) {
    const int own = armed_ship(s, 1, {60, 64, 5, 0}, 0);
    const int enemy = combat_ship(s, 2, {64, 64, 5, 0});
    hajofegyvertipus& m = s.urhajok[own].fegyverek[0];
    m.hatotav = 1000;
    m.ujratoltes = 30;
    // The restarted reload is not a fixed number: for a reload time of 30 it falls between 20 and
    // 29. Repeating the shot checks the limits over many values.
    for (int k = 0; k < 50; ++k) {
        // -1 marks a loaded weapon. Without this line each round after the first would be refused,
        // because the shot before has started the reload.
        m.toltes = -1;
        s.DirectFire(own, enemy, 0);
        EXPECT_GE(m.toltes, 20);
        EXPECT_LE(m.toltes, 29);
        EXPECT_EQ(m.toltesKezdet, m.toltes);
    }
    // Not ready, out of range, or from a free slot: nothing.
    const int before = m.toltes;
    s.DirectFire(own, enemy, 0);
    EXPECT_EQ(m.toltes, before);
    m.toltes = -1;
    m.hatotav = 1;
    s.DirectFire(own, enemy, 0);
    EXPECT_EQ(m.toltes, -1);
    // The range is put back so that the free slot is the only thing left to stop the shot.
    m.hatotav = 1000;
    s.urhajok[own].hasznalt = false;
    s.DirectFire(own, enemy, 0);
    EXPECT_EQ(m.toltes, -1);
}

} // namespace

namespace {

using namespace testsupport;

// One frame of the mouse: position, buttons held, press and release edges, and the zone under the pointer.
struct MouseFrame {
    int x, y;
    bool left, right, leftPress, leftRelease, rightPress, rightRelease;
    int zone;
};

// The frames run through the battle's frame step and its click dispatcher, as a shown battle's frame does.
class BattleMouseScript : public BattleControls {
protected:
    // Plays the frames in order, each through main() first, which latches the buttons, and then
    // through SpaceWarMouse(), which turns the latches into clicks and drags. With the two
    // swapped, a press would be handled a frame late.
    void play(std::initializer_list<MouseFrame> frames) {
        for (const MouseFrame& f : frames) {
            Mouse_x = f.x, Mouse_y = f.y;
            Mouse_Bal = f.left, Mouse_Jobb = f.right;
            Mouse_Lenyom_Bal = f.leftPress, Mouse_Lenyom_Jobb = f.rightPress;
            Mouse_Felenged_Bal = f.leftRelease, Mouse_Felenged_Jobb = f.rightRelease;
            // The general edges follow from the two buttons' own edges, so a script cannot give a
            // press that belongs to neither.
            Mouse_Lenyom = f.leftPress || f.rightPress;
            Mouse_Felenged = f.leftRelease || f.rightRelease;
            AktIkon = f.zone;
            s.main();
            s.SpaceWarMouse();
            // The mouse grab ends once no button is held, after the battle has handled the
            // release.
            if (!Mouse_Bal && !Mouse_Jobb) Mouse_Megfogva = false;
        }
        Mouse_Lenyom = Mouse_Lenyom_Bal = Mouse_Lenyom_Jobb = false;
        Mouse_Felenged = Mouse_Felenged_Bal = Mouse_Felenged_Jobb = false;
    }
};

TEST_F(BattleMouseScript, AClickSelectsADragBoxesAndARightClickAttacks) {
    const int a = unit(1, -10, 100, 100), b = unit(1, -10, 150, 150), enemy = unit(2, -10, 300, 100);
    // The first frame has no button, because a click acts on the unit found under the pointer
    // earlier; the scripts below begin the same way.
    play({
        {100, 100, false, false, false, false, false, false, 76}, // over a: picked
        {100, 100, true, false, true, false, false, false, 76},  // press
        {101, 100, false, false, false, true, false, false, 76}, // release within 5 pixels: a click
    });
    EXPECT_TRUE(s.urhajok[a].kijelolt);
    EXPECT_FALSE(s.urhajok[b].kijelolt);

    play({
        {80, 80, false, false, false, false, false, false, 76},
        {80, 80, true, false, true, false, false, false, 76},    // press on empty space
        {120, 120, true, false, false, false, false, false, 76}, // dragged: the box starts
        {170, 170, true, false, false, false, false, false, 76}, // the box now holds a and b
        {170, 170, false, false, false, true, false, false, 76}, // release: the box ends
    });
    EXPECT_TRUE(s.urhajok[a].kijelolt);
    EXPECT_TRUE(s.urhajok[b].kijelolt);
    EXPECT_FALSE(s.boxSelect);
    EXPECT_EQ(s.sajatKijelolt, 2);

    play({
        {300, 100, false, false, false, false, false, false, 76}, // over the enemy: the attack pointer
        {300, 100, false, true, false, false, true, false, 76},
        {300, 100, false, false, false, false, false, true, 76},
    });
    EXPECT_EQ(MousePointerType, 3);
    // One order each from a and b, which the box selected, so the drag and the click that follows
    // it work on the same selection.
    const auto attacks = sent(113);
    ASSERT_EQ(attacks.size(), 2u);
    EXPECT_EQ(attacks[0].ints[1], enemy);
    EXPECT_TRUE(s.urhajok[a].kijelolt); // a right click keeps the selection
}

TEST_F(BattleMouseScript, ARightDragOnEmptySpaceSetsTheHeightOfTheMove) {
    const int a = unit(1, -10, 100, 100);
    s.urhajok[a].kijelolt = true;
    // The flag above was set directly, so the counts of selected ships have to be brought up to
    // date before the clicks look at them.
    s.kijelolesujraszamol();
    // A known point that the move must carry. Had the order used the pointer instead, it would
    // have y = 200 and z = 208.
    s.heightPoint = {3, 4, 5, 0};
    play({
        {200, 200, false, false, false, false, false, false, 76},
        {200, 200, false, true, false, false, true, false, 76},
        {200, 208, false, true, false, false, false, false, 76}, // more than 5 pixels up or down: height mode
    });
    EXPECT_TRUE(s.heightMode);
    EXPECT_EQ(s.heightBaseY, 200.0f);
    // The release first sends the move with the height point and then leaves the height mode, so a
    // later right click is an ordinary move again.
    play({{200, 208, false, false, false, false, false, true, 76}});
    EXPECT_FALSE(s.heightMode);
    const auto moves = sent(112);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ((std::vector<float>(moves[0].floats.begin(), moves[0].floats.begin() + 3)),
              (std::vector<float>{3, 4, 5}));
}

} // namespace
