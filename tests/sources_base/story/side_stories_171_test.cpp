// The random side stories 171 to 187 (paid offers, a seceding planet, the hero fleets and the paid agreements),
// driven through the real story check: started, days passing, the player's answers, battles and sale attempts.
#include "sources_base/story/side_stories.h"

#include "sources_base/world/routines_units.h"
#include "tests/support/hero_story_data.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace testsupport;

// Drives stories 171 to 187 through offers, answers, fees, battles, sale attempts and arrivals,
// and checks money, bonuses, fleets and messages. A typical hero test first gives the player the
// needed strength and invention, has the offer posted, accepts it, and finds the hero's fleet by
// its story number. It then forces a counter, a battle or an arrival to reach the next stage.
// Heroes that leave turn up in fleets of empire 10 or of a rival, so ships are looked up under
// their new owner. The world is global, and loops call SetUp again for each case.
class HeroStories171 : public testing::Test {
protected:
    void SetUp() override {
        build_side_story_world();
        StoryData_Clear();
        // Cleared before loading because SetUp also runs inside loops, when the data of the
        // previous pass is still there.
        load_hero_story_data();
        for (int e = 1; e <= 18; ++e) BirodalomIsmeri[EN][e] = 1;
        // Enough for each price in these tests; those about a short treasury set their own amount
        // afterwards.
        set_money(1000000);
    }
    void TearDown() override {
        StrTabMut = 0;
        Legacy_ResetAll();
    }
    static bool running(int story) { return st_Story(story, 0); }
    // The offer of a hero story whose first test comes after a day, the player qualifying.
    static void offered(int story, int kind) {
        // Strength and inventions must be set before this call, because the check on the following
        // day decides on the offer. A failed assertion leaves only this helper, not the calling
        // test.
        side_start(story);
        side_day();
        ASSERT_EQ(side_messages(kind), 1) << story;
    }
    // The fleets of empire 10 sent away for good (the hero's departures).
    static std::vector<int> departed() {
        // Fleets come in ascending number. Callers assert the size before they index the list.
        std::vector<int> list;
        for (int f = 1; f <= OsszHanyFlotta; ++f)
            if (FlottaHasznalt(f) && Flottak[f].fTulaj == 10 && (Flottak[f].fAllapot & fEltunes)) list.push_back(f);
        return list;
    }
    // The empire must be the current owner of the ships, since design numbers are looked up per
    // empire: a hero that has left is counted with 10, not EN. Free ship slots are skipped before
    // their design is looked up.
    static int ships_of(int fleet, int empire, int storyDesignId) {
        int n = 0;
        for (int h = 1; h <= OsszHanyHajo; ++h)
            if (Hajok[h].hTerv != SZABAD_TERV && Hajok[h].hFlotta == fleet &&
                TervRekord(empire, Hajok[h].hTerv)->tStorySzin == storyDesignId)
                ++n;
        return n;
    }
};

// --- Paid offers and the seceding planet -------------------------------------------------------------------------

TEST_F(HeroStories171, PaidOffersCloseWithTheCampaignKind) {
    // The closing message depends on story and campaign together: 171 closes with 1713 in type 1
    // and 4713 in type 2, while 173 closes with 4733 in type 2 and 1733 in type 3.
    const struct {
        int story, offer, answer, closing, campaign, closingKind;
    } cases[] = {{171, 1711, 2, 1713, 1, 1713}, {171, 1711, 2, 1713, 2, 4713}, {172, 1721, 2, 1723, 2, 4723},
                 {173, 1731, 4, 1733, 2, 4733}, {173, 1731, 4, 1733, 3, 1733}};
    for (const auto& c : cases) {
        SetUp();
        CampaignType = c.campaign;
        side_start(c.story);
        // The message shows the price in thousands: "7" for story 171 means that 7000 is charged
        // below.
        EXPECT_EQ(side_param(c.offer, 1), std::to_string((c.story == 171 ? 7 : c.story == 172 ? 9 : 3)));
        const double money = Money[EN];
        Story_MessageSelected(c.offer, c.answer);
        EXPECT_EQ(Money[EN], money - 1000 * (c.story == 171 ? 7 : c.story == 172 ? 9 : 3)) << c.story;
        side_days(15);
        EXPECT_EQ(side_messages(c.closingKind), 1) << c.story << " " << c.campaign;
        EXPECT_FALSE(running(c.story));
    }
}

TEST_F(HeroStories171, Story172RepeatedOfferTakesNoMoreThanTheTreasury) {
    side_start(172);
    // Answer 3 postpones; the repeated offer comes 90 days later under its own number, 1722.
    Story_MessageSelected(1721, 3);
    side_days(90);
    ASSERT_EQ(side_messages(1722), 1);
    // With 5000 left the charge empties the treasury to exactly 0 instead of going below it, and
    // the story still reaches its closing message.
    set_money(5000);
    Story_MessageSelected(1722, 5);
    EXPECT_EQ(Money[EN], 0);
    side_days(15);
    EXPECT_EQ(side_messages(1723), 1);
}

TEST_F(HeroStories171, Story174PostsTheLossAtTheFirstCheckAfterThePlanetGoes) {
    // The planet is lost in two ways: by the story's own secession on day 150, or by a change of
    // owner from outside on day 11. Both must post 1742 and end the story.
    for (const bool seceded : {false, true}) {
        SetUp();
        side_start(174);
        ASSERT_EQ(st_bSearch(1741, 1), 1);
        EXPECT_EQ(side_messages(1741), 1);
        EXPECT_EQ(Bolygok[1].pMoralCSokkentoBarkacs, 40);
        if (seceded) {
            side_days(149);
            EXPECT_EQ(Bolygok[1].pTulaj, EN);
            // The secession, in the counter's check; the day's check after it is the first without the planet.
            side_day();
            EXPECT_EQ(Bolygok[1].pTulaj, 0);
            EXPECT_EQ(side_messages(1745), 1);
        } else {
            side_days(10);
            EXPECT_EQ(side_messages(1742), 0);
            Bolygok[1].pTulaj = 2;
            side_day();
        }
        EXPECT_EQ(side_messages(1742), 1) << seceded;
        EXPECT_FALSE(running(174));
        // Once the story has ended, none of its later messages may still arrive.
        side_days(100);
        EXPECT_EQ(side_messages(1746), 0);
    }
}

// --- Hero fleets ------------------------------------------------------------------------------------------------

TEST_F(HeroStories171, Story176HeroJoinsFightsPaysAndLeavesOnASaleAttempt) {
    side_start(176);
    // The wait is drawn between 1700 and 2200 days, so the test checks the range and then forces
    // the counter instead of counting days.
    const int wait = st_szGet(1769);
    EXPECT_GE(wait, 1700);
    EXPECT_LE(wait, 2200);
    side_counter_now(1769);
    ASSERT_EQ(side_messages(1761), 1);
    double money = Money[EN];
    Story_MessageSelected(1761, 2);
    EXPECT_EQ(Money[EN], money - 3000);
    const int h = st_hSearch(EN, 1761);
    ASSERT_GT(h, 0);
    EXPECT_EQ(Flottak[h].fAzonosito, 0);
    EXPECT_STREQ(Flottak[h].fNev, "Ember Wing");
    EXPECT_EQ(Flottak[h].fCelTipus, 1);

    // The fee: asked, then paid without asking.
    side_counter_now(1761);
    EXPECT_EQ(side_messages(1762), 1);
    money = Money[EN];
    // Answer 4 pays this fee and agrees to later ones: the next time the counter runs out, another
    // 3000 goes (6000 in all) and the number of 1762 messages stays at 1.
    Story_MessageSelected(1762, 4);
    EXPECT_EQ(Money[EN], money - 3000);
    side_counter_now(1761);
    EXPECT_EQ(Money[EN], money - 6000);
    EXPECT_EQ(side_messages(1762), 1);

    // In battle the player's ships hit harder, only with the hero there.
    const int enemy = fleet_with_ships(2, 300, 100, {fixture::HARCOS});
    const int other = fleet_with_ships(EN, 100, 100, {fixture::HARCOS});
    // The fleet without the hero goes first, so the 14 seen afterwards can come only from the
    // hero's presence.
    side_battle_start(other, enemy);
    EXPECT_EQ(StoryAdat.BattleDamageBonus, 0);
    side_battle_start(h, enemy);
    EXPECT_EQ(StoryAdat.BattleDamageBonus, 14);

    // Trying to sell the hero ends the story. The ship is not lost but moves to a fleet of empire
    // 10 that keeps the hero's name.
    sale_attempt(h, hero_design(1761));
    EXPECT_FALSE(running(176));
    EXPECT_EQ(hero_ships(1761), 0);
    const std::vector<int> gone = departed();
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(ships_of(gone[0], 10, 1761), 1);
    EXPECT_STREQ(Flottak[gone[0]].fNev, "Ember Wing");
    EXPECT_TRUE(HistoryVodor.isElem(176));
}

TEST_F(HeroStories171, Story177OffersOnlyWithStrength963AndInvention7) {
    // Both conditions are needed: 962 fails by one point even with the invention, and 5000 fails
    // without it.
    const struct {
        int strength;
        bool invention, offered;
    } cases[] = {{962, true, false}, {963, true, true}, {963, false, false}, {5000, false, false}};
    for (const auto& c : cases) {
        SetUp();
        player_strength(c.strength);
        if (c.invention) develop(EN, 7);
        side_start(177);
        side_day();
        EXPECT_EQ(side_messages(1771), c.offered ? 1 : 0) << c.strength << " " << c.invention;
        if (c.offered) continue;
        // The test comes again 500 days later.
        EXPECT_EQ(st_szGet(1779), 500);
        // Both conditions are met during the wait, so the retry 500 days after the refusal must
        // post the offer.
        develop(EN, 7);
        player_strength(963);
        side_days(500);
        EXPECT_EQ(side_messages(1771), 1);
    }
}

TEST_F(HeroStories171, Story177SecondBattleGivesAShortFeeCounter120Days) {
    // A fee counter below 120 is raised to 120, and a longer one is left alone: 100 and 119 become
    // 120, while 160 stays 160.
    const struct {
        int left, after;
    } cases[] = {{100, 120}, {119, 120}, {120, 120}, {160, 160}};
    for (const auto& c : cases) {
        SetUp();
        player_strength(963);
        develop(EN, 7);
        offered(177, 1771);
        Story_MessageSelected(1771, 2);
        const int h = st_hSearch(EN, 1771);
        ASSERT_GT(h, 0);
        const int enemy = fleet_with_ships(2, 300, 100, {fixture::HARCOS});
        side_battle_end({h, enemy}, EN);
        EXPECT_EQ(st_vGet(1770), 1);
        // The fee counter starts at 360, so passing 360 - left days brings it to the wanted value.
        // With left at 100 that is 260 days. The assertion that follows also shows that the first
        // battle did not change the counter.
        side_days(360 - c.left);
        ASSERT_EQ(st_szGet(1771), c.left);
        side_battle_end({h, enemy}, EN);
        EXPECT_EQ(side_messages(1774), 1);
        EXPECT_EQ(st_szGet(1771), c.after) << c.left;
    }
}

TEST_F(HeroStories171, HeroDepartureWithoutAUnitLeftEndsTheStory) {
    for (const bool unitLeft : {true, false}) {
        SetUp();
        player_strength(963);
        develop(EN, 7);
        offered(177, 1771);
        Story_MessageSelected(1771, 2);
        const int h = st_hSearch(EN, 1771);
        ASSERT_GT(h, 0);
        const int enemy = fleet_with_ships(2, 300, 100, {fixture::HARCOS});
        side_battle_end({h, enemy}, EN);
        side_battle_end({h, enemy}, EN);
        ASSERT_EQ(side_messages(1774), 1);
        // The ships go after the message is posted but before it is answered, so the answer finds
        // no hero to send away.
        if (!unitLeft)
            for (int s = 1; s <= OsszHanyHajo; ++s)
                if (Hajok[s].hFlotta == h && Hajok[s].hTerv != SZABAD_TERV) HajoDelete(s);
        // Answer 3 lets the hero go. With a ship left the story runs on until 1776 is posted ten
        // days later; without one it ends at once, with no departing fleet but still with its
        // history entry.
        Story_MessageSelected(1774, 3);
        EXPECT_EQ(running(177), unitLeft) << unitLeft;
        if (unitLeft) {
            // The hero leaves with its ships; the fleet named after it takes the default name.
            EXPECT_EQ(hero_ships(1771), 0);
            ASSERT_EQ(departed().size(), 1u);
            EXPECT_STREQ(Flottak[departed()[0]].fNev, "Iron Vow");
            EXPECT_STREQ(Flottak[h].fNev, static_cast<const char*>(AlapFlottaNev));
            EXPECT_FALSE(Flottak[h].fFlags & fNeveLatszik);
            side_days(10);
            EXPECT_EQ(side_messages(1776), 1);
            EXPECT_FALSE(running(177));
        } else {
            EXPECT_TRUE(departed().empty());
            EXPECT_TRUE(HistoryVodor.isElem(177));
        }
    }
}

TEST_F(HeroStories171, Story178TanksAboveCapacityBringOneTransportEach) {
    side_start(178);
    // The player does not qualify for the offer here, so the story merely waits on its counter.
    // That keeps it active while the hero fleet is built by hand.
    EXPECT_EQ(st_szGet(1789), 530);
    const int hero = hero_design(1781), tank = hero_design(HERO_TANK_178);
    const int f = hero_fleet(1781, {fixture::SZALLITO, fixture::SZALLITO, fixture::SZALLITO});
    const int capacity = Tervek[EN][hero].tMaxTank;
    // Three tanks more than the hero can carry, which must give exactly three ships of design 1782
    // in the departing fleet.
    TankNew(f, tank, capacity + 3);
    // A fleet without the hero, there to show that the departure leaves the player's other ships
    // alone.
    const int untouched = fleet_with_ships(EN, 100, 100, {fixture::HARCOS});
    sale_attempt(f, hero);
    EXPECT_FALSE(running(178));
    const std::vector<int> gone = departed();
    ASSERT_EQ(gone.size(), 1u);
    const int n = gone[0];
    EXPECT_EQ(ships_of(n, 10, 1781), 1);
    EXPECT_EQ(ships_of(n, 10, 1782), 3);
    EXPECT_EQ(Flottak[n].fHanyTank, capacity + 3);
    EXPECT_EQ(Flottak[n].fx, Flottak[f].fx);
    // The three ordinary transports stay with the player; the hero and all the tanks go, starting
    // from the same position.
    EXPECT_EQ(Flottak[f].fHanyHajo, 3);
    EXPECT_EQ(Flottak[f].fHanyTank, 0);
    EXPECT_EQ(Flottak[untouched].fHanyHajo, 1);
}

TEST_F(HeroStories171, Story178HeroTurnsOverToThePlayerOnArrival) {
    develop(EN, 8);
    develop(EN, 148);
    player_strength(3003);
    side_start(178);
    // Unlike the stories that use offered(), this one posts its offer at the start, without a day
    // passing.
    ASSERT_EQ(side_messages(1781), 1);
    const double money = Money[EN];
    Story_MessageSelected(1781, 6);
    EXPECT_EQ(Money[EN], money - 20000);
    const int f = st_fSearch(1781);
    ASSERT_GT(f, 0);
    // The hired fleet still belongs to empire 10 on its way and passes to the player on arrival,
    // so it is found by story number and not by owner.
    EXPECT_EQ(Flottak[f].fTulaj, 10);
    side_arrive(1781);
    EXPECT_EQ(Flottak[f].fTulaj, EN);
    EXPECT_EQ(Flottak[f].fAzonosito, 0);
    EXPECT_EQ(hero_ships(1781), 1);
    // The fleet's strength must be that of the single hero ship once it has changed hands.
    EXPECT_EQ(Flottak[f].fOsszEro, Tervek[EN][hero_design(1781)].tEro);
    // After 1000 days of service it leaves with a reward.
    const double before = Money[EN];
    side_days(1000);
    EXPECT_EQ(side_messages(1784), 1);
    EXPECT_EQ(side_messages(1783), 1);
    // An exact sum, so the reward must be the only thing that moves the treasury in those 1000
    // days.
    EXPECT_EQ(Money[EN], before + 10000);
    EXPECT_EQ(hero_ships(1781), 0);
    EXPECT_FALSE(running(178));
}

TEST_F(HeroStories171, Story179DeclinedOrIgnoredGivesTheFleetToARival) {
    // Letting the message expire must have the same result as answer 4.
    for (const bool ignored : {false, true}) {
        SetUp();
        develop(EN, 78);
        player_strength(4503);
        offered(179, 1791);
        if (ignored)
            Story_MessageElevules(1791);
        else
            Story_MessageSelected(1791, 4);
        EXPECT_FALSE(running(179));
        int rival = 0;
        for (int f = 1; f <= OsszHanyFlotta; ++f)
            if (FlottaHasznalt(f) && Flottak[f].fTulaj != EN && ships_of(f, Flottak[f].fTulaj, 1791)) rival = f;
        ASSERT_GT(rival, 0) << ignored;
        EXPECT_NE(Flottak[rival].fTulaj, 10);
        EXPECT_EQ(Flottak[rival].fAzonosito, 0);
        EXPECT_EQ(hero_ships(1791), 0);
    }
}

TEST_F(HeroStories171, Story181NeedsMoreThan50000) {
    // Strength and invention are sufficient in both cases, so money alone decides. The limit is
    // strict: exactly 50000 is refused and the test is put off by 570 days.
    const struct {
        double money;
        bool offered;
    } cases[] = {{50000, false}, {50001, true}};
    for (const auto& c : cases) {
        SetUp();
        develop(EN, 9);
        player_strength(9003);
        set_money(int(c.money));
        side_start(181);
        side_day();
        EXPECT_EQ(side_messages(1811), c.offered ? 1 : 0) << c.money;
        if (!c.offered) {
            EXPECT_EQ(st_szGet(1819), 570);
        }
    }
}

TEST_F(HeroStories171, Story181HeroLeavesToThePatron) {
    develop(EN, 9);
    player_strength(9003);
    offered(181, 1811);
    // The patron is already chosen when the offer is posted. Its number is read now because the
    // story will have ended by the time it is needed.
    const int r = st_vGet(1811);
    ASSERT_GT(r, 0);
    Story_MessageSelected(1811, 2);
    const int h = st_hSearch(EN, 1811);
    ASSERT_GT(h, 0);
    side_counter_now(1811);
    ASSERT_EQ(side_messages(1812), 1);
    // Answer 3 refuses the fee. The ship then counts under the patron's designs and no longer
    // under the player's.
    Story_MessageSelected(1812, 3);
    EXPECT_FALSE(running(181));
    EXPECT_EQ(hero_ships(1811), 0);
    EXPECT_EQ(hero_ships(1811, r), 1);
}

TEST_F(HeroStories171, Stories181And182EndOnTheFirstDayWithoutAHeroShip) {
    const struct {
        int story, offer, fleet, invention, strength;
    } cases[] = {{181, 1811, 1811, 9, 9003}, {182, 1821, 1821, 10, 6003}};
    for (const auto& c : cases) {
        SetUp();
        develop(EN, c.invention);
        player_strength(c.strength);
        offered(c.story, c.offer);
        Story_MessageSelected(c.offer, 2);
        const int h = st_hSearch(EN, c.fleet);
        ASSERT_GT(h, 0);
        side_counter_now(c.fleet); // the fee message waits for an answer
        ASSERT_EQ(side_messages(c.offer + 1), 1);
        // The hero's ships vanish while the fee message is still open, so the next daily check has
        // to end the story and withdraw that message too.
        for (int s = 1; s <= OsszHanyHajo; ++s)
            if (Hajok[s].hFlotta == h && Hajok[s].hTerv != SZABAD_TERV) HajoDelete(s);
        side_day();
        EXPECT_FALSE(running(c.story)) << c.story;
        // The pending fee message goes with the story.
        EXPECT_EQ(side_messages(c.offer + 1), 0) << c.story;
    }
}

TEST_F(HeroStories171, Story184FeeComesAfter720Or360Days) {
    // The dearer answer buys a longer first period: 100000 for 720 days against 50000 for 360.
    const struct {
        int answer, price, days;
    } cases[] = {{2, 100000, 720}, {3, 50000, 360}};
    for (const auto& c : cases) {
        SetUp();
        develop(EN, 11);
        player_strength(9003);
        offered(184, 1841);
        const double money = Money[EN];
        Story_MessageSelected(1841, c.answer);
        EXPECT_EQ(Money[EN], money - c.price);
        const int h = st_fSearch(1841);
        ASSERT_GT(h, 0);
        EXPECT_EQ(Flottak[h].fTulaj, EN);
        EXPECT_EQ(Flottak[h].fCelTipus, 0);
        // Stops one day short, so that the next day pins the fee to the exact day.
        side_days(c.days - 1);
        EXPECT_EQ(side_messages(1842), 0);
        side_day();
        EXPECT_EQ(side_messages(1842), 1) << c.answer;
        // Later fees come every 360 days whichever answer was given; the 720 days apply to the
        // first period alone.
        EXPECT_EQ(st_szGet(1841), 360);
    }
}

TEST_F(HeroStories171, Story184DefectingHeroPassesToARivalOnArrival) {
    for (int e = 3; e <= 8; ++e) BirodalomEl[e] = 0; // the rival is empire 2, which has planet 2
    develop(EN, 11);
    player_strength(9003);
    offered(184, 1841);
    Story_MessageSelected(1841, 3);
    side_counter_now(1841);
    // An expired fee message makes the hero defect. It first travels in a fleet of empire 10
    // marked 1842 and reaches the rival on arrival.
    Story_MessageElevules(1842);
    EXPECT_EQ(side_messages(1843), 1);
    EXPECT_EQ(hero_ships(1841), 0);
    const int g = st_fSearch(1842);
    ASSERT_GT(g, 0);
    EXPECT_EQ(Flottak[g].fTulaj, 10);
    const int r = st_vGet(1849);
    ASSERT_GT(r, 0);
    // The fleet's fCelX holds the number of the target planet as a float, not a map coordinate.
    EXPECT_EQ(Flottak[g].fCelX, float(st_bSearch(1841, 1)));
    EXPECT_TRUE(running(184));
    side_arrive(1842);
    EXPECT_FALSE(running(184));
    EXPECT_EQ(hero_ships(1841, r), 1);
    // The fleet mark must be gone after the arrival, even though the ship itself lives on with the
    // rival.
    EXPECT_EQ(st_fSearch(1842), 0);
}

// --- Contracts ---------------------------------------------------------------------------------------------------

TEST_F(HeroStories171, Story183RenewsAtMostNineTimesAndKeepsTheContract) {
    side_start(183);
    ASSERT_EQ(side_messages(1831), 1);
    const double money = Money[EN];
    Story_MessageSelected(1831, 4);
    EXPECT_EQ(StoryAdat.ResearchBonus, 20);
    EXPECT_EQ(StoryAdat.BaseLabLevel[1], 1);
    EXPECT_EQ(StoryAdat.BaseLabLevel[2], 1);
    side_days(180);
    ASSERT_EQ(side_messages(1834), 1);
    Story_MessageSelected(1834, 4);
    // Time for twelve more periods, though the renewals stop at nine, the one just answered
    // included. Together with the first payment that makes ten charges of 4000.
    side_days(180 * 12);
    EXPECT_EQ(st_vGet(1838), 9);
    // The counter stops after the last renewal, but the story and its bonuses stay.
    EXPECT_FALSE(st_szIsNowGoing(1831));
    EXPECT_EQ(Money[EN], money - 10 * 4000);
    EXPECT_EQ(side_messages(1834), 1);
    EXPECT_TRUE(running(183));
    EXPECT_EQ(StoryAdat.ResearchBonus, 20);
}

// A contract that brought an invention instead of the bonuses takes none back when it ends.
TEST_F(HeroStories171, Story183TakesBackOnlyTheBonusesItGave) {
    // Answer 4 gives the bonuses and renews through 1834. Answers 7 and 9 bring an invention
    // instead and renew through 1832, so no bonus shows during the contract.
    const struct {
        int answer, renewal, during;
    } cases[] = {{4, 1834, 20}, {7, 1832, 0}, {9, 1832, 0}};
    for (const auto& c : cases) {
        SetUp();
        side_researchable();
        side_start(183);
        Story_MessageSelected(1831, c.answer);
        EXPECT_EQ(StoryAdat.ResearchBonus, c.during) << c.answer;
        side_days(180);
        ASSERT_EQ(side_messages(c.renewal), 1) << c.answer;
        Story_MessageElevules(c.renewal);
        EXPECT_EQ(side_messages(1833), 1);
        EXPECT_FALSE(running(183));
        // For answers 7 and 9 this catches a bonus subtracted without ever having been given,
        // which would leave a value other than 0.
        EXPECT_EQ(StoryAdat.ResearchBonus, 0) << c.answer;
        EXPECT_EQ(StoryAdat.BaseLabLevel[1], 0) << c.answer;
        EXPECT_EQ(StoryAdat.BaseLabLevel[2], 0) << c.answer;
    }
}

TEST_F(HeroStories171, Story185RevealsPlanetsUpToSquaredDistance10000) {
    // Limits the world to the six planets laid out below.
    HanyBolygo = HanyBolygo2 = 6;
    side_start(185);
    const int r = st_vGet(1859);
    ASSERT_GT(r, 0);
    // Distances are measured from the planet of r at (300, 100). The one at (300, 200) gives 100
    // squared, 10000, and is revealed; at 200.5 the square is 10100.25 and it is not. The owner 2
    // + (r == 2) is 3 when r is 2 and otherwise 2, so it is never r itself. The planet seen as -1
    // is only 20 away, which shows that its state and not its distance keeps it hidden.
    const struct {
        int owner;
        float x, y;
        int16_t seen;
    } planets[] = {{EN, 100, 100, 1}, {r, 300, 100, 0}, {0, 300, 200, 0},
                   {0, 300, 200.5f, 0}, {0, 320, 100, -1}, {2 + (r == 2), 310, 100, 0}};
    for (int p = 1; p <= 6; ++p) {
        // The planets are laid out after the start, because r is known only then, and before the
        // answer that does the revealing.
        Bolygok[p].pTulaj = uint8_t(planets[p - 1].owner);
        Bolygok[p].px = planets[p - 1].x;
        Bolygok[p].py = planets[p - 1].y;
        Bolygok[p].pFelderites[EN] = planets[p - 1].seen;
    }
    Story_MessageSelected(1851, 2);
    EXPECT_EQ(Bolygok[2].pFelderites[EN], 1); // R's own
    EXPECT_EQ(Bolygok[3].pFelderites[EN], 1); // exactly 100 away
    EXPECT_EQ(Bolygok[4].pFelderites[EN], 0); // just beyond
    EXPECT_EQ(Bolygok[5].pFelderites[EN], -1); // hidden
    EXPECT_EQ(Bolygok[6].pFelderites[EN], 0); // another empire's
    EXPECT_EQ(StoryAdat.BaseLabLevel[0], 1);
}

TEST_F(HeroStories171, Story186PostsAtMostSixRenewals) {
    side_start(186);
    Story_MessageSelected(1861, 2);
    // Nine periods pass without an answer, but the messages stop at six while the story keeps
    // running.
    side_days(180 * 9);
    EXPECT_EQ(side_messages(1862), 6);
    EXPECT_EQ(st_vGet(1868), 6);
    EXPECT_TRUE(running(186));
}

TEST_F(HeroStories171, Story187BonusesStayUntilAFeeIsRefused) {
    side_start(187);
    Story_MessageSelected(1871, 2);
    EXPECT_EQ(StoryAdat.ShipDamageBonus, 10);
    EXPECT_EQ(StoryAdat.ShipHitBonus, 15);
    EXPECT_EQ(StoryAdat.TankDamageBonus1, 20);
    side_days(180);
    // Answer 3 refuses the first fee, which takes back all three bonuses at once and ends the
    // story.
    Story_MessageSelected(1872, 3);
    EXPECT_EQ(StoryAdat.ShipDamageBonus, 0);
    EXPECT_EQ(StoryAdat.ShipHitBonus, 0);
    EXPECT_EQ(StoryAdat.TankDamageBonus1, 0);
    EXPECT_FALSE(running(187));
}

TEST_F(HeroStories171, Story180OffersTheStrongestDesignMetFirst) {
    make_design(EN, 7, 5, {{17, 1}});
    make_design(EN, 8, 5, {{17, 1}});
    // Designs 7 and 8 tie in strength. The fleet lists 8 before 7, so 8 must win by being met
    // first and not by having the lower number.
    Tervek[EN][7].tEro = Tervek[EN][8].tEro = 100000;
    std::snprintf(Tervek[EN][8].tNev, sizeof Tervek[EN][8].tNev, "First met");
    fleet_with_ships(EN, 100, 100, {8, 7, fixture::HARCOS});
    side_start(180);
    EXPECT_EQ(side_param(1801, 1), "First met");
    Story_MessageSelected(1801, 2);
    EXPECT_EQ(hero_ships(1801), 1);
    // The hero design takes its base from design 8 but has its own name and is not visible, so the
    // source design stays a separate entry.
    const TervTipus& n = Tervek[EN][hero_design(1801)];
    EXPECT_STREQ(n.tNev, "Unique One");
    EXPECT_EQ(n.tAlap, Tervek[EN][8].tAlap);
    EXPECT_EQ(n.tLathato, 0);
}

// Without design 1801 in the design data the lookup answers the default design, which must not be overwritten.
TEST_F(HeroStories171, Story180WithoutItsDesignDataLeavesTheDefaultDesignAlone) {
    StoryData_Clear();
    make_design(EN, 8, 5, {{17, 1}});
    Tervek[EN][8].tEro = 100000;
    fleet_with_ships(EN, 100, 100, {8});
    // A copy by value, not a reference: a reference would follow any change and the comparisons
    // below could never fail.
    const TervTipus before = Tervek[EN][3];
    side_start(180);
    ASSERT_EQ(side_messages(1801), 1);
    Story_MessageSelected(1801, 2);
    EXPECT_FALSE(running(180));
    EXPECT_STREQ(Tervek[EN][3].tNev, before.tNev);
    EXPECT_EQ(Tervek[EN][3].tAlap, before.tAlap);
    EXPECT_EQ(Tervek[EN][3].tStorySzin, 0);
}

// Two runs of the same game with the hero stories and the later side stories active end in the same world.
uint64_t hero171_run() {
    build_side_story_world();
    StoryData_Clear();
    load_hero_story_data();
    for (int e = 1; e <= 18; ++e) BirodalomIsmeri[EN][e] = 1;
    for (int n : {7, 9, 10, 11, 78, 8, 148, 6}) develop(EN, n);
    // Far above the highest strength the tests above use for an offer, 9003.
    player_strength(20000);
    set_money(1000000);
    for (int s : {171, 172, 173, 174, 176, 177, 178, 179, 181, 182, 183, 184, 185, 186, 187, 188, 190, 242})
        side_start(s);
    for (int k : {1711, 1721, 1771, 1791, 1811, 1821, 1851, 1861, 1871}) Story_MessageSelected(k, 2);
    Story_MessageSelected(1781, 6);
    Story_MessageSelected(1841, 3);
    Story_MessageSelected(1831, 4);
    for (int d = 0; d < 400; ++d) {
        side_day();
        // Arrivals are forced on days 10, 60, 110 and so on up to 360. On day 360 the arrival
        // comes before the answers below, and that order must be the same in both runs.
        if (d % 50 == 10) side_arrive(1781);
        if (d == 360)
            for (int k : {1772, 1792, 1812, 1822, 1842}) Story_MessageSelected(k, 3);
    }
    return WorldHash();
}

TEST_F(HeroStories171, TwoRunsWithTheHeroStoriesEndInTheSameWorld) {
    // The first hash is kept before the world is rebuilt. Anything left over from the first run
    // that affects the second would make the two differ.
    const uint64_t first = hero171_run();
    EXPECT_EQ(hero171_run(), first);
}

} // namespace
