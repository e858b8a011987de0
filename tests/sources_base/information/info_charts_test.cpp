// The statistics charts: the monthly sampling of the ten measures, the smoothing, the space power of a fleet and the
// drawing of the selected chart.
#include "sources_base/information/info_charts.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_designs.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_textures.h"
#include "tests/support/legacy_host.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using namespace testsupport;

// Empire e's design d with the given strength and hit points; fighter or not.
void set_figures(int e, int d, int ero, int hp, bool vadasz = false) {
    TervTipus* terv = TervRekord(e, d);
    terv->tEro = ero;
    terv->tHP = hp;
    terv->tVadasz = vadasz;
}

int add_stack(int owner, int design, int n) {
    TankTipus& t = Tankok[++OsszHanyTank];
    t.kTulaj = int16_t(owner);
    t.kTerv = int16_t(design);
    t.kDarab = n;
    return OsszHanyTank;
}

class Charts : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        OsszHanyTank = 0;
        InitializeInfoCharts();
    }
    static float raw(int kind, int e, int sample = 54) { return InfoCharts[kind][e - 1][sample]; }
};

TEST_F(Charts, TheFirstTickSamplesAtOnceThenOncePerMonthShiftingTheWindow) {
    EXPECT_EQ(raw(2, 1), -1.0f);
    FRISSIT_Info();
    EXPECT_EQ(InfoOldHonap, Honap);
    EXPECT_EQ(raw(2, 1), 1.0f); // planet 1
    EXPECT_EQ(raw(2, 1, 53), -1.0f);
    Bolygok[3].pTulaj = 1;
    FRISSIT_Info(); // same month: no sample
    EXPECT_EQ(raw(2, 1), 1.0f);
    Honap = Honap % 12 + 1;
    FRISSIT_Info();
    EXPECT_EQ(raw(2, 1), 2.0f);
    EXPECT_EQ(raw(2, 1, 53), 1.0f);
    // More than 55 months: the oldest fall off, the window holds the last 55.
    for (int m = 0; m < 60; ++m) UpdateChartDatas(0);
    for (int s = 0; s < 55; ++s) EXPECT_EQ(raw(2, 1, s), 2.0f);
}

TEST_F(Charts, EachKindMeasuresItsPartOfTheEmpireAndTheScoreWeighsThem) {
    Bolygok[1].pOldTax = 120;
    Bolygok[1].pLakossag = 5000;
    Bolygok[3].pTulaj = 1;
    Bolygok[3].pOldTax = 30;
    Bolygok[3].pLakossag = 700;
    // A ship of 9 x 16 (power 12) and two fighters of 4 x 4 (power 2 x 4) in a fleet.
    set_figures(1, fixture::HARCOS, 9, 16);
    set_figures(1, fixture::VADASZ, 4, 4, true);
    set_figures(1, fixture::TANK, 25, 4);
    const int f = fleet_with_ships(1, 10, 10, {fixture::HARCOS});
    OsszHanyTank = 0;
    add_stack(f, fixture::VADASZ, 2);
    // Ground power: tanks on an own planet (3 x sqrt 100), in the fleet (1 x 10), a planet beyond the galaxy's count
    // that the empire owns (2 x 10); fighters never, free records never.
    add_stack(-1, fixture::TANK, 3);
    add_stack(f, fixture::TANK, 1);
    Bolygok[150].pTulaj = 1;
    add_stack(-150, fixture::TANK, 2);
    add_stack(-2, fixture::TANK, 50); // empire 2's planet
    const int szabad = add_stack(-1, fixture::TANK, 40);
    Tankok[szabad].kTerv = SZABAD_TERV;
    int developed = 0;
    for (int t = 1; t <= 192; ++t) developed += Talalmanyok[t].rProjectAllapot[1] == 5;
    // Spies: an active one of rank 3 counts; newly recruited and inactive ones do not.
    OsszHanyKem[1] = 3;
    Kemek[1][1].sStatusz = 1, Kemek[1][1].sRang = 3;
    Kemek[1][2].sStatusz = 1, Kemek[1][2].sRang = 5, Kemek[1][2].sUjonnanJelentkezett = 1;
    Kemek[1][3].sStatusz = 0, Kemek[1][3].sRang = 7;
    BattlesWon[0] = 4;
    for (auto& v : Viszony[1]) v.vViszony = 0;
    Viszony[1][1].vViszony = 100;
    Viszony[1][2].vViszony = 2000;
    Viszony[1][3].vViszony = 3000;

    UpdateChartDatas(0);
    const float K[9] = {150, 5700, 2, 20, 60, float(developed), 3, 4, 5100};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(raw(k, 1), K[k]) << "kind " << k;
    const double score = (150 / 10.0 + 5700 / 100.0 + 200 + 20 + 60 + developed * 10.0 + 30) / 10.0 + 40;
    EXPECT_EQ(raw(9, 1), float(int(score)));
}

TEST_F(Charts, RelationsNeverRunBelowZeroAndCountEveryLivingEmpire) {
    for (auto& v : Viszony[2]) v.vViszony = 0;
    Viszony[2][1].vViszony = -500; // impossible in play, but the running sum restarts at 0
    Viszony[2][2].vViszony = 300;
    Viszony[2][3].vViszony = 200;
    BirodalomIsmeri[2][3] = 0;
    UpdateChartDatas(0);
    EXPECT_EQ(raw(8, 2), 500.0f);
    BirodalomEl[3] = 0;
    UpdateChartDatas(0);
    EXPECT_EQ(raw(8, 2), 300.0f);
}

TEST_F(Charts, ADeadEmpireHasNoDataAndItsSmoothedCurveFallsToZero) {
    Bolygok[1].pLakossag = 2400;
    for (int m = 0; m < 55; ++m) UpdateChartDatas(0);
    EXPECT_FLOAT_EQ(InfoChartsSmoothed[1][0][50], 2400.0f);
    BirodalomEl[1] = 0;
    UpdateChartDatas(0);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(raw(k, 1), -1.0f);
    EXPECT_FLOAT_EQ(InfoChartsSmoothed[1][0][50], 2400.0f); // the newest sample is not drawn yet
    UpdateChartDatas(0);
    EXPECT_FLOAT_EQ(InfoChartsSmoothed[1][0][50], 2300.0f); // x[53] of weight 1 has no data now
    for (int m = 0; m < 10; ++m) UpdateChartDatas(0);
    EXPECT_EQ(InfoChartsSmoothed[1][0][50], 0.0f);
}

TEST_F(Charts, SmoothingWeighsEightSamplesAndLeavesTheNewestOut) {
    // Weights 1 2 4 5 5 4 2 1 over s - 4 .. s + 3, / 24; no data counts as 0.
    float(&x)[INFO_CHART_MINTAK] = InfoCharts[0][0];
    for (int s = 0; s < INFO_CHART_MINTAK; ++s) x[s] = -1.0f;
    x[50] = 240;
    UpdateChart(0, 0, 0, 999999);
    const float smoothed[5] = {0, 10, 20, 40, 50}; // points 46 to 50
    for (int s = 46; s <= 50; ++s) EXPECT_FLOAT_EQ(InfoChartsSmoothed[0][0][s], smoothed[s - 46]) << s;
    // The first month after a new game draws flat.
    InitializeInfoCharts();
    UpdateChartDatas(0);
    for (int s = 4; s <= 50; ++s) EXPECT_EQ(InfoChartsSmoothed[1][0][s], 0.0f);
    // Out of range: nothing.
    const float before = InfoCharts[0][0][54];
    UpdateChart(10, 0, 0, 5);
    UpdateChart(0, 8, 0, 5);
    UpdateChart(0, 0, 1, 5);
    UpdateChart(0, 0, -55, 5);
    EXPECT_EQ(InfoCharts[0][0][54], before);
    EXPECT_EQ(InfoCharts[0][0][0], -1.0f);
}

TEST_F(Charts, SpacePowerTruncatesAfterEveryTermAndCountsOnlyFightersAmongStacks) {
    set_figures(1, fixture::HARCOS, 2, 3);     // sqrt 6 = 2.449
    set_figures(1, fixture::SZALLITO, 10, 10); // 10
    set_figures(1, fixture::VADASZ, 1, 2, true);
    const int f = fleet_with_ships(1, 0, 0, {fixture::HARCOS, fixture::HARCOS, fixture::SZALLITO});
    EXPECT_EQ(CalcSpacePower(f), 14); // 2 + 4 + 14: each 0.449 is lost
    OsszHanyTank = 0;
    add_stack(f, fixture::VADASZ, 3); // 3 x 1.414 = 4.24
    add_stack(f, fixture::TANK, 5);
    EXPECT_EQ(CalcSpacePower(f), 18);
    EXPECT_EQ(CalcSpacePower(0), 0);
    EXPECT_EQ(CalcSpacePower(OsszHanyFlotta + 1), 0);
}

// --- Drawing -----------------------------------------------------------------------------------------------------

using draw_t = recorded_draw_t;

class ChartDrawing : public Charts {
protected:
    void SetUp() override {
        Charts::SetUp();
        AktIdo = OldIdo = OldIdo2 = int32_t(clock.ticks());
        textures.add("screen\\CHARSET.BMP", 256, 256);
        LoadKepToMemory(84);
        qtv_bridge_reset();
        infoKINYITVA = true;
        Info_ChartMode = true;
        infoframe = 45;
        infoFelfadeles = 100;
        for (int e = 1; e <= 3; ++e) BirodalomIsmeri[1][e] = 1;
        // Kind 1: empire 1 at 153, empire 2 at 306 (scale 2), empire 3 (unknown) far above.
        for (int s = 4; s <= 50; ++s) {
            InfoChartsSmoothed[1][0][s] = 153;
            InfoChartsSmoothed[1][1][s] = 306;
            InfoChartsSmoothed[1][2][s] = 99999;
        }
        BirodalomIsmeri[1][3] = 0;
    }
    void TearDown() override {
        qtv_bridge_reset();
        Charts::TearDown();
    }
    static std::vector<testsupport::RecordedBatch> batches(int kind) {
        gl_set_defaults();
        qtv_bridge_reset();
        return testsupport::run_as_legacy_thread([kind] { Info_PutChart(kind); });
    }
    static std::vector<draw_t> lines(int kind) {
        std::vector<draw_t> out;
        for (const draw_t& d : testsupport::recorded_draws(batches(kind)))
            if (d.mode == GL_LINES) out.push_back(d);
        return out;
    }

    testsupport::FakeClock clock{100000};
    testsupport::FakeTextures textures;
};

TEST_F(ChartDrawing, KnownEmpiresAreOneLineListScaledToTheirPeak) {
    const auto d = lines(1);
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].vertices.size(), 2u * 2 * 46);
    const _D3DTLVERTEX& a = d[0].vertices[0];
    const _D3DTLVERTEX& b = d[0].vertices[1];
    EXPECT_EQ(a.x, 401.0f);
    EXPECT_EQ(b.x, 405.0f);
    EXPECT_EQ(a.y, 349.0f);                     // empire 1 at half the peak: 426 - 76.5, truncated
    EXPECT_EQ(d[0].vertices[2 * 46].y, 273.0f);             // empire 2 at the peak
    EXPECT_EQ(d[0].vertices.back().x, 585.0f);
}

TEST_F(ChartDrawing, TheSpotBrightensItsCurveAndFadesToATenth) {
    DDColor[16] = 0x00C86432; // empire 1: R 0x32, G 0x64, B 0xC8
    InfoChartSzamlalok[0] = 4;
    const auto d = lines(1);
    ASSERT_FALSE(d.empty());
    // Opaque additive lines reach the queue scaled by 255 / 256.
    EXPECT_EQ(d[0].vertices[0].diffuse, 0xFFC76331u);      // at the spot: full colour (C8 64 32)
    EXPECT_EQ(d[0].vertices[1].diffuse, 0xFFC76331u);      // both ends alike
    EXPECT_EQ(d[0].vertices[2 * 30].diffuse, 0xFF130904u); // 30 samples away: a tenth (14 0A 05)
}

TEST_F(ChartDrawing, NothingKnownOrAllZeroLiesOnTheZeroLine) {
    for (int e = 1; e <= 8; ++e)
        for (int s = 0; s < 55; ++s) InfoChartsSmoothed[4][e - 1][s] = 0;
    const auto d = lines(4);
    ASSERT_EQ(d.size(), 1u);
    for (const _D3DTLVERTEX& v : d[0].vertices) EXPECT_EQ(v.y, 426.0f);
    BirodalomIsmeri[1][1] = BirodalomIsmeri[1][2] = 0;
    EXPECT_TRUE(lines(4).empty());
}

TEST_F(ChartDrawing, TheChangeToTheStarLogShrinksTheCurvesAndOtherStatesDrawNothing) {
    infoframe = 52.5f; // halfway: 25 points, 21 segments an empire
    Info_ChartMode = false;
    auto d = lines(1);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].vertices.size(), 2u * 2 * 21);
    struct Case {
        bool open, closing, charts;
        float frame;
    } const none[] = {{false, false, true, 45}, {true, true, true, 45}, {true, false, false, 45},
                      {true, false, true, 60}, {true, false, true, 30}};
    for (const Case& c : none) {
        infoKINYITVA = c.open, infoBECSUKAS = c.closing, Info_ChartMode = c.charts, infoframe = c.frame;
        EXPECT_TRUE(testsupport::recorded_draws(batches(1)).empty()) << c.open << c.closing << c.charts << c.frame;
    }
}

TEST_F(ChartDrawing, DeveloperModeShowsThePeakAndTheNewestOwnSample) {
    DEBUGX = true;
    InfoCharts[1][0][54] = 777;
    infoFelfadeles = 80;
    const auto texts = testsupport::drawn_texts(batches(1));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "Peak:");
    EXPECT_EQ(texts[1].text, "306");
    EXPECT_EQ(texts[2].text, "Yours:");
    EXPECT_EQ(texts[3].text, "777");
    EXPECT_EQ(texts[3].x, 425.0f);
    EXPECT_EQ(KiirStrSzinSzorzo, 80);
}

} // namespace
