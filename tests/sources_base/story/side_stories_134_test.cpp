// The random side stories 134 to 144, driven through the real story check: started, days passing, the player's
// answers, arrivals, radar contacts and special events reported through the engine's hooks.
#include "sources_base/story/side_stories.h"

#include "sources_base/espionage/spy.h"
#include "sources_base/world/file.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_wormhole.h"
#include "tests/support/side_story_world.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace testsupport;

class SideStories134 : public testing::Test {
protected:
    void SetUp() override {
        build_side_story_world();
        // Planet 3, hidden from the player, is the first unknown story planet.
        st_bAddNewAzonosito(3, 11001);
        Bolygok[3].pFelderites[EN] = -1;
    }
    void TearDown() override { Legacy_ResetAll(); }

    static bool running(int story) { return st_Story(story, 0); }
    static int changers() {
        int n = 0;
        for (int k = 1; k <= 12; ++k) n += Kemek[EN][k].sFaj == 14 && Kemek[EN][k].sStatusz > 0;
        return n;
    }
    static int spies() {
        int n = 0;
        for (int k = 1; k <= 12; ++k) n += Kemek[EN][k].sStatusz > 0;
        return n;
    }
};

TEST_F(SideStories134, Story134RevealsAPlanetAndReportsTheFirstVisit) {
    side_start(134);
    EXPECT_EQ(side_messages(1341), 1);
    EXPECT_GE(Bolygok[3].pFelderites[EN], 0);
    side_player_visit(3);
    EXPECT_EQ(side_messages(1342), 1);
    EXPECT_FALSE(running(134));
}

TEST_F(SideStories134, Story136TheRaiderMetAgainGivesThirtyDaysToReachThePlanet) {
    side_start(136);
    const int raider = st_fSearch(1362);
    ASSERT_GT(raider, 0);
    EXPECT_EQ(Flottak[raider].fTulaj, 10);
    EXPECT_TRUE(Flottak[raider].fFlags & fKellSzolniFelfedezeskor);
    Story_ArrivedToRadarRangeFleet(raider);
    EXPECT_EQ(side_messages(1361), 1);
    EXPECT_EQ(st_szGet(1364), 0);
    Story_ArrivedToRadarRangeFleet(raider);
    EXPECT_EQ(side_messages(1361), 1);
    side_days(29);
    EXPECT_TRUE(running(136));
    side_day();
    EXPECT_EQ(side_messages(1367), 1);
    EXPECT_TRUE(Flottak[raider].fAllapot & fEltunes);
    EXPECT_FALSE(running(136));
}

TEST_F(SideStories134, Story136TheSearchEndsInAnOfferTheAnswersSettle) {
    bool answered = false;
    for (uint32_t seed = 1; seed < 30 && !answered; ++seed) {
        SetUp();
        side_start(136);
        const int raider = st_fSearch(1362);
        Story_ArrivedToRadarRangeFleet(raider);
        Story_MessageSelected(1361, 2);
        EXPECT_GE(Bolygok[3].pFelderites[EN], 0);
        EXPECT_EQ(Flottak[raider].fMozgasTipus, 1);
        side_player_visit(3);
        RandSeed[5] = seed * 104729u;
        side_days(14);
        if (!running(136)) {
            EXPECT_EQ(side_messages(1363), 1); // the search drew 1: the raider leaves at once
            continue;
        }
        const double money = Money[EN];
        if (side_messages(1363)) {
            Story_MessageSelected(1363, 6);
            EXPECT_EQ(Money[EN], money + 50000);
        } else {
            ASSERT_EQ(side_messages(1362), 1);
            Story_MessageSelected(1362, 4);
            EXPECT_TRUE(st_lIsTrue(1361)); // read by story 147
        }
        EXPECT_FALSE(running(136));
        answered = true;
    }
    EXPECT_TRUE(answered);
}

TEST_F(SideStories134, Story138RecruitsTwoShapeChangersOnTheFirstVisit) {
    side_start(138);
    EXPECT_EQ(Bolygok[3].pFelderites[2], -1); // hidden from every other empire
    side_player_visit(3);
    EXPECT_EQ(side_messages(1382), 1);
    Story_MessageSelected(1382, 2);
    ASSERT_EQ(changers(), 2);
    for (int k = 1; k <= 2; ++k) {
        const KemTipus& s = Kemek[EN][k];
        EXPECT_EQ(s.sRang, 2);
        EXPECT_GE(s.sXP, KemRangXPHatar[2]);
        EXPECT_LE(s.sXP, KemRangXPHatar[3]);
        EXPECT_EQ(s.sUjonnanJelentkezett, 1);
        EXPECT_GT(std::string(s.sNev).size(), 3u);
    }
    EXPECT_EQ(Story_check_locked, 0);
    EXPECT_TRUE(running(138)); // it never ends while the planet is free
}

TEST_F(SideStories134, Story138WithTwoShapeChangersAnswers1384AndWaitsSevenDays) {
    side_start(138);
    side_player_visit(3);
    Story_MessageSelected(1382, 3); // declined: the next visit asks again
    for (int k = 1; k <= 2; ++k) {
        Kemek[EN][k] = {};
        Kemek[EN][k].sStatusz = 1;
        Kemek[EN][k].sFaj = 14;
    }
    OsszHanyKem[EN] = 2;
    side_player_visit(3);
    EXPECT_EQ(side_messages(1384), 1);
    side_days(6);
    side_player_visit(3);
    EXPECT_EQ(side_messages(1384), 1); // ignored during the wait
    side_day();
    side_player_visit(3);
    EXPECT_EQ(side_messages(1384), 2);
    // One of them lost: room for one.
    Kemek[EN][2].sStatusz = 0;
    side_days(7);
    side_player_visit(3);
    EXPECT_EQ(side_messages(1383), 1);
    // The first acceptance brings two whatever the room: the first visit's offer was declined.
    Story_MessageSelected(1383, 2);
    EXPECT_EQ(changers(), 3);
    EXPECT_EQ(Kemek[EN][1].sFaj, 14);
    EXPECT_EQ(Kemek[EN][2].sUjonnanJelentkezett, 1); // a new one took the free place
    // From then on the room counts: none left, none recruited.
    side_days(7);
    side_player_visit(3);
    EXPECT_EQ(side_messages(1384), 3);
}

TEST_F(SideStories134, Story138TheKeyedNameOfThePlanetIsCutToItsRoom) {
    StrTab[0].id = 5 * 65536 + 1381;
    StrTab[0].text = "The planet of a thousand changing shapes";
    StrTabMut = 1;
    const BolygoTipus before = Bolygok[3];
    side_start(138);
    side_player_visit(3);
    EXPECT_EQ(std::string(Bolygok[3].pNev), std::string("The planet of a thousand changing").substr(0, 23));
    // What follows the name in the record is untouched.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&Bolygok[3]) + sizeof Bolygok[3].pNev,
                          reinterpret_cast<const char*>(&before) + sizeof before.pNev, 8),
              0);
    StrTabMut = 0;
}

TEST_F(SideStories134, Story138WithAFullSpyTableRecruitsNobody) {
    for (int k = 1; k <= 12; ++k) {
        Kemek[EN][k] = {};
        Kemek[EN][k].sStatusz = 1;
        Kemek[EN][k].sFaj = 2;
    }
    OsszHanyKem[EN] = 12;
    side_start(138);
    side_player_visit(3);
    Story_MessageSelected(1382, 2);
    EXPECT_EQ(changers(), 0);
    EXPECT_EQ(spies(), 12);
}

TEST_F(SideStories134, Story139GivesTheFreePlanetToThePlayerWhenItsRadarReachesIt) {
    Bolygok[3].pFelderites[EN] = 1;
    side_start(139);
    ASSERT_TRUE(running(139));
    EXPECT_EQ(st_bSearch(1391, 1), 3);
    EXPECT_TRUE(Bolygok[3].pKellSzolniFelfedezeskor);
    Story_ArrivedToRadarRangeBolygo(3);
    EXPECT_EQ(side_messages(1391), 1);
    EXPECT_EQ(Bolygok[3].pTulaj, EN);
    EXPECT_FALSE(running(139));
}

TEST_F(SideStories134, Story142EndsSilentlyWhenTheFirstDiscoveryShowsBothEnds) {
    OsszHanyWormhole = 1;
    side_start(142);
    ASSERT_TRUE(running(142));
    Wormhole[1].felfedezve1 = Wormhole[1].felfedezve2 = 1;
    side_day();
    EXPECT_FALSE(running(142));
    EXPECT_EQ(UzenetekSzama, 0);
    // One end found: the player is told once.
    build_side_story_world();
    OsszHanyWormhole = 1;
    side_start(142);
    Wormhole[1].felfedezve2 = 1;
    side_days(2);
    EXPECT_EQ(side_messages(1421), 1);
    Story_Special(20, EN, 1);
    EXPECT_EQ(side_messages(1425), 1);
    EXPECT_FALSE(running(142));
    // No wormhole at all: nothing to tell.
    build_side_story_world();
    side_start(142);
    EXPECT_FALSE(running(142));
}

TEST_F(SideStories134, Story144WarnsOfAForeignPlanetAndThenStopsItsCounter) {
    for (int p = 1; p <= 3; ++p) Bolygok[p].pHangulat = 5000;
    Bolygok[2].pHangulat = 1000; // empire 2's planet: the only candidate
    side_start(144);
    side_days(30);
    EXPECT_EQ(side_messages(1441), 1);
    EXPECT_EQ(side_param(1441, 1), "Planet 2");
    Bolygok[2].pHangulat = 5000;
    side_days(120);
    EXPECT_EQ(side_messages(1446), 0);
    EXPECT_TRUE(running(144));
    // One revolt is reported, the next is not.
    Story_Special(21, 2);
    Story_Special(22, 1);
    EXPECT_EQ(side_messages(1444), 1);
    EXPECT_EQ(side_messages(1445), 0);
}

TEST_F(SideStories134, Story144WarnsOfItsOwnPlanetThatStaysUnhappy) {
    for (int p = 1; p <= 3; ++p) Bolygok[p].pHangulat = 5000;
    Bolygok[1].pHangulat = 1000;
    side_start(144);
    side_days(30);
    EXPECT_EQ(side_param(1441, 1), "Planet 1");
    Bolygok[1].pHangulat = 3100;
    side_days(120);
    EXPECT_EQ(side_messages(1446), 1);
}

// --- 145 to 150 ----------------------------------------------------------------------------------------------------

// --- 137: a free planet found -------------------------------------------------------------------------------------

class SideStory137 : public SideStories134 {
protected:
    void SetUp() override {
        SideStories134::SetUp();
        // Planet 3: free, not yet explored by the player, 80 from the player's planet (outside its radar of 40).
        Bolygok[3].px = Bolygok[1].px + 80;
        Bolygok[3].py = Bolygok[1].py;
        Bolygok[3].pFelderites[EN] = 0;
        side_researchable();
    }
};

TEST_F(SideStory137, TheFoundPlanetIsRevealedAndAVisitGivesAnInvention) {
    for (const int campaign : {0, 2, 3}) {
        SCOPED_TRACE(campaign);
        SetUp();
        CampaignType = campaign;
        side_start(137);
        ASSERT_TRUE(running(137));
        const int kind = campaign == 3 ? 4371 : campaign == 2 ? 5371 : 1371;
        EXPECT_EQ(side_messages(kind), 1);
        EXPECT_EQ(side_param(kind, 1), "Planet 3");
        EXPECT_EQ(st_bSearch(1371, 1), 3);
        EXPECT_TRUE(Bolygok[3].pKellSzolniFelfedezeskor) << "the radar message flag";
    }
    int before[193];
    for (int n = 1; n <= 192; ++n) before[n] = Talalmanyok[n].rProjectAllapot[EN];
    side_player_visit(3);
    EXPECT_FALSE(running(137));
    ASSERT_EQ(side_messages(1372), 1);
    int developed = 0;
    for (int n = 1; n <= 192; ++n)
        if (before[n] != 5 && Talalmanyok[n].rProjectAllapot[EN] == 5) {
            ++developed;
            EXPECT_EQ(side_param(1372, 1), side_invention_name(n));
        }
    EXPECT_EQ(developed, 1);
}

TEST_F(SideStory137, APlanetTakenBeforeTheVisitEndsTheStory) {
    // Taken by another empire: the day ends it quietly; seen by the radar first, it says who took it.
    side_start(137);
    Bolygok[3].pTulaj = 2;
    side_day();
    EXPECT_FALSE(running(137));
    EXPECT_EQ(side_messages(1375), 0);

    SetUp();
    side_start(137);
    Bolygok[3].pTulaj = 2;
    Story_ArrivedToRadarRangeBolygo(3);
    EXPECT_FALSE(running(137));
    EXPECT_EQ(side_messages(1375), 1);

    // Taken by the player: no message.
    SetUp();
    side_start(137);
    Bolygok[3].pTulaj = EN;
    Story_ArrivedToRadarRangeBolygo(3);
    EXPECT_FALSE(running(137));
    EXPECT_EQ(side_messages(1375), 0);
}

TEST_F(SideStory137, WithoutAFreePlanetNearbyNothingStarts) {
    Bolygok[3].pFelderites[EN] = 1; // explored already
    side_start(137);
    EXPECT_FALSE(running(137));
    EXPECT_EQ(UzenetekSzama, 0);
}

class SideStories145 : public SideStories134 {
protected:
    void SetUp() override {
        SideStories134::SetUp();
        // Empire 2 is the only other empire alive: its planet 2 is the one the traders seize.
        for (int e = 3; e <= 8; ++e) BirodalomEl[e] = 0;
    }
};

TEST_F(SideStories145, AnswerFourNeverBuysAndTheFormerOwnerComes) {
    side_start(145);
    ASSERT_TRUE(running(145));
    EXPECT_EQ(Bolygok[2].pTulaj, 9);
    side_days(30);
    ASSERT_EQ(side_messages(1451), 1);
    EXPECT_EQ(side_param(1451, 1), "Planet 2");
    const double money = Money[EN];
    Story_MessageSelected(1451, 4);
    EXPECT_EQ(Money[EN], money);
    side_days(5);
    EXPECT_EQ(Bolygok[2].pTulaj, 9);
    EXPECT_EQ(side_messages(1452), 0);
    side_days(13); // started in the tick the first counter ran out, it counts that tick too
    EXPECT_EQ(st_fSearch(1451), 0);
    side_day();
    const int fleet = st_fSearch(1451);
    ASSERT_GT(fleet, 0);
    EXPECT_EQ(Flottak[fleet].fTulaj, 2);
    EXPECT_EQ(int(Flottak[fleet].fCelX), 2);
    // Any lost battle of that fleet hands the planet to the player.
    const int other = fleet_with_ships(3, 0, 0, {1});
    side_battle_end({fleet, other}, 3);
    EXPECT_EQ(Bolygok[2].pTulaj, EN);
    EXPECT_EQ(side_messages(1453), 1);
    EXPECT_FALSE(running(145));
}

TEST_F(SideStories145, TheFullPriceBuysThePlanetSevenTimesInTen) {
    int bought = 0;
    for (int k = 0; k < 40; ++k) {
        SetUp();
        RandSeed[5] = 1000u + 17u * k;
        side_start(145);
        side_days(30);
        Story_MessageSelected(1451, 2);
        side_days(15);
        bought += Bolygok[2].pTulaj == EN;
        EXPECT_EQ(side_messages(1452), Bolygok[2].pTulaj == EN ? 1 : 0);
    }
    EXPECT_GT(bought, 15);
    EXPECT_LT(bought, 40);
}

TEST_F(SideStories134, Story146WithoutACandidateEndsAtItsTwelfthSearch) {
    for (int p = 1; p <= 3; ++p) Bolygok[p].pHangulat = 500;
    side_start(146);
    side_days(10 + 11 * 360 - 1);
    EXPECT_TRUE(running(146));
    EXPECT_EQ(st_vGet(1469), 11);
    side_day();
    EXPECT_FALSE(running(146));
    EXPECT_EQ(UzenetekSzama, 0);
    // An unhappy planet of the player is reported two days after the search.
    build_side_story_world();
    Bolygok[1].pHangulat = 100;
    side_start(146);
    side_days(12);
    EXPECT_EQ(side_messages(1461), 1);
    EXPECT_EQ(side_param(1461, 1), "Planet 1");
}

TEST_F(SideStories145, Story147AnEmpireWithOnePlanetOffersNothing) {
    for (int id : {147, 148}) {
        SetUp();
        side_start(id);
        EXPECT_FALSE(running(id)) << id;
        EXPECT_EQ(UzenetekSzama, 0);
    }
    // With two planets the offer names both.
    SetUp();
    Bolygok[3].pTulaj = 2;
    Bolygok[3].pFelderites[EN] = 1;
    side_start(147);
    ASSERT_TRUE(running(147));
    EXPECT_EQ(side_messages(1471), 1);
    EXPECT_NE(side_param(1471, 3), side_param(1471, 4));
    Story_MessageSelected(1471, 2);
    side_days(25);
    const int fleet = st_fSearch(1471);
    ASSERT_GT(fleet, 0);
    EXPECT_EQ(Flottak[fleet].fTulaj, 2);
    EXPECT_EQ(int(Flottak[fleet].fCelX), st_bSearch(1472, 1));
}

// Story 148's reward: the empire's fleet loses the space battle with the player's fleet: message 1482, the player is
// paid 100000 and the story ends; a fleet that wins costs 15 of the relation and the story goes on.
TEST_F(SideStories145, Story148PaysTheRewardWhenTheFleetLosesItsBattle) {
    for (const bool fleetWins : {false, true}) {
        SCOPED_TRACE(fleetWins);
        SetUp();
        Bolygok[3].pTulaj = 2;
        Bolygok[3].pFelderites[EN] = 1;
        side_start(148);
        ASSERT_TRUE(running(148));
        EXPECT_EQ(side_messages(1481), 1);
        Story_MessageSelected(1481, 2);
        side_days(20);
        const int fleet = st_fSearch(1481);
        ASSERT_GT(fleet, 0);
        EXPECT_EQ(Flottak[fleet].fTulaj, 2);
        const int player = fleet_with_ships(EN, Flottak[fleet].fx, Flottak[fleet].fy, {fixture::HARCOS});
        const double money = Money[EN];
        const int relation = Viszony[2][EN].vStoryViszony;
        side_battle_start(player, fleet);
        side_battle_end({player, fleet}, fleetWins ? 2 : EN, fleetWins ? std::vector<int>{player} : std::vector<int>{fleet});
        if (fleetWins) {
            EXPECT_EQ(side_messages(1484), 1);
            EXPECT_EQ(side_messages(1482), 0);
            EXPECT_EQ(Money[EN], money);
            EXPECT_EQ(Viszony[2][EN].vStoryViszony, relation - 1500);
            EXPECT_TRUE(running(148));
        } else {
            EXPECT_EQ(side_messages(1482), 1);
            EXPECT_EQ(Money[EN], money + 100000);
            EXPECT_FALSE(running(148));
            EXPECT_TRUE(HistoryVodor.isElem(148));
        }
    }
}

class SideStory149 : public SideStories134 {
protected:
    // Planets 4 to 3 + n belong to the player, in a row.
    static void player_planets(int n) {
        HanyBolygo = HanyBolygo2 = 3 + n;
        for (int p = 4; p <= 3 + n; ++p) {
            Bolygok[p] = Bolygok[1];
            std::snprintf(Bolygok[p].pNev, sizeof Bolygok[p].pNev, "P%d", p);
            Bolygok[p].px = float(100 + 10 * p);
        }
        BirodalomHanyBolygo[EN] = 1 + n;
    }
    static int marked() {
        int n = 0;
        for (int p = 1; p <= BolygokSzama(); ++p) n += BolygoInfoIs(p, 1491);
        return n;
    }
};

TEST_F(SideStory149, SevenPlanetsEndTheStoryEightGetFourMarksTakenOffOneByOne) {
    player_planets(6);
    side_start(149);
    EXPECT_FALSE(running(149));
    EXPECT_EQ(marked(), 0);
    SetUp();
    player_planets(7);
    Bolygok[5].pFelszin = 7; // never marked
    side_start(149);
    ASSERT_TRUE(running(149));
    EXPECT_EQ(marked(), 4);
    EXPECT_FALSE(BolygoInfoIs(5, 1491));
    EXPECT_EQ(side_messages(1491), 1);
    EXPECT_FALSE(side_param(1491, 1).empty());
    side_days(149);
    EXPECT_EQ(marked(), 4);
    side_day();
    EXPECT_EQ(marked(), 3);
    side_days(59);
    EXPECT_EQ(marked(), 1);
    EXPECT_TRUE(running(149));
    side_day(); // 150 + 20 x 3 days: the last mark goes
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(side_messages(1492), 1);
    EXPECT_FALSE(running(149));
}

TEST_F(SideStories134, Story150InfectsAPlanetOfThePlayer) {
    side_start(150);
    EXPECT_EQ(side_messages(1501), 1);
    EXPECT_EQ(Bolygok[1].pVirusIdo, 50);
    EXPECT_TRUE(BolygoInfoIs(1, 100));
    EXPECT_EQ(side_param(1501, 1), "Planet 1");
    EXPECT_FALSE(running(150));
}

class SideStory151 : public SideStories134 {
protected:
    // Planet 1 of the player with 10000 people, one building of type 1 and `others` of type 2, finished.
    static void settle(int others) {
        Bolygok[1].pLakossag = 10000;
        EpuletNew(1, 1, true, 0, 0, 0);
        for (int k = 0; k < others; ++k) EpuletNew(1, 2, true, 0, 0, 0);
    }
    static int buildings(int type) {
        int n = 0;
        for (int s = 1; s <= BuildingSlots(1); ++s) n += Epuletek[1][s].eTipus == type;
        return n;
    }
};

TEST_F(SideStory151, AFullMeteorOnAnUndefendedPlanetTakesHalf) {
    settle(40);
    side_start(151);
    const int meteor = st_fSearch(1511);
    ASSERT_GT(meteor, 0);
    EXPECT_TRUE(Flottak[meteor].fFlags & fMeteor);
    EXPECT_EQ(Flottak[meteor].fTulaj, 0);
    EXPECT_EQ(Flottak[meteor].fMozgasTipus, 2);
    EXPECT_EQ(int(Flottak[meteor].fCelX), 1);
    Story_Check(true);
    EXPECT_EQ(Flottak[meteor].fHanyHajo, 0); // no extra ship for the meteor
    Story_Special(18, meteor, 1);
    EXPECT_EQ(Bolygok[1].pLakossag, 5000); // p = 50
    EXPECT_EQ(buildings(1), 1);            // type 1 is never destroyed
    const int left = buildings(2);
    EXPECT_GT(left, 8);
    EXPECT_LT(left, 32);
    EXPECT_EQ(side_messages(1519), 1);
    EXPECT_EQ(side_param(1519, 1), std::to_string(40 - left));
    EXPECT_EQ(side_param(1519, 3), "5000");
    EXPECT_FALSE(FlottaHasznalt(meteor));
    EXPECT_FALSE(running(151));
}

TEST_F(SideStory151, DefenceLessensTheImpactAndAStrongDefenceStopsIt) {
    const struct {
        int type, count, population, message;
    } cases[] = {{28, 1, 5100, 1516}, {31, 40, 10000, 1515}};
    for (const auto& c : cases) {
        SetUp();
        settle(0);
        for (int k = 0; k < c.count; ++k) {
            const int slot = EpuletNew(1, c.type, true, 0, 0, 0);
            Epuletek[1][slot].buildingState |= eAktiv;
        }
        side_start(151);
        Story_Special(18, st_fSearch(1511), 1);
        EXPECT_EQ(Bolygok[1].pLakossag, c.population);
        EXPECT_EQ(side_messages(c.message), 1);
    }
}

TEST_F(SideStory151, AWeakFleetIsWreckedAndTheMeteorGoesOnLighter) {
    settle(0);
    side_start(151);
    const int meteor = st_fSearch(1511);
    const int fleet = fleet_with_ships(EN, 0, 0, {1});
    Flottak[fleet].fOsszEro = 50;
    Story_Special(18, meteor, 2, fleet);
    EXPECT_FALSE(FlottaHasznalt(fleet));
    EXPECT_EQ(st_vGet(1511), 150);
    EXPECT_EQ(side_param(1513, 1), "50");
    EXPECT_EQ(side_param(1513, 2), "25");
    EXPECT_TRUE(running(151));
    // What is left of it hits the planet: p = 150 x 100 / 400 = 37.
    Story_Special(18, meteor, 1);
    EXPECT_EQ(Bolygok[1].pLakossag, 10000 - 3700);
    EXPECT_EQ(side_messages(1517), 1);
}

// Freed ship records of a fleet (ships it lost before) are no ships: the meteor picks among the fleet's ships alone,
// reports the ships it destroyed, and draws as often as for the same fleet without such records.
TEST_F(SideStory151, AFleetsFreedShipRecordsAreNeitherPickedNorCounted) {
    struct Outcome {
        std::string ships, tanks;
        int left, next;
    };
    const auto meteor_meets = [this](int freed) {
        TearDown();
        SetUp();
        settle(0);
        Tervek[EN][1].tEro = 100;
        side_start(151);
        const int meteor = st_fSearch(1511);
        const int fleet = fleet_with_ships(EN, 0, 0, {});
        for (int k = 0; k < freed + 3; ++k) HajoNew(fleet, 1);
        for (int s = 1, n = 0; s <= OsszHanyHajo && n < freed; ++s)
            if (Hajok[s].hFlotta == fleet && Hajok[s].hTerv != SZABAD_TERV) HajoDelete(s), ++n;
        EXPECT_EQ(Flottak[fleet].fOsszEro, 300);
        Story_Special(18, meteor, 2, fleet);
        return Outcome{side_param(1514, 1), side_param(1514, 2), FlottaHasznalt(fleet) ? Flottak[fleet].fHanyHajo : -1,
                       rndlog(5, 0, 1000000, __FILE__, __LINE__)};
    };
    const Outcome plain = meteor_meets(0);
    EXPECT_EQ(plain.ships, "2");
    EXPECT_EQ(plain.tanks, "0");
    EXPECT_EQ(plain.left, 1);
    const Outcome lost = meteor_meets(20);
    EXPECT_EQ(lost.ships, "2") << "no ship lost that never existed";
    EXPECT_EQ(lost.tanks, "0");
    EXPECT_EQ(lost.left, 1);
    EXPECT_EQ(lost.next, plain.next) << "the same draws";
    EXPECT_FALSE(running(151));
}

} // namespace
