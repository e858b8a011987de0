// The opening stories 1 to 9, driven through the real story check: started, days passing, the player's answers,
// sightings, battles and deliveries reported through the engine's hooks.
#include "sources_base/story/opening_stories.h"

#include "sources_base/story/story_data.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/trade/trade.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_units.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/side_story_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace testsupport;

// The tests start a story in a freshly built world, feed it days, answers, sightings and battles,
// and compare the global tables afterwards. Answers go through Story_MessageSelected with the
// message number and the option, and take effect at once or on a later day. Planets that a
// campaign map would bind are bound by hand with st_bAddNewAzonosito before the start; leaving
// this out is a case of its own. Tests with several cases rebuild the world in each pass, because
// whatever the previous pass changed would otherwise carry over.
class OpeningStories1 : public testing::Test {
protected:
    void SetUp() override { build_side_story_world(); }
    void TearDown() override { Legacy_ResetAll(); }

    static bool running(int story) { return st_Story(story, 0); }
    // Returns the index in Flottak of the fleet bearing the story id, with 0 read by the tests as
    // none.
    static int fleet(int id) { return st_fSearch(id); }
    // The tanks of the player's design on planet p.
    static int tanks_on(int p, int design) {
        // Tanks on a planet have its negated number as owner, the same form TankNew takes. One
        // entry can stand for several tanks, so the amounts are added up, not the entries.
        int n = 0;
        for (int t = 1; t <= OsszHanyTank; ++t)
            if (Tankok[t].kTulaj == -p && Tankok[t].kTerv == design) n += Tankok[t].kDarab;
        return n;
    }
};

TEST_F(OpeningStories1, Story1TheThirdWaveComesOnTheRaidersPlanetAWaveDelayAfterTheFirstSighting) {
    // The difficulty is set before the start; at 4 the delay begun by the sighting is 250 days.
    Nehezseg = 4;
    st_bAddNewAzonosito(3, 11); // the campaign map binds the raiders' planet
    side_start(1);
    ASSERT_TRUE(running(1));
    EXPECT_EQ(Bolygok[3].pTulaj, 10);
    EXPECT_EQ(Bolygok[3].pFelderites[EN], 0);
    const int first = fleet(11);
    ASSERT_GT(first, 0);
    EXPECT_GE(Flottak[first].fHanyHajo, 5);
    // Sighted on day 10; a second sighting and a fight later do not restart the delay.
    side_days(10);
    Story_ArrivedToRadarRangeBolygo(3);
    EXPECT_TRUE(st_lIsTrue(11));
    EXPECT_EQ(st_szGet(11), 250);
    side_days(100);
    // The counter must have moved below 250 before the second sighting, otherwise the equality
    // after the battle could not tell a restarted delay from an untouched one.
    const int left = st_szGet(11);
    EXPECT_LT(left, 250);
    Story_ArrivedToRadarRangeBolygo(3);
    const int player = fleet_with_ships(EN, 0, 0, {fixture::HARCOS});
    // No fleet is named as wiped out, so the raiders' first fleet wins and stays in the world.
    side_battle_end({first, player}, 10);
    EXPECT_EQ(st_szGet(11), left);
    // (A message posted on a day slows that day's count in this fixture, so the days are counted on the counter.)
    for (int day = 0; day < 400 && st_szIsNowGoing(11); ++day) {
        EXPECT_EQ(fleet(14), 0);
        side_day();
    }
    const int third = fleet(14);
    ASSERT_GT(third, 0);
    EXPECT_EQ(Flottak[third].fTulaj, 10);
    EXPECT_GE(Flottak[third].fHanyHajo, 8);
    // On planet 11 itself, not at the planet whose number is fleet 11's index.
    EXPECT_EQ(Flottak[third].fx, Bolygok[3].px);
    EXPECT_EQ(Flottak[third].fy, Bolygok[3].py);
    EXPECT_EQ(side_messages(13), 1);
}

TEST_F(OpeningStories1, Story1WithoutItsMapPlanetReportsItAndChoosesOne) {
    // Collects the assertion reports so that the test can require one for the unbound planet.
    AssertionCapture asserts;
    side_start(1);
    EXPECT_FALSE(asserts.reports().empty());
    // Both outcomes are accepted: the story may end, or go on with a planet of its own choice. In
    // the second case that planet must be a real one, above index 0, and belong to the raiders.
    if (running(1)) {
        const int p = st_bSearch(11, 1);
        ASSERT_GT(p, 0);
        EXPECT_EQ(Bolygok[p].pTulaj, 10);
    }
    EXPECT_EQ(Bolygok[0].pTulaj, 0); // the template stays as it was
}

TEST_F(OpeningStories1, Story4AnswerSevenPaysAndNoShipComes) {
    // The story needs a building to start on, and planet 1 is the one it then binds as 41.
    EpuletNew(1, 1, true, 10, 10, 0);
    const double money = Money[EN];
    side_start(4);
    ASSERT_TRUE(running(4));
    EXPECT_EQ(st_bSearch(41, 1), 1);
    EXPECT_EQ(side_messages(41), 1);
    Story_MessageSelected(41, 7);
    EXPECT_EQ(Money[EN], money - 7000);
    EXPECT_FALSE(running(4));
    // The long wait shows that paying cancels the ship and does not merely put it off.
    side_days(200);
    EXPECT_EQ(fleet(41), 0);
}

TEST_F(OpeningStories1, Story4TheShipStopsItsDifficultysDistanceBeforeThePlanet) {
    const struct {
        int difficulty;
        float stop;
    } cases[] = {{1, 1}, {2, 5}, {3, 15}, {4, 25}};
    for (const auto& c : cases) {
        build_side_story_world();
        Nehezseg = c.difficulty;
        EpuletNew(1, 1, true, 10, 10, 0);
        side_start(4);
        Story_MessageSelected(41, 4);
        const int f = fleet(41);
        ASSERT_GT(f, 0) << c.difficulty;
        // Target type 0 means that fCelX and fCelY are map coordinates, so a distance can be taken
        // from them. With a fleet as target fCelX would hold an index.
        EXPECT_EQ(Flottak[f].fCelTipus, 0);
        const float dx = Flottak[f].fCelX - Bolygok[1].px, dy = Flottak[f].fCelY - Bolygok[1].py;
        // The ship's goal lies short of the planet by 1, 5, 15 or 25 units as the difficulty
        // rises. The small tolerance is for float rounding.
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), c.stop, 0.01f) << c.difficulty;
    }
}

// Without a building the story closes at the start, before the player is asked anything.
TEST_F(OpeningStories1, Story4WithoutABuildingEnds) {
    side_start(4);
    EXPECT_FALSE(running(4));
    EXPECT_EQ(side_messages(41), 0);
}

TEST_F(OpeningStories1, Story5AtDifficultyTwoHuntsTheWeakFleetBeforeANearerStrongOne) {
    // At this difficulty the strength class is compared before the distance, so the fleet 50 units
    // away is chosen over the one at 5.
    Nehezseg = 2;
    const int strong = fleet_with_ships(EN, 100, 100, {fixture::HARCOS, fixture::HARCOS, fixture::HARCOS});
    side_start(5);
    ASSERT_TRUE(running(5));
    const int hunter = fleet(51);
    ASSERT_GT(hunter, 0);
    EXPECT_EQ(Flottak[hunter].fTulaj, 13);
    EXPECT_EQ(st_bSearch(51, 1), 1);
    // A fleet of at most half the hunter's strength, farther away than the strong one.
    Flottak[strong].fx = Flottak[hunter].fx + 5;
    Flottak[strong].fy = Flottak[hunter].fy;
    const int weak = fleet_with_ships(EN, Flottak[hunter].fx + 50, Flottak[hunter].fy, {fixture::VADASZ});
    // The strengths are written after the fleets are made, replacing whatever their ships gave.
    // Half of 101 in integers is 50, so 50 is the highest value still in the first class, and 101
    // is the highest in the second.
    Flottak[hunter].fOsszEro = 101;
    Flottak[weak].fOsszEro = 50;    // class 1: at most the integer half
    Flottak[strong].fOsszEro = 101; // class 2: at most equal
    side_day();
    EXPECT_EQ(Flottak[hunter].fMozgasTipus, 2);
    EXPECT_EQ(Flottak[hunter].fCelTipus, 2);
    // For a fleet target the coordinate field carries the fleet's index.
    EXPECT_EQ(int(Flottak[hunter].fCelX), weak);
}

TEST_F(OpeningStories1, Story5BeatenStartsItsRewardStory) {
    fleet_with_ships(EN, 100, 100, {fixture::HARCOS});
    side_start(5);
    const int hunter = fleet(51);
    ASSERT_GT(hunter, 0);
    const int player = fleet_with_ships(EN, Flottak[hunter].fx, Flottak[hunter].fy, {fixture::HARCOS});
    // The price is the visible trace of the follow-up story: nothing here starts story 51 by hand,
    // yet 800 must become 400.
    Tervek[EN][3].tAr = 800;
    side_battle_end({hunter, player}, EN, {hunter});
    EXPECT_EQ(side_messages(52), 1);
    EXPECT_FALSE(running(5));
    EXPECT_EQ(Tervek[EN][3].tAr, 400); // story 51 ran in the check after
}

TEST_F(OpeningStories1, Story6WithoutItsMapPlanetLeavesTheTemplateAlone) {
    AssertionCapture asserts;
    const BolygoTipus before = Bolygok[0];
    side_start(6);
    EXPECT_FALSE(asserts.reports().empty());
    EXPECT_FALSE(running(6));
    // The whole record is compared byte for byte, so a write to a field other than the owner shows
    // as well.
    EXPECT_EQ(std::memcmp(&Bolygok[0], &before, sizeof before), 0);
    EXPECT_EQ(fleet(61), 0);
    EXPECT_EQ(side_messages(61), 0);
}

TEST_F(OpeningStories1, Story6TakesItsBaseAndSendsItsRaider) {
    // Binding planet 3 to 61 before the start is what separates this run from the one that ends
    // with a report.
    st_bAddNewAzonosito(3, 61);
    side_start(6);
    ASSERT_TRUE(running(6));
    EXPECT_EQ(Bolygok[3].pTulaj, 10);
    EXPECT_EQ(side_param(61, 1), std::string(Bolygok[3].pNev));
    side_days(150);
    const int raider = fleet(63);
    ASSERT_GT(raider, 0);
    EXPECT_EQ(Flottak[raider].fMozgasTipus, 2);
}

TEST_F(OpeningStories1, Story7TakesTheOrderedTanksOnlyWhenAllAreThere) {
    const struct {
        // Four tanks are ordered for 60000. With three on the planet none is taken and counter 72
        // goes on; with six, four are taken, two stay and the counter stops.
        int tanks, left;
        double paid;
    } cases[] = {{3, 3, 0}, {6, 2, 60000}};
    for (const auto& c : cases) {
        build_side_story_world();
        side_start(7);
        side_days(20);
        ASSERT_EQ(side_messages(72), 1);
        EXPECT_EQ(st_bSearch(73, 1), 1);
        EXPECT_EQ(side_param(72, 1), "4");
        EXPECT_EQ(side_param(72, 2), "60000");
        Story_MessageSelected(72, 2);
        ASSERT_TRUE(TankNew(-1, fixture::TANK, c.tanks));
        // Read after the tanks are created, so the difference holds just what the delivery pays.
        const double money = Money[EN];
        side_day();
        EXPECT_EQ(tanks_on(1, fixture::TANK), c.left) << c.tanks;
        EXPECT_EQ(Money[EN], money + c.paid) << c.tanks;
        EXPECT_EQ(st_szIsNowGoing(72), c.paid == 0) << c.tanks;
    }
}

TEST_F(OpeningStories1, Story8OffersTheDesignOnTheExchange) {
    // Offers fill the slots from 0, so with five present the new one lands in slot 5 and the count
    // becomes 6. The design's price falls from 9000 to a third, and the offer carries the reduced
    // price.
    TradeHanyTradeCuccVan = 5;
    for (int s = 0; s < 5; ++s) TradeTervek[s].tTipus = 1;
    Tervek[EN][3].tAr = 9000;
    side_start(8);
    EXPECT_EQ(side_messages(81), 1);
    EXPECT_EQ(TradeHanyTradeCuccVan, 6);
    EXPECT_EQ(Tervek[EN][3].tAr, 3000);
    EXPECT_EQ(TradeTervek[5].tKamuDarab, 3);
    EXPECT_EQ(TradeTervek[5].tAr, 3000);
}

TEST_F(OpeningStories1, Story8AFullExchangeTakesNoOfferAndNothingChanges) {
    TradeHanyTradeCuccVan = 40;
    // One slot more than the 40 offers is filled, so a write past the end would meet a known
    // value. The design's price must stay too: the discount is not given when the offer cannot be
    // placed.
    for (int s = 0; s < 41; ++s) TradeTervek[s].tTipus = 1;
    TradeTervek[40].tAr = 777; // the slot past the 40 offers stays as it was
    Tervek[EN][3].tAr = 9000;
    side_start(8);
    EXPECT_FALSE(running(8));
    EXPECT_EQ(TradeHanyTradeCuccVan, 40);
    EXPECT_EQ(TradeTervek[40].tAr, 777);
    EXPECT_EQ(Tervek[EN][3].tAr, 9000);
    EXPECT_EQ(side_messages(81), 0);
}

TEST_F(OpeningStories1, Story9TheAgreementsBuildingGoesOnlyToAPlanetThePlayerSees) {
    for (bool seen : {true, false}) {
        build_side_story_world();
        // Just empire 2 is left alive and known, which fixes the partner of the agreement.
        for (int e = 3; e <= 8; ++e) BirodalomEl[e] = 0;
        BirodalomEl[2] = 1;
        BirodalomIsmeri[EN][2] = 1;
        if (!seen) Bolygok[2].pFelderites[EN] = -1;
        // Kept to show that an unseen partner planet does not send the building to index 0. The
        // fee and the agreement are the same in both cases; only the building depends on sight.
        const int templateBuildings = HanyEpulet[0];
        side_start(9);
        ASSERT_TRUE(running(9)) << seen;
        EXPECT_EQ(side_messages(91), 1);
        const double money = Money[EN];
        Story_MessageSelected(91, 2);
        EXPECT_FALSE(running(9));
        EXPECT_EQ(Money[EN], money - 1000);
        // The lowest bit marks the agreement, and it has to be set in both directions of the
        // relation.
        EXPECT_TRUE(Viszony[EN][2].vTradeAgreement & 1);
        EXPECT_TRUE(Viszony[2][EN].vTradeAgreement & 1);
        EXPECT_EQ(st_eSearch3(2, 48) != 0, seen) << seen;
        EXPECT_EQ(HanyEpulet[0], templateBuildings);
    }
}

TEST_F(OpeningStories1, Story9AnsweredThreeAsksAgainAfter300Days) {
    for (int e = 3; e <= 8; ++e) BirodalomEl[e] = 0;
    BirodalomEl[2] = 1;
    BirodalomIsmeri[EN][2] = 1;
    side_start(9);
    Story_MessageSelected(91, 3);
    // The day before the boundary is checked first, so an offer that comes early fails as well as
    // one that comes late.
    side_days(299);
    EXPECT_EQ(side_messages(92), 0);
    side_day();
    EXPECT_EQ(side_messages(92), 1);
    EXPECT_EQ(side_param(92, 2), "1000");
}

TEST_F(OpeningStories1, Story51HalvesThePriceOnce) {
    const struct {
        int price, halved;
    } cases[] = {{9001, 4500}, {1, 0}};
    for (const auto& c : cases) {
        build_side_story_world();
        Tervek[EN][3].tAr = c.price;
        side_start(51);
        EXPECT_EQ(Tervek[EN][3].tAr, c.halved);
        EXPECT_FALSE(running(51));
        // Further days would show a repeated halving: 4500 would drop to 2250.
        side_days(3);
        EXPECT_EQ(Tervek[EN][3].tAr, c.halved);
    }
}

} // namespace
