// The galaxy map's frame step: the camera glide, the selection ring's opacity and step, the twinkling background
// stars, the pulsing glows, the clouds of the close-up, the movement highlight, the control buttons, the textured
// arrow between screen points, and one whole frame of the scene.
#include "sources_base/galaxy/star3d_show.h"

#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_frame.h"
#include "sources_base/galaxy/star3d_tanksinfo.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_fleets.h"
#include "tests/support/galaxy_scene.h"
#include "tests/support/tlv_draws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace testsupport;

// Each test starts from reset globals and a scene built for three planets, and the reset
// afterwards keeps what it wrote from reaching the next one.
class GalaxyFrameStep : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: the reset would wipe anything set before it, and Init3dStarmap reads
        // the planets and the radar option, so both must be in place when it runs. With the option
        // off no radar spheres are built.
        Legacy_ResetAll();
        galaxy_archives(folder);
        EN = 1;
        PlayerFaj[1] = 3;
        galaxy_planets(3);
        OptionsKellRadarRange = false;
        Init3dStarmap();
        galaxy_camera();
    }
    void TearDown() override { Legacy_ResetAll(); }

    asset_folder_t folder;
};

// Mozgasd closes half of the remaining distance on each call, so the zoom runs 256, 384, 448 and
// so on. Nine halvings of 512 leave 1, which is why the glide ends at 511 and not on the target.
TEST_F(GalaxyFrameStep, AGlideOfEightEndsAfterNineFramesHalvingTheWayEachFrame) {
    StarmapZoom = 0;
    TargetZoom = 512;
    StarmapXStart = 100;
    TargetXStart = 0;
    TargetRotate = 1;
    TargetFrame = 8;
    TargetMozogj = true;
    IdoPauseMertAtlepesAlattVan = true;
    int frames = 0;
    // The limit of 20 turns a glide that fails to end into a failed count instead of an endless
    // loop.
    while (TargetMozogj && frames < 20) {
        const float before = StarmapZoom;
        Mozgasd();
        ++frames;
        EXPECT_FLOAT_EQ(512 - StarmapZoom, (512 - before) / 2);
    }
    EXPECT_EQ(frames, 9);
    EXPECT_FLOAT_EQ(StarmapZoom, 512 - 1);            // 512 / 2^9
    // The other axes shrink by the same factor: of the 100 to cover, 100 / 512, about 0.2, is left
    // when the glide stops.
    EXPECT_FLOAT_EQ(StarmapXStart, 100.0f / 512);
    EXPECT_FALSE(IdoPauseMertAtlepesAlattVan);
}

// In the close-up the opacity follows 1 - t * t, where t runs from 0 at the backup zoom to 1 at
// 600. At zoom 450 that is 255 * 0.75 = 191.25, cut to 191; a straight line would give 127.
TEST_F(GalaxyFrameStep, TheRingFadesInTheCloseUpAndDimsWhileTheFleetPanelIsOpen) {
    // The first six fields are the state before the call. The last two are the returned opacity
    // and the fleet mark the call leaves behind.
    struct Case {
        bool closeup;
        float zoom;
        bool fleet_mode, fleet_mode_was, glide;
        int target_frame;
        int opacity;
        bool was_after;
    };
    const Case cases[] = {
        {false, 590, false, false, false, 0, 255, false},
        {true, 300, false, false, false, 0, 255, false},          // zoom at the backup: opaque
        {true, 450, false, false, false, 0, 191, false},          // t = 0.5
        {true, 600, false, false, false, 0, 0, false},            // at 600: invisible
        {true, 600, true, false, true, 3, 64, true},              // the fleet panel wins
        {false, 300, false, true, true, 8, 41, true},             // fading back in during the glide
        {false, 300, false, true, true, 0, 225, true},
        {false, 300, false, true, false, 0, 255, false},          // no glide: the mark goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " " << c.fleet_mode << c.fleet_mode_was << c.glide);
        StarmapPlanetInfoMod = c.closeup;
        BackupStarmapZoom = 300;
        StarmapZoom = c.zoom;
        StarmapFleetMode = c.fleet_mode;
        // StarmapSelectionOpacity also writes this mark, so it is set afresh for each case;
        // otherwise one row would depend on the row before it.
        StarmapFleetModeVolt = c.fleet_mode_was;
        TargetMozogj = c.glide;
        TargetFrame = c.target_frame;
        EXPECT_EQ(StarmapSelectionOpacity(), c.opacity);
        // The mark is set while the fleet panel is open, survives its closing as long as the
        // camera glides, and is dropped by the first call without a glide.
        EXPECT_EQ(StarmapFleetModeVolt, c.was_after);
    }
}

// A step first takes the previous scale out of each size, then shrinks or brightens the point,
// then divides by the new scale. The ring thus keeps its size on screen whatever the zoom.
TEST_F(GalaxyFrameStep, TheRingStepsEveryThirtyMillisecondsAtAConstantScreenSize) {
    for (PARTICLETYPE& q : Selection) q.size = 1;
    StarmapZoom = 300;
    StarmapMode = 1;
    // This counter is the gate: at 2 the frame leaves the ring alone, at 3 it steps the ring and
    // sets the counter back to 0.
    lehetlepniakijelolesforgasban = 2;
    std::vector<RecordedBatch> unused = drawn([] { ShowStarmap(); });
    EXPECT_FLOAT_EQ(Selection[5].size, 1); // gate closed: untouched
    lehetlepniakijelolesforgasban = 3;
    futofeny2 = 44; // becomes 45: bright points 5 and 25
    // Taken before the frame, so the expected scale is worked out from the value the step began
    // with.
    const float fov_then = fov;
    unused = drawn([] { ShowStarmap(); });
    EXPECT_EQ(lehetlepniakijelolesforgasban, 0);
    // Both kinds of point are divided by this scale: a bright one is set to 2, another loses 0.2
    // from its starting size of 1.
    const float s = elozoselectiont;
    EXPECT_FLOAT_EQ(s, std::sqrt(0.3f * fov_then / 300));
    EXPECT_FLOAT_EQ(Selection[5].size, 2 / s);
    EXPECT_FLOAT_EQ(Selection[25].size, 2 / s);
    EXPECT_FLOAT_EQ(Selection[6].size, 0.8f / s);
    // The top byte holds 255 minus the opacity, so a fully opaque ring has 0 there.
    EXPECT_EQ(Selection[6].color, 0x00ff8020u); // opaque, planet colour
    // Fleet mode with the panel open changes both the colour and the opacity of the ring, which
    // the same step then writes into its points.
    StarmapMode = 2;
    StarmapFleetMode = true;
    lehetlepniakijelolesforgasban = 3;
    unused = drawn([] { ShowStarmap(); });
    // Bright points 6 and 26 now; the others shrink on, the last scale undone first.
    EXPECT_FLOAT_EQ(Selection[7].size, 0.6f / elozoselectiont);
    // Point 7 went from 1 to 0.8 and now to 0.6 before scaling. Its top byte is 255 - 64 = 191, or
    // 0xbf.
    EXPECT_EQ(Selection[7].color, 0xbf00ffffu); // 64 opaque: dim 191, fleet colour
}

// PulzaljKisCsillag handles the stars whose index modulo 4 equals melyikkiscsill and then moves
// that counter on, so four calls cover the whole field.
TEST_F(GalaxyFrameStep, BackgroundStarsTwinkleAQuarterAFrameDimmedWithTheMap) {
    // A colour the function does not produce marks the stars a call has left alone.
    for (PARTICLETYPE& q : FarStar) q.color = q.savedcolor = 0x12345678;
    // With the map's strength at 0 the top byte becomes 0xff, the fully transparent end.
    starmaperosseg = 0;
    melyikkiscsill = 1;
    PulzaljKisCsillag();
    EXPECT_EQ(melyikkiscsill, 2);
    for (int c = 0; c < 2500; ++c) {
        if (c % 4 == 1) {
            ASSERT_EQ(FarStar[c].color, 0xff646464u) << c;
            ASSERT_EQ(FarStar[c].savedcolor, 0xff646464u) << c;
        } else {
            ASSERT_EQ(FarStar[c].color, 0x12345678u) << c;
        }
    }
    starmaperosseg = 1;
    uint32_t lowest = 255, highest = 0;
    // Four calls visit each quarter once. The changing futofeny puts them at different phases, so
    // the field shows a spread of brightness.
    for (int frame = 0; frame < 4; ++frame) {
        futofeny = float(frame * 370);
        PulzaljKisCsillag();
    }
    for (const PARTICLETYPE& q : FarStar) {
        // A star that had been skipped would still carry the marker colour here.
        ASSERT_EQ(q.color & 0xffffff, 0x646464u);
        lowest = std::min(lowest, q.color >> 24);
        highest = std::max(highest, q.color >> 24);
    }
    EXPECT_LE(highest, 240u);
    EXPECT_LT(lowest, 60u);
    EXPECT_GT(highest, 180u);
    // At full brightness the saved colour is left alone.
    EXPECT_EQ(FarStar[1].savedcolor, 0xff646464u);
}

TEST_F(GalaxyFrameStep, KnownPlanetsGlowsPulseAndEveryGlowTurnsWhite) {
    Bolygok[2].pFelderites[EN] = 1;
    // The 9 is a marker: the glow of an unknown planet must keep whatever size it had.
    RealStars[0][0].size = 9; // planet 1 (type 1), unknown
    futofeny = 52;
    PulzaljNagyCsillag();
    EXPECT_FLOAT_EQ(RealStars[0][0].size, 9);
    // With futofeny at 52 the phase of this glow is 2, so its size is StarSize[1] plus sin(2) /
    // 2.5, about 0.36 above the base.
    EXPECT_FLOAT_EQ(RealStars[1][0].size, StarSize[1] + std::sin(1 + 1.0f) / 2.5f);
    for (int t = 0; t < 3; ++t) {
        // Unlike the pulse, the white colour does not depend on whether the planet is known.
        EXPECT_EQ(RealStars[t][0].color, 0xffffffu);
        EXPECT_EQ(RealStars[t][0].savedcolor, 0xffffffu);
    }
}

TEST_F(GalaxyFrameStep, OnlyTheCloseUpPlanetShowsItsClouds) {
    // Shown beforehand, so that slots 0 and 2 pass only if HideClouds really hides them. Planet
    // numbers start at 1 and slots at 0, so planet 2 is slot 1.
    for (int i = 0; i < 3; ++i) UnhideObj(&CloudId[i]);
    AktPlanet = 2;
    StarmapPlanetInfoMod = true;
    HideClouds();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(scene_slot(&CloudId[i])->hidden == 0, i == 1) << i;
        EXPECT_EQ(scene_slot(&CloudId2[i])->hidden == 0, i == 1) << i;
    }
    // Outside the close-up even the current planet loses its clouds, although AktPlanet has not
    // changed.
    StarmapPlanetInfoMod = false;
    HideClouds();
    EXPECT_EQ(scene_slot(&CloudId[1])->hidden, 1);
}

TEST_F(GalaxyFrameStep, AFrameSetsTheCameraLightsAndBlendingAndRendersTheScene) {
    StarmapXStart = 10;
    StarmapYStart = 20;
    StarmapZoom = 100;
    StarmapRotate = 0.25f;
    StarmapPitch = 0.5f;
    // A count above zero starts the highlight. With 25 particles the brightened ones are every
    // tenth from the frame number on.
    FStars[6].count = 25;
    for (int i = 0; i < 25; ++i) FlottaMozgPart[i].size = 2.5f;
    // Phase 1 means the button is held down; the release further on moves it to phase 2.
    GombFazis = 1;
    const int frames_before = framecount;
    const auto batches = drawn([] { ShowStarmap(); });
    EXPECT_FALSE(batches.empty());
    EXPECT_EQ(framecount, frames_before + 1);
    EXPECT_FLOAT_EQ(forgaspont.y, 10);
    // The map's second coordinate changes sign on its way into the scene: 20 becomes -20.
    EXPECT_FLOAT_EQ(forgaspont.z, -20);
    EXPECT_FLOAT_EQ(kamerapont.z, 500);
    EXPECT_FLOAT_EQ(elforgatas.x, 0.25f);
    EXPECT_FLOAT_EQ(elforgatas.z, 3.14159265f / 2);
    EXPECT_FLOAT_EQ(xcenter, 320);
    EXPECT_FLOAT_EQ(ycenter, 250);
    EXPECT_FLOAT_EQ(fzn, -10);
    EXPECT_FLOAT_EQ(zbm, 0.4f);
    for (int g = 0; g <= 6; ++g) EXPECT_FLOAT_EQ(FStars[g].blend, 100) << g;
    EXPECT_FLOAT_EQ(DiffStars[7].blend, 100);
    EXPECT_TRUE(TutorialStarmapElindult);
    // The highlight runs: frame 1 brightens particles 1, 11, 21; the others shrink.
    EXPECT_EQ(atiranyframe, 1);
    EXPECT_FLOAT_EQ(FlottaMozgPart[11].size, 2.5f);
    // A particle that is not brightened loses 0.3 in the frame.
    EXPECT_FLOAT_EQ(FlottaMozgPart[12].size, 2.2f);
    // The pressed control button grows by 5 a frame up to 10, and shrinks again once released.
    EXPECT_EQ(KezeloGombFrame, 5);
    // Two more frames, though one is enough to reach 10: the second shows that the growth stops
    // there.
    drawn([] { ShowStarmap(); });
    drawn([] { ShowStarmap(); });
    EXPECT_EQ(KezeloGombFrame, 10);
    Mouse_Felenged = true;
    drawn([] { ShowStarmap(); });
    EXPECT_EQ(GombFazis, 2);
    EXPECT_EQ(KezeloGombFrame, 5);
}

TEST_F(GalaxyFrameStep, TheRingSurroundsTheSelectedFleet) {
    const int f = FlottaNew("F", 1, 0, 40, -30, 0.0f);
    AktFleet = f;
    StarmapMode = 2;
    // The points start 1 away from the origin on both axes. The frame moves them along with the
    // fleet at 40, -30, so they must end 1 away from it, at 41 and -29.
    for (PARTICLETYPE& q : Selection) q.pos[1] = q.pos[2] = 1;
    drawn([] { ShowStarmap(); });
    EXPECT_FLOAT_EQ(Selection[7].pos[1], 41);
    EXPECT_FLOAT_EQ(Selection[7].pos[2], -29);
}

// The shaft is drawn as two triangles and the head as one. The last argument is the distance of
// the shaft's edge from the line, so the edge at x = 100 lies at 102.
TEST_F(GalaxyFrameStep, AnArrowBetweenScreenPointsIsAShaftAndAHead) {
    const PONTTYPE from{100, 100, 0, 0}, to{100, 200, 0, 0};
    const auto draws = tlv_draws(drawn([&] { DrawArrowAbsolute(&from, &to, 0x80ffffff, 2); }));
    ASSERT_EQ(draws.size(), 2u);
    const auto& shaft = draws[0].vertices;
    ASSERT_EQ(shaft.size(), 6u);
    // d = (0, 1), n = (-1, 0) x 2: the shaft's far end stops 10 pixels short of the tip.
    EXPECT_FLOAT_EQ(shaft[0].x, 102);
    EXPECT_FLOAT_EQ(shaft[0].y, 100);
    EXPECT_FLOAT_EQ(shaft[2].y, 190);
    EXPECT_FLOAT_EQ(shaft[0].z, 0.5f);
    EXPECT_FLOAT_EQ(shaft[0].rhw, 0.5f);
    const auto& head = draws[1].vertices;
    ASSERT_EQ(head.size(), 3u);
    // The tip sits on the target point; the base lies 10 pixels back, at y = 190, and reaches 5
    // pixels to either side.
    EXPECT_FLOAT_EQ(head[0].y, 200);
    EXPECT_FLOAT_EQ(head[1].x, 95);
    EXPECT_FLOAT_EQ(head[2].x, 105);
    EXPECT_FLOAT_EQ(head[1].y, 190);
    // Two equal points have no direction: nothing is drawn.
    EXPECT_TRUE(tlv_draws(drawn([&] { DrawArrowAbsolute(&from, &from, 0x80ffffff, 2); })).empty());
}

} // namespace
