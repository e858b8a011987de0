#include "sources_base/galaxy/starmap_battle.h"
#include "sources_base/galaxy/battle_news.h"
#include "sources_base/messages/messages.h"
#include "tests/support/story_probe.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/computer/mi.h"
#include "sources_base/diplomacy/diplomac_menu.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/information/info_charts.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_scripts.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_world.h"
#include "tests/support/world_hash.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Battle slots holding a battle: a battle start that opens the screen puts the fleets into one.
int running_battles() {
    int n = 0;
    for (const SpwC& s : spw) n += s.aktiv ? 1 : 0;
    return n;
}

using namespace testsupport;

// The fixture world; designs 7 to 10 of every empire are ships whose attack and hit points the tests set.
class Battle : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        Lang = 1;
        for (int e = 1; e <= 3; ++e)
            for (int d = 7; d <= 10; ++d) make_design(e, d, 5);
    }
    // Design d of empire e strikes with attack and has hp x 30 hit points in battle.
    static int ship(int e, int d, int attack, int hp) {
        Tervek[e][d].tEro = attack;
        Tervek[e][d].tHP = hp;
        return d;
    }
    static int fleet(int owner, float x, float y, std::initializer_list<int> designs) {
        const int f = FlottaNew("Battle", owner, 0, x, y, 0.0f);
        for (int d : designs) HajoNew(f, d);
        return f;
    }
    static int ships_of(int f) {
        int n = 0;
        for (int h = 1; h <= OsszHanyHajo; ++h) n += Hajok[h].hTerv != SZABAD_TERV && Hajok[h].hFlotta == f;
        return n;
    }
    // Moves stream 7 on by n draws: another start of the same battle.
    static void draws(int n) {
        for (int i = 0; i < n; ++i) rndold(7, 0, 100);
    }
    static std::string last_log_line() { return std::string(static_cast<const char*>(Szovegek[7])); }
};

TEST_F(Battle, TheStrongerShipSurvivesUndamagedWhateverTheStart) {
    for (int start = 0; start < 6; ++start)
        for (bool strongAttacks : {true, false}) {
            Legacy_ResetAll();
            SetUp();
            draws(start);
            const int strong = fleet(2, 0, 0, {ship(2, 7, 10, 2)}); // 60 hit points
            const int weak = fleet(3, 0, 0, {ship(3, 7, 10, 1)});   // 30
            const int a = strongAttacks ? strong : weak, d = strongAttacks ? weak : strong;
            EXPECT_EQ(SimulateSpBattle(a, d, 0), 2) << start;
            EXPECT_EQ(ships_of(strong), 1);
            EXPECT_EQ(Flottak[strong].fOsszHP, 2);
            EXPECT_EQ(Flottak[weak].fTulaj, SZABAD_FLOTTA) << start;
            EXPECT_EQ(StoryFlottak[strongAttacks ? 0 : 1].allapot, 3);
            EXPECT_EQ(StoryFlottak[strongAttacks ? 1 : 0].allapot, 1);
            EXPECT_EQ(CTF_value[strongAttacks ? 2 : 1], 10); // the weak side lost its whole strength
            EXPECT_EQ(CTF_value[strongAttacks ? 1 : 2], 0);
        }
}

TEST_F(Battle, OneStrikeSpillsOverOntoNewTargetsUntilItsDamageIsSpent) {
    const int striker = fleet(2, 0, 0, {ship(2, 7, 100, 100)});
    const int three = fleet(3, 0, 0, {ship(3, 7, 1, 1), 7, 7}); // 3 x 30 hit points
    EXPECT_EQ(SimulateSpBattle(striker, three, 0), 2);
    EXPECT_EQ(Flottak[three].fTulaj, SZABAD_FLOTTA);
    Story_SpaceBattleFinishedCheck(); // as the end of the strategic tick does
    ASSERT_EQ(Story_SpaceBattleFinishedLog.size(), 1u);
    EXPECT_EQ(Story_SpaceBattleFinishedLog[0][1].eroKezdet, 3);
    EXPECT_EQ(Story_SpaceBattleFinishedLog[0][1].ero, 0);
    EXPECT_EQ(Story_SpaceBattleFinishedLog[0][0].ero, 100); // the world keeps no damage
}

TEST_F(Battle, FightersAgainstGunsIsAStalemateTheGunsWinAndTheFightersArePushedHome) {
    const int gun = EpuletNew(2, 28, true, 0, 0, 0);
    ASSERT_GT(gun, 0);
    Epuletek[2][gun].buildingState |= eAktiv;
    const int fighters = FlottaNew("Wing", 1, 0, 300.0f, 80.0f, 0.0f);
    ASSERT_TRUE(TankNew(fighters, fixture::VADASZ, 3));
    MiBirodalomKozeppontX[1] = 300, MiBirodalomKozeppontY[1] = 0;
    BolygoMennyiIonGunEro[2] = 7;
    const int32_t power = Flottak[fighters].fOsszEro, hp = Flottak[fighters].fOsszHP;
    EXPECT_EQ(SimulateSpBattle(fighters, 0, 2), 2);
    EXPECT_EQ(StoryFlottak[0].allapot, 2);
    EXPECT_EQ(StoryFlottak[1].allapot, 3);
    EXPECT_EQ(StoryFlottak[1].tulaj, 2);
    EXPECT_EQ(Flottak[fighters].fHanyVadasz, 3);
    EXPECT_EQ(Epuletek[2][gun].eTipus, 28);
    EXPECT_NEAR(Flottak[fighters].fy, 74.0f, 1e-3);
    EXPECT_EQ(last_log_line(), "You (pwr:" + std::to_string(power) + " HP:" + std::to_string(hp) +
                                   ") have been defeated by " + static_cast<const char*>(Birodalom_Nev[2]));
}

TEST_F(Battle, TheReportNamesTheLocalPlayersSideAndIsWrittenOnlyInEnglish) {
    const int own = fleet(1, 0, 0, {ship(1, 7, 10, 2)});
    const int enemy = fleet(3, 0, 0, {ship(3, 7, 10, 1)});
    SimulateSpBattle(enemy, own, 0);
    EXPECT_EQ(last_log_line(), std::string(static_cast<const char*>(Birodalom_Nev[3])) +
                                   " (pwr:10 HP:1) has been defeated by our forces (pwr:10 HP:2).");
    EXPECT_EQ(SzovegSzin[7], 7); // the defender kept its ships
    const std::string before = last_log_line();
    Lang = 2;
    const int again = fleet(3, 0, 0, {7});
    SimulateSpBattle(again, own, 0);
    EXPECT_EQ(last_log_line(), before);
}

TEST_F(Battle, ADestroyedSpaceBaseLeavesNoGapInThePlanetsList) {
    bool middleOnly = false;
    for (int start = 0; start < 30 && !middleOnly; ++start) {
        Legacy_ResetAll();
        SetUp();
        draws(start);
        const int strongBase = ship(2, 8, 5, 100), weakBase = ship(2, 9, 0, 1);
        BolygoTipus& b = Bolygok[2];
        b.pSpBaseHany = 3;
        b.pSpBase[1] = int16_t(strongBase), b.pSpBase[2] = int16_t(weakBase), b.pSpBase[3] = int16_t(strongBase);
        const int raider = fleet(1, 300, 100, {ship(1, 7, 30, 2)});
        SimulateSpBattle(raider, 0, 2);
        if (b.pSpBaseHany != 2) continue;
        middleOnly = true;
        EXPECT_EQ(b.pSpBase[1], strongBase);
        EXPECT_EQ(b.pSpBase[2], strongBase);
        EXPECT_EQ(b.pSpBase[3], 0);
    }
    EXPECT_TRUE(middleOnly);
}

TEST_F(Battle, WithoutAttackOnEitherSideNothingHappensAndTheAttackerKeepsTheField) {
    const int a = fleet(2, 0, 0, {ship(2, 7, 0, 1)});
    const int d = fleet(3, 0, 0, {ship(3, 7, 0, 1)});
    EXPECT_EQ(SimulateSpBattle(a, d, 0), 2);
    EXPECT_EQ(ships_of(a) + ships_of(d), 2);
    EXPECT_EQ(StoryFlottak[0].allapot, 3);
    // A negative fleet index does nothing.
    Story_SpaceBattleFinishedCheck();
    Story_SpaceBattleFinishedLog.clear();
    EXPECT_EQ(SimulateSpBattle(-1, d, 0), 0);
    EXPECT_EQ(SimulateSpBattle(a, -1, 0), 0);
    Story_SpaceBattleFinishedCheck();
    EXPECT_TRUE(Story_SpaceBattleFinishedLog.empty());
}

TEST_F(Battle, ALoserIsPushedSixUnitsTowardItsEmpiresCentre) {
    const int f = fleet(2, 100.0f, 100.0f, {7});
    MiBirodalomKozeppontX[2] = 100, MiBirodalomKozeppontY[2] = 200;
    EXPECT_NEAR(FlottaArrebPakol(f), 106.0f, 1e-3);
    EXPECT_FLOAT_EQ(Flottak[f].fx, 100.0f);
    Flottak[f].fy = 100.0f;
    MiBirodalomKozeppontX[2] = 400, MiBirodalomKozeppontY[2] = 500;
    FlottaArrebPakol(f);
    EXPECT_NEAR(Flottak[f].fx, 100.0f + 6.0f * 0.6f, 1e-3);
    FlottaDelete(f);
    EXPECT_EQ(FlottaArrebPakol(f), 0.0f);
}

// A battle of five against five with mixed strengths from a fresh world.
uint64_t mixed_battle() {
    Legacy_ResetAll();
    build_world_fixture();
    for (int e = 2; e <= 3; ++e)
        for (int d = 7; d <= 10; ++d) {
            make_design(e, d, 5);
            Tervek[e][d].tEro = 3 * d - e;
            Tervek[e][d].tHP = d - 6 + e;
        }
    const int attacker = FlottaNew("A", 2, 0, 0, 0, 0.0f), defender = FlottaNew("D", 3, 0, 0, 0, 0.0f);
    for (int i = 0; i < 5; ++i) {
        HajoNew(attacker, 7 + i % 4);
        HajoNew(defender, 10 - i % 4);
    }
    SimulateSpBattle(attacker, defender, 0);
    const uint64_t hash = WorldHash();
    Legacy_ResetAll();
    return hash;
}

TEST(BattleDeterminism, TheSameStreamsGiveTheSameBattle) { EXPECT_EQ(mixed_battle(), mixed_battle()); }

// --- Battle starts ------------------------------------------------------------------------------------------------

class BattleStart : public Battle {
protected:
    void SetUp() override {
        Battle::SetUp();
        std::vector<std::string> lines;
        for (int n : {11, 12, 15, 16, 17, 18, 22, 23, 24, 25}) lines.push_back("00" + std::to_string(n) + " line");
        data.write_text("uzenet.txt", crlf_lines(lines));
    }
    std::vector<int> ticker() const {
        std::vector<int> numbers;
        for (int i = 1; i <= UzenetekDb; ++i) numbers.push_back(ScrollUzenetek[i].szam);
        return numbers;
    }
    LegacyDataDir data;
};

TEST_F(BattleStart, AnOverwhelmingAttackerIsResolvedAtOnce) {
    const int a = fleet(1, 300, 100, {ship(1, 7, 50, 50)}); // 50 x 50 = 2500
    BolygoMennyiIonGunEro[2] = 5;
    SpaceWarIndit(a, 0, 2); // sqrt(2500.1) / 5.1 = 9.8
    EXPECT_EQ(running_battles(), 0);
    EXPECT_EQ(AktKepKell, 0);
    EXPECT_EQ(ticker(), std::vector<int>{15});
    EXPECT_EQ(BattlesWon[0], 1);
    EXPECT_EQ(spFoldiharcElottiUrharc, 1);
    EXPECT_EQ(spKozeliBolygo, 2);
    EXPECT_EQ(Viszony[1][2].vSzovetsegiAllapot, 1); // the attack is registered: war both ways
    EXPECT_EQ(Viszony[2][1].vSzovetsegiAllapot, 1);
}

TEST_F(BattleStart, AnEvenBattleWithAHumanOpensTheBattleScreen) {
    const int a = fleet(1, 300, 100, {ship(1, 7, 50, 50)});
    const int d = fleet(2, 300, 100, {ship(2, 7, 50, 50)});
    FlottaMozgat(d, 1, 0, 0, 0);
    SpaceWarIndit(a, d, 0);
    EXPECT_EQ(running_battles(), 1);
    EXPECT_EQ(AktKepKell, 11);
    EXPECT_TRUE(IdoPause);
    EXPECT_EQ(Flottak[d].fMozgasTipus, 0);
    EXPECT_EQ(SpWarHanyFlotta, 2);
    EXPECT_EQ(spFlottak[2].flotta, d);
    EXPECT_EQ(spFlottak[2].oldal, 2);
    EXPECT_EQ(spKozeliBolygo, 2); // the defender's planet within 20 joins
    EXPECT_TRUE(ticker().empty());
}

TEST_F(BattleStart, ComputersFightUnseenAndTradersAreNeverOverrun) {
    const int a = fleet(2, 0, 0, {ship(2, 7, 50, 50)});
    const int d = fleet(3, 0, 0, {ship(3, 7, 50, 50)});
    SpaceWarIndit(a, d, 0);
    EXPECT_EQ(running_battles(), 0);
    Story_SpaceBattleFinishedCheck();
    EXPECT_EQ(Story_SpaceBattleFinishedLog.size(), 1u);
    EXPECT_TRUE(ticker().empty());
    EXPECT_EQ(AktKepKell, 0);

    const int strong = fleet(1, 0, 0, {ship(1, 7, 50, 50)});
    const int trader = FlottaNew("Trader", 9, 10101, 0, 0, 0.0f); // no strength: the ratio is far above 5
    SpaceWarIndit(strong, trader, 0);
    EXPECT_EQ(running_battles(), 1);
    EXPECT_EQ(AktKepKell, 11);
}

TEST_F(BattleStart, AnUndefendedPlanetGoesStraightToTheGroundAndAnOverrunTakesIt) {
    const int invader = fleet(1, 300, 100, {fixture::SZALLITO});
    ASSERT_TRUE(TankNew(invader, fixture::TANK, 1));
    Bolygok[2].pTankEro = 0;
    Starmap_BolygoTamadas(invader, 2);
    EXPECT_EQ(running_battles(), 0);
    EXPECT_EQ(StoryProbe_Count(1), 0);
    EXPECT_EQ(Bolygok[2].pHarcbanAll, 0); // resolved unseen at once
    EXPECT_EQ(Flottak[invader].fHanyTank, 1); // the tank landed and came back
    EXPECT_EQ(Bolygok[2].pTulaj, 1);
    EXPECT_EQ(ticker(), std::vector<int>{22});
    EXPECT_EQ(BattlesWon[0], 1);
    Story_GroundBattleFinishedCheck(); // as the end of the strategic tick does
    EXPECT_EQ(Story_GroundBattleFinishedLog, std::vector<bool>{true});
}

TEST_F(BattleStart, ADefendedPlanetFightsInSpaceFirstAndASurvivorLandsItsTroops) {
    const int gun = EpuletNew(2, 28, true, 0, 0, 0); // before the table is read: it may grow the planet's block
    Epuletek[2][gun].buildingState |= eAktiv;
    const int invader = fleet(1, 300, 100, {ship(1, fixture::HARCOS, 500, 500)}); // room for one tank
    ASSERT_TRUE(TankNew(invader, fixture::TANK, 1));
    Bolygok[2].pTankEro = 1000000; // no ground overrun: the colony screen shows it
    Starmap_BolygoTamadas(invader, 2);
    EXPECT_EQ(StoryProbe_Count(1), 1);
    // The gun fell in space: with nobody left to defend it the ground battle is decided as it starts, and a planet
    // without buildings is left to nobody.
    EXPECT_EQ(HanyEpulet[2], 0);
    EXPECT_EQ(Bolygok[2].pTulaj, 0);
    EXPECT_EQ(Flottak[invader].fHanyTank, 1);
    EXPECT_EQ(Viszony[1][2].vSzovetsegiAllapot, 1); // in space, and again (changing nothing) on the ground
}

TEST_F(BattleStart, TheStoryCanForbidTheBattleAndSpareTheAttackersReputationOnce) {
    // A story that sees the start spares the attacker's reputation for that battle only.
    st_TestBlocks[ST_FAMILY_EVERY].push_back([] {
        if (st_SpWarStart(0) && st_vGet(1) == 0) {
            StoryAdat.NoAttackRecord = 1;
            st_vSet(1, 1);
        }
    });
    const int a = fleet(2, 0, 0, {ship(2, 7, 50, 50)});
    const int d = fleet(3, 0, 0, {ship(3, 7, 50, 50)});
    SpaceWarIndit(a, d, 0);
    EXPECT_NE(Viszony[2][3].vSzovetsegiAllapot, 1);
    EXPECT_EQ(StoryAdat.NoAttackRecord, 0);
    const int a2 = fleet(2, 0, 0, {ship(2, 7, 50, 50)});
    const int d2 = fleet(3, 0, 0, {ship(3, 7, 50, 50)});
    SpaceWarIndit(a2, d2, 0);
    EXPECT_EQ(Viszony[2][3].vSzovetsegiAllapot, 1);
    EXPECT_EQ(StoryProbe_Count(1), 2);
    Story_SpaceBattleFinishedCheck();
    const size_t ended = Story_SpaceBattleFinishedLog.size();
    // Story 108's handover forbids the battle: the escort (1082) meeting its trader (1081) is an arrival instead.
    st_lSetToTrue(1081);
    const int escort = fleet(2, 0, 0, {ship(2, 7, 50, 50)});
    const int trader = fleet(3, 0, 0, {ship(3, 7, 50, 50)});
    Flottak[escort].fAzonosito = 1082;
    Flottak[trader].fAzonosito = 1081;
    SpaceWarIndit(escort, trader, 0);
    EXPECT_EQ(Story_SpWarTiltas, 1);
    EXPECT_EQ(StoryEsemeny[0], 1); // the arrival waits for the end of the strategic tick
    EXPECT_EQ(ErkezettFlottaNumber, escort);
    EXPECT_EQ(FleetArrivedCel, trader);
    Story_SpaceBattleFinishedCheck();
    EXPECT_EQ(Story_SpaceBattleFinishedLog.size(), ended);
    SpaceWarIndit(a2, 0, 0); // nobody to fight
    EXPECT_EQ(StoryProbe_Count(1), 2);
}

// --- The player's news of battles ---------------------------------------------------------------------------------

// The messages queued for the local player (empire 1), each its kind and its parameters 1 to 5 as one line.
class BattleNewsTest : public BattleStart {
protected:
    void SetUp() override {
        BattleStart::SetUp();
        Birodalom_Nev[1] = "Blue League";
        Birodalom_Nev[2] = "Red Horde";
        Birodalom_Nev[3] = "Grey Pact";
    }
    // Each message as its kind, then its parameter 0 when set, then 1 to 5 while set.
    static std::vector<std::string> news() {
        std::vector<std::string> out;
        for (int i = 0; i < UzenetekSzama; ++i) {
            const MessageUzenetTipus& u = Uzenetek[i];
            std::string line = std::to_string(u.Fajta);
            if (u.Param[0][0] != 0 && std::strcmp(u.Param[0], "#=#") != 0) line += std::string("|") + u.Param[0];
            for (int k = 1; k <= 5 && std::strcmp(u.Param[k], "#=#") != 0; ++k) line += std::string("|") + u.Param[k];
            out.push_back(line);
        }
        return out;
    }
};

// A space battle settled out of the player's sight leaves more than the ticker's line that goes by: a message
// says why it was settled at once (his side or the other far stronger, or the options' switch), whom he fought,
// whether he won, and what each side lost of the ships and the strength it brought, counted unit by unit as the
// battle fought them: a fleet that vanished lost all its ships. Battles of others tell him nothing.
TEST_F(BattleNewsTest, ASpaceBattleSettledUnseenIsToldWithWhyAndWhatItCostEachSide) {
    const struct {
        const char* name;
        int attacker, defender;   // owners
        int attack, hp;           // the attacker's one ship, which wins; the defender has two of attack 30 and 30 hit
                                  // points
        bool automatic;           // the options' Space battles unseen
        std::string want;         // "" no message
    } cases[] = {
        {"the player sweeps the enemy aside", 1, 2, 500, 500, false, "9401|won|Red Horde|0 of 1|2 of 2|0 of 500|60 of 60"},
        {"the enemy sweeps the player aside", 2, 1, 500, 500, false, "9402|lost|Red Horde|2 of 2|0 of 1|60 of 60|0 of 500"},
        {"the options settle an even battle", 1, 2, 100, 4, true, "9411|won|Red Horde|0 of 1|2 of 2|0 of 100|60 of 60"},
        {"two computer empires", 2, 3, 500, 500, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        DebugData[DEBUG_BATTLE] = c.automatic;
        const int a = fleet(c.attacker, 0, 0, {ship(c.attacker, 7, c.attack, c.hp)});
        const int d = fleet(c.defender, 0, 0, {ship(c.defender, 8, 30, 1), 8});
        SpaceWarIndit(a, d, 0);
        ASSERT_EQ(running_battles(), 0) << "settled at once";
        EXPECT_EQ(news(), c.want.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.want});
        EXPECT_EQ(Flottak[d].fTulaj, SZABAD_FLOTTA) << "the side that lost all its ships is gone";
        TearDown();
    }
}

// Where fighter craft, space bases or a planet's guns fought, a second message counts them, each as the battle
// fought them and as the world lost them: the player's carrier with three fighters against the enemy's planet with
// a space base and a gun.
TEST_F(BattleNewsTest, FightersBasesAndGunsAreCountedInASecondMessage) {
    const int gun = EpuletNew(2, 28, true, 0, 0, 0);
    ASSERT_GT(gun, 0);
    Epuletek[2][gun].buildingState |= eAktiv;
    Bolygok[2].pSpBaseHany = 1;
    Bolygok[2].pSpBase[1] = int16_t(ship(2, 9, 20, 3));
    DebugData[DEBUG_BATTLE] = 1;
    const int own = fleet(1, 300, 100, {ship(1, 7, 300, 300)});
    ASSERT_TRUE(TankNew(own, fixture::VADASZ, 3));
    SpaceWarIndit(own, 0, 2);
    ASSERT_EQ(running_battles(), 0);
    const std::vector<std::string> q = news();
    ASSERT_EQ(q.size(), 2u);
    const int fighters_lost = 3 - (FlottaHasznalt(own) ? Flottak[own].fHanyVadasz : 0);
    const int bases_lost = 1 - Bolygok[2].pSpBaseHany, guns_lost = Epuletek[2][gun].eTipus == 28 ? 0 : 1;
    EXPECT_EQ(q[1], "9412|theirs|Red Horde|" + std::to_string(fighters_lost) + " of 3|none|" +
                        std::to_string(bases_lost) + " of 1|" + std::to_string(guns_lost) + " of 1");
    EXPECT_EQ(SpBattleSides[1].ships_in, 1);
    EXPECT_EQ(SpBattleSides[2].ships_in, 0);
    EXPECT_EQ(SpBattleSides[2].strength_in, 20 + TalalmanyokrEro[EpuletekLeiro[28].Talalmany]);
}

// The planet by which a fleet meets another fires for its owner: the player's gun beside his weak fleet makes a
// lopsided battle an even one that opens, and settled at once it fights on his side, not on the enemy's.
TEST_F(BattleNewsTest, ThePlayersOwnPlanetFightsOnHisSide) {
    const int gun = EpuletNew(1, 28, true, 0, 0, 0);
    ASSERT_GT(gun, 0);
    Epuletek[1][gun].buildingState |= eAktiv;
    BolygoMennyiIonGunEro[1] = 60;
    const int own = fleet(1, 100, 100, {ship(1, 7, 1, 1)});   // sqrt(1 x 1): alone a fifth of the enemy's and less
    const int enemy = fleet(2, 100, 100, {ship(2, 8, 50, 50)}); // sqrt(50 x 50) = 50
    EXPECT_EQ(SpBattlePlanetSide(own, enemy, 1), 1);
    EXPECT_EQ(SpBattlePlanetSide(enemy, own, 1), 2);
    EXPECT_EQ(SpBattlePlanetSide(own, enemy, 2), 2);
    EXPECT_EQ(SpBattlePlanetSide(own, 0, 1), 2) << "a planet alone is the defender";
    EXPECT_EQ(SpBattlePlanetSide(own, enemy, 3), 0) << "nobody's planet stays out";
    SpaceWarIndit(own, enemy, 0);
    EXPECT_EQ(spKozeliBolygo, 1);
    EXPECT_EQ(running_battles(), 1) << "(1 + 60) / 50: the battle opens";
    TearDown();
    SetUp();
    const int gun2 = EpuletNew(1, 28, true, 0, 0, 0);
    Epuletek[1][gun2].buildingState |= eAktiv;
    const int own2 = fleet(1, 100, 100, {ship(1, 7, 1, 1)});
    const int enemy2 = fleet(2, 100, 100, {ship(2, 8, 50, 50)});
    SimulateSpBattle(own2, enemy2, 1);
    EXPECT_EQ(SpBattleSides[1].guns_in, 1) << "the gun fires for the player";
    EXPECT_EQ(SpBattleSides[2].guns_in, 0);
    EXPECT_EQ(SpBattleSides[2].owner, 2);
}

// A landing settled out of the player's sight is told with the planet, the other side, why it was settled at once
// and the troops: those that landed, those that fell, the defenders. The survivors of a landing that took the
// planet are back aboard (the fleet's troops read as many as before when none fell). The ticker's line for his
// lost planet says it was overrun.
TEST_F(BattleNewsTest, ALandingSettledUnseenIsToldWithWhyAndItsTroops) {
    const struct {
        const char* name;
        int attacker, planet;
        int troops, defenders;    // tanks of the fixture's design: the landing's, the planet's own
        bool automatic;           // the options' Ground battles unseen
        std::string want;         // the message before its counts
    } cases[] = {
        {"the player takes the enemy's planet", 1, 2, 1, 0, false, "9405|Planet 2|Red Horde|0 of 1|none stood there"},
        {"the enemy takes the player's planet", 2, 1, 1, 0, false, "9403|Planet 1|Red Horde|0 of 1|none stood there"},
        {"the player's six tanks overrun one", 1, 2, 6, 1, false, "9405|Planet 2|Red Horde|"},
        {"the options settle an even landing", 1, 2, 2, 2, true, "941"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        DebugData[DEBUG_GRBATTLE] = c.automatic;
        std::vector<int> carriers(size_t(c.troops), fixture::SZALLITO);
        const int invader = fleet_with_ships(c.attacker, Bolygok[c.planet].px, Bolygok[c.planet].py, {});
        for (int d : carriers) HajoNew(invader, d);
        ASSERT_TRUE(TankNew(invader, fixture::TANK, c.troops));
        if (c.defenders) {
            ASSERT_TRUE(TankNew(-c.planet, fixture::TANK, c.defenders));
        }
        const int32_t defence = Bolygok[c.planet].pTankEro;
        Starmap_BolygoTamadas(invader, c.planet);
        const std::vector<std::string> q = news();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].substr(0, c.want.size()), c.want);
        const int back = FlottaHasznalt(invader) ? Flottak[invader].fHanyTank : 0;
        const bool taken = Bolygok[c.planet].pTulaj == c.attacker;
        const std::string troops = std::to_string(c.troops - back) + " of " + std::to_string(c.troops);
        const std::string defenders =
            c.defenders ? std::to_string(taken ? c.defenders : c.defenders - Bolygok[c.planet].pHanyTank) + " of " +
                              std::to_string(c.defenders)
                        : "none stood there";
        const int kind = c.attacker == EN ? (taken ? 9405 : 9406) : (taken ? 9403 : 9404);
        EXPECT_EQ(q[0], std::to_string(kind + (c.automatic ? 10 : 0)) + "|Planet " + std::to_string(c.planet) +
                            "|Red Horde|" + troops + "|" + defenders)
            << "the troops fallen of those landed (the rest back aboard: " << back << ") and the defenders";
        if (!c.automatic) {
            EXPECT_TRUE(taken) << "overrun: " << Flottak[invader].fOsszTankEro << " against " << defence;
            EXPECT_EQ(back, c.troops) << "the landing's units back aboard";
        }
        TearDown();
    }
}

// A shown battle stops the fleets it takes: the order of the player's fleet, met on its way to attack a planet by
// an enemy fleet, ends there as the battle starts, and when the battle is over a message says so and where the
// fleet was bound; a fleet the battle destroyed, or one bound for a point of space, is told accordingly.
TEST_F(BattleNewsTest, TheOrdersAShownBattleEndedAreToldWhenItIsOver) {
    const struct {
        const char* name;
        bool to_planet, destroyed;
        std::string want;
    } cases[] = {
        {"bound for a planet", true, false, "9408|Battle|Red Horde|Planet 2"},
        {"bound for a point", false, false, "9409|Battle|Red Horde"},
        {"destroyed in the battle", true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const int own = fleet(1, 150, 100, {ship(1, 7, 50, 50)});
        if (c.to_planet)
            FlottaMozgat(own, 2, 1, 2, 0);
        else
            FlottaMozgat(own, 1, 0, 250, 150);
        const int enemy = fleet(2, 150, 100, {ship(2, 7, 50, 50)});
        SpaceWarIndit(enemy, own, 0);
        ASSERT_EQ(running_battles(), 1) << "shown";
        EXPECT_EQ(Flottak[own].fMozgasTipus, 0) << "the battle stops the fleet";
        EXPECT_TRUE(news().empty()) << "nothing told while the battle is on";
        SpwC& b = *AktSpaceWarp;
        if (c.destroyed) FlottaDelete(own);
        b.SpaceWarVege();
        EXPECT_EQ(news(), c.want.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.want});
        TearDown();
    }
}

// The battles' news never crowd out the stories' messages: at most BATTLE_NEWS_KEPT stay, the oldest going as a
// newer comes; with the queue nearly full a new one takes the oldest one's place, and without one it waits.
TEST_F(BattleNewsTest, AtMostEightBattleMessagesStayAndTheStoriesKeepTheirRoom) {
    NewMessage(1011, 0);
    for (int i = 0; i < 12; ++i) BattleNews(BATTLE_NEWS_PLANET_LOST, {"Planet " + std::to_string(i), "Red Horde"});
    const std::vector<std::string> q = news();
    ASSERT_EQ(q.size(), size_t(1 + BATTLE_NEWS_KEPT));
    EXPECT_EQ(q.front(), "1011") << "the story's message stays";
    EXPECT_EQ(q[1], "9403|Planet 4|Red Horde") << "the oldest four battle messages went";
    EXPECT_EQ(q.back(), "9403|Planet 11|Red Horde");
    while (UzenetekSzama < UZENET_MAX - 10) NewMessage(1012, 0);
    const int before = UzenetekSzama;
    BattleNews(BATTLE_NEWS_PLANET_HELD, {"Planet 1", "Red Horde"});
    EXPECT_EQ(UzenetekSzama, before) << "the new one in the oldest one's place";
    EXPECT_EQ(news()[1], "9403|Planet 5|Red Horde");
    EXPECT_EQ(news().back(), "9404|Planet 1|Red Horde");
    while (news()[1] != "1012") KiszedUzenet(BATTLE_NEWS_PLANET_LOST), KiszedUzenet(BATTLE_NEWS_PLANET_HELD);
    while (UzenetekSzama < UZENET_MAX - 10) NewMessage(1012, 0);
    const int stories = UzenetekSzama;
    BattleNews(BATTLE_NEWS_PLANET_HELD, {"Planet 1", "Red Horde"});
    EXPECT_EQ(UzenetekSzama, stories) << "no battle message to give its place: none queued";
}

} // namespace
