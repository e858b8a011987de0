// The storyline chapters 830 to 835 through the real story check: the supernova of day 900, the research race with
// its halved and restored research data, empire 13's deadline and end, the five waves against the outpost, and the
// second-strongest enemy's last planet. Unbound planet ids are reported and never touch planet 0.
#include "sources_base/story/storyline_830.h"

#include "sources_base/messages/messages.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_end.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/storyline_830_world.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// Plays each chapter from 830 to 835 in a small world by binding planets to story numbers,
// starting the chapter and passing days or ending battles, then checks owners, counters, variables
// and messages. The tests share the game's global state, so SetUp builds the world anew and
// TearDown clears it. The fixtures for 831, 832 and 834 call this SetUp first and then add their
// inventions or bindings, so a SetUp called inside a loop restores both.
class Storyline830Test : public testing::Test {
protected:
    void SetUp() override {
        build_line830_world();
        RandomInit(3);
    }
    void TearDown() override { Legacy_ResetAll(); }
};

// A fleet of the player with one warship at the planet.
int player_fleet_at(int planet) {
    // The fleet stands exactly on the planet, so it can serve as the conqueror in a ground battle
    // or as the defender a wave finds there.
    return fleet_with_ships(EN, Bolygok[planet].px, Bolygok[planet].py, {fixture::HARCOS});
}

// --- 830 -----------------------------------------------------------------------------------------------------------

TEST_F(Storyline830Test, TheSupernovaOfDay900DestroysThePlanetWithTheMessageOfItsConquest) {
    for (const bool conquered : {false, true}) {
        SCOPED_TRACE(conquered);
        SetUp();
        // Both numbers must be bound before the start. 8301 is the planet that will be destroyed
        // and 8302 the second colony.
        st_bAddNewAzonosito(4, 8301);
        st_bAddNewAzonosito(5, 8302);
        side_start(830);
        ASSERT_TRUE(line830_running(830));
        EXPECT_EQ(Bolygok[4].pTulaj, 16);
        EXPECT_EQ(Bolygok[5].pTulaj, 16);
        EXPECT_EQ(side_messages(8309), 1);
        EXPECT_EQ(side_param(8309, 1), std::string(Birodalom_Nev[EN]));
        EXPECT_EQ(side_param(8309, 2), "Planet 4");
        if (conquered) {
            const int f = player_fleet_at(4);
            // The conquest is remembered in variable 8301, and that decides which of the two
            // messages comes on day 900.
            line820_ground_end(f, 4, EN);
            EXPECT_EQ(st_vGet(8301), 1);
            EXPECT_EQ(side_messages(8301), 1) << "the second colony was not in sight yet";
        }
        // 899 days and one more make 900, so this also catches a supernova that comes a day early.
        side_days(899);
        EXPECT_TRUE(line830_running(830));
        EXPECT_EQ(side_messages(8300), 1) << "the warning of day 15";
        EXPECT_EQ(side_messages(8302) + side_messages(8303), 0);
        side_day();
        EXPECT_FALSE(line830_running(830));
        EXPECT_EQ(side_messages(8302), conquered ? 1 : 0);
        EXPECT_EQ(side_messages(8303), conquered ? 0 : 1);
        EXPECT_EQ(Bolygok[4].pTulaj, 0) << "destroyed whoever held it";
        // The destroyed planet also drops out of the player's sight, not just out of its owner's
        // hands.
        EXPECT_LT(Bolygok[4].pFelderites[EN], 0);
        EXPECT_EQ(Bolygok[5].pTulaj, 16) << "the second colony stays";
    }
}

TEST_F(Storyline830Test, TheSecondColonySeenFirstKeepsItsOwnersInSightAfterTheConquest) {
    st_bAddNewAzonosito(4, 8301);
    st_bAddNewAzonosito(5, 8302);
    side_start(830);
    // The colony comes into radar range before the conquest, which sets variable 8300. The order
    // matters, since the conquest then posts 8307 in place of 8301.
    Story_ArrivedToRadarRangeBolygo(5);
    EXPECT_EQ(side_messages(8308), 1);
    EXPECT_EQ(st_vGet(8300), 1);
    line820_ground_end(player_fleet_at(4), 4, EN);
    EXPECT_EQ(side_messages(8307), 1) << "the second colony is still empire 16's";
    EXPECT_EQ(side_messages(8301) + side_messages(8306), 0);
}

TEST_F(Storyline830Test, WithoutItsPlanetsTheSupernovaDoesNotBegin) {
    // One of the two planets is bound on purpose: a single missing one is enough to keep the
    // chapter from starting.
    st_bAddNewAzonosito(4, 8301);
    side_start(830);
    EXPECT_FALSE(line830_running(830));
    EXPECT_EQ(side_messages(8309), 0);
    EXPECT_EQ(Bolygok[0].pTulaj, 0);
}

// --- 831 -----------------------------------------------------------------------------------------------------------

class Storyline831Race : public Storyline830Test {
protected:
    void SetUp() override {
        Storyline830Test::SetUp();
        // Gives the inventions of the race plain known values, 40 for the research time and 0 for
        // the progress, so that a halving and its undoing can be checked exactly.
        for (int n = 161; n <= 171; ++n) {
            Talalmanyok[n].rProjectAllapot[EN] = 3;
            Talalmanyok[n].rKutatasIdo = 40.0f;
            Talalmanyok[n].rKutatasAktIdo[EN] = 0;
        }
        std::snprintf(Talalmanyok[165].rNev, sizeof Talalmanyok[165].rNev, "Flux Lattice");
    }
    // Starts the race, reads its message and lets the four days of the short cut pass.
    static void race_halved() {
        side_start(831);
        // Reading the message is what starts the deadline, so the days must not pass before it.
        Story_MessageMegnezes(8310);
        side_days(4);
    }
};

TEST_F(Storyline831Race, TheDeadlineFollowsTheDifficulty) {
    const struct {
        int difficulty, months;
    } cases[] = {{1, 12}, {2, 10}, {3, 7}, {4, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty);
        SetUp();
        // Has to come after SetUp and before the start, so that the chapter works out its deadline
        // with this difficulty.
        Nehezseg = c.difficulty;
        side_start(831);
        ASSERT_EQ(side_messages(8310), 1);
        Story_MessageMegnezes(8310);
        // The deadline is counted in months of 30 days, so difficulty 1 gives 12 * 30 = 360 days.
        EXPECT_EQ(st_szGet(8311), c.months * 30);
        side_days(4);
        ASSERT_EQ(side_messages(8311), 1);
        // The message names two spans, the player's months plus 4 and the player's months: 16 and
        // 12 at difficulty 1.
        EXPECT_EQ(side_param(8311, 1), std::to_string(c.months + 4));
        EXPECT_EQ(side_param(8311, 2), std::to_string(c.months));
    }
}

TEST_F(Storyline831Race, ItDoesNotRunWhenInvention162IsDeveloped) {
    // The invention must be there before the start, because that is when the chapter decides not
    // to run.
    develop(EN, 162);
    side_start(831);
    EXPECT_FALSE(line830_running(831));
    EXPECT_EQ(side_messages(8310), 0);
}

// The halving divides as integers; the doubling must give the odd progress (and the research time) back whole.
TEST_F(Storyline831Race, WinningTheRaceRestoresTheResearchDataWithoutDrift) {
    // An odd and an even progress: 7 is halved to 3 and 8 to 4. Doubling alone would turn 3 into
    // 6, so the lost unit has to be remembered to get 7 back.
    Talalmanyok[161].rKutatasAktIdo[EN] = 7;
    Talalmanyok[162].rKutatasAktIdo[EN] = 8;
    Talalmanyok[163].rKutatasIdo = 41.0f;
    race_halved();
    // Variable 8319 is 1 while the data are halved and 0 once they are restored, so the data are
    // not restored twice.
    EXPECT_EQ(st_vGet(8319), 1);
    EXPECT_EQ(Talalmanyok[161].rKutatasAktIdo[EN], 3);
    EXPECT_EQ(Talalmanyok[162].rKutatasAktIdo[EN], 4);
    EXPECT_LT(Talalmanyok[163].rKutatasIdo, 41.0f);
    line830_invented(165, EN);
    EXPECT_FALSE(line830_running(831));
    EXPECT_EQ(side_messages(8312), 1);
    EXPECT_EQ(side_param(8312, 1), "Flux Lattice");
    EXPECT_EQ(st_vGet(8319), 0);
    EXPECT_EQ(Talalmanyok[161].rKutatasAktIdo[EN], 7);
    EXPECT_EQ(Talalmanyok[162].rKutatasAktIdo[EN], 8);
    // The comparison is exact on purpose: the research time must come back as the same value and
    // not as a near one.
    EXPECT_EQ(Talalmanyok[163].rKutatasIdo, 41.0f);
    EXPECT_EQ(Talalmanyok[170].rKutatasIdo, 40.0f);
}

TEST_F(Storyline831Race, TheDeadlineUndoesTheHalvingAndALaterInventionEndsTheRaceLost) {
    Nehezseg = 4;
    Talalmanyok[164].rKutatasAktIdo[EN] = 5;
    race_halved();
    // Running out of time restores the data straight away, while the story waits for the invention
    // that will close it as lost.
    side_counter_now(8311);
    EXPECT_EQ(side_messages(8314), 1) << "the player was researching";
    EXPECT_TRUE(line830_running(831)) << "the deadline alone leaves it running";
    EXPECT_EQ(Talalmanyok[164].rKutatasAktIdo[EN], 5);
    EXPECT_EQ(Talalmanyok[161].rKutatasIdo, 40.0f);
    line830_invented(164, EN);
    EXPECT_EQ(side_messages(8313), 1);
    EXPECT_EQ(side_messages(8312), 0);
    EXPECT_FALSE(line830_running(831));
    EXPECT_EQ(Talalmanyok[164].rKutatasAktIdo[EN], 5) << "not doubled twice";
}

TEST_F(Storyline831Race, OnlyThePlayersInventionsOfTheRaceCount) {
    race_halved();
    // 160 lies just below the first invention of the race, and 165 is in the race but invented by
    // empire 2. Neither may end it.
    line830_invented(160, EN);
    line830_invented(165, 2);
    EXPECT_TRUE(line830_running(831));
    EXPECT_EQ(side_messages(8312) + side_messages(8313), 0);
}

// --- 832 -----------------------------------------------------------------------------------------------------------

class Storyline832Empire13 : public Storyline830Test {
protected:
    void SetUp() override {
        Storyline830Test::SetUp();
        // Planets 6, 7 and 8 get the numbers 8320, 8321 and 8322.
        for (int i = 0; i < 3; ++i) st_bAddNewAzonosito(6 + i, 8320 + i);
    }
};

// The three days of counter 8329 start in the check of the deadline's counter 8321, after its message slowed the
// game: the empire falls on the third day after the message.
TEST_F(Storyline832Empire13, TheLossComesThreeDaysAfterTheDeadlinesMessage) {
    Nehezseg = 1;
    side_start(832);
    for (int p : {6, 7, 8}) EXPECT_EQ(Bolygok[p].pTulaj, 13);
    for (int id : {8320, 8321, 8322}) {
        // A guard fleet carries the same number as the planet it guards, so both are found with
        // one id.
        const int f = st_fSearch(id, 1);
        ASSERT_GT(f, 0) << id;
        EXPECT_EQ(Flottak[f].fTulaj, 13);
    }
    EXPECT_EQ(st_szGet(8321), 3000);
    side_counter_now(8321);
    ASSERT_EQ(side_messages(8321), 1);
    // Two days must leave the player's empire alive, and the third ends it.
    side_days(2);
    EXPECT_TRUE(BirodalomEl[EN]);
    side_day();
    EXPECT_FALSE(BirodalomEl[EN]);
}

// Whatever speed the game runs at when the deadline runs out, and wherever in its last tick, the deadline's message
// slows the game to its first speed, and the three days of counter 8329, started in that message's check, count the
// tick by the factor the message left: the loss comes when the date has gone on three days of 50 units from the
// message's tick, that tick's one unit among them.
TEST_F(Storyline832Empire13, TheLossComesThreeDaysAfterTheDeadlinesMessageAtEverySpeed) {
    for (int speed : {1, 2, 3}) {
        SetIdoSpeed(speed, true);
        // The factor is read while the wanted speed is set, because SetUp and the message may
        // change it later.
        const int32_t factor = IdoSpeedSzorzo;
        // These are the two ends of the last tick: one unit left, or as many as the tick takes
        // away.
        for (int32_t remaining : {1, factor}) {
            SCOPED_TRACE(testing::Message() << "factor " << factor << ", " << remaining << " units left");
            SetUp();
            side_start(832);
            // Writes the remaining units straight into the counter, because counters are otherwise
            // set in whole days and could not end at a chosen point within a tick.
            sSzamlalok[st_szSearch(8321)].ido = remaining;
            // SetUp has rebuilt the world since the speed was first chosen, so it is set again
            // just before the tick.
            SetIdoSpeed(speed, true);
            side_tick();
            ASSERT_EQ(side_messages(8321), 1);
            const int32_t posted = Ido;
            EXPECT_EQ(IdoSpeedSzorzo, 1) << "the message slowed the game";
            EXPECT_EQ(st_szGet(8329), 3);
            ASSERT_TRUE(side_ticks_until([] { return !BirodalomEl[EN]; }, 1000));
            // Three days of 50 units are 150. One of them was already counted in the message's own
            // tick, so 149 remain after the date noted above.
            EXPECT_EQ(Ido - posted, 3 * 50 - 1);
        }
    }
}

TEST_F(Storyline832Empire13, WipingOutEmpire13WinsTheChapter) {
    side_start(832);
    const int f = player_fleet_at(6);
    for (int p : {6, 7, 8}) line820_ground_end(f, p, EN);
    // Losing its planets does not finish the empire. Counter 8327 then gives its fleets another
    // 100 days before they are removed and the chapter is won.
    EXPECT_TRUE(line830_running(832)) << "its fleets are still out";
    EXPECT_EQ(st_szGet(8327), 100);
    side_counter_now(8327);
    EXPECT_EQ(st_fSearch(-13, 1), 0);
    EXPECT_FALSE(line830_running(832));
    EXPECT_EQ(side_messages(8321), 0);
}

TEST_F(Storyline832Empire13, AGuardWithoutTanksHuntsThePlayersNearestFleetOnceItsPlanetIsLost) {
    side_start(832);
    const int guard = st_fSearch(8320, 1);
    // Without tanks the guard cannot take the planet back, so the chapter sends it after a fleet.
    // Target type 2 means that fCelX holds a fleet number.
    Flottak[guard].fHanyTank = 0;
    line820_own(6, EN);
    const int near = player_fleet_at(3);
    side_day();
    EXPECT_EQ(Flottak[guard].fMozgasTipus, 2);
    EXPECT_EQ(Flottak[guard].fCelTipus, 2);
    EXPECT_EQ(int(Flottak[guard].fCelX), near);
}

TEST_F(Storyline832Empire13, AnUnboundPlanetIsReportedAndPlanetZeroIsLeftAlone) {
    st_bRemoveAzonosito(8322);
    // The whole record is copied before the start and compared byte by byte afterwards, so a
    // change to any of its fields is noticed.
    const BolygoTipus before = Bolygok[0];
    AssertionCapture checks;
    side_start(832);
    ASSERT_EQ(checks.reports().size(), 1u);
    EXPECT_EQ(checks.reports()[0].file, "st_Elem_include");
    EXPECT_EQ(std::memcmp(&Bolygok[0], &before, sizeof before), 0);
    // One missing planet must not stop the chapter: the other two are still given to empire 13.
    EXPECT_EQ(Bolygok[6].pTulaj, 13);
    EXPECT_EQ(Bolygok[7].pTulaj, 13);
    EXPECT_EQ(st_fSearch(8322, 1), 0) << "no guard for a planet that is not there";
    EXPECT_TRUE(line830_running(832));
}

// --- 834 -----------------------------------------------------------------------------------------------------------

class Storyline834Waves : public Storyline830Test {
protected:
    void SetUp() override {
        Storyline830Test::SetUp();
        st_bAddNewAzonosito(6, 8340);
    }
};

TEST_F(Storyline834Waves, AWaveWithNoDefenderLosesTheChapterAndStartsStory406) {
    side_start(834);
    ASSERT_TRUE(line830_running(834));
    EXPECT_EQ(Bolygok[6].pRadarRange, 5);
    EXPECT_EQ(st_szGet(8340), 240);
    // The counters of the five waves, 8340 to 8344, are set at the start, the first to 240 days
    // and the last to 755.
    EXPECT_EQ(st_szGet(8344), 755);
    side_counter_now(8340);
    // A wave has the same number as the counter that sent it.
    const int wave = st_fSearch(8340, 1);
    ASSERT_GT(wave, 0);
    EXPECT_EQ(Flottak[wave].fTulaj, 1);
    side_arrive(8340);
    EXPECT_EQ(side_messages(8341), 1);
    EXPECT_FALSE(line830_running(834));
    // The next story may already run or still wait in the queue of stories to start. Either is
    // right at this point.
    EXPECT_TRUE(line830_running(406) || StartVodor.isElem(406));
    EXPECT_EQ(Bolygok[6].pRadarRange, 0) << "the radar range is undone with the story";
}

TEST_F(Storyline834Waves, AWaveAttacksTheDefenderAndTheLastWaveDestroyedWins) {
    side_start(834);
    // The defender has to stand at the outpost before the wave arrives, since an arrival with
    // nobody there loses the chapter.
    const int defender = player_fleet_at(6);
    side_counter_now(8340);
    side_arrive(8340);
    const int wave = st_fSearch(8340, 1);
    EXPECT_EQ(side_messages(8341), 0);
    EXPECT_EQ(Flottak[wave].fMozgasTipus, 2);
    EXPECT_EQ(int(Flottak[wave].fCelX), defender);
    side_battle_end({wave, defender}, EN, {wave});
    EXPECT_TRUE(line830_running(834)) << "the fifth wave has not been sent";
    // Sends the remaining four waves. Variable 8349 marks that the fifth is out, and from then on
    // destroying the last one can win.
    for (int id : {8341, 8342, 8343, 8344}) side_counter_now(id);
    EXPECT_EQ(st_vGet(8349), 1);
    std::vector<int> waves;
    for (int id : {8341, 8342, 8343, 8344}) waves.push_back(st_fSearch(id, 1));
    // The four waves fall in a single battle, so the victory must also be noticed when several are
    // destroyed at once.
    side_battle_end(waves, EN, waves);
    EXPECT_EQ(side_messages(8342), 1);
    EXPECT_FALSE(line830_running(834));
}

TEST_F(Storyline834Waves, SettlingTheOutpostFreesTheMysteriousPlanet) {
    st_bAddNewAzonosito(7, 8560);
    line820_own(7, 2);
    side_start(834);
    // Settling a planet other than the outpost is tried first, so the change further down can be
    // traced to planet 6.
    line830_settle(5, EN);
    EXPECT_EQ(Bolygok[7].pTulaj, 2) << "another planet settled";
    line830_settle(6, EN);
    EXPECT_EQ(Bolygok[7].pTulaj, 0);
    EXPECT_TRUE(line830_running(834));
}

TEST_F(Storyline834Waves, WithoutAPlanetOfEmpire1TheChapterEnds) {
    // Takes away the planet the waves would start from, so the chapter ends without its opening
    // message.
    line820_own(2, 0);
    side_start(834);
    EXPECT_FALSE(line830_running(834));
    EXPECT_EQ(side_messages(8340), 0);
}

TEST_F(Storyline834Waves, AnUnboundPlanetIsReportedAndPlanetZeroIsLeftAlone) {
    st_bRemoveAzonosito(8340);
    const BolygoTipus before = Bolygok[0];
    AssertionCapture checks;
    side_start(834);
    ASSERT_EQ(checks.reports().size(), 1u);
    EXPECT_EQ(checks.reports()[0].file, "st_Elem_include");
    EXPECT_EQ(std::memcmp(&Bolygok[0], &before, sizeof before), 0);
    // The check is repeated after a wave has been sent and has arrived, because the arrival deals
    // with the outpost again and must not fall back to planet 0.
    side_counter_now(8340);
    ASSERT_GT(st_fSearch(8340, 1), 0);
    side_arrive(8340);
    EXPECT_EQ(std::memcmp(&Bolygok[0], &before, sizeof before), 0);
}

// --- 835 -----------------------------------------------------------------------------------------------------------

TEST_F(Storyline830Test, TheEnemysLastVisiblePlanetLostToAnotherEmpireCountsAndBindsTheStrongestPlanet) {
    // Variable 8359 names the enemy this chapter is about, here empire 2.
    st_vSet(8359, 2);
    line820_own(4, 2);
    line820_own(7, 2);
    // Planet 7 is hidden, so planet 4 counts as the last one the player can see although the enemy
    // owns more.
    Bolygok[7].pFelderites[EN] = -1;
    side_start(835);
    side_day();
    EXPECT_TRUE(Bolygok[4].pLazadasTiltva) << "the last visible planet is blocked";
    // The planet goes to empire 3 and not to the player, and the loss must still count.
    line820_own(4, 3);
    side_day();
    EXPECT_EQ(side_messages(8352), 1);
    EXPECT_EQ(st_vGet(8351), 1);
    side_counter_now(8351);
    EXPECT_EQ(side_messages(8353), 1);
    // When the counter ends, planet 1 is bound to number 8351 and named in the message, and the
    // chapter closes.
    EXPECT_EQ(st_bSearch(8351, 1), 1);
    EXPECT_EQ(side_param(8353, 1), std::string(Bolygok[1].pNev));
    EXPECT_FALSE(line830_running(835));
}

// The chapter tests the conquest block (the planet's second story byte): a planet that may not rebel for another
// reason keeps that block when the chapter clears the others.
TEST_F(Storyline830Test, TheEnemysPlanetsLoseOnlyTheBlocksTheChapterFinds) {
    st_vSet(8359, 2);
    line820_own(4, 2);
    line820_own(7, 2);
    // Planet 4 has the rebellion block alone, as another story might set it, while planet 7 has
    // both. With two planets in sight neither is the last, so the chapter clears the pair on 7 and
    // leaves 4 as it was.
    Bolygok[4].pLazadasTiltva = 1;
    Bolygok[7].pLazadasTiltva = Bolygok[7].pMiFoglalasTiltva = 1;
    side_start(835);
    side_day();
    EXPECT_EQ(Bolygok[4].pLazadasTiltva, 1);
    EXPECT_EQ(Bolygok[7].pLazadasTiltva, 0);
    EXPECT_EQ(Bolygok[7].pMiFoglalasTiltva, 0);
}

// The last planet is unblocked and blocked again every day; its undo entry stays one, so the list keeps its room for
// the other stories.
TEST_F(Storyline830Test, ALastEnemyPlanetHeldForMonthsKeepsOneUndoEntry) {
    st_vSet(8359, 2);
    line820_own(4, 2);
    side_start(835);
    side_days(200);
    EXPECT_EQ(Bolygok[4].pMiFoglalasTiltva, 1);
    int entries = 0;
    // The list is counted from 0 and shared by the stories, so entries are picked by their owner,
    // 835, and by the kind this chapter uses for the block.
    for (int k = 0; k < st_vOzonvizMut; ++k) entries += st_vOzonviz[k].owner == 835 && st_vOzonviz[k].kind == 8;
    EXPECT_EQ(entries, 1);
    // A full list could not take this entry, so the call shows that 200 days of blocking have left
    // room.
    EXPECT_TRUE(st_Ozonviz(6, 4 * 65536 + 600, 151)) << "room for another story";
}

} // namespace
