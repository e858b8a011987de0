#include "sources_base/computer/mi.h"

#include "sources_base/diplomacy/diplomac.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/world_hash.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <cstring>

namespace mi_test {
namespace {

namespace fixture = testsupport::fixture;

// The fixture world (empire 1 the human player, 2 and 3 computer players; planets 1 and 2 owned by 1 and 2,
// planet 3 free); hulls 2, 5, 13, 14 and 19 are developed by every empire.
class ComputerPlayers : public testsupport::world_test {};

TEST_F(ComputerPlayers, NewGameResetsEveryRecordAndBuriesEmpiresWithoutPlanets) {
    Viszony[2][2].vSzovetsegiAllapot = 1;
    Viszony[1][3].vViszony = 100;
    Viszony[1][3].vMegbizhatatlan = 900;
    DiplomaciaMikorHivtaUtoljara[4][5] = 77;
    MiFoFlotta[2] = 9;
    MiFelderitesRacs[2][3][4] = 2;
    MiGyarthatoCuccok[3][10].Cel = 5;
    INIT_MI();
    for (int e = 1; e <= 18; ++e)
        for (int m = 1; m <= 18; ++m) {
            ASSERT_EQ(Viszony[e][m].vSzovetsegiAllapot, 3) << e << "/" << m;
            ASSERT_EQ(Viszony[e][m].vMegbizhatatlan, 0);
        }
    EXPECT_EQ(Viszony[2][2].vViszony, 5000); // an empire's record of itself too
    EXPECT_EQ(Viszony[1][3].vViszony, 2500); // empire 3 owns no planet: the distance counts -2500
    EXPECT_EQ(DiplomaciaMikorHivtaUtoljara[4][5], 0);
    EXPECT_EQ(MiFoFlotta[2], 0);
    EXPECT_EQ(MiFelderitesRacs[2][3][4], 0);
    EXPECT_EQ(MiGyarthatoCuccok[3][10].Cel, 0);
    EXPECT_EQ(MiMennyiIdeigNemLehetTervUpgrade[2], 0);
    // The relations ran: power and danger are known; empire 3 and every other empire without a planet is dead.
    EXPECT_TRUE(BirodalomEl[1] && BirodalomEl[2]);
    EXPECT_FALSE(BirodalomEl[3]);
    EXPECT_EQ(BirodalomHanyBolygo[2], 1);
    EXPECT_EQ(MiVeszelyAllapot[2], 1);
    EXPECT_EQ(BirodalomVisszaSzamlalas[2], 100);
    // Computer empires have their designs; the human player none.
    EXPECT_GT(MiTervMutato[2][5], 0);
    EXPECT_EQ(MiTervMutato[1][5], 0);
}

TEST_F(ComputerPlayers, ALeavingPlayersEmpireKeepsItsDesignsFor720Days) {
    MiFoFlotta[2] = 4;
    MiBirodalomKozeppontX[2] = 50;
    MiVeszelyAllapot[2] = 4;
    // A player design on hull 5 from slot 41 up: adopted as it is, not refitted.
    const int d = testsupport::make_design(2, 41, 5, {{17, 1}});
    const TervTipus before = Tervek[2][d];
    INIT_MI_KIESETT(2);
    EXPECT_EQ(MiMennyiIdeigNemLehetTervUpgrade[2], 720);
    EXPECT_EQ(MiFoFlotta[2], 0);
    EXPECT_EQ(MiBirodalomKozeppontX[2], 0);
    EXPECT_EQ(MiVeszelyAllapot[2], 1);
    EXPECT_EQ(MiTervMutato[2][5], d);
    EXPECT_EQ(std::memcmp(Tervek[2][d].tPodTalalmany, before.tPodTalalmany, sizeof before.tPodTalalmany), 0);
    // A human or dead empire is left alone.
    for (int e : {1, 3}) {
        if (e == 3) BirodalomEl[3] = 0;
        MiFoFlotta[e] = 4;
        INIT_MI_KIESETT(e);
        EXPECT_EQ(MiFoFlotta[e], 4) << e;
        EXPECT_EQ(MiMennyiIdeigNemLehetTervUpgrade[e], 0) << e;
    }
}

TEST_F(ComputerPlayers, SharedFiguresCentreMainFleetAndAcquaintance) {
    HanyBolygo = 4;
    Bolygok[4] = Bolygok[2];
    Bolygok[4].px = 201.0f, Bolygok[4].py = 0.0f; // empire 2: (300, 100) and (201, 0)
    const int small = testsupport::fleet_with_ships(2, 0, 0, {fixture::SZALLITO});
    const int big = testsupport::fleet_with_ships(2, 0, 0, {fixture::HARCOS, fixture::HARCOS});
    const int tie = testsupport::fleet_with_ships(2, 0, 0, {fixture::HARCOS, fixture::HARCOS});
    const int coloniser = testsupport::fleet_with_ships(2, 0, 0, {fixture::HARCOS, fixture::HARCOS, fixture::HARCOS});
    Flottak[coloniser].fFlags |= fSpecKolonizalo;
    const int story = testsupport::fleet_with_ships(2, 0, 0, {fixture::HARCOS, fixture::HARCOS, fixture::HARCOS});
    Flottak[story].fAzonosito = 700;
    const int human = testsupport::fleet_with_ships(1, 0, 0, {fixture::HARCOS});
    Flottak[big].fFlags |= fSpecAtiranyitott;
    MiFoFlotta[2] = small;
    Flottak[small].fFlags |= fNeveLatszik;
    MiFoFlottaNev = CString("-%s fleet");
    Faj_Nev[PlayerFaj[2]] = CString("Ninetimes Longracename");
    BirodalomIsmeri[2][1] = 1;
    BirodalomMiotaIsmeri[2][1] = 0;
    BirodalomEl[3] = 0;
    FRISSIT_MI_SZAMOLAS();
    EXPECT_EQ(MiBirodalomKozeppontX[2], 250); // 250.5 truncated
    EXPECT_EQ(MiBirodalomKozeppontY[2], 50);
    EXPECT_EQ(MiBirodalomKozeppontX[3], 0); // dead: untouched
    EXPECT_EQ(MiFoFlotta[2], big);         // the first of two equals; colonisers and story fleets never
    EXPECT_FALSE(Flottak[small].fFlags & fNeveLatszik);
    EXPECT_TRUE(Flottak[big].fFlags & fNeveLatszik);
    EXPECT_FALSE(Flottak[big].fFlags & fSpecAtiranyitott);
    EXPECT_STREQ(Flottak[big].fNev, "-Ninetimes Longracen"); // at most 20 characters
    EXPECT_EQ(MiFoFlotta[1], human);
    EXPECT_STREQ(Flottak[human].fNev, "Test"); // a human's fleet keeps its name
    EXPECT_EQ(BirodalomMiotaIsmeri[2][1], -1);
    (void)tie;

    // A format from the text files is never a printf format.
    MiFoFlottaNev = CString("%n%s%d");
    FRISSIT_MI_SZAMOLAS();
    EXPECT_STREQ(Flottak[big].fNev, "%nNinetimes Longrace");
    // Without planets the centre is (0, 0).
    for (int p = 1; p <= 4; ++p) Bolygok[p].pTulaj = 0;
    FRISSIT_MI_SZAMOLAS();
    EXPECT_EQ(MiBirodalomKozeppontX[2], 0);
    EXPECT_EQ(MiBirodalomKozeppontY[2], 0);
}

TEST_F(ComputerPlayers, WarsAreCountedOverTheEmpiresInTheRules) {
    ProgramPlayers2 = 5;
    Viszony[2][1].vSzovetsegiAllapot = 1;
    Viszony[2][4].vSzovetsegiAllapot = 1;
    Viszony[2][5].vSzovetsegiAllapot = 2;
    Viszony[2][6].vSzovetsegiAllapot = 1; // beyond ProgramPlayers2
    Viszony[2][2].vSzovetsegiAllapot = 1; // itself
    EXPECT_EQ(MI_HannyalHarcol(2), 2);
    EXPECT_EQ(MI_HannyalHarcol(1), 0);
    EXPECT_EQ(MI_HannyalHarcol(19), 0);
}

TEST_F(ComputerPlayers, DesignsPerHullFollowTheGameAndTheColonies) {
    struct Case {
        const char* what;
        bool network, force, emptyPlanets;
        bool normal5, special5, colony13;
    } const cases[] = {
        {"single player, forced", false, true, false, true, true, true},
        {"network game", true, true, false, true, false, true},
        {"no empty planet, not forced", false, false, false, true, true, false},
        {"empty planets", false, false, true, true, true, true},
    };
    for (const Case& c : cases) {
        SetUp();
        MultiPlayerMode = c.network;
        VanUresBolygo[2] = c.emptyPlanets;
        FRISSIT_MI_DESIGN(2, c.force);
        EXPECT_EQ(MiTervMutato[2][5] > 0, c.normal5) << c.what;
        EXPECT_EQ(MiTervMutatoSpec[2][5] > 0, c.special5) << c.what;
        EXPECT_EQ(MiTervMutato[2][13] > 0, c.colony13) << c.what;
        EXPECT_EQ(MiTervMutatoSpec[2][13], 0) << c.what; // colony ships have no special design
        EXPECT_EQ(MiTervMutatoSpec[2][2], 0) << c.what;  // nor fighters
        EXPECT_EQ(MiTervMutato[2][6], 0) << c.what;      // hull 6 is not developed
        if (MiTervMutato[2][5] > 0) {
            const TervTipus& t = Tervek[2][MiTervMutato[2][5]];
            EXPECT_EQ(t.tAlap, 5);
            EXPECT_GT(t.tGyartasIdo, 0);
            if (c.network) {
                EXPECT_STREQ(t.tNev, Talalmanyok[Alapok[5].aTalalmany].rNev);
            }
        }
        MultiPlayerMode = false;
    }
    // Entries beyond the design table are dropped; a human empire and switched-off computer players get nothing.
    MiTervMutato[2][19] = 900;
    FRISSIT_MI_DESIGN(2, false);
    EXPECT_GT(MiTervMutato[2][19], 0);
    EXPECT_LE(MiTervMutato[2][19], OsszHanyTerv[2]);
    FRISSIT_MI_DESIGN(1, true);
    EXPECT_EQ(MiTervMutato[1][5], 0);
    DebugData[DEBUG_AI_OFF] = 1;
    FRISSIT_MI_DESIGN(3, true);
    EXPECT_EQ(MiTervMutato[3][5], 0);
}

TEST_F(ComputerPlayers, AdoptsTheLastPlayerDesignOfAHull) {
    testsupport::make_design(2, 41, 5);
    testsupport::make_design(2, 42, 5);
    testsupport::make_design(2, 43, 5);
    Tervek[2][43].tNemLehetModositani = 1; // may not be changed: not adopted
    testsupport::make_design(2, 44, 19);
    Tervek[2][44].tLathato = 0;             // retired: not adopted
    FRISSIT_MI_DESIGN(2, false);
    EXPECT_EQ(MiTervMutato[2][5], 42);
    EXPECT_GT(MiTervMutato[2][19], 44);
}

TEST_F(ComputerPlayers, ProductionLinesFollowTheProductionTime) {
    FRISSIT_MI_DESIGN(2, true);
    const int d = MiTervMutato[2][5];
    ASSERT_GT(d, 0);
    const int32_t ido = Tervek[2][d].tGyartasIdo;
    ASSERT_GT(ido, 60);
    struct Case {
        int32_t before, left, expected;
    } const cases[] = {
        {ido - 20, 30, 50}, // the refill raises the time by 20: 20 more to go
        {ido + 40, 30, 0},  // lowered by 40: nothing left
        {0, 30, 30},        // a new design: nothing to adjust
    };
    for (const Case& c : cases) {
        Tervek[2][d].tGyartasIdo = c.before;
        BolygoGyartasTipus& gy = Bolygok[2].pGyartas;
        gy.pProdTerv[0][0] = int16_t(d);
        gy.pProdHatra[0] = c.left;
        FRISSIT_MI_DESIGN(2, true);
        EXPECT_EQ(Tervek[2][d].tGyartasIdo, ido);
        EXPECT_EQ(gy.pProdHatra[0], c.expected) << "from " << c.before;
    }
}

TEST_F(ComputerPlayers, ResearchTakesTheLowestNonZeroPriority) {
    struct Case {
        const char* what;
        int race;
        std::initializer_list<std::pair<int, int>> researchable; // invention, priority for the race
        int expected;
    } const cases[] = {
        {"1 over 2 whatever the order", 2, {{30, 2}, {31, 1}, {32, 1}}, 31},
        {"priority 0 only when nothing else", 2, {{30, 0}, {31, 0}}, 30},
        {"0 gives way to a later priority", 2, {{30, 0}, {31, 7}}, 31},
        {"nothing researchable", 2, {}, 0},
        {"race above 8 reads race 1", 12, {{30, 3}, {31, 5}}, 30}, // race 2 would take 31
    };
    for (const Case& c : cases) {
        SetUp();
        PlayerFaj[2] = uint8_t(c.race);
        for (int a = 1; a <= 192; ++a)
            if (Talalmanyok[a].rProjectAllapot[2] == 3) Talalmanyok[a].rProjectAllapot[2] = 2;
        for (const auto& [a, p] : c.researchable) {
            Talalmanyok[a].rProjectAllapot[2] = 3;
            std::memset(Talalmanyok[a].rKutatasSzint, 0, sizeof Talalmanyok[a].rKutatasSzint);
            Talalmanyok[a].rMiPrioritas[c.race > 8 ? 1 : c.race] = uint8_t(p);
            Talalmanyok[a].rMiPrioritas[c.race > 8 ? 2 : 1] = uint8_t(p == 5 ? 1 : 9); // another race's view
        }
        FRISSIT_MI_FEJLESZTES(2);
        EXPECT_EQ(ResearchAktFejlesztett[2], c.expected) << c.what;
        if (c.expected) {
            EXPECT_EQ(Talalmanyok[c.expected].rProjectAllapot[2], 4) << c.what;
        }
    }
    // Laboratories too weak, a research running, a human empire: no choice.
    SetUp();
    Talalmanyok[30].rProjectAllapot[2] = 3;
    Talalmanyok[30].rKutatasSzint[2] = 5;
    for (int a = 1; a <= 192; ++a)
        if (a != 30 && Talalmanyok[a].rProjectAllapot[2] == 3) Talalmanyok[a].rProjectAllapot[2] = 2;
    FRISSIT_MI_FEJLESZTES(2);
    EXPECT_EQ(ResearchAktFejlesztett[2], 0);
    LaborSzint[2][2] = 5;
    ResearchAktFejlesztett[2] = 40;
    FRISSIT_MI_FEJLESZTES(2);
    EXPECT_EQ(ResearchAktFejlesztett[2], 40);
    Talalmanyok[30].rProjectAllapot[1] = 3;
    FRISSIT_MI_FEJLESZTES(1);
    EXPECT_EQ(ResearchAktFejlesztett[1], 0);
}

TEST_F(ComputerPlayers, SetUpIsRepeatable) {
    INIT_MI();
    const uint64_t first = testsupport::WorldHash();
    SetUp();
    INIT_MI();
    EXPECT_EQ(testsupport::WorldHash(), first);
}

} // namespace
} // namespace mi_test
