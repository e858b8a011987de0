#include "sources_base/space_battle/spacewar_result.h"

#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar_battles.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/ground_battle.h"
#include "tests/support/legacy_files.h"
#include "tests/support/mouse_buttons.h"
#include "tests/support/space_battle.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace testsupport;

// Slot 0 running with the local player's empire 1; empire 3 is not at war with it.
class BattleResult : public combat_test {
  protected:
    void SetUp() override {
        combat_test::SetUp();
        s.jatekos = 1;
        s.haboru[1][3] = s.haboru[3][1] = 2;
    }
    int unit(int owner) { return s.AddUjUrhajo(1, 0x8000, owner, 0, 0, -1, -1); }
};

// What each side brought and lost, counted as the battle goes, in a battle over the enemy's planet set up as the
// galaxy map starts one: ships and space bases destroyed count for the empire they came from, one member of a stack
// counts its own strength once (the tactics' own tally counts the stack whole: the player read strength lost that
// way), fighter craft count their strength as they fall, the planet's gun is the planet owner's, a ship or fighter
// record that flies off counts as no loss, and the columns gather the player's, the enemies' and the others'
// empires.
TEST_F(BattleResult, EachSideShowsWhatItBroughtAndLostAndItsStrength) {
    world_test::SetUp();
    battle_design(1, 10, 5, 100, {}, false, 5, 30);
    battle_design(2, 11, 5, 100, {}, false, 5, 50);
    battle_design(2, 12, 78, 500, {}, false, 5, 70); // the space bases
    battle_design(2, 13, 2, 5, {}, true, 2, 7);      // fighter craft
    battle_design(3, 14, 5, 100, {}, false, 5, 60);
    Bolygok[2].pTulaj = 2;
    Bolygok[2].pSpBaseHany = 2;
    Bolygok[2].pSpBase[1] = Bolygok[2].pSpBase[2] = 12;
    int gun_type = 0;
    for (int t = 1; t <= 55 && !gun_type; ++t)
        if (EpuletekLeiro[t].Talalmany == 113) gun_type = t;
    const int building = EpuletNew(2, gun_type, true, 10, 10, 0);
    Epuletek[2][building].buildingState |= eAktiv;
    const int enemy = battle_fleet(2, 11, 1);
    battle_fighters(enemy, 13, 6);
    battle_start({battle_fleet(1, 10, 3), enemy, battle_fleet(3, 14, 1)}, 2);
    const int slot = SpaceWar_NewBattle();
    ASSERT_GE(slot, 0);
    SpwC& b = spw[slot];
    b.haboru[1][3] = b.haboru[3][1] = 2;
    const auto record = [&](int owner, bool base) -> urhajotipus& {
        for (int i = 0; i < b.shipSlots(); ++i)
            if (b.urhajok[i].hasznalt && b.urhajok[i].tulaj == owner && (b.urhajok[i].hajok[0] < 0) == base)
                return b.urhajok[i];
        ADD_FAILURE() << "no record of empire " << owner;
        return b.urhajok[0];
    };
    urhajotipus& stack = record(1, false);
    ASSERT_EQ(stack.darab, 3) << "the player's three ships stand as one stack";
    b.felrobban(&stack, 1, nullptr, true, true);
    EXPECT_EQ(b.oldalak[1].veszteseg, 90) << "the tactics count the stack's strength before the member went";
    // A raider taken over by the player and then destroyed is still the raiders' loss.
    urhajotipus& raider = record(2, false);
    raider.tulaj = 1;
    b.felrobban(&raider, 0, nullptr, true, true);
    b.felrobban(&record(2, true), 0, nullptr, true, true);
    b.felrobban(&record(3, false), 0, nullptr, false, false);
    ASSERT_EQ(b.vadaszDarab, 6) << "a record a craft";
    b.VadaszRobban(&b.vadaszok[0], 1, true, true);
    b.VadaszRobban(&b.vadaszok[1], 1, true, true);
    b.VadaszRobban(&b.vadaszok[2], 1, false, false);
    // The gun's building shot down.
    ASSERT_EQ(b.bolygoFegyverDarab, 1);
    lovedektipus shot{};
    shot.celpont = &b.bolygoFegyverek[0];
    shot.fegyver = 0;
    shot.fegyverRekord = &fegyverek[0];
    shot.param = 1;
    shot.szorzo = 1e6f;
    b.FoldTalalat(&shot);
    ASSERT_EQ(b.bolygoFegyverek[0].building, 0) << "the gun destroyed";

    const int gun = TalalmanyokrEro[113];
    const spacewar_result_t r = SpaceWarResult(b);
    const struct {
        const char* side;
        spacewar_result_side_t want;
    } columns[] = {{"the player's", {3, 1, 0, 0, 0, 0, 0, 0, 90, 30}},
                   {"the enemies'", {1, 1, 2, 1, 6, 2, 1, 1, 50 + 140 + 42 + gun, 50 + 70 + 14 + gun}},
                   {"the others'", {1, 0, 0, 0, 0, 0, 0, 0, 60, 0}}};
    for (int c = 0; c < 3; ++c) {
        const spacewar_result_side_t& got = r.sides[c];
        const spacewar_result_side_t& want = columns[c].want;
        for (int row = 0; row < 10; ++row)
            EXPECT_EQ(got.*SPACEWAR_RESULT_ROWS[row], want.*SPACEWAR_RESULT_ROWS[row])
                << columns[c].side << ", row " << row;
    }
    EXPECT_TRUE(r.others);
    for (int row = 0; row < 10; ++row) EXPECT_TRUE(r.shown[row]) << "row " << row;
    // A new battle in the slot starts its count afresh.
    ASSERT_TRUE(b.InitSpaceWar());
    EXPECT_EQ(SpaceWarResult(b).sides[0].ships_in, 0);
    EXPECT_EQ(SpaceWarResult(b).sides[1].strength_lost, 0);
}

// The table shows the ships and the strength always, the space bases, the fighters and the planet's guns where any
// side brought some; a taller table makes the panel taller, and it stays between the captions under the top bar and
// the control bar.
TEST_F(BattleResult, TheTableShowsTheRowsOfWhatFoughtOnAPanelThatHoldsThem) {
    const struct {
        const char* name;
        spacewar_result_side_t own, enemy;
        bool shown[5]; // ships, bases, fighters, guns, strength
    } cases[] = {
        {"ships alone", {2, 1, 0, 0, 0, 0, 0, 0, 60, 30}, {3, 3, 0, 0, 0, 0, 0, 0, 110, 110}, {1, 0, 0, 0, 1}},
        {"a gun alone over the player's planet", {0, 0, 0, 0, 0, 0, 1, 1, 15, 15}, {3, 0, 0, 0, 0, 0, 0, 0, 110, 0},
         {1, 0, 0, 1, 1}},
        {"everything", {1, 0, 2, 0, 5, 1, 1, 0, 99, 9}, {1, 1, 0, 0, 0, 0, 0, 0, 30, 30}, {1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [empire, side] : {std::pair{1, c.own}, std::pair{2, c.enemy}}) {
            oldaltipus& o = s.oldalak[empire];
            o.shipsIn = side.ships_in, o.shipsLost = side.ships_lost, o.basesIn = side.bases_in;
            o.basesLost = side.bases_lost, o.fightersIn = side.fighters_in, o.fightersLost = side.fighters_lost;
            o.gunsIn = side.guns_in, o.gunsLost = side.guns_lost, o.strengthIn = side.strength_in;
            o.strengthLost = side.strength_lost;
        }
        const spacewar_result_t r = SpaceWarResult(s);
        for (int pair = 0; pair < 5; ++pair) {
            EXPECT_EQ(r.shown[2 * pair], c.shown[pair]) << "pair " << pair;
            EXPECT_EQ(r.shown[2 * pair + 1], c.shown[pair]) << "pair " << pair;
        }
        int rows = 0;
        for (bool shown : r.shown) rows += shown;
        const spacewar_result_layout_t l = SpaceWarResultLayout(r);
        EXPECT_GE(l.y, 60) << "below the captions";
        EXPECT_LE(l.y + l.h, 386) << "above the control bar";
        EXPECT_LE(l.first_row_y + rows * l.ROW_STEP, l.go_on_y - 4) << "the rows above the line that asks for a click";
    }
}

// A battle in which the player has no ship to move says so, and whether his planet's guns fight it; while he has
// a ship there, once the battle is over, and in a battle he does not fight in it says nothing.
TEST_F(BattleResult, ABattleWithoutAShipOfThePlayersSaysSo) {
    const struct {
        const char* name;
        bool own_ship, own_fighters, own_planet_gun, enemy_planet_gun, over;
        int caption;
    } cases[] = {
        {"the player's planet's gun alone", false, false, true, false, false, 50},
        {"the player's fighters alone", false, true, false, false, false, 51},
        {"a ship of the player's", true, false, true, false, false, 0},
        {"the battle over", false, false, true, false, true, 0},
        {"the player not in it", false, false, false, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        combat_slot();
        s.jatekos = 1;
        unit(2);
        if (c.own_ship) unit(1);
        if (c.own_fighters) s.AddUjVadasz(1, 0, 1, 0, 0, 3, 1);
        if (c.own_planet_gun || c.enemy_planet_gun) {
            s.bolygo = 1;
            s.bolygoTulaj = c.own_planet_gun ? 1 : 3;
            s.bolygofegyverhozzaad(113, 1, 0, 1);
        }
        s.resztvevobirodalmakujraszamol();
        s.battleOver = c.over;
        EXPECT_EQ(SpwNothingToCommand(s), c.caption);
    }
}

// The ships each side brought are its fleets' ships however often the player chooses a formation before the
// battle: a choice places the side anew, and each once counted its ships in again (ten ships and one change read
// "Ships 20"). More ships than the formation's slots stand in stacks, and those count by their members.
TEST_F(BattleResult, TheShipsBroughtInAreTheFleetsHoweverOftenAFormationIsChosen) {
    const struct {
        const char* name;
        int ships;   // the player's fleet; the raiders bring three
        int changes; // formations chosen after the first placement, felallas2 on
    } cases[] = {{"no change", 10, 0}, {"one change", 10, 1}, {"two changes", 12, 2}, {"stacked, four changes", 16, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world_test::SetUp();
        LegacyDataDir data;
        // Six slots of the smallest kind in a row, a row farther from the centre in each file.
        for (int n = 1; n <= 5; ++n) {
            std::vector<felallashely> slots;
            for (int k = 0; k < 6; ++k) slots.push_back(formation_slot(34 + 12 * k, 64 - 8 * n, 5, 0));
            write_formation(data, "felallas" + std::to_string(n), formation_file(slots));
        }
        battle_design(1, 10, 5, 100);
        battle_design(2, 10, 5, 100);
        battle_start({battle_fleet(1, 10, c.ships), battle_fleet(2, 10, 3)});
        const int slot = SpaceWar_NewBattle();
        ASSERT_GE(slot, 0);
        SpwC& b = spw[slot];
        ASSERT_EQ(b.jatekos, 1);
        ASSERT_TRUE(b.felallasValasztas) << "the formation choice is offered";
        for (int n = 2; n <= c.changes + 1; ++n) ASSERT_TRUE(b.loadfelallas(("felallas" + std::to_string(n)).c_str()));
        int members = 0;
        for (int i = 0; i < b.shipSlots(); ++i)
            if (b.urhajok[i].hasznalt && b.urhajok[i].tulaj == 1) members += b.urhajok[i].darab;
        EXPECT_EQ(members, c.ships) << "the player's ships on the field";
        const spacewar_result_t r = SpaceWarResult(b);
        EXPECT_EQ(r.sides[0].ships_in, c.ships) << "the player's ships brought in";
        EXPECT_EQ(r.sides[1].ships_in, 3) << "the raiders'";
    }
}

TEST_F(BattleResult, TheTitleSaysWhoWonForThePlayer) {
    unit(1), unit(2);
    const struct {
        int winner;
        int title;
    } cases[] = {{1, 30}, {2, 31}, {3, 32}, {0, 32}};
    for (const auto& c : cases) {
        s.gyoztes = c.winner;
        const spacewar_result_t r = SpaceWarResult(s);
        EXPECT_EQ(r.title, c.title) << "winner " << c.winner;
        EXPECT_EQ(r.winner, c.winner);
        EXPECT_FALSE(r.others) << "no third party fought";
    }
}

// The shown battle that ends waits on its result: the tick asks for no screen however long it runs on, and the
// player's press or key asks for the galaxy map once. A battle nobody shows never waits.
TEST_F(BattleResult, TheEndWaitsForThePlayerToGoOn) {
    const struct {
        const char* how;
        void (*go_on)(SpwC&);
    } ways[] = {
        {"a left press", [](SpwC& b) { press(320, 240), Mouse_Lenyom_Bal = true, b.main(); }},
        {"a right press", [](SpwC& b) { press(320, 240, false), Mouse_Lenyom_Jobb = true, b.main(); }},
        {"a key", [](SpwC&) { SpaceWarKeyboardHandler(SDLK_SPACE, ' ', true); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        combat_slot();
        s.jatekos = 1;
        s.latszik = true;
        SpaceWar_Aktival(0);
        AktKep = SCREEN_SPACE_BATTLE;
        AktKepKell = 0;
        Atlepes = false;
        unit(1);
        const int raider = unit(2);
        s.SpaceWarFrissit();
        ASSERT_FALSE(s.battleOver);
        s.felrobban(&s.urhajok[raider], 0, nullptr, true, true);
        for (int t = 0; t < 300; ++t) s.SpaceWarFrissit();
        ASSERT_TRUE(s.battleOver);
        EXPECT_TRUE(SpaceWarResultShown(s));
        EXPECT_EQ(AktKepKell, 0) << "no screen asked for while the result is read";
        hold(320, 240);
        Mouse_Lenyom_Bal = Mouse_Lenyom_Jobb = false;
        s.main();
        EXPECT_EQ(AktKepKell, 0) << "a frame without input keeps the result";
        way.go_on(s);
        EXPECT_EQ(AktKepKell, SCREEN_GALAXY_MAP);
        release(320, 240);
        Mouse_Lenyom_Bal = Mouse_Lenyom_Jobb = false;
        s.latszik = false;
        AktKepKell = 0;
    }
    combat_slot();
    unit(1);
    s.SpaceWarFrissit();
    EXPECT_TRUE(s.battleOver);
    EXPECT_FALSE(SpaceWarResultShown(s)) << "a battle nobody shows";
    EXPECT_FALSE(s.vegeKepernyo);
    AktKep = 0;
}

// A battle over the player's planet that the attacker wins with troops aboard starts the ground battle there on its
// last tick, and that asks for the colony screen: the player still reads the battle's result first (it once went
// straight on, and the battle's end was never shown), and going on from it opens the planet's colony while its
// ground battle is undecided, the galaxy map once it is decided.
TEST_F(BattleResult, TheGroundBattleThatFollowsOpensAfterTheResult) {
    const struct {
        const char* name;
        bool decided_first; // the ground battle is decided before the player goes on
        int next, planet;   // the screen and planet asked for then
    } cases[] = {{"undecided", false, SCREEN_COLONY, 1}, {"decided meanwhile", true, SCREEN_GALAXY_MAP, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world_test::SetUp();
        combat_slot();
        install_terrain(nullptr);
        s.jatekos = 1;
        s.latszik = true;
        SpaceWar_Aktival(0);
        AktKep = SCREEN_SPACE_BATTLE;
        AktKepKell = AktPlanetKell = 0;
        Atlepes = false;
        ASSERT_EQ(EN, 1);
        ASSERT_EQ(Bolygok[1].pTulaj, 1) << "planet 1 is the player's";
        battle_design(2, 20, 5, 100);
        const int invaders = battle_fleet(2, 20, 1);
        Flottak[invaders].fHanyTank = 2;
        s.flottak[0] = {"Invaders", 2, 2, invaders, 0, 0, 0};
        s.flottaDarab = 1;
        s.bolygo = 1;
        s.bolygoTulaj = 1;
        s.foldiHarcElott = true;
        set_ground_battle(1, true);
        const int defender = unit(1);
        unit(2);
        s.SpaceWarFrissit();
        ASSERT_FALSE(s.battleOver);
        s.felrobban(&s.urhajok[defender], 0, nullptr, true, true);
        for (int t = 0; t < 300 && !s.battleOver; ++t) s.SpaceWarFrissit();
        ASSERT_TRUE(s.battleOver);
        ASSERT_TRUE(s.foldiHarcIndult) << "the ground battle started";
        EXPECT_TRUE(SpaceWarResultShown(s)) << "the result is shown";
        EXPECT_EQ(AktKepKell, 0) << "the colony waits while the result is read";
        for (int t = 0; t < 50; ++t) s.SpaceWarFrissit();
        EXPECT_EQ(AktKepKell, 0) << "however long it is read";
        if (c.decided_first) set_ground_battle(1, false);
        SpaceWarKeyboardHandler(SDLK_SPACE, ' ', true);
        EXPECT_EQ(AktKepKell, c.next);
        EXPECT_EQ(AktPlanetKell, c.planet);
        s.latszik = false;
        AktKepKell = AktPlanetKell = 0;
    }
    AktKep = 0;
}

} // namespace
