// The galaxy map's hot zones; see the header.
#include "sources_base/galaxy/starmap_zones.h"

#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_pick.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/star3d_tanksinfo.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_new/input_bridge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Lays out the numbered hot zones of the galaxy map and decides which of them react at the moment.
// Starmap_MouseInit sets the rectangles and tooltips and has to run first; Starmap_MouseInit2 then
// switches everything off and turns on what suits the present mode, selection and tutorial state.
// On the way it fills the radial menu's places in StarmapRopIkonok, the two button flags and the
// nearest own fleet, which the fleet transfer later takes as its partner. Over the free map it
// also picks the pointer's shape from the unit beneath it.
std::string smzone_text(int k) { return std::string(static_cast<const char*>(GetString(2, 1, k))); }

// A tooltip number of 0 gives an empty text. The string is a temporary that lives until the call
// ends, so its pointer is valid during the call only.
void smzone_set(int n, int key, int x, int y, int w, int h, int tooltip, bool once, int pointer) {
    Mouse_Szoveg_Set(n, key, x, y, w, h, tooltip > 0 ? smzone_text(tooltip).c_str() : "", once, pointer);
}

void smzone_tooltip(int n, int k) { Mouse_Csak_Szoveg_Set(n, smzone_text(k).c_str()); }

bool smzone_fleet(int f) { return Flottak && f >= 1 && f <= OsszHanyFlotta && Flottak[f].fTulaj != 255; }
// The upper limit of 200 holds even if HanyBolygo is larger.
bool smzone_planet(int p) { return p >= 1 && p <= std::min(HanyBolygo, 200); }
// Guards the tables indexed by empire; an owner of 0 fails here.
bool smzone_empire(int e) { return e >= 1 && e <= 18; }

// The list grid: two cells an entry, columns at these places, rows 70 pixels apart.
constexpr int smzone_cell_x[4] = {28, 338, 152, 487}, smzone_cell_w[4] = {124, 139, 139, 121};
// Cell k takes column k % 4 and row k / 4. Cells 0 and 1 belong to the first entry and lie at x 28
// and 338, cells 2 and 3 to the second at 152 and 487. A transfer entry thus has its side 1 cell
// in the left half and its side 2 cell in the right half.
constexpr int smzone_cell_y[4] = {60, 130, 200, 270};

// One list open: n cells (odd zones only when each entry has one cell), zones 87 to 89, zone 88's area.
void smzone_list(int n, bool two_cells, int width, int close_tooltip, int cell_tooltip) {
    // The grid shows at most 8 entries, so longer lists are cut to 16 cells. With n = 3 zones 67
    // to 72 go on.
    n = std::clamp(n, 0, 8);
    Mouse_Szoveg_On(8);
    if (n > 0) Mouse_Szoveg_On_Range(67, 66 + 2 * n);
    // Lists with one cell an entry keep the odd zones, which lie in the left half; the even ones
    // were switched on with the range and go off again.
    if (!two_cells)
        for (int z = 68; z <= 82; z += 2) Mouse_Szoveg_Off(z);
    Mouse_Szoveg_On_Range(87, 89);
    Mouse_Csak_Pos_Set(88, 24, 24, width, 339);
    // The lists share the close button and the cells, so their tooltips are written anew for
    // whichever list is open.
    smzone_tooltip(9, close_tooltip);
    for (int z = 67; z <= 82; ++z) smzone_tooltip(z, cell_tooltip);
}

// The pointer over the free map.
void smzone_pointer(bool own_fleet) {
    int kind = 0;
    const int unit = StarmapUnitUnderPointer(&kind);
    if (kind > 0) {
        Mouse_Tipus = 5;
        // An own fleet changes the pointer according to the target. Over another owner's fleet it
        // is 6, or 2 with Alt held. Over another empire's planet it is 6 if the fleet carries
        // ground units and Alt is up. The remaining targets give 2.
        if (StarmapMode == 2 && own_fleet) {
            if (kind == 2 && smzone_fleet(unit) && Flottak[unit].fTulaj != EN) {
                Mouse_Tipus = KeyAlt ? 2 : 6;
            } else if (kind == 1 && smzone_planet(unit) && Bolygok[unit].pTulaj != EN) {
                Mouse_Tipus = Bolygok[unit].pTulaj != 0 && Flottak[AktFleet].fHanyTank != 0 && !KeyAlt ? 6 : 2;
            } else {
                Mouse_Tipus = 2;
            }
        }
    } else if (StarmapMode == 2 && own_fleet) {
        Mouse_Tipus = 2;
    }
    // Comes last because it overrides the choices above, also over empty space. The kind is tested
    // before the index, since a fleet's number could pass as a planet's.
    if (StarmapMode == 1 && StarmapAtiranyitasMode > 0)
        Mouse_Tipus = kind == 1 && smzone_planet(unit) && Bolygok[unit].pTulaj == EN ? 7 : 6;
}

// The four places of the radial menu and the close-up zones (no panel open).
void smzone_radial(int near_planet, int radar) {
    // Each place holds one action number and 0 leaves it empty. Later assignments win over earlier
    // ones, so the order of the tests is the order of precedence.
    if (StarmapMode == 1 && smzone_planet(AktPlanet)) {
        const int p = AktPlanet;
        const BolygoTipus& b = Bolygok[p];
        const bool own = b.pTulaj == EN;
        StarmapRopIkonok[2] = 4;
        if (own) StarmapRopIkonok[4] = 9;
        if (!own && smzone_empire(EN)) {
            // The two satellite offers share place 1. With no satellite yet and both projects at
            // state 5, the second test replaces 5 by 6; with one satellite present just the second
            // can apply.
            if (b.pMuholdakMennyi(EN) < 1 && !StarmapSatelliteElkuldve && Talalmanyok[15].rProjectAllapot[EN] == 5)
                StarmapRopIkonok[1] = 5;
            if (b.pMuholdakMennyi(EN) < 2 && !StarmapSatelliteElkuldve && Talalmanyok[16].rProjectAllapot[EN] == 5)
                StarmapRopIkonok[1] = 6;
            if (b.pTulaj >= 1 && b.pTulaj <= 8 && StoryAdat.NovaBombReady && st_bRakhatoNovabomb(p)) StarmapRopIkonok[3] = 18;
        }
        // Colonising and terraforming have separate places, so both can be offered at once for a
        // planet with owner 0.
        if (b.pTulaj == 0 && !StarmapKolonizaloElkuldve && smzone_empire(EN)) {
            const bool kol = OsszHanyKolonizalo[EN] > 0, ter = OsszHanyTerraformalo[EN] > 0;
            if ((kol || ter) && !IndultEKolonizalo(EN, p) && !BolygoInfoIs(p, -8340)) {
                if (kol) StarmapRopIkonok[4] = 8;
                if (ter) StarmapRopIkonok[3] = 7;
            }
        }
        if (own) {
            StarmapRopIkonok[1] = 2;
            StarmapRopIkonok[3] = 3;
        }
    } else if (StarmapMode == 2 && smzone_fleet(AktFleet)) {
        const int f = AktFleet;
        const FlottaTipus& fl = Flottak[f];
        if (fl.fTulaj == EN) {
            if (fl.fHanyHajo > 1) StarmapRopIkonok[1] = 13;
            // The limit is also the starting best value: a neighbour must be nearer than 20, and
            // of two at equal distance the lower index stays.
            float best = 20;
            for (int g = 1; g <= OsszHanyFlotta; ++g) {
                const FlottaTipus& m = Flottak[g];
                if (g == f || m.fTulaj != EN || (m.fFlags & fCsataban)) continue;
                // The distance is the sum of both axis offsets cut to a whole number: offsets of
                // 3.4 and 4.9 make 8, and a sum of 19.9 still counts as 19 and is accepted.
                const float d = float(int(std::fabs(fl.fx - m.fx) + std::fabs(fl.fy - m.fy)));
                if (d < best) {
                    best = d;
                    StarmapAktFleethezKozeliSajatFlotta = g;
                }
            }
            if (near_planet > 0) StarmapRopIkonok[3] = 1;
            if (StarmapAktFleethezKozeliSajatFlotta > 0) StarmapRopIkonok[2] = 14;
            // Takes place 3 from the ground-unit transfer set just above.
            if (fl.fFlags & fSpecWormholeDeploy) StarmapRopIkonok[3] = 17;
        }
        if (fl.fTulaj == 9 && StoryAdat.VirusActive && fl.fAzonosito >= 10000 && fl.fAzonosito <= 10999 &&
            fl.fMozgasTipus == 1 && fl.fCelTipus == 1) {
            // For this kind of target fCelX carries a planet index instead of a coordinate, so it
            // is range-checked before it indexes Bolygok.
            const int t = int(fl.fCelX);
            if (smzone_planet(t) && Bolygok[t].pVirusIdo > 0) {
                const float dx = fl.fx - Bolygok[t].px, dy = fl.fy - Bolygok[t].py;
                // The radar level is clamped to the entries 0 to 5. Both sides of the comparison
                // are squared, which spares the square root; a fleet exactly at the reach does not
                // qualify.
                const float reach = RadarHatotav[std::clamp(radar, 0, 5)];
                if (dx * dx + dy * dy < reach * reach) StarmapRopIkonok[1] = 16;
            }
        }
        // A fleet in battle loses the split, the fleet transfer and the ground-unit transfer. The
        // values are compared first so that actions 16 and 17 in the same places stay.
        if (fl.fFlags & fCsataban) {
            if (StarmapRopIkonok[1] == 13) StarmapRopIkonok[1] = 0;
            if (StarmapRopIkonok[2] == 14) StarmapRopIkonok[2] = 0;
            if (StarmapRopIkonok[3] == 1) StarmapRopIkonok[3] = 0;
        }
    }
    // The mode ends as soon as the selection is no longer an own planet. Otherwise place 2 changes
    // from 4 to 3 while AktIdo100 is set.
    if (StarmapMode == 1 && StarmapAtiranyitasMode > 0) {
        if (!smzone_planet(AktPlanet) || Bolygok[AktPlanet].pTulaj != EN)
            StarmapAtiranyitasMode = 0;
        else if (AktIdo100)
            StarmapRopIkonok[2] = 3;
    }
    if (StarmapMode == 2 && StarmapVillogasMode > 0 && (!smzone_fleet(AktFleet) || Flottak[AktFleet].fTulaj != EN))
        StarmapVillogasMode = 0;

    // Zone 53 covers the whole screen and stands for the free map; the pointer's shape is chosen
    // just when it is the current zone.
    if (!StarmapPlanetInfoMod) {
        Mouse_Szoveg_On(53);
        return;
    }
    // The controls in zones 90 to 99 are for the owner; the panel's other zones work for a foreign
    // planet too.
    const bool own = smzone_planet(AktPlanet) && Bolygok[AktPlanet].pTulaj == EN;
    if (own) Mouse_Szoveg_On_Range(90, 99);
    Mouse_Szoveg_On(100);
    Mouse_Szoveg_On(111);
    smzone_tooltip(9, 40);
    if (!smzone_planet(AktPlanet)) return;
    const BolygoTipus& b = Bolygok[AktPlanet];
    // Ten zones, 101 to 110, are laid out for the bases, so the count is limited to 10. The base
    // list is read from index 1.
    const int n = std::clamp<int>(b.pSpBaseHany, 0, 10);
    for (int k = 1; k <= n; ++k) {
        Mouse_Szoveg_On(100 + k);
        const int d = b.pSpBase[k];
        // The name comes from the local player's design table. A design number outside that table
        // gives an empty tooltip, and the zone stays on.
        const bool van = smzone_empire(EN) && Tervek[EN] && d >= 1 && d <= OsszHanyTerv[EN];
        Mouse_Csak_Szoveg_Set(100 + k, van ? Tervek[EN][d].tNev : "");
    }
}

} // namespace

int StarmapUnitUnderPointer(int* kind) {
    const float x = float(Mouse_x), y = float(Mouse_y);
    *kind = 0;
    // With the production panel open fleets are left out of the search, since production belongs
    // to planets.
    if (StarmapProductMode) return SelectNearestPlanet(x, y, 1, kind);
    // The current selection is passed as a signed number: positive for a fleet, negative for a
    // planet.
    return SelectNearestUnit(x, y, 1, StarmapMode == 2 ? AktFleet : -AktPlanet, kind, false, false);
}

void Starmap_MouseInit() {
    MouseSzovegSzam = STARMAP_ZONES;
    MouseHanyasIkonKep = 31;
    smzone_set(1, 15, 0, 20, 640, 440, 1, true, 1);
    smzone_set(2, 16, 0, 20, 640, 440, 2, false, 1);
    smzone_set(3, 17, 0, 20, 640, 440, 3, false, 1);
    smzone_set(4, 18, 0, 20, 640, 440, 4, true, 1);
    // The zoom and pitch buttons of the control bar, where its model draws them and the hit map keys them (the shared
    // rectangle lay half over the map above the bar; the keys decide the hit).
    smzone_set(5, 11, 440, 400, 27, 26, 5, false, 1);
    smzone_set(6, 12, 238, 400, 26, 26, 6, false, 1);
    // The radar map's drawn window (its dark backdrop): the zone reached 18 pixels higher, over the map above the bar.
    smzone_set(7, 13, 271, 385, 98, 71, 7, false, 1);
    smzone_set(8, 0, 0, 424, 166, 51, 8, false, 1);
    smzone_set(9, 0, 445, 380, 164, 60, 9, false, 1);
    smzone_set(10, 0, 174, 432, 44, 44, 10, true, 1);
    smzone_set(11, 0, 422, 432, 44, 44, 11, true, 1);
    smzone_set(12, 0, 254, 37, 22, 37, 12, true, 1);
    smzone_set(13, 0, 363, 37, 22, 37, 13, true, 1);
    // The production panel's four slots a row: y of each slot, and the heights that differ for slot 0.
    const int repeat_y[4] = {164, 238, 293, 349}, repeat_h[4] = {24, 21, 21, 21};
    const int deliver_y[4] = {134, 208, 263, 318}, deliver_h[4] = {13, 14, 14, 14};
    const int amount_y[4] = {132, 205, 259, 314};
    const int design_y[4] = {125, 206, 261, 316}, design_h[4] = {60, 50, 50, 50};
    // Each kind of control has four consecutive zones for a column, numbered by slot. Zones 14 to
    // 17 are the left column and 18 to 21 the right, so slot 2 on the right is zone 20.
    // Starmap_MouseInit2 relies on this numbering to switch off the controls of empty slots.
    for (int s = 0; s < 4; ++s) smzone_set(14 + s, 0, 153, repeat_y[s], 21, repeat_h[s], 14, true, 1);
    for (int s = 0; s < 4; ++s) smzone_set(18 + s, 0, 468, repeat_y[s], 21, repeat_h[s], 14, true, 1);
    // The delivery control exists in the right column only, so it has one group of zones.
    for (int s = 0; s < 4; ++s) smzone_set(22 + s, 0, 469, deliver_y[s], 19, deliver_h[s], 15, true, 1);
    for (int s = 0; s < 4; ++s) smzone_set(26 + s, 0, 135, amount_y[s], 28, 51, 16, false, 1);
    for (int s = 0; s < 4; ++s) smzone_set(30 + s, 0, 450, amount_y[s], 28, 51, 16, false, 1);
    for (int s = 0; s < 4; ++s) smzone_set(34 + s, 0, 163, amount_y[s], 28, 51, 17, false, 1);
    for (int s = 0; s < 4; ++s) smzone_set(38 + s, 0, 478, amount_y[s], 28, 51, 17, false, 1);
    for (int s = 0; s < 4; ++s) smzone_set(42 + s, 0, 11, design_y[s], 120, design_h[s], 18, false, 1);
    for (int s = 0; s < 4; ++s) smzone_set(46 + s, 0, 511, design_y[s], 120, design_h[s], 18, false, 1);
    smzone_set(50, 0, 276, 32, 87, 47, 19, false, 1);
    smzone_set(51, 0, 0, 80, 195, 292, 0, false, 0);
    smzone_set(52, 0, 445, 80, 195, 292, 0, false, 0);
    smzone_set(53, 0, 0, 0, 640, 480, 0, false, 0);
    smzone_set(54, 0, 0, 0, 640, 480, 20, true, 1);
    // The cell number runs across the row first, so zone 72 is k = 5 and lies in the second row at
    // x 338, y 130.
    for (int k = 0; k < 16; ++k)
        smzone_set(67 + k, 0, smzone_cell_x[k % 4], smzone_cell_y[k / 4], smzone_cell_w[k % 4], 70, 21, false, 1);
    smzone_set(87, 0, 307, 30, 26, 329, 24, false, 1);
    smzone_set(88, 0, 24, 24, 313, 339, 0, false, 0);
    smzone_set(89, 0, 0, 0, 640, 480, 0, true, 0);
    smzone_set(90, 0, 400, 289, 100, 16, 25, false, 1);
    smzone_set(91, 0, 506, 289, 30, 16, 26, true, 1);
    smzone_set(92, 0, 542, 289, 20, 16, 27, true, 1);
    smzone_set(93, 0, 568, 289, 20, 16, 28, true, 1);
    smzone_set(94, 0, 400, 311, 100, 16, 29, false, 1);
    smzone_set(95, 0, 506, 311, 30, 16, 30, true, 1);
    smzone_set(96, 0, 400, 333, 100, 16, 31, false, 1);
    smzone_set(97, 0, 506, 333, 30, 16, 32, true, 1);
    smzone_set(98, 0, 542, 333, 20, 16, 33, true, 1);
    smzone_set(99, 0, 568, 333, 20, 16, 34, true, 1);
    smzone_set(100, 0, 320, 34, 300, 324, 0, true, 0);
    for (int n = 101; n <= 110; ++n) {
        char text[16];
        std::snprintf(text, sizeof text, "Space base %d", n - 100);
        // Zones follow 30 pixels apart, so zone 104 starts at y 130. The text is provisional:
        // smzone_radial replaces it with the design's name when the base is shown.
        Mouse_Szoveg_Set(n, 0, 0, 40 + 30 * (n - 101), 100, 20, text, false, 1);
    }
    smzone_set(111, 0, 0, 0, 640, 480, 0, false, 0);
}

void Starmap_MouseInit2() {
    // Starting from everything off means a zone left from the former mode cannot stay active;
    // whatever is not turned on below does not react.
    Mouse_Szoveg_Off_Range(1, MouseSzovegSzam);
    const bool camera_free = !StarmapPlanetInfoMod && !StarmapZoomMode;
    // This tutorial state leaves just the camera zones, and those too are withheld while the
    // planet panel or the zoom is active. The return skips the radial menu and button flags, which
    // keep their former values.
    if (TutorialStarmapMindenLetiltvaKiveveAKurzorMozgatoBillentyuket) {
        if (camera_free) Mouse_Szoveg_On_Range(1, 7);
        return;
    }

    const bool fleet = StarmapMode == 2 && smzone_fleet(AktFleet);
    const bool own_fleet = fleet && Flottak[AktFleet].fTulaj == EN;
    int near_planet = 0;
    if (fleet) {
        // The search may return a planet of another owner; it is kept only if it belongs to the
        // local player, otherwise near_planet stays 0.
        const int p = SearchFlottahozKozeliBolygo(AktFleet, 20, true, true);
        if (smzone_planet(p) && Bolygok[p].pTulaj == EN) near_planet = p;
    }
    const int radar = GetENRadarKifejlesztve();
    // Cleared here and searched again in smzone_radial, which runs only with no panel open. While
    // a panel is shown it therefore stays 0.
    StarmapAktFleethezKozeliSajatFlotta = 0;
    std::fill(std::begin(StarmapRopIkonok), std::end(StarmapRopIkonok), 0);
    StarmapTanksGomb = StarmapProductGomb = false;

    // The name field's tooltip.
    std::string name;
    if (StarmapMode == 1) {
        name = smzone_text(StarmapPlanetInfoMod ? 42 : 41);
    } else if (StarmapMode == 2) {
        if (StarmapFleetMode)
            name = smzone_text(43);
        else if (own_fleet)
            name = smzone_text(StarmapTransferMode ? 44 : Flottak[AktFleet].fFlags & fCsataban ? 46 : 45);
    }
    if (!MultiPlayerMode && ((StarmapMode == 1 && !StarmapPlanetInfoMod) || (StarmapMode == 2 && own_fleet)))
        name += ("  " + smzone_text(47)).substr(0, 80);
    // The finished text is cut to 50 characters, so a long name text can push out part of the
    // added hint.
    Mouse_Csak_Szoveg_Set(8, name.substr(0, 50).c_str());

    if (camera_free) Mouse_Szoveg_On_Range(1, 7);
    // The production panel counts as open for the close button from the moment it starts to slide
    // in, before StarmapProductMode is set.
    const bool sliding_open = StarmapPModeIn && StarmapPDir;
    Mouse_Szoveg_OnOff(9, StarmapPlanetInfoMod || StarmapProductMode || StarmapTransferMode || StarmapFleetMode ||
                              sliding_open || StarmapTanksInfo);

    if (StarmapMode == 1 && smzone_planet(AktPlanet)) {
        const BolygoTipus& b = Bolygok[AktPlanet];
        // DEBUGX opens the production button for foreign planets as well. The ground-unit button
        // needs in addition a fleet found within 20 and bit 0 of pHarcbanAll clear.
        if (b.pTulaj == EN || DEBUGX) {
            StarmapProductGomb = true;
            if (SearchBolygohozKozeliFlotta(AktPlanet, 20, true, false, false, true, 0) > 0 && !(b.pHarcbanAll & 1))
                StarmapTanksGomb = true;
        }
    } else if (own_fleet && near_planet > 0 && !(Flottak[AktFleet].fFlags & fCsataban)) {
        StarmapTanksGomb = true;
    }
    if (sliding_open) smzone_tooltip(9, 35);

    if (StarmapProductMode) {
        Mouse_Szoveg_On(8);
        Mouse_Szoveg_On_Range(12, 54);
        if (smzone_planet(AktPlanet)) {
            const BolygoGyartasTipus& g = Bolygok[AktPlanet].pGyartas;
            for (int s = 0; s < 4; ++s) {
                // An empty slot loses its repeat and amount controls, while its design zone, in 42
                // to 49, stays on so that the slot can still be clicked.
                if (g.pProdTerv[0][s] == 0) {
                    Mouse_Szoveg_Off(14 + s);
                    Mouse_Szoveg_Off(26 + s);
                    Mouse_Szoveg_Off(34 + s);
                }
                if (g.pProdTerv[1][s] == 0) {
                    Mouse_Szoveg_Off(18 + s);
                    Mouse_Szoveg_Off(30 + s);
                    Mouse_Szoveg_Off(38 + s);
                    Mouse_Szoveg_Off(22 + s);
                }
            }
        }
        smzone_tooltip(9, 35);
    } else if (StarmapTransferMode) {
        smzone_list(StarmapTransferHanyHely, true, 592, 36, 37);
    } else if (StarmapFleetMode) {
        smzone_list(StarmapInfoHanyHely, false, 313, 38, 39);
    } else if (StarmapTanksInfo) {
        // Passes the entries left from the scroll position on: 10 items scrolled by 4 give 6
        // entries, so no zones are active below the last one.
        smzone_list(StarmapTanksInfoHanyItemVan - StarmapTanksInfoFirst, false, 313, 40, 39);
    } else {
        Mouse_Szoveg_On(8);
        smzone_radial(near_planet, radar);
    }

    // These two buttons are switched on independently of the open panel, since their flags depend
    // on the selection alone.
    if (StarmapTanksGomb) Mouse_Szoveg_On(10);
    if (StarmapProductGomb) Mouse_Szoveg_On(11);
    if (AktIkon2 == 53) smzone_pointer(own_fleet);
    // Has to follow smzone_radial, which may have switched these zones on.
    if (TutorialPaused) Mouse_Szoveg_Off_Range(90, 99);
}

bool qtv_starmap_rename_check() {
    // A pointer outside the 640 by 480 picture counts as lying on its nearest edge, so it can
    // still hit a field that touches the edge.
    const int x = std::clamp<int>(qtv_get_real_mouse_x(), 0, 639), y = std::clamp<int>(qtv_get_real_mouse_y(), 0, 479);
    const MouseSzovegTipus& z = MouseSzoveg[8 + 30];
    // Both borders belong to the field, hence the - 1: a field at x 10 with width 5 takes x 10 to
    // 14.
    return x >= z.x && x <= z.x + z.szelesseg - 1 && y >= z.y && y <= z.y + z.magassag - 1;
}
