/*
 * Drives the spy code against a small world rebuilt for each test. Most tests write spy records
 * straight into the global Kemek table, set a mission's clock, then run the daily pass FRISSIT_Spy
 * or feed command records to MULTIGET_Spy, and read back the spy, the money, the relations and the
 * report list KemBeszolasok. Since all of this is global state, the order of preparation matters:
 * a record is filled before it is sent on a mission, and balances are loaded before they are read.
 * Random outcomes are handled by setting RandSeed and either repeating over many seeds or
 * comparing two runs from the same one.
 */
#include "sources_base/espionage/spy.h"
#include "tests/support/story_probe.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/espionage/spy_screen.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_world.h"
#include "tests/support/log_capture.h"
#include "tests/support/turn_data.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::i32;
using testsupport::record;
using testsupport::replay_turn;

// Twelve planets and four empires: 1 the human player (race 1), 2 a computer player of race 3, 3 one of race 5, 4 one
// of race 14. Planets 1 to 6 belong to empires 1, 2, 3, 4, 1, 2; every empire has the fixture's designs and
// inventions; difficulty 2, a single-player game, day 12, applicants held back. The spy tables are empty.
class Spies : public ::testing::Test {
protected:
    // Some tests call this again inside their seed loops to get a fresh world per round, so it has
    // to start from a full reset and may not rely on TearDown having run in between.
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_legacy_world(12, 4);
        testsupport::install_fixture_designs(4);
        for (int i = 0; i < 200; ++i) Warfare[i].planet = i + 1;
        PlayerFaj[1] = 1;
        PlayerFaj[2] = 3;
        PlayerFaj[3] = 5;
        PlayerFaj[4] = 14;
        Nehezseg = 2;
        // No applicant comes unless a test lets him.
        TutorialUjKemekLetiltva = true;
        for (int e = 1; e <= 4; ++e) Money[e] = 100000.0;
        // Runs after all four balances are written. Tests that later change one empire's Money
        // call MoneyInit again for that empire before anything reads or spends the balance.
        MoneyInit(true, 0);
    }
    void TearDown() override { Legacy_ResetAll(); }

    // Puts a spy into place j of empire e (status, skills 1 to 4, rank, experience), growing the count.
    static KemTipus& kem(int e, int j, int statusz = 1, std::initializer_list<int> tudas = {1, 1, 1, 1}, int rang = 1,
                         int xp = 500) {
        // The reference points into the global table, so callers can go on changing the record, or
        // watch it across daily passes, without fetching it again.
        KemTipus& s = Kemek[e][j];
        // Wipes whatever an earlier round left behind, such as a mission, a double-agent mark or
        // the list of empires that know him. Tests rely on this when they refill the same place in
        // a loop.
        std::memset(static_cast<void*>(&s), 0, sizeof s);
        std::snprintf(s.sNev, sizeof s.sNev, "Spy %d", j);
        s.sStatusz = int16_t(statusz);
        s.sFaj = 1;
        s.sKep = 1;
        // Skills are numbered from 1, so sTudas[0] keeps the zero from the memset.
        int t = 1;
        for (int v : tudas) s.sTudas[t++] = uint8_t(v);
        s.sRang = uint8_t(rang);
        s.sXP = xp;
        // The count only grows here. Filling place 0, the reserve applicant's place, leaves it
        // alone, and a test that wants a shorter table has to set OsszHanyKem itself.
        OsszHanyKem[e] = std::max(OsszHanyKem[e], j);
        return s;
    }
    // Sends the spy on a mission as the command does (without paying): days long, the capture check at check.
    static KemTipus& kuldetesen(int e, int j, int m, int t, int napok, int ellenorzes, int cel = 0, int cel2 = 0) {
        // Only the mission fields are written; skills, rank and experience stay as kem() left
        // them, so the place must be filled first.
        KemTipus& s = Kemek[e][j];
        s.sStatusz = 3;
        s.sKuldetes = int16_t(m);
        s.sCelFaj = uint8_t(t);
        s.sCel = int16_t(cel);
        s.sCel2 = int16_t(cel2);
        // Time runs at 50 units a day and one daily pass takes off 50, so a 10-day mission starts
        // with 500 units and is down to 450 after the first pass.
        s.sIdo = s.sIdoHatra = napok * 50;
        // The check falls due when the remaining time drops below this value: with 500 units and a
        // check at 470, the first pass already triggers it. The tests use -1000 for a mission with
        // no check pending, a value the remaining time does not reach.
        s.sIdoElkapasEllenorzes = ellenorzes;
        return s;
    }
    // A counter-intelligence agent of empire t in place j.
    static void ugynok(int t, int j, int tudas2, int tudas3 = 1) {
        // Skill 2 is what finds enemy spies and skill 3 what counts in the struggle afterwards, so
        // tests set the two apart: 200 and 10 make an agent who nearly always finds the spy but
        // fights on ordinary terms.
        kem(t, j, 1, {1, tudas2, tudas3, 1});
        kuldetesen(t, j, 13, 0, 20, -1000);
    }
    // The kinds of the reports in the order they were made, oldest first. Comparing the whole
    // vector checks the number and the order of reports as well as their kinds.
    static std::vector<int> fajtak() {
        std::vector<int> v;
        for (int i = 1; i <= KemHanyBeszolas; ++i) v.push_back(KemBeszolasok[i].MiTortent);
        return v;
    }
    // Reports are stored from index 1, so the count is also the index of the newest. With no
    // report this is the unused element 0.
    static const KemBeszolasTipus& utolso() { return KemBeszolasok[KemHanyBeszolas]; }
    static double penz(int e) { return MoneyMennyi(e, 0); }
};

// --- Recruiting, copying, prices, reports ------------------------------------------------------------------------

TEST_F(Spies, ARecruitTakesTheFirstDeadPlaceAndAFullTableAnswersMinusOne) {
    // Place 2 is dead inside a count of 3, so the first recruit goes there and the count stays.
    // The next finds no gap and is appended as number 4.
    kem(1, 1);
    kem(1, 2, 0);
    kem(1, 3);
    EXPECT_EQ(Spy_New(1), 2);
    EXPECT_EQ(OsszHanyKem[1], 3);
    EXPECT_EQ(Kemek[1][2].sStatusz, 1);
    EXPECT_EQ(Spy_New(1), 4);
    EXPECT_EQ(OsszHanyKem[1], 4);

    for (int j = 1; j <= 12; ++j) kem(2, j);
    // Both the world and the random stream are recorded: a refused recruit that had already drawn
    // a number would shift every later draw on stream 4, even with the table unchanged.
    const uint64_t elotte = testsupport::WorldHash();
    const uint32_t folyam = RandSeed[4];
    EXPECT_EQ(Spy_New(2), -1);
    EXPECT_EQ(Spy_Copy(2, 1, 1), -1);
    EXPECT_EQ(testsupport::WorldHash(), elotte) << "a full table changes nothing";
    EXPECT_EQ(RandSeed[4], folyam);
    EXPECT_EQ(Spy_New(9), -1) << "no spy table beyond the players";
}

// Over many streams: names are unique among the living spies, the excluded races never come, and the skills are the
// template's plus the rank's points plus two on skill 4 for a spy of the empire's own race.
TEST_F(Spies, RecruitsHaveUniqueNamesAllowedRacesAndTheirRanksSkillPoints) {
    std::set<int> fajok;
    for (uint32_t mag = 1; mag <= 40; ++mag) {
        RandSeed[4] = mag * 7919u;
        // Emptying the table by its count alone is enough: the old records still lie in the
        // places, yet the recruits are expected at 1 to 12 again, since places above the count are
        // free.
        OsszHanyKem[2] = 0;
        for (int j = 1; j <= 12; ++j) ASSERT_EQ(Spy_New(2), j);
        std::set<std::string> nevek;
        for (int j = 1; j <= 12; ++j) {
            const KemTipus& s = Kemek[2][j];
            nevek.insert(s.sNev);
            EXPECT_GT(std::strlen(s.sNev), 0u);
            // Of the races 1 to 14, race 5 and races 9 to 12 are barred. The cast makes a failure
            // print a number, where the raw byte would print as a character.
            EXPECT_TRUE(s.sFaj != 5 && (s.sFaj < 9 || s.sFaj > 12) && s.sFaj >= 1 && s.sFaj <= 14) << int(s.sFaj);
            fajok.insert(s.sFaj);
            ASSERT_TRUE(s.sRang >= 1 && s.sRang <= 20);
            EXPECT_EQ(s.sStatusz, 1);
            EXPECT_EQ(s.sUjonnanJelentkezett, 0);
            // Experience has to fit the rank, between its own threshold and the next one, both
            // ends allowed. Rank 20 has no next threshold and gets a fixed 90000.
            if (s.sRang < 20) {
                EXPECT_GE(s.sXP, KemRangXPHatar[s.sRang]);
                EXPECT_LE(s.sXP, KemRangXPHatar[s.sRang + 1]);
            } else {
                EXPECT_EQ(s.sXP, 90000);
            }
            // The four skills start at a sum of 4, or 6 for race 14, and each rank above the first
            // adds 3. Empire 2 is race 3, so its own race-3 recruit at rank 3 has 4 + 2 * 3 + 2 =
            // 12.
            const int alap = s.sFaj == 14 ? 6 : 4;
            const int sajat = s.sFaj == PlayerFaj[2] ? 2 : 0;
            EXPECT_EQ(s.sTudas[1] + s.sTudas[2] + s.sTudas[3] + s.sTudas[4], alap + (s.sRang - 1) * 3 + sajat);
            // The bytes on either side of the four skills stay zero. They are unsigned, so a zero
            // sum means that both are zero.
            EXPECT_EQ(s.sTudas[0] + s.sTudas[5], 0);
        }
        // A set drops repeats, so twelve distinct names are left only if no two living spies share
        // one.
        EXPECT_EQ(nevek.size(), 12u) << "seed " << mag;
        // A dead spy's name may return: kill one and recruit into his place.
        Kemek[2][5].sStatusz = 0;
        EXPECT_EQ(Spy_New(2), 5);
        for (int j = 1; j <= 12; ++j)
            if (j != 5) {
                EXPECT_STRNE(Kemek[2][j].sNev, Kemek[2][5].sNev);
            }
    }
    // Nine races remain after the barred five. With 40 seeds of 12 recruits, 480 draws are
    // expected to bring up each of them at least once.
    EXPECT_EQ(fajok, (std::set<int>{1, 2, 3, 4, 6, 7, 8, 13, 14}));
}

TEST_F(Spies, TheFirstHumanSpyAtDifficultyOneIsAtLeastRankThree) {
    // Both start at the highest rank and are lowered to the smallest rank seen, so one lucky seed
    // cannot hide a low one.
    int legkisebb[2] = {20, 20}; // difficulty 1, difficulty 2
    for (int nehez = 1; nehez <= 2; ++nehez)
        for (uint32_t mag = 1; mag <= 200; ++mag) {
            RandSeed[4] = mag;
            Nehezseg = nehez;
            // Makes each recruit the empire's first, the only one this rule is tested for.
            OsszHanyKem[1] = 0;
            ASSERT_EQ(Spy_New(1), 1);
            legkisebb[nehez - 1] = std::min<int>(legkisebb[nehez - 1], Kemek[1][1].sRang);
        }
    EXPECT_GE(legkisebb[0], 3);
    // Also the control for the line above: the same 200 seeds do reach rank 1 when the help is
    // absent, so the minimum of 3 at difficulty 1 is not chance.
    EXPECT_EQ(legkisebb[1], 1);
    // A computer empire at difficulty 1 gets no such help.
    Nehezseg = 1;
    int gepi = 20;
    for (uint32_t mag = 1; mag <= 200; ++mag) {
        RandSeed[4] = mag;
        OsszHanyKem[2] = 0;
        Spy_New(2);
        gepi = std::min<int>(gepi, Kemek[2][1].sRang);
    }
    EXPECT_EQ(gepi, 1);
}

TEST_F(Spies, CopyMovesTheWholeRecordIntoAFreePlace) {
    // The source is a captured spy (status 4). The copy has to arrive ready for duty with status
    // 1, while the old place is emptied.
    KemTipus& s = kem(2, 4, 4, {3, 4, 5, 6}, 7, 12000);
    s.sKinekKettosKem = 3;
    s.sIsmerik[1] = 1;
    kem(1, 1);
    // The arguments are the receiving empire, then the owner and place of the spy. Empire 1 has
    // place 1 taken, so the answer is place 2.
    EXPECT_EQ(Spy_Copy(1, 2, 4), 2);
    EXPECT_EQ(Kemek[2][4].sStatusz, 0);
    const KemTipus& c = Kemek[1][2];
    EXPECT_EQ(c.sStatusz, 1);
    EXPECT_STREQ(c.sNev, "Spy 4");
    EXPECT_EQ(c.sRang, 7);
    EXPECT_EQ(c.sXP, 12000);
    EXPECT_EQ(c.sTudas[4], 6);
    EXPECT_EQ(c.sKinekKettosKem, 3) << "the double-agent mark travels with the copy";
    EXPECT_EQ(c.sIsmerik[1], 1);
}

TEST_F(Spies, HiringCostsThreeThousandPerRankAndARaceFourteenSpyIsFree) {
    // The price is 3000 times the rank, so rank 7 costs 21000 and rank 20 costs 60000. For race 14
    // the rank makes no difference.
    struct Eset {
        int faj, rang, ar;
    } esetek[] = {{1, 1, 3000}, {3, 7, 21000}, {13, 20, 60000}, {14, 7, 0}, {14, 20, 0}};
    for (const Eset& c : esetek) {
        kem(1, 1, 1, {1, 1, 1, 1}, c.rang).sFaj = uint8_t(c.faj);
        EXPECT_EQ(Spy_MennyiPenzbeKerul(1, 1), c.ar) << c.faj << " " << c.rang;
    }
}

TEST_F(Spies, TheFiftyFirstReportDropsTheOldestAndEveryReportReachesTheStory) {
    // The spy number and the last parameter both vary with i, so a report can be recognised by
    // either. The list holds 50, so the 51st pushes out report 1 and spy 2's moves to the front.
    for (int i = 1; i <= 51; ++i) Spy_Beszolas(2, i, 0, false, 0, 0, 1, 0, 0, 0, 0, 0, 0, i * 10);
    EXPECT_EQ(KemHanyBeszolas, 50);
    EXPECT_EQ(KemBeszolasok[1].Kem, 2);
    EXPECT_EQ(KemBeszolasok[50].Kem, 51);
    EXPECT_EQ(KemBeszolasok[50].BeszolasParam5, 510);
    // The story side is told of all 51, including the one no longer in the list, and its parameter
    // array holds the values of the latest report.
    EXPECT_EQ(StoryProbe_Count(15), 51);
    EXPECT_EQ(StoryKemParameterek[1], 51);
    EXPECT_EQ(StoryKemParameterek[13], 510);
}

TEST_F(Spies, TickerTemplatesFollowTheKindAndTheOutcome) {
    testsupport::LegacyDataDir data;
    std::vector<std::string> sorok;
    for (int n = 100; n <= 119; ++n) sorok.push_back("0" + std::to_string(n) + " line " + std::to_string(n));
    data.write_text("uzenet.txt", testsupport::crlf_lines(sorok));
    // For kind 1 the template depends on the outcome and on success: a spy who got back (outcome
    // 4) gives 100 or 101, a killed one 101, a captured one none. Kinds 3, 4 and 6 use 100 plus
    // the kind; 7, 12 and 19 put nothing on the ticker.
    struct Eset {
        int kind, outcome;
        bool siker;
        int sablon; // 0 none
    } esetek[] = {
        {1, 4, false, 100}, {1, 4, true, 101}, {1, 1, false, 101}, {1, 2, false, 0}, {4, 0, false, 104},
        {6, 0, false, 106}, {12, 0, false, 0}, {7, 4, false, 0},   {3, 0, false, 103}, {19, 1, false, 0},
    };
    for (const Eset& c : esetek) {
        // Cleared before each case, so a message is found at index 1 and a silent case leaves the
        // count at 0.
        UzenetekDb = 0;
        Spy_Beszolas(c.kind, 1, c.outcome, c.siker, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0);
        if (c.sablon == 0) {
            EXPECT_EQ(UzenetekDb, 0) << c.kind << "/" << c.outcome;
        } else {
            ASSERT_EQ(UzenetekDb, 1) << c.kind << "/" << c.outcome;
            EXPECT_EQ(ScrollUzenetek[1].szam, c.sablon);
            EXPECT_EQ(ScrollUzenetek[1].fontos, 0);
        }
    }
}

// --- Chances -------------------------------------------------------------------------------------------------------

TEST_F(Spies, SuccessChancesFollowTheSkillWindowRaceDifficultyAndTarget) {
    // Columns after the label are the spy's empire, his skill 1, the mission, the target empire,
    // the difficulty and the expected percentage. Empire 2 stands for race 3 and target 3 for race
    // 5. Fractions are cut off: 6/11 of 30 is 16.36 and gives 16, and the race-5 target turns 80
    // into 40.
    struct Eset {
        const char* mi;
        int e, tudas, kuldetes, cel, nehez;
        int esely;
    } esetek[] = {
        {"below the window", 1, 4, 8, 2, 2, 0},
        {"below the window, race 3 at difficulty 1", 2, 4, 8, 1, 1, 0},
        {"invention info at 10, factor 1", 1, 10, 4, 2, 2, 80},
        {"invention info at 15, factor 1", 1, 15, 4, 2, 2, 80},
        {"invention info at 10, factor 2 (race 3)", 2, 10, 4, 1, 2, 90},
        {"invention info at 10, factor 2 (difficulty 1)", 1, 10, 4, 2, 1, 90},
        {"incite revolt at 10: 6/11 of 30", 1, 10, 9, 2, 2, 16},
        {"training", 1, 1, 1, 0, 2, 100},
        {"counter intelligence", 1, 20, 13, 0, 2, 0},
        {"open-ended story mission", 1, 20, 16, 0, 2, 0},
        {"against race 5: halved", 1, 10, 4, 3, 2, 40},
        {"kidnap without target", 1, 15, 11, 0, 2, 0},
        {"kidnap", 1, 15, 11, 2, 2, 30},
        {"assassination capped at base + 10", 2, 30, 12, 1, 1, 30},
    };
    for (const Eset& c : esetek) {
        Nehezseg = c.nehez;
        kem(c.e, 1, 1, {c.tudas, 1, 1, 1});
        EXPECT_EQ(KemEselySzamolas2(c.e, 1, c.kuldetes, c.cel), c.esely) << c.mi;
    }
    // The same kidnapping gave 30 in the table above. With a member of the target's family already
    // held, the chance drops to 0.
    CsaladtagElrabolvaKi[2] = 1;
    EXPECT_EQ(KemEselySzamolas2(1, 1, 11, 2), 0) << "a member is already held";
}

TEST_F(Spies, TheEscapeEstimateSimulatesTheCountersAgents) {
    kem(1, 1, 1, {1, 1, 1, 1});
    EXPECT_EQ(KemEselySzamolas1(1, 1, 2, 2, 1000, 0), 100) << "no agents";
    // From here on the target has an agent, so the two answers of 100 that follow come from the
    // missions themselves, training and counter-intelligence, which have no capture check.
    ugynok(2, 1, 10);
    EXPECT_EQ(KemEselySzamolas1(1, 1, 13, 2, 1000, 0), 100) << "no capture check";
    EXPECT_EQ(KemEselySzamolas1(1, 1, 1, 2, 1000, 0), 100) << "no capture check";

    const uint32_t mag = 12345;
    // The estimate simulates its trials on stream 0, so restoring that seed repeats the result
    // exactly. Stream 4, which the game's own spy events draw on, has to stay untouched, or merely
    // asking for a chance would change what happens next.
    RandSeed[0] = mag;
    const uint32_t folyam4 = RandSeed[4];
    const int a = KemEselySzamolas1(1, 1, 2, 2, 1000, 0);
    RandSeed[0] = mag;
    EXPECT_EQ(KemEselySzamolas1(1, 1, 2, 2, 1000, 0), a) << "a fixed stream gives a fixed estimate";
    EXPECT_EQ(RandSeed[4], folyam4) << "the estimate draws on its own stream only";
    EXPECT_GE(a, 4);
    EXPECT_LE(a, 10) << "about 7 of 100 against an agent of skill 10";
    // A single trial can only give 0 or 100 percent, and both leave no remainder. An estimate over
    // several trials could land in between.
    EXPECT_EQ(KemEselySzamolas1(1, 1, 2, 2, 0, 0) % 100, 0) << "trials below 1 count as 1";
}

TEST_F(Spies, WhatAMissionNeedsOfItsTarget) {
    kem(1, 1);
    // The limit for stealing credits is tried from both sides, 99 refused and 100 accepted. The
    // balance is reloaded after each change.
    Money[2] = 99.0;
    MoneyInit(true, 2);
    EXPECT_FALSE(KemEselyLehetseges(1, 1, 5, 2, 0, 0)) << "99 credits";
    Money[2] = 100.0;
    MoneyInit(true, 2);
    EXPECT_TRUE(KemEselyLehetseges(1, 1, 5, 2, 0, 0)) << "100 credits";

    EXPECT_TRUE(KemEselyLehetseges(1, 1, 9, 2, 2, 0));
    EXPECT_FALSE(KemEselyLehetseges(1, 1, 9, 2, 3, 0)) << "planet 3 is not empire 2's";
    EXPECT_FALSE(KemEselyLehetseges(1, 1, 10, 2, 0, 0)) << "no spy to hunt";
    // The spy is wounded (status 2) and still counts as prey for the hunt.
    kem(2, 1, 2);
    EXPECT_TRUE(KemEselyLehetseges(1, 1, 10, 2, 0, 0));
    EXPECT_FALSE(KemEselyLehetseges(1, 1, 7, 2, 0, 0)) << "no ship";
    testsupport::fleet_with_ships(2, 10.0f, 10.0f, {testsupport::fixture::HARCOS});
    EXPECT_TRUE(KemEselyLehetseges(1, 1, 7, 2, 0, 0));
    EXPECT_FALSE(KemEselyLehetseges(1, 1, 8, 2, 0, 0)) << "nothing developed that empire 1 lacks";
    // Stealing needs something the target has developed and the spy's empire has not. Invention 17
    // is developed on both sides and stays refused even when it is named as the target.
    testsupport::develop(2, 40);
    EXPECT_TRUE(KemEselyLehetseges(1, 1, 8, 2, 0, 0));
    EXPECT_TRUE(KemEselyLehetseges(1, 1, 8, 2, 40, 0));
    EXPECT_FALSE(KemEselyLehetseges(1, 1, 8, 2, 17, 0)) << "both have it";
    // Marks all 192 inventions of empire 2 as already reported to empire 1, which leaves the
    // information mission nothing to find.
    for (int a = 1; a <= 192; ++a) Talalmanyok[a].rKemkedeshezIsmeri[1][2] = 1;
    EXPECT_FALSE(KemEselyLehetseges(1, 1, 4, 2, 0, 0)) << "every invention already reported";
    // Done last, since it shuts out missions against empire 2 and the earlier expectations need
    // that empire alive.
    BirodalomEl[2] = 0;
    EXPECT_FALSE(KemEselyLehetseges(1, 1, 2, 2, 0, 0)) << "a dead target";
    EXPECT_TRUE(KemEselyLehetseges(1, 1, 1, 2, 1, 0)) << "training needs no live target";
}

TEST_F(Spies, TheComputersBestTargets) {
    kem(2, 1);
    // For training the best target is a level that grows with the empire's own GDP. The pairs sit
    // on both sides of a limit: 1999 still gives level 1 and 2000 gives 2, 4999 gives 2 and 5000
    // gives 3.
    struct Eset {
        int gdp, szint;
    } szintek[] = {{0, 1}, {1999, 1}, {2000, 2}, {4999, 2}, {5000, 3}, {20000, 5}};
    for (const Eset& c : szintek) {
        FullGDP[2] = c.gdp;
        EXPECT_EQ(KemEselyGetBest(2, 1, 1, 1), c.szint) << c.gdp;
    }
    // Empire 1 owns planets 1 and 5, and for inciting a revolt the more populous one is preferred.
    Bolygok[1].pLakossag = 5000;
    Bolygok[5].pLakossag = 7000;
    EXPECT_EQ(KemEselyGetBest(2, 1, 9, 1), 5);
    Bolygok[1].pLakossag = 7000;
    EXPECT_EQ(KemEselyGetBest(2, 1, 9, 1), 1) << "a tie goes to the lower number";
    EXPECT_EQ(KemEselyGetBest(2, 1, 7, 1), 0) << "no ship";
    testsupport::fleet_with_ships(1, 10.0f, 10.0f, {testsupport::fixture::VADASZ, testsupport::fixture::HARCOS});
    // Both designs are in the fleet and the answer is 5, the same number that ship sabotage
    // reports further down for the HARCOS ship.
    EXPECT_EQ(KemEselyGetBest(2, 1, 7, 1), 5);
    for (int a : {40, 41, 42}) testsupport::develop(1, a);
    // Index 3 matches the race of empire 2, which is choosing. Lower numbers rank higher: 2 beats
    // 5, and the tie between 41 and 42 goes to the lower invention until 42 gets priority 0.
    Talalmanyok[40].rMiPrioritas[3] = 5;
    Talalmanyok[41].rMiPrioritas[3] = 2;
    Talalmanyok[42].rMiPrioritas[3] = 2;
    EXPECT_EQ(KemEselyGetBest(2, 1, 8, 1), 41);
    Talalmanyok[42].rMiPrioritas[3] = 0;
    EXPECT_EQ(KemEselyGetBest(2, 1, 8, 1), 42) << "priority 0 is the best of all";
    // The choice of building may fall on any of five kinds, so the test accepts the whole set.
    const int epulet = KemEselyGetBest(2, 1, 6, 1);
    EXPECT_TRUE(epulet == 97 || epulet == 98 || epulet == 99 || epulet == 102 || epulet == 104);
}

// --- The daily pass -------------------------------------------------------------------------------------------------

TEST_F(Spies, ExperienceBuysRanksAndSkillPointsWithOneReportEach) {
    // Enough experience for one rank against enough for all of them. The pass promotes as often as
    // the experience allows and gives 3 points a rank, so going from rank 1 to 20 at once brings
    // 19 * 3 = 57.
    kem(1, 1, 1, {1, 1, 1, 1}, 1, 1000);
    kem(1, 2, 1, {1, 1, 1, 1}, 1, 90000);
    kem(2, 1, 1, {1, 1, 1, 1}, 1, 90000);
    FRISSIT_Spy();
    EXPECT_EQ(Kemek[1][1].sRang, 2);
    EXPECT_EQ(Kemek[1][1].sSzetoszthato, 3);
    EXPECT_EQ(Kemek[1][2].sRang, 20);
    EXPECT_EQ(Kemek[1][2].sSzetoszthato, 57);
    EXPECT_EQ(Kemek[2][1].sRang, 20);
    // Only the local player's spies report: 1 + 19.
    ASSERT_EQ(KemHanyBeszolas, 20);
    EXPECT_EQ(fajtak(), std::vector<int>(20, 12));
    // Reports come spy by spy and rank by rank, with the new rank in Cel: first spy 1 reaching
    // rank 2, then spy 2 climbing from 2 to 20.
    EXPECT_EQ(KemBeszolasok[1].Kem, 1);
    EXPECT_EQ(KemBeszolasok[1].Cel, 2);
    EXPECT_EQ(KemBeszolasok[20].Kem, 2);
    EXPECT_EQ(KemBeszolasok[20].Cel, 20);
    EXPECT_EQ(HanyKemVan[1], 2);
}

TEST_F(Spies, CounterIntelligenceGainsExperienceOnTheFirstOfTheMonth) {
    // One agent has no experience and the other 10000. The gain grows with what he has, 50 to 100
    // on 10000, but an agent at 0 still gets 1; a pure percentage would leave him there for good.
    ugynok(1, 1, 1);
    Kemek[1][1].sXP = 0;
    ugynok(1, 2, 1);
    Kemek[1][2].sXP = 10000;
    FRISSIT_Spy();
    EXPECT_EQ(Kemek[1][1].sXP, 0) << "not day 1";
    // The fixture stands on day 12, so the first pass pays nothing and the second, on day 1, pays
    // once.
    Nap = 1;
    FRISSIT_Spy();
    EXPECT_EQ(Kemek[1][1].sXP, 1);
    EXPECT_GE(Kemek[1][2].sXP, 10050);
    EXPECT_LE(Kemek[1][2].sXP, 10100);
}

TEST_F(Spies, ADoubleAgentFarBelowAColleagueIsUnmasked) {
    // His skill 2 is 1 against 11 and 15, so both colleagues are at least 10 above him. The second
    // still reports after the first has exposed him, hence two reports for one spy.
    kem(1, 1, 1, {1, 1, 1, 1}).sKinekKettosKem = 2;
    ugynok(1, 2, 11);
    ugynok(1, 3, 15);
    FRISSIT_Spy();
    EXPECT_EQ(Kemek[1][1].sStatusz, 0);
    ASSERT_EQ(fajtak(), (std::vector<int>{19, 19})) << "each agent that unmasks him reports";
    EXPECT_EQ(KemBeszolasok[1].Kem, 1);
    EXPECT_EQ(KemBeszolasok[1].MitSzolBe, 1);
    // The report names the empire he was secretly serving.
    EXPECT_EQ(KemBeszolasok[1].CelBirodalom, 2);
}

TEST_F(Spies, WithoutAgentsTheSpyAlwaysGetsThroughUnlessHeWorksForTheTarget) {
    for (uint32_t mag = 1; mag <= 50; ++mag) {
        RandSeed[4] = mag;
        kem(1, 1, 3);
        kuldetesen(1, 1, 2, 2, 10, 470);
        FRISSIT_Spy();
        ASSERT_EQ(Kemek[1][1].sStatusz, 3) << mag;
        // The check is used up once it has been made. Resetting its time keeps later passes of the
        // same mission from testing him again.
        EXPECT_EQ(Kemek[1][1].sIdoElkapasEllenorzes, -1000);
    }
    // A spy who secretly works for the target (the local player) comes back, and the target hears of it.
    EN = 2;
    KemHanyBeszolas = 0;
    kem(1, 1, 3).sKinekKettosKem = 2;
    kuldetesen(1, 1, 2, 2, 10, 470);
    FRISSIT_Spy();
    EXPECT_EQ(Kemek[1][1].sStatusz, 1);
    EXPECT_EQ(Kemek[1][1].sKuldetes, 0);
    ASSERT_EQ(fajtak(), std::vector<int>{7});
    // Kem is 0 in the target's report, so it carries no place number for the spy, while outcome 4
    // says that he got back.
    EXPECT_EQ(KemBeszolasok[1].Kem, 0);
    EXPECT_EQ(KemBeszolasok[1].MitSzolBe, 4);
    EXPECT_EQ(Viszony[2][1].vLebukottKemek, 0) << "no change of relations";
}

// With agents that always catch, the struggle decides: below 45 captured, 52 up back, in between killed when three
// living empires know the spy and wounded for 50 to 100 days otherwise.
TEST_F(Spies, TheStruggleKillsASpyKnownToThreeEmpiresAndWoundsOthers) {
    // With 3, empires 2, 3 and 4 know him; with 2, only empires 2 and 3. Only the middle band of
    // the struggle changes between the two rounds.
    for (int ismerik : {3, 2}) {
        std::set<int> kimenetek;
        for (uint32_t mag = 1; mag <= 400; ++mag) {
            // Each seed needs an untouched world, since the relations, reports and spies of the
            // previous round would add to this one's.
            SetUp();
            RandSeed[4] = mag;
            // Skill 3 is 10 here and for the agents, so the struggle is open and all its outcomes
            // turn up over 400 seeds.
            KemTipus& s = kem(1, 1, 3, {1, 1, 10, 1});
            for (int b = 2; b < 2 + ismerik; ++b) s.sIsmerik[b] = 1;
            kuldetesen(1, 1, 2, 2, 10, 470);
            ugynok(2, 1, 200, 10);
            ugynok(2, 2, 200, 10);
            FRISSIT_Spy();
            if (KemHanyBeszolas == 0) continue; // his roll beat the agents'
            const KemBeszolasTipus& r = KemBeszolasok[1];
            ASSERT_EQ(r.MiTortent, 1);
            kimenetek.insert(r.MitSzolBe);
            EXPECT_EQ(Kemek[1][1].sKuldetes, 0);
            switch (r.MitSzolBe) {
            case 1:
                EXPECT_EQ(Kemek[1][1].sStatusz, 0);
                // Death and capture cost 2000 in relations, while a wounded or escaped spy costs
                // 500.
                EXPECT_EQ(Viszony[2][1].vLebukottKemek, 2000);
                break;
            case 2:
                // His status is left unchecked here, because a computer captor settles his fate
                // within the same pass and it may be any of several.
                EXPECT_EQ(Viszony[2][1].vLebukottKemek, 2000);
                EXPECT_EQ(Kemek[1][1].sIsmerik[2], 1);
                break;
            case 3:
                EXPECT_EQ(Kemek[1][1].sStatusz, 2);
                // Wounds last whole days, 50 to 100 of them at 50 units each, so 2500 to 5000.
                EXPECT_EQ(Kemek[1][1].sIdo % 50, 0);
                EXPECT_GE(Kemek[1][1].sIdo, 2500);
                EXPECT_LE(Kemek[1][1].sIdo, 5000);
                EXPECT_EQ(Kemek[1][1].sIdoHatra, Kemek[1][1].sIdo - 50) << "the day's time already ran";
                EXPECT_EQ(Viszony[2][1].vLebukottKemek, 500);
                break;
            case 4:
                EXPECT_EQ(Kemek[1][1].sStatusz, 1);
                EXPECT_EQ(Viszony[2][1].vLebukottKemek, 500);
                break;
            }
        }
        // Death and wounds share the same band, so one replaces the other: outcome 3 never appears
        // for the spy known to three empires, nor outcome 1 for the other.
        const std::set<int> varhato = ismerik >= 3 ? std::set<int>{1, 2, 4} : std::set<int>{2, 3, 4};
        EXPECT_EQ(kimenetek, varhato) << ismerik << " empires know him";
    }
}

TEST_F(Spies, AComputerCaptorDecidesAtOnceAndAHumanOneIsAsked) {
    // Empire 2 (computer) catches the local player's spy: the fate is one of 2 to 6, never release.
    std::set<int> sorsok;
    for (uint32_t mag = 1; mag <= 300; ++mag) {
        SetUp();
        RandSeed[4] = mag;
        // With skill 3 at 0 he loses the struggle whenever he is found, so each round that reports
        // anything starts with a capture.
        kem(1, 1, 3, {1, 1, 0, 1});
        kuldetesen(1, 1, 2, 2, 10, 470);
        ugynok(2, 1, 200, 10);
        FRISSIT_Spy();
        if (KemHanyBeszolas == 0) continue; // his roll beat the agents'
        ASSERT_EQ(KemBeszolasok[1].MitSzolBe, 2) << "a struggle lost at skill 0";
        // The capture and then the captor's decision, both made in one pass.
        ASSERT_EQ(KemHanyBeszolas, 2);
        sorsok.insert(KemBeszolasok[2].MiTortent);
        if (KemBeszolasok[2].MiTortent == 16) {
            // Place 1 of empire 2 holds the agent, so the captured spy is copied into place 2.
            EXPECT_EQ(Kemek[2][2].sStatusz, 1) << "taken into service";
        }
        EXPECT_NE(Kemek[1][1].sStatusz, 4);
    }
    // Report 15, which stands for a release, is missing. Different fates share a report, so these
    // three kinds cover all five choices from 2 to 6.
    EXPECT_EQ(sorsok, (std::set<int>{16, 17, 18}));

    // The human local player catches empire 2's spy: he is asked (kind 3), and the spy waits.
    SetUp();
    kem(2, 1, 3, {1, 1, 0, 1});
    kuldetesen(2, 1, 2, 1, 10, 470);
    ugynok(1, 1, 200, 10);
    // Clears the acquaintance so the expectations below show that the capture itself makes empire
    // 2 known and adds it as a contact.
    BirodalomIsmeri[1][2] = 0;
    FRISSIT_Spy();
    EXPECT_EQ(Kemek[2][1].sStatusz, 4);
    ASSERT_EQ(fajtak(), std::vector<int>{3});
    EXPECT_EQ(KemBeszolasok[1].Kem, 1);
    EXPECT_EQ(KemBeszolasok[1].CelBirodalom, 2);
    EXPECT_EQ(KemBeszolasok[1].Cel, 1);
    EXPECT_EQ(BirodalomIsmeri[1][2], 1);
    ASSERT_EQ(Story_SpecialLog.size(), 1u);
    EXPECT_EQ(Story_SpecialLog[0].v[0], 11);
    ASSERT_EQ(MaxPlayerek, 1) << "the local player now has empire 2 as a contact";
    EXPECT_EQ(AktPlayerek[0].Birodalom, 2);
}

TEST_F(Spies, ATwoDayMissionCompletesOnTheSecondPassAndItsCheckTimeFiftyIsNeverChecked) {
    kem(1, 1, 1, {10, 1, 1, 1});
    // Two days are 100 units. The first pass leaves 50, which is not yet below the check time of
    // 50, and the second takes it to 0 and completes the mission, so the strong agent below never
    // gets his check.
    kuldetesen(1, 1, 2, 2, 2, 50);
    ugynok(2, 1, 200, 10);
    // Forces the mission to succeed. Without it the result would hang on the random stream and the
    // report fields could not be tested.
    DebugData[DEBUG_KEM] = 1;
    FRISSIT_Spy();
    EXPECT_EQ(Kemek[1][1].sStatusz, 3);
    EXPECT_EQ(Kemek[1][1].sIdoHatra, 50);
    EXPECT_EQ(KemHanyBeszolas, 0);
    FRISSIT_Spy();
    EXPECT_EQ(Kemek[1][1].sStatusz, 1);
    EXPECT_EQ(Kemek[1][1].sKuldetes, 0);
    ASSERT_EQ(fajtak(), std::vector<int>{1});
    const KemBeszolasTipus& r = KemBeszolasok[1];
    EXPECT_EQ(r.MitSzolBe, 4);
    EXPECT_TRUE(r.Sikeres);
    EXPECT_EQ(r.BeszolasParam1, 2) << "planets of empire 2";
    EXPECT_EQ(r.BeszolasParam2, 1020 + 1060) << "their population";
    // State 5 marks a developed invention. The number is counted from the table, so the test does
    // not depend on how many the fixture hands out.
    int kifejlesztett = 0;
    for (int a = 1; a <= 192; ++a) kifejlesztett += Talalmanyok[a].rProjectAllapot[2] == 5 ? 1 : 0;
    EXPECT_EQ(r.BeszolasParam4, kifejlesztett);
    // kem() starts him at 500, and success adds between 250 and 500.
    EXPECT_GE(Kemek[1][1].sXP, 500 + 250);
    EXPECT_LE(Kemek[1][1].sXP, 500 + 500);
    // Even a spy who completes his mission unhindered costs 500 in relations.
    EXPECT_EQ(Viszony[2][1].vLebukottKemek, 500);
}

TEST_F(Spies, ARaceFiveTargetNeverSucceedsAndADeadOneFailsWithItsReason) {
    TutorialActive = true;
    DebugData[DEBUG_KEM] = 1;
    // The race-5 empire comes first and the dead one second, so empire 2 is killed off only for
    // its own round.
    for (int t : {3, 2}) {
        if (t == 2) BirodalomEl[2] = 0;
        KemHanyBeszolas = 0;
        kem(1, 1, 1, {20, 1, 1, 1});
        // One day without a check: a single pass brings the mission to its end, so the result
        // depends on the target alone.
        kuldetesen(1, 1, 2, t, 1, -1000);
        FRISSIT_Spy();
        ASSERT_EQ(fajtak(), std::vector<int>{1}) << t;
        EXPECT_FALSE(utolso().Sikeres) << t;
        // Parameter 5 gives the reason for a failure, 997 for a dead target. The race-5 failure
        // gives none, although success is forced in both rounds.
        EXPECT_EQ(utolso().BeszolasParam5, t == 2 ? 997 : 0);
        EXPECT_GE(Kemek[1][1].sXP, 700) << "a failure still teaches";
        EXPECT_LE(Kemek[1][1].sXP, 900);
    }
}

// Completes mission m of the local player's spy against the target at once (forced success) and answers the report.
class SpyMissions : public Spies {
protected:
    // Refills spy 1 and empties the report list on each call. The returned reference points into
    // that list, so the caller has to read it before calling again.
    const KemBeszolasTipus& teljesit(int m, int t, int cel = 0, int cel2 = 0) {
        DebugData[DEBUG_KEM] = 1;
        KemHanyBeszolas = 0;
        kem(1, 1, 1, {20, 1, 10, 1}, 10);
        kuldetesen(1, 1, m, t, 1, -1000, cel, cel2);
        FRISSIT_Spy();
        EXPECT_EQ(Kemek[1][1].sStatusz, 1);
        // The pass may add other reports, such as a promotion, so the mission's own report is
        // searched for by its kind.
        for (int i = 1; i <= KemHanyBeszolas; ++i)
            if (KemBeszolasok[i].MiTortent == 1) return KemBeszolasok[i];
        ADD_FAILURE() << "no mission report";
        // Lets the test go on after the recorded failure, as the function must return some
        // reference.
        return KemBeszolasok[0];
    }
};

TEST_F(SpyMissions, StealingCreditsFromTheBrokeFailsAgainstHumansButPaysAgainstComputers) {
    EN = 2;
    // With a human victim an empty treasury means failure, with reason 999 for nothing to take.
    // The computer empire below is just as broke, and the thief still gains 2000 to 10000.
    Money[1] = 0.0;
    MoneyInit(true, 1);
    // Empire 2 (local) spies on empire 1 (human, broke): nothing to take.
    kem(2, 1, 1, {20, 1, 1, 1}, 10);
    kuldetesen(2, 1, 5, 1, 1, -1000);
    DebugData[DEBUG_KEM] = 1;
    FRISSIT_Spy();
    ASSERT_EQ(KemHanyBeszolas, 1);
    EXPECT_FALSE(KemBeszolasok[1].Sikeres);
    EXPECT_EQ(KemBeszolasok[1].BeszolasParam5, 999);

    EN = 1;
    Money[4] = 0.0;
    MoneyInit(true, 4);
    const double elotte = penz(1);
    const KemBeszolasTipus& r = teljesit(5, 4);
    EXPECT_TRUE(r.Sikeres);
    EXPECT_GE(penz(1) - elotte, 2000.0);
    EXPECT_LE(penz(1) - elotte, 10000.0);
}

TEST_F(SpyMissions, BuildingSabotageFallsBackToAnyBuildingOfTheTarget) {
    const int slot = EpuletNew(2, 5, true, 20.0f, 20.0f, 0);
    ASSERT_GT(slot, 0);
    // Read before the mission, because the building is gone afterwards and the report's type could
    // not be compared with anything.
    const int tipus = Epuletek[2][slot].eTipus;
    // Planet 6 (empire 2) has no building; the search falls back to planet 2's.
    const KemBeszolasTipus& r = teljesit(6, 2, 6, 0);
    EXPECT_TRUE(r.Sikeres);
    EXPECT_EQ(r.BeszolasParam1, 2);
    EXPECT_EQ(r.BeszolasParam2, slot);
    EXPECT_EQ(r.BeszolasParam3, tipus);
    EXPECT_EQ(HanyEpulet[2], 0);
    // The same order again, now with no building left on any planet of empire 2, fails with reason
    // 999.
    const KemBeszolasTipus& nincs = teljesit(6, 2, 6, 0);
    EXPECT_FALSE(nincs.Sikeres);
    EXPECT_EQ(nincs.BeszolasParam5, 999);
}

TEST_F(SpyMissions, ShipSabotageSparesStoryDesignsAndStealingAnInventionDevelopsIt) {
    // Marks the fighter design as belonging to the story. The order below asks for exactly that
    // type, so the mission has to spare it and pick the other ship.
    Tervek[2][testsupport::fixture::VADASZ].tStorySzin = 10001;
    const int f = testsupport::fleet_with_ships(2, 10.0f, 10.0f, {testsupport::fixture::VADASZ,
                                                                  testsupport::fixture::HARCOS});
    ASSERT_GT(f, 0);
    const KemBeszolasTipus& r = teljesit(7, 2, 2);
    EXPECT_TRUE(r.Sikeres);
    EXPECT_EQ(r.BeszolasParam2, 5) << "the fighter asked for is a story design: any other ship goes";
    // Destroyed ships stay in the table with their design set to SZABAD_TERV, so the count of
    // ships left has to skip those.
    int maradt = 0;
    for (int h = 1; h <= OsszHanyHajo; ++h) maradt += Hajok[h].hTerv != SZABAD_TERV ? 1 : 0;
    EXPECT_EQ(maradt, 1);

    testsupport::develop(2, 40);
    // No invention is named, so the mission picks one itself. Number 40 is the only one empire 2
    // has and empire 1 lacks.
    const KemBeszolasTipus& lopas = teljesit(8, 2);
    EXPECT_TRUE(lopas.Sikeres);
    EXPECT_EQ(lopas.Cel, 40);
    EXPECT_EQ(Talalmanyok[40].rProjectAllapot[1], 5);
}

TEST_F(SpyMissions, HuntingKidnappingAndInformation) {
    kem(2, 1, 1, {1, 1, 0, 1}, 4);
    const KemBeszolasTipus& vadaszat = teljesit(10, 2);
    // Forced success does not settle the hunt, so both endings are accepted: the prey is dead and
    // his rank of 4 is reported, or the reason is 998.
    if (vadaszat.Sikeres) {
        EXPECT_EQ(Kemek[2][1].sStatusz, 0);
        EXPECT_EQ(vadaszat.BeszolasParam1, 4);
    } else {
        EXPECT_EQ(vadaszat.BeszolasParam5, 998);
    }

    const KemBeszolasTipus& rablas = teljesit(11, 2);
    EXPECT_TRUE(rablas.Sikeres);
    // The number of the member taken is 1 to 5, and 0 means nobody is held. The captor is stored
    // separately and must be empire 1.
    EXPECT_GE(CsaladtagElrabolvaKi[2], 1);
    EXPECT_LE(CsaladtagElrabolvaKi[2], 5);
    EXPECT_EQ(CsaladtagElrabolvaKialtal[2], 1);
    EXPECT_EQ(teljesit(11, 2).BeszolasParam5, 999) << "one member at a time";

    // Four candidates for three report fields, so the set below reaches size 3 only if the mission
    // picked three different inventions.
    for (int a : {40, 41, 42, 43}) testsupport::develop(2, a);
    const KemBeszolasTipus& info = teljesit(4, 2);
    EXPECT_TRUE(info.Sikeres);
    std::set<int> valasztott;
    for (int p : {info.BeszolasParam1, info.BeszolasParam2, info.BeszolasParam3})
        if (p > 0) {
            valasztott.insert(p);
            EXPECT_EQ(Talalmanyok[p].rKemkedeshezIsmeri[1][2], 1);
        }
    EXPECT_EQ(valasztott.size(), 3u);

    // Both planets of empire 2 are made unknown to empire 1, which gives the mission a choice.
    // Whichever it reports must then be marked as explored.
    Bolygok[2].pFelderites[1] = Bolygok[6].pFelderites[1] = 0;
    const KemBeszolasTipus& bolygo = teljesit(3, 2);
    EXPECT_TRUE(bolygo.Sikeres);
    EXPECT_TRUE(bolygo.BeszolasParam1 == 2 || bolygo.BeszolasParam1 == 6);
    EXPECT_EQ(Bolygok[bolygo.BeszolasParam1].pFelderites[1], 1);
}

TEST_F(SpyMissions, TheAssassinationForcesTwoToFourRevoltsAtOneThirdFourNinthsTwoNinths) {
    int eloszlas[5] = {};
    const int n = 900;
    for (uint32_t mag = 1; mag <= n; ++mag) {
        SetUp();
        // Gives empire 2 enough planets that four revolts cannot run out of targets: its own 2 and
        // 6, plus these six.
        for (int p = 7; p <= 12; ++p) Bolygok[p].pTulaj = 2; // empire 2 holds 8 planets
        RandSeed[4] = mag;
        teljesit(12, 2);
        // Starts from the 8 planets held and takes off those still owned, which leaves the number
        // lost.
        int elvesztett = 8;
        for (int p = 1; p <= 12; ++p) elvesztett -= Bolygok[p].pTulaj == 2 ? 1 : 0;
        ASSERT_TRUE(elvesztett >= 2 && elvesztett <= 4) << elvesztett;
        ++eloszlas[elvesztett];
    }
    // The shares fit a third revolt with chance 2/3 and a fourth after it with chance 1/3: 1/3
    // stop at two, 2/3 * 2/3 = 4/9 at three, 2/3 * 1/3 = 2/9 at four. With 900 rounds the standard
    // deviation is below 0.017, so 0.05 leaves about three of them.
    EXPECT_NEAR(eloszlas[2] / double(n), 1.0 / 3.0, 0.05);
    EXPECT_NEAR(eloszlas[3] / double(n), 4.0 / 9.0, 0.05);
    EXPECT_NEAR(eloszlas[4] / double(n), 2.0 / 9.0, 0.05);
}

TEST_F(Spies, ApplicantsArriveOneAtATimeAndTheReserveComesBackFirst) {
    TutorialUjKemekLetiltva = false;
    ProgramPlayers = 1;
    // With this setting an applicant is expected on the very first pass, so the test need not wait
    // for a lucky draw.
    DebugData[DEBUG_KEM] = 3;
    kem(1, 1);
    FRISSIT_Spy();
    ASSERT_EQ(OsszHanyKem[1], 2);
    EXPECT_EQ(Kemek[1][2].sUjonnanJelentkezett, 1);
    ASSERT_EQ(fajtak(), std::vector<int>{2});
    EXPECT_EQ(KemBeszolasok[1].Kem, 2);
    EXPECT_EQ(HanyKemVan[1], 1) << "an applicant is not counted";
    FRISSIT_Spy();
    EXPECT_EQ(OsszHanyKem[1], 2) << "no applicant while one waits";

    Kemek[1][2].sStatusz = 0;
    // Place 0 keeps an applicant who was put off. Rank 9 makes him recognisable when he turns up
    // in place 2, and the reserve place must then be empty.
    kem(1, 0, 1, {7, 7, 7, 7}, 9).sUjonnanJelentkezett = 1;
    OsszHanyKem[1] = 2;
    FRISSIT_Spy();
    EXPECT_EQ(Kemek[1][2].sRang, 9) << "the reserve applicant comes back";
    EXPECT_EQ(Kemek[1][0].sStatusz, 0);

    // The setting that brings applicants is still on, so this shows that the tutorial's hold
    // overrides it.
    TutorialUjKemekLetiltva = true;
    Kemek[1][2].sStatusz = 0;
    FRISSIT_Spy();
    EXPECT_EQ(Kemek[1][2].sStatusz, 0) << "the tutorial holds applicants back";
}

TEST_F(Spies, AComputersApplicantServesAtOnceAndNoPlayersCountAsOne) {
    TutorialUjKemekLetiltva = false;
    ProgramPlayers = 0; // a damaged state
    DebugData[DEBUG_KEM] = 3;
    EN = 2;
    // Empire 1 stops being the local human player. Its applicant then joins without an answer,
    // counts at once, and produces no report.
    PlayerKi[1] = 2;
    FRISSIT_Spy();
    ASSERT_EQ(OsszHanyKem[1], 1);
    EXPECT_EQ(Kemek[1][1].sUjonnanJelentkezett, 0);
    EXPECT_EQ(HanyKemVan[1], 1);
    EXPECT_EQ(KemHanyBeszolas, 0);
}

TEST_F(Spies, AWoundedSpyHealsWhenHisTimeRunsOut) {
    testsupport::LegacyDataDir data;
    data.write_text("uzenet.txt", "0130 healed");
    KemTipus& s = kem(1, 1, 2);
    // Two days of recovery: the first pass leaves 50 units and he is still wounded, the second
    // brings 0, and he is ready with message 130 on the ticker.
    s.sIdo = s.sIdoHatra = 100;
    FRISSIT_Spy();
    EXPECT_EQ(s.sStatusz, 2);
    FRISSIT_Spy();
    EXPECT_EQ(s.sStatusz, 1);
    ASSERT_EQ(UzenetekDb, 1);
    EXPECT_EQ(ScrollUzenetek[1].szam, 130);
}

TEST_F(Spies, TheCaptorsDecisionTable) {
    // Fates 3 and 5 both send him home with report 18, and only 3 marks him as working for the
    // captor. Fates 4 and 6 both end in death with report 17. Only fate 2 moves him into the
    // captor's table, which empties his old place.
    struct Eset {
        int sors;
        int statusz, kettos, jelentes;
        bool atveve;
    } esetek[] = {
        {1, 1, 0, 15, false}, {2, 0, 0, 16, true},  {3, 1, 2, 18, false},
        {4, 0, 0, 17, false}, {5, 1, 0, 18, false}, {6, 0, 0, 17, false},
    };
    for (const Eset& c : esetek) {
        // Emptied so that a spy taken over would make the captor's count exactly 1.
        OsszHanyKem[2] = 0;
        KemHanyBeszolas = 0;
        kem(1, 3, 4);
        DontottAKemSorsarol(2, c.sors, 1, 3);
        EXPECT_EQ(Kemek[1][3].sStatusz, c.statusz) << c.sors;
        EXPECT_EQ(Kemek[1][3].sKinekKettosKem, c.kettos) << c.sors;
        EXPECT_EQ(OsszHanyKem[2], c.atveve ? 1 : 0) << c.sors;
        ASSERT_EQ(fajtak(), std::vector<int>{c.jelentes}) << c.sors;
        EXPECT_EQ(KemBeszolasok[1].CelBirodalom, 2);
    }
    // A captor with a full table kills the prisoner instead.
    for (int j = 1; j <= 12; ++j) kem(2, j);
    kem(1, 3, 4);
    DontottAKemSorsarol(2, 2, 1, 3);
    EXPECT_EQ(Kemek[1][3].sStatusz, 0);
    EXPECT_EQ(utolso().MiTortent, 17);
}

// --- Commands --------------------------------------------------------------------------------------------------------

TEST_F(Spies, RecallAndDismissal) {
    kem(1, 1);
    kem(1, 2);
    kuldetesen(1, 2, 2, 2, 10, 300);
    // Record 72 recalls the spy in the given place. The first is at home already, which must be
    // harmless; the second gives up a mission with nothing paid back.
    replay_turn({record(72, 1, {i32(1)}), record(72, 1, {i32(2)})});
    const double elotte = penz(1);
    MULTIGET_Spy();
    EXPECT_EQ(Kemek[1][1].sStatusz, 1) << "recalling a ready spy does nothing";
    EXPECT_EQ(Kemek[1][2].sStatusz, 1);
    EXPECT_EQ(Kemek[1][2].sKuldetes, 0);
    EXPECT_EQ(penz(1), elotte) << "no refund";

    // Dismissing the spy the screen shows moves it to a living one; a mission order in the same turn does nothing.
    AktKep = SCREEN_ESPIONAGE;
    AktKem = 1;
    // Records are worked through in order, so the mission order finds spy 1 already dismissed. It
    // must neither revive him nor take the price.
    replay_turn({record(71, 1, {i32(1)}), record(73, 1, {i32(1), i32(2), i32(2), i32(0), i32(0), i32(10)})});
    MULTIGET_Spy();
    EXPECT_EQ(Kemek[1][1].sStatusz, 0);
    EXPECT_EQ(AktKem, 2);
    EXPECT_EQ(penz(1), elotte);
    EXPECT_EQ(HanyKemVan[1], 1);
}

TEST_F(Spies, AMissionOrderPaysItsPriceAndDrawsItsCheckTime) {
    std::set<int> idok;
    for (uint32_t mag = 1; mag <= 200; ++mag) {
        RandSeed[4] = mag;
        Money[1] = 100000.0;
        MoneyInit(true, 1);
        kem(1, 1);
        // Set as if an order were on its way. It has to be cleared whether the order succeeds or
        // not, so the last case sets it again with too little money.
        SpyEppKuldetesElkuldeseAlattVan = true;
        const double elotte = penz(1);
        // The fields of record 73 are the spy, the mission, the target empire, two further targets
        // and the days.
        replay_turn({record(73, 1, {i32(1), i32(4), i32(2), i32(0), i32(0), i32(10)})});
        MULTIGET_Spy();
        const KemTipus& s = Kemek[1][1];
        ASSERT_EQ(s.sStatusz, 3);
        EXPECT_EQ(s.sIdo, 500);
        EXPECT_EQ(s.sIdoHatra, 500);
        EXPECT_EQ(s.sKuldetes, 4);
        EXPECT_EQ(s.sCelFaj, 2);
        // For 500 units the check time lies between a third of the duration, 166, and 30 units
        // short of it, 470.
        EXPECT_GE(s.sIdoElkapasEllenorzes, 166);
        EXPECT_LE(s.sIdoElkapasEllenorzes, 470);
        idok.insert(s.sIdoElkapasEllenorzes);
        EXPECT_EQ(elotte - penz(1), 1000.0);
        EXPECT_FALSE(SpyEppKuldetesElkuldeseAlattVan);
    }
    // 305 values are possible and 200 seeds are tried, so over 100 different ones show that the
    // time is really drawn across the range.
    EXPECT_GT(idok.size(), 100u);

    kem(1, 1);
    const double elotte = penz(1);
    // For training the fourth field is the level, and the level decides the price: 5000 for level
    // 3.
    replay_turn({record(73, 1, {i32(1), i32(1), i32(0), i32(3), i32(0), i32(100)})});
    MULTIGET_Spy();
    EXPECT_EQ(elotte - penz(1), 5000.0) << "training level 3, whatever the mission row says";

    Money[1] = 10.0;
    MoneyInit(true, 1);
    kem(1, 1);
    SpyEppKuldetesElkuldeseAlattVan = true;
    replay_turn({record(73, 1, {i32(1), i32(4), i32(2), i32(0), i32(0), i32(10)})});
    MULTIGET_Spy();
    EXPECT_EQ(Kemek[1][1].sStatusz, 1) << "not enough money";
    EXPECT_FALSE(SpyEppKuldetesElkuldeseAlattVan) << "cleared all the same";
}

TEST_F(Spies, ApplicantAnswers) {
    Money[1] = 0.0;
    MoneyInit(true, 1);
    kem(1, 1, 1, {1, 1, 1, 1}, 3).sFaj = 14;
    Kemek[1][1].sUjonnanJelentkezett = 1;
    kem(1, 2, 1, {1, 1, 1, 1}, 3).sUjonnanJelentkezett = 1;
    // Answer 1 hires. Both applicants are rank 3 and the treasury is empty, so only race 14, which
    // costs nothing, can stay.
    replay_turn({record(75, 1, {i32(1), i32(1)}), record(75, 1, {i32(1), i32(2)})});
    MULTIGET_Spy();
    EXPECT_EQ(Kemek[1][1].sUjonnanJelentkezett, 0) << "a race-14 applicant is hired with no money";
    EXPECT_EQ(Kemek[1][1].sStatusz, 1);
    EXPECT_EQ(Kemek[1][2].sStatusz, 0) << "one who cannot be paid leaves";
    EXPECT_EQ(HanyKemVan[1], 1);

    int tartalek = 0;
    const int n = 400;
    for (uint32_t mag = 1; mag <= n; ++mag) {
        // The unsigned product wraps around without harm and puts the seeds of neighbouring rounds
        // far apart.
        RandSeed[4] = mag * 2654435761u;
        // Clears the reserve place, so an occupied one after the command must come from this
        // round.
        std::memset(static_cast<void*>(&Kemek[1][0]), 0, sizeof Kemek[1][0]);
        kem(1, 2, 1, {1, 1, 1, 1}, 5).sUjonnanJelentkezett = 1;
        // Answer 3 puts the applicant off. He leaves his place either way, and about nine times in
        // ten he is kept in the reserve place with his rank intact.
        replay_turn({record(75, 1, {i32(3), i32(2)})});
        MULTIGET_Spy();
        EXPECT_EQ(Kemek[1][2].sStatusz, 0);
        if (Kemek[1][0].sStatusz != 0) {
            ++tartalek;
            EXPECT_EQ(Kemek[1][0].sRang, 5);
        }
    }
    EXPECT_NEAR(tartalek / double(n), 0.9, 0.05);
}

TEST_F(Spies, SpendingSkillPoints) {
    // Skill 1 stands at 20 to show that it is no limit, and skill 4 at 255, the most a byte holds;
    // one more would wrap it to 0.
    KemTipus& s = kem(1, 1, 1, {20, 1, 1, 255});
    s.sSzetoszthato = 1;
    // Two orders against a single point: the first uses it up and the second must change nothing.
    replay_turn({record(76, 1, {i32(1), i32(1)}), record(76, 1, {i32(1), i32(2)})});
    MULTIGET_Spy();
    EXPECT_EQ(s.sTudas[1], 21) << "a skill may rise beyond 20";
    EXPECT_EQ(s.sTudas[2], 1) << "no point left";
    EXPECT_EQ(s.sSzetoszthato, 0);
    s.sSzetoszthato = 1;
    replay_turn({record(76, 1, {i32(1), i32(4)})});
    MULTIGET_Spy();
    EXPECT_EQ(s.sTudas[4], 255);
    EXPECT_EQ(s.sSzetoszthato, 1) << "a skill at the byte's top keeps the point";
}

TEST_F(Spies, TheCaptorsDecisionAppliesOnlyToASpyStillMissing) {
    // The two differ only in status, captured against dead. Both name empire 1 as the target of
    // their mission, which makes it the captor entitled to decide.
    kem(2, 1, 4).sCelFaj = 1;
    kem(2, 2, 0).sCelFaj = 1;
    replay_turn({record(74, 1, {i32(1), i32(2), i32(1)}), record(74, 1, {i32(1), i32(2), i32(2)})});
    testsupport::LogCapture log;
    MULTIGET_Spy();
    EXPECT_EQ(Kemek[2][1].sStatusz, 1) << "released";
    EXPECT_EQ(Kemek[2][2].sStatusz, 0) << "a dismissed spy does not come back";
    // Only the order about the dead spy is logged, the release goes through silently.
    EXPECT_EQ(log.count("MULTIGET_Spy"), 1);
}

// A captured spy keeps the empire of his mission, his captor: no one else may decide his fate.
TEST_F(Spies, OnlyTheCaptorDecidesACapturedSpysFate) {
    kem(2, 1, 4).sCelFaj = 3;
    // Brings the tallies up to date before the hash is taken, so a recount while the record is
    // handled cannot look like a change.
    KemekMegszamol();
    // The spy's own empire and two outsiders. The real captor, empire 3, sends the same record
    // afterwards and is obeyed.
    for (int sender : {1, 2, 4}) {
        SCOPED_TRACE(sender);
        const uint64_t before = testsupport::WorldHash();
        replay_turn({record(74, sender, {i32(4), i32(2), i32(1)})});
        testsupport::LogCapture log;
        MULTIGET_Spy();
        EXPECT_EQ(testsupport::WorldHash(), before);
        EXPECT_EQ(log.count("MULTIGET_Spy"), 1);
    }
    replay_turn({record(74, 3, {i32(4), i32(2), i32(1)})});
    MULTIGET_Spy();
    EXPECT_EQ(Kemek[2][1].sStatusz, 0) << "executed by his captor";
}

// Every hostile record is dropped with one log line and leaves the world as it was.
TEST_F(Spies, RecordsOutOfRangeAreDropped) {
    // Empire 1 has two places in use, so slot 3 is inside the table but beyond the count. Empire
    // 2's spy has points to spend, so the skill records are not turned down for lack of them.
    kem(1, 1);
    kem(1, 2, 4);
    kem(2, 1, 1).sSzetoszthato = 3;
    KemekMegszamol();
    using testsupport::Bytes;
    struct Eset {
        const char* mi;
        Bytes rekord;
    } esetek[] = {
        {"sender 9", record(71, 9, {i32(1)})},
        {"slot 0", record(71, 1, {i32(0)})},
        {"slot beyond the count", record(72, 1, {i32(3)})},
        {"slot 13", record(76, 1, {i32(13), i32(1)})},
        {"skill 0", record(76, 2, {i32(1), i32(0)})},
        {"skill 5", record(76, 2, {i32(1), i32(5)})},
        {"mission 0", record(73, 1, {i32(1), i32(0), i32(2), i32(0), i32(0), i32(10)})},
        {"mission 27", record(73, 1, {i32(1), i32(27), i32(2), i32(0), i32(0), i32(10)})},
        {"days 0", record(73, 1, {i32(1), i32(2), i32(2), i32(0), i32(0), i32(0)})},
        {"days 201", record(73, 1, {i32(1), i32(2), i32(2), i32(0), i32(0), i32(201)})},
        {"target 19", record(73, 1, {i32(1), i32(2), i32(19), i32(0), i32(0), i32(10)})},
        {"negative target", record(73, 1, {i32(1), i32(3), i32(2), i32(-5), i32(0), i32(10)})},
        {"training level 6", record(73, 1, {i32(1), i32(1), i32(0), i32(6), i32(0), i32(10)})},
        {"fate 0", record(74, 2, {i32(0), i32(1), i32(2)})},
        {"fate 7", record(74, 2, {i32(7), i32(1), i32(2)})},
        {"fate of empire 9's spy", record(74, 2, {i32(1), i32(9), i32(2)})},
        {"answer 0", record(75, 1, {i32(0), i32(1)})},
        {"answer 4", record(75, 1, {i32(4), i32(1)})},
        {"short field", record(71, 1, {Bytes{1, 0}})},
        {"missing field", record(73, 1, {i32(1), i32(2)})},
        {"type 77", record(77, 1, {i32(1)})},
    };
    for (const Eset& c : esetek) {
        const uint64_t elotte = testsupport::WorldHash();
        replay_turn({c.rekord});
        testsupport::LogCapture log;
        MULTIGET_Spy();
        EXPECT_EQ(testsupport::WorldHash(), elotte) << c.mi;
        EXPECT_EQ(log.lines().size(), 1u) << c.mi;
        // A dropped record must still be taken off the queue, so none of types 71 to 79 may be
        // left.
        EXPECT_EQ(Multi_GetNextTipus(71, 79), -1) << c.mi;
    }
}

// --- Lock-step ------------------------------------------------------------------------------------------------------

// Two copies of the world with the same streams and the same records end alike, whatever the C generator says.
TEST_F(Spies, TwoPeersWithTheSameRecordsKeepTheSameSpies) {
    // Rebuilds the world and plays 60 days from the given stream seed, returning the final hash.
    // The C generator's seed is a separate argument, so a stray call to rand() in the spy code
    // would make two runs differ.
    auto spiel = [this](uint32_t mag, unsigned c) {
        SetUp();
        TutorialUjKemekLetiltva = false;
        std::srand(c);
        RandSeed[4] = mag;
        for (int e : {1, 2, 4}) {
            Spy_New(e);
            Spy_New(e);
        }
        ugynok(2, 3, 8);
        replay_turn({record(73, 1, {i32(1), i32(2), i32(2), i32(0), i32(0), i32(3)}),
                     record(73, 1, {i32(2), i32(1), i32(0), i32(1), i32(0), i32(50)}),
                     record(73, 2, {i32(1), i32(4), i32(1), i32(0), i32(0), i32(2)}),
                     record(73, 4, {i32(1), i32(9), i32(1), i32(1), i32(0), i32(5)})});
        MULTIGET_Spy();
        for (int nap = 0; nap < 60; ++nap) {
            // The day runs from 1 to 30 twice, so the experience paid on the first of the month is
            // covered too.
            Nap = nap % 30 + 1;
            FRISSIT_Spy();
        }
        return testsupport::WorldHash();
    };
    const uint64_t a = spiel(99, 1);
    // Saved now, because the next run resets the report list.
    const int beszolasok = KemHanyBeszolas;
    EXPECT_GT(beszolasok, 0);
    EXPECT_EQ(spiel(99, 2), a);
    EXPECT_EQ(KemHanyBeszolas, beszolasok);
    // Guards against a hash that would be the same whatever happened: another stream seed has to
    // give another world.
    EXPECT_NE(spiel(100, 1), a) << "the stream decides";
}

} // namespace
