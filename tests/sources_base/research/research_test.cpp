#include "sources_base/research/research.h"
#include "sources_base/research/research_screen.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/save_stream.h"
#include "tests/support/story_probe.h"

#include "sources_base/design/design_screen.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_host.h"
#include "tests/support/log_capture.h"
#include "tests/support/turn_data.h"
#include "tests/support/world_hash.h"
#include "tests/support/world_test.h"

#include "tests/support/tutorial_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::i16;
using testsupport::i32;
using testsupport::record;
using testsupport::replay_turn;

// The invention the tests research: 1000 points, price 5000, laboratory levels 2 of kind 2 and 1 of kind 3.
constexpr int A = 40;

// The 18-empire fixture world (empire 1 the human player, the others computer players) at difficulty 2 and 5 time
// units a tick, every empire of race 2 (factors 1) with the laboratories invention A needs, and the research area's
// money under the test's control.
class Research : public testsupport::world_test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_world_fixture(18);
        Nehezseg = 2;
        IdoSpeedSzorzo = 5;
        Nap = 12;
        TalalmanyTipus& t = Talalmanyok[A];
        t.rKutatasIdo = 1000.0f;
        t.rKutatasMoney = 5000;
        t.rKutatasSzint[1] = 0;
        t.rKutatasSzint[2] = 2;
        t.rKutatasSzint[3] = 1;
        for (int e = 1; e <= 18; ++e) {
            PlayerFaj[e] = 2;
            LaborSzint[e][2] = 2;
            LaborSzint[e][3] = 1;
            t.rProjectAllapot[e] = 3;
        }
    }

    // The research area of e holds x and the others nothing, with no limits: MoneyMennyi(e, 3) is x.
    static void money(int e, double x) {
        for (int k = 0; k <= 5; ++k) MoneyHatar[e][k] = 0;
        MoneyTeruletenkent[e][1] = MoneyTeruletenkent[e][2] = 0;
        MoneyTeruletenkent[e][3] = x;
        Money[e] = x;
    }
    static double paid(int e, double from) { return from - MoneyTeruletenkent[e][3]; }
    static void research(int e, int a) {
        Talalmanyok[a].rProjectAllapot[e] = 4;
        ResearchAktFejlesztett[e] = a;
    }
    static int progress(int e, int a = A) { return Talalmanyok[a].rKutatasAktIdo[e]; }
    static int state(int e, int a) { return Talalmanyok[a].rProjectAllapot[e]; }
    static std::vector<testsupport::Bytes> sent_records() {
        std::vector<testsupport::Bytes> records;
        for (const MultiSendRecord& r : Multi_SendLog)
            records.push_back(r.data.empty() ? record(r.type, r.empire) : record(r.type, r.empire, {r.data}));
        return records;
    }
    // The records sent so far, replayed as the next turn.
    static void replay_sent() {
        MultiGameFullData& turn = replay_turn({});
        for (const testsupport::Bytes& r : sent_records()) testsupport::append(turn.data, r);
        Multi_SendLog.clear();
        MULTIGET_Research();
    }
};

// --- Availability -------------------------------------------------------------------------------------------------

TEST_F(Research, RecomputationRaisesStatesAsFarAsThePrerequisitesAllow) {
    struct Case {
        const char* what;
        int state;
        int needed[3];
        std::vector<int> developed;
        bool waived;
        bool switch_on;
        int want;
    };
    const Case cases[] = {
        {"no prerequisites", 1, {0, 0, 0}, {}, false, false, 3},
        {"one of two developed", 1, {30, 31, 0}, {30}, false, false, 2},
        {"both developed", 1, {30, 31, 0}, {30, 31}, false, false, 3},
        {"visible, the last one developed", 2, {0, 31, 0}, {31}, false, false, 3},
        {"none developed", 1, {30, 31, 0}, {}, false, false, 1},
        {"the empty record 192", 1, {192, 0, 0}, {}, false, false, 1},
        {"a number past the table", 1, {230, 0, 0}, {}, false, false, 1},
        {"waived", 1, {30, 31, 0}, {}, true, false, 3},
        {"the developer switch", 1, {30, 0, 0}, {}, false, true, 3},
        {"the developer switch on a visible one", 2, {30, 31, 0}, {30}, false, true, 3},
        {"not available", 0, {0, 0, 0}, {}, true, true, 0},
        {"being researched", 4, {30, 0, 0}, {}, false, true, 4},
        {"researchable is never lowered", 3, {30, 0, 0}, {}, false, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int p : {30, 31, 192}) Talalmanyok[p].rProjectAllapot[1] = 1;
        for (int p : c.developed) Talalmanyok[p].rProjectAllapot[1] = 5;
        TalalmanyTipus& t = Talalmanyok[A];
        for (int i = 0; i < 3; ++i) t.rNeeded[i + 1] = uint8_t(c.needed[i]);
        t.rProjectAllapot[1] = uint8_t(c.state);
        t.rNeededNullazva[1] = c.waived ? 1 : 0;
        DebugData[DEBUG_RESEARCH] = c.switch_on ? 1 : 0;
        Research_TalalmanyUjraSzamol();
        EXPECT_EQ(state(1, A), c.want);
    }
}

TEST_F(Research, RecomputationVisitsTheEmpiresInTheRules) {
    ProgramPlayers2 = 8;
    for (int e : {8, 9}) {
        Talalmanyok[A].rNeeded[1] = 0;
        Talalmanyok[A].rProjectAllapot[e] = 1;
    }
    Research_TalalmanyUjraSzamol();
    EXPECT_EQ(state(8, A), 3);
    EXPECT_EQ(state(9, A), 1);
}

// --- Completion ---------------------------------------------------------------------------------------------------

TEST_F(Research, DevelopingGivesTheFullPointsAndOpensWhatItWasMissing) {
    PlayerFaj[3] = 1; // race 1 needs 0.7 of the points
    Talalmanyok[41].rNeeded[1] = A;
    Talalmanyok[41].rNeeded[2] = 30;
    Talalmanyok[41].rProjectAllapot[3] = 2;
    Talalmanyok[30].rProjectAllapot[3] = 5;
    research(3, A);
    TalalmanyKifejlesztve(3, A);
    EXPECT_EQ(state(3, A), 5);
    EXPECT_EQ(progress(3), 700);
    EXPECT_EQ(state(3, 41), 3) << "the recomputation runs at once";
    EXPECT_EQ(ResearchAktFejlesztett[3], 0) << "its research ended";
    EXPECT_TRUE(Story_SpecialLog.empty());
}

TEST_F(Research, TheFullProgressFollowsTheRace) {
    struct Case {
        int race;
        float points;
        int32_t full;
    };
    for (const Case& c : {Case{1, 1000, 700}, Case{2, 1000, 1000}, Case{5, 1000, 1200}, Case{0, 1000, 0},
                          Case{20, 1000, 1000}, Case{2, 1e12f, INT32_MAX}, Case{2, -1e12f, INT32_MIN}}) {
        PlayerFaj[3] = uint8_t(c.race);
        Talalmanyok[A].rKutatasIdo = c.points;
        EXPECT_EQ(TeljesKutatas(3, A), c.full) << c.race << " " << c.points;
    }
}

TEST_F(Research, DevelopingTwiceChangesNothingTheSecondTime) {
    TalalmanyKifejlesztve(1, 3); // a fighter hull
    TalalmanyKifejlesztve(1, 149);
    EXPECT_EQ(state(1, 170), 5) << "the mine-layer brings the mine";
    const int designs = OsszHanyTerv[1];
    Talalmanyok[170].rProjectAllapot[1] = 1;
    Talalmanyok[A].rNeeded[1] = 0;
    Talalmanyok[A].rProjectAllapot[1] = 1;
    Talalmanyok[3].rKutatasAktIdo[1] = 7;
    TalalmanyKifejlesztve(1, 3);
    TalalmanyKifejlesztve(1, 149);
    EXPECT_EQ(OsszHanyTerv[1], designs) << "no second automatic design";
    EXPECT_EQ(state(1, 170), 1) << "149 does not develop 170 again";
    EXPECT_EQ(state(1, A), 1) << "no recomputation";
    EXPECT_EQ(progress(1, 3), 7);
}

TEST_F(Research, ANewHullGetsItsAutomaticDesignForHumanPlayersOnly) {
    Talalmanyok[3].rProjectAllapot[1] = Talalmanyok[3].rProjectAllapot[2] = 3;
    const int human = OsszHanyTerv[1], computer = OsszHanyTerv[2];
    TalalmanyKifejlesztve(1, 3);
    TalalmanyKifejlesztve(2, 3);
    ASSERT_EQ(OsszHanyTerv[1], human + 1);
    EXPECT_STREQ(Tervek[1][human + 1].tNev, "Invention 3");
    EXPECT_EQ(Tervek[1][human + 1].tAlap, 3);
    EXPECT_EQ(OsszHanyTerv[2], computer) << "the computer player keeps its own designs";
    EXPECT_EQ(AktHanyTerv, 0) << "the design screen is not shown: its list is not built";
}

TEST_F(Research, TheDesignScreenRebuildsItsListUnlessADesignIsBeingEdited) {
    AktKep = SCREEN_DESIGN;
    AktTerv = 4;
    TalalmanyKifejlesztve(1, 3);
    ASSERT_GT(AktHanyTerv, 0);
    EXPECT_EQ(AktTerv, 4);
    ASSERT_GT(AktTervMutato, 0);
    EXPECT_EQ(DesignRendezo[AktTervMutato], 4) << "the selection follows the design into the rebuilt list";
    AktHanyTerv = 0;
    DesignTervezesMod = 1;
    TalalmanyKifejlesztve(1, 4);
    Talalmanyok[4].rProjectAllapot[1] = 3;
    DesignTervezesMod = 0;
    DesigndSelectDeleteMode = true;
    TalalmanyKifejlesztve(1, 4);
    DesigndSelectDeleteMode = false;
    EXPECT_EQ(AktHanyTerv, 0) << "not rebuilt while editing or selling";
}

TEST_F(Research, InventionsOutsideTheTableAreNeverDeveloped) {
    const uint64_t before = testsupport::WorldHash({"Talalmanyok", "ResearchAktFejlesztett"});
    for (int a : {0, -1, 193, 100000}) TalalmanyKifejlesztve(1, a);
    for (int e : {-1, 19}) TalalmanyKifejlesztve(e, A);
    EXPECT_EQ(testsupport::WorldHash({"Talalmanyok", "ResearchAktFejlesztett"}), before);
}

// --- The tick -----------------------------------------------------------------------------------------------------

TEST_F(Research, PointsAndPaymentOfOneTick) {
    struct Case {
        const char* what;
        int empire;
        bool urgent;
        int lab2;
        int bonus;
        bool multiplayer;
        int points;
        double paid;
    };
    const Case cases[] = {
        {"levels just met", 1, false, 2, 0, false, 5, 25},
        {"two levels above", 1, false, 4, 0, false, 7, 35},
        {"urgent: twice the points for four times the money", 1, true, 2, 0, false, 10, 100},
        {"a computer at difficulty 2: 1.6 times the points, the same money", 2, false, 2, 0, false, 8, 25},
        {"the story bonus of the local player", 1, false, 2, 20, false, 6, 30},
        {"no story bonus for another empire", 2, false, 2, 20, false, 8, 25},
        {"no story bonus in a multiplayer game", 1, false, 2, 20, true, 5, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int e = c.empire;
        research(e, A);
        Talalmanyok[A].rKutatasAktIdo[e] = 0;
        KutatasSurgos[e] = c.urgent ? 1 : 0;
        LaborSzint[e][2] = c.lab2;
        StoryAdat.ResearchBonus = c.bonus;
        MultiPlayerMode = c.multiplayer;
        money(e, 1000);
        FRISSIT_Research();
        EXPECT_EQ(progress(e), c.points);
        EXPECT_NEAR(paid(e, 1000), c.paid, 1e-3);
        ResearchAktFejlesztett[e] = 0;
    }
}

TEST_F(Research, MoneyEqualToTheCostPaysAndLessPaysNothing) {
    research(1, A);
    money(1, 24.99);
    FRISSIT_Research();
    EXPECT_EQ(progress(1), 0);
    EXPECT_DOUBLE_EQ(MoneyTeruletenkent[1][3], 24.99);
    EXPECT_DOUBLE_EQ(MoneyHatar[1][3], 4750.0) << "the reserve is still booked";
    money(1, 25);
    FRISSIT_Research();
    EXPECT_EQ(progress(1), 5);
    EXPECT_DOUBLE_EQ(MoneyTeruletenkent[1][3], 0.0);
}

TEST_F(Research, TheReserveCoversWhatTheMonthStillNeeds) {
    struct Case {
        const char* what;
        int start;
        bool urgent;
        int day;
        double reserve;
    };
    const Case cases[] = {
        // 19 days of 50 units at 5 points per 5 units, 5 money a point.
        {"the rest of the month", 0, false, 12, 950 * 5.0},
        {"urgent: twice the points, twice the price", 0, true, 12, 1900 * 5.0},
        {"only what remains", 990, false, 12, 5 * 5.0},
        {"urgent, nothing left after the tick", 990, true, 12, 0.0},
        {"the last day", 0, false, 30, 50 * 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        research(1, A);
        Talalmanyok[A].rKutatasAktIdo[1] = c.start;
        KutatasSurgos[1] = c.urgent ? 1 : 0;
        Nap = c.day;
        money(1, 1e6);
        FRISSIT_Research();
        EXPECT_NEAR(MoneyHatar[1][3], c.reserve, 1e-6);
    }
}

TEST_F(Research, AnEmpireWithoutResearchOrLaboratoriesBooksNoReserve) {
    MoneyHatar[1][3] = 123;
    MoneyHatar[2][3] = 456;
    research(2, A);
    LaborSzint[2][3] = 0;
    money(2, 1000);
    FRISSIT_Research();
    EXPECT_EQ(MoneyHatar[1][3], 0.0);
    EXPECT_EQ(MoneyHatar[2][3], 0.0);
    EXPECT_EQ(progress(2), 0) << "stalled until its laboratories return";
    EXPECT_EQ(paid(2, 1000), 0.0);
    ResearchAktFejlesztett[1] = 500; // a damaged save
    FRISSIT_Research();
    EXPECT_EQ(MoneyHatar[1][3], 0.0);
}

TEST_F(Research, TheLastPointsCostWhatTheyGain) {
    research(1, A);
    Talalmanyok[A].rKutatasAktIdo[1] = 997;
    money(1, 1000);
    FRISSIT_Research();
    EXPECT_EQ(state(1, A), 5) << "3 points remained";
    EXPECT_NEAR(paid(1, 1000), 15.0, 1e-4);
    // Half a point left: a whole point is gained and paid.
    Talalmanyok[A].rKutatasIdo = 1000.5f;
    research(1, A);
    Talalmanyok[A].rKutatasAktIdo[1] = 1000;
    money(1, 1000);
    FRISSIT_Research();
    EXPECT_EQ(state(1, A), 5);
    EXPECT_NEAR(paid(1, 1000), 5000.0 / 1000.5, 1e-3);
}

TEST_F(Research, CompletionByTheLocalPlayer) {
    testsupport::LegacyDataDir data;
    data.write_text("uzenet.txt", "0002 Research complete: %1");
    SetIdoSpeed(3, false);
    IdoSpeedSzorzo = 5;
    AktKep = SCREEN_RESEARCH;
    ButtonPressed = true;
    research(1, 18);
    Talalmanyok[18].rKutatasIdo = 0; // no points to collect: no payment, no reserve
    money(1, 1000);
    MoneyHatar[1][3] = 77;
    testsupport::TutorialEventProbe laser(9);
    FRISSIT_Research();
    EXPECT_EQ(state(1, 18), 5);
    EXPECT_EQ(ResearchAktFejlesztett[1], 0);
    EXPECT_EQ(paid(1, 1000), 0.0);
    EXPECT_EQ(MoneyHatar[1][3], 0.0);
    ASSERT_EQ(UzenetekDb, 1);
    EXPECT_STREQ(ScrollUzenetek[1].szoveg, "Research complete: Invention 18");
    EXPECT_EQ(IdoSpeed, 1);
    EXPECT_EQ(ResMelyikGombot, 204);
    EXPECT_TRUE(ResGombNew);
    EXPECT_FALSE(ButtonPressed);
    EXPECT_TRUE(laser.reported());
    ASSERT_EQ(Story_SpecialLog.size(), 1u);
    EXPECT_EQ(std::vector<int>(Story_SpecialLog[0].v, Story_SpecialLog[0].v + 8),
              (std::vector<int>{13, 1, 18, 0, 0, 0, 0, 0}));
}

TEST_F(Research, TutorialEventsComeFromTheLocalPlayerOnly) {
    for (int e : {2, 1}) {
        research(e, 6);
        Talalmanyok[6].rKutatasIdo = 0;
    }
    testsupport::TutorialEventProbe destroyer(10);
    FRISSIT_Research();
    EXPECT_TRUE(destroyer.reported());
    EXPECT_EQ(state(2, 6), 5);
    EXPECT_EQ(Story_SpecialLog.size(), 2u);
    EXPECT_EQ(Story_SpecialLog[1].v[1], 2) << "empires in ascending order";
}

TEST_F(Research, AResearchDevelopedMeanwhileCompletesAfterTheTicksPayment) {
    testsupport::LegacyDataDir data;
    data.write_text("uzenet.txt", "0002 Research complete: %1");
    research(1, A);
    Talalmanyok[A].rProjectAllapot[1] = 5;
    money(1, 1000);
    FRISSIT_Research();
    EXPECT_EQ(paid(1, 1000), 25.0);
    EXPECT_EQ(ResearchAktFejlesztett[1], 0);
    EXPECT_EQ(UzenetekDb, 1);
}

TEST_F(Research, TheSceneEditorCompletesEveryResearchInOneTick) {
    DebugData[DEBUG_SCENEDIT] = 1;
    for (int e : {1, 2}) {
        research(e, A);
        LaborSzint[e][2] = 0;
        money(e, 1000);
    }
    FRISSIT_Research();
    for (int e : {1, 2}) EXPECT_EQ(state(e, A), 5) << e;
    EXPECT_EQ(ResearchAktFejlesztett[1], 0);
    // The computer empire chooses its next research at once.
    const int next = ResearchAktFejlesztett[2];
    ASSERT_GE(next, 1);
    EXPECT_NE(next, A);
    EXPECT_EQ(state(2, next), 4);
    EXPECT_EQ(paid(1, 1000), 25.0) << "the local player's research proceeds without its laboratories";
    EXPECT_EQ(paid(2, 1000), 0.0);
}

TEST_F(Research, TicksAreDeterministic) {
    const auto run = [] {
        Legacy_ResetAll();
        testsupport::build_world_fixture(18);
        IdoSpeedSzorzo = 2;
        Nehezseg = 3;
        for (int e = 1; e <= 18; ++e) {
            LaborSzint[e][1] = e % 5;
            LaborSzint[e][2] = e % 3;
            LaborSzint[e][3] = e % 7;
            KutatasSurgos[e] = e % 2;
            ResearchAktFejlesztett[e] = e * 3;
            Talalmanyok[e * 3].rProjectAllapot[e] = 4;
        }
        for (int tick = 0; tick < 400; ++tick) FRISSIT_Research();
        return testsupport::WorldHash();
    };
    const uint64_t first = run();
    EXPECT_EQ(run(), first);
    Legacy_ResetAll();
    testsupport::build_world_fixture(18);
    EXPECT_NE(testsupport::WorldHash(), first);
}

TEST(ResearchInTheGame, TheGameLoopResearchesTickByTick) {
    Legacy_ResetAll();
    {
        testsupport::LegacyHost host;
        ASSERT_EQ(host.init(), 1);
        ASSERT_TRUE(host.frame());
        // Between frames the legacy thread is parked: a started game whose local player researches A.
        testsupport::build_world_fixture(18);
        TalalmanyTipus& t = Talalmanyok[A];
        t.rKutatasIdo = 40.0f;
        t.rKutatasMoney = 400;
        for (int k = 1; k <= 3; ++k) t.rKutatasSzint[k] = 0;
        t.rProjectAllapot[1] = 4;
        ResearchAktFejlesztett[1] = A;
        const double before = MoneyTeruletenkent[1][3];
        ASSERT_TRUE(host.frames_until([] { return Talalmanyok[A].rKutatasAktIdo[1] > 0; }, 20, 50));
        EXPECT_LT(MoneyTeruletenkent[1][3], before) << "the research area pays for it";
        EXPECT_GT(MoneyHatar[1][3], 0.0);
        ASSERT_TRUE(host.frames_until([] { return ResearchAktFejlesztett[1] == 0; }, 400, 50));
        EXPECT_EQ(Talalmanyok[A].rProjectAllapot[1], 5);
        EXPECT_EQ(Story_SpecialLog.back().v[2], A);
        EXPECT_EQ(MoneyHatar[1][3], 0.0);
        EXPECT_EQ(host.terminate(), 0);
    }
    Legacy_ResetAll();
}

// --- Commands -----------------------------------------------------------------------------------------------------

TEST_F(Research, StartAndStopTravelAsTurnRecordsAndKeepTheProgress) {
    ResearchTalalmany = A;
    Talalmanyok[A].rKutatasAktIdo[1] = 300;
    ResearchStartStop();
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, MULTI_RESEARCH_START);
    EXPECT_EQ(Multi_SendLog[0].empire, 1);
    EXPECT_EQ(sent_records()[0].size(), 12u);
    EXPECT_TRUE(ButtonPressed);
    EXPECT_EQ(ResMelyikGombot, 204);
    ResearchStartStop();
    EXPECT_EQ(Multi_SendLog.size(), 1u) << "one command at a time";
    replay_sent();
    EXPECT_EQ(state(1, A), 4);
    EXPECT_EQ(ResearchAktFejlesztett[1], A);
    EXPECT_FALSE(ButtonPressed);

    ResearchStartStop();
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, MULTI_RESEARCH_STOP);
    EXPECT_EQ(sent_records()[0], record(41, 1, {i32(A)}));
    replay_sent();
    EXPECT_EQ(state(1, A), 3);
    EXPECT_EQ(ResearchAktFejlesztett[1], 0);
    EXPECT_EQ(progress(1), 300);
}

TEST_F(Research, TheSendingSideRefusesWhatCannotStart) {
    struct Case {
        const char* what;
        bool in_flight;
        int state;
        int lab2;
        bool scenedit;
        int researching;
        int sent; // 0 none
    };
    const Case cases[] = {
        {"researchable", false, 3, 2, false, 0, 42},
        {"a command on its way", true, 3, 2, false, 0, 0},
        {"only visible", false, 2, 2, false, 0, 0},
        {"laboratories too low", false, 3, 1, false, 0, 0},
        {"laboratories too low in the scene editor", false, 3, 1, true, 0, 42},
        {"another research runs: it stops", false, 3, 2, false, 50, 41},
        {"a stop on its way", true, 3, 2, false, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Multi_SendLog.clear();
        ResearchTalalmany = A;
        ButtonPressed = c.in_flight;
        Talalmanyok[A].rProjectAllapot[1] = uint8_t(c.state);
        LaborSzint[1][2] = c.lab2;
        DebugData[DEBUG_SCENEDIT] = c.scenedit ? 1 : 0;
        ResearchAktFejlesztett[1] = c.researching;
        ResearchStartStop();
        if (!c.sent) {
            EXPECT_TRUE(Multi_SendLog.empty());
            continue;
        }
        ASSERT_EQ(Multi_SendLog.size(), 1u);
        EXPECT_EQ(Multi_SendLog[0].type, c.sent);
        EXPECT_EQ(sent_records()[0], record(c.sent, 1, {i32(c.sent == 42 ? A : c.researching)}));
    }
}

TEST_F(Research, TwoUrgentTogglesInATurnCancel) {
    ResearchDoubleGomb();
    EXPECT_TRUE(Double_Lenyomva);
    ASSERT_EQ(sent_records().size(), 1u);
    EXPECT_EQ(sent_records()[0].size(), 6u);
    replay_sent();
    EXPECT_EQ(KutatasSurgos[1], 1);

    ResearchDoubleGomb();
    ResearchDoubleGomb();
    EXPECT_TRUE(Double_Lenyomva);
    replay_sent();
    EXPECT_EQ(KutatasSurgos[1], 1);

    ButtonPressed = true;
    ResearchDoubleGomb();
    EXPECT_TRUE(Multi_SendLog.empty());
}

TEST_F(Research, TheReceiverTrustsTheRecordButNotItsNumbers) {
    testsupport::LogCapture log;
    Talalmanyok[A].rProjectAllapot[3] = 5;
    replay_turn({
        record(41, 3, {i32(A)}),      // a stop of what is not researched
        record(42, 4, {i32(0)}),      // no invention
        record(42, 4, {i32(193)}),    // past the table
        record(42, 4, {i16(A)}),      // a field of 2 bytes
        record(42, 0, {i32(A)}),      // no empire
        record(45, 4),                // a type of the range that is not used
        record(42, 5, {i32(A)}),      // a start of what is researchable: applied
        record(43, 6),
    });
    MULTIGET_Research();
    EXPECT_EQ(state(3, A), 5);
    EXPECT_EQ(state(4, A), 3);
    EXPECT_EQ(ResearchAktFejlesztett[4], 0);
    EXPECT_EQ(state(5, A), 4);
    EXPECT_EQ(ResearchAktFejlesztett[5], A);
    EXPECT_EQ(KutatasSurgos[6], 1);
    EXPECT_EQ(log.count("MULTIGET_Research: command 42 from empire 4 names invention 0; dropped"), 1);
    EXPECT_EQ(log.count("MULTIGET_Research: command 42 from empire 4 names invention 193; dropped"), 1);
    EXPECT_EQ(log.count("MULTIGET_Research: command 42 from empire 4 has 2 bytes in field 1, not 4; dropped"), 1);
    EXPECT_EQ(log.count("MULTIGET_Research: command 42 names no empire (0); dropped"), 1);
    EXPECT_EQ(log.count("MULTIGET_Research: command 41 from empire 3 finds invention 40 in state 5; dropped"), 1);
    EXPECT_EQ(log.count("MULTIGET_Research: command 45 from empire 4 is no research command; skipped"), 1);
    EXPECT_EQ(Multi_GetNextTipus(41, 49), -1);
}

TEST_F(Research, AStopActsOnlyOnTheResearchAndAStartOnlyOnAResearchableInventionWithNothingRunning) {
    // A command replayed after the world moved on (the research completed, another started) changes nothing.
    constexpr int B = 50;
    struct Case {
        const char* what;
        int type, state, running;  // the command; A's state and the empire's research before it
        int state_after, running_after;
    } cases[] = {
        {"a stop of the research", 41, 4, A, 3, 0},
        {"a stop after the research completed", 41, 5, 0, 5, 0},
        {"a stop of what another research replaced", 41, 3, B, 3, B},
        {"a start of a researchable invention", 42, 3, 0, 4, A},
        {"a start after the research completed", 42, 5, 0, 5, 0},
        {"a start of what is only visible", 42, 2, 0, 2, 0},
        {"a start while another research runs", 42, 3, B, 3, B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Talalmanyok[A].rProjectAllapot[1] = uint8_t(c.state);
        Talalmanyok[B].rProjectAllapot[1] = uint8_t(c.running == B ? 4 : 3);
        ResearchAktFejlesztett[1] = c.running;
        ButtonPressed = true;
        replay_turn({record(c.type, 1, {i32(A)})});
        MULTIGET_Research();
        EXPECT_EQ(state(1, A), c.state_after);
        EXPECT_EQ(ResearchAktFejlesztett[1], c.running_after);
        EXPECT_EQ(state(1, B), c.running == B ? 4 : 3);
        EXPECT_FALSE(ButtonPressed) << "the command has arrived";
    }
    // A stale start of a finished invention never completes it a second time.
    Story_SpecialLog.clear();
    Talalmanyok[A].rProjectAllapot[1] = 5;
    ResearchAktFejlesztett[1] = 0;
    money(1, 1.0e6);
    replay_turn({record(42, 1, {i32(A)})});
    MULTIGET_Research();
    FRISSIT_Research();
    EXPECT_TRUE(Story_SpecialLog.empty());
}

TEST_F(Research, StaleCommandsAreToldOncePerKindAGame) {
    // Lock-step makes stale starts and stops normal: the log must not grow with every one of them.
    testsupport::LogCapture log;
    Talalmanyok[A].rProjectAllapot[1] = 5;
    const auto stale_turn = [] {
        MultiGameFullData& turn = replay_turn({});
        for (int i = 0; i < 50; ++i) {
            testsupport::append(turn.data, record(41, 1, {i32(A)}));
            testsupport::append(turn.data, record(42, 1, {i32(A)}));
        }
        MULTIGET_Research();
    };
    stale_turn();
    stale_turn();
    EXPECT_EQ(log.count("MULTIGET_Research: command 41 from empire 1 finds invention 40 in state 5; dropped"), 1);
    EXPECT_EQ(log.count("MULTIGET_Research: command 42 from empire 1 finds invention 40 in state 5; dropped"), 1);
    EXPECT_EQ(log.lines().size(), 2u);

    log.clear();
    NEWGAME_Research();
    Talalmanyok[A].rProjectAllapot[1] = 5;
    stale_turn();
    EXPECT_EQ(log.count("finds invention 40 in state 5; dropped"), 2) << "a new game tells them again";
}

TEST_F(Research, TheGrantDevelopsEverythingSomePlayerMayHaveFrom192Down) {
    for (int n = 1; n <= 192; ++n)
        for (int e = 1; e <= 18; ++e) Talalmanyok[n].rProjectAllapot[e] = 0;
    for (int n : {3, 4, 14, 16, A}) Talalmanyok[n].rProjectAllapot[1] = 3;
    Talalmanyok[12].rProjectAllapot[8] = 1;  // empire 1 has it at 0, empire 8 may have it
    Talalmanyok[13].rProjectAllapot[1] = 5;  // developed already
    Talalmanyok[15].rProjectAllapot[9] = 3;  // only an empire beyond 8 may have it
    const int designs = OsszHanyTerv[1];
    replay_turn({record(49, 1)});
    MULTIGET_Research();
    for (int n : {3, 4, 14, 16, A, 12}) EXPECT_EQ(state(1, n), 5) << n;
    EXPECT_EQ(state(1, 15), 0);
    EXPECT_EQ(Story_SpecialLog.size(), 6u) << "one story event for each invention granted";
    for (const StorySpecialRecord& r : Story_SpecialLog)
        EXPECT_EQ(std::vector<int>(r.v, r.v + 3), (std::vector<int>{13, 1, 5}));
    // The automatic designs of the granted hulls that have a hull row (16 has none), in the order of the walk.
    std::vector<std::string> names;
    for (int d = designs + 1; d <= OsszHanyTerv[1]; ++d) names.emplace_back(Tervek[1][d].tNev);
    EXPECT_EQ(names, (std::vector<std::string>{"Invention 14", "Invention 4", "Invention 3"}));
}

TEST_F(Research, TheGrantReportsNoStoryEventsInAMultiplayerGame) {
    MultiPlayerMode = true;
    Talalmanyok[A].rNeeded[1] = 0;
    replay_turn({record(49, 2)});
    MULTIGET_Research();
    EXPECT_EQ(state(2, A), 5);
    EXPECT_TRUE(Story_SpecialLog.empty());
}

// --- Saved state --------------------------------------------------------------------------------------------------

TEST_F(Research, TheScreenStateRoundTripsThroughASave) {
    const testsupport::AssertionCapture stream_checks; // a damaged record is reported as an internal check
    NEWGAME_Research();
    ResearchOldForgato = 7;
    Terulet_Akt[2] = 16;
    Terulet_Akt[12] = -1;
    testsupport::save_stream_write();
    ASSERT_TRUE(Research_Save(2, 0));
    ASSERT_EQ(testsupport::save_stream_bytes().size(), 4u + 4u + 4u + 52u);
    NEWGAME_Research();
    testsupport::save_stream_read(testsupport::save_stream_bytes());
    ASSERT_TRUE(Research_Save(1, 0));
    EXPECT_EQ(ResearchOldForgato, 7);
    EXPECT_EQ(Terulet_Akt[2], 16);
    EXPECT_EQ(Terulet_Akt[12], -1);
    EXPECT_EQ(Terulet_Akt[1], 1);
}

TEST_F(Research, ADamagedSaveNeverLeavesTheScreenStateOutOfRange) {
    const testsupport::AssertionCapture stream_checks; // a damaged record is reported as an internal check
    testsupport::LogCapture log;
    NEWGAME_Research();
    ResearchOldForgato = 13;
    Terulet_Akt[0] = 99;
    Terulet_Akt[5] = 17;
    Terulet_Akt[6] = 0;
    Terulet_Akt[7] = -1;
    testsupport::save_stream_write();
    Research_Save(2, 0);
    const std::vector<uint8_t> saved = testsupport::save_stream_bytes();

    NEWGAME_Research();
    ResearchOldForgato = 5;
    testsupport::save_stream_read(std::vector<uint8_t>(saved.begin(), saved.end() - 1)); // cut short
    EXPECT_FALSE(Research_Save(1, 0));
    EXPECT_EQ(ResearchOldForgato, 5) << "nothing is taken from a stream without both records";
    EXPECT_EQ(log.count("Research_Save: the research screen's state is missing; kept"), 1);

    testsupport::save_stream_read(saved);
    EXPECT_TRUE(Research_Save(1, 0));
    EXPECT_EQ(ResearchOldForgato, 3);
    EXPECT_EQ(Terulet_Akt[0], 0);
    EXPECT_EQ(Terulet_Akt[5], 1);
    EXPECT_EQ(Terulet_Akt[6], 1);
    EXPECT_EQ(Terulet_Akt[7], -1);
    EXPECT_EQ(log.count("Research_Save: front area 13 is no area; area 3 taken"), 1);
    EXPECT_EQ(log.count("Research_Save: area 5 names slot 17; slot 1 taken"), 1);
}

TEST_F(Research, ANewGameChoosesArea3AndInvention33) {
    ResearchOldForgato = 9;
    Terulet_Akt[4] = 9;
    Double_Lenyomva = resKINYITVA = true;
    ResTalalmanyInfok[1][0][0] = 'x';
    NEWGAME_Research();
    EXPECT_EQ(std::vector<int32_t>(Terulet_Akt, Terulet_Akt + 13),
              std::vector<int32_t>(Terulet_Akt_Def, Terulet_Akt_Def + 13));
    EXPECT_EQ(Terulet_Akt[12], 1);
    EXPECT_EQ(ResearchTerulet, 3);
    EXPECT_EQ(ResearchOldForgato, 3);
    EXPECT_EQ(ResearchTalalmany, 33);
    EXPECT_EQ(ResearchAktTeruletSorszam, 2);
    EXPECT_EQ(ResMelyikGombot, -1);
    EXPECT_EQ(ResMelyikGombotOld, -1);
    EXPECT_FALSE(ResGombNew);
    EXPECT_EQ(InfoSorok[3].kezdet, -60);
    EXPECT_FALSE(Double_Lenyomva);
    EXPECT_FALSE(resKINYITVA);
    EXPECT_EQ(ResTalalmanyInfok[1][0][0], 0); // the information lines were read again (no file: none)
}

TEST_F(Research, AreaNamesComeFromTheTextTables) {
    testsupport::LegacyDataDir data;
    data.write_text("names.txt", testsupport::crlf_lines({"4 3 1 Spaceships", "4 3 12 Special inventions of a "
                                                                             "length beyond any area's room"}));
    StringRead("names.txt");
    Research_LoadStrings();
    EXPECT_STREQ(Terulet_Nev[1], "Spaceships");
    EXPECT_STREQ(Terulet_Nev[12], "Special inventions of a lengt");
    EXPECT_STREQ(Terulet_Nev[2], "");
}

} // namespace
