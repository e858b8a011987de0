/*
 * Turns are built from command records, each with a type, a sending empire and its fields, and the
 * space battle has to carry them out or drop them. A record goes into the received turn through
 * replay_turn, MULTIGET_SpaceWar then works through that turn, and the tests read the outcome from
 * the battle slots in spw. The slots, the shown slot's index and pointer, and the turn counter
 * datarecv_ido are globals, so each test sets up the state it depends on. The last test fights a
 * whole battle twice and compares the outcomes.
 */
#include "sources_base/space_battle/spacewar.h"

#include "sources_base/network/multi_link.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "tests/support/space_battle.h"
#include "tests/support/turn_data.h"
#include "tests/support/world_hash.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

using namespace testsupport;

// Slot 0 running and addressed with empire 1's ship 0 and empire 2's ships 1 (a stack of 5) and 2; slot 3
// running with empire 1's ship 0.
class BattleCommands : public combat_test {
protected:
    // The base SetUp has to come first, since the ships are added to the battle s that it
    // prepares.
    void SetUp() override {
        combat_test::SetUp();
        a = armed_ship(s, 1, {64, 64, 5, 0});
        b = armed_ship(s, 2, {70, 64, 5, 0});
        c = combat_ship(s, 2, {80, 64, 5, 0});
        // The stack's member array grows to five entries before darab says 5, so the count never
        // exceeds the array. It comes from calloc because the old one is released with free.
        std::free(ship(b).hajok);
        ship(b).hajok = static_cast<int32_t*>(std::calloc(5, sizeof(int32_t)));
        ship(b).darab = 5;
        SpwC& t = combat_slot(3);
        other = combat_ship(t, 1, {30, 30, 5, 0});
        // Index and pointer name the same slot and are set as a pair.
        AktSpaceWar = 0;
        AktSpaceWarp = &spw[0];
    }
    // The turn counter stays where it is; a test that needs its records in separate turns advances
    // datarecv_ido itself.
    static void replay(std::initializer_list<Bytes> records) {
        replay_turn(records);
        MULTIGET_SpaceWar();
    }
    // A record counts as taken once its tipus is -1, so 0 means the whole turn was consumed,
    // whether the records were applied or dropped.
    static int untaken() {
        int n = 0;
        // The second modulo keeps the index within 0 to 99 for a negative counter too: 250 gives
        // 50, and -1 gives 99 rather than -1.
        for (const MultiIndexTipus& e : datarecv_list[((datarecv_ido % 100) + 100) % 100]->index) n += e.tipus != -1;
        return n;
    }
    int a = 0, b = 0, c = 0, other = 0;
};

TEST_F(BattleCommands, OrdersApplyToTheSendersOwnShips) {
    replay({record(112, 1, {f32(30), f32(6), f32(0), i32(a), i32(0)}),
            record(113, 2, {i32(b), i32(a), i32(0)}),
            record(1103, 2, {i32(c), i32(~1), i32(0), i32(0)}),
            record(119, 2, {i32(80), i32(2), i32(0)})});
    EXPECT_EQ(untaken(), 0);
    EXPECT_EQ(ship(a).parancs, 1);
    // The waypoint is kept as a grid cell, so the ordered point is converted by the battle's own
    // pos2racspos before comparing.
    const PONTTYPE p = {30, 6, 0, 0};
    RACSPONTTYPE cell;
    s.pos2racspos(&p, &cell);
    EXPECT_EQ(ship(a).utpontok[0].x, cell.x);
    EXPECT_EQ(ship(a).utpontok[0].z, cell.z);
    EXPECT_EQ(ship(b).parancs, 3);
    EXPECT_EQ(ship(b).celpont, &ship(a));
    // The mask arrives whole: ~1 has every bit set but the lowest.
    EXPECT_EQ(ship(c).fegyverKapcsolo, ~1);
    EXPECT_EQ(s.oldalak[2].vadaszMod, 80);

    // 1102 fires the mount at once.
    replay({record(1102, 1, {i32(a), i32(b), i32(0), i32(0)})});
    EXPECT_EQ(live_shots(s, 0).size(), 1u);
    EXPECT_GE(ship(a).fegyverek[0].toltes, 106);
}

TEST_F(BattleCommands, ARetreatAppliesToTheSender) {
    // The local player is empire 1 while the order comes from empire 2, so a retreat that went by
    // the local player would turn the wrong ships.
    s.jatekos = 1;
    s.oldalak[2].visszavonulhat = true;
    replay({record(114, 2, {i32(0)})});
    EXPECT_TRUE(ship(b).visszavonul);
    EXPECT_TRUE(ship(c).visszavonul);
    EXPECT_FALSE(ship(a).visszavonul);
}

TEST_F(BattleCommands, DestroyTakesTheWholeStackAndAllweaponsArmsEveryBattle) {
    // Only the sender's own ships: empire 1's destroy of empire 2's stack is dropped, empire 2's own takes it.
    replay({record(118, 1, {i32(0), i32(b)})});
    EXPECT_TRUE(ship(b).hasznalt);
    EXPECT_EQ(ship(b).darab, 5);
    replay({record(118, 2, {i32(0), i32(b)}), record(117, 1)});
    EXPECT_FALSE(ship(b).hasznalt);
    EXPECT_EQ(ship(b).darab, 0);
    // Record 117 names no slot: empire 1's ships in slots 0 and 3 both get weapons, while empire
    // 2's ship c stays at 0.
    EXPECT_EQ(ship(a).fegyverDarab, 20);
    EXPECT_EQ(spw[3].urhajok[other].fegyverDarab, 20);
    EXPECT_EQ(ship(c).fegyverDarab, 0);
}

TEST_F(BattleCommands, ARecordForAnotherSlotLeavesTheShownOneAddressed) {
    replay({record(112, 1, {f32(0), f32(0), f32(0), i32(other), i32(3)})});
    EXPECT_EQ(spw[3].urhajok[other].parancs, 1);
    EXPECT_EQ(AktSpaceWar, 0);
    EXPECT_EQ(AktSpaceWarp, &spw[0]);
}

TEST_F(BattleCommands, RecordsThatDoNotFitTheBattleAreDroppedHarmlessly) {
    // Every ordered comparison with NaN is false, so a check that only asks whether a value is too
    // low or too high would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        Bytes rec;
    } cases[] = {
        {"no such slot", record(112, 1, {f32(0), f32(0), f32(0), i32(a), i32(10)})},
        {"a free slot", record(113, 1, {i32(a), i32(b), i32(5)})},
        {"a negative slot", record(114, 1, {i32(-1)})},
        {"another empire's ship", record(112, 2, {f32(0), f32(0), f32(0), i32(a), i32(0)})},
        {"a ship beyond the slots", record(113, 1, {i32(120), i32(b), i32(0)})},
        {"a target beyond the slots", record(113, 1, {i32(a), i32(-5), i32(0)})},
        {"a point that is no number", record(112, 1, {f32(nan), f32(0), f32(0), i32(a), i32(0)})},
        {"no such gun", record(115, 1, {i32(a), i32(50), i32(0)})},
        {"a gun of another owner", record(116, 2, {i32(0), i32(a), i32(0)})},
        {"destroy beyond the slots", record(118, 1, {i32(0), i32(300)})},
        {"a fighter order for another empire", record(119, 1, {i32(80), i32(2), i32(0)})},
        {"a fighter order above 100", record(119, 2, {i32(101), i32(2), i32(0)})},
        {"no such mount", record(1102, 1, {i32(a), i32(b), i32(7), i32(0)})},
        {"weapons of another empire's ship", record(1103, 1, {i32(b), i32(0), i32(0), i32(0)})},
        {"a field too short", record(113, 1, {i32(a), Bytes{1, 0}, i32(0)})},
        {"a start list of 29 bytes", record(111, 1, {i32(1), Bytes(29, 0)})},
        {"a start list of 5 fleets", record(111, 1, {i32(5), Bytes(30, 0)})},
        {"no empire", record(114, 0, {i32(0)})},
    };
    // Empire 1 gets a real planet gun, so the gun order from empire 2 fails on ownership and not
    // for want of a gun.
    s.bolygoTulaj = 1;
    s.bolygofegyverhozzaad(113, 1, 0, 1);
    const uint64_t before = WorldHash({"spw"});
    // Inside the loop c is the case and hides the fixture's ship c. The hash is compared with the
    // one from before the first case, so a change is not absorbed by the next case.
    for (const auto& c : cases) {
        replay({c.rec});
        EXPECT_EQ(untaken(), 0) << c.name;
        EXPECT_EQ(WorldHash({"spw"}), before) << c.name;
    }
    // Neither the 80 sent by the wrong empire nor the 101 above the limit has replaced the 50.
    EXPECT_EQ(s.oldalak[2].vadaszMod, 50);
    EXPECT_EQ(AktSpaceWar, 0);
}

TEST_F(BattleCommands, TypesWithoutAHandlerAreTakenAndTheRestStillApply) {
    // The two types without a handler come before the move, so stopping at either would leave the
    // ship without its order.
    replay({record(110, 1, {i32(3)}), record(1104, 1), record(112, 1, {f32(0), f32(3), f32(0), i32(a), i32(0)})});
    EXPECT_EQ(untaken(), 0);
    EXPECT_EQ(ship(a).parancs, 1);
}

TEST_F(BattleCommands, ANetworkBattleEndsInTheTurnOfTheLastHumanLeaving) {
    for (int p = 1; p <= 3; ++p) PlayerKi[p] = 1;
    PlayerKi[4] = 2; // a computer player's entry does not matter
    __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__ = 1;
    s.battleOver = true; // the players leave a battle that is over
    // This peer shows the other slot: the end still ends the finished battle's own slot, on every peer alike.
    AktSpaceWar = 3;
    AktSpaceWarp = &spw[3];
    replay({record(1101, 1), record(1101, 2)});
    EXPECT_EQ(__X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__, 1);
    EXPECT_TRUE(s.aktiv);
    // The third player leaves one turn later, so the first two departures must be remembered
    // across turns.
    ++datarecv_ido;
    replay({record(1101, 3)});
    EXPECT_EQ(__X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__, 0);
    EXPECT_FALSE(s.aktiv);
    EXPECT_TRUE(spw[3].aktiv);
}

// Every peer starts its battles from the strategic tick; a start record, which no peer sends, would pull any
// empire's fleets into a battle at a peer's word.
TEST_F(BattleCommands, AStartRecordIsTakenAndOpensNoBattle) {
    // The fixture's running battles are cleared first; otherwise slot 0 would already be active
    // and the check below could not tell.
    Legacy_ResetAll();
    build_world_fixture();
    battle_design(1, 10, 5, 10, {{17, 1}});
    battle_design(2, 10, 5, 10, {{17, 1}});
    const int f1 = battle_fleet(1, 10, 1), f2 = battle_fleet(2, 10, 1);
    // The 30 bytes hold five triples of int16. The first stays zero, the next two carry the fleets
    // with their empires 1 and 2, and the last 12 bytes are zero.
    Bytes list(30, 0);
    const int16_t entries[] = {0, 0, 0, int16_t(f1), 1, 0, int16_t(f2), 2, 0};
    std::memcpy(list.data(), entries, sizeof entries);
    const uint64_t before = WorldHash();
    replay({record(111, 1, {i32(2), list})});
    EXPECT_EQ(untaken(), 0);
    EXPECT_EQ(WorldHash(), before);
    EXPECT_FALSE(spw[0].aktiv);
    EXPECT_NE(AktKepKell, SCREEN_SPACE_BATTLE);
}

// A battle over a defended planet with fighters, fought to its end with orders replayed on the way: two runs of
// one seed end alike, tick for tick and in the galaxy's tables.
TEST(BattleCommandsDeterminism, ABattleWithReplayedOrdersEndsAlikeInTwoRuns) {
    struct Outcome {
        int winner, endTick;
        uint64_t galaxy;
    };
    const auto run = [] {
        Legacy_ResetAll();
        build_world_fixture();
        // The fixed seed is set before the designs, the fleets and the battle are made, so both
        // runs draw the same random numbers from there on.
        RandomInit(2024);
        battle_design(1, 10, 5, 6, {{17, 2}, {24, 1}, {39, 1}});
        battle_design(1, 11, 2, 5, {}, true, 2, 3);
        battle_design(2, 10, 9, 6, {{18, 1}, {65, 1}, {64, 1}});
        const int a = battle_fleet(1, 10, 5), b = battle_fleet(2, 10, 3);
        battle_fighters(a, 11, 10);
        for (int e = 1; e <= 2; ++e) PlayerKi[e] = 2;
        Viszony[1][2].vSzovetsegiAllapot = Viszony[2][1].vSzovetsegiAllapot = 1;
        battle_start({a, b}, 2);
        const int slot = SpaceWar_NewBattle();
        EXPECT_EQ(slot, 0);
        SpwC& s = spw[0];
        int turn = 0;
        // The cap of 60000 ticks stops a battle that never finishes, and the endTick check below
        // then fails.
        while (!s.battleOver && s.lepesSzamlalo < 60000) {
            s.SpaceWarFrissit();
            if (s.lepesSzamlalo % 500 != 0) continue;
            // Every 500 ticks a turn: empire 1 sends its first living ship at empire 2's first, empire 2 moves one.
            int mine = -1, theirs = -1;
            // Counting down leaves the lowest used slot of each empire: with ships in 1 and 4, the
            // 4 is overwritten by 1. An empire without ships keeps -1.
            for (int i = s.shipSlots() - 1; i >= 0; --i) {
                if (!s.urhajok[i].hasznalt) continue;
                if (s.urhajok[i].tulaj == 1) mine = i;
                if (s.urhajok[i].tulaj == 2) theirs = i;
            }
            ++datarecv_ido;
            // The orders vary with the turn but repeat exactly in each run: turn 9 moves to 20,
            // and turn 8 sends 104 % 101 = 3, which stays within the limit of 100.
            replay_turn({record(113, 1, {i32(mine), i32(theirs), i32(0)}),
                         record(112, 2, {f32(0), f32(float(turn % 7) * 10), f32(0), i32(theirs), i32(0)}),
                         record(119, 1, {i32(turn * 13 % 101), i32(1), i32(0)})});
            MULTIGET_SpaceWar();
            ++turn;
        }
        // Winner and tick are copied before SpaceWarVege closes the battle; the hash is taken
        // after it, so it includes what the ending writes to the galaxy.
        Outcome o{s.gyoztes, s.lepesSzamlalo, 0};
        s.SpaceWarVege();
        o.galaxy = WorldHash();
        Legacy_ResetAll();
        return o;
    };
    const Outcome first = run();
    // Without a winner and an end before the cap, two unfinished battles could agree and prove
    // nothing.
    EXPECT_NE(first.winner, 0);
    EXPECT_LT(first.endTick, 60000);
    const Outcome second = run();
    EXPECT_EQ(second.winner, first.winner);
    EXPECT_EQ(second.endTick, first.endTick);
    EXPECT_EQ(second.galaxy, first.galaxy);
}

} // namespace
