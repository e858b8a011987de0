// The statistics charts; see the header.
#include "sources_base/information/info_charts.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/shell/console.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_designs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

// Samples ten measures for each of the eight player empires when the month changes, and draws them
// as curves. FRISSIT_Info sees the new month and calls UpdateChartDatas, which moves the raw
// samples one place to the left, takes the measures and hands each value to UpdateChart. That call
// stores the value and recomputes the smoothed twin, from which Info_PutChart takes both the
// curves and their scale. The score is worked out last in each round, because it is built from the
// measures just taken.
float InfoCharts[INFO_CHART_FAJTAK][INFO_CHART_BIRODALMAK][INFO_CHART_MINTAK];
float InfoChartsSmoothed[INFO_CHART_FAJTAK][INFO_CHART_BIRODALMAK][INFO_CHART_MINTAK];
int32_t InfoOldHonap = -1;
int32_t Info_SelectedChart;
int32_t Info_ChartFelbontasSelected;
bool Info_ChartMode;
float InfoChartSzamlalok[10];
float InfoChartSzamlaloAdderek[10];
int32_t BattlesWon[18];

namespace {

constexpr int UJ_MINTA = INFO_CHART_MINTAK - 1;
// The smoothed samples: the newest drawn point (50) covers the raw samples 46 to 53.
constexpr int ELSO_SIMITOTT = 4, UTOLSO_SIMITOTT = 50;
// The window has eight weights, so it reaches one sample further back than forward. At s = 4 it
// starts at raw sample 0 and at s = 50 it ends at 53; a value stored at 54 enters the curve after
// the next monthly shift.
constexpr int SIMITO_SULYOK[8] = {1, 2, 4, 5, 5, 4, 2, 1}; // raw samples s - 4 to s + 3
// The sum of the weights above; dividing by it keeps a level curve at its own height.
constexpr int SIMITO_OSSZEG = 24;

// The chart area: x 401..585 as drawn, zero at y 426, the peak 153 pixels above it.
constexpr int CHART_X = 385, CHART_LEPES = 4, CHART_NULLA_Y = 426;
constexpr float CHART_MAGASSAG = 153.0f;
// Values of infoframe: the screen stands open at 45, the star log at 60, and the change between
// them takes 15.
constexpr float INFO_NYITOTT = 45.0f, INFO_CSILLAGNAPLO = 60.0f, INFO_VALTAS = 15.0f;

// Unlike InitializeInfoCharts this also clears the smoothed table, the selection, the bright spots
// and the battle counts.
void info_charts_reset() {
    for (auto& fajta : InfoCharts)
        for (auto& gorbe : fajta)
            std::fill(std::begin(gorbe), std::end(gorbe), -1.0f);
    for (auto& fajta : InfoChartsSmoothed)
        for (auto& gorbe : fajta)
            std::fill(std::begin(gorbe), std::end(gorbe), 0.0f);
    InfoOldHonap = -1;
    Info_SelectedChart = Info_ChartFelbontasSelected = 0;
    Info_ChartMode = false;
    std::fill(std::begin(InfoChartSzamlalok), std::end(InfoChartSzamlalok), 0.0f);
    std::fill(std::begin(InfoChartSzamlaloAdderek), std::end(InfoChartSzamlaloAdderek), 0.0f);
    std::fill(std::begin(BattlesWon), std::end(BattlesWon), 0);
}
// Charts start without samples (-1), not with samples of 0.
QTV_AT_START(info_charts_reset(), Legacy_RegisterReset(&info_charts_reset));

// Cuts toward zero and holds the result in the int range. The comparisons are negated so that a
// NaN, which fails both, ends as INT_MIN instead of reaching the cast.
int32_t egeszre(double v) {
    if (!(v > double(INT_MIN))) return INT_MIN;
    if (!(v < double(INT_MAX))) return INT_MAX;
    return int32_t(v);
}

// A square-root term joins its sum in single precision: sum = trunc(float(sum) + term).
void gyokhozzaad(int32_t& osszeg, int64_t darab, int64_t szorzat) {
    // The fraction is lost at every step, not once at the end: ten ships with a product of 2 add
    // 1.41 each, yet the sum goes 1, 2, 3 and ends at 10, not 14.
    const float tag = float(darab) * std::sqrt(float(szorzat));
    osszeg = egeszre(double(float(osszeg) + tag));
}

bool sajat_flotta_info_charts(int f, int e) {
    return f >= 1 && f <= OsszHanyFlotta && Flottak[f].fTulaj == e;
}

int32_t ado(int e) {
    // Summed in 64 bits, then held to the int range by egeszre.
    int64_t s = 0;
    for (int p = 1; p <= HanyBolygo && p <= 200; ++p)
        if (Bolygok[p].pTulaj == e) s += Bolygok[p].pOldTax;
    return egeszre(double(s));
}

int32_t lakossag(int e) {
    int64_t s = 0;
    for (int p = 1; p <= HanyBolygo && p <= 200; ++p)
        if (Bolygok[p].pTulaj == e) s += Bolygok[p].pLakossag;
    return egeszre(double(s));
}

int32_t bolygok_info_charts(int e) {
    int32_t n = 0;
    for (int p = 1; p <= HanyBolygo && p <= 200; ++p) n += Bolygok[p].pTulaj == e;
    return n;
}

int32_t urero(int e) {
    int64_t s = 0;
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (Flottak[f].fTulaj == e) s += CalcSpacePower(f);
    return egeszre(double(s));
}

// Every stack in the empire's fleets or on its planets (all 200 records), fighters left out.
int32_t foldiero(int e) {
    int32_t s = 0;
    for (int k = 1; k <= OsszHanyTank && k <= 1000; ++k) {
        const TankTipus& tank = Tankok[k];
        if (tank.kTerv == SZABAD_TERV) continue;
        // The sign of kTulaj tells the place: positive is a fleet number, negative a planet
        // number, and 0 is neither, so such a stack is left out.
        const bool sajat = tank.kTulaj > 0
                               ? sajat_flotta_info_charts(tank.kTulaj, e)
                               : tank.kTulaj < 0 && -tank.kTulaj <= 200 && Bolygok[-tank.kTulaj].pTulaj == e;
        if (!sajat) continue;
        const TervTipus* terv = TervRekord(e, tank.kTerv);
        if (terv && !terv->tVadasz) gyokhozzaad(s, tank.kDarab, int64_t(terv->tHP) * terv->tEro);
    }
    return s;
}

int32_t talalmanyok(int e) {
    int32_t n = 0;
    for (int t = 1; t <= 192; ++t) n += Talalmanyok[t].rProjectAllapot[e] == 5;
    return n;
}

int32_t kemek(int e) {
    int32_t s = 0;
    // The count is held to 0..12 before it limits the index into the spy table.
    const int n = std::clamp<int>(OsszHanyKem[e], 0, 12);
    for (int k = 1; k <= n; ++k)
        if (Kemek[e][k].sStatusz > 0 && Kemek[e][k].sUjonnanJelentkezett == 0) s += Kemek[e][k].sRang;
    return s;
}

// Every living empire counts, itself included, known or not; the running sum never stays below 0.
int32_t viszonyok(int e) {
    int32_t s = 0;
    for (int m = 1; m <= 18; ++m) {
        if (!BirodalomEl[m]) continue;
        s += Viszony[e][m].vViszony;
        // The floor applies after each empire, so the order matters: 30, -50, 20 runs 30, 0, 20
        // and gives 20, where a plain sum gives 0.
        if (s < 0) s = 0;
    }
    return s;
}

// Reads the measures by their kind index; relations (k[8]) have no part. Tax 1000, population
// 5000, 3 planets, space 400, ground 200, 10 inventions, 5 spies and 2 battles give 1200 / 10 + 20
// = 140.
int32_t pontszam(const int32_t* k) {
    return egeszre((k[0] / 10.0 + k[1] / 100.0 + k[2] * 100.0 + k[3] + k[4] + k[5] * 10.0 + k[6] * 10.0) / 10.0 +
                   k[7] * 10.0);
}

bool mintaban(int i) { return i >= 0 && i < INFO_CHART_MINTAK; }

// Keeps the channel order and sets full alpha. A factor above 1 would wrap a channel, so the
// caller holds it to 0.1..1.
uint32_t szin_szorozva(uint32_t bbggrr, float f) {
    const auto csatorna = [&](int shift) { return uint32_t(float((bbggrr >> shift) & 0xFF) * f) & 0xFF; };
    return 0xFF000000u | csatorna(16) << 16 | csatorna(8) << 8 | csatorna(0);
}

} // namespace

void InitializeInfoCharts() {
    for (auto& fajta : InfoCharts)
        for (auto& gorbe : fajta) std::fill(std::begin(gorbe), std::end(gorbe), -1.0f);
    InfoOldHonap = -1;
    Info_InitializeTriangleToStartPosition();
}

void FRISSIT_Info() {
    // Only a difference is tested: several months passing between two calls still give one sample.
    if (Honap == InfoOldHonap) return;
    UpdateChartDatas(0);
    InfoOldHonap = Honap;
}

void UpdateChart(int kind, int empireIndex, int offset, int value) {
    if (kind < 0 || kind >= INFO_CHART_FAJTAK || empireIndex < 0 || empireIndex >= INFO_CHART_BIRODALMAK ||
        !mintaban(UJ_MINTA + offset))
        return;
    float(&x)[INFO_CHART_MINTAK] = InfoCharts[kind][empireIndex];
    x[UJ_MINTA + offset] = float(value);
    // No data counts as 0.
    for (int s = ELSO_SIMITOTT; s <= UTOLSO_SIMITOTT; ++s) {
        float osszeg = 0;
        // The maximum turns the -1 of an empty sample into 0 before it is added.
        for (int j = 0; j < 8; ++j) osszeg += std::max(0.0f, float(SIMITO_SULYOK[j]) * x[s - 4 + j]);
        InfoChartsSmoothed[kind][empireIndex][s] = osszeg / SIMITO_OSSZEG;
    }
}

void UpdateChartDatas(int offset) {
    for (int e = 1; e <= INFO_CHART_BIRODALMAK; ++e) {
        for (auto& fajta : InfoCharts) {
            float(&x)[INFO_CHART_MINTAK] = fajta[e - 1];
            // Runs upward so that each sample is read before it is overwritten. The last place
            // keeps its old value until UpdateChart fills it.
            for (int s = 0; s < UJ_MINTA; ++s)
                if (mintaban(s + offset) && mintaban(s + 1 + offset)) x[s + offset] = x[s + 1 + offset];
        }
        if (!BirodalomEl[e]) {
            for (int k = 0; k < INFO_CHART_FAJTAK; ++k) UpdateChart(k, e - 1, offset, -1);
            continue;
        }
        int32_t K[INFO_CHART_FAJTAK];
        // The order is that of the chart kinds, and pontszam relies on it too.
        int32_t (*const meres[9])(int) = {ado,
                                          lakossag,
                                          bolygok_info_charts,
                                          urero,
                                          foldiero,
                                          talalmanyok,
                                          kemek,
                                          [](int e) { return BattlesWon[e - 1]; },
                                          viszonyok};
        for (int k = 0; k < 9; ++k) {
            K[k] = meres[k](e);
            UpdateChart(k, e - 1, offset, K[k]);
        }
        K[9] = pontszam(K);
        UpdateChart(9, e - 1, offset, K[9]);
    }
}

int CalcSpacePower(int fleet) {
    if (fleet < 1 || fleet > OsszHanyFlotta || Flottak[fleet].fTulaj == SZABAD_FLOTTA) return 0;
    const int e = Flottak[fleet].fTulaj;
    int32_t s = 0;
    for (int h = 1; h <= OsszHanyHajo; ++h) {
        if (Hajok[h].hFlotta != fleet || Hajok[h].hTerv == SZABAD_TERV) continue;
        // Ships and fighter stacks share one running sum; the other stacks count in foldiero.
        if (const TervTipus* terv = TervRekord(e, Hajok[h].hTerv)) gyokhozzaad(s, 1, int64_t(terv->tEro) * terv->tHP);
    }
    for (int k = 1; k <= OsszHanyTank && k <= 1000; ++k) {
        const TankTipus& tank = Tankok[k];
        if (tank.kTulaj != fleet || tank.kTerv == SZABAD_TERV) continue;
        const TervTipus* terv = TervRekord(e, tank.kTerv);
        if (terv && terv->tVadasz) gyokhozzaad(s, tank.kDarab, int64_t(terv->tHP) * terv->tEro);
    }
    return s;
}

void Info_PutChart(int kind) {
    if (!infoKINYITVA || infoBECSUKAS || kind < 0 || kind >= INFO_CHART_FAJTAK) return;
    const bool valtas = infoframe > INFO_NYITOTT && infoframe < INFO_CSILLAGNAPLO;
    if (!valtas && !(Info_ChartMode && infoframe == INFO_NYITOTT)) return;
    // During the change to the star log the curves shrink from the right and fade.
    const float elhalvanyul = valtas ? 1.0f - (infoframe - INFO_NYITOTT) / INFO_VALTAS : 1.0f;
    // At frame 52.5 the factor is 0.5 and the curves stop at sample 25.
    const int pontok = valtas ? int(50.0f * elhalvanyul) : 50;
    const int eltolas = Info_ChartFelbontasSelected;
    const bool en_ervenyes = EN >= 0 && EN <= 18;
    const auto ismeri = [&](int e) { return en_ervenyes && BirodalomIsmeri[EN][e]; };
    const auto simitott = [&](int e, int i) {
        return mintaban(i + eltolas) ? InfoChartsSmoothed[kind][e - 1][i + eltolas] : 0.0f;
    };

    // The peak is taken over the whole curves of the known empires, even while they shrink, so the
    // scale holds still during the change.
    float csucs = 0;
    for (int e = 1; e <= INFO_CHART_BIRODALMAK; ++e)
        if (ismeri(e))
            for (int i = ELSO_SIMITOTT; i <= UTOLSO_SIMITOTT; ++i) csucs = std::max(csucs, simitott(e, i));
    float skala = csucs / CHART_MAGASSAG;
    // With no positive sample the peak is 0; a scale of 1 avoids dividing by it and lays the
    // curves on the zero line.
    if (skala == 0) skala = 1;

    std::vector<_D3DTLVERTEX> InfoSzinesVonal;
    for (int e = 1; e <= INFO_CHART_BIRODALMAK; ++e) {
        if (!ismeri(e)) continue;
        for (int i = ELSO_SIMITOTT; i < pontok; ++i) {
            // Brightness falls with the distance from the travelling spot: 5.5 samples away it is
            // 0.7, and from 16.5 on it stays at 0.1.
            const float f = std::clamp(1.0f - std::fabs(InfoChartSzamlalok[e - 1] - float(i)) / 55.0f * 3.0f, 0.1f, 1.0f);
            const uint32_t szin = szin_szorozva(DDColor[15 + e], f);
            _D3DTLVERTEX a{}, b{};
            a.x = float(CHART_X + CHART_LEPES * i);
            // A peak of 306 gives a scale of 2, so a value of 100 is drawn at 426 - 50 = 376.
            a.y = float(int(CHART_NULLA_Y - simitott(e, i) / skala));
            b.x = float(CHART_X + CHART_LEPES * (i + 1));
            b.y = float(int(CHART_NULLA_Y - simitott(e, i + 1) / skala));
            a.diffuse = b.diffuse = szin;
            InfoSzinesVonal.push_back(a);
            InfoSzinesVonal.push_back(b);
        }
    }
    if (!InfoSzinesVonal.empty()) line2d(InfoSzinesVonal.data(), int(InfoSzinesVonal.size() / 2), false, true);

    KiirStrSzinSzorzo = int32_t(infoFelfadeles * elhalvanyul);
    if (DEBUGX) {
        KiirStr("Peak:", 385, 248, 8, 2, 0, 1);
        KiirInt(int(csucs), 425, 248, 8, 2, 0, 2);
        KiirStr("Yours:", 385, 261, 8, 2, 0, 1);
        const bool sajat = EN >= 1 && EN <= INFO_CHART_BIRODALMAK;
        KiirInt(sajat ? int(InfoCharts[kind][EN - 1][UJ_MINTA]) : 0, 425, 261, 8, 2, 0, 2);
    }
    KiirStrSzinSzorzo = int32_t(infoFelfadeles);
}
