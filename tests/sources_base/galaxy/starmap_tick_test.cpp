/*
 * Drives the star map's game tick on a small fixture world and checks what it does to fleets,
 * planets and traders. FRISSIT_Starmap runs a whole tick, with a periodic pass that rebuilds
 * speed, radar and cloaking when Ido2 has the right value, while Starmap_FlottaLepes moves one
 * fleet alone. Tests create fleets, give orders with FlottaMozgat, step the world and read the
 * global tables Flottak, Bolygok and Tervek. Those tables outlive a step, so loops that need a
 * fresh world call Legacy_ResetAll and build_world_fixture themselves. The last test plays a
 * scripted world twice and compares the hashes.
 */
#include "sources_base/galaxy/starmap_tick.h"
#include "tests/support/story_probe.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/colony/colony_terrain.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/starmap_battle.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_transfer.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/routines_wormhole.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_world.h"
#include "tests/support/space_battle.h"
#include "tests/support/string_table.h"
#include "tests/support/world_hash.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// The fixture world with radar technology 1 (range 30) for every empire and the fixed radar ranges of a new game;
// game time at speed 1 (multiplier 1) and a tick that is not a periodic one.
class Tick : public world_test {
protected:
    static constexpr int HARCOS = fixture::HARCOS;

    void SetUp() override {
        world_test::SetUp();
        for (int e = 1; e <= 3; ++e) develop(e, 33);
        // Range and squared range are separate tables and have to agree, so both are filled from
        // the same initial value.
        for (int e = 0; e <= 18; ++e)
            for (int k = 0; k < 8; ++k) {
                RadarHatotav2[e][k] = RadarHatotav2Init[k];
                RadarHatotav2Negyzet[e][k] = RadarHatotav2Init[k] * RadarHatotav2Init[k];
            }
        IdoSpeedSzorzo = 1;
        Ido2 = 2;
    }

    // A fleet of the owner at (x, y) with one ship per design and no speed of its own.
    static int fleet(int owner, float x, float y, std::initializer_list<int> designs = {HARCOS}) {
        // An empty design list gives a fleet without ships, which a tick treats as emptied and may
        // delete.
        const int f = FlottaNew("Test", owner, 0, x, y, 0.0f);
        for (int d : designs) HajoNew(f, d);
        return f;
    }
    // A fleet moving at the given speed (map units per tick: speed x 0.3).
    static int mover(int owner, float x, float y, float speed) {
        const int f = fleet(owner, x, y);
        // Written directly, because without a periodic pass nothing derives the speed from the
        // ships. Several tests set it again after FlottaMozgat, so that the step length is known
        // whatever the order did to the speed.
        Flottak[f].fSebesseg = speed;
        return f;
    }
    // One tick with the periodic pass.
    static void periodic_tick() {
        // Ido2 goes back to 2 afterwards, so later ticks of the same test are ordinary ones again.
        Ido2 = 1;
        FRISSIT_Starmap();
        Ido2 = 2;
    }
    // A finished building of the type that works.
    static int active_building(int p, int type) {
        const int s = EpuletNew(p, type, true, 0, 0, 0);
        // Being finished and being active are separate: the third argument of EpuletNew gives the
        // first, this bit the second. The result is the slot in the planet's own building table.
        Epuletek[p][s].buildingState |= eAktiv;
        return s;
    }
    static void sight_all(int f) {
        for (int e = 1; e <= 18; ++e) Flottak[f].fLathato[e] = 1;
    }
};

// --- The periodic pass ----------------------------------------------------------------------------------------

TEST_F(Tick, SpeedIsTheSlowestCountingShipUnlessTheFleetHasAFixedSpeed) {
    const int slow = make_design(1, 7, 5), fast = make_design(1, 8, 5), still = make_design(1, 9, 5);
    const int hull80 = make_design(1, 10, 5);
    Tervek[1][slow].tSebesseg = 2.0f;
    Tervek[1][fast].tSebesseg = 5.0f;
    Tervek[1][still].tSebesseg = 0.0f;
    Tervek[1][hull80].tSebesseg = 0.0f;
    Tervek[1][hull80].tAlapTalalmany = 80;
    Tervek[1][fast + 0].tAlapTalalmany = 5;
    // The first case takes the least of 5, 2 and 5. In the second the speed-0 ship is skipped and
    // 5 remains. Hull 80 is not skipped: its 0 / 4 = 0 becomes the fleet's speed and is raised to
    // the minimum of 0.06.
    const struct {
        const char* what;
        std::initializer_list<int> ships;
        float fixed;
        float speed;
    } cases[] = {
        {"slowest ship", {fast, slow, fast}, 0.0f, 2.0f},
        {"speed-0 ships do not count", {fast, still}, 0.0f, 5.0f},
        {"only speed-0 ships: the minimum", {still, still}, 0.0f, 0.06f},
        {"hull 80 counts at a quarter of 0", {fast, hull80}, 0.0f, 0.06f},
        {"a fixed speed replaces the ships'", {fast, slow}, 0.7f, 0.7f},
        {"no ships at all: the minimum", {}, 0.0f, 0.06f},
    };
    std::vector<int> fleets;
    for (const auto& c : cases) {
        const int f = fleet(1, 100.0f, 100.0f, c.ships);
        Flottak[f].fAbszolutSebesseg = c.fixed;
        Flottak[f].fSebesseg = 9.0f; // rebuilt by the pass
        fleets.push_back(f);
    }
    periodic_tick();
    for (size_t i = 0; i < fleets.size(); ++i) {
        // A deleted fleet is recognised by the owner SZABAD_FLOTTA; the speed in its freed slot
        // means nothing.
        if (Flottak[fleets[i]].fTulaj == SZABAD_FLOTTA) continue; // the empty one of a computer player is gone
        EXPECT_FLOAT_EQ(Flottak[fleets[i]].fSebesseg, cases[i].speed) << cases[i].what;
    }
}

TEST_F(Tick, RadarReachCloakingAndFreeColonisersAreRebuiltFromTheShips) {
    const int scout = make_design(1, 7, 5), cloak = make_design(1, 8, 5);
    Tervek[1][scout].tRadar = 3; // 50 / 2
    Tervek[1][cloak].tFleetCloaking = 1;
    const int seen = fleet(1, 100.0f, 100.0f, {HARCOS, scout});
    const int hidden = fleet(1, 100.0f, 100.0f, {scout});
    // This fleet has the same scout design as the one above, so its radar of 0 can only come from
    // the hidden state.
    Flottak[hidden].fAllapot |= fHidden;
    const int cloaked = fleet(1, 100.0f, 100.0f, {cloak});
    const int colonisers = fleet(1, 100.0f, 100.0f, {fixture::KOLONIZALO, fixture::KOLONIZALO});
    const int sent = fleet(1, 100.0f, 100.0f, {fixture::KOLONIZALO});
    Flottak[sent].fFlags |= fSpecKolonizalo;
    Flottak[seen].fFlags |= fCloaking | fCsataban; // last pass's bits go
    Bolygok[1].pRadarRange = 0;
    EpuletNew(1, 1, true, 0, 0, 0); // planet 1 covers its fleets: no attenuation
    periodic_tick();
    EXPECT_EQ(Bolygok[1].pRadarRange, 1);
    EXPECT_FLOAT_EQ(Flottak[seen].fRadar, 25.0f);
    EXPECT_FLOAT_EQ(Flottak[hidden].fRadar, 0.0f);
    EXPECT_EQ(Flottak[seen].fFlags & (fCloaking | fCsataban), 0);
    EXPECT_NE(Flottak[cloaked].fFlags & fCloaking, 0);
    // The fleet already sent out carries fSpecKolonizalo and is left out of the empire's total,
    // which therefore equals the 2 ships of the waiting fleet and not 3.
    EXPECT_EQ(OsszHanyKolonizalo[1], Flottak[colonisers].fHanyKolonizalo);
    EXPECT_EQ(Flottak[colonisers].fHanyKolonizalo, 2);
}

TEST_F(Tick, ABaseRadarNeedsAFinishedFirstBuildingOfAnOwnerWhoMayUseIt) {
    const struct {
        const char* what;
        bool finished;
        int16_t ownersEntry;
        uint8_t before, after;
    } cases[] = {
        {"finished", true, 1, 0, 1},
        {"under construction", false, 1, 1, 0},
        {"denied by the owner's entry", true, -1, 1, 0},
        {"a level set elsewhere stays", false, 1, 4, 4},
    };
    for (const auto& c : cases) {
        // The world is rebuilt for each case, as each one puts its own first building on planet 1.
        Legacy_ResetAll();
        build_world_fixture();
        EpuletNew(1, 1, c.finished, 0, 0, 0);
        Bolygok[1].pFelderites[1] = c.ownersEntry;
        Bolygok[1].pRadarRange = c.before;
        // The pass switches the range between 0 and 1 only. Level 4 stays although its building is
        // unfinished, while a level of 1 under the same conditions falls back to 0.
        periodic_tick();
        EXPECT_EQ(Bolygok[1].pRadarRange, c.after) << c.what;
    }
}

TEST_F(Tick, FleetsOfRunningBattlesAreMarkedInBattleAndStandStill) {
    const int a = mover(2, 200.0f, 200.0f, 1.0f);
    // FlottaMozgat takes the fleet, the kind of order (1 move, 2 attack), the kind of target (0
    // point, 1 planet, 2 fleet) and two floats. For a point these are x and y; for a planet or
    // fleet the first one holds its index.
    FlottaMozgat(a, 1, 0, 250.0f, 200.0f);
    Flottak[a].fSebesseg = 1.0f;
    // Fleets whose ships stand in a destroyed record, an asteroid's record, past the record's count, or in a slot
    // that holds no running battle stay free.
    const int dead = fleet(2, 300.0f, 200.0f), asteroid = fleet(2, 320.0f, 200.0f), beyond = fleet(2, 340.0f, 200.0f),
              idle = fleet(2, 360.0f, 200.0f);
    // Finds the first ship belonging to the fleet. Ships are numbered from 1, so 0 can stand for
    // none.
    auto ship_of = [](int f) {
        for (int h = 1; h <= OsszHanyHajo; ++h)
            if (Hajok[h].hFlotta == f) return h;
        return 0;
    };
    testsupport::space_battle battle(spw[3]), stopped(spw[4]);
    // The whole list is stored as members, but the count is then set to 1, so just the first ship
    // belongs to the record. That is how the fleet "beyond" comes to stand past the count in the
    // record it shares with "a".
    auto record = [](testsupport::space_battle& in, int owner, std::initializer_list<int32_t> ships) -> urhajotipus& {
        urhajotipus& h = in.ship(owner, {});
        in.members(h, ships);
        h.darab = 1;
        return h;
    };
    record(battle, 2, {ship_of(a), ship_of(beyond)});
    record(battle, 2, {ship_of(dead)}).hasznalt = false;
    record(battle, 0, {ship_of(asteroid)});
    record(stopped, 2, {ship_of(idle)});
    spw[4].aktiv = false;
    // Ido2 is 2 here, so the battle marks have to come from an ordinary tick and not from the
    // periodic pass.
    FRISSIT_Starmap();
    EXPECT_NE(Flottak[a].fFlags & fCsataban, 0);
    // Being in battle also drops the order: the fleet has no movement left and is still at its
    // starting x of 200.
    EXPECT_EQ(Flottak[a].fMozgasTipus, 0);
    EXPECT_FLOAT_EQ(Flottak[a].fx, 200.0f);
    for (int f : {dead, asteroid, beyond, idle}) EXPECT_EQ(Flottak[f].fFlags & fCsataban, 0) << f;
}

TEST_F(Tick, ABattleStartedByOneFleetHoldsEveryLaterFleetOfTheTick) {
    const int before = mover(2, 0.0f, 0.0f, 1.0f);
    FlottaMozgat(before, 1, 0, 100.0f, 0.0f);
    const int attacker = mover(2, 500.0f, 500.0f, 1.0f);
    // Only 0.1 from the attacker, whose step is 0.3, so the battle starts in the very first tick.
    const int victim = fleet(3, 500.1f, 500.0f);
    sight_all(victim);
    FlottaMozgat(attacker, 2, 2, float(victim), 0.0f);
    const int after = mover(2, 0.0f, 50.0f, 1.0f);
    FlottaMozgat(after, 1, 0, 100.0f, 50.0f);
    Flottak[before].fSebesseg = Flottak[attacker].fSebesseg = Flottak[after].fSebesseg = 1.0f;
    const int emptied = FlottaNew("Empty", 3, 0, 10.0f, 10.0f, 0.0f);
    FRISSIT_Starmap();
    EXPECT_EQ(StoryProbe_Count(1), 1);
    // Fleets take their steps in index order. The one created before the attacker has already gone
    // its 0.3 when the battle starts; the one created after it stays at 0 until the next tick.
    EXPECT_FLOAT_EQ(Flottak[before].fx, 0.3f);
    EXPECT_FLOAT_EQ(Flottak[after].fx, 0.0f);
    EXPECT_EQ(Flottak[emptied].fTulaj, 3); // deleted only in a later tick
    FRISSIT_Starmap();
    EXPECT_FLOAT_EQ(Flottak[after].fx, 0.3f);
    EXPECT_EQ(Flottak[emptied].fTulaj, SZABAD_FLOTTA);
}

TEST_F(Tick, AnEmptiedFleetIsDeletedThroughTheTurnUnlessTheTransferPanelShowsIt) {
    const int shown = FlottaNew("Own", 1, 0, 0, 0, 0.0f);
    const int other = FlottaNew("Own", 1, 0, 0, 0, 0.0f);
    const int computer = FlottaNew("Computer", 2, 0, 0, 0, 0.0f);
    const int wormhole = FlottaNew("Wormhole", 2, 0, 0, 0, 0.0f);
    Flottak[wormhole].fFlags |= fWormhole;
    // The transfer panel is open with "shown" on one side. Deleting that fleet would take it away
    // from under the panel, so it is passed over even though it has no ships.
    AktKep = 2;
    StarmapTransferMode = true;
    StarmapTransferFlotta1 = shown;
    StarmapTransferFlotta2 = 77;
    FRISSIT_Starmap();
    std::vector<int> sent;
    for (const MultiSendRecord& r : Multi_SendLog) {
        ASSERT_EQ(r.type, MULTI_URES_FLOTTA_TORLES);
        int32_t f;
        // The fleet index is the first four bytes of the record's data, copied out because the
        // data is a plain byte buffer.
        std::memcpy(&f, r.data.data(), 4);
        sent.push_back(f);
    }
    EXPECT_EQ(sent, std::vector<int>{other});
    EXPECT_EQ(Flottak[shown].fTulaj, 1); // the local player's fleets wait for the command
    // A computer player's empty fleet goes at once, without a command. The wormhole end of the
    // same empire stays, since such a fleet has no ships to begin with.
    EXPECT_EQ(Flottak[computer].fTulaj, SZABAD_FLOTTA);
    EXPECT_EQ(Flottak[wormhole].fTulaj, 2);
}

TEST_F(Tick, ASelectionOutOfSightMovesToTheFirstOwnVisibleFleetOrBackToPlanetMode) {
    const int hiddenOwn = fleet(1, 0, 0);
    Flottak[hiddenOwn].fAllapot |= fHidden;
    const int foreign = fleet(2, 0, 0);
    const int own = fleet(1, 0, 0);
    StarmapMode = 2;
    AktFleet = foreign;
    char text[32] = "edited";
    // A text edit is under way: IOString points at the buffer being edited and IOStringBackup
    // holds the text from before. When the selection moves, the edit is cancelled and the old text
    // is copied back.
    std::strcpy(IOStringBackup, "before");
    IOString = text;
    IOMode = true;
    IOAzonosito = 21;
    FRISSIT_Starmap();
    EXPECT_EQ(AktFleet, own);
    EXPECT_FALSE(IOMode);
    EXPECT_STREQ(text, "before");
    // The pointer refers to a local array, so it is cleared before that array goes out of scope.
    IOString = nullptr;

    // Only a hidden own fleet: it is chosen; none seen at all: planet mode.
    FlottaDelete(own);
    AktFleet = foreign;
    FRISSIT_Starmap();
    EXPECT_EQ(AktFleet, hiddenOwn);
    FlottaDelete(hiddenOwn);
    AktFleet = foreign;
    FRISSIT_Starmap();
    EXPECT_EQ(StarmapMode, 1);
}

TEST_F(Tick, ThePlanetsOrbitWithTheGameSpeed) {
    IdoSpeedSzorzo = 3;
    FRISSIT_Starmap();
    FRISSIT_Starmap();
    // Two ticks at multiplier 3 make 6 units of time, each worth 1/1500 of orbit.
    EXPECT_FLOAT_EQ(StarmapPlanetKering, 6.0f / 1500.0f);
}

// --- Movement ---------------------------------------------------------------------------------------------------

TEST_F(Tick, AFleetStepsTowardItsTargetAndStopsBesideAPlanet) {
    IdoSpeedSzorzo = 4;
    const int f = mover(1, 100.0f, 200.0f, 5.0f); // 1.5 a unit of time, 6 a tick
    FlottaMozgat(f, 1, 1, 3.0f, 0.0f);            // planet 3 at (200, 300)
    Flottak[f].fSebesseg = 5.0f;
    Starmap_FlottaLepes(f);
    // The fleet aims at (200, 302), two units beside the planet's centre, so the way is 100 along
    // x and 102 along y, about 142.8 in length. The 6 units of one tick are split in that
    // proportion.
    const float d = std::hypot(100.0f, 102.0f);
    EXPECT_NEAR(Flottak[f].fx, 100.0f + 6.0f * 100.0f / d, 1e-4);
    EXPECT_NEAR(Flottak[f].fy, 200.0f + 6.0f * 102.0f / d, 1e-4);
    // At 6 a tick the way takes 24 steps. The bound of 40 only keeps a fleet that never arrives
    // from looping for ever.
    for (int i = 0; i < 40 && Flottak[f].fMozgasTipus; ++i) Starmap_FlottaLepes(f);
    EXPECT_EQ(Flottak[f].fMozgasTipus, 0);
    EXPECT_FLOAT_EQ(Flottak[f].fx, 200.0f);
    EXPECT_FLOAT_EQ(Flottak[f].fy, 302.0f);
}

TEST_F(Tick, AFleetArrivingAtAPlanetMergesIntoTheStrongestWaitingOwnFleetWithinManhattan10) {
    const struct {
        const char* what;
        float dx, dy;
        bool merges;
    } cases[] = {{"9.9 along x", 9.9f, 0.0f, true}, {"10 along x", 10.0f, 0.0f, false},
                 {"5 + 4.75", 5.0f, -4.75f, true}, {"5 + 5", -5.0f, 5.0f, false}};
    for (const auto& c : cases) {
        Legacy_ResetAll();
        build_world_fixture();
        IdoSpeedSzorzo = 1;
        const float px = 200.0f, py = 302.0f; // beside planet 3
        // Starts 0.25 short of the stopping point, so its step of 0.3 arrives at once. The waiting
        // fleet is placed relative to this start: 5 + 4.75 = 9.75 lies inside the limit, while 10
        // and 5 + 5 are already outside.
        const int arriving = mover(1, px, py - 0.25f, 1.0f); // the distance counts from here
        FlottaMozgat(arriving, 1, 1, 3.0f, 0.0f);
        Flottak[arriving].fSebesseg = 1.0f;
        const int weak = FlottaNew("Weak", 1, 0, px + c.dx, py - 0.25f + c.dy, 0.0f); // strength 0 qualifies
        Starmap_FlottaLepes(arriving);
        // Merging moves the ship over and frees the arriving fleet's slot, so the owner and the
        // other fleet's ship count must change together.
        EXPECT_EQ(Flottak[arriving].fTulaj == SZABAD_FLOTTA, c.merges) << c.what;
        EXPECT_EQ(Flottak[weak].fHanyHajo, c.merges ? 1 : 0) << c.what;
    }
    // Of two in reach the stronger takes it; a foreign or a moving fleet never does.
    Legacy_ResetAll();
    build_world_fixture();
    const int arriving = mover(1, 200.0f, 301.9f, 1.0f);
    FlottaMozgat(arriving, 1, 1, 3.0f, 0.0f);
    Flottak[arriving].fSebesseg = 1.0f;
    const int weak = fleet(1, 201.0f, 302.0f);
    const int strong = fleet(1, 202.0f, 302.0f, {HARCOS, HARCOS});
    const int foreign = fleet(2, 200.0f, 302.0f, {HARCOS, HARCOS, HARCOS});
    const int moving = fleet(1, 200.0f, 302.0f, {HARCOS, HARCOS, HARCOS});
    // The order alone disqualifies this fleet: it is the strongest of the empire's fleets here and
    // stands exactly at the stopping point.
    FlottaMozgat(moving, 1, 0, 0.0f, 0.0f);
    Starmap_FlottaLepes(arriving);
    EXPECT_EQ(Flottak[strong].fHanyHajo, 3);
    EXPECT_EQ(Flottak[weak].fHanyHajo, 1);
    EXPECT_EQ(Flottak[foreign].fHanyHajo, 3);
    EXPECT_EQ(Flottak[moving].fHanyHajo, 3);
}

TEST_F(Tick, OfTwoColonisersReachingOnePlanetTheLowerIndexColonises) {
    const int first = fleet(1, 200.0f, 301.9f, {fixture::KOLONIZALO});
    const int second = fleet(2, 200.0f, 302.1f, {fixture::KOLONIZALO});
    // Both stand 0.1 from the stopping point (200, 302), on opposite sides, and so arrive in the
    // same tick. Only the order of stepping decides between them.
    for (int f : {first, second}) {
        FlottaMozgat(f, 1, 1, 3.0f, 0.0f);
        Flottak[f].fFlags |= fSpecKolonizalo;
        Flottak[f].fSebesseg = 1.0f;
    }
    FRISSIT_Starmap();
    EXPECT_EQ(Bolygok[3].pTulaj, 1);
    EXPECT_EQ(Flottak[first].fTulaj, SZABAD_FLOTTA);
    // The loser keeps its ship and its owner, but its order is gone because the planet is no
    // longer free.
    EXPECT_EQ(Flottak[second].fTulaj, 2);
    EXPECT_EQ(Flottak[second].fMozgasTipus, 0);
    int colonised = 0;
    for (const StorySpecialRecord& r : Story_SpecialLog) colonised += r.v[0] == 10;
    EXPECT_EQ(colonised, 1);
}

TEST_F(Tick, ALostTargetBecomesAPointMoveToWhereItIsNow) {
    LegacyDataDir data;
    data.write_text("uzenet.txt", crlf_lines({"0004 target lost"}));
    const int target = fleet(3, 400.0f, 400.0f);
    const int computer = mover(2, 0.0f, 0.0f, 1.0f);
    const int own = mover(1, 0.0f, 10.0f, 1.0f);
    for (int f : {computer, own}) {
        FlottaMozgat(f, 2, 2, float(target), 0.0f);
        Flottak[f].fSebesseg = 1.0f;
    }
    // Sight is withdrawn after the attack orders were given, so both fleets start with valid
    // orders and lose the target on the way.
    Flottak[target].fLathato[2] = 0;
    Flottak[target].fLathato[1] = 0;
    Starmap_FlottaLepes(computer);
    Starmap_FlottaLepes(own);
    // The order has turned from an attack on a fleet into a move to a point, and fCelX now holds
    // the coordinate 400 in place of the fleet index.
    for (int f : {computer, own}) {
        EXPECT_EQ(Flottak[f].fMozgasTipus, 1);
        EXPECT_EQ(Flottak[f].fCelTipus, 0);
        EXPECT_FLOAT_EQ(Flottak[f].fCelX, 400.0f);
    }
    EXPECT_EQ(UzenetekDb, 1); // the local player is told
    EXPECT_EQ(ScrollUzenetek[1].szam, 4);

    // Networked: the local player's order goes through the turn (command 21), a computer fleet turns at once.
    MultiPlayerMode = true;
    for (int f : {computer, own}) FlottaMozgat(f, 2, 2, float(target), 0.0f);
    Flottak[computer].fSebesseg = Flottak[own].fSebesseg = 1.0f;
    Starmap_FlottaLepes(own);
    Starmap_FlottaLepes(computer);
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, 21);
    EXPECT_EQ(Multi_SendLog[0].data.size(), 20u);
    // Sending the command changes nothing locally: the own fleet keeps its attack order, while the
    // computer's fleet has already switched to a point.
    EXPECT_EQ(Flottak[own].fMozgasTipus, 2);
    EXPECT_EQ(Flottak[computer].fCelTipus, 0);
    // A freed target stops the order.
    FlottaDelete(target);
    // The order is written straight into the fields, since its target is already a freed slot when
    // the step reads it.
    Flottak[own].fMozgasTipus = 1, Flottak[own].fCelTipus = 2, Flottak[own].fCelX = float(target);
    Starmap_FlottaLepes(own);
    EXPECT_EQ(Flottak[own].fMozgasTipus, 0);
}

TEST_F(Tick, AFollowerLeadsAMovingTargetAndArrivesWithinOneUnit) {
    const int target = mover(2, 100.0f, 0.0f, 1.0f); // 0.3 a tick toward (100, 100)
    FlottaMozgat(target, 1, 0, 100.0f, 100.0f);
    Flottak[target].fSebesseg = 1.0f;
    const int follower = mover(1, 0.0f, 0.0f, 10.0f); // 3.003 a tick
    sight_all(target);
    FlottaMozgat(follower, 1, 2, float(target), 0.0f);
    Flottak[follower].fSebesseg = 10.0f;
    Starmap_FlottaLepes(follower);
    // tau = min(100 / 0.3, (100 / 3.003) x 0.5): aims 0.3 x 16.65 ahead of the target.
    const float tau = 100.0f / 3.003f * 0.5f;
    const float ay = 0.3f * tau;
    const float d = std::hypot(100.0f, ay);
    // With tau at 16.65 the aim is 4.995 ahead of the target along y, so d is about 100.12 and the
    // step comes to about (2.999, 0.150). Without the lead, y would stay 0.
    EXPECT_NEAR(Flottak[follower].fx, 3.003f * 100.0f / d, 1e-3);
    EXPECT_NEAR(Flottak[follower].fy, 3.003f * ay / d, 1e-3);
    // Within one unit it arrives, stands on the target and keeps following.
    Flottak[follower].fx = 100.5f, Flottak[follower].fy = 0.5f;
    // So slow that a step covers about 0.003, while the target is about 0.71 away. Standing on it
    // afterwards can only come from the one-unit arrival limit.
    Flottak[follower].fSebesseg = 0.01f;
    Starmap_FlottaLepes(follower);
    EXPECT_FLOAT_EQ(Flottak[follower].fx, 100.0f);
    // Unlike a planet or a point, a foreign fleet that has been reached does not end the order, so
    // the follower stays with it when it moves on.
    EXPECT_EQ(Flottak[follower].fMozgasTipus, 1);
    EXPECT_EQ(Flottak[follower].fCelTipus, 2);
}

TEST_F(Tick, OrdersOnFleetsMergeIntoOwnJumpWormholesAndVanish) {
    // An own fleet takes the follower in.
    const int host = fleet(1, 50.0f, 50.0f);
    const int joining = mover(1, 50.5f, 50.0f, 1.0f);
    FlottaMozgat(joining, 1, 2, float(host), 0.0f);
    Flottak[joining].fSebesseg = 1.0f;
    Starmap_FlottaLepes(joining);
    EXPECT_EQ(Flottak[joining].fTulaj, SZABAD_FLOTTA);
    EXPECT_EQ(Flottak[host].fHanyHajo, 2);

    // A wormhole end: out at the other end, both ends discovered, blind until the next pass.
    OsszHanyWormhole = 1;
    // A wormhole is two fleets without ships plus one record that links them by index and repeats
    // their positions. All three have to agree for the jump to find its way out.
    const int end1 = FlottaNew("W1", 0, 0, 300.0f, 300.0f, 0.0f);
    const int end2 = FlottaNew("W2", 0, 0, 600.0f, 50.0f, 0.0f);
    Flottak[end1].fFlags |= fWormhole;
    Flottak[end2].fFlags |= fWormhole;
    Wormhole[1] = {};
    Wormhole[1].x1 = 300.0f, Wormhole[1].y1 = 300.0f, Wormhole[1].flotta1 = int16_t(end1);
    Wormhole[1].x2 = 600.0f, Wormhole[1].y2 = 50.0f, Wormhole[1].flotta2 = int16_t(end2);
    sight_all(end1);
    const int jumper = mover(1, 300.2f, 300.0f, 1.0f);
    FlottaMozgat(jumper, 1, 2, float(end1), 0.0f);
    Flottak[jumper].fSebesseg = 1.0f;
    // Given a range beforehand, so that the 0 after the jump shows it was cleared and not merely
    // never set.
    Flottak[jumper].fRadar = 20.0f;
    Starmap_FlottaLepes(jumper);
    EXPECT_FLOAT_EQ(Flottak[jumper].fx, 600.0f);
    EXPECT_FLOAT_EQ(Flottak[jumper].fy, 50.0f);
    EXPECT_EQ(Flottak[jumper].fMozgasTipus, 0);
    EXPECT_FLOAT_EQ(Flottak[jumper].fRadar, 0.0f);
    EXPECT_TRUE(Wormhole[1].felfedezve1 && Wormhole[1].felfedezve2);
    EXPECT_EQ(Flottak[end2].fLathato[1], 1);

    // A vanishing fleet is gone on arrival.
    const int vanishing = mover(2, 10.0f, 10.0f, 1.0f);
    // The point is 0.1 away and the step is 0.3, so the fleet arrives, and vanishes, in a single
    // step.
    FlottaMozgat(vanishing, 1, 0, 10.1f, 10.0f);
    Flottak[vanishing].fSebesseg = 1.0f;
    Flottak[vanishing].fAllapot |= fEltunes;
    Starmap_FlottaLepes(vanishing);
    EXPECT_EQ(Flottak[vanishing].fTulaj, SZABAD_FLOTTA);
}

TEST_F(Tick, ChangedTargetsCancelOrdersAndFleetsOfFallenEmpiresGo) {
    const int attacker = mover(2, 0.0f, 0.0f, 1.0f);
    FlottaMozgat(attacker, 2, 1, 1.0f, 0.0f);
    // Ownership changes after the order was given, so it is the step that has to notice that the
    // attack has lost its sense, and it must do so before moving: x stays 0.
    Bolygok[1].pTulaj = 2; // the attacked planet is already its own
    Starmap_FlottaLepes(attacker);
    EXPECT_EQ(Flottak[attacker].fMozgasTipus, 0);
    EXPECT_FLOAT_EQ(Flottak[attacker].fx, 0.0f);

    const int coloniser = fleet(1, 0.0f, 0.0f, {fixture::KOLONIZALO});
    // Planet 2 belongs to empire 2, so there is nothing to colonise and the order ends.
    FlottaMozgat(coloniser, 1, 1, 2.0f, 0.0f);
    Flottak[coloniser].fFlags |= fSpecKolonizalo;
    Starmap_FlottaLepes(coloniser);
    EXPECT_EQ(Flottak[coloniser].fMozgasTipus, 0);

    const int fallen = fleet(3, 0.0f, 0.0f);
    // The fleet has ships and no order; the fall of its empire alone is enough to have it deleted
    // at its next step.
    BirodalomEl[3] = 0;
    Starmap_FlottaLepes(fallen);
    EXPECT_EQ(Flottak[fallen].fTulaj, SZABAD_FLOTTA);

    // A planet order past the galaxy stops instead of reading beyond the planet table.
    const int lost = mover(2, 0.0f, 0.0f, 1.0f);
    Flottak[lost].fMozgasTipus = 1, Flottak[lost].fCelTipus = 1, Flottak[lost].fCelX = 5000.0f;
    Starmap_FlottaLepes(lost);
    EXPECT_EQ(Flottak[lost].fMozgasTipus, 0);
}

// The local player's colony ship whose planet another empire settled first stops and says so on the message line,
// naming the planet; it is free for the next order (counted again). Another empire's stops without a word, and so
// does the player's when the planet became his own.
TEST_F(Tick, APlayersColonyShipWhosePlanetWasTakenStopsAndSaysWhy) {
    string_entry(2, 4, 25, "Colony ship stopped: %s is taken.");
    EN = 1;
    struct case_t {
        int owner, settler;
        bool said;
    } const cases[] = {{1, 2, true}, {2, 3, false}, {1, 1, false}};
    for (const case_t& c : cases) {
        HibaUzenetSzoveg[0] = 0;
        std::snprintf(Bolygok[2].pNev, sizeof Bolygok[2].pNev, "Fennox 5");
        // The planet is free while the order is given and gets its settler only afterwards, so the
        // order starts out valid in each case.
        Bolygok[2].pTulaj = 0;
        const int coloniser = fleet(c.owner, 0.0f, 0.0f, {fixture::KOLONIZALO});
        FlottaMozgat(coloniser, 1, 1, 2.0f, 0.0f);
        Flottak[coloniser].fFlags |= fSpecKolonizalo;
        // Read after the order and its flag are in place. The step must then raise the count by
        // exactly the one ship that became free.
        const int ready = OsszHanyKolonizalo[c.owner];
        Bolygok[2].pTulaj = c.settler;
        Starmap_FlottaLepes(coloniser);
        EXPECT_EQ(Flottak[coloniser].fMozgasTipus, 0) << c.owner << " / " << c.settler;
        EXPECT_EQ(Flottak[coloniser].fFlags & fSpecKolonizalo, 0) << "free for the next order";
        EXPECT_EQ(OsszHanyKolonizalo[c.owner], ready + 1);
        EXPECT_EQ(std::string(HibaUzenetSzoveg), c.said ? "Colony ship stopped: Fennox 5 is taken." : "")
            << c.owner << " / " << c.settler;
        FlottaDelete(coloniser);
    }
}

TEST_F(Tick, ATerraformerGivesAnUnownedPlanetTheSurfaceItsOwnersRaceLikesBest) {
    const int f = fleet(1, 200.0f, 301.9f, {fixture::TERRAFORMALO});
    FlottaMozgat(f, 1, 1, 3.0f, 0.0f);
    Flottak[f].fFlags |= fSpecTerraformalo;
    Flottak[f].fSebesseg = 1.0f;
    for (int p = 1; p <= HanyBolygo2; ++p) Bolygok[p].pFelszin = 1; // every planet's glow has a group
    // A reference into the global table of races, so the edits below reach the game's own data.
    // The row is saved here and put back right after the step, before a failing check could leave
    // the test early.
    int32_t(&race)[9] = FajBolygoViszony[PlayerFaj[1]];
    int32_t saved[9];
    std::memcpy(saved, race, sizeof saved);
    // Surfaces 6 and 7 tie at 90 and the others get 10, which tests the tie as well as the
    // maximum.
    for (int s = 1; s <= 8; ++s) race[s] = s == 6 || s == 7 ? 90 : 10;
    // Descriptor 12 is the only one of surface type 6 (index 5).
    hanyterep = 13;
    Terepek = static_cast<TerepTipus*>(std::calloc(13, sizeof(TerepTipus)));
    // Descriptors count surface types from 0, while pFelszin counts from 1, hence 5 here for type
    // 6 below. Since only descriptor 12 matches, the choice of map has one possible result.
    for (int i = 0; i < 13; ++i) Terepek[i].surfaceType = i == 12 ? 5 : 0;
    Starmap_FlottaLepes(f);
    std::memcpy(race, saved, sizeof saved);
    EXPECT_EQ(Bolygok[3].pFelszin, 6); // the lower of two equal
    EXPECT_EQ(Bolygok[3].pMap, 12);
    EXPECT_EQ(Bolygok[3].pTulaj, 0);
    EXPECT_EQ(Flottak[f].fTulaj, SZABAD_FLOTTA);
    // Its glow went to the group of type 6.
    ASSERT_GE(MCs[2], 0);
    // Groups are counted from 0 as well, so type 6 is group 5, and planet 3 has entry 2 in MCs.
    ASSERT_LT(MCs[2], DiffStars[5].count);
    EXPECT_FLOAT_EQ(RealStars[5][MCs[2]].pos[1], Bolygok[3].px);
}

// --- Traders ------------------------------------------------------------------------------------------------------

class Traders : public Tick {
protected:
    static int trader(float x, float y) { return FlottaNew("Trader", 9, 10101, x, y, 0.0f); }
};

TEST_F(Traders, DockingPaysTheOwnerOfTheNearestPlanetAndHidesTheTraderWhereItStood) {
    // With a bonus, race 1 gets 15000 for its one market and race 3 gets 30000 for each of two.
    // The second bonus building adds nothing, and without a market the bonus has nothing to raise.
    const struct {
        const char* what;
        int income48, bonus49;
        int race;
        int32_t paid;
    } cases[] = {
        {"two markets, a bonus, race 3", 2, 1, 3, 60000},
        {"two bonuses count once", 1, 2, 1, 15000},
        {"no market", 0, 1, 3, 0},
    };
    for (const auto& c : cases) {
        Legacy_ResetAll();
        build_world_fixture();
        PlayerFaj[1] = uint8_t(c.race); // a human owner: no difficulty factor on income
        for (int i = 0; i < c.income48; ++i) active_building(1, 48);
        for (int i = 0; i < c.bonus49; ++i) active_building(1, 49);
        IdoSpeedSzorzo = 1;
        rndold(14, 0, 100); // the first draw of a fresh stream is 0: the trader would leave at once
        const double before = MoneyMennyi(1, 0);
        // The stopping point beside planet 1 is (100, 102), only 0.2 away, so this step docks. The
        // x of 99.8 checked below shows that the trader is hidden where it stood and not moved
        // onto the point.
        const int f = trader(99.8f, 102.0f);
        FlottaMozgat(f, 1, 1, 1.0f, 0.0f);
        Flottak[f].fSebesseg = 1.0f;
        Starmap_FlottaLepes(f);
        EXPECT_EQ(TradeIncomeThisYear[1], c.paid) << c.what;
        EXPECT_DOUBLE_EQ(MoneyMennyi(1, 0) - before, c.paid) << c.what;
        EXPECT_NE(Flottak[f].fAllapot & fHidden, 0) << c.what;
        EXPECT_FLOAT_EQ(Flottak[f].fx, 99.8f) << c.what;
        EXPECT_EQ(Flottak[f].fMozgasTipus, 0) << c.what;
    }
}

TEST_F(Traders, ATraderNeverChoosesAPlanetBeyond900OrOfAnEmpireWithoutTreaty) {
    // From beside the free planet 3: planet 1 lies 920 units away, planet 2 215.
    Bolygok[1].px = -700.0f, Bolygok[1].py = 100.0f;
    // Treaties are set for each pair of empires, so in the first half distance is all that can
    // rule out a planet.
    for (int a = 1; a <= 18; ++a)
        for (int b = 1; b <= 18; ++b) Viszony[a][b].vSzovetsegiAllapot = 3;
    // From beside planet 2 of empire 2: planet 1 of empire 1 (no treaty with 2) and planet 4 of empire 3 (peace).
    auto destinations = [](float x, float y) {
        std::vector<int> chosen;
        for (int run = 0; run < 40; ++run) {
            const int f = trader(x, y);
            Starmap_FlottaLepes(f);
            chosen.push_back(Flottak[f].fMozgasTipus == 1 ? int(Flottak[f].fCelX) : 0);
            FlottaDelete(f);
        }
        return chosen;
    };
    EXPECT_EQ(destinations(200.0f, 290.0f), std::vector<int>(40, 2));

    Bolygok[1].px = 100.0f;
    // The planet count has to grow to 4 as well, or the new planet would lie outside the galaxy.
    HanyBolygo = HanyBolygo2 = 4;
    Bolygok[4].pTulaj = 3, Bolygok[4].px = 420.0f, Bolygok[4].py = 100.0f;
    active_building(1, 50); // a trade port would triple the weight
    Viszony[2][1].vSzovetsegiAllapot = 0;
    // Planet 1 is 200 units away and planet 4 is 120, both well within 900, so only the missing
    // treaty keeps the traders from planet 1.
    EXPECT_EQ(destinations(300.0f, 98.0f), std::vector<int>(40, 4));
}

TEST_F(Traders, ADockedTraderLeavesWithChanceOneIn101AndOnlyAsTheTradersEmpire) {
    for (int a = 1; a <= 18; ++a)
        for (int b = 1; b <= 18; ++b) Viszony[a][b].vSzovetsegiAllapot = 3;
    // Uses up the first draw of the stream, the 0 that would let the trader go at once. Draws run
    // from 0 to 100, which gives the chance of one in 101.
    rndold(14, 0, 100);
    const int docked = trader(300.0f, 0.0f);
    Flottak[docked].fAllapot |= fHidden;
    int steps = 0;
    // The bound ends the loop if the trader never leaves. At one in 101 a step, staying docked for
    // 2000 steps has a chance of about 2 in a thousand million.
    while (steps < 2000 && (Flottak[docked].fAllapot & fHidden)) {
        Starmap_FlottaLepes(docked);
        ++steps;
    }
    EXPECT_GT(steps, 1);
    EXPECT_LT(steps, 2000);
    EXPECT_EQ(Flottak[docked].fMozgasTipus, 1);
    EXPECT_EQ(Flottak[docked].fCelTipus, 1);

    // Without a destination it stands in sight and tries again in every tick.
    const int stuck = trader(300.0f, 0.0f);
    // With no treaty left between the empires there is no planet to choose, so the trader is left
    // visible and without an order.
    for (int a = 1; a <= 18; ++a)
        for (int b = 1; b <= 18; ++b) Viszony[a][b].vSzovetsegiAllapot = 0;
    Starmap_FlottaLepes(stuck);
    EXPECT_EQ(Flottak[stuck].fMozgasTipus, 0);
    EXPECT_EQ(Flottak[stuck].fAllapot & fHidden, 0);

    const int foreign = FlottaNew("Trader", 2, 10102, 300.0f, 0.0f, 0.0f);
    Starmap_FlottaLepes(foreign);
    EXPECT_EQ(Flottak[foreign].fMozgasTipus, 0);
}

// --- Determinism --------------------------------------------------------------------------------------------------

// A scripted small world of movers, attackers, colonisers and traders over 300 ticks.
uint64_t scripted_run() {
    // Starts from a full reset, so that the second run begins with the same world and nothing left
    // over from the first.
    Legacy_ResetAll();
    build_world_fixture();
    IdoSpeedSzorzo = 16;
    for (int e = 1; e <= 3; ++e) {
        develop(e, 33);
        Tervek[e][fixture::HARCOS].tSebesseg = Tervek[e][fixture::KOLONIZALO].tSebesseg = 5.0f;
    }
    EpuletNew(1, 1, true, 0, 0, 0);
    EpuletNew(2, 1, true, 0, 0, 0);
    EpuletNew(2, 48, true, 0, 0, 0);
    // Owners alternate between empires 2 and 3, and targets run through planets 1 to 3. Fleets 0
    // and 3 attack planet 1, one from each empire; the other four only move.
    for (int i = 0; i < 6; ++i) {
        const int f = FlottaNew("Run", uint8_t(2 + i % 2), 0, 50.0f * i, 20.0f * i, 0.0f);
        HajoNew(f, fixture::HARCOS);
        FlottaMozgat(f, i % 3 == 0 ? 2 : 1, 1, float(1 + i % 3), 0.0f);
    }
    const int c = FlottaNew("Settlers", 1, 0, 150.0f, 250.0f, 0.0f);
    HajoNew(c, fixture::KOLONIZALO);
    FlottaMozgat(c, 1, 1, 3.0f, 0.0f);
    Flottak[c].fFlags |= fSpecKolonizalo;
    FlottaNew("Trader", 9, 10101, 250.0f, 100.0f, 0.0f);
    for (int t = 1; t <= 300; ++t) {
        // Time really advances here, unlike in the fixture, so periodic and ordinary ticks mix and
        // speeds are rebuilt from the ships along the way.
        Ido2 = t;
        FRISSIT_Starmap();
    }
    // Taken before the reset, which would wipe the world it describes.
    const uint64_t hash = WorldHash();
    Legacy_ResetAll();
    return hash;
}

TEST(TickDeterminism, TheSameScriptedWorldEndsWithTheSameHash) {
    const uint64_t first = scripted_run();
    // Both runs share one process, so state that survives the reset and still affects the world,
    // such as a position in a random stream, would show up as a different hash.
    EXPECT_EQ(first, scripted_run());
}

} // namespace
