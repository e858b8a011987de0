// The random side stories 188 to 199 and 242 (the costly matter, the convoy, the rain, the cheap year and the hero
// ships for hire), driven through the real story check. Where a story draws, the test reads the draw it will get
// from a copy of the story stream.
#include "sources_base/story/side_stories.h"

#include "sources_base/story/story_effects.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_units.h"
#include "tests/support/hero_story_data.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace testsupport;

class LateStories188 : public testing::Test {
protected:
    void SetUp() override {
        build_side_story_world();
        StoryData_Clear();
        load_hero_story_data();
        for (int e = 1; e <= 18; ++e) BirodalomIsmeri[EN][e] = 1;
        set_money(10000000);
    }
    void TearDown() override {
        StrTabMut = 0;
        Legacy_ResetAll();
    }
    static bool running(int story) { return st_Story(story, 0); }
    // The next draw of the story stream in low to high, the stream left as it was.
    static int next_draw(int low, int high) {
        const uint32_t seed = RandSeed[5];
        const int d = side_rnd(low, high);
        RandSeed[5] = seed;
        return d;
    }
};

// Refused (answers 5 and 7) the matter goes on when the draw of 1 to 10 is above 4; ignored, above 2.
TEST_F(LateStories188, Story188GoesOnWithOdds6Or8In10) {
    const struct {
        int answer, above;
    } cases[] = {{5, 4}, {7, 4}, {0, 2}};
    for (const auto& c : cases) {
        std::set<int> seen;
        for (uint32_t seed = 1; seen.size() < 10 && seed < 400; ++seed) {
            SetUp();
            side_start(188);
            RandSeed[5] = seed * 2654435761u;
            const int d = next_draw(1, 10);
            seen.insert(d);
            if (c.answer)
                Story_MessageSelected(1881, c.answer);
            else
                Story_MessageElevules(1881);
            EXPECT_EQ(running(188), d > c.above) << c.answer << " draw " << d;
            if (d > c.above) {
                const int days = st_szGet(1881);
                EXPECT_EQ(days % 10, 0);
                EXPECT_GE(days, 40);
                EXPECT_LE(days, 100);
            }
        }
        EXPECT_EQ(seen.size(), 10u);
    }
}

TEST_F(LateStories188, Story188PaidSecondRoundEndsWell) {
    side_start(188);
    for (uint32_t seed = 1; next_draw(1, 10) <= 4; ++seed) RandSeed[5] = seed * 2654435761u;
    Story_MessageSelected(1881, 5);
    ASSERT_TRUE(running(188));
    side_counter_now(1881);
    ASSERT_EQ(side_messages(1882), 1);
    const double money = Money[EN];
    Story_MessageSelected(1882, 2);
    EXPECT_EQ(Money[EN], money - 45000);
    side_days(30);
    EXPECT_EQ(side_messages(1885), 1);
    EXPECT_FALSE(running(188));
}

class Convoy190 : public LateStories188 {
protected:
    void SetUp() override {
        LateStories188::SetUp();
        // The only rival is empire 2, holding planet 2.
        for (int e = 3; e <= 8; ++e) BirodalomEl[e] = 0;
    }
};

TEST_F(Convoy190, EndsWithoutHistoryWhenTheRivalsPlanetIsInsideTheRadar) {
    Bolygok[2].px = 120;
    side_start(190);
    EXPECT_FALSE(running(190));
    EXPECT_FALSE(HistoryVodor.isElem(190));
    EXPECT_EQ(st_fSearch(1901), 0);
    EXPECT_EQ(UzenetekSzama, 0);
}

TEST_F(Convoy190, ConvoyHeadsAwayFromThePlayerAndVanishes) {
    side_start(190);
    ASSERT_TRUE(running(190));
    const int c = st_fSearch(1901);
    ASSERT_GT(c, 0);
    EXPECT_EQ(Flottak[c].fTulaj, 10);
    EXPECT_EQ(Flottak[c].fx, 300);
    EXPECT_TRUE(Flottak[c].fAllapot & fEltunes);
    EXPECT_EQ(side_messages(1901), 1);
    EXPECT_EQ(side_param(1901, 1), std::string(static_cast<const char*>(Birodalom_Nev[2])));
    // From (100, 100) 1000 units away from (300, 100) is beyond the square: pulled back onto x = -300.
    EXPECT_GE(st_vGet(1902), -321);
    EXPECT_LE(st_vGet(1902), -279);
    EXPECT_GE(st_vGet(1903), 79);
    EXPECT_LE(st_vGet(1903), 121);
    Story_Special(16, 1901);
    EXPECT_EQ(side_messages(1908), 1);
    EXPECT_FALSE(running(190));
}

TEST_F(Convoy190, BattleThatDestroysOnlyTheEscortSendsTheConvoyOffSilently) {
    side_start(190);
    const int c = st_fSearch(1901);
    const int mine = fleet_with_ships(EN, 300, 100, {fixture::HARCOS});
    side_battle_start(mine, c);
    const int e = st_fSearch(1902);
    ASSERT_GT(e, 0);
    EXPECT_EQ(Flottak[e].fTulaj, 9);
    EXPECT_EQ(StoryUrharcViszony[9], 1);
    EXPECT_EQ(StoryAdat.NoPlayerRetreat, 1);
    const int messages = UzenetekSzama;
    side_battle_end({mine, c, e}, EN, {e});
    EXPECT_FALSE(running(190));
    EXPECT_EQ(UzenetekSzama, messages);
    EXPECT_EQ(st_vGet(1901), 1);
}

TEST_F(Convoy190, ConvoyDestroyedThenExplainedBringsAReward) {
    side_start(190);
    const int c = st_fSearch(1901);
    const int mine = fleet_with_ships(EN, 300, 100, {fixture::HARCOS});
    side_battle_start(mine, c);
    const int e = st_fSearch(1902);
    side_battle_end({mine, c, e}, EN, {c});
    EXPECT_TRUE(running(190));
    EXPECT_EQ(st_fSearch(1902), 0);
    side_days(5);
    ASSERT_EQ(side_messages(1902), 1);
    Story_MessageSelected(1902, 2);
    side_days(9);
    const bool rich = next_draw(0, 1) == 1;
    const double money = Money[EN];
    side_day();
    EXPECT_EQ(side_messages(rich ? 1904 : 1905), 1);
    EXPECT_EQ(Money[EN], money + (rich ? 30000 : 5000));
    EXPECT_FALSE(running(190));
}

TEST_F(LateStories188, Story191NeverMarksTheTwentiethDraw) {
    HanyBolygo = HanyBolygo2 = 60;
    for (int p = 1; p <= 60; ++p) {
        Bolygok[p].pTulaj = uint8_t(EN);
        Bolygok[p].pFelszin = 3;
        for (int e = 0; e <= 18; ++e) Bolygok[p].pFelderites[e] = 1;
    }
    // A stream state whose 20th planet differs from the 19 before it; the draw that comes is made suitable.
    for (const int suitable : {19, 20}) {
        for (uint32_t seed = 1;; ++seed) {
            RandSeed[5] = seed * 2654435761u;
            const uint32_t start = RandSeed[5];
            std::set<int> first;
            for (int k = 1; k < suitable; ++k) first.insert(st_bSearch(-EN, 1));
            const int p = st_bSearch(-EN, 1);
            if (first.count(p)) continue;
            RandSeed[5] = start;
            for (int q = 1; q <= 60; ++q) Bolygok[q].pFelszin = q == p ? 5 : 3;
            BolygoInfoRemove(p, 1910);
            StartStory(191, true);
            Story_Check(true);
            EXPECT_EQ(BolygoInfoIs(p, 1910), suitable == 19) << suitable;
            break;
        }
        EXPECT_FALSE(running(191));
        EXPECT_TRUE(HistoryVodor.isElem(191));
        HistoryVodor.Remove(191);
    }
}

TEST_F(LateStories188, Story192WaitsForTheStoryline) {
    side_start(192);
    EXPECT_FALSE(running(192));
    EXPECT_FALSE(HistoryVodor.isElem(192));
    EXPECT_EQ(UzenetekSzama, 0);
    st_vSet(1921, 1);
    side_start(192);
    EXPECT_EQ(side_messages(8130), 1);
    EXPECT_TRUE(StoryAdat.CheapMarket);
    side_days(360);
    EXPECT_FALSE(StoryAdat.CheapMarket);
    EXPECT_EQ(side_messages(8131), 1);
    EXPECT_TRUE(HistoryVodor.isElem(192));
}

// --- 242: hero ships for hire ------------------------------------------------------------------------------------

class HeroShips242 : public LateStories188 {
protected:
    // The offers made so far, each hero's entry.
    static int offer() {
        side_counter_now(2421);
        return st_vGet(2422);
    }
};

TEST_F(HeroShips242, AnUnacceptedOfferUsesUpItsHero) {
    player_strength(3 * 120); // only entry 1 (threshold 100) is strong enough
    side_start(242);
    const int first = st_szGet(2421);
    EXPECT_GE(first, 1800);
    EXPECT_LE(first, 2880);
    EXPECT_EQ(offer(), 1);
    EXPECT_EQ(side_messages(2421), 1);
    EXPECT_EQ(st_vGet(2432), 1);
    EXPECT_EQ(side_param(2421, 1), "Hero ship 2432");
    EXPECT_EQ(side_param(2421, 3), "5");
    EXPECT_EQ(side_param(2421, 4), "Damage: +5%, Armour"); // cut to what a parameter holds
    const int next = st_szGet(2421);
    EXPECT_GE(next, 2520);
    EXPECT_LE(next, 3600);
    // Not accepted: the hero is not offered again and no fee counter runs.
    side_counter_now(2421);
    EXPECT_EQ(side_messages(2421), 1);
    EXPECT_EQ(st_vGet(2421), 1);
    EXPECT_FALSE(st_szIsNowGoing(2432));
    EXPECT_TRUE(st_szIsNowGoing(2421));
}

TEST_F(HeroShips242, AtMostFourOffers) {
    develop(EN, 6);
    develop(EN, 8);
    player_strength(3 * 3000);
    side_start(242);
    std::set<int> heroes;
    for (int k = 0; k < 4; ++k) heroes.insert(offer());
    EXPECT_EQ(heroes.size(), 4u);
    EXPECT_EQ(side_messages(2421), 4);
    EXPECT_EQ(st_vGet(2421), 4);
    EXPECT_FALSE(st_szIsNowGoing(2421));
    side_days(4000);
    EXPECT_EQ(side_messages(2421), 4);
    EXPECT_TRUE(running(242));
}

TEST_F(HeroShips242, InventionWindowsPerLevel) {
    const struct {
        std::initializer_list<int> inventions;
        int entry;
        bool offered;
    } cases[] = {
        {{}, 0, true},      {{9}, 0, false},    // level 2 only before invention 9
        {{}, 2, false},     {{6}, 2, true},     {{6, 10}, 2, false}, // level 3 after 6, before 10
        {{}, 5, false},     {{8, 9, 10}, 5, true},                    // level 5 after 8
        {{9}, 8, false},    {{10}, 8, true},                          // level 7 after 10
    };
    for (const auto& c : cases) {
        SetUp();
        for (int n : c.inventions) develop(EN, n);
        // The other entries are used up: the choice is the case's entry alone.
        for (int i = 0; i < SIDE_HERO_COUNT; ++i)
            if (i != c.entry) st_vSet(RndHosok[i].id, 2);
        player_strength(3 * 100000);
        side_start(242);
        side_counter_now(2421);
        EXPECT_EQ(side_messages(2421), c.offered ? 1 : 0) << c.entry;
        if (c.offered) {
            EXPECT_EQ(st_vGet(2422), c.entry);
        }
    }
}

TEST_F(HeroShips242, HiredHeroFightsAndIsDroppedAtTheFeeDateWithoutItsShip) {
    player_strength(3 * 120);
    side_start(242);
    ASSERT_EQ(offer(), 1);
    double money = Money[EN];
    Story_MessageSelected(2421, 2);
    EXPECT_EQ(Money[EN], money - 5000);
    const int f = st_hSearch(EN, 2432);
    ASSERT_GT(f, 0);
    EXPECT_STREQ(Flottak[f].fNev, "Hero ship 2432");
    EXPECT_EQ(st_szGet(2432), 360);
    // Fees are charged without asking.
    money = Money[EN];
    side_counter_now(2432);
    EXPECT_EQ(Money[EN], money - 5000);
    EXPECT_EQ(UzenetekSzama, 1);
    const int enemy = fleet_with_ships(2, 300, 100, {fixture::HARCOS});
    side_battle_start(f, enemy);
    EXPECT_EQ(StoryAdat.BattleDamageBonus, 5);
    EXPECT_EQ(StoryAdat.BattleHitBonus, 0);
    // The ship lost: the hero stays until its fee date.
    for (int s = 1; s <= OsszHanyHajo; ++s)
        if (Hajok[s].hFlotta == f && Hajok[s].hTerv != SZABAD_TERV) HajoDelete(s);
    side_day();
    EXPECT_EQ(st_vGet(2432), 1);
    money = Money[EN];
    side_counter_now(2432);
    EXPECT_EQ(st_vGet(2432), 2);
    EXPECT_EQ(Money[EN], money);
    EXPECT_FALSE(st_szIsNowGoing(2432));
}

TEST_F(HeroShips242, ASaleAttemptRemovesEveryShipOfTheDesign) {
    player_strength(3 * 120);
    side_start(242);
    ASSERT_EQ(offer(), 1);
    Story_MessageSelected(2421, 2);
    const int d = hero_design(2432);
    const int a = hero_fleet(2432, {fixture::HARCOS});
    const int b = fleet_with_ships(EN, 100, 100, {d, d});
    ASSERT_EQ(hero_ships(2432), 4);
    sale_attempt(b, d);
    EXPECT_EQ(hero_ships(2432), 0);
    EXPECT_EQ(Flottak[a].fHanyHajo, 1);
    EXPECT_EQ(st_vGet(2432), 2);
    EXPECT_TRUE(running(242));
}

// A sale attempt of a hero ship whose design the design data no longer holds (the player's design carries the
// hero's id, but no design of it stands from slot 40 on and the data cannot make one): the hero is gone, and no ship
// of another design is deleted, neither of the default design the lookup answers nor one of no design at all.
TEST_F(HeroShips242, ASaleAttemptWithoutTheHerosDesignDataDeletesNoOtherShip) {
    side_start(242);
    st_vSet(2432, 1);
    StoryData_Clear(); // no design data at all
    make_design(EN, 30, 5);
    Tervek[EN][30].tStorySzin = 2432;
    const int f = fleet_with_ships(EN, 100, 100, {30, 3, 3});
    HajoNew(f, 0); // a ship record of no design, as a damaged world may hold
    const int before = Flottak[f].fHanyHajo;
    sale_attempt(f, 30);
    EXPECT_EQ(st_vGet(2432), 2) << "the hero is gone";
    int left = 0;
    for (int h = 1; h <= OsszHanyHajo; ++h) left += Hajok[h].hFlotta == f && Hajok[h].hTerv != SZABAD_TERV;
    EXPECT_EQ(left, 4);
    EXPECT_EQ(Flottak[f].fHanyHajo, before);
    EXPECT_TRUE(running(242));
}

// --- 189: two empires, unfinished --------------------------------------------------------------------------------

// Its message names an empire other than the player; read, it starts its counters; let expire, it posts message 1899
// and waits ten days; it never ends.
TEST_F(LateStories188, Story189PostsItsMessagesAndNeverEnds) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        SetUp();
        RandSeed[5] = seed * 2654435761u;
        side_start(189);
        ASSERT_TRUE(running(189));
        ASSERT_EQ(side_messages(1891), 1);
        const int a = st_vGet(1898), b = st_vGet(1899);
        EXPECT_NE(a, EN);
        EXPECT_NE(b, EN);
        EXPECT_GE(a, 1);
        EXPECT_LE(a, 8);
        EXPECT_GE(b, 1);
        EXPECT_LE(b, 8);
        // (A parameter holds 19 characters.)
        EXPECT_EQ(side_param(1891, 1), std::string(Birodalom_Nev[a]).substr(0, 19));
        EXPECT_EQ(side_param(1891, 2), std::string(Birodalom_Nev[EN]).substr(0, 19));
    }
    Story_MessageMegnezes(1891);
    EXPECT_EQ(st_szGet(1891), 200);
    EXPECT_EQ(st_szGet(1892), 40);
    side_days(60);
    EXPECT_TRUE(running(189));
    Story_MessageElevules(1891);
    EXPECT_EQ(side_messages(1899), 1);
    EXPECT_EQ(st_szGet(1891), 10);
    side_days(400);
    EXPECT_TRUE(running(189)) << "it has no ending";
    EXPECT_FALSE(HistoryVodor.isElem(189));
}

} // namespace
