// The galaxy map's production panel and planet settings input; see the header.
#include "sources_base/galaxy/starmap_prodinput.h"

#include "sources_base/design/design.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/star3d_tanksinfo.h"
#include "sources_base/galaxy/starmap_camera.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Turns the pointer zone in AktIkon2 into changes of the selected planet's production queues and
// settings. StarmapProductionInput and StarmapPlanetSettingsInput pick a handler by zone; the
// pop-up handlers run on every call while the button is held, keep the entry under the pointer in
// smSelected, and act on it once the button is up. The queues and settings are only read here:
// their changes leave through Multi_Send as commands, while the selected planet, the camera and
// the panel flags are set directly. All pop-ups share the smSelect variables for place and size,
// so they rely on one being open at a time.
int32_t StarmapProductSelectTerulet = 0, StarmapProductSelectHely = 0;

namespace {

constexpr int SMPROD_CLICK = 0;
// Built and queued space bases a planet may hold.
constexpr int SMPROD_MAX_SPACE_BASES = 8;

// The tag of the slot whose design pop-up is open, and the quantity buttons' repeat counter.
int smprod_re = 0;
// Counts input calls since the press, not time; smprod_quantity derives both the repeat and the
// amount from it.
int smprod_kezdo_ido = 0;

// Planet numbers start at 1, and the upper bound is the smaller of the planet count and
// STAR3D_SLOTS, so a number that passes respects both.
bool smprod_planet(int p) { return p >= 1 && p <= std::min(HanyBolygo, STAR3D_SLOTS); }

// The design of the local empire in a production slot, null for none.
const TervTipus* smprod_design(int d) {
    // The empire, its table and the design number are checked before any indexing. Design 0, the
    // mark of an empty slot, also gives null, so callers need no separate test for it.
    if (EN < 0 || EN > 18 || !Tervek[EN] || d < 1 || d > OsszHanyTerv[EN]) return nullptr;
    return &Tervek[EN][d];
}

bool smprod_space_base(int d) {
    const TervTipus* t = smprod_design(d);
    return t && (t->tUrbazis & 1);
}

// The built fraction of slot 0 of a row; a design without production time shows as built.
float smprod_built(const BolygoGyartasTipus& g, int r, const TervTipus& t) {
    // Example: 30 left of a production time of 120 gives 1 - 30 / 120 = 0.75.
    return t.tGyartasIdo != 0 ? 1 - float(g.pProdHatra[r]) / float(t.tGyartasIdo) : 1.0f;
}

void smprod_drop_models() {
    if (PrVanShip) PrShipRemove = true;
    if (PrVanTank) PrTankRemove = true;
}

void smprod_send(int op, int row, int slot, int tag, int value) {
    // The fields go to Multi_Send as pairs of size and address closed by a 0, hence the four-byte
    // locals. Their order must stay that of the MULTI_PRODUCTION record: operation, planet, row,
    // slot, tag, value.
    int o = op, p = AktPlanet, r = row, s = slot, t = tag, v = value;
    Multi_Send(MULTI_PRODUCTION, EN, 4, &o, 4, &p, 4, &r, 4, &s, 4, &t, 4, &v, 0);
}

void smprod_setting(int setting, int value) {
    int p = AktPlanet, s = setting, v = value;
    Multi_Send(MULTI_PLANET_SETTING, EN, 4, &p, 4, &s, 4, &v, 0);
}

std::vector<int> smprod_own_planets() {
    std::vector<int> out;
    for (int p = 1; p <= std::min(HanyBolygo, STAR3D_SLOTS); ++p)
        if (Bolygok[p].pTulaj == EN) out.push_back(p);
    return out;
}

// Zones 12 and 13: the previous or next own planet; nothing when the empire owns none.
void smprod_step_planet(bool forward) {
    PlaySoundGlobal(SMPROD_CLICK);
    const int n = std::min(HanyBolygo, STAR3D_SLOTS);
    // std::clamp below needs an upper bound of at least 1, so a map without planets leaves here.
    if (n <= 0) return;
    int p = std::clamp(AktPlanet, 1, n);
    for (int i = 0; i < n; ++i) {
        // Both directions wrap within 1 to n. With n = 5, forward from 5 gives 5 % 5 + 1 = 1, and
        // back from 1 gives (1 + 5 - 2) % 5 + 1 = 5. After n steps the search is back at the
        // starting planet, so an empire with a single planet selects it again.
        p = forward ? p % n + 1 : (p + n - 2) % n + 1;
        if (Bolygok[p].pTulaj != EN) continue;
        AktPlanet = p;
        StarmapKozepreAllit(Bolygok[p].px, Bolygok[p].py);
        // Must follow the change of AktPlanet, because it reads the new planet's queue to choose
        // the models.
        StarmapProductPlanetChange();
        return;
    }
}

// Columns and rows of a pop-up of count entries: at most 32 a column.
void smprod_columns(int count, int& columns, int& rows) {
    // Both divisions round up, and an empty list still gets one cell. Example: 33 entries give (33
    // + 31) / 32 = 2 columns and (33 + 1) / 2 = 17 rows.
    columns = std::max(1, (count + 31) / 32);
    rows = std::max(1, (count + columns - 1) / columns);
}

// Zone 50: the own planets with their ship in production.
void smprod_planet_list() {
    const std::vector<int> own = smprod_own_planets();
    if (Mouse_Gomb) {
        int n = 0, m = 0;
        for (int p : own) {
            // The name field may be full without a closing NUL, so its length is bounded by the
            // field's size.
            n = std::max<int>(n, int(strnlen(Bolygok[p].pNev, sizeof Bolygok[p].pNev)));
            m = std::max<int>(m, int(StarmapProductionLabel(p).size()));
        }
        // The place is taken from the pointer only on the press; later calls keep it, so the list
        // stays still while the pointer moves over it.
        if (Mouse_Lenyom) {
            smSelectX = Mouse_x + 12;
            smSelectY = Mouse_y + 6;
        }
        smSelectChr = n + m;
        int columns, rows;
        smprod_columns(int(own.size()), columns, rows);
        smSelectSz = columns;
        smSelectMa = rows;
        // A column is 6 pixels a character plus a gap of 6.
        const int e = 6 * smSelectChr + 6;
        smSelectX = std::max(smSelectX, 6);
        smSelectY = std::max(smSelectY, 22);
        // Pushes the list back inside the 640 by 480 screen. This comes after the left and top
        // minimums and so wins over them: a very wide list keeps its right edge visible.
        if (smSelectX + e * columns - 3 > 640) smSelectX = 643 - e * columns;
        if (smSelectY + 13 * rows + 2 > 480) smSelectY = 478 - 13 * rows;
        smSelected = -1;
        for (size_t i = 0; i < own.size(); ++i) {
            // Entries run down a column first. With 40 planets in 2 columns of 20 rows, index 25
            // lies in column 1, row 5.
            const int c = int(i) / rows, r = int(i) % rows;
            const int x = smSelectX + e * c, y = smSelectY + 13 * r;
            if (Mouse_x >= x && Mouse_x <= x + e && Mouse_y >= y && Mouse_y < y + 13) smSelected = own[i];
        }
        StarmapSelectPlanet = true;
        Mouse_Megfogva = true;
        return;
    }
    // The button is up: smSelected still holds the planet last under the pointer, or -1 when the
    // pointer was outside the list, which changes nothing.
    if (smSelected > 0 && smprod_planet(smSelected)) {
        AktPlanet = smSelected;
        StarmapBeZoomol(Bolygok[AktPlanet].px, Bolygok[AktPlanet].py, StarmapZoom);
        StarmapZoomMode = false;
        StarmapProductPlanetChange();
    }
    StarmapSelectPlanet = false;
}

// Zones 26 to 41: fewer or more of a slot, repeating while held.
void smprod_quantity(int zone) {
    if (!Mouse_Gomb) return;
    if (Mouse_Lenyom) {
        PlaySoundGlobal(SMPROD_CLICK);
        smprod_kezdo_ido = 0;
    }
    ++smprod_kezdo_ido;
    // Zones come in two groups of eight, each with four slots of row 0 and then four of row 1.
    // Example: zone 39 gives k = 13, v = 5, so row 1, slot 1, and the pressed button 13 / 8 + 2 *
    // 5 = 11.
    const int k = zone - 26, v = k % 8, r = v / 4, s = v % 4;
    NyomdProductionGombot = k / 8 + 2 * v;
    Mouse_Megfogva = true;
    // The first call acts at once, calls 2 to 7 are skipped so that a short click counts once, and
    // from call 8 on each call sends.
    if (smprod_kezdo_ido != 1 && smprod_kezdo_ido <= 7) return;
    // The amount grows by one every eight calls: 1 on calls 1 and 8, 2 from call 16, and 5 from
    // call 40 on, where it stays. On the first call (1 - 8) / 8 is cut to 0, which also gives 1.
    const int amount = std::min((smprod_kezdo_ido - 8) / 8 + 1, 5);
    // The zone stays captured: the pointer, not the zone, tells fewer from more.
    const int op = (r == 0 && Mouse_x < 164) || (r == 1 && Mouse_x < 479) ? 1 : 2;
    const BolygoGyartasTipus& g = Bolygok[AktPlanet].pGyartas;
    // Space bases have no adjustable quantity.
    if (smprod_space_base(g.pProdTerv[r][s])) return;
    smprod_send(op, r, s, g.pProdCimke[r][s], amount);
}

// The designs a row may take: 0 (empty the slot) first, then the chosen ones of the row's type.
std::vector<int> smprod_design_entries(int r) {
    std::vector<int> out{0};
    for (int d = 1; EN >= 0 && EN <= 18 && Tervek[EN] && d <= OsszHanyTerv[EN]; ++d) {
        const TervTipus& t = Tervek[EN][d];
        // Row 0 takes designs of type 1 and row 1 those of type 2; bit 0 of tLathato marks the
        // design as chosen.
        if (t.tTipus == r + 1 && (t.tLathato & 1)) out.push_back(d);
    }
    return out;
}

// The slot of row r carrying the tag, -1 for none.
int smprod_slot_by_tag(const BolygoGyartasTipus& g, int r, int tag) {
    // The tags move with their lines when the queue advances, so the answer can differ from one
    // call to the next.
    for (int s = 0; s < 4; ++s)
        if (g.pProdCimke[r][s] == tag) return s;
    return -1;
}

// Zones 42 to 49: the design pop-up of a slot.
void smprod_design_popup(int zone) {
    // Zone 47, for example, gives v = 5: row 1, slot 1.
    const int v = zone - 42, r = v / 4, s = v % 4;
    StarmapProductSelectTerulet = r;
    StarmapProductSelectHely = s;
    smSelectChr = 20;
    const BolygoGyartasTipus& g = Bolygok[AktPlanet].pGyartas;
    const std::vector<int> entries = smprod_design_entries(r);
    int columns, rows;
    smprod_columns(int(entries.size()), columns, rows);
    if (Mouse_Lenyom) {
        smSelectY = std::max(Mouse_y - 14, 2);
        // The ship row opens to the right of the pointer and the ground row to the left of it.
        smSelectX = std::max(r == 0 ? Mouse_x + 12 : Mouse_x - columns * 120 - 8, 6);
        if (smSelectX + 126 * columns - 3 > 640) smSelectX = 643 - 126 * columns;
        if (smSelectY + 13 * rows + 2 > 450) smSelectY = 448 - 13 * rows;
        // Remembers the line by its tag, not its slot. The queue can advance while the pop-up is
        // open, and the slot number would then point to a different line.
        smprod_re = g.pProdCimke[r][s];
    }
    smSelectSz = columns;
    smSelectMa = rows;
    const int found = smprod_slot_by_tag(g, r, smprod_re);
    // Moves the marked slot along with the line. When the tag is not in the row, the slot of the
    // zone stays.
    if (found >= 0) StarmapProductSelectHely = found;
    if (Mouse_Gomb) {
        // Rebuilt on each call, so -1 remains when the pointer is over no entry. 0 is a real
        // choice here, the one that empties the slot.
        smSelected = -1;
        for (size_t k = 0; k < entries.size(); ++k) {
            const int x = smSelectX + 126 * (int(k) / rows), y = smSelectY + 13 * (int(k) % rows);
            if (Mouse_x >= x && Mouse_x <= x + 120 && Mouse_y >= y && Mouse_y < y + 13) smSelected = entries[k];
        }
        StarmapProductSelectMode = true;
        Mouse_Megfogva = true;
        return;
    }
    // Built bases and those queued in this row count together. Example: 6 built and 2 queued reach
    // the limit of 8, and a further base is refused, while other designs and emptying the slot
    // stay allowed.
    int bases = Bolygok[AktPlanet].pSpBaseHany;
    for (int q = 0; q < 4; ++q) bases += smprod_space_base(g.pProdTerv[r][q]) ? 1 : 0;
    const int chosen = smSelected;
    const bool allowed = bases < SMPROD_MAX_SPACE_BASES || !smprod_space_base(chosen) || chosen == 0;
    // Choosing the design the line already holds sends nothing.
    const int held = found >= 0 ? g.pProdTerv[r][found] : -1;
    if (chosen >= 0 && allowed && held != chosen) {
        PlaySoundGlobal(SMPROD_CLICK);
        if (const TervTipus* t = smprod_design(chosen); t && t->tAlapTalalmany == 5) TutorialCheckEvent(6);
        // The tag names the line to change; the record's slot field is not used.
        smprod_send(4, r, s, smprod_re, chosen);
        // A line without the capacity to build ("None") takes the design but never builds it: the player is told.
        const BolygoTipus& b = Bolygok[AktPlanet];
        if (chosen > 0 && (r == 0 ? b.pTermelesKapacitas0 : b.pTermelesKapacitas1) < 1) {
            // The planet's name is put in place of %s by hand, so the loaded text never serves as
            // a format string.
            std::string why = static_cast<const char*>(GetString(2, 4, r == 0 ? 28 : 29));
            const size_t at = why.find("%s");
            if (at != std::string::npos) why.replace(at, 2, std::string(b.pNev, strnlen(b.pNev, sizeof b.pNev)));
            ScrollHibaUzenet(why.c_str());
        }
    }
    StarmapProductSelectMode = false;
}

// The value pop-ups of the close-up: tax (setting 8, rows 0 to 7), automatic building (9, rows 0 to 8, or 0 to 6
// for race 5) and priority (10, rows 1 to 3).
void smprod_value_popup(bool& open, int setting, int first, int last) {
    if (Mouse_Gomb) {
        if (Mouse_Lenyom) {
            smSelectX = Mouse_x + 12;
            smSelectY = Mouse_y - 20;
        }
        // Twenty characters of 6 pixels make the width of 120 tested below.
        smSelectChr = 20;
        smSelectSz = 1;
        smSelectMa = last - first + 1;
        smSelected = -1;
        for (int row = first; row <= last; ++row) {
            // The first row is drawn at the top whatever its number. In the priority pop-up, with
            // rows 1 to 3, a pointer 20 pixels below the top is in the second band and selects
            // value 2.
            const int y = smSelectY + 13 * (row - first);
            if (Mouse_x >= smSelectX && Mouse_x <= smSelectX + 120 && Mouse_y >= y && Mouse_y < y + 13)
                smSelected = row;
        }
        open = true;
        Mouse_Megfogva = true;
        return;
    }
    // This part also runs while the pointer merely rests on the zone with the button up; open
    // tells the release of a shown pop-up from that.
    if (open && smSelected >= 0) {
        PlaySoundGlobal(SMPROD_CLICK);
        smprod_setting(setting, smSelected);
    }
    open = false;
}

// The row of the space-base sale: the text's %s takes the design's name and its %d the sale price. The text comes
// from the text files, so it is never handed to printf.
std::string smprod_sale_text(int design) {
    const TervTipus* t = smprod_design(design);
    std::string text(static_cast<const char*>(RemoveSpaceBase_Nev[1]));
    const std::string name = t ? std::string(t->tNev, strnlen(t->tNev, sizeof t->tNev)) : "";
    if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
    if (const size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(t ? CsokkentettTervAr(EN, design) : 0));
    return text;
}

// Zones 101 to 110: selling one of the planet's space bases.
void smprod_space_base_sale(int zone) {
    // Zones 101 to 110 map to places 1 to 10 of pSpBase.
    const int slot = zone - 100;
    if (Mouse_Gomb) {
        const int design = Bolygok[AktPlanet].pSpBase[slot];
        if (Mouse_Lenyom) {
            PlaySoundGlobal(SMPROD_CLICK);
            smSelectX = std::max(Mouse_x - 12, 6);
            smSelectY = Mouse_y + 16;
        }
        // The row is as wide as its text, so the area that accepts the sale follows the name and
        // price.
        const int w = int(smprod_sale_text(design).size());
        smSelectChr = w;
        smSelectSz = smSelectMa = 1;
        const bool over = Mouse_x >= smSelectX && Mouse_x <= smSelectX + 6 * w && Mouse_y >= smSelectY &&
                          Mouse_y < smSelectY + 13;
        smSelected = over ? 1 : -1;
        StarmapSelectRemoveSpaceBase = true;
        Mouse_Megfogva = true;
        return;
    }
    // The sale needs the release over the row; letting go elsewhere leaves smSelected at -1 and
    // cancels it.
    if (StarmapSelectRemoveSpaceBase && smSelected > 0) {
        PlaySoundGlobal(SMPROD_CLICK);
        int p = AktPlanet, s = slot;
        Multi_Send(MULTI_SELL_SPACE_BASE, EN, 4, &p, 4, &s, 0);
    }
    StarmapSelectRemoveSpaceBase = false;
}

// Clears this part's own state on a legacy reset, so no tag or repeat count carries over.
QTV_AT_START(Legacy_RegisterReset([] {
    StarmapProductSelectTerulet = StarmapProductSelectHely = 0;
    smprod_re = smprod_kezdo_ido = 0;
}));

} // namespace

std::string StarmapProductionLabel(int p) {
    if (!smprod_planet(p)) return "";
    const BolygoGyartasTipus& g = Bolygok[p].pGyartas;
    const TervTipus* t = smprod_design(g.pProdTerv[0][0]);
    if (!t) return "";
    // A design without production time shows 0 rather than dividing by zero.
    const int done = t->tGyartasIdo > 0 ? std::min(100 - int(int64_t(g.pProdHatra[0]) * 100 / t->tGyartasIdo), 99) : 0;
    char head[16];
    std::snprintf(head, sizeof head, "%2d%%-", done);
    return head + std::string(t->tNev, strnlen(t->tNev, sizeof t->tNev));
}

void StarmapProductPlanetChange() {
    if (!StarmapProductMode || !smprod_planet(AktPlanet)) return;
    // The old models are dropped before new ones are requested, so an empty slot 0 leaves its
    // place without a model.
    smprod_drop_models();
    const BolygoGyartasTipus& g = Bolygok[AktPlanet].pGyartas;
    if (const TervTipus* t = smprod_design(g.pProdTerv[0][0])) {
        PrShipAdd = true;
        PrShipTrans = smprod_built(g, 0, *t);
    }
    if (const TervTipus* t = smprod_design(g.pProdTerv[1][0])) {
        PrTankAdd = true;
        PrTankTrans = smprod_built(g, 1, *t);
    }
}

// StarmapProductMode is cleared at once, not at the end of the slide, so
// StarmapProductPlanetChange requests no more models while the panel moves out.
void StarmapProductionSlideOut() {
    smprod_drop_models();
    StarmapPModeIn = true;
    StarmapPDir = 0;
    StarmapPFrame = 17;
    StarmapProductMode = false;
}

void StarmapProductionClose() {
    PlaySoundGlobal(SMPROD_CLICK);
    StarmapProductionSlideOut();
    IdoPauseMertAtlepesAlattVan = true;
}

void StarmapProductionToggle() {
    if (TutorialProductionDisabled) return;
    StarmapTanksInfo = false;
    PlaySoundGlobal(SMPROD_CLICK);
    // A panel still sliding in counts as open, so a second press during the slide closes it again.
    const bool open = StarmapProductMode || (StarmapPModeIn && StarmapPDir);
    // Transfer mode is left first, with its zoom undone, before the panel starts to move.
    if (StarmapTransferMode) {
        StarmapKiZoomol();
        TransferOff();
    }
    if (open) {
        StarmapProductionSlideOut();
    } else {
        StarmapPModeIn = true;
        StarmapPDir = 1;
        StarmapPFrame = 0;
    }
    IdoPauseMertAtlepesAlattVan = true;
    StarmapPlanetInfoOff();
}

void StarmapProductionInput() {
    const int z = AktIkon2;
    // The handlers below index Bolygok with AktPlanet without a test of their own and rely on this
    // one.
    if (!smprod_planet(AktPlanet)) return;
    if (z == 12 || z == 13) {
        smprod_step_planet(z == 13);
    } else if (z == 50) {
        smprod_planet_list();
    } else if (z >= 14 && z <= 21) {
        const int v = z - 14;
        PlaySoundGlobal(SMPROD_CLICK);
        // Eight zones cover both rows: zone 19 gives v = 5, so row 1, slot 1. The line is named by
        // its current tag.
        smprod_send(3, v / 4, v % 4, Bolygok[AktPlanet].pGyartas.pProdCimke[v / 4][v % 4], 0);
    } else if (z >= 22 && z <= 25) {
        const int s = (z - 22) % 4;
        PlaySoundGlobal(SMPROD_CLICK);
        // Operation 5 is sent for the ground-unit row alone.
        smprod_send(5, 1, s, Bolygok[AktPlanet].pGyartas.pProdCimke[1][s], 0);
    } else if (z >= 26 && z <= 41) {
        smprod_quantity(z);
    } else if (z >= 42 && z <= 49) {
        smprod_design_popup(z);
    }
}

void StarmapPlanetSettingsInput() {
    const int z = AktIkon2;
    if (!smprod_planet(AktPlanet)) return;
    // Zones and setting numbers do not run in the same order, hence the table. These clicks carry
    // no value and send 0; the pop-ups below send the chosen row.
    const struct {
        int zone, setting;
    } clicks[] = {{92, 1}, {93, 2}, {98, 3}, {99, 4}, {91, 5}, {95, 6}, {97, 7}};
    for (const auto& c : clicks)
        if (z == c.zone) {
            PlaySoundGlobal(SMPROD_CLICK);
            smprod_setting(c.setting, 0);
            return;
        }
    const bool race5 = EN >= 0 && EN <= 18 && PlayerFaj[EN] == 5;
    if (z == 90) smprod_value_popup(StarmapSelectTax, 8, 0, 7);
    if (z == 94) smprod_value_popup(StarmapSelectAutoBuild, 9, 0, race5 ? 6 : 8);
    if (z == 96) smprod_value_popup(StarmapSelectPriority, 10, 1, 3);
    if (z >= 101 && z <= 110) smprod_space_base_sale(z);
}
