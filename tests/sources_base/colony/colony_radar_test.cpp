// The colony radar as drawn: building squares (blinking for the shown one, none for finished fortresses), unit
// pixels by side and when units show at all, jamming, and the clipped outline of the ground the camera sees.
#include "sources_base/colony/colony_radar.h"

#include "sources_base/colony/colony_screen.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/ground_battle.h"
#include "tests/support/tlv_draws.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace testsupport;

struct dot_t {
    float x, y;
    uint32_t colour;
};

class ColonyRadar : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        build_ground_world();
        AktPlanet = 2; // empire 2's; the local player is empire 1
        standard_view();
        QTV_WINDOW_WIDTH = 640; // 4:3: the window's clip rectangle is the plain screen
        QTV_WINDOW_HEIGHT = 480;
    }
    void TearDown() override { Legacy_ResetAll(); }

    static WF& field() { return Warfare[1]; }
    static WF_Tank& unit(int side, int gx, int gy) {
        WF_Tank& t = *field().Tanks[size_t(field().NewUnitSlot())];
        t.side = t.origside = side;
        t.gridx = gx;
        t.gridy = gy;
        return t;
    }
    // The draws of kind n vertices: 3 a pixel, 4 a filled rectangle, 2 a line.
    static std::vector<TlvDraw> draws(size_t n) {
        std::vector<TlvDraw> out;
        for (const TlvDraw& d : tlv_draws(drawn([] { DrawRadar(false); })))
            if (d.vertices.size() == n) out.push_back(d);
        return out;
    }
    static std::vector<dot_t> pixels() {
        std::vector<dot_t> out;
        for (const TlvDraw& d : draws(3)) out.push_back({d.vertices[0].x, d.vertices[0].y, d.vertices[0].diffuse});
        return out;
    }
    static uint32_t pixel_colour(uint8_t r, uint8_t g, uint8_t b) {
        const auto d = tlv_draws(drawn([=] { PutPixel(0, 0, r, g, b); }));
        return d.empty() ? 0 : d[0].vertices[0].diffuse;
    }
};

TEST_F(ColonyRadar, UnitsLandTwoCellsPerPixelGreenForOwnAndRedForOthers) {
    unit(1, 199, 199);
    unit(2, 0, 0);
    field().present[1] = 1;
    const auto dots = pixels();
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_EQ(dots[0].x, 621);
    EXPECT_EQ(dots[0].y, 461);
    EXPECT_EQ(dots[0].colour, pixel_colour(0, 255, 0));
    EXPECT_EQ(dots[1].x, 522);
    EXPECT_EQ(dots[1].y, 362);
    EXPECT_EQ(dots[1].colour, pixel_colour(255, 0, 0));
    // A selected unit blinks with the pulse.
    field().Tanks[0]->tankflags |= TF_SELECTED;
    AktIdo100Szazalek = 40;
    EXPECT_EQ(pixels()[0].colour, pixel_colour(0, 102, 0));
}

TEST_F(ColonyRadar, UnitsShowOnlyToOwnersNeighboursAndAdvancedSatellites) {
    unit(2, 50, 50);
    const struct {
        const char* what;
        std::function<void()> set;
        bool shown;
    } cases[] = {
        {"a stranger", [] {}, false},
        {"an ordinary satellite", [] { Bolygok[2].pMuholdak[1] = 1; }, false},
        {"an advanced satellite", [] { Bolygok[2].pMuholdak[1] = 2; }, true},
        {"the owner", [] { Bolygok[2].pTulaj = 1; }, true},
        {"a unit present", [] { field().present[1] = 1; }, true},
    };
    for (const auto& c : cases) {
        Bolygok[2].pMuholdak[1] = 0;
        Bolygok[2].pTulaj = 2;
        field().present[1] = 0;
        c.set();
        EXPECT_EQ(pixels().size(), c.shown ? 1u : 0u) << c.what;
    }
}

TEST_F(ColonyRadar, BuildingsAreSquaresExceptFinishedFortressesAndTheShownOneBlinks) {
    const int house = EpuletNew(2, 2, true, 40, 60, 0);
    const int fort = EpuletNew(2, 32, true, 100, 100, 0);
    const int site = EpuletNew(2, 33, false, 10, 20, 0);
    Epuletek[2][house].buildingState |= eAktiv;
    std::vector<TlvDraw> squares = draws(4);
    ASSERT_EQ(squares.size(), 2u);
    EXPECT_EQ(squares[0].vertices[0].x, 542);
    EXPECT_EQ(squares[0].vertices[0].y, 392);
    EXPECT_EQ(squares[0].vertices[3].x, 544);
    EXPECT_EQ(squares[1].vertices[0].x, 527); // the fortress still under construction
    EXPECT_EQ(squares[1].vertices[0].y, 372);
    EXPECT_NE(squares[0].vertices[0].diffuse, squares[1].vertices[0].diffuse); // active: colour 2, else 1
    (void)fort;
    (void)site;
    // The shown building takes the pulse's brightness, and the brightness is back at 100 afterwards.
    const uint32_t full = squares[0].vertices[0].diffuse;
    AktEpulet = house;
    AktIdo100Szazalek = 30;
    squares = draws(4);
    EXPECT_NE(squares[0].vertices[0].diffuse, full);
    EXPECT_EQ(KiirStrSzinSzorzo, 100);
}

TEST_F(ColonyRadar, AJammerHidesSquaresAndUnitsUnlessWeHaveARadarTurret) {
    EpuletNew(2, 2, true, 40, 60, 0);
    field().present[1] = 1;
    unit(1, 10, 10);
    unit(2, 20, 20).tankflags |= TF_POD151;
    EXPECT_TRUE(ColonyRadarJammed());
    EXPECT_TRUE(pixels().empty());
    EXPECT_TRUE(draws(4).empty());
    // The noise advances one frame per drawn background.
    ColonyRadarBackground();
    ColonyRadarBackground();
    EXPECT_EQ(radarzajcounter, 2);
    field().radarturret[1] = 1;
    EXPECT_FALSE(ColonyRadarJammed());
    EXPECT_EQ(pixels().size(), 2u);
    EXPECT_EQ(draws(4).size(), 1u);
    ColonyRadarBackground();
    EXPECT_EQ(radarzajcounter, 2);
}

TEST_F(ColonyRadar, TheOutlineStaysInsideTheSquareAndTheWindowClipComesBack) {
    // Corners mapped from the ground: the middle of the terrain is the middle of the radar, x mirrored.
    float px = 0, py = 0;
    ColonyRadarPixel(0, 0, &px, &py);
    EXPECT_FLOAT_EQ(px, 571);
    EXPECT_FLOAT_EQ(py, 411);
    ColonyRadarPixel(4096, -4096, &px, &py);
    EXPECT_FLOAT_EQ(px, 522);
    EXPECT_FLOAT_EQ(py, 362);
    for (const TlvDraw& line : draws(2))
        for (const _D3DTLVERTEX& v : line.vertices) {
            EXPECT_GE(v.x, COLONY_RADAR_X1 - 0.5f);
            EXPECT_LE(v.x, COLONY_RADAR_X2 + 1.5f);
            EXPECT_GE(v.y, COLONY_RADAR_Y1 - 0.5f);
            EXPECT_LE(v.y, COLONY_RADAR_Y2 + 1.5f);
        }
    const float cx = xcenter;
    DrawRadar(true);
    EXPECT_EQ(HatarY1, 0);
    EXPECT_EQ(HatarY2, 479);
    EXPECT_EQ(xcenter, cx);
}

} // namespace
