// The galaxy map's planet and fleet text panels; see starmap_info.h.
#include "sources_base/galaxy/starmap_info.h"

#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_infopanel.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/design/design_rules.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// Writes the text panels for the selected planet or fleet. StarmapProblemaRendez ranks the
// selected planet's problems into the two globals here, and has to run before the panels, which
// only read that ranking. The short panel gathers its rows first and lets StarmapPanelLines fit
// them into the box, while the long one writes straight to the screen and moves a running height
// down. What is shown depends on ownership, satellites, radar level and debug mode. Both panels
// fade through the shared colour multiplier KiirStrSzinSzorzo, which they set back before
// returning.
int32_t ProblemaRendezo[20];
int32_t ProblemaHanyKiirt;

namespace {

// A line that steps every 30 game ticks: the planet it started for, the tick of its last step and the entry shown.
struct sminfo_forgo_t {
    // The planet number -1 matches no real planet, so the first call with a selected planet
    // restarts the line.
    int32_t bolygo = -1, ido = 0, hanyadik = 0;
};
// The long panel's special line and the short panel's status line.
sminfo_forgo_t sminfo_spec, sminfo_sor;

void sminfo_reset() {
    std::fill(std::begin(ProblemaRendezo), std::end(ProblemaRendezo), 0);
    ProblemaHanyKiirt = 0;
    sminfo_spec = sminfo_forgo_t{};
    sminfo_sor = sminfo_forgo_t{};
}

// Restarts at `kezdo` when the selected planet changed, then takes a step by `kovetkezo` for every 30 ticks gone.
template <typename F> int sminfo_forgat(sminfo_forgo_t& f, int kezdo, F kovetkezo) {
    // A newly selected planet begins its first entry with a full 30 ticks, whatever the previous
    // planet had left.
    if (AktPlanet != f.bolygo) {
        f.ido = Counter;
        f.hanyadik = kezdo;
        f.bolygo = AktPlanet;
    }
    // A clock far ahead (a loaded game) is caught up at once rather than step by step.
    if (Counter - f.ido >= 30 * 1000) f.ido = Counter - (Counter - f.ido) % 30;
    // Time left over carries on to the next call: 75 ticks give two steps and leave 15.
    while (Counter - f.ido >= 30) {
        f.ido += 30;
        f.hanyadik = kovetkezo(f.hanyadik);
    }
    return f.hanyadik;
}

QTV_AT_START(Legacy_RegisterReset(&sminfo_reset));

std::string sminfo_nev(const char* s, size_t n) {
    // The length is bounded because a record's name may fill its field without a closing zero.
    return std::string(s, strnlen(s, n));
}
std::string sminfo_cs(const CString& s) {
    return std::string(static_cast<const char*>(s));
}
std::string sminfo_text(int group, int item) {
    return std::string(GetString(2, group, item));
}
std::string sminfo_elojeles(int v) {
    // Zero counts as a gain: 5 gives "+5", 0 gives "+0" and -3 gives "-3", whose sign comes from
    // the number itself.
    return (v >= 0 ? "+" : "") + std::to_string(v);
}

// The name tables' indexes held inside them: a surface of type 9 reads as type 1, as its texture does.
int sminfo_felszin(int t) {
    return t == 9 ? 1 : std::clamp(t, 1, 8);
}
int sminfo_moral(int hangulat) {
    // Morale 500 reads as entry 5. Both 900 and 1000 read as entry 9, and negative values as entry
    // 0.
    return std::clamp(hangulat / 100, 0, 9);
}
const CString& sminfo_birodalom(int e) {
    return Birodalom_Nev[std::clamp(e, 0, 18)];
}

bool sminfo_en() {
    // Guards the places that index by the local empire, the satellite query and PlayerFaj, when EN
    // holds no valid slot.
    return EN >= 0 && EN <= 18;
}
int sminfo_muholdak(const BolygoTipus& b) {
    return sminfo_en() ? b.pMuholdakMennyi(EN) : 0;
}
// What the local empire sees of a planet: its own, with a satellite over it (kind 2 for the close watch), or all
// in debug mode.
bool sminfo_sajat(const BolygoTipus& b) {
    // The first test matters when EN is 0: unowned planets carry owner 0 and would otherwise count
    // as the player's own.
    return b.pTulaj != 0 && b.pTulaj == EN;
}
bool sminfo_latja(const BolygoTipus& b, int kind) {
    return sminfo_sajat(b) || sminfo_muholdak(b) >= kind || DEBUGX;
}
// Own, or any owned planet in debug mode.
bool sminfo_belso(const BolygoTipus& b) {
    return sminfo_sajat(b) || (b.pTulaj != 0 && DEBUGX);
}
// The race whose fitness for the surface is shown: the population's, or the local empire's on an unowned planet.
int sminfo_viszony(const BolygoTipus& b) {
    const int faj = b.pTulaj != 0 ? b.pFaj : (sminfo_en() ? PlayerFaj[EN] : 0);
    return FajBolygoViszony[std::clamp(faj, 0, 14)][sminfo_felszin(b.pFelszin)];
}

// The short panel's status line: morale (0) or the ranked problem shown, one step every 30 ticks; a ranking that
// shrank below the entry falls back to morale.
int sminfo_sor_lepes() {
    // With three ranked problems the line runs 0, 1, 2, 3 and back to 0.
    const int k = sminfo_forgat(sminfo_sor, 0, [](int h) { return h + 1 > ProblemaHanyKiirt ? 0 : h + 1; });
    // The ranking can shrink between two steps, so the entry is checked on every call and not just
    // when it advances.
    if (k > ProblemaHanyKiirt) sminfo_sor.hanyadik = 0;
    return sminfo_sor.hanyadik;
}

// The long panel's special (1..5): the next non-empty one every 30 ticks.
int sminfo_spec_lepes(const BolygoTipus& b) {
    // The search goes round from 5 to 1 and ends at the starting entry, so it stops even when all
    // five are empty. With entries 1 and 4 filled it alternates between them. Entry 1 is shown
    // first after a change of planet, filled or not.
    return sminfo_forgat(sminfo_spec, 1, [&b](int s) {
        int h = s;
        do {
            h = h % 5 + 1;
        } while (b.pSpecials[h] == 0 && h != s);
        return h;
    });
}

// The rows of a line too long for its field stay within the box: from the first row's top to this far above the
// box's bottom.
constexpr int SMINFO_BOTTOM_MARGIN = 3;

} // namespace

// Breaks text into rows of at most n characters, taking the last break point that fits: "Alpha
// Centauri" with n = 10 gives "Alpha" and "Centauri". The width n must be at least 1, or nothing
// would be removed from the text.
std::vector<std::string> StarmapTextRows(std::string s, size_t n) {
    std::vector<std::string> lines;
    while (s.size() > n) {
        // A word longer than the whole row has no break point and is cut hard at n.
        size_t cut = n;
        // Reading s[n] is valid because the text is longer than n here. The search stops at 1, so
        // every round removes at least one character and the loop ends.
        for (size_t i = n; i > 0; --i)
            if (s[i] == ' ' || s[i - 1] == ':' || s[i - 1] == '-' || s[i - 1] == ' ') {
                cut = i;
                break;
            }
        std::string row = s.substr(0, cut);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        lines.push_back(row);
        s.erase(0, cut);
        while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    }
    // Empty input still yields one empty row, so the result never has zero rows.
    if (!s.empty() || lines.empty()) lines.push_back(s);
    return lines;
}

// If every line fits the field, each is drawn at its own dy. As soon as one is too long, all lines
// are broken into pieces and stacked from the first line's top, and the other dy values no longer
// count.
void StarmapPanelLines(const std::vector<StarmapPanelLine>& lines, int x, int y, int flags, int bottom) {
    constexpr size_t n = STARMAP_PANEL_FIELD;
    bool fits = true;
    for (const StarmapPanelLine& s : lines) fits = fits && s.text.size() <= n;
    if (fits || lines.empty()) {
        for (const StarmapPanelLine& s : lines) KiirStr(s.text.c_str(), x, y + s.dy, int(n), s.font, flags, s.colour);
        return;
    }
    struct piece_t {
        std::string text;
        int font, colour;
    };
    std::vector<piece_t> pieces;
    int height = 0;
    for (const StarmapPanelLine& s : lines) {
        // The caller's preferred cut is used only when both halves then fit. The tests that the
        // text is longer than n and the cut at most n come before the subtraction, which is
        // unsigned and would otherwise wrap.
        const bool at_cut = s.cut > 0 && s.text.size() > n && s.cut <= n && s.text.size() - s.cut <= n;
        const std::vector<std::string> rows = at_cut ? std::vector<std::string>{s.text.substr(0, s.cut),
                                                                               s.text.substr(s.cut)}
                                                   : StarmapTextRows(s.text, n);
        for (const std::string& r : rows) {
            pieces.push_back({r, s.font, s.colour});
            height += CharYMeret[s.font];
        }
    }
    // The room left between here and the bottom is shared among the gaps: 60 pixels of room, 52 of
    // text and 5 pieces give (60 - 52) / 4 = 2. The result is held between 1 and 4, so with too
    // much text the rows keep a gap of 1 and run past the bottom.
    const int top = y + lines.front().dy;
    // The usual gap between rows, or less when the rows would reach past the bottom.
    const int gap = pieces.size() > 1 ? std::clamp((bottom - top - height) / int(pieces.size() - 1), 1, 4) : 0;
    int sy = top;
    for (const piece_t& r : pieces) {
        KiirStr(r.text.c_str(), x, sy, int(n), r.font, flags, r.colour);
        sy += CharYMeret[r.font] + gap;
    }
}

namespace {

// The bottom is taken from the panel's fixed place on the screen, not from y.
void sminfo_draw_lines(const std::vector<StarmapPanelLine>& sorok, int x, int y, int flags) {
    StarmapPanelLines(sorok, x, y, flags, STARMAP_SHORT_PANEL_Y + STARMAP_SHORT_PANEL_H - SMINFO_BOTTOM_MARGIN);
}

// Collects the rows in order of their height offset, since StarmapPanelLines stacks them in list
// order when one is too long. The record b must be that of AktPlanet, because the status line and
// the richness below read the global selection.
void sminfo_bolygo_rovid(const BolygoTipus& b, int x, int y, int a) {
    const int fl = a + 12;
    std::vector<StarmapPanelLine> sorok;
    sorok.push_back({sminfo_nev(b.pNev, sizeof b.pNev), 2, 34, 3});
    const bool latja = sminfo_latja(b, 1);
    sorok.push_back({sminfo_cs(sminfo_birodalom(b.pTulaj)), 1, 35, a + 15});
    if (b.pTulaj != 0 && latja) {
        const std::string s = sminfo_text(3, 1) + ": " + std::to_string(b.pLakossag) + " (" +
                              sminfo_elojeles(b.pLakossagUtolsoValtozas) + ")";
        sorok.push_back({s, 1, 35, a + 24});
    }
    const int muhold = sminfo_muholdak(b);
    // Satellite kind 1 is named by record 15, kind 2 by record 16. The planet's owner skips this
    // row and uses the same height, a + 33, for the status line.
    if (!sminfo_sajat(b) && muhold >= 1 && muhold + 14 <= 192)
        sorok.push_back({sminfo_nev(Talalmanyok[muhold + 14].rNev, sizeof Talalmanyok[0].rNev), 1, 35, a + 33});
    if (sminfo_belso(b)) {
        const int k = sminfo_sor_lepes();
        std::string sor;
        if (k == 0) {
            sor = sminfo_text(3, 2) + ": " + sminfo_cs(Moral_Nev[sminfo_moral(b.pHangulat)]);
        } else {
            const int p = std::clamp(ProblemaRendezo[k], 0, 19);
            // Problems are stored in units of 1/10000 percent, so 250000 shows as 25%.
            sor = std::to_string(b.pProblemak[p] / 10000) + "% " + sminfo_cs(Problemak_Nev[p]);
        }
        sorok.push_back({sor, 1, 35, a + 33});
        const std::string gyartas = StarmapGyartasSor(b);
        if (!gyartas.empty()) sorok.push_back({gyartas, 1, 1, a + 42});
    }
    sminfo_draw_lines(sorok, x, y, fl);
    if (latja) {
        KiirStr("\x03:", x - 42, y + a + 3, 8, 2, 12, 1);
        KiirStr((std::to_string(GetBolygoGazdagsag(AktPlanet)) + "%").c_str(), x - 32, y + a + 4, 8, 1, 12, 1);
        KiirStr("\x01:", x - 42, y + a + 42, 8, 2, 12, 1);
        KiirStr((std::to_string(sminfo_viszony(b)) + "%").c_str(), x - 32, y + a + 43, 8, 1, 12, 1);
    }
}

void sminfo_flotta_rovid(const FlottaTipus& f, int x, int y, int a) {
    const int fl = a + 12;
    int c1 = 3, c2 = 33;
    // The wormhole flag is tested first and decides the colours if both flags are set.
    if (f.fFlags & fWormhole)
        c1 = c2 = 6;
    else if (f.fFlags & fMeteor)
        c1 = c2 = 1;
    std::vector<StarmapPanelLine> sorok;
    sorok.push_back({sminfo_nev(f.fNev, sizeof f.fNev), 2, c1, 3});
    sorok.push_back({sminfo_cs(sminfo_birodalom(f.fTulaj)), 1, c2, a + 15});
    const bool sajat = f.fTulaj == EN || DEBUGX;
    const int radar = GetENRadarKifejlesztve();
    if (sajat) {
        std::string cel;
        // The target's x coordinate doubles as a planet or fleet number when the target type is 1
        // or 2. The number is checked before it is used as an index, and a target that no longer
        // exists leaves the name empty.
        const int c = int(f.fCelX);
        if (f.fCelTipus == 0)
            cel = sminfo_text(3, 4);
        else if (f.fCelTipus == 1 && LetezoBolygo(c))
            cel = sminfo_nev(Bolygok[c].pNev, sizeof Bolygok[c].pNev);
        else if (f.fCelTipus == 2 && FlottaHasznalt(c))
            cel = sminfo_nev(Flottak[c].fNev, sizeof Flottak[c].fNev);
        std::string s;
        if (f.fMozgasTipus == 0)
            s = sminfo_text(3, 3);
        else if (f.fMozgasTipus == 1)
            s = sminfo_text(3, 5) + ":";
        else if (f.fMozgasTipus == 2)
            s = sminfo_text(3, 6) + ":";
        // The cut marks the end of the label, so a line too long for the field breaks between the
        // label and the target's name rather than inside the name.
        const size_t cut = f.fMozgasTipus == 1 || f.fMozgasTipus == 2 ? s.size() : 0;
        if (cut > 0) s += cel;
        if (!s.empty()) sorok.push_back({s, 1, c2, a + 24, cut});
    }
    if ((sajat || radar >= 2) && !f.fSpec()) {
        const auto sor = [&f](int a1, int a2, int a3, bool kapacitas) {
            // The total in fHanyHajo includes fHanyVadasz, which is taken out so that the two
            // numbers do not overlap: 12 and 5 show as 7 and 5.
            std::string s = sminfo_text(3, a1) + ":" + std::to_string(f.fHanyHajo - f.fHanyVadasz) + " " +
                            sminfo_text(3, a2) + ":" + std::to_string(f.fHanyVadasz) + " " + sminfo_text(3, a3) +
                            ":" + std::to_string(f.fHanyTank);
            if (kapacitas) s += "/" + std::to_string(f.fMaxTank);
            return s;
        };
        std::string s = sor(7, 8, 9, true);
        // The row gets shorter in two steps: first the alternative labels 10 to 12, then those
        // without the maximum after the slash. The last form is kept even if it is still too long,
        // and StarmapPanelLines then breaks it.
        if (s.size() > 19) s = sor(10, 11, 12, true);
        if (s.size() > 19) s = sor(10, 11, 12, false);
        sorok.push_back({s, 1, c2, a + 33});
    }
    if ((sajat || radar >= 3) && !(f.fFlags & fWormhole)) {
        // Adding 0.5 before the cast rounds to the nearest whole number: a speed of 1.256 shows as
        // 126.
        const std::string s = sminfo_text(3, 13) + ": " + std::to_string(int(f.fSebesseg * 100 + 0.5f));
        sorok.push_back({s, 1, c2, a + 42});
    }
    sminfo_draw_lines(sorok, x, y, fl);
}

} // namespace

// Gives the production row as one short text, or an empty string when neither production line has
// a design, which tells the caller to leave the row out.
std::string StarmapGyartasSor(const BolygoTipus& b) {
    const BolygoGyartasTipus& g = b.pGyartas;
    int sor = -1;
    if (g.pProdTerv[0][0] > 0) sor = 0;
    if (g.pProdTerv[1][0] > 0 && (g.pProdTerv[0][0] <= 0 || (Counter / 30) % 2 == 0)) sor = 1;
    if (sor < 0) return {};
    const TervTipus* t = TervRekord(b.pTulaj, g.pProdTerv[sor][0]);
    const std::string nev = t ? sminfo_nev(t->tNev, sizeof t->tNev) : std::string();
    // A design without a production time shows no progress rather than dividing by it.
    const int ido = t ? t->tGyartasIdo : 0;
    // The remaining time is turned into progress: 30 left of 120 gives 100 - 25 = 75. The 64-bit
    // product keeps a large remainder from overflowing.
    const int szazalek = ido > 0 ? int(100 - int64_t(g.pProdHatra[sor]) * 100 / ido) : 0;
    std::string s = nev + " - " + std::to_string(szazalek) + "%";
    // First the spaces around the dash go, then the dash itself, saving two characters and then
    // one.
    if (s.size() > 19) s = nev + "-" + std::to_string(szazalek) + "%";
    if (s.size() > 19) s = nev + std::to_string(szazalek) + "%";
    return s;
}

// Ranks the selected planet's problems by size, largest first, and keeps the top four in entries 1
// to 4. It is an insertion sort run while scanning, so no full list is built. Without a valid
// planet the count stays 0 and the panels show no problem.
void StarmapProblemaRendez() {
    ProblemaHanyKiirt = 0;
    ProblemaRendezo[0] = 0;
    if (!LetezoBolygo(AktPlanet)) return;
    const int32_t* w = Bolygok[AktPlanet].pProblemak;
    for (int p = 1; p <= 19; ++p) {
        const int32_t v = w[p];
        // 100000 stands for 10 percent, and smaller problems are left out except in debug mode.
        if (v < 100000 && !DEBUGX) continue;
        int m = ProblemaHanyKiirt;
        // The strict comparison places equal values behind those already ranked, so the lower
        // problem number comes first.
        while (m >= 1 && v > w[ProblemaRendezo[m]])
            --m;
        const int k = m + 1;
        if (k > 4) continue;
        if (ProblemaHanyKiirt < 4) ++ProblemaHanyKiirt;
        // The count was raised before the shift, so a new last place exists while the list is
        // growing. Once it holds four, the smallest falls out: the order 2, 5, 7, 9 with 11
        // entering at place 2 becomes 2, 11, 5, 7.
        for (int j = ProblemaHanyKiirt; j > k; --j)
            ProblemaRendezo[j] = ProblemaRendezo[j - 1];
        ProblemaRendezo[k] = p;
    }
}

void StarmapHosszuInfoKiir(int x, int y) {
    if (!LetezoBolygo(AktPlanet)) return;
    const bool kolonia = AktKep == SCREEN_COLONY;
    // The panel starts to appear at zoom 540, or later if the remembered camera was already closer
    // than that.
    const int L = int(std::max(BackupStarmapZoom, 540.0f));
    if (!kolonia && !(StarmapZoom > float(L))) return;
    const float t = (StarmapZoom - float(L)) / float(600 - L);
    // The brightness rises with the square of the way from L to zoom 600. With L = 540, zoom 570
    // gives t = 0.5 and 80 * 0.25 + 20 = 40, and zoom 600 gives 100.
    KiirStrSzinSzorzo = kolonia ? 100 : std::clamp(int(80 * t * t + 20), 0, 100);
    const BolygoTipus& b = Bolygok[AktPlanet];
    // The running height: both helpers below read it at the moment they are called, and the code
    // moves it on after each row, so an omitted row closes up without a gap.
    int r = 10;
    const auto cimke = [&](int item, int field = 8) { KiirStr(GetString(2, 2, item), x + 10, y + r, field, 3, 4, 1); };
    const auto ertek = [&](const std::string& s, int field, int colour = 33, int dx = 78) {
        KiirStr(s.c_str(), x + dx, y + r, field, 3, 4, colour);
    };
    const bool latja = sminfo_latja(b, 1);
    const bool belso = sminfo_belso(b);

    cimke(1);
    ertek(sminfo_nev(b.pNev, sizeof b.pNev), 26, 3);
    r += 16;
    cimke(2);
    std::string felszin = sminfo_cs(Felszin_Nev[sminfo_felszin(b.pFelszin)]);
    if (latja)
        felszin += " (" + std::to_string(GetBolygoGazdagsag(AktPlanet)) + "% " + sminfo_cs(Gazdagsag_Nev) + ")";
    ertek(felszin, 27);
    r += 16;
    if (b.pTulaj > 0) {
        cimke(3);
        ertek(sminfo_cs(sminfo_birodalom(b.pTulaj)), 26);
        r += 16;
    }
    cimke(4);
    std::string faj;
    if (b.pTulaj != 0) faj = sminfo_cs(Faj_Nev[std::clamp<int>(b.pFaj, 0, 14)]) + " ";
    // On an unowned planet no race name is written, and the percentage is the local empire's own
    // fitness for the surface.
    if (latja) faj += "(" + std::to_string(sminfo_viszony(b)) + "% " + sminfo_cs(FajBolygoViszony_Nev) + ")";
    ertek(faj, 26);
    r += 16;
    if (b.pTulaj != 0 && latja) {
        cimke(5);
        ertek("\x01" + std::to_string(b.pLakossag) + " (" + sminfo_elojeles(b.pLakossagUtolsoValtozas) + ")", 26);
        r += 16;
    }
    if (belso) {
        cimke(6);
        ertek(sminfo_cs(Moral_Nev[sminfo_moral(b.pHangulat)]), 26);
        r += 16;
        cimke(7);
        ertek("$" + std::to_string(b.pOldTax), 26);
        r += 16;
        // The figures change to colour 6 when there are fewer inhabitants than the work needs, and
        // the power row below does the same for supply against demand.
        const int munka = b.pLakossag < b.pEmberIgeny ? 6 : 33;
        cimke(8);
        ertek("\x01" + std::to_string(b.pLakossag), 26, munka);
        KiirStr(GetString(2, 2, 9), x + 140, y + r, 8, 3, 4, 1);
        ertek("\x01" + std::to_string(b.pEmberIgeny), 26, munka, 208);
        r += 16;
        const int aram = b.pAramTermeles < b.pAramIgeny ? 6 : 33;
        cimke(10);
        ertek("\x02" + std::to_string(b.pAramTermeles), 26, aram);
        KiirStr(GetString(2, 2, 11), x + 140, y + r, 8, 3, 4, 1);
        ertek("\x02" + std::to_string(b.pAramIgeny), 26, aram, 208);
        r += 16;
    }
    if (b.pTulaj != 0 && sminfo_latja(b, 2)) {
        cimke(12);
        ertek(std::to_string(b.pHanyTank), 8);
        r += 16;
    }
    // The label and its row are kept even when the entry is empty, so the rows below do not jump
    // as the specials rotate.
    const int spec = sminfo_spec_lepes(b);
    cimke(13);
    if (b.pSpecials[spec] != 0) ertek(InfoString_Get(b.pSpecials[spec]), 26, 6);
    r += 16;
    if (belso) {
        cimke(14, 9);
        for (int k = 1; k <= ProblemaHanyKiirt; ++k) {
            const int p = std::clamp(ProblemaRendezo[k], 0, 19);
            // Problem rows use a smaller font and a step of 12 instead of 16, and sit 2 pixels
            // lower to line up with the label.
            const int sy = y + r + 2;
            KiirInt(b.pProblemak[p] / 10000, x + 86, sy, 2, 2, 6, 6);
            KiirStr("%", x + 99, sy, 1, 2, 4, 6);
            KiirStr(Problemak_Nev[p], x + 112, sy, 32, 2, 4, 33);
            r += 12;
        }
    }
    if (sminfo_sajat(b)) {
        const CString* ertekek[3] = {&AdoMertek_Nev[std::min<int>(b.pAdo, 7)],
                                     &AutoBuild_Nev[std::min<int>(b.pAutoBuild, 10)],
                                     &BolygoPrioritas_Nev[std::min<int>(b.pPrioritas, 3)]};
        for (int i = 0; i < 3; ++i) {
            // The three settings stand at fixed heights, independent of r, so their clickable
            // places do not move with the number of rows above.
            const int sy = y + 260 + 22 * i;
            KiirStr(GetString(2, 2, 15 + i), x + 10, sy, 32, 2, 4, 1);
            KiirStr(*ertekek[i], x + 82, sy, 16, 2, 5, 33);
            // The button changes colour while the mouse is held down inside its area, which for
            // the middle row is y + 277 to y + 293. This only draws the state and changes no
            // setting.
            const bool lenyomva = Mouse_Gomb && Mouse_x >= x + 186 && Mouse_x <= x + 216 &&
                                  Mouse_y >= y + 255 + 22 * i && Mouse_y <= y + 271 + 22 * i;
            KiirStr(GetString(2, 2, 18), x + 186, sy, 5, 2, 5, lenyomva ? 2 : 1);
            if (i != 1) {
                KiirStr("-", x + 228, y + 258 + 22 * i, 1, 3, 4, 1);
                KiirStr("+", x + 254, y + 258 + 22 * i, 1, 3, 4, 1);
            }
        }
    }
    KiirStrSzinSzorzo = 100;
}

// Picks what the short panel shows from the current screen: the battle's own panel, the colony's,
// or else the selected planet or fleet. During a battle both panels can be drawn over each other,
// because the map's text fades out as spacewarelfade rises.
void StarmapRovidInfoKiir(int x, int y, int a) {
    if (AktKep == SCREEN_SPACE_BATTLE) {
        SpaceWarkisinfo(x, y, a);
        if (spacewarelfade >= 1) return;
    }
    if (AktKep == SCREEN_COLONY && ColonyInfoMod != 0) {
        ColonyKisInfo(x, y);
        return;
    }
    const int szorzo = KiirStrSzinSzorzo;
    // At spacewarelfade 0.25 the map's text is drawn at 75 percent. The previous multiplier was
    // saved above and is put back at the end, so the caller's own fade survives.
    KiirStrSzinSzorzo = std::clamp(int((1 - spacewarelfade) * 100), 0, 100);
    if (StarmapMode == 1) {
        if (LetezoBolygo(AktPlanet)) sminfo_bolygo_rovid(Bolygok[AktPlanet], x, y, a);
    } else if (AktFleet > 0 && FlottaHasznalt(AktFleet)) {
        sminfo_flotta_rovid(Flottak[AktFleet], x, y, a);
    }
    KiirStrSzinSzorzo = szorzo;
}
