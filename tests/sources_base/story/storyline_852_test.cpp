// The storyline chapters 852 and 854 through the real story check: the laboratory pact with its term, its end at
// war and the spy branch that leads to war; the garrison uprisings with the planet they choose, the units they turn,
// the calm chance of the player's groups and the ways the unrest ends.
#include "sources_base/story/storyline_852.h"

#include "sources_base/galaxy/starmap.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/sent_commands.h"
#include "tests/support/side_story_world.h"
#include "tests/support/storyline_852_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace testsupport;

// Each test builds the world, starts a chapter with side_start and makes a chosen counter run out
// with side_counter_now instead of waiting its days, then reads the story's variables, counters
// and queued messages. Tests that go through several cases call SetUp again in each pass, because
// marks, units and messages left by one case would change the next.
class Storyline852Test : public testing::Test {
protected:
    void SetUp() override {
        build_line852_world();
        // A fixed seed makes the story's random draws the same in each run.
        RandomInit(5);
    }
    void TearDown() override { Legacy_ResetAll(); }

    static bool running(int story) { return st_Story(story, 0); }
    // The pact with empire 2, as controller 550 starts it.
    static void start_852() {
        // The peace and the partner's number in variable 8521 have to be in place before
        // side_start, since starting the chapter already sets up the sharing with that empire.
        st_SetSemlegesViszony(EN, 2);
        st_vSet(8521, 2);
        side_start(852);
    }
    static void ready_spy(int slot, int rank) {
        // This call comes first because the next line copies the spy in slot 1. With slot 1 the
        // copy changes nothing, and only the status and the rank are set.
        line820_spy(100);
        Kemek[EN][slot] = Kemek[EN][1];
        Kemek[EN][slot].sStatusz = 1;
        Kemek[EN][slot].sRang = uint8_t(rank);
        // The number of spies is raised to take in the slot but is not lowered, so a spy placed in
        // slot 2 stands beside the one in slot 1.
        OsszHanyKem[EN] = std::max<int32_t>(OsszHanyKem[EN], slot);
    }
};

// --- 852 ---------------------------------------------------------------------------------------------------------

TEST_F(Storyline852Test, ThePactSharesTheLaboratoriesAndProtectsThePartnerForItsTerm) {
    start_852();
    EXPECT_EQ(StoryAdat.LabShareEmpire, 2);
    EXPECT_EQ(StoryAdat.Protection[1], 1);
    EXPECT_EQ(st_szGet(8100), 800);
    EXPECT_EQ(st_szGet(8520), 400);
    // The term of 800 is cut short here. The pact then ends peacefully, with the partner named in
    // the message and speaking it.
    side_counter_now(8100);
    EXPECT_EQ(side_messages(6429), 1);
    EXPECT_EQ(side_param(6429, 1), std::string(Birodalom_Nev[2]));
    EXPECT_EQ(queued_speaker(6429), 2);
    EXPECT_EQ(StoryAdat.LabShareEmpire, 0);
    EXPECT_EQ(StoryAdat.Protection[1], 0) << "the end takes the protection back";
    EXPECT_FALSE(running(852));
}

TEST_F(Storyline852Test, AtWarWithThePartnerThePactEndsOnTheFirstDay) {
    start_852();
    st_SetHaborusViszony(EN, 2);
    // Declaring war does not stop the chapter by itself; the next daily check notices it, so
    // side_day has to come before the checks on the end.
    EXPECT_TRUE(running(852));
    side_day();
    EXPECT_EQ(side_messages(6011), 1);
    EXPECT_EQ(side_param(6011, 1), std::string(Birodalom_Nev[2]));
    EXPECT_EQ(StoryAdat.LabShareEmpire, 0);
    EXPECT_EQ(StoryAdat.Protection[1], 0);
    EXPECT_FALSE(running(852));
}

TEST_F(Storyline852Test, WithNoReadySpyTheSearchStopsAfterTenTries) {
    ready_spy(1, 3);
    Kemek[EN][1].sStatusz = 3; // on a mission: not ready
    start_852();
    side_counter_now(8520);
    EXPECT_EQ(st_vGet(8520), 1);
    EXPECT_EQ(st_szGet(8520), 20);
    // The first try was made above, so this loop makes tries 2 to 10. A failed try sets the
    // counter to 20 again, but the tenth leaves it at 0 and no further search comes. The pact
    // itself goes on, as its term runs on counter 8100.
    for (int k = 2; k <= 10; ++k) side_counter_now(8520);
    EXPECT_EQ(st_vGet(8520), 10);
    EXPECT_EQ(st_szGet(8520), 0);
    EXPECT_EQ(side_messages(6701), 0);
    EXPECT_TRUE(running(852));
}

TEST_F(Storyline852Test, TheDrawnSpyIsSentOnTheStoryMissionByTheSpyCommand) {
    ready_spy(2, 4);
    start_852();
    side_counter_now(8520);
    ASSERT_EQ(side_messages(6701), 1);
    // Variable 8522 keeps the slot of the drawn spy, and the first number of the command sent
    // below has to be the same slot.
    EXPECT_EQ(st_vGet(8522), 2);
    EXPECT_EQ(side_param(6701, 2), "Vira");
    EXPECT_EQ(queued_speaker(6701), 3);
    // The log is emptied just before the answer, so that the single command found afterwards can
    // only come from that answer.
    Multi_SendLog.clear();
    Story_MessageSelected(6701, 2);
    EXPECT_TRUE(st_IsKemKuldetesEnabled(8521));
    const std::vector<sent_command> sent = sent_commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 73);
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{2, st_GetKuldetesID(8521), 0, 0, 0, 10}));
}

TEST_F(Storyline852Test, TheStolenSecretsLeadToWar) {
    ready_spy(1, 0);
    start_852();
    side_counter_now(8520);
    Story_MessageSelected(6701, 2);
    EXPECT_FALSE(line820_mission(8521, true)) << "never caught";
    // The mission's success brings message 6703 and also withdraws the story mission, so it cannot
    // be ordered a second time.
    line820_mission(8521, false);
    ASSERT_EQ(side_messages(6703), 1);
    EXPECT_FALSE(st_IsKemKuldetesEnabled(8521));
    Story_MessageSelected(6703, 2);
    EXPECT_EQ(StoryAdat.LabShareEmpire, 0);
    // Answer 2 stops the sharing of the laboratories at once, but the war waits for counter 6705.
    // Until its 25 days are over the chapter still runs.
    EXPECT_EQ(st_szGet(6705), 25);
    side_counter_now(6705);
    EXPECT_EQ(side_messages(6709), 1);
    EXPECT_TRUE(st_HaborubanAllE(EN, 2));
    EXPECT_FALSE(running(852));
}

// --- 854 ---------------------------------------------------------------------------------------------------------

class Storyline854Test : public Storyline852Test {
protected:
    // Planet 4 the player's with the population, tanks and finished police stations (type 6) and type-7 buildings.
    static void garrison_4(int population, int tanks, int police = 0, int barracks = 0) {
        line820_own(4, EN, population);
        line852_garrison(4, tanks);
        line852_buildings(4, 6, police);
        line852_buildings(4, 7, barracks);
    }
    // The chosen planet carries the identifier 8540; the result is 0 while no planet has it.
    static int rebel_planet() { return st_bSearch(8540, 1); }
};

TEST_F(Storyline854Test, TheSetUpHidesTheRebelFleetOfEmpire10) {
    side_start(854);
    EXPECT_EQ(st_szGet(8540), 100);
    const int f = st_fSearch(8549);
    // A fleet number of 0 means that no fleet carries the identifier, so this must hold before
    // Flottak is read.
    ASSERT_GT(f, 0);
    EXPECT_EQ(Flottak[f].fTulaj, 10);
    EXPECT_TRUE(Flottak[f].fAllapot & fHidden);
}

TEST_F(Storyline854Test, ACandidateHasMoreThanFourTanksAndOutgrowsItsPoliceAndBarracks) {
    // The rows fit a limit of 5000 inhabitants for each police station and 7000 for each type-7
    // building, which the population must exceed. Five stations hold 25000 but not 25001, and two
    // type-7 buildings hold 14000 but not 14001. The first two rows show the step from four tanks
    // to five.
    const struct {
        int tanks, police, barracks, population;
        bool chosen;
    } cases[] = {
        {4, 0, 0, 9000, false},  {5, 0, 0, 9000, true},   {5, 5, 0, 24000, false}, {5, 5, 0, 25000, false},
        {5, 5, 0, 25001, true},  {6, 0, 2, 14000, false}, {6, 0, 2, 14001, true},
    };
    for (const auto& c : cases) {
        SetUp();
        garrison_4(c.population, c.tanks, c.police, c.barracks);
        side_start(854);
        side_counter_now(8540);
        EXPECT_EQ(rebel_planet(), c.chosen ? 4 : 0) << c.tanks << " " << c.police << " " << c.population;
        EXPECT_EQ(line852_units(4, 10) > 0, c.chosen) << c.tanks << " " << c.population;
        // The counter gets a new random term from 79 to 180 whether or not a planet was found, so
        // a search without a result is repeated later.
        EXPECT_GE(st_szGet(8540), 79);
        EXPECT_LE(st_szGet(8540), 180);
    }
}

TEST_F(Storyline854Test, TheChapter806PlanetIsNeverChosenAndTheMostTanksWin) {
    garrison_4(9000, 8);
    line820_own(5, EN, 9000);
    line852_garrison(5, 6);
    line820_own(6, EN, 9000);
    line852_garrison(6, 9);
    // Planet 6 has the largest garrison, 9 tanks, and would win without this identifier. With it
    // left out, planet 4 with 8 tanks beats planet 5 with 6.
    st_bAddNewAzonosito(6, 8060);
    side_start(854);
    side_counter_now(8540);
    EXPECT_EQ(rebel_planet(), 4);
}

TEST_F(Storyline854Test, FewerThanSevenTanksTurnOneUnitElseTwoInEmpire10sCopies) {
    for (const auto& [tanks, turned] : {std::pair{5, 1}, std::pair{6, 1}, std::pair{7, 2}, std::pair{9, 2}}) {
        SetUp();
        garrison_4(9000, tanks);
        // The number of designs is taken before the chapter starts, so that the copy made for
        // empire 10 shows as exactly one more.
        const int designs = OsszHanyTerv[10];
        side_start(854);
        side_counter_now(8540);
        EXPECT_EQ(line852_units(4, 10), turned) << tanks;
        EXPECT_EQ(line852_units(4, EN), tanks - turned) << tanks;
        EXPECT_EQ(Bolygok[4].pHanyTank, tanks - turned) << tanks;
        EXPECT_EQ(OsszHanyTerv[10], designs + 1) << "one copy of the one design";
        // Battlefields are numbered from 0 and planets from 1, so the field of planet 4 is
        // Warfare[3].
        const WF& field = Warfare[3];
        for (int s = 0; s < field.TankNum(); ++s) {
            if (!field.TankUsed(s) || field.Unit(s)->GetSide() != 10) continue;
            EXPECT_EQ(field.Unit(s)->GetTerv(), designs + 1);
            // The turned units count as coming from the hidden rebel fleet, in every entry of
            // their origin.
            for (int32_t o : field.Unit(s)->origin) EXPECT_EQ(o, st_fSearch(8549));
        }
        EXPECT_EQ(st_vGet(8540), 1);
        EXPECT_EQ(st_vGet(8548), 1);
        EXPECT_EQ(StoryAdat.NoColonyTicker, 1);
        // The uprising asks for screen 3 with planet 4 and pauses the game, so the player is taken
        // to the battle.
        EXPECT_EQ(AktKepKell, 3);
        EXPECT_EQ(AktPlanetKell, 4);
        EXPECT_TRUE(IdoPause);
        EXPECT_EQ(st_vGet(8549), 4) << "the uprising's battle is watched";
    }
}

TEST_F(Storyline854Test, AGroupOfTwoIsNeverTakenWhenOnlyOneUnitMay) {
    for (bool single : {false, true}) {
        SetUp();
        // Five tanks are fewer than seven, so just one may turn, and a group of two is too large
        // for that.
        garrison_4(9000, 5);
        // Every unit but the last (with a single one left) grows to two tanks; the planet still counts 5.
        const WF& field = Warfare[3];
        int grown = 0;
        for (int s = 0; s < field.TankNum(); ++s) {
            if (!field.TankUsed(s) || field.Unit(s)->GetSide() != EN) continue;
            // Without single the left side is true, so every group grows and grown stays 0. With
            // single, the first four units grow and the fifth keeps one tank, the only one that
            // may turn. When nothing can turn, no planet is marked and no uprising is counted.
            if (!single || ++grown < 5) field.Unit(s)->IncGroupSize();
        }
        side_start(854);
        side_counter_now(8540);
        EXPECT_EQ(line852_units(4, 10), single ? 1 : 0) << single;
        EXPECT_EQ(rebel_planet(), single ? 4 : 0) << single;
        EXPECT_EQ(st_vGet(8540), single ? 1 : 0) << single;
        EXPECT_GT(st_szGet(8540), 0) << "the counter is armed again";
    }
}

TEST_F(Storyline854Test, TheCalmChanceLiesIn25To75) {
    const struct {
        // Only the second row, with 44, lies between the limits. One station among 20000 people
        // gives no more than the lowest chance, the same as no station at all, and rows three and
        // four stop at 75.
        int police, population, chance;
    } cases[] = {{0, 9000, 25}, {1, 9000, 44}, {5, 24000, 75}, {20, 30000, 75}, {1, 20000, 25}};
    for (const auto& c : cases) {
        SetUp();
        DEBUGX = true;
        garrison_4(c.population, 2, c.police);
        // Two tanks are too few for an uprising, so its mark is set by hand and the battle on
        // planet 4 is taken as one.
        st_vSet(8548, 1);
        side_start(854);
        Story_GroundBattleStarted(0, 4);
        EXPECT_EQ(st_vGet(8549), 4);
        const std::string line = static_cast<const char*>(Szovegek[7]);
        EXPECT_NE(line.find("val:" + std::to_string(c.chance)), std::string::npos) << line;
        EXPECT_EQ(SzovegSzin[7], 7);
        DEBUGX = false;
    }
}

TEST_F(Storyline854Test, WithChance75OnlyDrawsAbove75Madden) {
    garrison_4(9000, 8, 20);
    st_vSet(8548, 1);
    side_start(854);
    Story_GroundBattleStarted(0, 4);
    const WF& field = Warfare[3];
    int mad = 0;
    for (int s = 0; s < field.TankNum(); ++s)
        if (field.TankUsed(s) && (field.Unit(s)->tankflags & TF_MADNESS)) ++mad;
    // The garrison has eight tanks, so the check asks that at least one unit stays calm; it would
    // fail if all eight went mad.
    EXPECT_LT(mad, 8) << "a draw of 75 or less keeps a group calm";
}

TEST_F(Storyline854Test, TheBattlesEndBringsItsMessageAndCalmsTheGroups) {
    garrison_4(9000, 8);
    side_start(854);
    side_counter_now(8540);
    ASSERT_EQ(rebel_planet(), 4);
    const int f = fleet_with_ships(EN, 0, 0, {fixture::HARCOS});
    // The first call stores the outcome of the battle and the second lets the story act on it, so
    // they have to come in this order.
    Story_GroundBattleFinishedSave(f, 4, false);
    Story_GroundBattleFinishedCheck();
    EXPECT_EQ(side_messages(8540), 1);
    EXPECT_EQ(side_param(8540, 1), "Planet 4");
    EXPECT_EQ(StoryAdat.NoColonyTicker, 0);
    EXPECT_EQ(st_vGet(8549), 0);
    const WF& field = Warfare[3];
    for (int s = 0; s < field.TankNum(); ++s) {
        if (field.TankUsed(s) && field.Unit(s)->GetSide() == EN) {
            EXPECT_FALSE(field.Unit(s)->tankflags & TF_MADNESS);
        }
    }
    // Looking at the message does not end the chapter; further uprisings may follow.
    Story_MessageMegnezes(8540);
    EXPECT_TRUE(running(854));
}

TEST_F(Storyline854Test, AfterTheThirdUprisingNoMessageThenMessage8543Ends) {
    // The large garrison lasts for the whole test. With two units turning each time, the player's
    // tanks go from 20 to 18, 16 and 14, well above the four that would rule the planet out.
    garrison_4(9000, 20);
    side_start(854);
    const int f = fleet_with_ships(EN, 0, 0, {fixture::HARCOS});
    for (int k = 1; k <= 3; ++k) {
        side_counter_now(8540);
        EXPECT_EQ(st_vGet(8540), k);
        Story_GroundBattleFinishedSave(f, 4, false);
        Story_GroundBattleFinishedCheck();
    }
    EXPECT_EQ(side_messages(8540), 1);
    EXPECT_EQ(side_messages(8541), 1);
    EXPECT_EQ(UzenetekSzama, 2) << "no message after the third battle";
    // After three uprisings, the next time the counter runs out it brings the closing message 8543
    // and no fourth battle.
    side_counter_now(8540);
    EXPECT_EQ(side_messages(8543), 1);
    EXPECT_FALSE(running(854));
}

TEST_F(Storyline854Test, EnoughPoliceOrALostPlanetEndTheUnrest) {
    for (int ending : {0, 1, 2}) {
        SetUp();
        garrison_4(9000, 8);
        side_start(854);
        side_counter_now(8540);
        ASSERT_EQ(rebel_planet(), 4);
        // Two police stations hold 10000 people and two type-7 buildings 14000, both enough for
        // the 9000 here. Each way has its own message, while the loss of the planet to empire 2
        // ends the unrest without either.
        if (ending == 0) line852_buildings(4, 6, 2);
        if (ending == 1) line852_buildings(4, 7, 2);
        if (ending == 2) line820_own(4, 2);
        // The changes above take effect only at the daily check.
        side_day();
        EXPECT_FALSE(running(854)) << ending;
        EXPECT_EQ(side_messages(8542), ending == 0 ? 1 : 0);
        EXPECT_EQ(side_messages(8545), ending == 1 ? 1 : 0);
    }
}

} // namespace
