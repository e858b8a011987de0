// The legacy run time: the tick scheduler (pumped directly), the main loop and its screen changes (run headless
// on a legacy thread by the test host), and the start-up and shut-down.
#include "sources_base/design/design_screen.h"
#include "sources_base/menus/irc_screen.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/keldra_socket.h"
#include "sources_base/network/multi_ping.h"
#include "sources_base/research/research_screen.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/qtv_toolbar.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"

#include "sources_base/colony/colony_autobuild.h"
#include "sources_base/colony/colony_economy.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/diplomacy/diplomac.h"
#include "sources_base/diplomacy/diplomac_screen.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_tick.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/information/info_charts.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/menus/scenario_panel.h"
#include "sources_base/messages/messages.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/scenario/scenario_list.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/sound/soundenginemain.h"
#include "sources_base/sound/speech.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_scripts.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_texts.h"
#include "sources_new/main.h"
#include "sources_new/qtvscreen.h"
#include "tests/support/colony_terrain.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_textures.h"
#include "tests/support/ground_battle.h"
#include "tests/support/legacy_host.h"
#include "tests/support/legacy_world.h"
#include "tests/support/log_capture.h"
#include "tests/support/story_world.h"
#include "tests/support/user_data_folder.h"
#include "tests/support/world_hash.h"

#include "sources_base/space_battle/spwc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::LegacyHost;

// What the tests' hooks in the network poll and the story checks noted, oldest first.
std::vector<std::string> scheduler_trace;

// The noted steps from the first one with this name on.
std::vector<std::string> trace_from(const char* first) {
    const auto at = std::find(scheduler_trace.begin(), scheduler_trace.end(), first);
    return std::vector<std::string>(at, scheduler_trace.end());
}

// ---------------------------------------------------------------------------------------------------------------
// Tick scheduler

class Scheduler : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        // The network poll is noted among the passes, so that their order shows where it runs.
        scheduler_trace.clear();
        SocketHandleProc_Hook = [] { scheduler_trace.emplace_back("SocketHandleProc"); };
        clock.set(100000);
        OldIdo = OldIdo2 = 100000;
        EN = 1;
        PlayerFaj[1] = 1;
        AktKep = 2;
        SingleStartGame();
        SetIdoSpeed(1, false);
        // The game starts on day 1 of month 1, whose autosave forgets the time that passed: no catch-up to count.
        OptionsKellAutoSave = false;
        // Just past the boundaries, so that each further 50 ms makes exactly one tick.
        clock.advance(1);
    }
    void TearDown() override { Legacy_ResetAll(); }

    // The turn steps run since the set-up: each replays a turn of the local game.
    static int turn_steps() { return Multi_ido - 10; }
    // The strategic ticks run since the set-up: each turns the planets' orbit by IdoSpeedSzorzo / 1500.
    static int strategic_ticks() { return int(std::lround(StarmapPlanetKering * 1500.0f / float(IdoSpeedSzorzo))); }

    void run_ticks(int n) {
        for (int i = 0; i < n; ++i) {
            clock.advance(50);
            FRISSITES();
        }
    }

    // Planet 1 of empire 1 with a finished small house at 10 % damage (1000 points), repaired 1 point a step.
    static void own_planet_with_damaged_house() {
        Bolygok[1].pTulaj = 1;
        EpuletNew(1, 2, true, 0, 0, 10);
        BolygoMennyiTuzoltosag[1] = 1;
    }
    // Whether an all-planets economy pass ran since the last question: each one sets every planet's fire-brigade
    // capacity to at least 1.
    static bool economy_ran() {
        const bool ran = BolygoMennyiTuzoltosag[200] == 1;
        BolygoMennyiTuzoltosag[200] = 0;
        return ran;
    }

    testsupport::FakeClock clock;
};

TEST_F(Scheduler, AStallOfTwoSecondsCatchesUpNineTicksAnd49SubTicks) {
    clock.advance(1999);
    FRISSITES();
    EXPECT_EQ(strategic_ticks(), 9);
    EXPECT_EQ(TutorialCounter, 49);
    EXPECT_EQ(Counter, 9);
    EXPECT_EQ(AktIdo - OldIdo, 50);
    EXPECT_EQ(AktIdo - OldIdo2, 10);
    EXPECT_EQ(Ido, 9);
}

TEST_F(Scheduler, ATickRunsOnlyOnceMoreThan50msHavePassed) {
    clock.set(100000);
    FRISSITES();
    clock.advance(49);
    FRISSITES();
    EXPECT_EQ(strategic_ticks(), 0);
    clock.set(100050);
    FRISSITES();
    EXPECT_EQ(strategic_ticks(), 0);
    clock.set(100051);
    FRISSITES();
    EXPECT_EQ(strategic_ticks(), 1);
}

TEST_F(Scheduler, ANestedPumpRunsNothing) {
    // A pump from inside the tick's own network poll (as a wait inside it would) finds the scheduler busy.
    SocketHandleProc_Hook = [] {
        scheduler_trace.emplace_back("SocketHandleProc");
        FRISSITES();
    };
    run_ticks(1);
    EXPECT_EQ(TutorialCounter, 5);
    EXPECT_EQ(strategic_ticks(), 1);
    const auto polls = std::count(scheduler_trace.begin(), scheduler_trace.end(), "SocketHandleProc");
    EXPECT_EQ(polls, 2); // the outer pump's poll and its turn step
}

TEST_F(Scheduler, APausedColonyScreenRunsTheEconomyEvery60Ticks) {
    IdoPause = true;
    AktKep = 3;
    own_planet_with_damaged_house();
    run_ticks(59);
    EXPECT_FALSE(economy_ran());
    run_ticks(1);
    EXPECT_TRUE(economy_ran());
    run_ticks(59);
    EXPECT_FALSE(economy_ran());
    run_ticks(1);
    EXPECT_TRUE(economy_ran());
    // Recounts only: no daily step and no repair while the clock stands still.
    EXPECT_EQ(Bolygok[1].pAutoBuildOsszegyultPrioritas, 0);
    EXPECT_EQ(Epuletek[1][1].eDamage, 1000);
    EXPECT_EQ(strategic_ticks(), 0);
    EXPECT_EQ(turn_steps(), 120); // the turn step goes on
    EXPECT_EQ(TutorialCounter, 600);        // and so do the sub-ticks
    EXPECT_EQ(Ido, 0);
}

TEST_F(Scheduler, APausedGameOnOtherScreensRunsNoModule) {
    IdoPause = true;
    run_ticks(120);
    EXPECT_FALSE(economy_ran());
    EXPECT_EQ(gvalue, 0); // the ground battles' driver did not run
    EXPECT_EQ(Counter, 120);
}

TEST_F(Scheduler, ScreenBans) {
    MaxPlayerek = 1; // contacts of the local player
    run_ticks(1);
    EXPECT_FALSE(KepernyokLetiltva[6]);
    MaxPlayerek = 0;
    run_ticks(1);
    EXPECT_TRUE(KepernyokLetiltva[6]);
    // A player of race 5 has diplomacy, espionage and trade banned.
    MaxPlayerek = 1;
    PlayerFaj[EN] = 5;
    run_ticks(1);
    EXPECT_TRUE(KepernyokLetiltva[6]);
    EXPECT_TRUE(KepernyokLetiltva[7]);
    EXPECT_TRUE(KepernyokLetiltva[8]);
    // The pump never lifts bans 7 and 8.
    PlayerFaj[EN] = 1;
    run_ticks(1);
    EXPECT_FALSE(KepernyokLetiltva[6]);
    EXPECT_TRUE(KepernyokLetiltva[7]);
    EXPECT_TRUE(KepernyokLetiltva[8]);
    // With the galaxy map banned the contact list is not asked.
    KepernyokLetiltva[2] = true;
    KepernyokLetiltva[6] = true;
    run_ticks(1);
    EXPECT_TRUE(KepernyokLetiltva[6]);
    KepernyokLetiltva[2] = false;
    TradeEngedelyezve = false;
    SpyEngedelyezve = true;
    DiplomaciaEngedelyezve = false;
    run_ticks(1);
    EXPECT_TRUE(KepernyokLetiltva[6]);
    EXPECT_TRUE(KepernyokLetiltva[8]);
}

TEST_F(Scheduler, ADayChangeRunsTheDailyPassesInOrder) {
    own_planet_with_damaged_house();
    Ido = 299; // day 6; the next tick reaches day 7, which runs the economy
    Nap = OldNap = 6;
    // Empire 2, a computer empire without planets, counts down once a day in the relations pass.
    BirodalomEl[2] = 1;
    PlayerKi[2] = 2;
    BirodalomVisszaSzamlalas[2] = 100;
    // The daily economy pass (the planet's autobuild priority grew) and the relations (empire 1's planet counted)
    // have run when the computer players, the espionage pass and the computers' diplomacy come next.
    static int32_t priority_at_mi, planets_at_mi;
    priority_at_mi = planets_at_mi = -1;
    MoneyTeruletCsuszka[2][1] = 0;
    DiplomaciaEngedelyezve = true;
    // The trade's story offer draws on stream 11: the first story event of the tick sees whether it has run.
    static uint32_t trade_stream_at_start;
    trade_stream_at_start = RandSeed[11];
    // The story events of the tick are noted in the order the stories heard of them.
    st_TestBlocks[ST_FAMILY_EVERY].push_back([] {
        if (st_Special(13, 0, 0, 0)) {
            priority_at_mi = Bolygok[1].pAutoBuildOsszegyultPrioritas;
            planets_at_mi = BirodalomHanyBolygo[1];
            scheduler_trace.emplace_back(RandSeed[11] != trade_stream_at_start ? "trade offer drawn"
                                                                               : "no trade offer yet");
            scheduler_trace.emplace_back("story: invention");
        }
        if (st_Daily()) scheduler_trace.emplace_back("story: day");
        if (st_Elevul(0)) scheduler_trace.emplace_back("story: expired");
    });
    // An expired message: the message tick shows in the log as the story's notice of it.
    UzenetekSzama = 1;
    Uzenetek[0].Fajta = 3;
    Uzenetek[0].Lejarat = 1;
    // Empire 2's research was given to it meanwhile: the research tick completes it, which the story hears of.
    ResearchAktFejlesztett[2] = 20;
    Talalmanyok[20].rProjectAllapot[2] = 5;
    run_ticks(1);
    EXPECT_EQ(priority_at_mi, 1);
    EXPECT_EQ(planets_at_mi, 1);
    EXPECT_EQ(BirodalomVisszaSzamlalas[2], 99);
    EXPECT_EQ(MoneyTeruletCsuszka[2][1], 80.0); // the computer's turn set the budget of planetless empire 2
    EXPECT_EQ(DiplomaciaMikorHivtaUtoljara[1][2], 1); // the computer diplomacy counted the day
    // The buildings' pass (the fire brigades' repair) runs between the design module and the colonies' tick.
    const std::vector<std::string> expected = {
        "trade offer drawn",
        "story: invention", "story: day",
        "story: expired",
        "SocketHandleProc",
    };
    EXPECT_EQ(trace_from("trade offer drawn"), expected);
    EXPECT_EQ(InfoOldHonap, Honap); // the charts took their sample
    EXPECT_EQ(Nap, 7);
    // Day 8 has no economy pass.
    Ido = 349;
    run_ticks(1);
    EXPECT_EQ(Bolygok[1].pAutoBuildOsszegyultPrioritas, 1);
    EXPECT_EQ(BirodalomVisszaSzamlalas[2], 98);
}

TEST_F(Scheduler, ComputerPlayersSwitchedOffSkipTheirDailyTurnAndDiplomacy) {
    DebugData[DEBUG_AI_OFF] = 1; // the developer file's "ai" = 0
    BirodalomEl[2] = 1;
    PlayerKi[2] = 2;
    BirodalomVisszaSzamlalas[2] = 100;
    Ido = 299;
    Nap = OldNap = 6;
    MoneyTeruletCsuszka[2][1] = 0;
    DiplomaciaEngedelyezve = true;
    run_ticks(1);
    EXPECT_EQ(MoneyTeruletCsuszka[2][1], 0.0); // no computer turn set its budget
    EXPECT_EQ(DiplomaciaMikorHivtaUtoljara[1][2], 0); // nor did the computer diplomacy run
    EXPECT_EQ(BirodalomVisszaSzamlalas[2], 99); // the relations ran
}

TEST_F(Scheduler, MultiplayerTurnStepEveryFourthUnitUnlessABattleRuns) {
    MultiPlayerMode = true;
    SuperVisor = true;
    Multiplayer_speed = 4;
    IdoSpeedSzorzo = 4;
    Ido = 0;
    run_ticks(8); // Ido / 4 runs 1 .. 8
    EXPECT_EQ(turn_steps(), 2);
    EXPECT_EQ(last_synch, 16); // the first turn step (at time 16) started the synchronisation clock
    EXPECT_EQ(Ido, 32);
    Ido = 36; // 9: not a multiple of 4, and a battle keeps the date still
    __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ = 1;
    run_ticks(8);
    EXPECT_EQ(turn_steps(), 2 + 8);
    EXPECT_EQ(last_synch_spwar, 8); // every battle tick counts towards the host's next request
    EXPECT_EQ(Ido, 36);
}

TEST_F(Scheduler, AWaitForTurnDataStopsGameTicks) {
    SocketBlock = true;
    clock.advance(1000);
    FRISSITES();
    EXPECT_EQ(strategic_ticks(), 0);
    EXPECT_EQ(TutorialCounter, 49);
    EXPECT_EQ(turn_steps(), 1);
    EXPECT_EQ(Counter, 0);
}

TEST_F(Scheduler, AnAbortingNetworkEndsThePumpAfterItsPoll) {
    SocketHandleProc_Hook = [] {
        scheduler_trace.emplace_back("SocketHandleProc");
        SocketProcessAbortive = true;
    };
    const int32_t before = AktIdo;
    clock.advance(300);
    FRISSITES();
    EXPECT_EQ(scheduler_trace, std::vector<std::string>{"SocketHandleProc"});
    EXPECT_EQ(AktIdo, before);
}

TEST_F(Scheduler, ATransitionFreezesSinglePlayerTimeButNotMultiplayer) {
    Atlepes = true;
    run_ticks(3);
    EXPECT_EQ(Counter, 0);
    EXPECT_EQ(strategic_ticks(), 0);
    MultiStartGame(false); // a network game, whose first turns need no data
    run_ticks(3);
    EXPECT_EQ(Counter, 0);
    EXPECT_EQ(strategic_ticks(), 3);
}

TEST_F(Scheduler, ShownBattlesStopTheDateWhileTheBattlesGoOn) {
    AktKep = 11;
    ASSERT_TRUE(spw[0].InitSpaceWar());
    spw[0].aktiv = true;
    run_ticks(2);
    EXPECT_EQ(Ido, 0);
    EXPECT_EQ(spw[0].lepesSzamlalo, 2 * IdoSpeedSzorzoBattle);
    EXPECT_EQ(gvalue, 0);
    AktKep = 3;
    AktPlanet = 4;
    testsupport::set_ground_battle(4, true);
    own_planet_with_damaged_house();
    run_ticks(1);
    EXPECT_EQ(Ido, 0);
    EXPECT_EQ(Epuletek[1][1].eDamage, 1000 - IdoSpeedSzorzo); // the fire brigades still repair
    EXPECT_EQ(gvalue, 1);
    testsupport::set_ground_battle(4, false);
    run_ticks(1);
    EXPECT_EQ(Ido, 1);
}

TEST_F(Scheduler, TheHostPingsEvery111Units) {
    MultiPlayerMode = true;
    SuperVisor = true;
    DEBUGX = true;
    IdoSpeedSzorzo = 1;
    Ido = 110;
    const int32_t before = LastPingID;
    run_ticks(2); // 111 pings, 112 does not
    EXPECT_EQ(LastPingID, before + 1);
    EXPECT_STREQ(Szovegek[7], "Ping sent");
    EXPECT_EQ(SzovegSzin[7], 7);
    EXPECT_TRUE(Szovegek[6].IsEmpty());
}

TEST_F(Scheduler, AdjustingAfterATransitionSkipsTheLostTime) {
    Atlepes = true;
    clock.advance(1234);
    FRISSITES_IGAZIT();
    EXPECT_TRUE(scheduler_trace.empty()); // no network poll: no pass ran
    EXPECT_GT(AktIdo - OldIdo, 0);
    EXPECT_LE(AktIdo - OldIdo, 50);
    EXPECT_GT(AktIdo - OldIdo2, 0);
    EXPECT_LE(AktIdo - OldIdo2, 10);
    EXPECT_EQ((OldIdo2 - 100000) % 10, 0); // the sub-tick phase is kept
    // Outside a transition, or in multiplayer, it leaves the clocks alone.
    Atlepes = false;
    const int32_t old = OldIdo;
    clock.advance(500);
    FRISSITES_IGAZIT();
    EXPECT_EQ(OldIdo, old);
}

// The local player's invention completes in the research tick, which slows the game to its first speed before the
// story tick of the same tick: a story counter running before the tick counts the time the date advanced by, not the
// slowed factor; one that the invention's story check starts, after the date step, counts the slowed factor.
TEST_F(Scheduler, AStoryCounterCountsTheDatesStepThoughTheTickSlowedTheGameBeforeIt) {
    testsupport::install_block(ST_FAMILY_BEGIN, [] {
        if (st_Special(13, 0, 0, 0)) st_szStart(9, 10);
    });
    SetIdoSpeed(3, false);
    ASSERT_EQ(IdoSpeedSzorzo, 16);
    st_szStart(7, 10);
    const int k = st_szSearch(7);
    ASSERT_GT(k, 0);
    const int32_t counter = sSzamlalok[k].ido, date = Ido;
    ResearchAktFejlesztett[EN] = 20;
    Talalmanyok[20].rProjectAllapot[EN] = 5;
    run_ticks(1);
    ASSERT_EQ(Talalmanyok[20].rProjectAllapot[EN], 5);
    ASSERT_EQ(IdoSpeedSzorzo, 1) << "the invention slowed the game";
    EXPECT_EQ(Ido - date, 16);
    EXPECT_EQ(counter - sSzamlalok[k].ido, 16);
    const int started = st_szSearch(9);
    ASSERT_GT(started, 0) << "the invention's check";
    EXPECT_EQ(sSzamlalok[started].ido, 500 - 1);
    run_ticks(1);
    EXPECT_EQ(Ido - date, 17);
    EXPECT_EQ(counter - sSzamlalok[k].ido, 17);
    EXPECT_EQ(sSzamlalok[started].ido, 500 - 2);
}

TEST_F(Scheduler, TheDateStepAdvancesTimeAndDate) {
    Ido = DatumToIdo(2327, 12, 30, 49);
    IdoSpeedSzorzo = 1;
    FRISSIT_Datum();
    EXPECT_EQ(Ev, 2328);
    EXPECT_EQ(Honap, 1);
    EXPECT_EQ(Nap, 1);
    EXPECT_EQ(Ido2, 1);
}

// ---------------------------------------------------------------------------------------------------------------
// Main loop

class MainLoop : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        // Planets with a surface and a race for the local player, as every game has: the galaxy map builds its
        // scene and its info models from them.
        for (int p = 1; p <= HanyBolygo; ++p) Bolygok[p].pFelszin = 1;
        PlayerFaj[EN] = 1;
        host = std::make_unique<LegacyHost>();
        ASSERT_EQ(host->init(), 1);
        ASSERT_TRUE(host->frame());
    }
    void TearDown() override {
        host.reset();
        Legacy_ResetAll();
    }
    // Requests a screen between frames (the legacy thread is parked) and runs the frame that takes it.
    void go_to(int screen, int planet = 0) {
        Main_NemKellZoom = true; // leaving the main menu: no zoom-out, whose frames would take two seconds
        AktKepKell = screen;
        AktPlanetKell = planet;
        ASSERT_TRUE(host->frame());
    }
    // A click on a common zone of the chrome (act-once zones), then the frames of the release wait, after which the
    // loop waits for the next action again.
    void click(int slot) {
        AktIkonKell = slot;
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(host->frame());
    }
    // A line on log channel 2 leaves its file open (in the host's working folder).
    void open_a_log_file() {
        DebugData[DEBUG_LOG_OFF] = 0;
        DebugData[DEBUG_SINGLELOG] = 1;
        UniLog(0, 2, "line");
        ASSERT_NE(LogFiles[2], nullptr);
    }

    // Pictures the legacy side asks for, and how often.
    testsupport::FakeTextures textures;
    std::unique_ptr<LegacyHost> host;
};

TEST_F(MainLoop, TheFirstPassEntersTheMainMenu) {
    // Entered once (the scenario list loads on entry), its zones defined after the entry, its scene drawn.
    EXPECT_TRUE(ScenarioListLoaded);
    EXPECT_GE(ScenarioListMut, 1); // the skirmish entry at least
    EXPECT_EQ(MouseSzoveg[21 + 30].szelesseg, 87); // the scenario panel's start button (zone 21) among the zones
    EXPECT_EQ(MouseSzovegSzam, 39);
    EXPECT_TRUE(Mode_Main);
    EXPECT_TRUE(MainElindult);
    EXPECT_TRUE(ScenarioListLoaded); // not left
    EXPECT_EQ(AktKep, 15);
    EXPECT_EQ(OldKep, 15);
    EXPECT_FALSE(Atlepes);
    EXPECT_FALSE(Belep);
}

TEST_F(MainLoop, AScreenChangeLeavesUnloadsLoadsAndEnters) {
    go_to(5);
    EXPECT_FALSE(ScenarioListLoaded); // the main menu was left, its list freed
    EXPECT_EQ(textures.count("screen\\DESIGN_X.BMP"), 1);
    EXPECT_TRUE(Kepek[19].loaded);
    EXPECT_EQ(DesignElottiKep, 15); // the design screen was entered from the main menu
    EXPECT_EQ(MouseSzovegSzam, 86);  // and set up its zones
    EXPECT_EQ(OldKep, 5);
    go_to(4);
    // The design screen's closing animation draws frames of its own before the research screen is entered.
    for (int i = 0; i < 10 && ResearchElottiKep != 5; ++i) ASSERT_TRUE(host->frame());
    EXPECT_FALSE(desKINYITVA); // the design screen was left
    EXPECT_FALSE(Kepek[19].loaded);
    EXPECT_EQ(ResearchElottiKep, 5); // the research screen was entered from the design screen
    EXPECT_EQ(MouseSzovegSzam, 25);  // and set up its zones
}

TEST_F(MainLoop, RequestingTheCurrentScreenReloadsItsPicturesWithoutLeavingIt) {
    go_to(5);
    DesignElottiKep = 0;
    go_to(5);
    EXPECT_EQ(textures.count("screen\\DESIGN_X.BMP"), 2); // unloaded and loaded again
    EXPECT_TRUE(Kepek[19].loaded);
    EXPECT_EQ(DesignElottiKep, 5) << "entered again from itself";
}

TEST_F(MainLoop, TheColonyScreenIsLeftEvenWhenEnteredAgain) {
    go_to(3, 7);
    EXPECT_EQ(AktPlanet, 7);
    EXPECT_EQ(VisiblePlanet, 7);
    ColonyXStart = 123; // the camera moved on planet 7
    go_to(3, 9);
    EXPECT_EQ(Warfare[6].viewcamera[0], 123) << "the exit stored the old planet's camera";
    EXPECT_EQ(textures.count("screen\\COLONY_X.BMP"), 2); // unloaded and loaded again
    EXPECT_TRUE(Kepek[17].loaded);
    EXPECT_EQ(VisiblePlanet, 9) << "entered for the new planet";
    EXPECT_EQ(AktPlanet, 9);
    EXPECT_EQ(AktKepKell, 0);
    EXPECT_EQ(AktPlanetKell, 0);
    go_to(2); // no planet: the current one stays
    EXPECT_EQ(AktPlanet, 9);
}

TEST_F(MainLoop, ScreenTwelveRunsNothingButFramesGoOn) {
    testsupport::LogCapture log;
    go_to(12);
    EXPECT_FALSE(ScenarioListLoaded);
    qtv_toolbar_initialised = true;
    qtv_finger_cursors[0].keep = 10;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(host->frame());
    EXPECT_EQ(qtv_finger_cursors[0].keep, 7); // the frame drawing ran on each: the finger marks moved on
    // Screen 12 has no functions: no entry (each logs the screen it shows), so no per-frame function either.
    EXPECT_EQ(log.count("screen shown"), 0);
    go_to(2);
    EXPECT_EQ(AktKep, 2);
    EXPECT_EQ(MouseSzovegSzam, 111); // the galaxy map's zones are defined
}

TEST_F(MainLoop, ARequestMadeDuringAnEntryWaitsForTheNextPass) {
    go_to(16, 1);
    // Leaving the chat runs its fade's scheduler passes inside the entry pass of the next screen: a request made
    // there waits.
    static bool made;
    made = false;
    SocketHandleProc_Hook = [] {
        if (!Belep || made) return;
        AktKepKell = 4;
        made = true;
    };
    AktKepKell = 9;
    ASSERT_TRUE(host->frames_until([] { return AktKep == 9 && !Belep; }, 200));
    SocketHandleProc_Hook = nullptr;
    ASSERT_TRUE(made);
    EXPECT_EQ(AktKepKell, 4);
    ASSERT_TRUE(host->frames_until([] { return AktKep == 4; }, 5));
    EXPECT_EQ(AktKepKell, 0);
}

// The chat screen's game list, long enough to scroll: action 41 (a zone in slot 11) moves its first row down by
// one, so the rows moved count the actions.
void long_chat_game_list() {
    ActiveGames.count = 100;
    ActiveGames.games.assign(100, {});
    Irc_games_mut = 0;
}

TEST_F(MainLoop, ACodeRequestedClickActsAsAPressEdgeAndThenWaitsForTheRelease) {
    go_to(16, 1);
    long_chat_game_list();
    Mouse_Szoveg_Set(11, 0, 600, 400, 10, 10, "act once", true, 0);
    MouseSzovegSzam = 11;
    Mouse_Move(0, 0, false);
    AktIkonKell = 41;
    ASSERT_TRUE(host->frame());
    EXPECT_EQ(Irc_games_mut, 1);
    // The two passes after an act-once zone wait for the release and run no screen function.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(host->frame());
    EXPECT_EQ(Irc_games_mut, 1);
    EXPECT_EQ(AktKep, 16);
}

TEST_F(MainLoop, AHeldButtonOverAnOrdinaryZoneActsEveryPass) {
    go_to(16, 1);
    long_chat_game_list();
    Mouse_Szoveg_Set(11, 0, 100, 100, 20, 20, "held", false, 0);
    MouseSzovegSzam = 11;
    Mouse_Move(105, 105, false);
    Mouse_Akt_Gomb = Mouse_Akt_Bal = true;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(host->frame());
    EXPECT_EQ(Irc_games_mut, 3);
}

TEST_F(MainLoop, ARightClickOnTheGalaxyMapOrdersTheSelectedFleet) {
    go_to(2);
    const int f = FlottaNew("F", EN, 0, 250, 250, 0.0f);
    Flottak[f].fHanyHajo = 1;
    Flottak[f].fLathato[EN] = 1;
    StarmapMode = 2;
    AktFleet = f;
    Multi_SendLog.clear();
    Mouse_Move(320, 240, false);
    Mouse_Akt_Gomb = Mouse_Akt_Jobb = true;
    ASSERT_TRUE(host->frame());
    Mouse_Akt_Gomb = Mouse_Akt_Jobb = false;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(host->frame());
    // The map zone took the press: one fleet order, a move, then the wait for the release.
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, MULTI_FLEET_ORDER);
    int32_t fleet = 0, type = 0;
    std::memcpy(&fleet, Multi_SendLog[0].data.data(), 4);
    std::memcpy(&type, Multi_SendLog[0].data.data() + 4, 4);
    EXPECT_EQ(fleet, f);
    EXPECT_EQ(type, 1);
    // Set to 100 by the order, then counted down by the animation ticks of the frames since.
    EXPECT_GT(StarmapLastCommandTime, 50);
    EXPECT_LT(StarmapLastCommandTime, 100);
}

TEST_F(MainLoop, ADraggingScreenKeepsItsZoneUntilTheButtonIsUp) {
    // The chat's game-list scroll bar (action 42) grabs the pointer and sets the first row from its height;
    // another row is put there before each pass, so a pass that ran the action shows.
    go_to(16, 1);
    long_chat_game_list();
    Mouse_Szoveg_Set(12, 0, 100, 200, 20, 20, "drag", false, 0);
    MouseSzovegSzam = 12;
    Mouse_Move(105, 205, false);
    Mouse_Akt_Gomb = Mouse_Akt_Bal = true;
    Irc_games_mut = 10;
    ASSERT_TRUE(host->frame());
    EXPECT_EQ(Irc_games_mut, 60); // ((205 - 100) x 100 + 78) / 157 - 7
    // Off the zone with the button held: no hit test, the zone still acts.
    Irc_games_mut = 10;
    Mouse_Move(300, 300, false);
    ASSERT_TRUE(host->frame());
    EXPECT_EQ(Irc_games_mut, 85); // past the last full page
    // The release acts on the same zone once more; then the drag is over and nothing acts.
    Mouse_Akt_Gomb = Mouse_Akt_Bal = false;
    int passes_acting = 0;
    for (int i = 0; i < 3; ++i) {
        Irc_games_mut = 10;
        ASSERT_TRUE(host->frame());
        passes_acting += Irc_games_mut != 10;
    }
    EXPECT_EQ(passes_acting, 1);
    EXPECT_FALSE(Mouse_Megfogva);
    EXPECT_EQ(AktIkon, 0);
}

TEST_F(MainLoop, ARequestMadeDuringAReleaseWaitIsTakenWithItsPlanet) {
    go_to(16, 1);
    long_chat_game_list();
    Mouse_Szoveg_Set(11, 0, 600, 400, 10, 10, "act once", true, 0);
    MouseSzovegSzam = 11;
    AktIkonKell = 41;
    ASSERT_TRUE(host->frame()); // acts, and the next pass parks in its release wait
    AktKepKell = 4;
    AktPlanetKell = 8;
    // The chat fades out over the frames of its leave.
    ASSERT_TRUE(host->frames_until([] { return AktKep == 4 && !Belep; }, 200));
    EXPECT_EQ(Irc_games_mut, 1); // the screen left ran no more
    EXPECT_EQ(AktPlanet, 8);
    EXPECT_EQ(AktKepKell, 0);
    EXPECT_EQ(AktPlanetKell, 0);
    EXPECT_FLOAT_EQ(IrcKilepesValtozo, 1.0f); // the screen left once, its fade run to the end
    EXPECT_EQ(ResearchElottiKep, 16);
}

TEST_F(MainLoop, AQuitRequestDuringAReleaseWaitEndsTheGame) {
    go_to(4);
    Mouse_Szoveg_Set(5, 0, 600, 400, 10, 10, "act once", true, 0);
    MouseSzovegSzam = 5;
    AktIkonKell = 35;
    ASSERT_TRUE(host->frame());
    open_a_log_file();
    KilepesKell = true;
    EXPECT_FALSE(host->frame());
    EXPECT_TRUE(qtv_finished);
    EXPECT_EQ(LogFiles[2], nullptr); // the log files were closed
}

TEST_F(MainLoop, PauseIconInSinglePlayer) {
    go_to(2);
    IdoPause = false;
    click(2);
    EXPECT_TRUE(IdoPause);
    click(2);
    EXPECT_FALSE(IdoPause);
    // Not on the messages screen, not above 12, not while the time is locked.
    for (int screen : {10, 13, 14}) {
        go_to(screen);
        // The options screen fades out over frames of its own when it is left.
        ASSERT_TRUE(host->frames_until([&] { return AktKep == screen && !Belep && !Atlepes; }, 200));
        const bool before = IdoPause; // the options screen pauses the game while it is shown
        click(2);
        EXPECT_EQ(IdoPause, before) << screen;
    }
    EXPECT_FALSE(IdoPause);
    go_to(2);
    nemlehetidotallitani = 1;
    click(2);
    EXPECT_FALSE(IdoPause);
}

TEST_F(MainLoop, SpeedIconsInSinglePlayer) {
    go_to(2);
    SetIdoSpeed(1, false);
    IdoPause = true;
    click(4); // speed 2
    EXPECT_EQ(IdoSpeed, 2);
    EXPECT_EQ(IdoSpeedSzorzo, 4);
    EXPECT_FALSE(IdoPause);
    // Already running unpaused at that speed: nothing happens.
    IdoSpeedSzorzo = 99;
    click(4);
    EXPECT_EQ(IdoSpeedSzorzo, 99);
    click(5);
    EXPECT_EQ(IdoSpeed, 3);
}

TEST_F(MainLoop, TimeIconsInMultiplayerSendCommands) {
    MultiPlayerMode = true;
    ProgramSebesseg = 4;
    EN = 3;
    IdoPause = false;
    click(5); // speed 3
    click(2);
    ASSERT_EQ(Multi_SendLog.size(), 3u);
    EXPECT_EQ(Multi_SendLog[0].type, 1030);
    EXPECT_EQ(Multi_SendLog[0].empire, 3);
    EXPECT_EQ(Multi_SendLog[0].data, (std::vector<uint8_t>{3, 0, 0, 0}));
    EXPECT_EQ(Multi_SendLog[1].type, 1031);
    EXPECT_EQ(Multi_SendLog[1].data, std::vector<uint8_t>{0});
    EXPECT_EQ(Multi_SendLog[2].type, 1031);
    EXPECT_EQ(Multi_SendLog[2].data, std::vector<uint8_t>{1});
    // The time changes only when the commands come back in the turn data.
    EXPECT_FALSE(IdoPause);
    // Where only the host may change the time, the others send nothing.
    OnlyServerCanModifyTime = true;
    click(2);
    EXPECT_EQ(Multi_SendLog.size(), 3u);
    SuperVisor = true;
    click(3);
    EXPECT_EQ(Multi_SendLog.size(), 5u);
}

TEST_F(MainLoop, AQuitRequestEndsTheGameWithTheExitCommand) {
    open_a_log_file();
    KilepesKell = true;
    EXPECT_FALSE(host->frame());
    EXPECT_EQ(LogFiles[2], nullptr); // the log files were closed
    EXPECT_TRUE(qtv_finished);
    ASSERT_FALSE(host->batches.empty());
    EXPECT_EQ(host->batches.back().back().name, "ExitGame");
}

TEST_F(MainLoop, ClearingTheRunningFlagEndsTheLoopWithTheExitCommand) {
    host->batches.clear();
    EXPECT_EQ(host->terminate(), 0);
    ASSERT_FALSE(host->batches.empty());
    EXPECT_EQ(host->batches.back().back().name, "ExitGame");
    EXPECT_FALSE(host->thread_running());
}

// ---------------------------------------------------------------------------------------------------------------
// Start-up and shut-down

class StartUp : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override {
        argc_ = 0;
        argv_ = nullptr;
        QTV_LOGGING = false;
        Legacy_ResetAll();
    }
    void set_arguments(const std::vector<std::string>& args) {
        storage = args;
        storage.insert(storage.begin(), "qtv");
        pointers.clear();
        for (std::string& s : storage) pointers.push_back(s.data());
        argc_ = int(pointers.size());
        argv_ = pointers.data();
    }
    std::vector<std::string> storage;
    std::vector<char*> pointers;
};

TEST_F(StartUp, LoadArguments) {
    struct Case {
        std::vector<std::string> args;
        const char* config;
        int loaded_slot; // 0: nothing loaded
        int screen;
        const char* refusal = nullptr; // the log's line of a slot refused at start-up
    } cases[] = {
        {{"LOAD3"}, "sound=0\n", 3, 2},
        {{"load3"}, "sound=0\nstartscreen=4\n", 3, 4},
        {{"load0"}, "sound=0\n", 0, 15},
        {{"loadx"}, "sound=0\n", 0, 15},
        {{"load"}, "sound=0\n", 0, 15},
        {{"window", "load2", "Load5"}, "sound=0\n", 5, 2},
        {{}, "sound=0\n", 0, 15},
        // A damaged slot: the main menu with its notice.
        {{"load7"}, "sound=0\n", 0, 15, "Start-up: load7: slot 7 is not loaded: the packed body is cut short"},
        {{"load9"}, "sound=0\n", 0, 15, "Start-up: load9: slot 9 is not loaded: no saved game"}, // no slot file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        Legacy_ResetAll();
        set_arguments(c.args);
        LegacyHost host(100000, c.config);
        // Slots 2, 3 and 5 hold saved games of the years 1002, 1003 and 1005.
        testsupport::UserDataFolder saves;
        for (int slot : {2, 3, 5, 7}) {
            Ev = 1000 + slot;
            LoadSave(slot, "Start", 2);
        }
        std::vector<uint8_t> cut = saves.read("save7.sav");
        cut.resize(cut.size() / 2);
        saves.write("save7.sav", cut);
        Ev = 0;
        host.folder.write("dataraw/text/uzenetanim_1.txt", "\r\n"); // read again after a load
        testsupport::LogCapture log;
        ASSERT_EQ(host.init(), 1);
        // A slot refused at start-up is told in the log once, with why, as well as on the screen.
        EXPECT_EQ(log.count("is not loaded"), c.refusal ? 1 : 0);
        EXPECT_EQ(log.count(c.refusal ? c.refusal : "Start-up: load"), c.refusal ? 1 : 0);
        EXPECT_EQ(AktKep, c.screen);
        EXPECT_TRUE(Atlepes);
        EXPECT_EQ(AktKepKell, 0);
        if (c.loaded_slot) {
            EXPECT_EQ(Ev, 1000 + c.loaded_slot) << "the slot was loaded";
            EXPECT_TRUE(GameStarted && KapcsolatEl);
            EXPECT_EQ(IdoSpeed, 1);
            EXPECT_TRUE(ProgramNowStarting);
        } else {
            EXPECT_TRUE(Ev != 1002 && Ev != 1003 && Ev != 1005 && Ev != 1007) << "no slot was loaded";
        }
        EXPECT_EQ(ScenarioHibaUzenetVolt, c.args == std::vector<std::string>{"load7"} ||
                                              c.args == std::vector<std::string>{"load9"})
            << "the menu's notice";
    }
}

TEST_F(StartUp, TheDemoArgumentMakesTheGamePlayItself) {
    struct Case {
        std::vector<std::string> args;
        bool self_playing;
    } cases[] = {
        {{"demomode"}, true},
        {{"window", "DemoMode"}, true},
        {{"demomode2"}, false},
        {{"demo"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        Legacy_ResetAll();
        set_arguments(c.args);
        LegacyHost host(100000, "sound=0\n");
        ASSERT_EQ(host.init(), 1);
        EXPECT_EQ(SelfPlaying, c.self_playing);
        EXPECT_EQ(AktKep, SCREEN_MAIN_MENU) << "the main menu starts the demo";
    }
}

TEST_F(StartUp, Language) {
    struct Case {
        const char* config;
        const char* file; // a language file present in the working folder, or null
        int lang;
    } cases[] = {
        {"lang=eng\n", nullptr, 1},
        {"lang=FRA\n", nullptr, 2},
        {"lang=spa\n", nullptr, 6},
        {"lang=xyz\n", "data/fra/text.dat", 7}, // an unknown code gives 7 without a probe
        {"lang=none\n", "data/ger/text.dat", 3},
        {"", "data/hun/text.dat", 4}, // no key: "none", so the probe finds the file
        {"", nullptr, 1},
        {"lang = ENG\n", nullptr, 1}, // the name is "lang " and the key is missing: probe, none found
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        Legacy_ResetAll();
        LegacyHost host(100000, std::string("sound=0\n") + c.config);
        if (c.file) host.folder.write(c.file, "text");
        ASSERT_EQ(host.init(), 1);
        EXPECT_EQ(Lang, c.lang);
    }
}

TEST_F(StartUp, TheSystemPointerShowsOnlyWhenTheSettingsAskForIt) {
    const int before = SDL_ShowCursor(SDL_QUERY);
    for (const bool system : {false, true}) {
        SCOPED_TRACE(system);
        Legacy_ResetAll();
        LegacyHost host(100000);
        if (system) host.folder.write("qtv_common.cfg", "[hack]\nuse_system_mouse=true\n");
        ASSERT_EQ(host.init(), 1);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), system ? SDL_ENABLE : SDL_DISABLE);
    }
    SDL_ShowCursor(before);
}

TEST_F(StartUp, StartsInOrderAndLeavesTheMainMenuRequested) {
    QTV_LOGGING = true;
    LegacyHost host(100037, "sound=0\ndebugmode=1\nloglevel=5\n");
    host.folder.write("hexdump.!", "old dump");
    host.folder.write("dataraw/text/s_story.txt", "1 story");
    host.folder.write("dataraw/text/s_design.txt", "1 design");
    host.folder.write("dataraw/text/autobld1.txt", ":Civilian\r:10\r:20\r:GUN\r:END\r");
    host.folder.write("dataraw/colony/terepleiro.txt", testsupport::terrain_text({{}}, {{}, {}}));
    // "options.dat" with the one record "Save slot" = "7".
    host.home.dir.write(".palevanegames/qtv/options.dat",
                        std::string("\x09\0\0\0Save slot\x01\0\0\0" "7" "\0\0\0\0\0\0\0\0", 26));
    testsupport::FakeTextures textures;
    ASSERT_EQ(host.init(), 1);
    // The building-fire tables were drawn (1000 draws of 0..129 are not all 0).
    EXPECT_TRUE(std::any_of(std::begin(rnd130.values), std::end(rnd130.values), [](float v) { return v > 0; }));
    EXPECT_EQ(shadetable[0], 255) << "the 3D engine's tables are built";
    EXPECT_EQ(MouseSzoveg[2].szelesseg, 15); // the common zones were defined: the pause icon
    // The screen laid out, the surface described, the base pictures loaded in order.
    EXPECT_EQ(QTV_RESIZE_COUNT, 1);
    EXPECT_EQ(ScreenXSize, 640);
    EXPECT_EQ(textures.requests,
              (std::vector<std::string>{"screen\\CHARSET.BMP", "screen\\BRUSHOK.BMP", "screen\\MOUSE.BMP"}));
    EXPECT_TRUE(Kepek[84].loaded && Kepek[14].loaded && Kepek[91].loaded);
    EXPECT_EQ(testsupport::read_file(host.folder.dir.file("hexdump.!")), ""); // the dump files were emptied
    EXPECT_STREQ(_s(5, 1), "story");   // the keyed string files were loaded
    EXPECT_STREQ(_s(59, 1), "design");
    EXPECT_EQ(SaveAktivSlot, 7); // the settings store was read
    EXPECT_EQ(AutoBuildEgyebEpitendok[1][1], 9); // and the autobuild programmes
    EXPECT_EQ(hanyhatter, 1); // the colony's terrain
    EXPECT_EQ(hanyterep, 2);
    EXPECT_NE(ColonySpeaker.GetSpeaker(9), nullptr); // and its speech, silent without sound
    EXPECT_NE(SpaceWarSpeaker.GetSpeaker(9), nullptr); // the battle speech too
    EXPECT_NE(StarmapSpeaker.GetSpeaker(9), nullptr);  // and the galaxy map's
    EXPECT_FALSE(KELLBESZED);
    EXPECT_EQ(AktKep, 15);
    EXPECT_TRUE(Atlepes);
    EXPECT_EQ(OldKep, 0);
    EXPECT_EQ(OldIdo, 100000);
    EXPECT_EQ(OldIdo2, 100000);
    EXPECT_TRUE(DEBUGLEHET);
    EXPECT_EQ(DebugData[DEBUG_LOG_OFF], 0);
    EXPECT_EQ(DebugData[DEBUG_SINGLELOG], 0);
    EXPECT_EQ(DebugData[DEBUG_LOGLEVEL], 5);
    EXPECT_EQ(STARTSCREEN, 2);
    EXPECT_EQ(Vago.right, 637);
    EXPECT_EQ(Vago.bottom, 475);
    EXPECT_EQ(MAXHANYHAJO, 100);
    EXPECT_EQ(MAXHANYFLOTTA, 100);
    EXPECT_NE(Hajok, nullptr);
    EXPECT_EQ(xcenter, 320.0f);
    ASSERT_NE(scene_slot(&mainmeshid), nullptr); // the first scene: the root holding the main scene
    EXPECT_EQ(scene_slot(&mainmeshid)->mesh, mainxvb);
}

TEST_F(StartUp, ADrawingLayerThatCannotStartStopsTheStartUp) {
    Init3DState_Answer = 0;
    LegacyHost host;
    EXPECT_EQ(host.init(), 0);
    EXPECT_EQ(StrTabMut, 0); // the keyed string files were read
    EXPECT_EQ(QTV_RESIZE_COUNT, 0);
    EXPECT_FALSE(Kepek[84].loaded);
    EXPECT_EQ(MouseSzoveg[2].szelesseg, 0); // the common zones were not defined
    EXPECT_EQ(AktKep, 0);
    EXPECT_EQ(host.terminate(), 0);
}

TEST_F(StartUp, StartUpFramesAndShutDown) {
    LegacyHost host;
    ASSERT_EQ(host.init(), 1);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(host.frame());
    ASSERT_TRUE(spw[3].InitSpaceWar());
    spw[3].aktiv = true;
    textureDescriptor_* probe = loadtexture("probe.bmp", 0);
    probe->loaded = 1;
    ASSERT_TRUE(ScenarioListLoaded); // the main menu's list
    EXPECT_EQ(host.terminate(), 0);
    EXPECT_FALSE(spw[3].aktiv); // every battle ended and freed
    EXPECT_EQ(spw[3].urhajok, nullptr);
    EXPECT_FALSE(probe->loaded & 1); // the scene freed with its textures
    EXPECT_EQ(mainparentxvb, nullptr);
    for (const int slot : {14, 84, 91}) EXPECT_FALSE(Kepek[slot].loaded) << slot;
    for (const StoryVodorClass& v : StoryVodor) EXPECT_EQ(v.count, 0);
    for (const StoryVodorClass* v : {&HistoryVodor, &OlvasasVodor, &VegzesVodor, &StartVodor, &TalalmanyVodor})
        EXPECT_EQ(v->ids, nullptr);
    EXPECT_FALSE(ScenarioListLoaded);
    EXPECT_EQ(ScenarioList, nullptr);
    EXPECT_EQ(Hajok, nullptr);
    EXPECT_EQ(Flottak, nullptr);
    EXPECT_EQ(Tervek[1], nullptr);
}

// A running space battle, the sound's waves, ships and fleets, the textures, the game-info list and its records,
// buildings, designs, the scenario list and the 3D engine's face memory block all go.
TEST_F(StartUp, ShutDownFreesTheGamesTablesAndMemory) {
    LegacyHost host;
    ASSERT_EQ(host.init(), 1);
    ASSERT_TRUE(host.frame());
    // What a start-up with sound off and the stand-in 3D engine leave empty is set up by hand.
    SE.Waves = static_cast<SE_Wave**>(std::calloc(1, sizeof(SE_Wave*)));
    if (!stackmemblock) stackmemblock = std::malloc(16);
    LoadGameInfo();
    ClearGameInfo();
    EpuletNew(1, 2, true, 0, 0, 0);
    ASSERT_TRUE(spw[4].InitSpaceWar());
    spw[4].aktiv = true;
    ASSERT_TRUE(SE.Waves && Hajok && GameInfoList && GameInfo && Epuletek[1] && stackmemblock);
    textureDescriptor_* probe = loadtexture("probe.bmp", 0);
    probe->loaded = 1;
    ASSERT_TRUE(ScenarioListLoaded); // the main menu's list
    host.terminate();
    EXPECT_FALSE(spw[4].aktiv);
    EXPECT_FALSE(probe->loaded & 1);
    EXPECT_FALSE(SE.Waves || Hajok || GameInfoList || GameInfo || Epuletek[1] || Tervek[1]);
    EXPECT_FALSE(ScenarioListLoaded);
    EXPECT_EQ(ScenarioList, nullptr);
    EXPECT_EQ(stackmemblock, nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// Headless game days

struct RunResult {
    uint64_t hash;
    int32_t ido;
    int days;
    int32_t moved; // time units the date moved
};

// Runs until the date has moved by span time units (50 a day), each frame advancing the clock by frame_ms.
RunResult run_span(uint32_t start_ms, int32_t span, uint32_t frame_ms) {
    Legacy_ResetAll();
    LegacyHost host(start_ms);
    host.recording = false;
    EXPECT_EQ(host.init(), 1);
    testsupport::build_legacy_world(12, 4);
    // Surfaces, which the galaxy map's scene needs for its planets.
    for (int p = 1; p <= 12; ++p) Bolygok[p].pFelszin = uint8_t(p % 8 + 1);
    // A colony without buildings is abandoned, and a computer empire without planets dies within days.
    for (int p = 1; p <= 6; ++p) EpuletNew(p, 2, true, 0, 0, 0);
    // The start-up seeds the C generator from its clock; a new game seeds it alike on every run, as here.
    RandomInit(2024);
    SetIdoSpeed(3, false); // 16 units a tick: a day is about three ticks
    AktKepKell = 2;
    const int32_t start = Ido;
    const uint64_t start_hash = testsupport::WorldHash();
    EXPECT_TRUE(host.frames_until([&] { return Ido - start >= span; }, 10000, frame_ms));
    RunResult result{testsupport::WorldHash(), Ido, (Ido - start) / 50, Ido - start};
    EXPECT_NE(result.hash, start_hash);
    host.terminate();
    Legacy_ResetAll();
    return result;
}

RunResult run_days(uint32_t start_ms, int days) { return run_span(start_ms, days * 50, 450); }

TEST(HeadlessDays, TwoRunsEndWithTheSameWorld) {
    const RunResult first = run_days(100000, 10);
    const RunResult second = run_days(777750, 10);
    EXPECT_GE(first.days, 10);
    EXPECT_EQ(first.ido, second.ido);
    EXPECT_EQ(first.hash, second.hash);
}

// A host may draw a frame for every tick or run up to ten ticks a frame: the world does not depend on the drawing.
TEST(HeadlessDays, FramesOfAnyLengthRunTheSameTicks) {
    const RunResult ten_ticks = run_span(100000, 10 * 50, 500);
    // A frame of ten ticks may pass the span: the other run stops at the same date.
    const RunResult every_tick = run_span(100000, ten_ticks.moved, 50);
    EXPECT_GE(ten_ticks.days, 10);
    EXPECT_EQ(every_tick.ido, ten_ticks.ido);
    EXPECT_EQ(every_tick.hash, ten_ticks.hash);
}

} // namespace
