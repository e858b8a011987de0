// The heroes of the third campaign, driven through the real story check: started, counters running out, the
// player's answers and expiries, battle starts and the dismissal of ships reported through the engine's hooks.
#include "sources_base/story/heroes_third.h"

#include "sources_base/world/routines.h"
#include "tests/support/side_story_world.h"

#include <gtest/gtest.h>

namespace {

using namespace testsupport;

class HeroesThird : public testing::Test {
protected:
    void SetUp() override {
        build_side_story_world();
        CampaignType = 3;
    }
    void TearDown() override { Legacy_ResetAll(); }
    // A fleet of the player of one ship whose design (slot 41) has the strength.
    static int strength(int ero) {
        const int d = make_design(EN, 41, 5, {{17, 2}});
        Tervek[EN][d].tEro = ero;
        return fleet_with_ships(EN, 100, 100, {d});
    }
    // The counter runs out at the next day.
    static void run_out(int counter) {
        st_szStart(counter, 1);
        side_day();
    }
    static const MessageUzenetTipus* message(int kind) {
        for (int k = UzenetekSzama - 1; k >= 0; --k)
            if (Uzenetek[k].Fajta == kind) return &Uzenetek[k];
        return nullptr;
    }
    // A ship of the hero's story design (slot 45) in the fleet.
    static void hero_ship(int fleet, int storyDesign) {
        const int d = make_design(EN, 45, 5, {{17, 2}});
        Tervek[EN][d].tStorySzin = storyDesign;
        HajoNew(fleet, d);
    }
};

TEST_F(HeroesThird, Hero220IsOfferedAboveTheStrengthThresholdOnly) {
    develop(EN, 7);
    const struct {
        int strength;
        bool offered;
    } cases[] = {{6063, true}, {6060, false}};
    for (const auto& c : cases) {
        SetUp();
        develop(EN, 7);
        strength(c.strength);
        side_start(220);
        EXPECT_GE(st_szGet(2209), 500);
        EXPECT_LE(st_szGet(2209), 1000);
        run_out(2209);
        const MessageUzenetTipus* offer = message(2200);
        EXPECT_EQ(offer != nullptr, c.offered) << c.strength;
        if (offer) {
            EXPECT_EQ(offer->Lejarat - offer->Keletkezes, 160 * 50);
        }
        EXPECT_EQ(st_szGet(2209), c.offered ? 0 : 500) << c.strength;
    }
    // Strength enough without the corvette: no offer.
    SetUp();
    strength(6063);
    side_start(220);
    run_out(2209);
    EXPECT_FALSE(message(2200));
}

TEST_F(HeroesThird, Hero220BoughtWithoutMoneyAddsItsBonusToItsBattles) {
    develop(EN, 7);
    strength(6063);
    side_start(220);
    run_out(2209);
    ASSERT_TRUE(message(2200));
    Money[EN] = 0;
    MoneyInit(false, EN);
    const double before = MoneyMennyi(EN, 0);
    const int fleets = OsszHanyFlotta;
    Story_MessageSelected(2200, 2);
    EXPECT_DOUBLE_EQ(MoneyMennyi(EN, 0), before - 80000);
    ASSERT_GT(OsszHanyFlotta, fleets);
    const int hero = OsszHanyFlotta;
    EXPECT_EQ(Flottak[hero].fTulaj, EN);
    EXPECT_EQ(Flottak[hero].fAzonosito, 0) << "an ordinary fleet of the player";
    EXPECT_EQ(Flottak[hero].fMozgasTipus, 1);
    EXPECT_EQ(Flottak[hero].fCelTipus, 1);
    EXPECT_EQ(int(Flottak[hero].fCelX), 1) << "to the planet it arrived near";
    EXPECT_EQ(st_vGet(2209), 1);

    hero_ship(hero, 2201);
    const int enemy = fleet_with_ships(2, 110, 100, {fixture::HARCOS});
    const int other = fleet_with_ships(EN, 100, 100, {fixture::HARCOS});
    side_battle_start(other, enemy);
    EXPECT_EQ(StoryAdat.BattleDamageBonus, 0) << "the hero's fleet is not in this battle";
    side_battle_start(enemy, hero);
    EXPECT_EQ(StoryAdat.BattleDamageBonus, 20);
    EXPECT_EQ(StoryAdat.BattleHitBonus, 0);
    EXPECT_TRUE(st_Story(220, 0));

    // Its ships dismissed from the fleet: the next battle start ends the story, the design stays.
    const int design = 45;
    Story_Special(25, hero, design);
    EXPECT_EQ(st_hSearch(EN, 2201), 0);
    EXPECT_EQ(Tervek[EN][design].tStorySzin, 2201);
    side_battle_start(other, enemy);
    EXPECT_FALSE(st_Story(220, 0));
    EXPECT_TRUE(HistoryVodor.isElem(220));
}

TEST_F(HeroesThird, AnUnansweredOfferEndsTheStoryRecorded) {
    develop(EN, 7);
    strength(6063);
    side_start(220);
    run_out(2209);
    Story_MessageElevules(2200);
    EXPECT_FALSE(st_Story(220, 0));
    EXPECT_TRUE(HistoryVodor.isElem(220));
}

TEST_F(HeroesThird, LaterBringsTheReminderAgainAndAgain) {
    develop(EN, 7);
    strength(6063);
    side_start(220);
    run_out(2209);
    for (int k = 0; k < 2; ++k) {
        Story_MessageSelected(k == 0 ? 2200 : 2201, 3);
        EXPECT_EQ(st_szGet(2201), 360);
        run_out(2201);
        EXPECT_TRUE(message(2201));
    }
    Story_MessageSelected(2201, 4);
    EXPECT_FALSE(st_Story(220, 0));
}

// Two bought heroes whose ships sail in one fleet both add their bonuses; a hero dismissed from one fleet stays
// active while another fleet holds a ship of its design.
TEST_F(HeroesThird, HeroesInOneFleetAddUpAndADismissalElsewhereKeepsTheHero) {
    for (int story : {220, 221}) {
        StartStory(story, true);
        Story_Check(true);
        st_vSet(story * 10 + 9, 1);
    }
    const int fleet = fleet_with_ships(EN, 100, 100, {fixture::HARCOS});
    const int spare = fleet_with_ships(EN, 100, 100, {fixture::HARCOS});
    const int d220 = make_design(EN, 45, 5, {{17, 2}}), d221 = make_design(EN, 46, 5, {{17, 2}});
    Tervek[EN][d220].tStorySzin = 2201;
    Tervek[EN][d221].tStorySzin = 2211;
    HajoNew(fleet, d220);
    HajoNew(fleet, d221);
    HajoNew(spare, d220);
    const int enemy = fleet_with_ships(2, 110, 100, {fixture::HARCOS});
    side_battle_start(fleet, enemy);
    EXPECT_EQ(StoryAdat.BattleDamageBonus, 20);
    EXPECT_EQ(StoryAdat.BattleHitBonus, 10);

    // Hero 220's first fleet in ship order is the shared one: dismissed there, the spare fleet carries it on.
    Story_Special(25, fleet, d220);
    side_battle_start(spare, enemy);
    EXPECT_TRUE(st_Story(220, 0));
    EXPECT_EQ(StoryAdat.BattleDamageBonus, 20);
    EXPECT_EQ(StoryAdat.BattleHitBonus, 0) << "hero 221's fleet is not in this battle";
}

// Refused with no fleet of the player: the enemy hero is created, sent away and the story ends in the same check.
TEST_F(HeroesThird, Hero227RefusedWithoutPlayerFleetSendsTheEnemyAway) {
    for (int f = 1; f <= OsszHanyFlotta; ++f) ASSERT_NE(Flottak[f].fTulaj, EN);
    side_start(227);
    run_out(2279);
    ASSERT_TRUE(message(2270)) << "no condition";
    Story_MessageSelected(2270, 4);
    const int enemy = st_fSearch(2270);
    ASSERT_GT(enemy, 0);
    EXPECT_EQ(Flottak[enemy].fTulaj, 10);
    EXPECT_TRUE(Flottak[enemy].fAllapot & fEltunes) << "sent away";
    EXPECT_FALSE(st_Story(227, 0));
    EXPECT_TRUE(HistoryVodor.isElem(227));
}

TEST_F(HeroesThird, Hero227HuntsTheNearestPlayerFleetUntilItIsGone) {
    const int near = fleet_with_ships(EN, 100, 100, {fixture::HARCOS});
    side_start(227);
    run_out(2279);
    Story_MessageElevules(2270);
    const int enemy = st_fSearch(2270);
    ASSERT_GT(enemy, 0);
    EXPECT_EQ(Flottak[enemy].fMozgasTipus, 2);
    EXPECT_EQ(int(Flottak[enemy].fCelX), near);
    EXPECT_EQ(st_szGet(2272), 4);
    FlottaDelete(enemy);
    side_days(4);
    EXPECT_FALSE(st_Story(227, 0));
}

} // namespace
