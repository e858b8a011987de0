#include "sources_base/space_battle/spacewar.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/routines_music.h"
#include "sources_base/space_battle/Spwartab.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/story/story.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "tests/support/fake_clock.h"
#include "tests/support/legacy_files.h"
#include "tests/support/space_battle.h"
#include "tests/support/world_test.h"

#include "tests/support/tutorial_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// Empires 1 to 3 of the fixture world, each with a warship design 10 and a few fleets of two ships.
class BattleSlots : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        for (int e = 1; e <= 3; ++e) battle_design(e, 10, 5, 100, {{17, 1}});
    }
    int fleet(int owner) { return battle_fleet(owner, 10, 2); }
    int start(std::initializer_list<int> fleets) {
        battle_start(fleets);
        return SpaceWar_NewBattle();
    }
};

TEST_F(BattleSlots, NewFleetsTakeTheLowestFreeSlotAndJoinTheLowestBattleHoldingOneOfThem) {
    const int a = fleet(1), b = fleet(2), c = fleet(1), d = fleet(3);
    ASSERT_EQ(start({a, b}), 0);
    EXPECT_TRUE(spw[0].aktiv);
    EXPECT_EQ(spw[0].flottaDarab, 2);
    ASSERT_EQ(start({c, d}), 1);
    EXPECT_EQ(AktSpaceWar, 1);
    EXPECT_EQ(AktSpaceWarp, &spw[1]);

    // A request meeting b (slot 0) joins it; b is not added a second time.
    const int e = fleet(3);
    EXPECT_EQ(start({e, b}), 0);
    EXPECT_EQ(AktSpaceWarp, &spw[0]);
    EXPECT_EQ(spFlottak[2].flotta, -1);
    ASSERT_EQ(spw[0].flottaDarab, 3);
    EXPECT_EQ(spw[0].flottak[2].flotta, e);
    EXPECT_EQ(spw[1].flottaDarab, 2);

    // Fleets of both battles: the lower slot is joined, and only its fleets are struck from the request (d enters
    // slot 0 as well).
    const int f = fleet(2);
    EXPECT_EQ(start({d, a, f}), 0);
    EXPECT_EQ(spw[1].flottaDarab, 2);
    EXPECT_EQ(spw[0].flottaDarab, 5);
    EXPECT_EQ(spFlottak[2].flotta, -1);
}

TEST_F(BattleSlots, AFreedSlotIsTakenAgainAndElevenBattlesFindNoSlot) {
    for (int s = 0; s < 4; ++s) ASSERT_EQ(start({fleet(1), fleet(2)}), s);
    spw[1].EndSpaceWar();
    EXPECT_FALSE(spw[1].aktiv);
    EXPECT_EQ(spw[1].urhajok, nullptr);
    EXPECT_EQ(start({fleet(1), fleet(2)}), 1);
    for (int s = 4; s < 10; ++s) ASSERT_EQ(start({fleet(1), fleet(2)}), s);

    const int g = fleet(1), h = fleet(3);
    battle_start({g, h});
    AktSpaceWar = 3;
    AktSpaceWarp = &spw[3];
    EXPECT_EQ(SpaceWar_NewBattle(), -1);
    EXPECT_EQ(AktSpaceWar, 3);
    EXPECT_EQ(spFlottak[1].flotta, g);
    for (const SpwC& s : spw) EXPECT_EQ(s.flottaDarab, 2);
}

TEST_F(BattleSlots, WarMatrixIsEveryoneAgainstEveryoneButStorySettingsInSinglePlayer) {
    Viszony[1][2].vSzovetsegiAllapot = 3; // peace does not matter in a battle
    StoryUrharcViszony[2] = 1;
    StoryUrharcProfesszorBarkacs = 5;
    ASSERT_EQ(start({fleet(1), fleet(2)}), 0);
    const SpwC& s = spw[0];
    for (int a = 0; a < 19; ++a)
        for (int b = 0; b < 19; ++b) {
            int want = (a == 0 || b == 0 || a == b) ? 0 : 1;
            if ((a == 1 && b == 2) || (a == 2 && b == 1) || (a == 5 && b == 9) || (a == 9 && b == 5)) want = 0;
            ASSERT_EQ(s.haboru[a][b], want) << a << ',' << b;
        }

    // The matrix is rebuilt from scratch when fleets join, and a network game ignores the story settings.
    MultiPlayerMode = true;
    spw[0].haboru[3][4] = 2;
    start({fleet(3), spw[0].flottak[0].flotta});
    EXPECT_EQ(s.haboru[3][4], 1);
    EXPECT_EQ(s.haboru[1][2], 1);
    EXPECT_EQ(s.haboru[5][9], 1);
}

TEST_F(BattleSlots, ResetGivesTheBattleGrid) {
    ASSERT_EQ(start({fleet(1), fleet(2)}), 0);
    const SpwC& s = spw[0];
    const float bounds[6] = {-192, 192, -192, 192, -15, 15};
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(s.bounds[k], bounds[k]);
    EXPECT_FLOAT_EQ(s.extent[0], 384);
    EXPECT_FLOAT_EQ(s.extent[2], 30);
    EXPECT_EQ(s.gridLineCount, 769);
    EXPECT_FLOAT_EQ(s.gridPlane, 18);
    EXPECT_EQ(SpWarAktXRange, 128);
    EXPECT_EQ(SpWarAktYRange, 128);
    EXPECT_EQ(SpWarAktZRange, 10);
    EXPECT_EQ(s.bolygoTulaj, -1);
    EXPECT_EQ(s.vegeVisszaszamlalo, 0);
    EXPECT_TRUE(s.entryPending);
    EXPECT_FLOAT_EQ(s.oldalak[0].belepoPont[2], 0); // placed sides get their fighter points again
    EXPECT_FLOAT_EQ(s.oldalak[1].irany[0], 3.14159265f / 2);
    EXPECT_EQ(s.oldalak[1].vadaszMod, 50);
    EXPECT_NE(s.gridLines, nullptr);
    EXPECT_NE(s.munkaPuffer, nullptr);
}

TEST_F(BattleSlots, TheAsteroidSwitchSkipsTheFieldDraw) {
    // Without the switch the first draw of stream 6 decides the field; with it the draw is not made.
    uint32_t seed[21];
    std::copy(std::begin(RandSeed), std::end(RandSeed), seed);
    const int field = rndlog(6, 0, 1, __FILE__, __LINE__);
    const int counts[3] = {rndlog(6, 0, 2, __FILE__, __LINE__), rndlog(6, 0, 5, __FILE__, __LINE__),
                           rndlog(6, 0, 7, __FILE__, __LINE__)};
    std::copy(std::begin(seed), std::end(seed), RandSeed);
    ASSERT_TRUE(spw[2].InitSpaceWar());
    EXPECT_EQ(spw[2].aszteroidak, field == 1);
    EXPECT_EQ(spw[2].aszteroidaDarab[0], field == 1 ? counts[0] : 0);

    std::copy(std::begin(seed), std::end(seed), RandSeed);
    const int forced[3] = {rndlog(6, 0, 2, __FILE__, __LINE__), rndlog(6, 0, 5, __FILE__, __LINE__),
                           rndlog(6, 0, 7, __FILE__, __LINE__)};
    std::copy(std::begin(seed), std::end(seed), RandSeed);
    asteroidak = true;
    ASSERT_TRUE(spw[3].InitSpaceWar());
    EXPECT_TRUE(spw[3].aszteroidak);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(spw[3].aszteroidaDarab[k], forced[k]);
}

} // namespace

namespace {

TEST_F(BattleSlots, GameStepRunsEverySlotOnTheBattleScreenOrInANetworkGame) {
    ASSERT_EQ(start({fleet(1), fleet(2)}), 0);
    ASSERT_EQ(start({fleet(1), fleet(3)}), 1);
    const auto ticks = [] { return std::array{spw[0].lepesSzamlalo, spw[1].lepesSzamlalo, spw[2].lepesSzamlalo}; };
    const auto before = ticks();
    const struct {
        int screen;
        bool network;
        int step; // game steps each running slot takes
    } cases[] = {{SCREEN_SPACE_BATTLE, false, 1}, {SCREEN_GALAXY_MAP, false, 0}, {SCREEN_GALAXY_MAP, true, 1}};
    int expected = 0;
    for (const auto& c : cases) {
        AktKep = c.screen;
        MultiPlayerMode = c.network;
        FRISSIT_SpaceWar();
        expected += c.step * IdoSpeedSzorzoBattle;
        EXPECT_EQ(ticks(), (std::array{before[0] + expected, before[1] + expected, before[2]})) << c.screen;
        EXPECT_EQ(AktSpaceWar, 1); // the slot addressed before
        EXPECT_EQ(AktSpaceWarp, &spw[1]);
    }
}

} // namespace

// --- Screen 11 -------------------------------------------------------------------------------------------------------

namespace {


// A running battle in slot 0 shown from the galaxy map, with the button texts in the text table.
class BattleScreen : public BattleSlots {
protected:
    void SetUp() override {
        BattleSlots::SetUp();
        data = std::make_unique<LegacyDataDir>();
        std::vector<text_entry> texts;
        for (int i = 1; i <= 20; ++i) texts.push_back({11, 3, i, "t" + std::to_string(i)});
        texts[0].text = "Lasers %d%%";
        texts[1].text = "Guns %s%n";
        texts[10].text = "Formation number %03d is long"; // 29 characters: cut to 19
        data->write_text("txt11.txt", text_table_file(texts));
        StringRead("txt11.txt");
        ASSERT_EQ(start({fleet(1), fleet(2)}), 0);
        KepernyokLetiltva[SCREEN_RESEARCH] = true;
        OldKep = SCREEN_GALAXY_MAP;
        AktKep = SCREEN_SPACE_BATTLE;
        Mouse_Akt_x = 638;
        Mouse_Akt_y = 100;
        OldIdo = OldIdo2 = 100000;
    }
    static bool all_banned() {
        return std::all_of(std::begin(KepernyokLetiltva), std::end(KepernyokLetiltva), [](bool b) { return b; });
    }
    // Leaves the battle for the screen: the first leave starts the flight back; once it has ended, the leave
    // runs again.
    static void leave_for(int screen) {
        AktKep = screen;
        SpaceWar_Kilep();
        AktKep = screen;
        SpaceWar_Kilep();
    }
    std::unique_ptr<LegacyDataDir> data;
    FakeClock clock{100000}; // the scheduler that loading a picture runs makes no steps
};

TEST_F(BattleScreen, EntryFromTheGalaxyMapLocksTheScreensAndBuildsTheBattle) {
    SpaceWar_Belep();
    EXPECT_STREQ(fegyvernevek[0].nev, "Lasers 0%");
    EXPECT_STREQ(fegyvernevek[1].nev, "Guns %s%n"); // only integer conversions take the argument
    EXPECT_EQ(fegyvernevek[1].maszk, 0x1e0);       // the masks stay
    EXPECT_STREQ(felallasnevek[0], "Formation number 00");
    EXPECT_STREQ(felallasnevek[9], "t20");
    EXPECT_TRUE(all_banned());
    EXPECT_TRUE(backKepernyokLetiltva[SCREEN_RESEARCH]);
    EXPECT_FALSE(backKepernyokLetiltva[SCREEN_COLONY]);
    EXPECT_EQ(nemlehetidotallitani, 1);
    EXPECT_EQ(Mouse_Akt_x, 631); // 320 + 318 x 0.98, truncated
    EXPECT_EQ(Mouse_x, 631);
    EXPECT_EQ(Mouse_Akt_y, 100);
    EXPECT_TRUE(spw[0].latszik); // the graphics are built
    EXPECT_TRUE(spacewarbanvanbarkacs);
    EXPECT_GE(ZeneEppenJatszott, 16); // a battle track
    EXPECT_EQ(AktKep, SCREEN_SPACE_BATTLE);
}

TEST_F(BattleScreen, EntryFromAnotherScreenGoesThroughTheGalaxyMap) {
    OldKep = SCREEN_RESEARCH;
    SpaceWar_Belep();
    EXPECT_EQ(AktKep, SCREEN_GALAXY_MAP);
    EXPECT_TRUE(Atlepes);
    EXPECT_EQ(starmaphovaleptovabb, SCREEN_SPACE_BATTLE);
    EXPECT_FALSE(spw[0].latszik);
    EXPECT_FALSE(spacewarbanvanbarkacs);
}

TEST_F(BattleScreen, LeavingAFinishedBattleEndsItAndLiftsTheLock) {
    SpaceWar_Belep();
    AktKep = SCREEN_RESEARCH;
    testsupport::TutorialEventProbe won(32);
    SpaceWar_Kilep();
    // First the flight back: the battle screen stays, paused, with the destination remembered.
    EXPECT_TRUE(spw[0].exitFlight);
    EXPECT_EQ(AktKep, SCREEN_SPACE_BATTLE);
    EXPECT_EQ(starmaphovaleptovabb, SCREEN_RESEARCH);
    EXPECT_TRUE(IdoPause);
    EXPECT_TRUE(won.reported());

    spw[0].battleOver = true;
    AktKep = SCREEN_RESEARCH;
    SpaceWar_Kilep();
    EXPECT_FALSE(spw[0].latszik);
    EXPECT_EQ(spacewarelfade, 0.0f); // the graphics were released
    EXPECT_EQ(AktKep, SCREEN_GALAXY_MAP); // the galaxy map first, then the research screen
    EXPECT_EQ(starmaphovaleptovabb, SCREEN_RESEARCH);
    EXPECT_FALSE(spw[0].aktiv); // ended and freed
    EXPECT_FALSE(spacewarbanvanbarkacs);
    EXPECT_EQ(nemlehetidotallitani, 0);
    EXPECT_TRUE(KepernyokLetiltva[SCREEN_RESEARCH]);
    EXPECT_FALSE(KepernyokLetiltva[SCREEN_COLONY]);
}

TEST_F(BattleScreen, ANetworkGameEndsTheBattleWhenEveryPlayerHasLeftIt) {
    MultiPlayerMode = true;
    SpaceWar_Belep();
    spw[0].battleOver = true;
    leave_for(SCREEN_GALAXY_MAP);
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, MULTI_SPWAR_LEFT);
    EXPECT_EQ(Multi_SendLog[0].empire, EN);
    EXPECT_TRUE(spw[0].aktiv); // the replayed command ends it
    EXPECT_EQ(starmaphovaleptovabb, 0);
    EXPECT_EQ(nemlehetidotallitani, 0);
}

TEST_F(BattleScreen, AnUnfinishedBattleLeftForTheOptionsIsEnteredAgainWithoutRestartingItsMusic) {
    SpaceWar_Belep();
    TutorialStarmapElindult = false;
    KilepesElott = KilepesElott2 = true;
    leave_for(SCREEN_OPTIONS);
    EXPECT_FALSE(spw[0].latszik);
    EXPECT_EQ(AktKep, SCREEN_OPTIONS);
    EXPECT_FALSE(KilepesElott || KilepesElott2); // the galaxy map's picture is drawn whole
    EXPECT_TRUE(TutorialStarmapElindult); // the galaxy map's frame was drawn
    EXPECT_TRUE(OptionsHarcFolyik);
    EXPECT_TRUE(spw[0].aktiv);
    EXPECT_TRUE(spacewarbanvanbarkacs);
    EXPECT_EQ(nemlehetidotallitani, 1);
    EXPECT_TRUE(IdoPause);
    EXPECT_TRUE(all_banned());

    ZeneEppenJatszott = 0;
    spw[0].exitFlight = false;
    OldKep = SCREEN_OPTIONS;
    AktKep = SCREEN_SPACE_BATTLE;
    SpaceWar_Belep();
    EXPECT_EQ(AktKep, SCREEN_SPACE_BATTLE);
    EXPECT_TRUE(spw[0].latszik);
    EXPECT_EQ(ZeneEppenJatszott, 0);
    // The bans saved on the first entry are the ones restored.
    EXPECT_TRUE(backKepernyokLetiltva[SCREEN_RESEARCH]);
    EXPECT_FALSE(backKepernyokLetiltva[SCREEN_COLONY]);
}

TEST_F(BattleScreen, FrameFunctionsVisitEverySlotOnTheBattleScreenOnly) {
    ASSERT_EQ(start({fleet(1), fleet(3)}), 1);
    spw[1].initgfx();
    // Every slot's frame step sees the release; only a slot with a running battle takes it.
    spw[4].aktiv = true;
    Mouse_Felenged_Bal = true;
    SpaceWar_Main();
    Mouse_Felenged_Bal = false;
    for (int k = 0; k < 10; ++k) EXPECT_EQ(spw[k].leftReleased, spw[k].aktiv) << k;
    EXPECT_TRUE(spw[1].leftReleased);
    EXPECT_TRUE(spw[4].leftReleased);
    EXPECT_FALSE(spw[5].leftReleased);
    spw[4].aktiv = false;
    GFX_SpaceWar();
    // The shown slot drew its first frame, which starts the entry flight; the others have nothing to draw.
    EXPECT_TRUE(spw[1].entryFlight);
    EXPECT_FALSE(spw[0].entryFlight);
    EXPECT_EQ(AktSpaceWar, 1);

    // Off the battle screen the frame functions leave every slot alone.
    AktKep = SCREEN_GALAXY_MAP;
    spw[1].leftReleased = false;
    Mouse_Felenged_Bal = true;
    SpaceWar_Main();
    Mouse_Felenged_Bal = false;
    EXPECT_FALSE(spw[1].leftReleased);
    xcenter = -1.0f; // each drawn battle frame centres the view
    GFX_SpaceWar();
    EXPECT_EQ(xcenter, -1.0f);
    const int32_t steps = acttick2;
    spw[1].zoomInput = 2.0f;
    FRISSIT_SpaceWar2();
    EXPECT_EQ(acttick2, steps);
    EXPECT_EQ(spw[1].zoomInput, 2.0f);

    SpaceWar_ChangeBattle(0);
    EXPECT_FALSE(spw[1].latszik);
    EXPECT_EQ(spw[0].latszik, spw[0].aktiv);
    EXPECT_EQ(AktSpaceWarp, &spw[0]);
}

TEST_F(BattleScreen, AnimationStepFeedsTheGestureInterpolatorsIntoTheView) {
    ControlConfig.gesture_enabled = ControlConfig.gesture_interpolation = true;
    ControlConfig.space_war.rotation_max_speed = 1.0f;
    SpwC& s = spw[0];
    kamerapont.z = 150.0f; // the galaxy map's camera, which the battle's view starts from
    SpaceWar_Belep();
    EXPECT_FLOAT_EQ(Zoom_Interpolator.GetValue(), 150.0f);
    s.entryPending = false; // the entry flight has ended
    s.zoomInput = s.yawInput = s.pitchInput = 2.0f;
    Rotate_Interpolator.SetTargetSpeed(0.6f);
    FRISSIT_SpaceWar2();
    EXPECT_EQ(acttick2, 1); // the slot's animation step
    EXPECT_EQ(s.zoomInput, 0.0f);
    EXPECT_EQ(s.yawInput, 0.0f);
    EXPECT_EQ(s.pitchInput, 2.0f); // until its key is released
    EXPECT_FLOAT_EQ(s.kameraTav, Zoom_Interpolator.GetValue());
    EXPECT_GT(s.kameraSzog[0], 0.0f);

    // During the entry flight the view keeps its own values.
    s.entryPending = true;
    s.kameraSzog[0] = -1.0f;
    FRISSIT_SpaceWar2();
    EXPECT_EQ(s.kameraSzog[0], -1.0f);
}

TEST(SpaceWarTextFormat, OnlyIntegerConversionsTakeTheArgument) {
    const struct {
        const char* text;
        size_t size;
        const char* expected;
    } cases[] = {
        {"formation %d", 20, "formation 7"}, {"%5d|%-3i|%x", 32, "    7|7  |7"}, {"100%%", 20, "100%"},
        {"%s %n %p %", 20, "%s %n %p %"},   {"abcdefgh", 5, "abcd"},          {"", 4, ""},
    };
    for (const auto& c : cases) {
        char out[64];
        SpaceWarSzovegFormaz(c.text, 7, out, c.size);
        EXPECT_STREQ(out, c.expected) << c.text;
    }
}

} // namespace
