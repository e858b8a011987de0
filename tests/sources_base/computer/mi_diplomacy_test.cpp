/*
 * Checks how a computer empire judges treaties, prices items, approaches other empires and answers
 * their messages. Viszony[a][b] is a's view of b, so the tests of wishes and initiatives set
 * empire 2's row, and those of answers to empire 2 set row 3. Many checks come in pairs one point
 * apart, on both sides of a limit. One call of MI_DIPLOMACY stands for one day, and the seed of
 * stream 9 shows whether it drew. Granted demands and gifts move favours, so figures are put back
 * where a later check needs them.
 */
#include "sources_base/computer/mi.h"
#include "tests/support/story_probe.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/diplomacy/diplomac.h"
#include "sources_base/diplomacy/diplomac_messages.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/research/research.h"
#include "sources_base/shell/console.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/diplomacy_world.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace mi_diplomacy_test {
namespace {

using testsupport::message;
using testsupport::treaty;

// Five empires: 1 the local human player, 2 to 5 computer players, all at peace, known to each other, with the
// diplomacy of a single-player game allowed; difficulty 3.
class MiDiplomacy : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reset has to come first, since the world is built on top of the cleared globals.
        Legacy_ResetAll();
        testsupport::build_diplomacy_world(5);
        DiplomaciaEngedelyezve = true;
        Nehezseg = 3;
        // Three planets is the count at which a planet given away has its highest price in these
        // tests; the price test raises it for empire 2 to see the price fall.
        for (int e = 1; e <= 5; ++e) BirodalomHanyBolygo[e] = 3;
    }
    void TearDown() override { Legacy_ResetAll(); }

};

// --- Wishes ------------------------------------------------------------------------------------------------------

TEST_F(MiDiplomacy, CeasefireAndPeaceWeighPowerStandingAndTheNumberOfWars) {
    treaty(2, 3, 1);
    struct Case {
        int state, standing, power, distrust, bonus;
        bool multi, ceasefire, peace;
    } cases[] = {
        {1, 5000, 6000, 0, 1, false, true, false},     // 6001 > 6000
        {1, 5000, 6000, 0, 0, false, false, false},    // not above
        {1, 5000, 6000, 0, -999, true, true, false},   // the network game's 1000
        {1, 4899, 9000, 0, 0, false, false, false},    // standing too low
        {1, 5499, 5499, 0, 5000, false, false, false}, // standing and power both low with one war
        {1, 5000, 7000, 0, 1, false, true, true},
        {1, 5000, 7000, 2000, 1, false, true, false},  // distrust: (-1000) / 2
        {2, 5000, 7000, 0, 501, false, false, true},   // ceasefire only at war; no war: 7500 to beat
        {3, 5000, 9000, 0, 1, false, false, false},    // peace only below peace
    };
    // The figure compared is power plus bonus, plus 1000 in the network game, less half the
    // distrust above 1000. With one war it has to exceed 6000 for a ceasefire and 7000 for peace.
    // In the seventh row 7000 + 1 - (2000 - 1000) / 2 = 6501, which is enough for the ceasefire
    // but not for peace.
    for (const Case& c : cases) {
        ViszonyTipus& v = Viszony[2][3];
        v.vSzovetsegiAllapot = uint8_t(c.state);
        // The treaty state goes into both rows, while standing, power and distrust are empire 2's
        // view and stay one-sided.
        Viszony[3][2].vSzovetsegiAllapot = uint8_t(c.state);
        v.vAlapDiplomViszony = int16_t(c.standing);
        v.vEroviszony = int16_t(c.power);
        v.vMegbizhatatlan = int16_t(c.distrust);
        MultiPlayerMode = c.multi;
        EXPECT_EQ(SzeretneTuzSzunetet(2, 3, c.bonus), c.ceasefire) << c.state << " " << c.power << " " << c.bonus;
        EXPECT_EQ(SzeretneBeketKotni(2, 3, c.bonus), c.peace) << c.state << " " << c.power << " " << c.bonus;
    }
    MultiPlayerMode = false;
    // A second war lowers the threshold by 500 and lifts the second rule.
    treaty(2, 4, 1);
    // The fresh relation drops the figures of the last case, and treaty() has to follow it to
    // bring back the war.
    Viszony[2][3] = testsupport::fresh_relation();
    treaty(2, 3, 1);
    // With two wars the limit is 6000 - 500 = 5500, and 5501 just passes it without any bonus.
    Viszony[2][3].vEroviszony = 5501;
    EXPECT_TRUE(SzeretneTuzSzunetet(2, 3, 0));
}

TEST_F(MiDiplomacy, PactsAlliancesAndTradeNeedTheirTreatyStateAndTrust) {
    // Stops the test if empire 3 is the one MI_KitAkarTamadni names for empire 2, because the
    // wishes below are checked for a partner that is not.
    ASSERT_NE(MI_KitAkarTamadni(2), 3);
    ViszonyTipus& v = Viszony[2][3];
    // With a bonus of 0 the 6001 is above 6000; a bonus of -1 brings it down to 6000, which is not
    // enough.
    v.vViszony = 6001;
    EXPECT_TRUE(SzeretneNonAgressionPackot(2, 3, 0));
    EXPECT_FALSE(SzeretneNonAgressionPackot(2, 3, -1));
    v.vLebukottKemek = 1000;
    EXPECT_FALSE(SzeretneNonAgressionPackot(2, 3, 0)) << "too many caught spies";
    v.vLebukottKemek = 0;

    // Even a bonus of 5000 does not replace the pact: the treaty state is a condition of its own,
    // met by the state 4 set next.
    EXPECT_FALSE(SzeretneSzovetseget(2, 3, 5000)) << "an alliance only from a pact";
    treaty(2, 3, 4);
    // This field has its own limit beside the relation: 5721 passes and 5720 fails while vViszony
    // stays at 7001.
    v.vRegiHaboruk = 5721;
    v.vViszony = 7001;
    EXPECT_TRUE(SzeretneSzovetseget(2, 3, 0));
    v.vRegiHaboruk = 5720;
    EXPECT_FALSE(SzeretneSzovetseget(2, 3, 0));
    v.vRegiHaboruk = 5721;
    // Empire 3 already allied with the two strongest empires, and empire 2 one of them: no third partner.
    BirodalomEro[2] = 900;
    BirodalomEro[4] = 800;
    treaty(3, 2, 4);
    treaty(3, 4, 5);
    // The two directions now hold different states. The 5 in empire 3's row makes 3 an ally of 2,
    // while the 4 in empire 2's row keeps the pact from which 2 may still wish for an alliance.
    Viszony[3][2].vSzovetsegiAllapot = 5;
    Viszony[2][3].vSzovetsegiAllapot = 4;
    EXPECT_FALSE(SzeretneSzovetseget(2, 3, 0));
    // Of the strengths set here, 1000, 900 and 800, the two highest now belong to empires 5 and 2.
    // Empire 3 is not allied with 5, so it no longer has both of the strongest as allies and the
    // refusal is lifted.
    BirodalomEro[5] = 1000; // empire 2 is no longer among the two strongest
    EXPECT_TRUE(SzeretneSzovetseget(2, 3, 0));

    // Trade from a pact on, by relation plus half the favours above 5000.
    Viszony[2][3].vViszony = 6000;
    // 6000 + (7002 - 5000) / 2 = 7001, which has to exceed 7000; the bonus of -1 below lands
    // exactly on 7000 and fails.
    v.vSzivessegEgyenleg = 7002; // + 1001
    EXPECT_TRUE(SzeretneTradeAggreementet(2, 3, 0));
    EXPECT_FALSE(SzeretneTradeAggreementet(2, 3, -1));
    v.vTradeAgreement = 1;
    EXPECT_FALSE(SzeretneTradeAggreementet(2, 3, 5000)) << "an agreement exists";
    v.vTradeAgreement = 0;
    treaty(2, 3, 3);
    EXPECT_FALSE(SzeretneTradeAggreementet(2, 3, 5000));
}

TEST_F(MiDiplomacy, HostileRemarksAreHeldBackOnlyFromAMuchStrongerEnemy) {
    struct Case {
        int state, power, wars;
        bool held;
    } cases[] = {{1, 7000, 1, true}, {1, 6999, 1, false}, {1, 6000, 2, true}, {0, 7000, 1, true}, {2, 9000, 1, false}};
    for (const Case& c : cases) {
        // The second war of a two-war case is with empire 4. The other cases put 4 back to peace,
        // so no war is carried over from an earlier row.
        treaty(2, 4, c.wars >= 2 ? 1 : 3);
        treaty(2, 3, c.state);
        // When the relation with 3 is not a war, empire 5 supplies the one war the case counts.
        if (c.state != 1) treaty(2, 5, 1);
        Viszony[2][3].vEroviszony = int16_t(c.power);
        EXPECT_EQ(NemAkarBeszolni(2, 3), c.held) << c.state << " " << c.power << " " << c.wars;
        // Ends the war with 5 again, which would otherwise be counted in the next case.
        treaty(2, 5, 3);
    }
}

// --- Value of an item --------------------------------------------------------------------------------------------

TEST_F(MiDiplomacy, ThePlanetsValueGrowsAsTheGiverRunsOutOfPlanets) {
    BolygoTipus& b = Bolygok[4];
    b.pTulaj = 2;
    b.pFaj = PlayerFaj[2];
    b.pFelszin = 3;
    b.pOldTax = 1000;
    b.pGazdagsag = 100;
    FajBolygoViszony[b.pFaj][3] = 100;
    struct Case {
        int planets;
        bool giving;
        int32_t value;
    } cases[] = {
        {3, true, 48000000}, // 10,000,000 x 2 x 2 x 1.2
        {4, true, 115200},   // 24,000 x 2 x 2 x 1.2
        {5, true, 57600},
        {6, true, 28800},
        {3, false, 0},       // kept only with morale and buildings
    };
    // At four planets the base price drops from 10,000,000 to 24,000 and then halves with each
    // further planet, to 12,000 and 6,000. Each is multiplied by 2 x 2 x 1.2 = 4.8, so five
    // planets give 57,600.
    for (const Case& c : cases) {
        BirodalomHanyBolygo[2] = c.planets;
        EXPECT_EQ(DiplomaciaErtek(2, DIP_BOLYGO, 4, c.giving, false, 3), c.value) << c.planets << " " << c.giving;
    }
    // The race factor: wealth 130 and a surface the race likes at 160 add (0.3 + 0.6) / 3.
    BirodalomHanyBolygo[2] = 3;
    // Wealth counts by its excess over 100, so 130 gives 0.3, and the race's liking for the
    // surface does the same, 160 giving 0.6. A third of the sum is 0.3, which raises the price to
    // 62,400,000.
    b.pGazdagsag = 130;
    FajBolygoViszony[b.pFaj][3] = 160;
    EXPECT_EQ(DiplomaciaErtek(2, DIP_BOLYGO, 4, true, false, 3), int32_t(48000000 * 1.3));
    // A planet the computer may not take is worth 10,000,000 to give away and nothing to receive.
    b.pMiFoglalasTiltva = 1;
    // The ban replaces the whole calculation: neither the factor 4.8 nor the 1.3 shows in this
    // value.
    EXPECT_EQ(DiplomaciaErtek(2, DIP_BOLYGO, 4, true, false, 3), 10000000);
    EXPECT_EQ(DiplomaciaErtek(2, DIP_BOLYGO, 4, false, false, 3), 0);
}

TEST_F(MiDiplomacy, AReceivedPlanetIsWorthSomethingOnlyWithMoraleAndTheThreeKindsOfBuilding) {
    BolygoTipus& b = Bolygok[4];
    b.pTulaj = 3;
    b.pFaj = PlayerFaj[3];
    b.pOldTax = 1000;
    b.pGazdagsag = 100;
    b.pFelszin = 0;
    // A value of 300 is enough, while 299 at the end of the test makes the planet worthless
    // although the same buildings still stand.
    BolygoNeededMoral[4] = 300;
    // One building of each of the three kinds the price asks for.
    for (int type : {1, 2, 4}) EpuletNew(4, type, true, 0, 0, 0);
    EXPECT_EQ(DiplomaciaErtek(2, DIP_BOLYGO, 4, false, false, 3), 14400); // 24,000 x 0.6
    // Two arguments differ from the line before: the exchange flag is set, and the last one goes
    // from 3, peace, to 1, war.
    EXPECT_EQ(DiplomaciaErtek(2, DIP_BOLYGO, 4, false, true, 1), 0) << "an exchange at war";
    BolygoNeededMoral[4] = 299;
    EXPECT_EQ(DiplomaciaErtek(2, DIP_BOLYGO, 4, false, false, 3), 0);
}

TEST_F(MiDiplomacy, TheOtherItemsHaveFixedOrTreatyValues) {
    struct Case {
        int type, value;
        bool giving, exchange;
        int32_t expected;
    } cases[] = {
        {DIP_CSALADTAG, 1, false, false, 50000}, {DIP_CSALADTAG, 2, false, false, 25000},
        {DIP_CSALADTAG, 3, false, false, 0},     {DIP_CSALADTAG, 4, false, false, 1000},
        {DIP_CSALADTAG, 5, false, false, 1000},  {DIP_CSALADTAG, 6, false, false, 0},
        {DIP_TERKEP, 3, false, false, 8000},     {DIP_TERKEP, 2, false, false, 0},
        {DIP_PENZ, 5000, false, false, 5000},    {DIP_PENZ, 5000, false, true, 0}, // empire 2 has 2000
        {DIP_PENZ, 5000, true, true, 5000},      {DIP_HADUZENET, 4, false, false, 10000},
        {DIP_HADUZENET, 5, false, false, 30000}, {DIP_HADUZENET, 3, false, false, 0},
        {DIP_HADUZENET, 40, false, false, 0},    {DIP_BEKE, 3, false, false, 0},
    };
    // These states price a declaration of war by empire 2: state 2 with empire 5 gives 30,000, the
    // peace with 4 gives 10,000 and the pact with 3 gives nothing.
    treaty(2, 5, 2);
    treaty(2, 3, 4);
    // With 2000 in hand, an amount of 5000 is worth nothing when the exchange flag is set without
    // the giving flag; in the other two settings tested it counts at its face value.
    Money[2] = 2000;
    for (const Case& c : cases)
        EXPECT_EQ(DiplomaciaErtek(2, c.type, c.value, c.giving, c.exchange, 3), c.expected)
            << c.type << " " << c.value;
    // An invention: its price by the research spent on it, more when locked, nothing once developed.
    TalalmanyTipus& t = Talalmanyok[40];
    t.rKutatasMoney = 1000;
    t.rKutatasIdo = 9.0f;
    t.rKutatasAktIdo[2] = 30;
    PlayerFaj[2] = 1;
    t.rProjectAllapot[2] = 3;
    // The price is the invention's cost times the research time already spent, divided by the time
    // needed plus 1, with the race's factors on cost and time. If both factors were 1 this would
    // be 1000 x 30 / (9 + 1) = 3000.
    const int32_t price = DiplomaciaErtek(2, DIP_TALALMANY, 40, false, false, 3);
    EXPECT_EQ(price, int32_t(1000.0f * FajSpeckoKutatasMoneySzorzo[1] * 30.0f /
                             (9.0f * FajSpeckoKutatasIdoSzorzo[1] + 1.0f)));
    // State 1 is the locked invention, 30 percent dearer than the same one in state 3, and the 5
    // below is a developed one.
    t.rProjectAllapot[2] = 1;
    EXPECT_EQ(DiplomaciaErtek(2, DIP_TALALMANY, 40, false, false, 3), int32_t(price * 1.3));
    t.rProjectAllapot[2] = 5;
    EXPECT_EQ(DiplomaciaErtek(2, DIP_TALALMANY, 40, false, false, 3), 0);
}

// --- The daily initiatives ---------------------------------------------------------------------------------------

// Only the pair of computer empire 2 and empire 3 (a second human player) can meet: empires 4 and 5 are unknown.
class MiInitiatives : public MiDiplomacy {
  protected:
    void SetUp() override {
        MiDiplomacy::SetUp();
        // A value of 1 marks a human player and 2 a computer player. As a human, empire 3 takes no
        // initiative itself, so a draw comes from empire 2's turn.
        PlayerKi[3] = 1;
        // Knowledge is cleared in both directions for empires 1, 4 and 5, which leaves 2 and 3 as
        // the one pair whose draws can show in stream 9.
        for (int e = 1; e <= 5; ++e)
            for (int o = 1; o <= 5; ++o)
                if (e == 4 || e == 5 || o == 4 || o == 5 || e == 1 || o == 1) BirodalomIsmeri[e][o] = 0;
    }
    // The pass made only the one draw of the 1-in-100 test.
    static bool one_draw(uint32_t before) {
        // Replays a single draw from the seed held before the pass and compares the resulting seed
        // with the real one, then puts the real one back so that the caller's sequence goes on
        // undisturbed. A pass without any draw also gives false, so callers that count false as an
        // approach have to make sure the pair is past its 300 days.
        const uint32_t after = RandSeed[9];
        RandSeed[9] = before;
        rndold(9, 1, 100);
        const bool one = RandSeed[9] == after;
        RandSeed[9] = after;
        return one;
    }
};

TEST_F(MiInitiatives, APairIsConsideredAfter300DaysAndThenOnADrawOfOneIn100) {
    const uint32_t start = RandSeed[9];
    for (int day = 1; day <= 300; ++day) MI_DIPLOMACY();
    EXPECT_EQ(RandSeed[9], start) << "no draw within 300 days";
    // Each pass adds one day to the pair's counter, in both directions. The draw appears with the
    // 301st pass, when the counter goes above 300.
    EXPECT_EQ(DiplomaciaMikorHivtaUtoljara[2][3], 300);
    EXPECT_EQ(DiplomaciaMikorHivtaUtoljara[3][2], 300);
    MI_DIPLOMACY();
    EXPECT_NE(RandSeed[9], start);

    int approached = 0;
    for (int day = 0; day < 5000; ++day) {
        // Holding the counter at 400 keeps the pair past the waiting time on every day of the
        // loop, also after an approach has set it back to 0.
        DiplomaciaMikorHivtaUtoljara[2][3] = 400;
        // An approach may have changed the relation, so both views start afresh and each day is an
        // equal trial.
        Viszony[2][3] = Viszony[3][2] = testsupport::fresh_relation();
        const uint32_t before = RandSeed[9];
        MI_DIPLOMACY();
        approached += !one_draw(before);
    }
    // One in 100 of 5000 days is 50 approaches; the tolerance allows 25 to 75.
    EXPECT_NEAR(approached / 5000.0, 0.01, 0.005);
}

TEST_F(MiInitiatives, EmpireFiveAndHumansNeverTakeTheInitiativeAndEmpireFiveIsNeverApproached) {
    // Computer empires 2 and 5 know each other; human empire 3 knows 2, who does not know it.
    PlayerKi[3] = 1;
    // Knowledge is one-sided here: 3 knows 2 but not the other way round, so this pair is no
    // reason for a draw.
    BirodalomIsmeri[3][2] = 1;
    BirodalomIsmeri[2][3] = 0;
    BirodalomIsmeri[2][5] = BirodalomIsmeri[5][2] = 1;
    // With 1000 days in every counter no pair is still waiting, so a missing draw must come from
    // who the empires are and whom they know.
    for (auto& row : DiplomaciaMikorHivtaUtoljara)
        for (int32_t& c : row) c = 1000;
    const uint32_t start = RandSeed[9];
    for (int day = 0; day < 50; ++day) MI_DIPLOMACY();
    // An equal seed means that not even the 1-in-100 test was made in the 50 days.
    EXPECT_EQ(RandSeed[9], start);
    // Once 2 knows 3 and 3 is a computer player, that pair meets.
    BirodalomIsmeri[2][3] = 1;
    // As a computer player who knows 2 and is known by it, empire 3 now forms a pair that reaches
    // the draw.
    PlayerKi[3] = 2;
    MI_DIPLOMACY();
    EXPECT_NE(RandSeed[9], start);
}

TEST_F(MiInitiatives, NothingHappensWithoutDiplomacyOrWithTheComputerPlayersOff) {
    DiplomaciaMikorHivtaUtoljara[2][3] = 1000;
    const uint32_t start = RandSeed[9];
    DiplomaciaEngedelyezve = false;
    MI_DIPLOMACY();
    // Diplomacy is switched on again so that the next pass is stopped by the debug switch alone.
    DiplomaciaEngedelyezve = true;
    DebugData[DEBUG_AI_OFF] = 1;
    MI_DIPLOMACY();
    EXPECT_EQ(RandSeed[9], start);
    // The counter stands still as well: both conditions stop the pass before any days are counted.
    EXPECT_EQ(DiplomaciaMikorHivtaUtoljara[2][3], 1000);
}

TEST_F(MiInitiatives, TheLocalPlayerIsNotApproachedWhileAMessageWaitsForHisAnswer) {
    BirodalomIsmeri[2][1] = BirodalomIsmeri[1][2] = 1;
    // With 3 unknown to empire 2, the local player is the one partner left for it.
    BirodalomIsmeri[2][3] = 0;
    FelfedezBirodalom(2, false);
    ASSERT_EQ(KeresPlayer(2), 0);
    // While this flag is set the 1-in-100 draw is still made every day, but nothing follows it.
    // That is why one_draw() has to hold for all 3000 passes to keep the count at 0.
    AktPlayerek[0].AjanlatVan = 1;
    int approached = 0;
    for (int day = 0; day < 3000; ++day) {
        DiplomaciaMikorHivtaUtoljara[2][1] = 400;
        const uint32_t before = RandSeed[9];
        MI_DIPLOMACY();
        approached += !one_draw(before);
    }
    EXPECT_EQ(approached, 0);
    AktPlayerek[0].AjanlatVan = 0;
    // The loop ends with the first approach, so the count can reach 1 but not more. At one chance
    // in 100 a day, 3000 days without any approach are practically impossible.
    for (int day = 0; day < 3000 && !approached; ++day) {
        DiplomaciaMikorHivtaUtoljara[2][1] = 400;
        const uint32_t before = RandSeed[9];
        MI_DIPLOMACY();
        approached += !one_draw(before);
    }
    EXPECT_EQ(approached, 1);
}

TEST_F(MiInitiatives, AnEmpireAtWarThatWantsNoCeasefireMayStillSendAHostileRemark) {
    treaty(2, 3, 1);
    // With one war a remark is held back from a power of 7000 on, so 5000 leaves empire 2 free to
    // speak.
    Viszony[2][3].vEroviszony = 5000; // not strong enough to hold back
    // Makes sure that the wish for a ceasefire does not take the place of the remark.
    ASSERT_FALSE(SzeretneTuzSzunetet(2, 3, -1000));
    BirodalomMiotaIsmeri[2][3] = 100;
    int remarks = 0;
    for (int day = 0; day < 20000 && remarks == 0; ++day) {
        DiplomaciaMikorHivtaUtoljara[2][3] = 400;
        // The message is emptied before the pass, so a sender of 2 afterwards can only come from
        // this day.
        AktDipUzenet = {};
        MI_DIPLOMACY();
        if (AktDipUzenet.Kitol == 2) {
            EXPECT_EQ(AktDipUzenet.Tipus, DIP_BESZELGETES);
            EXPECT_TRUE(AktDipUzenet.Data1 == 1 || AktDipUzenet.Data1 == 4) << AktDipUzenet.Data1;
            // Sending the remark starts the pair's waiting time again from 0.
            EXPECT_EQ(DiplomaciaMikorHivtaUtoljara[2][3], 0);
            ++remarks;
        }
        // The war is renewed for the next day in case the pass has changed the treaty.
        treaty(2, 3, 1);
    }
    EXPECT_EQ(remarks, 1);
}

// --- Answers -----------------------------------------------------------------------------------------------------

TEST_F(MiDiplomacy, ReasonCodesOfMessagesFollowAllianceWarAndPower) {
    struct Case {
        int state, power, kind, code;
    } cases[] = {
        {5, 5000, DIP_SZERZODES, 1}, {3, 5000, DIP_BESZELGETES, 1}, {3, 6000, DIP_SZERZODES, 2},
        {3, 4000, DIP_SZERZODES, 0}, {5, 4000, DIP_KOVETELES, 0},   {3, 4000, DIP_KOVETELES, 1},
        {3, 5000, DIP_CSERE, 2},     {3, 6000, DIP_AJANDEK, 3},     {1, 4000, DIP_KOVETELES, 4},
        {2, 5000, DIP_CSERE, 5},     {1, 6000, DIP_CSERE, 6},
    };
    // The third argument equals the sender here, so the reason comes from empire 2's own view of
    // 3. In war or ceasefire the power decides among the last three codes: 4000 gives 4, 5000
    // gives 5 and 6000 gives 6. In peace the kind of message counts too: at 4000 a treaty gives 0
    // and a demand 1.
    for (const Case& c : cases) {
        Viszony[2][3].vSzovetsegiAllapot = uint8_t(c.state);
        Viszony[2][3].vEroviszony = int16_t(c.power);
        EXPECT_EQ(MiertValaszoltAztAmitValaszolt(2, 3, 2, c.kind, false), c.code)
            << c.state << " " << c.power << " " << c.kind;
    }
}

TEST_F(MiDiplomacy, ARefusalsReasonIsTheSameEveryTimeAndLeavesTheStreamAlone) {
    // The answering empire 3's view of 2: bad relation, weaker, distrust and many caught spies all hold.
    ViszonyTipus& v = Viszony[3][2];
    // Four reasons hold at once, so the code has to be picked among them; with a single one the
    // result would not depend on the stream.
    v.vViszony = 2000;
    v.vEroviszony = 4000;
    v.vMegbizhatatlan = 2000;
    v.vLebukottKemek = 700;
    RandSeed[9] = 12345;
    // The pick follows from the present seed of stream 9, which is put back afterwards. Repeated
    // calls therefore give the same code until something else draws from the stream.
    const int code = MiertValaszoltAztAmitValaszolt(2, 3, 3, DIP_KOVETELES, false);
    EXPECT_EQ(RandSeed[9], 12345u);
    EXPECT_TRUE(code == 4 || code == 1 || code == 0 || code == 3) << code;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(MiertValaszoltAztAmitValaszolt(2, 3, 3, DIP_KOVETELES, false), code);
    // Over many states of the stream each of the four reasons comes up.
    bool seen[6] = {};
    for (int i = 0; i < 200; ++i) {
        // The call itself leaves the seed alone, so a draw is needed here to bring a new state of
        // the stream into each round.
        rndold(9, 1, 100);
        seen[MiertValaszoltAztAmitValaszolt(2, 3, 3, DIP_KOVETELES, false)] = true;
    }
    EXPECT_TRUE(seen[4] && seen[1] && seen[0] && seen[3]);
    EXPECT_FALSE(seen[5]) << "no war";
    // Without any reason the code stays 2; accepted answers and talks by power and alliance.
    Viszony[3][2] = testsupport::fresh_relation();
    // The fresh relation removes all four reasons, which leaves 2 for a refusal and, at its
    // ordinary power, for an acceptance.
    EXPECT_EQ(MiertValaszoltAztAmitValaszolt(2, 3, 3, DIP_KOVETELES, false), 2);
    EXPECT_EQ(MiertValaszoltAztAmitValaszolt(2, 3, 3, DIP_KOVETELES, true), 2);
    // A power of 6000 changes the code of an accepted demand to 0 but leaves a refused talk at 2;
    // the alliance set below outweighs the power and gives 1.
    Viszony[3][2].vEroviszony = 6000;
    EXPECT_EQ(MiertValaszoltAztAmitValaszolt(2, 3, 3, DIP_KOVETELES, true), 0);
    EXPECT_EQ(MiertValaszoltAztAmitValaszolt(2, 3, 3, DIP_BESZELGETES, false), 2);
    Viszony[3][2].vSzovetsegiAllapot = 5;
    EXPECT_EQ(MiertValaszoltAztAmitValaszolt(2, 3, 3, DIP_KOVETELES, true), 1);
}

TEST_F(MiDiplomacy, TreatyProposalsAreJudgedByTheReceiversWishes) {
    treaty(2, 3, 1);
    // Empire 3 receives the proposal, so its own view of the sender counts. With one war 6500
    // passes the 6000 of a ceasefire and misses the 7000 of peace.
    Viszony[3][2].vEroviszony = 6500;
    EXPECT_TRUE(EldontIgenNemUzenet(message(2, 3, DIP_SZERZODES, 0)));  // ceasefire
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_SZERZODES, 1))); // peace needs 7000
    PlayerFaj[2] = 7;                                                    // race 7's goodwill
    EXPECT_TRUE(EldontIgenNemUzenet(message(2, 3, DIP_SZERZODES, 1)));
    treaty(2, 3, 3);
    // Both figures lie far above what a pact or an alliance asks for, so the treaty state alone
    // decides the next three answers.
    Viszony[3][2].vViszony = 9000;
    Viszony[3][2].vRegiHaboruk = 9000;
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_SZERZODES, 5))) << "an alliance only from a pact";
    EXPECT_TRUE(EldontIgenNemUzenet(message(2, 3, DIP_SZERZODES, 3)));
    treaty(2, 3, 4);
    EXPECT_TRUE(EldontIgenNemUzenet(message(2, 3, DIP_SZERZODES, 5)));
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_SZERZODES, 9)));
    // Declarations and talk act regardless; a joint war needs no war of one's own and the wanted target.
    for (int topic : {2, 4, 6}) EXPECT_TRUE(EldontIgenNemUzenet(message(2, 3, DIP_SZERZODES, topic)));
    for (int topic : {0, 1, 2, 3, 4, 6, 8, 9}) EXPECT_TRUE(EldontIgenNemUzenet(message(2, 3, DIP_BESZELGETES, topic)));
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_BESZELGETES, 5)));
    // The last argument is the target of the joint war. The receiver agrees exactly when that is
    // the empire it wants to attack itself, so the expected answer is worked out from the same
    // function.
    EXPECT_EQ(EldontIgenNemUzenet(message(2, 3, DIP_SZERZODES, 7, 4)), MI_KitAkarTamadni(3) == 4);
    // During a tutorial every message is accepted; a damaged sender is refused.
    TutorialPaused = true;
    // Topic 9 was refused a few lines above, which shows that the tutorial bypasses the judgement.
    EXPECT_TRUE(EldontIgenNemUzenet(message(2, 3, DIP_SZERZODES, 9)));
    TutorialPaused = false;
    // Topic 2 was accepted from empire 2, so the sender's number 40 is what causes the refusal.
    EXPECT_FALSE(EldontIgenNemUzenet(message(40, 3, DIP_SZERZODES, 2)));
}

TEST_F(MiDiplomacy, AtTheHardestDifficultyEveryDemandIsRefused) {
    treaty(2, 3, 5);
    ViszonyTipus& p = Viszony[3][2];
    p.vSzivessegEgyenleg = 9000;
    p.vAlapDiplomViszony = 9000;
    p.vErzekeltEro = 9000;
    testsupport::develop(3, 40);
    Talalmanyok[40].rKutatasMoney = 100;
    const DiplomaciaiUzenetTipus demands[] = {
        message(2, 3, DIP_KOVETELES, DIP_PENZ, 1000), message(2, 3, DIP_KOVETELES, DIP_TALALMANY, 40),
        message(2, 3, DIP_KOVETELES, DIP_CSALADTAG, 4), message(2, 3, DIP_KOVETELES, DIP_TERKEP, 4)};
    for (int difficulty : {3, 4})
        for (const DiplomaciaiUzenetTipus& m : demands) {
            Nehezseg = difficulty;
            // A granted demand spends favours, so they are filled up again before each message;
            // otherwise a later refusal could come from the demands before it.
            p.vSzivessegEgyenleg = 9000;
            EXPECT_EQ(EldontIgenNemUzenet(m), difficulty == 3) << difficulty << " item " << m.Data1;
        }
    // A granted demand costs the giver favours and the sense of the other's strength.
    Nehezseg = 3;
    // The loop has used up some of both figures, and the exact differences below need a known
    // start.
    p.vSzivessegEgyenleg = 9000;
    p.vErzekeltEro = 9000;
    Viszony[2][3].vSzivessegEgyenleg = 5000;
    EXPECT_TRUE(EldontIgenNemUzenet(message(2, 3, DIP_KOVETELES, DIP_PENZ, 10000)));
    // Demanding 10,000 moves 1500 favours, 15 percent of the amount: the giver's row loses what
    // the demanding empire's row gains.
    EXPECT_EQ(p.vSzivessegEgyenleg, 9000 - 1500);
    EXPECT_EQ(Viszony[2][3].vSzivessegEgyenleg, 5000 + 1500);
    // The sense of strength drops by 2000 and, unlike the favours, is not credited to the other
    // side.
    EXPECT_EQ(p.vErzekeltEro, 7000);
}

TEST_F(MiDiplomacy, AtWarNothingIsGrantedButStarMapsOfCommonEnemies) {
    treaty(2, 3, 1);
    ViszonyTipus& p = Viszony[3][2];
    // Favours and sensed strength are high enough to grant demands in peace, so the refusals below
    // come from the war and the items.
    p.vSzivessegEgyenleg = 9000;
    p.vErzekeltEro = 9000;
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_KOVETELES, DIP_PENZ, 1)));
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_KOVETELES, DIP_CSALADTAG, 1)));
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_KOVETELES, DIP_TERKEP, 4))) << "at peace with empire 4";
    // States 0, 1 and 2 of empire 3 towards 4 all make 4 a common enemy, so a ceasefire still
    // counts as enmity here.
    for (int state : {0, 1, 2}) {
        treaty(3, 4, state);
        EXPECT_TRUE(EldontIgenNemUzenet(message(2, 3, DIP_KOVETELES, DIP_TERKEP, 4))) << state;
    }
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_KOVETELES, DIP_TERKEP, 3))) << "about itself";
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_KOVETELES, DIP_BOLYGO, 3)));
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_KOVETELES, DIP_TALALMANY, 40))) << "not developed";
}

TEST_F(MiDiplomacy, GiftsMoveFavoursUnlessThePlanetCannotBeTakenOrTheInventionIsKnown) {
    Viszony[3][2].vSzivessegEgyenleg = Viszony[2][3].vSzivessegEgyenleg = 5000;
    EXPECT_TRUE(EldontIgenNemUzenet(message(2, 3, DIP_AJANDEK, DIP_PENZ, 20000)));
    // A gift of 20,000 moves 2000 favours, a tenth of the amount, compared with 15 percent for a
    // demand. The receiver's row goes up and the giver's goes down.
    EXPECT_EQ(Viszony[3][2].vSzivessegEgyenleg, 7000);
    EXPECT_EQ(Viszony[2][3].vSzivessegEgyenleg, 3000);
    Bolygok[4].pTulaj = 2;
    Bolygok[4].pMiFoglalasTiltva = 1;
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_AJANDEK, DIP_BOLYGO, 4)));
    // Empire 3 now has invention 40 and refuses it, while 41, which it has not developed, is
    // accepted below.
    testsupport::develop(3, 40);
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_AJANDEK, DIP_TALALMANY, 40)));
    EXPECT_TRUE(EldontIgenNemUzenet(message(2, 3, DIP_AJANDEK, DIP_TALALMANY, 41)));
}

TEST_F(MiDiplomacy, ExchangesWeighBothItemsWithTheAttitude) {
    // Both sides can pay all the sums below, so no refusal comes from a lack of money.
    Money[2] = Money[3] = 100000;
    // Money for money: more than asked is taken.
    EXPECT_TRUE(EldontIgenNemUzenet(message(2, 3, DIP_CSERE, DIP_PENZ, 2000, DIP_PENZ, 1000)));
    // Equal amounts are refused: what is offered has to be worth more than what is asked.
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_CSERE, DIP_PENZ, 1000, DIP_PENZ, 1000)));
    // Star maps only for star maps, never about the receiver itself.
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_CSERE, DIP_TERKEP, 4, DIP_PENZ, 1)));
    EXPECT_TRUE(EldontIgenNemUzenet(message(2, 3, DIP_CSERE, DIP_TERKEP, 4, DIP_TERKEP, 5)));
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_CSERE, DIP_TERKEP, 3, DIP_TERKEP, 5)));
    // Money for a family member: 5000 goodwill of peace plus the money against the member's value.
    EXPECT_TRUE(EldontIgenNemUzenet(message(2, 3, DIP_CSERE, DIP_PENZ, 20001, DIP_CSALADTAG, 2)));
    // 20,000 + 5000 = 25,000 only equals the value of family member 2, and one unit more tips the
    // answer.
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_CSERE, DIP_PENZ, 20000, DIP_CSALADTAG, 2)));
    treaty(2, 3, 1);
    // With the war attitude of -25,000 worked out in the next test, 50,000 comes to 25,000, again
    // level with the member's value and so not enough.
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_CSERE, DIP_PENZ, 50000, DIP_CSALADTAG, 2))) << "at war";
    // An invention the receiver does not have cannot be asked for.
    treaty(2, 3, 3);
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_CSERE, DIP_PENZ, 90000, DIP_TALALMANY, 40)));
}

TEST_F(MiDiplomacy, PeaceAndWarDeclarationsInExchangesAreValuedByTheWar) {
    // Empire 3 is at war with empires 2 and 4; empire 2 offers to declare war on 4 for money.
    treaty(2, 3, 1);
    treaty(3, 4, 1);
    Viszony[3][4].vEroviszony = 6000;
    // V = (6000 - 4000) x 10000 + (2 - 1) x 20000 = 20,020,000; e = 5000 - 30000 at war.
    EXPECT_TRUE(EldontIgenNemUzenet(message(2, 3, DIP_CSERE, DIP_HADUZENET, 4, DIP_PENZ, 19995000 - 1)));
    // 20,020,000 - 25,000 = 19,995,000, and the sum asked for has to stay below that; the equal
    // amount is refused.
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_CSERE, DIP_HADUZENET, 4, DIP_PENZ, 19995000)));
    Viszony[3][2].vMegbizhatatlan = 1001;
    // Distrust above 1000 ends the matter before any price is weighed: even a single unit of money
    // is not paid for the declaration.
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_CSERE, DIP_HADUZENET, 4, DIP_PENZ, 1))) << "distrusted";
    // Trust is restored so that the next refusal comes from empire 5 not being an enemy of 3.
    Viszony[3][2].vMegbizhatatlan = 0;
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_CSERE, DIP_HADUZENET, 5, DIP_PENZ, 1))) << "3 is not at war";
    // Asked to declare war while at war itself: never.
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_CSERE, DIP_PENZ, 99999, DIP_HADUZENET, 5)));
}

TEST_F(MiDiplomacy, ASpecialOfferIsLeftToTheStory) {
    // Descriptor 1 lies below this count and 50 does not. Both offers are answered with false, so
    // the difference shows in the story event alone: 13 is raised once, with the descriptor's Azon
    // and the receiver.
    SpecialLeiroMut = 2;
    SpecialLeiro[1].Azon = 77;
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_SPECIAL, 1)));
    EXPECT_EQ(StoryProbe_Count(13), 1);
    EXPECT_EQ(StoryDiplomaciaMelyik, 77);
    EXPECT_EQ(StoryDiplomaciaBirodalom, 3);
    EXPECT_FALSE(EldontIgenNemUzenet(message(2, 3, DIP_SPECIAL, 50))) << "no such descriptor";
    EXPECT_EQ(StoryProbe_Count(13), 1);
}

TEST_F(MiDiplomacy, DamagedMessagesAreRefusedWithoutReadingPastTheTables) {
    // The first eight messages come from valid empires but carry a number that does not exist for
    // their item, the next two name a wrong sender or receiver, and the last has an unknown type.
    // None of these numbers may be used as an index.
    const DiplomaciaiUzenetTipus messages[] = {
        message(2, 3, DIP_AJANDEK, DIP_BOLYGO, 9999),
        message(2, 3, DIP_AJANDEK, DIP_BOLYGO, -4),
        message(2, 3, DIP_KOVETELES, DIP_TALALMANY, 500),
        message(2, 3, DIP_KOVETELES, DIP_TERKEP, 99),
        message(2, 3, DIP_CSERE, DIP_HADUZENET, 99, DIP_PENZ, 1),
        message(2, 3, DIP_CSERE, DIP_PENZ, 1, DIP_HADUZENET, -7),
        message(2, 3, DIP_CSERE, DIP_PENZ, 1, DIP_TALALMANY, 193),
        message(2, 3, DIP_SPECIAL, -1),
        message(0, 3, DIP_SZERZODES, 1),
        message(2, 19, DIP_SZERZODES, 1),
        message(2, 3, 77, 0),
    };
    // Ample favours keep the demands among these messages from being refused for lack of them.
    Viszony[3][2].vSzivessegEgyenleg = 9000;
    for (const DiplomaciaiUzenetTipus& m : messages)
        EXPECT_FALSE(EldontIgenNemUzenet(m)) << m.Kitol << " " << m.Kinek << " " << m.Tipus << " " << m.Data1;
    // The special offer with number -1 must not reach the story either.
    EXPECT_EQ(StoryProbe_Count(13), 0);
    for (int value : {0, 201, -1}) EXPECT_EQ(DiplomaciaErtek(2, DIP_BOLYGO, value, true, false, 3), 0) << value;
    for (int value : {0, 193}) EXPECT_EQ(DiplomaciaErtek(2, DIP_TALALMANY, value, true, false, 3), 0) << value;
    EXPECT_EQ(DiplomaciaErtek(0, DIP_PENZ, 100, true, false, 3), 0);
    EXPECT_EQ(DiplomaciaErtek(19, DIP_CSALADTAG, 1, true, false, 3), 0);
    // The large bonus shows that an invalid empire is refused before any figures are compared.
    EXPECT_FALSE(SzeretneBeketKotni(0, 3, 100000));
    EXPECT_FALSE(NemAkarBeszolni(2, 19));
    // The results go to the vv_ globals. For an empire number outside the tables they have to end
    // up neutral, with every flag off and the power at 1, rather than keep what an earlier call
    // left there.
    MegallapitViszonyValtozokat(2, 40);
    EXPECT_FALSE(vv_Szovetsegesek || vv_Harcolnak || vv_SokatKemkedett || vv_RosszViszony || vv_Megbizhatatlan);
    EXPECT_EQ(vv_Eroviszony, 1);
}

TEST_F(MiDiplomacy, ACounterOfferIsDecidedByTheParityOfTheNextCValue) {
    // The answer message stays empty, since the decision rests on the random value and not on its
    // contents.
    const DiplomaciaiValaszTipus v{};
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        c_srand(seed);
        const bool odd = c_rand() % 2 == 1;
        // The first c_rand() consumed a value, so the same seed is set again and the decision
        // draws the very value whose parity was predicted.
        c_srand(seed);
        EXPECT_EQ(EldontIgenNemValasz(v), odd);
    }
}

} // namespace
} // namespace mi_diplomacy_test
