/*
 * Drives the rules that end wars, empires and games, and the rules by which battles and spying
 * reveal inventions, straight through the global world tables. A test starts from a freshly built
 * three-empire world, sets the few globals that its rule reads, makes the call and reads the
 * tables back. Video playback is observed through the list of file names opened during a callback,
 * and a change of screen through the request left in AktKepKell. Victory and defeat act only while
 * GameStarted is true, so tests that expect an ending must set it first.
 */
#include "sources_base/world/routines_fate.h"

#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/messages/messages.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/scenario/highscores.h"
#include "sources_base/scenario/scenario_list.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_world.h"
#include "tests/support/video_probe.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::fleet_with_ships;
namespace fixture = testsupport::fixture;

// The fixture world with three empires: 1 the local player (planet 1), 2 (planet 2) and 3.
class Fate : public ::testing::Test {
protected:
    // The reset must come first, because the world lives in globals and the fixture is built on
    // top of them. Screen 2 is then set because the victory check does nothing while screen 14
    // shows.
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_world_fixture(3);
        AktKep = 2;
    }
    // Clears the globals again, so that tests of other suites in the same program do not inherit
    // this world.
    void TearDown() override { Legacy_ResetAll(); }

    // Relations are stored once per direction, so both entries must be written. Setting only one
    // would leave the pair allied from one side alone.
    static void alliance(int a, int b) { Viszony[a][b].vSzovetsegiAllapot = Viszony[b][a].vSzovetsegiAllapot = 5; }
};

TEST_F(Fate, AttackAnswersItsFlagOnly) {
    // The same pair is asked twice, so only the third argument can account for the two different
    // answers.
    EXPECT_TRUE(BirodalomMegtamad(1, 2, true));
    EXPECT_FALSE(BirodalomMegtamad(1, 2, false));
}

// Four attack orders surround the peace between 1 and 2. Empire 1 attacks planet 2 and empire 2
// attacks a fleet of 1, and both must stop. Empire 1 attacking planet 3 and empire 3 attacking a
// fleet of 2 each involve an outsider, and both must go on.
TEST_F(Fate, PeaceStopsAttacksBetweenTheTwoOnly) {
    const int onPlanet = fleet_with_ships(1, 10, 10, {fixture::HARCOS});
    const int onThird = fleet_with_ships(1, 10, 10, {fixture::HARCOS});
    const int onFleet = fleet_with_ships(2, 10, 10, {fixture::HARCOS});
    const int target = fleet_with_ships(3, 10, 10, {fixture::HARCOS});
    // Gives the second attack a target owned by neither party of the peace.
    Bolygok[3].pTulaj = 3;
    FlottaMozgat(onPlanet, 2, 1, 2, 0);
    FlottaMozgat(onThird, 2, 1, 3, 0);
    // With target kind 2 the x argument carries a fleet index, hence the conversion to float. With
    // kind 1 it carries a planet index.
    FlottaMozgat(target, 2, 2, float(onFleet), 0);
    FlottaMozgat(onFleet, 2, 2, float(onPlanet), 0);
    // This value already lies above the 600 that the peace brings. It must survive, which shows
    // that the peace raises an entry to 600 but does not lower a higher one.
    BirodalomMiotaIsmeri[1][5] = 900;
    BirodalomBeketKot(1, 2);
    EXPECT_EQ(Viszony[1][2].vSzovetsegiAllapot, 3);
    EXPECT_EQ(Viszony[2][1].vSzovetsegiAllapot, 3);
    EXPECT_EQ(Flottak[onPlanet].fMozgasTipus, 0);
    EXPECT_EQ(Flottak[onFleet].fMozgasTipus, 0);
    EXPECT_EQ(Flottak[onThird].fMozgasTipus, 2);
    EXPECT_EQ(Flottak[target].fMozgasTipus, 2);
    EXPECT_EQ(BirodalomMiotaIsmeri[1][7], 600);
    EXPECT_EQ(BirodalomMiotaIsmeri[2][18], 600);
    EXPECT_EQ(BirodalomMiotaIsmeri[1][5], 900);
    EXPECT_EQ(BirodalomMiotaIsmeri[3][1], 0);
}

TEST_F(Fate, PeaceTestsAPlanetTargetAgainstItsCurrentOwner) {
    const int f = fleet_with_ships(1, 10, 10, {fixture::HARCOS});
    FlottaMozgat(f, 2, 1, 3, 0);
    Bolygok[3].pTulaj = 2; // taken by empire 2 after the order
    // The attacker's empire is the second argument here and the first in the test above, so orders
    // of both parties have to be searched.
    BirodalomBeketKot(2, 1);
    EXPECT_EQ(Flottak[f].fMozgasTipus, 0);
}

TEST_F(Fate, DeathOfAComputerEmpireIsAnnounced) {
    testsupport::LegacyDataDir data;
    // The leading number selects the message and is not part of its text. The %1 is replaced by
    // the empire's name, which gives the "Zorgons is no more" checked below.
    data.write_text("uzenet.txt", "0003 %1 is no more");
    Birodalom_Nev[2] = "Zorgons";
    const int f = fleet_with_ships(2, 10, 10, {fixture::HARCOS});
    GameStarted = true;
    FelfedezBirodalom(2, false); // the local player talks to empire 2
    // KeresPlayer answers a contact slot, and slot 0 is a real contact. That is why "nobody
    // selected" is -1 and not 0.
    PlayerSelected = KeresPlayer(2);
    Keszazajanlat = true;
    BirodalomMeghal(2);
    EXPECT_EQ(BirodalomEl[2], 0);
    // The dead empire's fleet goes back to the free records, so its index can be handed out again.
    EXPECT_EQ(Flottak[f].fTulaj, SZABAD_FLOTTA);
    EXPECT_EQ(PlayerSelected, -1); // the dialogue is closed; the contact stays
    EXPECT_FALSE(Keszazajanlat);
    EXPECT_EQ(KeresPlayer(2), 0);
    ASSERT_EQ(UzenetekDb, 1);
    EXPECT_STREQ(ScrollUzenetek[1].szoveg, "Zorgons is no more");
    EXPECT_TRUE(GameStarted); // empire 3 lives: no victory
}

TEST_F(Fate, DeathOfTheLocalPlayerPlaysTheDefeatAndStillChecksVictory) {
    PlayerFaj[1] = 5;
    CampaignType = 1;
    GameStarted = true;
    // The campaign and race pick the first video, and the game-over video follows it. The lambda
    // needs no captures because the call works on globals.
    EXPECT_EQ(testsupport::videos_opened([] { BirodalomMeghal(1); }),
              (std::vector<std::string>{"brutal_levaltas.bik", "misc/end_gameover.bik"}));
    // Unlike the death of a computer empire, the player's own death puts no message on the scroll.
    EXPECT_EQ(UzenetekDb, 0);
    EXPECT_EQ(AktKepKell, 15);
    EXPECT_FALSE(GameStarted); // the game was left
    EXPECT_FALSE(KapcsolatEl);
}

TEST_F(Fate, DefeatOutsideACampaignPlaysTheGeneralVideo) {
    // CampaignType keeps its reset value here, so the general defeat video is expected in place of
    // one chosen by race.
    PlayerFaj[1] = 1;
    GameStarted = true;
    EXPECT_EQ(testsupport::videos_opened([] { MEGHALAS(); }),
              (std::vector<std::string>{"misc/altalanos_elvesztes.bik", "misc/end_gameover.bik"}));
    // Nothing before the game has started.
    GameStarted = false;
    // Cleared first, so that the last check sees only what the two calls below request.
    AktKepKell = 0;
    EXPECT_TRUE(testsupport::videos_opened([] {
                    MEGHALAS();
                    MEGNYERES(true);
                }).empty());
    EXPECT_EQ(AktKepKell, 0);
}

TEST_F(Fate, VictoryVideosByCampaign) {
    // Within campaign 2, race 1 has a video of its own, race 3 falls back to the general one but
    // keeps the campaign ending, and race 9 plays nothing. A false flag suppresses the videos for
    // race 1 as well. In every row the next screen is still requested.
    struct Case {
        int campaign, race;
        bool video;
        std::vector<std::string> videos;
    } cases[] = {
        {0, 1, true, {"misc/altalanos_megnyeres.bik", "misc/end_victory.bik"}},
        {2, 1, true, {"human_win.bik", "misc/end_campaign_win.bik"}},
        {2, 3, true, {"misc/altalanos_megnyeres.bik", "misc/end_campaign_win.bik"}},
        {2, 9, true, {}},
        {2, 1, false, {}},
    };
    for (const Case& c : cases) {
        // Set again for each row, because MEGNYERES does nothing while it is false.
        GameStarted = true;
        CampaignType = c.campaign;
        PlayerFaj[1] = uint8_t(c.race);
        AktKepKell = 0;
        const bool video = c.video;
        EXPECT_EQ(testsupport::videos_opened([video] { MEGNYERES(video); }), c.videos) << c.campaign << " " << c.race;
        EXPECT_EQ(AktKepKell, 15);
    }
}

// A won single scenario hands its time taken to the menu's best-times entry when the time enters the table; a
// campaign, a skirmish (no registry name) or a time too slow does not.
TEST_F(Fate, AWonScenarioOpensTheBestTimesEntryWhenItsTimeEnters) {
    // Times count 50 units to a day. The full table holds 50, 100 and so on up to 500, which is
    // one to ten days. A win after 30 days scores 1500 and stays out, while 9 days score 450, beat
    // the tenth entry and get in.
    const struct {
        const char* what;
        int campaign;
        const char* key;
        int32_t days_taken;
        bool entry;
    } cases[] = {
        {"a scenario, a free place", 0, "fatescen", 30, true},
        {"a scenario, slower than all ten", 0, "fatefull", 30, false},
        {"a scenario, faster than the tenth", 0, "fatefull", 9, true},
        {"a skirmish", 0, "", 30, false},
        {"a campaign", 1, "fatescen", 30, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the times stored by the previous row, so that "fatescen" starts with an empty
        // table each time.
        regkeys.clear();
        ScenarioDescription full;
        for (int i = 0; i < SCENARIO_HIGHSCORES; ++i) {
            full.highscore_time[i] = 50 * (i + 1);
            full.highscore_name[i] = "Ace";
        }
        SaveHighscores("fatefull", &full);
        GameStarted = true;
        CampaignType = c.campaign;
        std::snprintf(scenario_registry_name, sizeof scenario_registry_name, "%s", c.key);
        // A start time other than zero proves that the elapsed time is scored and not the clock
        // itself: for 30 days Ido is 2500 and the score 1500.
        scenario_kezdesi_ido = 1000;
        Ido = 1000 + 50 * c.days_taken;
        // Both results are cleared, so a row that expects no entry cannot pass or fail on what the
        // row before left behind.
        scenario_nevbevitelkell = 0;
        scenario_score = 0;
        MEGNYERES(false);
        EXPECT_EQ(scenario_nevbevitelkell, c.entry ? 1 : 0);
        EXPECT_EQ(scenario_score, c.entry ? 50 * c.days_taken : 0);
        EXPECT_EQ(AktKepKell, 15);
    }
}

TEST_F(Fate, LastEmpireStandingWins) {
    GameStarted = true;
    // Clearing the life flags directly avoids the side effects of BirodalomMeghal, such as its
    // messages.
    BirodalomEl[2] = BirodalomEl[3] = 0;
    AktKep = 14; // not while a non-game screen shows
    MegnyeresEllenoriz();
    EXPECT_TRUE(GameStarted);
    AktKep = 2;
    MegnyeresEllenoriz();
    EXPECT_FALSE(GameStarted);
    // The messages screen says why first (no rival left); leaving it plays the videos and asks for the main menu.
    EXPECT_EQ(AktKepKell, 10);
    // Stops the test when there is no message, since the next line would then index the list at
    // -1.
    ASSERT_GT(UzenetekSzama, 0);
    EXPECT_EQ(Uzenetek[UzenetekSzama - 1].Fajta, 9203);
    EXPECT_TRUE(VictoryVideosWaiting);
    // The victory comes in two steps: the check ends the game and opens the messages, and this
    // call, made on leaving them, goes on to the videos and the menu.
    VictoryVideosAfterMessages();
    EXPECT_EQ(AktKepKell, 15);
}

TEST_F(Fate, CampaignWithAllAlliesIsWon) {
    GameStarted = true;
    CampaignType = 1;
    alliance(1, 2);
    // One ally out of two living rivals is not enough, so the game goes on.
    MegnyeresEllenoriz();
    EXPECT_TRUE(GameStarted);
    alliance(1, 3);
    MegnyeresEllenoriz();
    EXPECT_FALSE(GameStarted);
    // Not outside a campaign, nor in multiplayer.
    GameStarted = true;
    // The alliances stay in place from here on. Each of the two remaining checks changes one
    // condition, so that condition alone must prevent the victory.
    CampaignType = 0;
    MegnyeresEllenoriz();
    EXPECT_TRUE(GameStarted);
    CampaignType = 1;
    MultiPlayerMode = true;
    MegnyeresEllenoriz();
    EXPECT_TRUE(GameStarted);
}

TEST_F(Fate, OneWeakEnemyLeftStartsTheFinalStory) {
    // Both conditions compare doubled values: 3 planets make 6, under 7, while 4 make 8. Likewise
    // a strength of 300 makes 600, under 1000, while 600 makes 1200.
    struct Case {
        int enemyPlanets;
        float enemyStrength;
        int noFinalStory;
        bool starts;
    } cases[] = {
        {3, 300.0f, 0, true},  // 3 against 7 planets, a third of the strength
        {4, 300.0f, 0, false}, // 4 against 7: not less than half
        {3, 600.0f, 0, false}, // not more than twice as strong
        {3, 300.0f, 1, false}, // the story forbids it
    };
    for (const Case& c : cases) {
        // A full rebuild per row is needed, since a story started by one row would still be in
        // StartVodor and SurrenderEmpire for the next.
        Legacy_ResetAll();
        testsupport::build_world_fixture(3);
        AktKep = 2;
        CampaignType = 2;
        BirodalomEl[3] = 0;
        // The totals are written directly, with no planets or ships behind them, because the check
        // reads these totals and does not count for itself.
        BirodalomHanyBolygo[1] = 7;
        BirodalomHanyBolygo[2] = c.enemyPlanets;
        BirodalomEro[1] = 1000.0f;
        BirodalomEro[2] = c.enemyStrength;
        StoryAdat.NoSurrenderOffer = c.noFinalStory;
        MegnyeresEllenoriz();
        EXPECT_EQ(StartVodor.isElem(405), c.starts) << c.enemyPlanets << " " << c.enemyStrength;
        EXPECT_EQ(StoryAdat.SurrenderEmpire, c.starts ? 2 : 0);
    }
}

TEST_F(Fate, SpyingOnADesignRevealsItsHullAndSlots) {
    KemkedesTervLekezel(3, 2, fixture::HARCOS);
    const TervTipus& t = Tervek[2][fixture::HARCOS];
    // The first index is the empire that learns and the second the empire it learns about. The
    // swapped pair must stay 0, as the third check shows.
    EXPECT_EQ(Talalmanyok[t.tAlapTalalmany].rKemkedeshezIsmeri[3][2], 1);
    EXPECT_EQ(Talalmanyok[17].rKemkedeshezIsmeri[3][2], 1);
    EXPECT_EQ(Talalmanyok[17].rKemkedeshezIsmeri[2][3], 0);
    // Outside the 9 x 9 matrix or the design table: nothing.
    const uint64_t before = testsupport::WorldHash();
    KemkedesTervLekezel(9, 2, fixture::HARCOS);
    KemkedesTervLekezel(3, 2, 99);
    EXPECT_EQ(testsupport::WorldHash(), before);
}

TEST_F(Fate, SpaceBattleTeachesEachSideTheOthersShipsAndCarriedUnits) {
    const int a = fleet_with_ships(1, 10, 10, {fixture::HARCOS});
    const int b = fleet_with_ships(2, 10, 10, {fixture::SZALLITO});
    // The fighters travel as a carried stack and not as ships of the fleet, so they are found only
    // if the cargo is searched as well.
    ASSERT_TRUE(TankNew(b, fixture::VADASZ, 2));
    // The battle's participants are read from spFlottak, counted from 1. Slots and count must both
    // be filled before the call.
    spFlottak[1].flotta = a;
    spFlottak[2].flotta = b;
    SpWarHanyFlotta = 2;
    KemkedesUrharcLekezel();
    EXPECT_EQ(Talalmanyok[17].rKemkedeshezIsmeri[2][1], 1);                              // 1's lasers
    EXPECT_EQ(Talalmanyok[Tervek[2][fixture::VADASZ].tAlapTalalmany].rKemkedeshezIsmeri[1][2], 1); // 2's fighters
    // The pass over the participants must skip a fleet's own empire, or it would mark itself as
    // spied upon.
    EXPECT_EQ(Talalmanyok[17].rKemkedeshezIsmeri[1][1], 0);
}

TEST_F(Fate, GroundBattleTeachesTanksAndBuildings) {
    const int f = fleet_with_ships(1, 10, 10, {fixture::SZALLITO});
    ASSERT_TRUE(TankNew(f, fixture::TANK, 1));
    // A negative first argument places the tanks on a planet, here planet 2, and not in a fleet.
    ASSERT_TRUE(TankNew(-2, fixture::TANK, 1));
    EpuletNew(2, 2, true, 0, 0, 0); // invention 82
    KemkedesFoldiharcLekezel(f, 2);
    // One lookup serves both directions, because the fixture's TANK designs of empires 1 and 2
    // share the same hull.
    const int tankHull = Tervek[1][fixture::TANK].tAlapTalalmany;
    EXPECT_EQ(Talalmanyok[tankHull].rKemkedeshezIsmeri[2][1], 1);
    EXPECT_EQ(Talalmanyok[tankHull].rKemkedeshezIsmeri[1][2], 1);
    EXPECT_EQ(Talalmanyok[82].rKemkedeshezIsmeri[1][2], 1);
    // An owner beyond 8 (the pirates) learns nothing.
    Bolygok[3].pTulaj = 10;
    const uint64_t before = testsupport::WorldHash();
    KemkedesFoldiharcLekezel(f, 3);
    EXPECT_EQ(testsupport::WorldHash(), before);
}

} // namespace
