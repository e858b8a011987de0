// The random side stories 152 to 170, driven through the real story check: started, days passing and the player's
// answers.
#include "sources_base/story/side_stories.h"

#include "sources_base/world/routines_buildings.h"
#include "tests/support/side_story_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace testsupport;

// Drives stories 152 to 170 in a small prepared world and checks what each leaves behind. A test
// sets the planet, building or invention values that a story looks at, calls side_start, lets days
// pass or answers a message, then reads back the messages, the changed values and whether the
// story still runs. All of this is global state, so tests that loop over cases call SetUp again to
// begin each pass from a fresh world. A story that has ended may have run or been refused, and
// HistoryVodor tells the two apart.
class SideStories152 : public testing::Test {
protected:
    void SetUp() override { build_side_story_world(); }
    void TearDown() override { Legacy_ResetAll(); }
    static bool running(int story) { return st_Story(story, 0); }
    // Returns the slot on planet p, which means nothing without p. The modifier is stored in eight
    // bits, so arguments must stay within 0 to 255.
    static int building(int p, int type, int modifier = 100) {
        const int s = EpuletNew(p, type, true, 0, 0, 0);
        Epuletek[p][s].eModosito = uint8_t(modifier);
        return s;
    }
};

TEST_F(SideStories152, Story152NeverDestroysABuilding) {
    const int hp = EpuletekLeiro[2].HP;
    ASSERT_GT(hp, 1);
    for (int k = 0; k < 30; ++k) {
        // A new building may move the planet's table: read it after the building exists.
        const int slot = building(1, 2);
        // Two points short of destruction: a hit of one point gives hp - 1, which still stands.
        // The assertion that hp is above 1 keeps this from going negative.
        Epuletek[1][slot].eDamage = hp - 2;
    }
    side_start(152);
    EXPECT_EQ(side_messages(1521), 1);
    EXPECT_EQ(side_param(1521, 1), "Planet 1");
    int hit = 0, standing = 0;
    for (int s = 1; s <= HanyEpuletLefoglalva[1]; ++s) {
        const EpuletTipus& e = Epuletek[1][s];
        if (e.eTipus != 2) continue;
        ++standing;
        EXPECT_LT(e.eDamage, hp);
        hit += e.eDamage == hp - 1;
    }
    // Counting the survivors matters as much as their damage, because a removed building would
    // simply be missing from the scan above.
    EXPECT_EQ(standing, 30);
    EXPECT_GT(hit, 0); // about four in ten were hit
    EXPECT_LT(hit, 30);
    EXPECT_FALSE(running(152));
}

// The limits are inclusive: 6 and 39 planets run, 5 and 40 do not. A run halves the richness, 180
// to 90.
TEST_F(SideStories152, Story155StaysAwayFromSmallAndLargeEmpiresWithoutHistory) {
    const struct {
        int planets;
        bool runs;
    } cases[] = {{5, false}, {6, true}, {39, true}, {40, false}};
    for (const auto& c : cases) {
        SetUp();
        BirodalomHanyBolygo[EN] = c.planets;
        Bolygok[1].pGazdagsag = 180; // richer than 100: the 30th draw is taken all the same
        side_start(155);
        EXPECT_FALSE(running(155));
        EXPECT_EQ(HistoryVodor.isElem(155), c.runs) << c.planets;
        EXPECT_EQ(Bolygok[1].pGazdagsag, c.runs ? 90 : 180) << c.planets;
        EXPECT_EQ(side_messages(1552), c.runs ? 1 : 0) << c.planets;
    }
}

TEST_F(SideStories152, Story164AddsTwentyOrSixteenInCampaignTypeThree) {
    const struct {
        int campaign, richness, message;
    } cases[] = {{1, 120, 1641}, {2, 120, 1641}, {3, 116, 4641}};
    for (const auto& c : cases) {
        SetUp();
        CampaignType = c.campaign;
        Bolygok[1].pGazdagsag = 100;
        side_start(164);
        EXPECT_EQ(Bolygok[1].pGazdagsag, c.richness) << c.campaign;
        EXPECT_EQ(side_messages(c.message), 1) << c.campaign;
        // The planet is marked under 1641 in each campaign type, even when the message posted is
        // 4641.
        EXPECT_EQ(st_bSearch(1641, 1), 1);
    }
    // A planet whose richness was halved is spared.
    SetUp();
    Bolygok[1].pGazdagsag = 100;
    BolygoInfoAdd(1, 1551, true);
    side_start(164);
    EXPECT_EQ(Bolygok[1].pGazdagsag, 100);
    EXPECT_EQ(UzenetekSzama, 0);
}

TEST_F(SideStories152, Story161RaisesTheModifierAndHoldsItAt255) {
    Talalmanyok[134].rProjectAllapot[EN] = 5;
    // Both results fit a rise of 33 percent with the fraction dropped: 90 gives 119.7 and is
    // stored as 119, while 200 gives 266 and is held at 255.
    const int low = building(1, 54, 90), high = building(1, 54, 200);
    side_start(161);
    side_days(10);
    EXPECT_EQ(Epuletek[1][low].eModosito, 119);
    EXPECT_EQ(Epuletek[1][high].eModosito, 255); // 266 would wrap to 10
    EXPECT_TRUE(BolygoInfoIs(1, 1611));
    EXPECT_FALSE(running(161));
}

TEST_F(SideStories152, Stories153And161RetryEverySixtyDaysWithoutTheInvention) {
    building(1, 53, 100);
    side_start(153);
    // Covers the first check after 10 days and three retries. The story must stay alive and silent
    // through all of them.
    side_days(10 + 60 * 3);
    EXPECT_TRUE(running(153));
    EXPECT_EQ(UzenetekSzama, 0);
    Talalmanyok[133].rProjectAllapot[EN] = 5;
    side_days(60);
    EXPECT_FALSE(running(153));
    // The new modifier is drawn from 10 to 80, so the test compares the building with the stored
    // draw instead of a fixed number.
    const int v = st_vGet(1531);
    EXPECT_GE(v, 10);
    EXPECT_LE(v, 80);
    EXPECT_EQ(Epuletek[1][1].eModosito, v);
}

TEST_F(SideStories152, Story163WithoutResearchEndsWithoutHistory) {
    side_start(163);
    EXPECT_FALSE(running(163));
    EXPECT_FALSE(HistoryVodor.isElem(163));
    // A fresh world separates the refused start from the one that finds an invention in state 4
    // and finishes it.
    SetUp();
    Talalmanyok[40].rProjectAllapot[EN] = 4;
    side_start(163);
    EXPECT_EQ(Talalmanyok[40].rProjectAllapot[EN], 5);
    EXPECT_EQ(side_messages(1631), 1);
    EXPECT_TRUE(HistoryVodor.isElem(163));
}

TEST_F(SideStories152, TheOneShotEventsChangeTheirPlanetAndEnd) {
    const struct {
        int story, message;
    } cases[] = {{156, 1561}, {165, 1651}, {166, 1661}, {169, 1691}};
    for (const auto& c : cases) {
        SetUp();
        // One building of each type the cases need, so the same setup serves all four stories.
        const int plant = building(1, 53, 80), power = building(1, 20, 100), hall = building(1, 13, 100);
        // Without this flag the later check that story 165 switched the building off would pass
        // even if nothing happened.
        Epuletek[1][power].buildingState |= eAktiv;
        (void)hall;
        const double money = Money[EN];
        side_start(c.story);
        EXPECT_EQ(side_messages(c.message), 1) << c.story;
        switch (c.story) {
        case 156:
            EXPECT_EQ(Epuletek[1][plant].eModosito, 0);
            EXPECT_TRUE(BolygoInfoIs(1, 1561));
            break;
        case 165:
            EXPECT_FALSE(Epuletek[1][power].buildingState & eAktiv);
            EXPECT_EQ(Money[EN], money + 100000);
            // Story 165 is the one case here that outlives its start, so it gets 60 days before
            // the common check that it has ended.
            EXPECT_TRUE(running(165));
            side_days(60);
            break;
        case 166:
            EXPECT_EQ(side_param(1661, 2), "Planet 1");
            EXPECT_EQ(st_bSearch(1661, 1), 1);
            break;
        default: break;
        }
        EXPECT_FALSE(running(c.story)) << c.story;
    }
    // Without a finished building of type 13 story 166 ends without history.
    SetUp();
    side_start(166);
    EXPECT_FALSE(running(166));
    EXPECT_FALSE(HistoryVodor.isElem(166));
}

class SideStory170 : public SideStories152 {
protected:
    void SetUp() override {
        // The base world must be built first, since building it again afterwards would undo the
        // preparation of the inventions.
        SideStories152::SetUp();
        side_researchable();
    }
    // Half the research cost of the invention on offer.
    static int price() { return Talalmanyok[st_vGet(1701)].rKutatasMoney / 2; }
};

TEST_F(SideStory170, TheSecondOfferAcceptedChargesThePriceOnce) {
    side_start(170);
    const int i = st_vGet(1701);
    ASSERT_GT(i, 0);
    EXPECT_EQ(st_vGet(1702), price());
    EXPECT_EQ(side_param(1701, 2), std::to_string(price()));
    // Answer 3 puts the offer off: nothing for 139 days, then the second message on day 140.
    Story_MessageSelected(1701, 3);
    side_days(139);
    EXPECT_EQ(side_messages(1702), 0);
    side_day();
    EXPECT_EQ(side_messages(1702), 1);
    // Read just before the answer, so the difference is the charge alone.
    const double money = Money[EN];
    Story_MessageSelected(1702, 2);
    EXPECT_EQ(Money[EN], money - price());
    EXPECT_EQ(Talalmanyok[i].rProjectAllapot[EN], 5);
    EXPECT_FALSE(running(170));
}

TEST_F(SideStory170, TheCampaignThreeOfferAnswersAsTheFirst) {
    CampaignType = 3;
    side_start(170);
    EXPECT_EQ(side_messages(4701), 1);
    const double money = Money[EN];
    // The answer goes to 4701, the number actually posted, yet the price still comes from the
    // value kept under 1701.
    Story_MessageSelected(4701, 2);
    EXPECT_EQ(Money[EN], money - price());
    EXPECT_FALSE(running(170));
}

TEST_F(SideStory170, AnInventionResearchedMeanwhileWithdrawsTheOffer) {
    side_start(170);
    Talalmanyok[st_vGet(1701)].rProjectAllapot[EN] = 5;
    // The daily check takes back the unanswered message but leaves the story running.
    side_day();
    EXPECT_EQ(side_messages(1701), 0);
    EXPECT_TRUE(running(170));
}

} // namespace
