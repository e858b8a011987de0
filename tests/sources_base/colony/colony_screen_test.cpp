/*
 * Drives the colony screen through entry, refresh passes, drawing and exit, and checks what each
 * leaves in the program's global variables. The tests set the current screen, planet, window or
 * mode, call the screen's functions directly, and read other globals back. Entry records the
 * planet on show in VisiblePlanet and loads that planet's camera; exit stores the camera under
 * VisiblePlanet, which may by then differ from AktPlanet. Animation is counted in refresh passes,
 * so the expected values depend on how often a loop calls the refresh.
 */
#include "sources_base/colony/colony_screen.h"

#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_layers.h"
#include "sources_base/colony/colony_orders.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_effects.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_host.h"

#include "tests/support/tutorial_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

class ColonyScreen : public ::testing::Test {
protected:
    // The reset runs on both sides of a test: before it, so that values left by other fixtures in
    // the same process cannot leak in, and after it, so that nothing set here leaks out.
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }

    // Planets count from 1 and Warfare from 0, so planet 7 is Warfare[6] and a planet of 0 must
    // not be passed. The order of the five floats is the one entry reads and exit writes.
    static void set_camera(int planet, float x, float y, float zoom, float pitch, float rotate) {
        float* c = Warfare[planet - 1].viewcamera;
        c[0] = x;
        c[1] = y;
        c[2] = zoom;
        c[3] = pitch;
        c[4] = rotate;
    }
};

// The pull is a fixed step and not a clamp: 639 and 636 both lose 7 and become 632 and 629, while
// 479 and 474 both lose 5. The points 635,473 and 636,474 pin the far threshold from both sides,
// and 1,1 shows that only the outermost near pixel is moved.
TEST_F(ColonyScreen, ThePointerIsPulledInFromTheScreenEdge) {
    const struct {
        int x, y, want_x, want_y;
    } cases[] = {
        {0, 200, 6, 200},   {639, 200, 632, 200}, {300, 479, 300, 474}, {300, 0, 300, 4},
        {1, 1, 1, 1},       {635, 473, 635, 473}, {636, 474, 629, 469},
    };
    for (const auto& c : cases) {
        int x = c.x, y = c.y;
        Colony_PullPointerIn(&x, &y);
        EXPECT_EQ(x, c.want_x) << c.x << "," << c.y;
        EXPECT_EQ(y, c.want_y) << c.x << "," << c.y;
    }
}

TEST_F(ColonyScreen, TheClipRectangleWidensToTheWindow) {
    // At 1280x720 a height of 480 lines matches a width of 480 * 1280 / 720 = 853.3. The surplus
    // over 640 is 213.3, and half of it, cut to 106, is added on each side: -106 to 745, which is
    // 852 columns. The 4:3 windows have no surplus and keep 0 to 639.
    const struct {
        int w, h, x1, x2, xm;
    } cases[] = {{1280, 720, -106, 745, 852}, {640, 480, 0, 639, 640}, {1024, 768, 0, 639, 640},
                 {800, 0, 0, 639, 640}}; // no window yet: the plain screen, not a division by zero
    for (const auto& c : cases) {
        QTV_WINDOW_WIDTH = c.w;
        QTV_WINDOW_HEIGHT = c.h;
        Colony_SetClipRect();
        EXPECT_EQ(HatarX1, c.x1) << c.w;
        EXPECT_EQ(HatarX2, c.x2) << c.w;
        EXPECT_EQ(HatarXm, c.xm) << c.w;
        EXPECT_EQ(HatarY1, 0);
        EXPECT_EQ(HatarY2, 479);
        EXPECT_EQ(HatarYm, 480);
    }
}

TEST_F(ColonyScreen, EntryRestoresTheCameraAndExitStoresItForTheShownPlanetAcrossASwitch) {
    QTV_WINDOW_WIDTH = 640;
    QTV_WINDOW_HEIGHT = 480;
    set_camera(7, 10, 20, 300, 0.5f, 1.25f);
    // Both coordinates are beyond 5000 in size, -5001 by just one, so the second entry below must
    // refuse this position while still taking the zoom.
    set_camera(9, 6000, -5001, 200, 0.25f, 2);
    AktKep = SCREEN_COLONY;
    AktPlanet = 7;
    AktEpulet = 4;
    // These modes and the selected building are set as if left over from an earlier visit; entry
    // has to clear them all.
    ColonyBuildMode = ColonyPlanetInfoMod = ColonySelectTax = true;
    SpecWeaponMode = 2;
    // A pointer in the bottom left corner: entry pulls it in by 6 and 5, to 6,474.
    Mouse_Akt_x = 0;
    Mouse_Akt_y = 479;
    Colony_Belep();
    EXPECT_EQ(VisiblePlanet, 7);
    EXPECT_EQ(ColonyXStart, 10);
    EXPECT_EQ(ColonyYStart, 20);
    EXPECT_EQ(ColonyZoom, 300);
    EXPECT_EQ(ColonyPitch, 0.5f);
    EXPECT_EQ(ColonyRotate, 1.25f);
    EXPECT_EQ(AktEpulet, 0);
    EXPECT_FALSE(ColonyBuildMode || ColonyPlanetInfoMod || ColonySelectTax);
    EXPECT_EQ(SpecWeaponMode, 0);
    EXPECT_EQ(Mouse_x, 6);
    EXPECT_EQ(Mouse_y, 474);
    EXPECT_FALSE(IdoPauseMertAtlepesAlattVan);

    // The planet switch: the main loop has set the new planet before the exit runs.
    ColonyXStart = 111;
    ColonyYStart = 222;
    ColonyZoom = 333;
    ColonyPitch = 0.75f;
    ColonyRotate = 3;
    // From here only VisiblePlanet still says that the camera values above belong to planet 7. An
    // exit that went by AktPlanet would write them over planet 9's camera.
    AktPlanet = 9;
    Colony_Kilep();
    EXPECT_EQ(AktPlanet, 9);
    const float* old = Warfare[6].viewcamera;
    EXPECT_EQ(old[0], 111);
    EXPECT_EQ(old[1], 222);
    EXPECT_EQ(old[2], 333);
    EXPECT_EQ(old[3], 0.75f);
    EXPECT_EQ(old[4], 3);
    EXPECT_EQ(Warfare[8].viewcamera[0], 6000) << "the new planet's camera is untouched by the exit";

    // Entering planet 9 sends the view back to the origin because of the stored position, but the
    // stored zoom of 200 is kept.
    Colony_Belep();
    EXPECT_EQ(VisiblePlanet, 9);
    EXPECT_EQ(ColonyXStart, 0) << "further than 5000 from the origin";
    EXPECT_EQ(ColonyYStart, 0);
    EXPECT_EQ(ColonyZoom, 200);
}

TEST_F(ColonyScreen, LeavingWithNoPlanetShownIsReportedAndTouchesNoBattlefield) {
    testsupport::AssertionCapture reports;
    AktPlanet = 5;
    VisiblePlanet = 0;
    // A marker value: had the exit stored the camera anywhere, one of the 200 battlefields would
    // show 99 in its first slot.
    ColonyXStart = 99;
    Colony_Kilep();
    // An ASSERT, because the next lines index the first report and must not run on an empty list.
    ASSERT_EQ(reports.reports().size(), 1u);
    EXPECT_EQ(reports.reports()[0].function, "Colony_Kilep");
    EXPECT_EQ(reports.reports()[0].file, "../sources_base/colony");
    EXPECT_EQ(AktPlanet, 5);
    for (int p = 0; p < 200; ++p) ASSERT_NE(Warfare[p].viewcamera[0], 99) << p;
}

TEST_F(ColonyScreen, EnteringWithAPlanetOutOfRangeIsReportedAndShowsNothing) {
    testsupport::AssertionCapture reports;
    // The two values just outside the range 1 to 200. Each entry must leave VisiblePlanet at 0,
    // meaning no planet shown, and add one report, hence two in the end.
    for (int planet : {0, 201}) {
        AktPlanet = planet;
        Colony_Belep();
        EXPECT_EQ(VisiblePlanet, 0);
    }
    EXPECT_EQ(reports.reports().size(), 2u);
}

TEST_F(ColonyScreen, ThePlacementMarkerGrowsPulsesAndWindsDown) {
    ColonyBuildMode = true;
    // Both start outside the frames expected, so a marker that never pulsed would fail the checks
    // on 9 and 0.
    int top = -1, bottom = 99;
    // At one frame in two passes, 78 passes give frame 39, the last one. The pulse is still off at
    // that point: -1 stands for no pulse, which is why the next loop gathers only values from 0
    // up.
    for (int i = 0; i < 78; ++i) Frissit2_Colony();
    EXPECT_EQ(BuildFrame, 39); // one frame every second pass
    EXPECT_EQ(PulzalasFrame, -1);
    for (int i = 0; i < 400; ++i) {
        Frissit2_Colony();
        if (PulzalasFrame >= 0) {
            top = std::max(top, PulzalasFrame);
            bottom = std::min(bottom, PulzalasFrame);
        }
    }
    EXPECT_EQ(BuildFrame, 39);
    EXPECT_EQ(top, 9);
    EXPECT_EQ(bottom, 0);
    ColonyBuildMode = false;
    // Winding down goes in order: the pulse has to be off within 200 passes, and the marker has to
    // be back at frame 0 after 100 more. The loops leave room and do not pin the exact pass.
    for (int i = 0; i < 200; ++i) Frissit2_Colony();
    EXPECT_EQ(PulzalasFrame, -1);
    EXPECT_EQ(MerreIzzik, 1);
    for (int i = 0; i < 100; ++i) Frissit2_Colony();
    EXPECT_EQ(BuildFrame, 0);
}

TEST_F(ColonyScreen, TheSelectionMarkerShrinksFrom300ThenBreathes) {
    AktEpulet = 3;
    AktKep = SCREEN_GALAXY_MAP; // only the shown screen animates it
    Frissit2_Colony();
    // OldAktEpulet takes over the selection only in a pass with the colony screen shown, so here
    // it is still 0 although building 3 is selected.
    EXPECT_EQ(OldAktEpulet, 0);
    AktKep = SCREEN_COLONY;
    Frissit2_Colony();
    EXPECT_EQ(OldAktEpulet, 3);
    // The first shown pass already includes one step of shrinking, from 300 to 285.
    EXPECT_FLOAT_EQ(selectionsize, 285);
    EXPECT_EQ(selectionzoomirany, -1);
    EXPECT_EQ(selectionatlatszosag, 0);
    // The limit of 200 passes keeps a marker that never finishes shrinking from hanging the test;
    // the ASSERT below then fails instead. A direction of -1 means shrinking and 0 means the size
    // has settled.
    for (int i = 0; i < 200 && selectionzoomirany == -1; ++i) Frissit2_Colony();
    ASSERT_EQ(selectionzoomirany, 0);
    EXPECT_LE(selectionsize, 6.0f);
    EXPECT_GE(selectionatlatszosag, 64);
    EXPECT_LE(selectionatlatszosag, 192);
    AktEpulet = 8; // another building starts it over
    Frissit2_Colony();
    EXPECT_EQ(selectionzoomirany, -1);
    EXPECT_FLOAT_EQ(selectionsize, 285);
}

TEST_F(ColonyScreen, TheInfoModeFollowsTheSelectedBuildingOnTheColonyScreenOnly) {
    AktPlanet = 4;
    AktEpulet = 2;
    AktKep = SCREEN_COLONY;
    // The test never clears ColonyInfoMod itself, so each 0 below must come from the refresh, once
    // because another screen is shown and once because no building is selected.
    FRISSIT_Colony2();
    EXPECT_EQ(ColonyInfoMod, 2);
    AktKep = SCREEN_GALAXY_MAP;
    FRISSIT_Colony2();
    EXPECT_EQ(ColonyInfoMod, 0);
    AktKep = SCREEN_COLONY;
    AktEpulet = 0;
    FRISSIT_Colony2();
    EXPECT_EQ(ColonyInfoMod, 0);
}

TEST_F(ColonyScreen, TheAttackCaptionShowsWhileItsCounterRuns) {
    AktKep = SCREEN_COLONY;
    // A counter of 2 gives two passes with the caption. The third finds 0, takes the caption down
    // and leaves the counter at 0, not below it.
    TamadasSzovegCounter = 2;
    Frissit2_Colony();
    EXPECT_TRUE(KellTamadasSzovegKiiras);
    Frissit2_Colony();
    EXPECT_TRUE(KellTamadasSzovegKiiras);
    Frissit2_Colony();
    EXPECT_FALSE(KellTamadasSzovegKiiras);
    EXPECT_EQ(TamadasSzovegCounter, 0);
}

// A shown ground battle opens paused: alone, the caption of who lands waits while the game stands still and runs
// down once it goes on; in a network game, where the pause is everyone's, it runs down all the same.
TEST_F(ColonyScreen, TheAttackCaptionWaitsWhileASinglePlayerGameIsPaused) {
    // The last column is what remains of 5 after three passes: 2 where the counter runs, 5 where
    // it is held. The caption stays visible in all four cases, since the counter never reaches 0.
    const struct {
        bool network, paused;
        int32_t left;
    } cases[] = {{false, true, 5}, {false, false, 2}, {true, true, 2}, {true, false, 2}};
    for (const auto& c : cases) {
        AktKep = SCREEN_COLONY;
        MultiPlayerMode = c.network;
        IdoPause = c.paused;
        TamadasSzovegCounter = 5;
        for (int i = 0; i < 3; ++i) Frissit2_Colony();
        EXPECT_TRUE(KellTamadasSzovegKiiras) << c.network << c.paused;
        EXPECT_EQ(TamadasSzovegCounter, c.left) << "network " << c.network << ", paused " << c.paused;
    }
    MultiPlayerMode = false;
    IdoPause = false;
}

} // namespace

namespace {

// Reads a record's payload as one integer. The bytes are copied because their buffer need not be
// aligned for an int32_t. A payload of another size gives 0, which matches neither value expected
// below, so it fails the test.
int32_t colony_screen_test_field(const MultiSendRecord& r) {
    int32_t v = 0;
    if (r.data.size() == 4) std::memcpy(&v, r.data.data(), 4);
    return v;
}

TEST_F(ColonyScreen, EntryAndExitTellThePeersWhichSurfaceIsOpen) {
    EN = 2;
    AktKep = SCREEN_COLONY;
    AktPlanet = 7;
    // Emptied so that the entry's message is record 0 and the exit's is record 1.
    Multi_SendLog.clear();
    testsupport::TutorialEventProbe entered(7);
    Colony_Belep();
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, 38);
    EXPECT_EQ(Multi_SendLog[0].empire, 2);
    EXPECT_EQ(colony_screen_test_field(Multi_SendLog[0]), 7);
    EXPECT_TRUE(entered.reported());
    EXPECT_EQ(AktBrushok, ColonyBrushok);
    // The new screen is set before the exit runs, as in a real change of screen. The exit sends
    // the same message type with -1 in place of a planet number, for no surface open.
    AktKep = SCREEN_GALAXY_MAP;
    Colony_Kilep();
    ASSERT_EQ(Multi_SendLog.size(), 2u);
    EXPECT_EQ(Multi_SendLog[1].type, 38);
    EXPECT_EQ(colony_screen_test_field(Multi_SendLog[1]), -1);
}

TEST_F(ColonyScreen, WithGestureInterpolationTheCameraInterpolatorsStartFromTheColonySettings) {
    const sControlConfig kept = ControlConfig;
    ControlConfig.gesture_interpolation = true;
    ControlConfig.colony.zoom_max_speed = 0.7f;
    ControlConfig.colony.zoom_exp_min = 2;
    ControlConfig.colony.zoom_exp_max = 580;
    ControlConfig.colony.zoom_exp_exponent = 2;
    ControlConfig.colony.rotation_max_speed = 0.5f;
    set_camera(3, 0, 0, 250, -0.5f, 1.5f);
    AktKep = SCREEN_COLONY;
    AktPlanet = 3;
    Colony_Belep();
    // Restored before the checks, so the speeds of 0.7 and 0.5 found in the interpolators must
    // have been copied there during entry.
    ControlConfig = kept;
    EXPECT_FLOAT_EQ(Zoom_Interpolator.GetValue(), 250);
    EXPECT_FLOAT_EQ(Zoom_Interpolator.maxSpeed, 0.7f);
    EXPECT_FLOAT_EQ(Rotate_Interpolator.GetValue(), 1.5f);
    EXPECT_FLOAT_EQ(Rotate_Interpolator.maxSpeed, 0.5f);
    // The period is one full turn in radians, as the rotation is an angle that repeats. The zoom
    // has to start at rest, or the view would drift right after entry.
    EXPECT_FLOAT_EQ(Rotate_Interpolator.period, 2 * 3.14159265f);
    EXPECT_EQ(Zoom_Interpolator.GetSpeed(), 0);
}

TEST_F(ColonyScreen, LeavingForMessagesHelpOrOptionsKeepsTheFrameAsPictureTwo) {
    QTV_WINDOW_WIDTH = 640;
    QTV_WINDOW_HEIGHT = 480;
    for (int target : {SCREEN_MESSAGES, SCREEN_HELP, SCREEN_OPTIONS, SCREEN_GALAXY_MAP}) {
        SCOPED_TRACE(target);
        // Emptied for each target, so a picture kept for the previous one cannot pass for this
        // one's. The galaxy map comes last and must leave it unloaded.
        Kepek[53] = KEPLEIROTIPUS{};
        AktKep = SCREEN_COLONY;
        AktPlanet = 4;
        testsupport::run_as_legacy_thread([] { Colony_Belep(); });
        AktKep = target;
        testsupport::run_as_legacy_thread([] { Colony_Kilep(); });
        EXPECT_EQ(Kepek[53].loaded, target != SCREEN_GALAXY_MAP);
        EXPECT_EQ(AktKep, target);
        EXPECT_FALSE(KilepesElott);
    }
}

TEST_F(ColonyScreen, ThePanelsAnimateOnTheColonyScreenOnly) {
    InitFaderDesignStruktura(&cof);
    AktKep = SCREEN_GALAXY_MAP;
    FRISSIT_Colony2();
    EXPECT_EQ(cof.ido, 0);
    AktKep = SCREEN_COLONY;
    for (int i = 0; i < 10; ++i) FRISSIT_Colony2();
    // Ten passes at 0.003 each; the tolerance is for rounding in repeated float additions. The
    // earlier pass on the galaxy map must have added nothing.
    EXPECT_NEAR(cof.ido, 0.03f, 1e-5f);
}

} // namespace

namespace {

TEST_F(ColonyScreen, EveryFifthPassStillComesAfterFortySixHoursOfPlay) {
    // 2^24 passes of 10 ms: a float counter stops growing there and its fifth passes (the transporters' flights,
    // the smoke) never come again.
    AktKep = SCREEN_COLONY;
    // This is 2^24 - 1. The ten passes run from 16777216 to 16777225, and only 16777220 and
    // 16777225 divide by five, hence two fifth passes.
    ColonyCounter = 16777215;
    int fifths = 0;
    for (int i = 0; i < 10; ++i) {
        // Elements pile up between fifth passes; a fifth pass refreshes them all, each ends, and
        // the count drops to 0. An empty list therefore marks a fifth pass.
        FustDoboz.Add(new Element()); // ends at its first refresh
        Frissit2_Colony();
        if (FustDoboz.Count() == 0) ++fifths;
    }
    EXPECT_EQ(fifths, 2);
    EXPECT_EQ(ColonyCounter, 16777225);
}

TEST_F(ColonyScreen, SmokeAndRuinsAgeOnTheShownScreenAndTheEffectsGoWithTheExit) {
    // An element that ends at its first refresh.
    const auto one = [](ElementList& list) { list.Add(new Element()); };
    one(FustDoboz);
    one(RomTarolo);
    AktKep = SCREEN_GALAXY_MAP;
    ColonyCounter = 4; // the next pass is a fifth
    Frissit2_Colony();
    EXPECT_EQ(FustDoboz.Count(), 1) << "another screen";
    AktKep = SCREEN_COLONY;
    // Set again so that this pass is a fifth one too, whatever the pass on the other screen did to
    // the counter.
    ColonyCounter = 4;
    Frissit2_Colony();
    EXPECT_EQ(FustDoboz.Count(), 0);
    EXPECT_EQ(RomTarolo.Count(), 0);

    AktPlanet = 6;
    Colony_Belep();
    // Filled after entry, so it must be the exit that empties these lists.
    one(FustDoboz);
    one(RomTarolo);
    Gejzirek.Add(new Geyser(0, 0, 0, 6));
    AktKep = SCREEN_GALAXY_MAP;
    Colony_Kilep();
    EXPECT_EQ(FustDoboz.Count(), 0);
    EXPECT_EQ(RomTarolo.Count(), 0);
    EXPECT_TRUE(Gejzirek.geysers.empty());
}

} // namespace

namespace {

// The frame darkens the controls' panels of the local player's peaceful planet (and while a unit of its own waits to
// be set down), not those of another's planet.
TEST_F(ColonyScreen, TheFrameDarkensTheControlPanelsOfTheOwnPlanetOnly) {
    // Draws one frame and returns the darkened rectangles as x, y, width, height. The count is
    // zeroed first so that only this frame's entries are read, and the colour, packed from the
    // bytes 0, 30, 60 and 100 with the lowest first, picks the panels out from other fades.
    const auto darkened = [] {
        actfadecount = 0;
        GFX_Colony();
        std::vector<std::vector<int>> rects;
        for (int i = 0; i < actfadecount; ++i)
            if (fade[i].colour == (0u | 30u << 8 | 60u << 16 | 100u << 24))
                rects.push_back({int(fade[i].x), int(fade[i].y), int(fade[i].width), int(fade[i].height)});
        return rects;
    };
    EN = 1;
    AktPlanet = 4;
    AktKep = SCREEN_COLONY;
    // Bolygok is indexed by the planet number itself, while the same planet's battlefield is
    // Warfare[3].
    Bolygok[4].pTulaj = 1;
    const std::vector<std::vector<int>> expected = {
        {34, 35, 120, 126}, {16, 48, 18, 64}, {154, 46, 24, 83}, {154, 135, 44, 13}};
    EXPECT_EQ(darkened(), expected);
    EXPECT_EQ(Warfare[3].localvisible, 1) << "the owner sees the surface";
    Bolygok[4].pTulaj = 2;
    EXPECT_TRUE(darkened().empty());
    EXPECT_EQ(Warfare[3].localvisible, 0);
    // A unit of the local player still in its transporter.
    WF& field = Warfare[3];
    // The planet still belongs to empire 2 here, so the panels can return only because of this
    // waiting unit on side 1, the local player's.
    WF_Tank& unit = *field.Tanks[size_t(field.NewUnitSlot())];
    unit.side = 1;
    unit.tankflags |= TF_WAITING;
    EXPECT_EQ(darkened(), expected);
    field.FreeLists();
}

} // namespace
