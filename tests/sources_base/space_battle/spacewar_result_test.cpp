#include "sources_base/space_battle/spacewar_result.h"

#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar_battles.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/world/inter.h"
#include "tests/support/ground_battle.h"
#include "tests/support/legacy_files.h"
#include "tests/support/mouse_buttons.h"
#include "tests/support/space_battle.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <string>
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

// What each side brought and lost, counted as the battle goes: ships destroyed count for the empire they came
// from, a ship or fighter record that flies off counts as no loss, and the columns gather the player's, the enemies'
// and the others' empires.
TEST_F(BattleResult, EachSideShowsWhatItBroughtAndLost) {
    const int mine[3] = {unit(1), unit(1), unit(1)};
    const int raiders[2] = {unit(2), unit(4)};
    const int ally = unit(3);
    s.AddUjVadasz(2, 0, 2, 0, 0, 6, 2);
    // A raider taken over by the player and then destroyed is still the raiders' loss.
    s.urhajok[raiders[0]].tulaj = 1;
    for (int i : {mine[0], raiders[0], raiders[1]}) s.felrobban(&s.urhajok[i], 0, nullptr, true, true);
    s.felrobban(&s.urhajok[ally], 0, nullptr, false, false);
    s.VadaszRobban(&s.vadaszok[0], 2, true, true);
    s.VadaszRobban(&s.vadaszok[1], 3, false, false);
    s.oldalak[1].veszteseg = 5, s.oldalak[2].veszteseg = 30, s.oldalak[4].veszteseg = 12;

    const spacewar_result_t r = SpaceWarResult(s);
    const struct {
        const char* side;
        spacewar_result_side_t want;
    } columns[] = {{"the player's", {3, 1, 0, 0, 5}}, {"the enemies'", {2, 2, 6, 2, 42}}, {"the others'", {1, 0, 0, 0, 0}}};
    for (int c = 0; c < 3; ++c) {
        const spacewar_result_side_t& got = r.sides[c];
        const spacewar_result_side_t& want = columns[c].want;
        for (int spacewar_result_side_t::*row : SPACEWAR_RESULT_ROWS)
            EXPECT_EQ(got.*row, want.*row) << columns[c].side;
    }
    EXPECT_TRUE(r.others);
    // A new battle in the slot starts its count afresh.
    ASSERT_TRUE(s.InitSpaceWar());
    EXPECT_EQ(SpaceWarResult(s).sides[0].ships_in, 0);
    EXPECT_EQ(SpaceWarResult(s).sides[1].fighters_lost, 0);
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
