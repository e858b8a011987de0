#include "sources_base/story/story_events.h"

#include "sources_base/galaxy/starmap_battle.h"
#include "sources_base/galaxy/starmap_tick.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fleets.h"
#include "tests/support/log_capture.h"
#include "tests/support/story_world.h"
#include "tests/support/turn_data.h"

#include <gtest/gtest.h>

namespace {

using testsupport::install_block;
using testsupport::story_trace;

class StoryEvents : public testing::Test {
protected:
    void SetUp() override {
        testsupport::build_story_world();
        story_trace().clear();
    }
    void TearDown() override { Legacy_ResetAll(); }

    // Story 15 listening from now on.
    static void listen() {
        install_block(ST_FAMILY_BEGIN, testsupport::toy::listener);
        StartStory(15, true);
        Story_Check(true);
        story_trace().clear();
    }
    static int fleet(int owner, int id, float x = 100, float y = 100) { return FlottaNew("", owner, id, x, y, 0.0f); }
};

TEST_F(StoryEvents, CountersRunOutOnTheTickTheirTimeIsSpent) {
    install_block(ST_FAMILY_BEGIN, [] {
        if (st_Counter(0)) testsupport::trace(SzamlaloMelyikVegzett, "out");
    });
    const struct {
        int32_t remaining, speed;
        int ticks;
    } cases[] = {
        {0, 1, 1},   // started with 0 days: the next tick
        {3, 1, 3},   // reaching exactly 0 runs out
        {120, 500, 1}, // a speed factor above the remaining time: one tick
    };
    for (const auto& c : cases) {
        story_trace().clear();
        st_szStart(7, 0);
        sSzamlalok[st_szSearch(7)].ido = c.remaining;
        IdoSpeedSzorzo = c.speed;
        int ticks = 0;
        while (story_trace().empty() && ticks < 10) {
            FRISSIT_Story();
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticks) << c.remaining;
        EXPECT_EQ(story_trace(), (std::vector<std::string>{"7:out"}));
        EXPECT_EQ(sSzamlalok[st_szSearch(7)].ido, -1);
    }
    // A stopped counter stays stopped.
    FRISSIT_Story();
    EXPECT_EQ(story_trace().size(), 1u);
}

// One game tick as the game runs it: the date step, then the story tick with the time the date step added.
void game_tick() {
    FRISSIT_Story(FRISSIT_Datum());
}

// The check of a counter that runs out posts a message, which slows the game to its first speed at once; the
// counters before and after it in the table, running before the tick, count the tick's whole time all the same, and
// the next tick's slowed time.
TEST_F(StoryEvents, ACounterWhoseCheckSlowsTheGameLeavesTheOtherCountersTheWholeTick) {
    install_block(ST_FAMILY_BEGIN, [] {
        if (st_Counter(0) && SzamlaloMelyikVegzett == 7) NewMessage(1, 0);
    });
    for (int id : {6, 7, 8}) st_szStart(id, 2);
    sSzamlalok[st_szSearch(7)].ido = 16;
    SetIdoSpeed(3, false);
    ASSERT_EQ(IdoSpeedSzorzo, 16);
    game_tick();
    EXPECT_EQ(sSzamlalok[st_szSearch(7)].ido, -1);
    EXPECT_EQ(IdoSpeedSzorzo, 1) << "the message slowed the game";
    EXPECT_EQ(sSzamlalok[st_szSearch(6)].ido, 84);
    EXPECT_EQ(sSzamlalok[st_szSearch(8)].ido, 84) << "the counter after it in the table";
    game_tick();
    EXPECT_EQ(sSzamlalok[st_szSearch(6)].ido, 83);
    EXPECT_EQ(sSzamlalok[st_szSearch(8)].ido, 83);
}

// A counter that a check of the tick starts, after the date step, counts down in the same tick when its entry comes
// after the check's in the table, by the speed factor as it then stands: the whole factor when nothing slowed the
// game, one unit when the check's message did. A new entry and a restarted one after it count alike; a restarted
// entry before it, already counted, counts from the next tick.
TEST_F(StoryEvents, ACounterStartedInTheTicksCheckCountsTheFactorAsItThenStands) {
    static bool slows;
    install_block(ST_FAMILY_BEGIN, [] {
        if (!st_Counter(0) || SzamlaloMelyikVegzett != 7) return;
        if (slows) NewMessage(1, 0);
        for (int id : {6, 8, 9}) st_szStart(id, 2);
    });
    for (bool message : {false, true}) {
        SCOPED_TRACE(message ? "the check posts a message" : "no message");
        slows = message;
        for (int id : {6, 7, 8}) st_szStart(id, 5);
        sSzamlalok[st_szSearch(7)].ido = 16;
        SetIdoSpeed(3, false);
        ASSERT_EQ(IdoSpeedSzorzo, 16);
        game_tick();
        ASSERT_EQ(sSzamlalok[st_szSearch(7)].ido, -1);
        const int32_t factor = message ? 1 : 16;
        ASSERT_EQ(IdoSpeedSzorzo, factor);
        EXPECT_EQ(sSzamlalok[st_szSearch(6)].ido, 100) << "restarted after its turn";
        EXPECT_EQ(sSzamlalok[st_szSearch(8)].ido, 100 - factor) << "restarted before its turn";
        EXPECT_EQ(sSzamlalok[st_szSearch(9)].ido, 100 - factor) << "new";
        game_tick();
        EXPECT_EQ(sSzamlalok[st_szSearch(6)].ido, 100 - factor);
        EXPECT_EQ(sSzamlalok[st_szSearch(8)].ido, 100 - 2 * factor);
        EXPECT_EQ(sSzamlalok[st_szSearch(9)].ido, 100 - 2 * factor);
    }
}

TEST_F(StoryEvents, TheDayEventFiresAtMostOncePerTick) {
    listen();
    IdoSpeedSzorzo = 500;
    const int32_t start = Ido;
    FRISSIT_Story(); // the first tick of a game: the day event
    Ido += 500;      // ten days in one tick
    FRISSIT_Story();
    FRISSIT_Story(); // no time passed
    Ido += 50;       // exactly a day: not yet more than 50
    FRISSIT_Story();
    EXPECT_EQ(story_trace(), (std::vector<std::string>{"15:event 16", "15:event 16"}));
    Ido = start; // the time went back (a load)
    FRISSIT_Story();
    EXPECT_EQ(story_trace().size(), 3u);
}

TEST_F(StoryEvents, OfTwoArrivalsInOneTickOnlyTheLastReachesTheStories) {
    listen();
    const int a = fleet(1, 301), b = fleet(1, 302);
    FlottaMozgat(a, 1, 1, 2, 0);
    FlottaMozgat(b, 1, 2, float(a), 0);
    Story_FleetArrivedSave(a);
    Story_FleetArrivedSave(b);
    EXPECT_TRUE(story_trace().empty()); // no check until the end of the tick
    Story_FleetArrivedCheck();
    EXPECT_EQ(story_trace(), (std::vector<std::string>{"15:event 0"}));
    EXPECT_EQ(ErkezettFlotta, 302);
    EXPECT_EQ(FleetArrivedCelTipus, 2);
    EXPECT_EQ(FleetArrivedCel, a);
    EXPECT_EQ(FleetArrivedCelFlottaAzonosito, 301);
    Story_FleetArrivedCheck(); // the flag went with the check
    EXPECT_EQ(story_trace().size(), 1u);
}

TEST_F(StoryEvents, TheEndOfTheStrategicTickChecksSpaceEndThenArrivalThenGroundEnd) {
    listen();
    install_block(ST_FAMILY_BEGIN, [] {
        if (st_SpWarPart(0)) testsupport::trace(0, "space end");
        if (st_ArrivedB(0, 0)) testsupport::trace(0, "arrival");
        if (st_GrWarPart(0, 0)) testsupport::trace(0, "ground end");
    });
    // An arrival and an unseen ground battle: the arrival's check comes first and its end clears both events.
    const int f = fleet(1, 301);
    FlottaMozgat(f, 1, 1, 2, 0);
    Story_FleetArrivedSave(f);
    EpuletNew(2, 2, true, 0, 0, 0);
    Story_GroundBattleFinishedSave(f, 2, false);
    Story_SpaceBattleFinishedCheck();
    Story_FleetArrivedCheck();
    Story_GroundBattleFinishedCheck();
    EXPECT_EQ(story_trace(), (std::vector<std::string>{"15:event 0", "15:event 4", "0:arrival", "0:ground end"}));
    // With a space battle too, its check comes first and sees all three.
    story_trace().clear();
    spwsflotta list[2] = {};
    list[0].tulaj = 1;
    list[1].tulaj = 2;
    Story_SpaceBattleFinished(list, 2, false);
    Story_FleetArrivedSave(f);
    Story_GroundBattleFinishedSave(f, 2, false);
    FRISSIT_Starmap();
    EXPECT_EQ(story_trace(), (std::vector<std::string>{"15:event 0", "15:event 3", "15:event 4", "0:space end",
                                                       "0:arrival", "0:ground end"}));
}

TEST_F(StoryEvents, BattlePredicatesLookAtTheWholeListOrAtTheFirstThree) {
    static spwsflotta list[5] = {};
    for (int k = 0; k < 5; ++k) {
        list[k].tulaj = k + 1;
        list[k].flotta = 10 + k;
        list[k].flottaErtek = 100 + k;
    }
    SpWarKiNyert = 4;
    install_block(ST_FAMILY_BEGIN, [] {
        EXPECT_EQ(st_SpWarPart(0), 1);
        EXPECT_EQ(st_SpWarPart(104), 5); // anywhere in the battle
        EXPECT_EQ(st_SpWarPart(999), 0);
        EXPECT_EQ(st_SpWarPartID(12), 3);
        EXPECT_EQ(st_SpWarPartID(13), 0); // the fourth fleet is not looked at
        EXPECT_EQ(st_SpWarPartTulaj(3), 3);
        EXPECT_EQ(st_SpWarPartTulaj(4), 0);
        EXPECT_TRUE(st_SpWarWin(103));
        EXPECT_TRUE(st_SpWarLose(100));
        testsupport::trace(0, "checked");
    });
    Story_SpaceBattleFinished(list, 5, true);
    EXPECT_EQ(story_trace(), (std::vector<std::string>{"0:checked"}));
    // A battle of two fleets has no third.
    list[2].flotta = 77;
    st_TestBlocks[ST_FAMILY_BEGIN].clear();
    install_block(ST_FAMILY_BEGIN, [] {
        EXPECT_EQ(st_SpWarPartID(77), 0);
        EXPECT_EQ(st_SpWarPartID(11), 2);
    });
    Story_SpaceBattleFinished(list, 2, true);
    EXPECT_EQ(SpWarYouWasInBattle, 1); // empire 1, the player, took part
}

TEST_F(StoryEvents, TheEngineKeepsItsOwnCopyOfAnUnseenBattlesFleets) {
    listen();
    {
        spwsflotta list[2] = {};
        list[0].flottaErtek = 555;
        list[1].tulaj = 3;
        Story_SpaceBattleFinished(list, 2, false);
        list[0].flottaErtek = 0; // the battle's records go before the tick ends
    }
    install_block(ST_FAMILY_BEGIN, [] {
        if (st_SpWarPart(555) == 1) testsupport::trace(0, "found");
    });
    Story_SpaceBattleFinishedCheck();
    EXPECT_EQ(story_trace(), (std::vector<std::string>{"15:event 3", "0:found"}));
    EXPECT_EQ(SpWarYouWasInBattle, 0);
}

TEST_F(StoryEvents, Story108HandsTheBattleStartOverAsAnArrival) {
    listen();
    const int escort = fleet(2, 1082), trader = fleet(9, 1081, 150, 150);
    FlottaMozgat(escort, 2, 2, float(trader), 0);
    st_lSetToTrue(1081);
    StoryAdat.BattleHitBonus = 5;
    StoryUrharcViszony[4] = 1;
    SpWarHanyFlotta = 2;
    spFlottak[1] = {int16_t(escort), 1, 0};
    spFlottak[2] = {int16_t(trader), 2, 0};
    Story_SpaceBattleStarted();
    EXPECT_EQ(Story_SpWarTiltas, 1);
    EXPECT_EQ(StoryAdat.BattleHitBonus, 0);
    EXPECT_EQ(StoryUrharcViszony[4], 0);
    EXPECT_EQ(Flottak[escort].fMozgasTipus, 0);
    EXPECT_TRUE(story_trace().empty()); // no start event and no check
    Story_FleetArrivedCheck();
    EXPECT_EQ(story_trace(), (std::vector<std::string>{"15:event 0"}));
    EXPECT_EQ(ErkezettFlotta, 1082);
    EXPECT_EQ(ErkezettFlottaNumber, escort);
    EXPECT_EQ(FleetArrivedCel, trader);
    // Any other battle start is an event of its own.
    st_lSetToFalse(1081);
    story_trace().clear();
    Story_SpaceBattleStarted();
    EXPECT_EQ(Story_SpWarTiltas, 0);
    EXPECT_EQ(story_trace(), (std::vector<std::string>{"15:event 1"}));
}

TEST_F(StoryEvents, AGroundBattleLeftWithoutBuildingsIsTheAttackersAndAHeldPlanetIsNoEnd) {
    listen();
    const int f = fleet(1, 301);
    Story_GroundBattleStarted(f, 2);
    EXPECT_EQ(StoryAdat.GroundBattleOldOwner, 2);
    EXPECT_EQ(GrWarFlottaAzon, 301);
    // The attacker won but the owner is unchanged: no event.
    EpuletNew(2, 2, true, 0, 0, 0);
    Story_GroundBattleFinishedSave(f, 2, true);
    Story_GroundBattleFinishedCheck();
    EXPECT_EQ(story_trace(), (std::vector<std::string>{"15:event 2"}));
    // No buildings left: the attacker's, against the owner at the start.
    for (int s = 1; s <= HanyEpuletLefoglalva[2]; ++s)
        if (Epuletek[2][s].eTipus) EpuletDelete(2, s);
    Bolygok[2].pTulaj = 0;
    Story_GroundBattleFinishedSave(f, 2, false);
    Story_GroundBattleFinishedCheck();
    EXPECT_EQ(GrWarAttackerWin, 1);
    EXPECT_EQ(GrWarBolygoRegiTulaj, 2);
    EXPECT_EQ(story_trace().back(), "15:event 4");
    // The quiet switch silences the start hook.
    StoryAdat.GroundStartQuiet = 1;
    Story_GroundBattleStarted(f, 3);
    EXPECT_EQ(GrWarBolygo, 2);
}

TEST_F(StoryEvents, AMessageKindIsReportedReadOnce) {
    listen();
    Story_MessageMegnezes(44);
    Story_MessageMegnezes(44);
    Story_MessageSelected(45, 1); // answered or expired kinds are not read ones
    Story_MessageElevules(46);
    EXPECT_EQ(story_trace(), (std::vector<std::string>{"15:event 9", "15:event 6", "15:event 7"}));
    EXPECT_EQ(OlvasasVodor.Azonositok(), std::vector<int32_t>{44});
}

// In a network game what a player does on his own screen (answers a message, lets it lapse, reads it, opens a part
// of it, uses a device) runs no story check on his peer: a story queued to start (as the host's record 101 queues
// a network mode) starts on no peer before the others. The answer and the lapse go out as records, and their
// replay on the game tick, alike on every peer, is where the stories see them and the queued story starts.
TEST_F(StoryEvents, InANetworkGameAPlayersOwnMessageActionsStartNoQueuedStoryOnHisPeerAlone) {
    MultiPlayerMode = true;
    StartStory(15, false);
    Multi_SendLog.clear();
    Story_MessageSelected(45, 1);
    Story_MessageElevules(46);
    Story_MessageMegnezes(44);
    Story_LetiltasCheck(47, 2);
    Story_PlayerSpecial(17, 3);
    EXPECT_FALSE(st_Story(15, 0)) << "the queued story started on this peer alone";
    EXPECT_EQ(StartVodor.count, 1);
    ASSERT_EQ(Multi_SendLog.size(), 2u);
    EXPECT_EQ(Multi_SendLog[0].type, MULTI_STORY_ANSWER);
    testsupport::Bytes answer = testsupport::i32(45);
    testsupport::append(answer, testsupport::i32(1));
    EXPECT_EQ(Multi_SendLog[0].data, answer);
    EXPECT_EQ(Multi_SendLog[1].type, MULTI_STORY_EXPIRED);
    EXPECT_EQ(Multi_SendLog[1].data, testsupport::i32(46));

}

// The replay of another player's answer or lapse, alike on every peer: the stories see it as his, and the story
// queued to start starts there.
TEST_F(StoryEvents, AnotherPlayersAnswerOrLapseReplayedIsSeenAsHisAndStartsTheQueuedStory) {
    using testsupport::i32;
    const struct {
        const char* what;
        testsupport::Bytes record;
        bool (*seen)();
    } cases[] = {
        {"an answer", testsupport::record(MULTI_STORY_ANSWER, 2, {i32(45), i32(1)}), [] { return st_Message(45, 1); }},
        {"a lapse", testsupport::record(MULTI_STORY_EXPIRED, 2, {i32(46)}), [] { return st_Elevul(46); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        MultiPlayerMode = true;
        StartStory(15, false);
        testsupport::replay_turn({c.record});
        static bool (*seen)();
        static int seen_from;
        seen = c.seen;
        seen_from = 0;
        install_block(ST_FAMILY_EVERY, [] {
            if (seen()) seen_from = Story_MessageEmpire;
        });
        MULTIGET_Story();
        EXPECT_EQ(seen_from, 2) << "the stories saw it, as empire 2's";
        EXPECT_EQ(Story_MessageEmpire, EN) << "and the message is the own empire's again";
        EXPECT_TRUE(st_Story(15, 0)) << "the queued story started";
        EXPECT_EQ(StartVodor.count, 0);
    }
}

TEST_F(StoryEvents, PredicatesMatchTheirEventAndZeroMatchesAnyWhereTheyAllowIt) {
    struct Case {
        const char* name;
        void (*raise)();
        bool (*ask)();
        bool expected;
    } cases[] = {
        {"special any data", [] { Story_Special(17, 5, 6); }, [] { return st_Special(17, 0, 0, 0); }, true},
        {"special type 0", [] { Story_Special(17, 5, 6); }, [] { return st_Special(0, 0, 0, 0); }, false},
        {"special data", [] { Story_Special(17, 5, 6); }, [] { return st_Special(17, 5, 7, 0); }, false},
        {"answer", [] { Story_MessageSelected(3, 2); }, [] { return st_Message(3, 2); }, true},
        {"answer 0 is no wildcard", [] { Story_MessageSelected(3, 2); }, [] { return st_Message(3, 0); }, false},
        {"expiry any", [] { Story_MessageElevules(3); }, [] { return st_Elevul(0); }, true},
        {"part any", [] { Story_LetiltasCheck(3, 4); }, [] { return st_Letilt(3, 0); }, true},
        {"old part", [] { Story_LetiltasCheck(3, 4); }, [] { return st_oldLetilt(3, 4); }, false},
        {"diplomacy", [] { Story_Diplomacy_Special(8, 2); }, [] { return st_Diplomacia(8, 0); }, true},
        {"radar planet", [] { Story_ArrivedToRadarRangeBolygo(4); }, [] { return st_RangeB(0); }, true},
        {"wrong event", [] { Story_MessageElevules(3); }, [] { return st_Message(3, 0); }, false},
    };
    static bool (*ask)();
    static bool answer;
    install_block(ST_FAMILY_BEGIN, [] { answer = answer || ask(); });
    for (const Case& c : cases) {
        ask = c.ask;
        answer = false;
        c.raise();
        EXPECT_EQ(answer, c.expected) << c.name;
        EXPECT_FALSE(c.ask()) << c.name; // outside the event's check
    }
}

TEST_F(StoryEvents, ASpyResultIsTheStorysOnlyWhenAStoryTookItOver) {
    StoryKuldetes[2] = 1601;
    install_block(ST_FAMILY_BEGIN, [] {
        if (st_KemSiker(1601) && KemkedesCel == 4) KemkedesValasz = 1;
    });
    EXPECT_TRUE(StoryEredmenyKemSikeres(1, 3, 16, 2, 4, 0));
    EXPECT_EQ(KemkedesValasz, 1);
    EXPECT_FALSE(StoryEredmenyKemSikeres(1, 3, 16, 2, 5, 0)); // nobody reacted
    EXPECT_EQ(KemkedesValasz, 0);
    EXPECT_FALSE(StoryEredmenyKemElkapasa(1, 3, 16, 2, 4, 0));
    EXPECT_EQ(KemkedesTipus, 1);
}

TEST_F(StoryEvents, InMultiplayerASpyReportRaisesNothing) {
    listen();
    MultiPlayerMode = true;
    Story_KemEsemeny();
    Story_Special(3);
    MultiPlayerMode = false;
    Story_KemEsemeny();
    EXPECT_EQ(story_trace(), (std::vector<std::string>{"15:event 15"}));
}

TEST_F(StoryEvents, APeerMayStartOnlyTheMultiplayerModesWithAFourByteId) {
    using testsupport::i32;
    using testsupport::record;
    testsupport::LogCapture log;
    testsupport::replay_turn({
        record(101, 2, {i32(1006)}),
        record(101, 2, {i32(906)}),               // a developer story: ignored
        record(101, 2, {i32(406)}),               // every player's death: ignored
        record(101, 2, {testsupport::Bytes{0xe9, 0x03}}), // two bytes: dropped
        record(105, 2, {i32(1)}),                 // sent by nobody: taken and ignored
        record(102, 3, {i32(10031)}),
    });
    static int special_empire, special_value;
    install_block(ST_FAMILY_EVERY, [] {
        if (st_Special(15, 0, 0, 0)) {
            special_empire = SpecialData1;
            special_value = SpecialData2;
        }
    });
    MULTIGET_Story();
    Story_Check(true);
    EXPECT_TRUE(st_Story(1006, 0));
    EXPECT_FALSE(st_Story(906, 0) || st_Story(406, 0));
    EXPECT_EQ(StartVodor.count, 0);
    EXPECT_EQ(special_empire, 3);
    EXPECT_EQ(special_value, 10031);
    EXPECT_EQ(Multi_GetNextTipus(101, 109), -1);
    EXPECT_EQ(log.count("may not be started"), 2);
}

TEST_F(StoryEvents, ScriptHelpers) {
    Nehezseg = 3;
    EXPECT_EQ(st_Diff(1, 2, 3, 4), 3);
    Nehezseg = 0;
    EXPECT_EQ(st_Diff(1, 2, 3, 4), 4);
    EXPECT_EQ(st_tav(0, 0, 3, 4), 5);
    EXPECT_EQ(st_tav(0, 0, 1, 1), 1);
    float x = 0, y = 0;
    make_point_in_dist(&x, &y, 0, 0, 10, 0, 4);
    EXPECT_FLOAT_EQ(x, 4);
    make_point_in_dist(&x, &y, 1, 1, 1, 1, 4); // no direction: stays
    EXPECT_FLOAT_EQ(x, 1);
    const double before = Money[1];
    st_AddMoney(250, 0); // an empire below 1 is the player
    EXPECT_GT(Money[1], before);
    Talalmanyok[20].rProjectAllapot[1] = 3;
    Talalmanyok[20].rNeeded[1] = 19;
    Talalmanyok[19].rProjectAllapot[1] = 4;
    EXPECT_FALSE(st_TalalmanyAdhato(20, -1));
    Talalmanyok[19].rProjectAllapot[1] = 5;
    EXPECT_TRUE(st_TalalmanyAdhato(20, -1));
    EXPECT_TRUE(st_TalalmanyNincsMeg(19 + 1, 1));
    EXPECT_FALSE(st_TalalmanyNincsMeg(19, 1));
    EXPECT_EQ(st_BolygoErtek(1), Bolygok[1].pLakossag);
    EXPECT_EQ(st_BolygoErtek(0), 0);
}

} // namespace
