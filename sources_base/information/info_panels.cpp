// The information screen's panels: the empire names along the top, the empire panel, the budget triangle's
// texts, the lower money limit bar, the translucent panels and the thin lines; the planet and fleet list of
// the shown empire, its rows and large views, the order of a planet's problems and its warning light; the
// open planet-setting list. Everything here reads the world and the screen's state only. See info_screen.h.
#include "sources_base/information/info_screen.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/design/design_rules.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/galaxy/starmap_info.h"
#include "sources_base/information/info_charts.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// --- Safe formatting
// ---------------------------------------------------------------------------------------------

std::string InfoFormaz(const char* format, std::initializer_list<InfoArg> args) {
    // Understands %d, %i and %s with flags and a width, and %%. A conversion uses the next
    // argument only when the kinds agree; otherwise it stays in the text and the argument waits
    // for the next conversion. A null format gives an empty string.
    std::string out;
    const InfoArg* next = args.begin();
    for (const char* p = format ? format : ""; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        const char* q = p + 1;
        // The test of *q has to come first: strchr also finds the closing zero of its list, so
        // without it the scan would run past the end of the format.
        while (*q && std::strchr("-+ #0", *q))
            ++q;
        while (*q >= '0' && *q <= '9')
            ++q;
        // Only an unbroken %% is the escape; with flags or a width between the signs it falls
        // through and is copied as written.
        if (*q == '%' && q == p + 1) {
            out += '%';
            p = q;
            continue;
        }
        const bool szam = *q == 'd' || *q == 'i';
        const bool szoveg = *q == 's';
        // An argument with a null szoveg counts as a number, so a null string is never handed to
        // %s.
        if ((szam || szoveg) && next != args.end() && (next->szoveg == nullptr) == szam) {
            // The flags and the width are our own sizes: at most a few characters.
            const std::string spec(p, size_t(q - p));
            // snprintf bounds each converted argument to 255 characters; a longer text is cut,
            // while the plain text around it has no limit.
            char buffer[256];
            if (szam)
                std::snprintf(buffer, sizeof buffer, (spec.substr(0, 8) + "d").c_str(), next->szam);
            else
                std::snprintf(buffer, sizeof buffer, (spec.substr(0, 8) + "s").c_str(), next->szoveg);
            out += buffer;
            ++next;
            p = q;
            continue;
        }
        // No fitting argument: the conversion stays as written.
        out += '%';
    }
    return out;
}

namespace {

constexpr int INFOPAN_TEXTS = 9;

bool infopan_nyitva() {
    return infoKINYITVA && !infoBECSUKAS;
}
// Guards every use of EN as an index in these panels; a failed test counts as knowing nothing.
bool infopan_en() {
    return EN >= 0 && EN <= 18;
}
// True for a number that is no planet of this game. The tables are used from 1, and no more than
// 200 planets are shown.
bool infopan_ures(int planet) {
    return planet < 1 || planet > std::min<int>(HanyBolygo, 200);
}
bool infopan_flotta(int f) {
    return f >= 1 && f <= OsszHanyFlotta && Flottak && Flottak[f].fTulaj != SZABAD_FLOTTA;
}
// During a tutorial, running or paused, the counts and the list treat the shown empire's planets
// and fleets as known.
bool infopan_tutorial() {
    return TutorialActive || TutorialPaused;
}
std::string infopan_text(int section, int group, int item) {
    return std::string(GetString(section, group, item));
}
std::string infopan_cs(const CString& s) {
    return std::string(static_cast<const char*>(s));
}
// A name that fills its whole array has no closing zero, so the length is bounded by the array
// size.
std::string infopan_nev(const char* s, size_t n) {
    return std::string(s, strnlen(s, n));
}

// The indexes of the name tables, held inside them (a surface of type 9 reads as type 1, as its texture
// does).
int infopan_felszin(int t) {
    // Types outside the table go to its nearest end: 0 reads as 1 and 12 as 8.
    return t == 9 ? 1 : std::clamp(t, 1, 8);
}
int infopan_moral(int hangulat) {
    // One name for each hundred points: 450 gives entry 4, 1200 is held to 9 and a negative mood
    // to 0.
    return std::clamp(hangulat / 100, 0, 9);
}

// Red goes into the lowest byte and blue into the third, the layout infopan_szorzott takes apart.
// Each channel is clamped before the shift so that it can't spill into its neighbour: (200, 100,
// 0) becomes 0xFF0064C8.
uint32_t infopan_rgb(int r, int g, int b) {
    const auto byte = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
    return 0xFF000000u | byte(b) << 16 | byte(g) << 8 | byte(r);
}
uint32_t infopan_szorzott(uint32_t bbggrr, float f) {
    return infopan_rgb(int(float(bbggrr & 0xFF) * f), int(float((bbggrr >> 8) & 0xFF) * f),
                       int(float((bbggrr >> 16) & 0xFF) * f));
}

// The problem slot of the short planet panels, shared by every row: the current planet it started for, the
// tick of its last step and its position; the special-mark slot of the large planet view likewise.
int32_t infopan_slot_bolygo = -1, infopan_slot_ido = 0, infopan_slot_c = 0;
int32_t infopan_spec_bolygo = -1, infopan_spec_ido = 0, infopan_spec_slot = 1;

// Whether the local player sees the inside of a planet: its own, or one with its satellites, or developer
// mode.
bool infopan_latja(const BolygoTipus& b, int muholdak) {
    // A planet without an owner fails this even in developer mode; its panel then shows how well
    // it suits a race. The number of satellites asked for differs by detail: 1 for the population,
    // 2 for the tanks.
    return b.pTulaj != 0 && (b.pTulaj == EN || (infopan_en() && b.pMuholdakMennyi(EN) >= muholdak) || DEBUGX);
}
bool infopan_sajat(const BolygoTipus& b) {
    return b.pTulaj != 0 && (b.pTulaj == EN || DEBUGX);
}

void infopan_reset() {
    // No planet has the number -1, so the next planet drawn starts its turn of lines afresh.
    infopan_slot_bolygo = infopan_spec_bolygo = -1;
    infopan_slot_ido = infopan_spec_ido = infopan_slot_c = 0;
    infopan_spec_slot = 1;
}

QTV_AT_START(Legacy_RegisterReset(&infopan_reset));

} // namespace

// --- Empire names, empire panel, triangle and limit
// --------------------------------------------------------------

void KirakFajNeveket(int, int y) {
    if (!infopan_nyitva()) return;
    // Clamped only for use as a table index; the frame further down compares InfoSelected as it
    // is.
    const int s = std::clamp<int>(InfoSelected, 1, 18);
    for (int e = 1; e <= 8; ++e) {
        if (infopan_en() && BirodalomIsmeri[EN][e]) {
            int szin = 1;
            if (e == InfoSelected) {
                szin = 2;
                DesignKeret1(FajnevX[e - 1] - 5, y - 3, 54, 12, 34);
            } else {
                // The colour shows the relation as the selected empire holds it: row s of the
                // table, column e.
                switch (Viszony[s][e].vSzovetsegiAllapot) {
                case 5:
                    szin = 7;
                    break;
                case 4:
                    szin = 41;
                    break;
                case 2:
                    szin = 3;
                    break;
                case 1:
                    szin = 6;
                    break;
                default:
                    szin = 1;
                    break;
                }
            }
            // Comes after the other choices so that a fallen empire gets colour 12 even when it is
            // selected or allied.
            if (!BirodalomEl[e]) szin = 12;
            KiirStr(Faj_Nev[e], FajnevX[e - 1], y, 39, 2, 0, szin);
        }
        // Stands outside the test above, so in a multiplayer game a player's name appears even
        // over an empire not met yet.
        if ((MultiPlayerMode && PlayerKi[e] == 1) || DEBUGX) {
            const std::string nev = infopan_nev(PlayerNev[e], sizeof PlayerNev[e]);
            KiirStr(nev.c_str(), PlayernevX[e - 1] - 40, y - 20, 10, 2, 1, ServerBirodalom == e ? 7 : 1);
        }
    }
}

void known_planets_and_fleets(int s, int& bolygok, int& flottak) {
    // The local player knows every planet and fleet of its own, as the list below the panel shows them: counted by
    // exploration alone, a planet given by a scenario or taken over read "0 planets" above its own row.
    const bool sajat = s == EN;
    bolygok = flottak = 0;
    for (int p = 1; p <= std::min<int>(HanyBolygo, 200); ++p)
        if (Bolygok[p].pTulaj == s &&
            (sajat || (infopan_en() && Bolygok[p].pFelderites[EN] > 0) || infopan_tutorial()))
            ++bolygok;
    for (int f = 1; f <= OsszHanyFlotta && Flottak; ++f)
        if (Flottak[f].fTulaj == s && (sajat || (infopan_en() && Flottak[f].fLathato[EN]) || infopan_tutorial()))
            ++flottak;
}

void KirakBirodalomInfo() {
    if (!infopan_nyitva() || InfoSelected < 1 || InfoSelected > 18) return;
    const int s = InfoSelected;
    // An empty label draws the value alone, which lets the tax total continue the income line
    // above it.
    const auto sor = [](int y, const std::string& cimke, const std::string& ertek, int hossz) {
        if (!cimke.empty()) KiirStr((cimke + ":").c_str(), 180, y, 10, 2, 0, 1);
        KiirStr(ertek.c_str(), 240, y, hossz, 2, 0, 2);
    };
    int bolygok = 0, flottak = 0;
    known_planets_and_fleets(s, bolygok, flottak);
    sor(150, infopan_text(9, 3, 2), infopan_cs(Birodalom_Nev[s]), 20);
    const std::string szamok = InfoFormaz(GetString(9, 3, 9), {bolygok, flottak});
    sor(165, infopan_text(9, 3, 5), szamok, int(szamok.size()));
    // Everything above is shown for any selected empire; the money lines below are for the
    // player's own.
    if (s != EN) return;
    const std::string bevetel = infopan_text(9, 3, 6) + ": " + std::to_string(TradeIncomeLastYear[s]) +
                                " - " + infopan_text(9, 3, 7) + ", " + std::to_string(TaxIncomeLastYear[s]) +
                                " - " + infopan_text(9, 3, 8);
    sor(180, infopan_text(9, 3, 3), bevetel, int(bevetel.size()));
    // Added in 64 bits, since up to 200 planets contribute.
    int64_t ado = 0;
    for (int p = 1; p <= std::min<int>(HanyBolygo, 200); ++p)
        if (Bolygok[p].pTulaj == s) ado += Bolygok[p].pOldTax;
    const std::string osszeg = infopan_text(9, 3, 4) + ": " + std::to_string(ado);
    sor(195, "", osszeg, int(osszeg.size()));
}

void PutHaromszog() {
    if (!infopan_nyitva() || EN < 1 || EN > 18) return;
    KiirStr(GetString(INFOPAN_TEXTS, 3, 10), 290, 127, 20, 1, 0, 2);
    KiirStr(GetString(INFOPAN_TEXTS, 3, 11), 269, 40, 20, 1, 0, 2);
    KiirStr(GetString(INFOPAN_TEXTS, 3, 12), 325, 40, 20, 1, 0, 2);
    // Any value but 100 means that the triangle's outlines are running (see MeghuzIzeVonalak); the
    // percentages take their brightness from AktIdo300Szazalek for that time. The multiplier is
    // shared by all text, so it is put back to 100 at the end.
    if (InfoHaromszogNovelo != 100) KiirStrSzinSzorzo = AktIdo300Szazalek;
    static constexpr struct {
        // Entry 0 is a filler, so the index matches the shares, which count from 1.
        int x, y, hossz;
    } helyek[4] = {{}, {310, 118, 5}, {243, 40, 20}, {380, 40, 20}};
    for (int a = 1; a <= 3; ++a) {
        const double v = MoneyTeruletSzorzo[EN][a];
        // A value that is not finite shows as 0, and the clamp keeps the cast to int defined. The
        // percentage is cut, not rounded: a share of 0.335 reads 33%.
        const int szazalek = std::isfinite(v) ? int(std::clamp(100 * v, -1e6, 1e6)) : 0;
        KiirStr((std::to_string(szazalek) + "%").c_str(), helyek[a].x, helyek[a].y, helyek[a].hossz, 1, 0, 2);
    }
    KiirStrSzinSzorzo = 100;
}

// Turns the limit into a length on a logarithmic scale. A limit of 10500 gives ln 2 * 200000 / 3 =
// 46209, and the integer division by 2000 leaves 23; 200000 gives 99. The cap of 1e12 keeps the
// inner cast in the int range.
int Info_LimitVonalak(double limit) {
    if (!std::isfinite(limit) || limit < 0) limit = 0;
    limit = std::min(limit, 1e12);
    return int(int(200000 * std::log(1 + limit / 10500) / 3) / 2000);
}

void PutLimitCucc() {
    if (!infopan_nyitva() || InfoSelected != EN || EN < 1 || EN > 18) return;
    KiirStr((infopan_text(9, 3, 1) + ":").c_str(), 180, 210, 18, 2, 0, 1);
    const double limit = MoneyHatar[EN][0];
    const long long ertek = std::isfinite(limit) ? (long long)std::clamp(limit, -1e15, 1e15) : 0;
    KiirStr(("$" + std::to_string(ertek)).c_str(), 386, 210, 8, 2, 0, 2);
    const int n = Info_LimitVonalak(limit);
    // Draws 48 ticks, two pixels apart, with the first and last shorter. A tick is lit while q is
    // below n: for n = 23 those are q = 1 to 21, eleven ticks, and for n = 99 all of them.
    for (int q = 1; q <= 95; q += 2) {
        const bool vege = q == 1 || q == 95;
        Line(282 + q, vege ? 212 : 210, 282 + q, vege ? 213 : 215, q < n ? 37 : 12, 255);
    }
}

// --- Translucent panels and thin lines
// ---------------------------------------------------------------------------

namespace {

void infopan_panel(int x, int y, int w, int h) {
    // Callers pass computed sizes; the slider's thumb, for one, comes out 0 pixels high once the
    // list has more than 720 entries.
    if (w <= 0 || h <= 0) return;
    FadeKerettel(x, y, w, h, 0, 40, 70, 130, 0, 80, 120, 60, false);
}

void infopan_fader(int n, float x, float y, float w, float h) {
    // Written as a negated test so that a NaN size is refused as well.
    if (!(w > 0) || !(h > 0)) return;
    const float c = infof.fenyesseg[n];
    KirakFader(n, &infof, x, y, w, h, 0, 54 * c, 90 * c, 100, 0, 60 * c, 110 * c, 70, false, 0.005f, 0.005f);
}

} // namespace

void PutFaders() {
    const float f = infoframe;
    if (f < 30) return;
    // The number of pixels taken off the right panel's width. It falls from 200 to 0 over frames
    // 30 to 45, climbs back to 200 by 60 and falls again to 0 by 75. At frame 37.5 it is 100, so
    // the panel is 126 wide.
    int a = 0;
    if (f >= 60)
        a = int(200 * (1 - (f - 60) / 15));
    else if (f > 45)
        a = int(200 * (f - 45) / 15);
    else if (f < 45)
        a = int(200 * (1 - (f - 30) / 15));
    infopan_fader(0, 387, 271, float(226 - a), 183);
    for (int i = 0; i < 4; ++i) {
        // Rows are 55 pixels apart. A height of 53 leaves a gap between them, while 58 makes the
        // first three reach into the next, so the large view gets one unbroken surface.
        const int magas = Info_NagyInfoMode && i < 3 ? 58 : 53;
        infopan_panel(15, 248 + 55 * i, 271, magas);
        infopan_panel(7, 252 + 55 * i, 10, 45);
        infopan_panel(0, 262 + 55 * i, 9, 25);
    }
    infopan_panel(157, 146, 330, 83);
    infopan_panel(135, 161, 26, 62);
    infopan_panel(483, 161, 19, 62);
    infopan_panel(498, 166, 8, 52);
    infopan_panel(295, 267, 10, 180);
    const int n = HanyBolygoFlotta;
    // The thumb shows which 4 of the n rows are visible. With 10 rows and the pointer at 3 it
    // starts at 267 + 55 = 322 and is 72 high. Up to 4 rows it fills the track.
    if (n > 4)
        infopan_panel(296, 267 + int(1 + 180.0f / float(n) * float(BolygoFlottaPointer)), 8,
                      int(4.0f / float(n) * 180));
    else
        infopan_panel(296, 268, 8, 178);
    int fajta = -1;
    // The selection is checked against the list before it is used, because the list may be empty
    // or have become shorter.
    if (Info_NagyInfoMode && InfoSelected == EN && BolygoFlottaTomb && InfoBolygoFlottaSelected >= 0 &&
        InfoBolygoFlottaSelected < HanyBolygoFlotta)
        fajta = BolygoFlottaTomb[2 * InfoBolygoFlottaSelected];
    if (fajta == 0)
        for (int i = 0; i < 3; ++i)
            infopan_panel(133, 354 + 14 * i, 100, 13);
    if (InfoSelected == EN) {
        const float c = infoFelfadeles / 100;
        const float fc = infof.fenyesseg[1] * c;
        KirakFader(1, &infof, 280, 209, 100, 8, 0, 54 * fc, 90 * fc, 100, 0, 60 * fc, 110 * fc, 70, false,
                   0.005f, 0.005f);
    }
    // Each height is 13 pixels per entry plus 4: 8 entries make 108, 3 make 43, 9 make 121 and 7
    // make 95. They must stay in step with the entry counts in Info_PutSelectList.
    int h = 0;
    if (InfoSelectTax) h = 108;
    if (InfoSelectPriority) h = 43;
    if (InfoSelectAutoBuild) h = infopan_en() && PlayerFaj[EN] == 5 ? 95 : 121;
    if (h > 0) {
        // The open list's panel is drawn with the pass number set to 2. The number is shared by
        // all faders, so the old one is saved and put back.
        const int32_t menet = FaderHanyadikMenet;
        FaderHanyadikMenet = 2;
        infopan_panel(infoSelectX - 6, infoSelectY - 2, 130, h);
        FaderHanyadikMenet = menet;
    }
}

void MeghuzIzeVonalak() {
    float a = infoFelfadeles / 100;
    if (infoBECSUKAS) {
        if (infoframe < 30) return;
        if (infoframe < 45) a = 1 - (infoframe - 30) / 15;
    }
    // Room for 64 lines of two vertices each. The most used at once is 8 for the rows, 16 under
    // the names and 18 for the triangles, 42 in all; whoever adds lines has to keep the sum within
    // 64.
    static _D3DTLVERTEX vonalak[2 * 64];
    int n = 0;
    const uint32_t szin = infopan_rgb(int(50 * a), int(34 * a), 0);
    if (Info_NagyInfoMode) {
        InfoSzinesVonal(vonalak, &n, 29, 249, szin, 260, 249, szin);
        InfoSzinesVonal(vonalak, &n, 29, 466, szin, 260, 466, szin);
    } else {
        for (int i = 0; i < 4; ++i) {
            const int y0 = 249 + 55 * i;
            InfoSzinesVonal(vonalak, &n, 29, y0, szin, 260, y0, szin);
            InfoSzinesVonal(vonalak, &n, 29, y0 + 52, szin, 260, y0 + 52, szin);
        }
    }
    if (infoFelfadeles != 0) {
        const uint32_t fekete = infopan_rgb(0, 0, 0);
        for (int e = 1; e <= 8; ++e) {
            const int x0 = FajnevX[e - 1];
            const uint32_t c = infopan_szorzott(DDColor[15 + e], infoFelfadeles / 100);
            // Two lines for each name, black at the outer ends and the empire's colour in the
            // middle, so the stroke fades toward both sides.
            InfoSzinesVonal(vonalak, &n, x0, 107, fekete, x0 + 27, 107, c);
            InfoSzinesVonal(vonalak, &n, x0 + 27, 107, c, x0 + 54, 107, fekete);
        }
    }
    if (InfoHaromszogNovelo != 100) {
        const float px = float(InfoTriX), py = float(InfoTriY);
        // Six outlines follow each other, each 8 steps behind the one before. At
        // InfoHaromszogNovelo = 58 the first is past 50 and skipped, the second stands at full
        // size (t = 1) and the sixth has f = 18, t = 0.36.
        for (int j = 0; j < 6; ++j) {
            const float f = InfoHaromszogNovelo - 8.0f * float(j);
            if (f < 0 || f > 50) continue;
            const float t = f / 50;
            // Each corner moves in a straight line from the chosen point (t = 0) to its corner of
            // the full triangle (t = 1).
            const int ax = int(px * (1 - t) + 265 * t), ay = int(py * (1 - t) + 48 * t);
            const int bx = int(px * (1 - t) + 376 * t), by = ay;
            const int cx = int(px * (1 - t) + 320 * t), cy = int(py * (1 - t) + 111 * t);
            // Later outlines are darker: the first has the full colour, the sixth a sixth of it.
            const float k = 1 - float(j) / 6;
            const uint32_t c = infopan_rgb(int(200 * k), int(100 * k), 0);
            InfoSzinesVonal(vonalak, &n, ax, ay, c, bx, by, c);
            InfoSzinesVonal(vonalak, &n, bx, by, c, cx, cy, c);
            InfoSzinesVonal(vonalak, &n, cx, cy, c, ax, ay, c);
        }
    }
    if (n > 0) line2d(vonalak, n, false, true);
}

// --- The list
// ----------------------------------------------------------------------------------------------------

void FeltoltBolygoFlottaTomb() {
    // Rebuilds the list from nothing. The count is zeroed at once and set again only at the very
    // end, so each early return, a failed allocation included, leaves an empty list for the
    // drawing code.
    free2(BolygoFlottaTomb);
    HanyBolygoFlotta = 0;
    const int s = InfoSelected;
    const bool sajat = s == EN;
    const int bolygok = std::min<int>(HanyBolygo, 200);
    // The counting pass and the filling pass share these two tests; if they ever differed, the
    // array would be the wrong size.
    const auto bolygo_kell = [&](int p) {
        return Bolygok[p].pTulaj == s &&
               (sajat || (infopan_en() && Bolygok[p].pFelderites[EN] > 0) || infopan_tutorial());
    };
    const auto flotta_kell = [&](int f) {
        const FlottaTipus& fl = Flottak[f];
        // Fleets marked fSpecAtiranyitott get no row, whoever owns them.
        return fl.fTulaj == s && !(fl.fFlags & fSpecAtiranyitott) &&
               (sajat || (infopan_en() && fl.fLathato[EN]) || infopan_tutorial());
    };
    int n = 0;
    for (int p = 1; p <= bolygok; ++p)
        n += bolygo_kell(p);
    for (int f = 1; f <= OsszHanyFlotta && Flottak; ++f)
        n += flotta_kell(f);
    if (n == 0) return;
    // Two numbers for each row: the kind (0 planet, 1 fleet), then the planet's or fleet's own
    // number. Planets come before all fleets.
    BolygoFlottaTomb = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * 2 * size_t(n)));
    if (!BolygoFlottaTomb) return;
    int i = 0;
    for (int p = 1; p <= bolygok && i < n; ++p)
        if (bolygo_kell(p)) {
            BolygoFlottaTomb[2 * i] = 0;
            BolygoFlottaTomb[2 * i + 1] = p;
            ++i;
        }
    for (int f = 1; f <= OsszHanyFlotta && Flottak && i < n; ++f)
        if (flotta_kell(f)) {
            BolygoFlottaTomb[2 * i] = 1;
            BolygoFlottaTomb[2 * i + 1] = f;
            ++i;
        }
    LEGACY_CHECK(i == n, "info_panels.cpp");
    HanyBolygoFlotta = i;
}

// Keeps the planet's four largest problems in InfoProblemaRendezo[1..4], largest first, by
// inserting one at a time. Values of 300000, 500000 and 400000 for problems 1, 2 and 3 give the
// order 1, then 2 1, then 2 3 1. The result is shared state that the next call overwrites, so each
// user orders its own planet just before reading.
void InfoProblemaRendez(int p) {
    InfoProblemaHanyKiirt = 0;
    InfoProblemaRendezo[0] = 0;
    if (infopan_ures(p)) return;
    const int32_t* ertek = Bolygok[p].pProblemak;
    for (int n = 1; n <= 19; ++n) {
        // Problems are shown as value / 10000 percent, so this drops whatever would read below
        // 10%.
        if (ertek[n] <= 99999 && !DEBUGX) continue;
        int hely = InfoProblemaHanyKiirt + 1;
        // The strict comparison leaves equal problems in the order of their numbers.
        while (hely > 1 && ertek[InfoProblemaRendezo[hely - 1]] < ertek[n])
            --hely;
        // Place 5 means that four problems at least as large are already kept.
        if (hely >= 5) continue;
        InfoProblemaHanyKiirt = std::min(InfoProblemaHanyKiirt + 1, 4);
        for (int k = 4; k > hely; --k)
            InfoProblemaRendezo[k] = InfoProblemaRendezo[k - 1];
        InfoProblemaRendezo[hely] = n;
    }
}

// Leaves the shared problem order set to planet p.
bool VanNagyProblema(int p) {
    if (infopan_ures(p)) return false;
    InfoProblemaRendez(p);
    const BolygoTipus& b = Bolygok[p];
    // The first entry is the largest, so it alone decides; the test holds from 510000, shown as
    // 51%, upward.
    if (InfoProblemaHanyKiirt > 0 && b.pProblemak[InfoProblemaRendezo[1]] / 10000 >= 51) return true;
    // A mood below 200 is enough by itself, even with no problem listed.
    return b.pHangulat / 100 < 2;
}

// --- Rows
// --------------------------------------------------------------------------------------------------------

void KirakBolygoFlottakat(int x, int y) {
    if (!infopan_nyitva()) return;
    KiirStrSzinSzorzo = int32_t(infoFelfadeles);
    if (Info_NagyInfoMode) {
        if (BolygoFlottaTomb && InfoBolygoFlottaSelected >= 0 &&
            InfoBolygoFlottaSelected < HanyBolygoFlotta) {
            const int32_t* e = &BolygoFlottaTomb[2 * InfoBolygoFlottaSelected];
            if (e[0] == 0)
                InfoNagyKiirBolygo(x - 9, y + 4, e[1]);
            else
                InfoNagyKiirFlotta(x - 9, y + 4, e[1]);
        }
    } else {
        // Shows up to four rows from the scroll position; a list that ends sooner leaves the
        // remaining rows without text.
        for (int r = 0; r < 4 && BolygoFlottaTomb && BolygoFlottaPointer + r < HanyBolygoFlotta; ++r) {
            if (BolygoFlottaPointer + r < 0) continue;
            const int32_t* e = &BolygoFlottaTomb[2 * (BolygoFlottaPointer + r)];
            if (e[0] == 0) {
                // The warning light belongs to the row, not to the planet, so it is set or taken
                // off again each time a planet is drawn there.
                if (VanNagyProblema(e[1]))
                    RarakPirosFenytBolygora(r);
                else
                    LeszedPirosFenytBolygorol(r);
                KirakBolygoInfo(x, y + 56 * r, e[1]);
            } else {
                KirakFlottaInfo(x, y + 56 * r, e[1]);
            }
        }
    }
    KiirStrSzinSzorzo = 100;
}

namespace {

// The problem slot's position for a planet with its problems ordered.
int infopan_problema_slot() {
    // Place 0 stands for the mood and places 1 and up for the ordered problems: with three
    // problems the turn runs 0, 1, 2, 3, 0. A change of AktPlanet starts it again from the mood.
    if (AktPlanet != infopan_slot_bolygo) {
        infopan_slot_bolygo = AktPlanet;
        infopan_slot_c = 0;
        infopan_slot_ido = Counter;
    }
    // Takes one step for every full 30 ticks and keeps the rest: after 70 ticks it moves two
    // places and 10 ticks remain. The bound of 100 limits the work after a long pause.
    for (int i = 0; i < 100 && Counter - infopan_slot_ido >= 30; ++i) {
        infopan_slot_ido += 30;
        if (++infopan_slot_c > InfoProblemaHanyKiirt) infopan_slot_c = 0;
    }
    // After more than 100 missed steps the rest of the delay is dropped and the count starts from
    // now.
    if (Counter - infopan_slot_ido >= 30) infopan_slot_ido = Counter;
    // Rows share the place but each planet has its own number of problems, so a place that fits
    // one row may lie past the end for the next.
    if (infopan_slot_c > InfoProblemaHanyKiirt) infopan_slot_c = 0;
    return infopan_slot_c;
}

std::string infopan_problema(const BolygoTipus& b, int n) {
    // An unusable number gives an empty line instead of a read outside the name table.
    if (n < 1 || n > 19) return {};
    return std::to_string(b.pProblemak[n] / 10000) + "% " + infopan_cs(Problemak_Nev[n]);
}

} // namespace

namespace {

// The short panel's lines go down to here below the row's y (the last line's bottom): the rows of a line too long
// for its field close up above it.
constexpr int INFOPAN_SHORT_BOTTOM = 47;

void infopan_short_lines(const std::vector<StarmapPanelLine>& sorok, int x, int y) {
    constexpr int KLIP = 8;
    StarmapPanelLines(sorok, x, y, KLIP, y + INFOPAN_SHORT_BOTTOM);
}

} // namespace

void KirakBolygoInfo(int x, int y, int p) {
    if (!infopan_nyitva() || infopan_ures(p)) return;
    // Must come before infopan_problema_slot, which bounds its place by the number of problems
    // ordered here.
    InfoProblemaRendez(p);
    const BolygoTipus& b = Bolygok[p];
    constexpr int KLIP = 8;
    if (DEBUGX && b.pVirusIdo > 0) KiirStr(std::to_string(b.pVirusIdo).c_str(), x, y - 6, 19, 1, KLIP, 34);
    std::vector<StarmapPanelLine> sorok;
    sorok.push_back({infopan_nev(b.pNev, sizeof b.pNev), 2, 34, 3});
    sorok.push_back({static_cast<const char*>(Birodalom_Nev[std::min<int>(b.pTulaj, 18)]), 1, 35, 15});
    if (b.pTulaj != 0) {
        if (infopan_latja(b, 1)) {
            // to_string writes only a minus, so the plus is added by hand: a change of 5 reads
            // (+5) and no change reads (+0).
            const std::string s = infopan_text(2, 3, 1) + ": " + std::to_string(b.pLakossag) + " (" +
                                  (b.pLakossagUtolsoValtozas >= 0 ? "+" : "") +
                                  std::to_string(b.pLakossagUtolsoValtozas) + ")";
            sorok.push_back({s, 1, 35, 24});
        }
    } else {
        // For a planet without an owner the line gives the table's percentage for its pFaj on this
        // surface, with both indexes held inside the table.
        const int faj = std::clamp<int>(b.pFaj, 0, 14);
        const std::string s = std::to_string(FajBolygoViszony[faj][infopan_felszin(b.pFelszin)]) + "% " +
                              infopan_cs(FajBolygoViszony_Nev);
        sorok.push_back({s, 1, 35, 24});
    }
    if (infopan_sajat(b)) {
        const int c = infopan_problema_slot();
        const std::string slot =
            c == 0 ? infopan_text(2, 3, 2) + ": " + infopan_cs(Moral_Nev[infopan_moral(b.pHangulat)])
                   : infopan_problema(b, InfoProblemaRendezo[c]);
        sorok.push_back({slot, 1, 35, 33});
        const std::string gyartas = StarmapGyartasSor(b);
        if (!gyartas.empty()) sorok.push_back({gyartas, 1, 1, 42});
    }
    infopan_short_lines(sorok, x, y);
}

void KirakFlottaInfo(int x, int y, int f) {
    if (!infopan_nyitva() || !infopan_flotta(f)) return;
    const FlottaTipus& fl = Flottak[f];
    // Two text colours, one for the name and one for the other lines; a wormhole is tested before
    // a meteor and so wins when both flags are set.
    int n = 3, l = 33;
    if (fl.fFlags & fWormhole)
        n = l = 6;
    else if (fl.fFlags & fMeteor)
        n = l = 1;
    const int radar = GetENRadarKifejlesztve();
    const bool sajat = fl.fTulaj == EN || DEBUGX;
    std::vector<StarmapPanelLine> sorok;
    sorok.push_back({infopan_nev(fl.fNev, sizeof fl.fNev), 2, n, 3});
    sorok.push_back({static_cast<const char*>(Birodalom_Nev[std::min<int>(fl.fTulaj, 18)]), 1, l, 15});
    if (sajat) {
        std::string cel;
        if (fl.fCelTipus == 0) {
            cel = infopan_text(2, 3, 4);
        } else {
            // For target types 1 and 2 fCelX holds the number of a planet or fleet. A number that
            // is no longer valid leaves the name empty.
            const int c = int(fl.fCelX);
            if (fl.fCelTipus == 1 && !infopan_ures(c))
                cel = infopan_nev(Bolygok[c].pNev, sizeof Bolygok[c].pNev);
            if (fl.fCelTipus == 2 && infopan_flotta(c))
                cel = infopan_nev(Flottak[c].fNev, sizeof Flottak[c].fNev);
        }
        std::string s;
        if (fl.fMozgasTipus == 0)
            s = infopan_text(2, 3, 3);
        else if (fl.fMozgasTipus == 1)
            s = infopan_text(2, 3, 5) + ":";
        else if (fl.fMozgasTipus == 2)
            s = infopan_text(2, 3, 6) + ":";
        // An order is cut after its word, keeping the target's name whole.
        const size_t cut = fl.fMozgasTipus == 1 || fl.fMozgasTipus == 2 ? s.size() : 0;
        if (cut > 0) s += cel;
        sorok.push_back({s, 1, l, 24, cut});
    }
    if (sajat || radar > 1) {
        // fHanyHajo includes the fighters, which have a figure of their own here, so they are
        // taken off.
        const int hajok = fl.fHanyHajo - fl.fHanyVadasz;
        const auto osszetetel = [&](int a, int b, int c, bool kapacitas) {
            std::string s = infopan_text(2, 3, a) + ":" + std::to_string(hajok) + " " +
                            infopan_text(2, 3, b) + ":" + std::to_string(fl.fHanyVadasz) + " " +
                            infopan_text(2, 3, c) + ":" + std::to_string(fl.fHanyTank);
            if (kapacitas) s += "/" + std::to_string(fl.fMaxTank);
            return s;
        };
        // Tries three wordings until one fits into 19 characters: the first set of labels, a
        // second set, then the second set without the tank capacity. The last is used whatever its
        // length.
        std::string s = osszetetel(7, 8, 9, true);
        if (s.size() > 19) s = osszetetel(10, 11, 12, true);
        if (s.size() > 19) s = osszetetel(10, 11, 12, false);
        sorok.push_back({s, 1, l, 33});
    }
    if (sajat || radar > 2) {
        // Shown as hundredths, rounded to the nearest: a speed of 0.125 reads 13.
        const std::string s = infopan_text(2, 3, 13) + ": " + std::to_string(int(100 * fl.fSebesseg + 0.5f));
        sorok.push_back({s, 1, l, 42});
    }
    infopan_short_lines(sorok, x, y);
}

// --- Large views
// -------------------------------------------------------------------------------------------------

void InfoNagyKiirBolygo(int x, int y, int p) {
    if (!infopan_nyitva() || infopan_ures(p)) return;
    InfoProblemaRendez(p);
    const BolygoTipus& b = Bolygok[p];
    const bool latja = infopan_latja(b, 1), sajat = infopan_sajat(b);
    // The height of the next line. Sections the player may not see don't move it, so the lines
    // after them close up without a gap.
    int sy = y;
    // Draws without moving sy, so each call here is followed by its own step of 13; the helper of
    // the same name in InfoNagyKiirFlotta makes the step itself.
    const auto sor = [&](int cimke, const std::string& ertek, int szin, int cimkehossz = 11) {
        KiirStr(GetString(2, 2, cimke), x + 10, sy, cimkehossz, 2, 0, 1);
        KiirStr(ertek.c_str(), x + 80, sy, 26, 2, 0, szin);
    };
    const auto ketto = [&](int c1, int v1, int c2, int v2, int szin) {
        KiirStr(GetString(2, 2, c1), x + 10, sy, 11, 2, 0, 1);
        KiirStr(std::to_string(v1).c_str(), x + 80, sy, 26, 2, 0, szin);
        KiirStr(GetString(2, 2, c2), x + 115, sy, 11, 2, 0, 1);
        KiirStr(std::to_string(v2).c_str(), x + 168, sy, 26, 2, 0, szin);
    };
    sor(1, infopan_nev(b.pNev, sizeof b.pNev), 3, 8);
    sy += 13;
    sor(2,
        infopan_cs(Felszin_Nev[infopan_felszin(b.pFelszin)]) + " (" + std::to_string(GetBolygoGazdagsag(p)) +
            "% " + infopan_cs(Gazdagsag_Nev) + ")",
        33);
    sy += 13;
    if (latja) {
        sor(5,
            std::to_string(b.pLakossag) + " (" + (b.pLakossagUtolsoValtozas >= 0 ? "+" : "") +
                std::to_string(b.pLakossagUtolsoValtozas) + ")",
            33);
        sy += 13;
    }
    if (sajat) {
        sor(6, infopan_cs(Moral_Nev[infopan_moral(b.pHangulat)]), 33);
        sy += 13;
        sor(7, std::to_string(b.pOldTax), 33);
        sy += 13;
        // Colour 6 marks a shortage: fewer people than the planet needs here, less power than it
        // needs below.
        ketto(8, b.pLakossag, 9, b.pEmberIgeny, b.pLakossag < b.pEmberIgeny ? 6 : 33);
        sy += 13;
        ketto(10, b.pAramTermeles, 11, b.pAramIgeny, b.pAramTermeles < b.pAramIgeny ? 6 : 33);
        sy += 13;
    }
    if (infopan_latja(b, 2)) {
        KiirStr(GetString(2, 2, 12), x + 10, sy, 11, 2, 0, 1);
        KiirStr(std::to_string(b.pHanyTank).c_str(), x + 80, sy, 11, 2, 0, 33);
        sy += 13;
    }
    if (sajat) {
        // The settings are clamped because they index the name tables directly.
        const CString ertekek[3] = {AdoMertek_Nev[std::clamp<int>(b.pAdo, 0, 7)],
                                    AutoBuild_Nev[std::clamp<int>(b.pAutoBuild, 0, 10)],
                                    BolygoPrioritas_Nev[std::clamp<int>(b.pPrioritas, 0, 3)]};
        for (int i = 0; i < 3; ++i) {
            KiirStr(GetString(2, 2, 15 + i), x + 10, sy, 32, 2, 0, 1);
            KiirStr(ertekek[i], x + 80, sy, 16, 2, 0, 33);
            sy += 13;
        }
    }
    // The special marks take turns every 30 ticks.
    if (p != infopan_spec_bolygo) {
        infopan_spec_bolygo = p;
        infopan_spec_slot = 1;
        infopan_spec_ido = Counter;
    }
    for (int i = 0; i < 100 && Counter - infopan_spec_ido >= 30; ++i) {
        infopan_spec_ido += 30;
        const int start = infopan_spec_slot;
        int s = start;
        // Moves on to the next mark in use, wrapping from 5 to 1. With marks in places 2 and 4
        // only, it goes from 2 past the empty 3 to 4. Stopping at the start ends the search when
        // there is no other mark.
        do {
            s = s % 5 + 1;
        } while (s != start && b.pSpecials[s] == 0);
        infopan_spec_slot = s;
    }
    if (Counter - infopan_spec_ido >= 30) infopan_spec_ido = Counter;
    const int jel = b.pSpecials[std::clamp<int>(infopan_spec_slot, 1, 5)];
    // An empty place still draws its label, so the lines below keep their position.
    sor(13, jel != 0 ? std::string(InfoString_Get(jel)) : std::string(), 6);
    sy += 13;
    if (!sajat) return;
    KiirStr(GetString(2, 2, 14), x + 10, sy, 11, 2, 0, 1);
    for (int i = 1; i <= InfoProblemaHanyKiirt; ++i) {
        const int n = InfoProblemaRendezo[i];
        if (n < 1 || n > 19) continue;
        // Number, percent sign and name are drawn separately at fixed positions so that the
        // columns line up from row to row.
        KiirStr(std::to_string(b.pProblemak[n] / 10000).c_str(), x + 80, sy, 2, 2, 2, 6);
        KiirStr("%", x + 93, sy, 1, 2, 0, 6);
        KiirStr(Problemak_Nev[n], x + 106, sy, 32, 2, 0, 33);
        sy += 13;
    }
}

void InfoNagyKiirFlotta(int x, int y, int f) {
    if (!infopan_nyitva() || !infopan_flotta(f)) return;
    const FlottaTipus& fl = Flottak[f];
    const int radar = GetENRadarKifejlesztve();
    // Developer mode opens the counts and the speed, but the power, the order and the design list
    // need the fleet to be the player's own.
    const bool en = fl.fTulaj == EN, sajat = en || DEBUGX;
    int sy = y;
    const auto sor = [&](int cimke, const std::string& ertek, int hossz) {
        KiirStr(GetString(9, 2, cimke), x, sy, 12, 2, 0, 1);
        KiirStr(ertek.c_str(), x + 76, sy, hossz, 2, 0, 2);
        sy += 13;
    };
    sor(1, infopan_nev(fl.fNev, sizeof fl.fNev), 20);
    if (sajat || radar > 1) {
        sor(2, std::to_string(fl.fHanyHajo), 10);
        sor(3, std::to_string(fl.fHanyTank), 10);
    }
    if (sajat || radar > 2) sor(4, std::to_string(int(100 * fl.fSebesseg + 0.5f)), 10);
    if (!en) return;
    sor(5, std::to_string(CalcSpacePower(f)), 10);
    if (fl.fMozgasTipus != 0) {
        std::string cel;
        const int c = int(fl.fCelX);
        if (fl.fCelTipus == 0)
            cel = InfoFormaz(GetString(9, 2, 8), {0});
        else if (fl.fCelTipus == 1 && !infopan_ures(c))
            cel = InfoFormaz(GetString(9, 2, 9),
                             {infopan_nev(Bolygok[c].pNev, sizeof Bolygok[c].pNev).c_str()});
        else if (fl.fCelTipus == 2 && infopan_flotta(c))
            cel = InfoFormaz(GetString(9, 2, 10),
                             {infopan_nev(Flottak[c].fNev, sizeof Flottak[c].fNev).c_str()});
        sor(6, cel, 30);
    }
    // The design list: the ships' designs in order of first occurrence, then the tank stacks'.
    struct tetel_t {
        int terv, db;
    };
    std::vector<tetel_t> lista;
    // Adds to an entry with the same design number, looking from place elso onward, or opens a new
    // one. At 500 entries no new design is added, but those already listed go on counting.
    const auto hozzaad = [&](size_t elso, int terv, int db) {
        for (size_t i = elso; i < lista.size(); ++i)
            if (lista[i].terv == terv) {
                lista[i].db += db;
                return;
            }
        if (lista.size() < 500) lista.push_back({terv, db});
    };
    for (int h = 1; h <= OsszHanyHajo && Hajok; ++h)
        if (Hajok[h].hFlotta == f && Hajok[h].hTerv != SZABAD_TERV) hozzaad(0, Hajok[h].hTerv, 1);
    // The tank stacks search from here, so a stack is never merged into a ship entry with the same
    // design number.
    const size_t tankok = lista.size();
    for (int k = 1; k <= std::min<int>(OsszHanyTank, 1000); ++k)
        if (Tankok[k].kTulaj == f && Tankok[k].kTerv != SZABAD_TERV)
            hozzaad(tankok, Tankok[k].kTerv, Tankok[k].kDarab);
    // Left in shared state as the length of the list that InfoMaxTervekPtr scrolls through.
    InfoMaxTervek = int32_t(lista.size());
    KiirStr(GetString(9, 2, 7), x, sy, 12, 2, 0, 1);
    // Shows at most nine designs from the scroll position; a negative position starts at entry 0
    // and shows fewer.
    for (int i = std::max<int>(InfoMaxTervekPtr, 0); i < InfoMaxTervekPtr + 9 && i < InfoMaxTervek; ++i) {
        // An unknown design gives a null record; its line then has the count in brackets and no
        // name.
        const TervTipus* t = TervRekord(InfoSelected, lista[size_t(i)].terv);
        const std::string s = (t ? infopan_nev(t->tNev, sizeof t->tNev) : std::string()) + " (" +
                              std::to_string(lista[size_t(i)].db) + ")";
        KiirStr(s.c_str(), x + 76, sy, 24, 2, 0, 2);
        sy += 13;
    }
}

// --- The open planet-setting list
// --------------------------------------------------------------------------------

void Info_PutSelectList() {
    const CString* nevek = nullptr;
    int n = 0, elso = 0;
    if (InfoSelectTax) nevek = AdoMertek_Nev, n = 8;
    if (InfoSelectAutoBuild) nevek = AutoBuild_Nev, n = infopan_en() && PlayerFaj[EN] == 5 ? 7 : 9;
    // Priorities are offered from table entry 1, so entry 0 can appear as a planet's setting but
    // not be listed here.
    if (InfoSelectPriority) nevek = BolygoPrioritas_Nev, n = 3, elso = 1;
    // infosmSelected is compared with the table index, not with the row: in the priority list the
    // first row is lit for the value 1.
    for (int i = 0; i < n && nevek; ++i)
        KiirStr(nevek[elso + i], infoSelectX, infoSelectY + 13 * i + 3, 20, 2, 4,
                infosmSelected == elso + i ? 6 : 3);
}
