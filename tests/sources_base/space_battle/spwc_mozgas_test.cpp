/*
 * Checks how the ships of one battle slot steer, follow way points, idle, retreat and drop attack
 * orders, and how the formation editor reuses the move order. Orders enter through moveship,
 * attack or fields set by hand; Mozgatas then carries them out one tick per call, while
 * setvector22 is also called alone to look at single steering steps. Cells and world points name
 * their axes differently: world y runs along cell x, world z along cell y and world x along cell
 * z. Cell 64 lies at world 0, and cells are 3 units wide in cell x and y.
 */
#include "sources_base/space_battle/spwc.h"

#include "sources_base/draw3d/villam.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/space_battle.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace testsupport;

using ShipMovement = combat_test;

TEST_F(ShipMovement, ANormalMoveTopsAtATenthOfTheRetreatsSpeedWithBoundedTurns) {
    const int a = combat_ship(s, 1, {64, 64, 5, 0});
    urhajotipus& h = ship(a);
    ASSERT_FLOAT_EQ(h.iranyVektor[2], -1.0f);
    h.celVeg = {0, 0, -150, 0}; // straight ahead
    h.moveFlag = 0;
    s.setvector22(&h, false);
    EXPECT_FLOAT_EQ(h.sebessegNagysag, 0.008f);
    EXPECT_FLOAT_EQ(h.turnDelta, 0.0f);
    float fastest = 0;
    // The peak over all calls is kept, since the last speed alone would hide an overshoot on the
    // way.
    for (int t = 0; t < 100; ++t) {
        s.setvector22(&h, false);
        fastest = std::max(fastest, h.sebessegNagysag);
    }
    EXPECT_FLOAT_EQ(fastest, 0.16f);
    EXPECT_FLOAT_EQ(h.sebesseg[2], -0.16f);

    h.celVeg = {0, 150, 0, 0}; // a right angle away: the heading turns by the limit
    s.setvector22(&h, false);
    EXPECT_FLOAT_EQ(h.turnDelta, 0.04f);
    // The heading was (0, 0, -1), so the arc cosine of -z is the angle turned since then, in
    // radians.
    EXPECT_NEAR(std::acos(-h.iranyVektor[2]), 0.04f, 1e-5f);

    // A retreat flies away from the centre at ten times the top speed.
    h.visszavonul = true;
    for (int t = 0; t < 300; ++t) s.Mozgatas();
    EXPECT_FLOAT_EQ(h.sebessegNagysag, 4.0f);
    EXPECT_GT(std::hypot(h.pos.x, h.pos.y, h.pos.z), 300.0f);

    // A class that cannot move stays put.
    const int base = combat_ship(s, 1, {70, 70, 5, 0}, 8);
    // The target is well away from cell (70, 70), so a speed of 0 comes from the class and not
    // from having arrived.
    ship(base).celVeg = {0, 0, 0, 0};
    EXPECT_FALSE(s.setvector22(&ship(base), false));
    EXPECT_EQ(ship(base).sebessegNagysag, 0.0f);
}

TEST_F(ShipMovement, AnOrderBeyondTheGridGoesToTheNearestValidCell) {
    const int a = combat_ship(s, 1, {64, 64, 5, 0});
    s.moveship(1000, 1000, -1000, a);
    EXPECT_EQ(ship(a).parancs, 1);
    EXPECT_EQ(ship(a).utolsoTervLepes, -1000);
    // moveship leaves -1000 as the mark of an unplanned order; this tick plans the route and
    // stamps the current step. The way point is read after it: world y 1000 ends at cell x 127,
    // world z -1000 at cell y 1, world x 1000 at cell z 7.
    s.Mozgatas();
    const RACSPONTTYPE& c = ship(a).utpontok[0];
    EXPECT_EQ(c.x, 127);
    EXPECT_EQ(c.y, 1);
    EXPECT_EQ(c.z, 7);
    EXPECT_EQ(ship(a).utolsoTervLepes, s.lepesSzamlalo);

    // Orders to indices outside the slot and to a paralysed ship change nothing.
    const int b = combat_ship(s, 1, {30, 30, 5, 0});
    ship(b).benultIdo = 5;
    s.moveship(0, 0, 0, b);
    s.moveship(0, 0, 0, -1);
    // Slots run from 0 to 119, so 120 is the first index past the end. -1 is ignored here but
    // means "append" in the editor.
    s.moveship(0, 0, 0, 120);
    EXPECT_EQ(ship(b).parancs, 0);
}

TEST_F(ShipMovement, AShipReachesItsWayPointsOneAfterTheOther) {
    const int a = combat_ship(s, 1, {64, 64, 5, 0});
    urhajotipus& h = ship(a);
    // The second way point is set before the order, because moveship fills only utpontok[0] and
    // keeps the count of 2.
    h.utpontok[1] = {64, 58, 5, 0};
    h.utpontDarab = 2;
    PONTTYPE p;
    const RACSPONTTYPE first = {64, 70, 5, 0};
    s.racspos2pos(&first, &p);
    s.moveship(p.x, p.y, p.z, a);
    bool passedFirst = false;
    for (int t = 0; t < 3000 && h.parancs != 0; ++t) {
        s.Mozgatas();
        // Mozgatas is called directly, so the loop has to advance the step counter that route
        // planning stamps.
        ++s.lepesSzamlalo;
        passedFirst = passedFirst || (h.racsPos.y == 70 && h.racsPos.x == 64);
    }
    EXPECT_TRUE(passedFirst);
    EXPECT_EQ(h.parancs, 0);
    EXPECT_EQ(h.utpontDarab, 1);
    EXPECT_EQ(h.racsPos.x, 64);
    // From y 64 the ship goes up to 70 and then back past its start to 58.
    EXPECT_EQ(h.racsPos.y, 58);
    EXPECT_EQ(h.sebessegNagysag, 0.0f);
}

TEST_F(ShipMovement, StandingShipsBobAlongTheThinAxisEachWithItsOwnPeriod) {
    const int a = combat_ship(s, 1, {40, 40, 5, 0});
    const int b = combat_ship(s, 1, {90, 90, 5, 0});
    float xa[30], xb[30];
    for (int t = 0; t < 30; ++t) {
        s.Mozgatas();
        xa[t] = ship(a).pos.x;
        xb[t] = ship(b).pos.x;
    }
    EXPECT_EQ(ship(a).idleTicks, 30);
    // Cell z 5 lies at world x 0, so pos.x shows the bob alone: about 0.00199 for ship 0 and
    // 0.00091 for ship 1 after one tick.
    EXPECT_EQ(ship(b).idleTicks, 30);
    // Ship 0's period is 5 ticks, ship 1's 11: their first peaks differ.
    EXPECT_NEAR(xa[0], 0.01f * std::sin(1.0f / 5.0f), 1e-6f);
    EXPECT_NEAR(xb[0], 0.01f * std::sin(1.0f / 11.0f), 1e-6f);
    EXPECT_NE(std::max_element(xa, xa + 30) - xa, std::max_element(xb, xb + 30) - xb);
}

TEST_F(ShipMovement, ADestroyedRetreatingShipFliesOnAndItsBoltIsRemoved) {
    const int a = combat_ship(s, 1, {70, 64, 5, 0});
    urhajotipus& h = ship(a);
    // A local that outlives every Mozgatas call below; the ship only points to it, whereas the
    // bolt is allocated and left to Mozgatas to remove.
    lovedektipus source;
    source.lovo = &h;
    h.villam = new villam;
    h.villamAdat = &source;
    h.visszavonul = true;
    h.hasznalt = false;
    const float y = h.pos.y;
    s.Mozgatas();
    EXPECT_EQ(h.villam, nullptr);
    EXPECT_EQ(h.villamAdat, nullptr);
    for (int t = 0; t < 50; ++t) s.Mozgatas();
    // Cell x 70 is six cells, or 18 world units, on the positive side of the centre, so flying
    // away raises y.
    EXPECT_GT(h.pos.y, y + 1.0f); // away from the centre
}

TEST_F(ShipMovement, AnAttackOnACloakedShipEnds) {
    const int a = armed_ship(s, 1, {64, 64, 5, 0});
    const int b = combat_ship(s, 2, {90, 64, 5, 0});
    s.attack(a, b);
    EXPECT_EQ(ship(a).parancs, 3);
    EXPECT_EQ(ship(a).moveFlag, 1);
    // One tick with the target in sight shows that the order survives by itself, so its end below
    // is due to the cloak.
    s.Mozgatas();
    EXPECT_EQ(ship(a).parancs, 3);
    ship(b).cloaked = true;
    s.Mozgatas();
    EXPECT_EQ(ship(a).parancs, 0);
    EXPECT_EQ(ship(a).celpont, nullptr);
    // An unarmed ship takes no attack order.
    const int c = combat_ship(s, 1, {50, 50, 5, 0});
    s.attack(c, b);
    EXPECT_EQ(ship(c).parancs, 0);
}

TEST_F(ShipMovement, TheFormationEditorPlacesMarkersInsteadOfMoving) {
    spacewareditormode = true;
    const auto cell = [this](int i) { return ship(i).racsPos; };
    s.moveship(0, 30, 0, -1); // appended, selected alone
    ASSERT_EQ(s.urhajoDarab, 1);
    EXPECT_EQ(ship(0).faj, 18);
    EXPECT_EQ(ship(0).tulaj, 0);
    // World y 30 is ten cells of 3 units from cell 64.
    EXPECT_EQ(cell(0).x, 74);
    EXPECT_TRUE(ship(0).kijelolt);
    ship(0).tipus = 2;
    s.moveship(0, -30, 0, -1);
    ASSERT_EQ(s.urhajoDarab, 2);
    EXPECT_EQ(ship(1).tipus, 2); // the class of the last selected marker
    EXPECT_EQ(cell(1).x, 54);

    // Ctrl adds way points to the selected marker, at most four.
    KeyCtrl = true;
    for (int k = 0; k < 5; ++k) s.moveship(float(3 * k), 0, 0, -1);
    KeyCtrl = false;
    EXPECT_EQ(ship(1).utpontDarab, 4);
    EXPECT_EQ(s.urhajoDarab, 2);

    // Shift inserts after the selected marker: the later ones move up a place.
    s.kijelol(0);
    KeyShift = true;
    s.moveship(0, 0, 30, -1);
    EXPECT_EQ(s.urhajoDarab, 3);
    EXPECT_EQ(cell(1).y, 74);
    EXPECT_EQ(cell(2).x, 54);
    // The stored index has to follow the slot, and the four way points have to travel with the
    // marker.
    EXPECT_EQ(ship(2).index, 2);
    EXPECT_EQ(ship(2).utpontDarab, 4);
    // A full formation takes no more.
    s.urhajoDarab = 120;
    for (int i = 3; i < 120; ++i) ship(i).hasznalt = true;
    s.moveship(0, 0, 0, -1);
    EXPECT_EQ(s.urhajoDarab, 120);
    KeyShift = false;
    spacewareditormode = false;
}

} // namespace
