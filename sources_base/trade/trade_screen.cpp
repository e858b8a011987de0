// The trade screen's states, panels and input: entry and exit, the sub-tick with the slides, the ticker and the
// selection's follow-up, the offer lists with their windows and selection, the purchase controls, the destination
// list, the buy order, the shipments panel, the vehicle data and the equipment list. See trade_screen.h.
#include "sources_base/trade/trade_screen.h"

#include "sources_base/design/design_rules.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_effects.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/trade/trade.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_new/qtv_bridge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// The opening and closing state. traKELLKINYITAS asks for the opening animation, traKINYITVA means
// the screen is open and its lists are drawn and clickable, and traBECSUKAS means it is closing,
// which shuts off both again. While traELINDULT is false the opening does not advance.
bool traKINYITVA = false, traBECSUKAS = false, traKELLKINYITAS = true, traELINDULT = false;
// Animation progress from 0 (shut) to 50 (open); the drawing code uses traframe / 50 as a
// fraction. Opening adds about 0.364 a sub-tick, some 138 sub-ticks in all, and closing takes off
// 0.6, some 84.
float traframe = 0;
int32_t traKilepesHova = 0, TradeElottiKep = 0;
// The selection is kept twice: as list (0 or 1, one less than the offer's tTipus) plus row among
// that list's live offers, and as slot in TradeAktualisCucc. Rows shift when offers come and go
// while the slot stays, so FRISSIT_Trade2 works the row out again from the slot.
int32_t TradeWhichVehicleType = 0, TradeWhichVehicle = TRADE_NINCS, TradeAktualisCucc = 1;
// The selection RanyomtakValamire last acted on; -1 means that nothing has been chosen since the
// screen was entered.
int32_t TradeVehicleOld = -1, TradeVehicleOldType = -1;
int32_t TradeVehicleNum[2] = {}, TradeVehiclePos[2] = {};
// TradeVehicleMennyi is the quantity to buy, kept between 0 and TradeVehicleMennyiOsszesen, which
// is the selected offer's stock copied at the moment of selection or after a purchase.
int32_t TradeVehicleMennyi = 0, TradeVehicleMennyiOsszesen = 0, TradeActVehiclePrice = 0, TradeTotalVehiclePrice = 0;
// The Temp value follows the pointer while the destination list is held open and becomes the real
// choice when the button is released; -1 stands for no planet.
int32_t TradeSelectedPlanet = -1, TradeSelectedPlanetTemp = -1;
int32_t traSelectX = 90, traSelectY = 28, traSelectChr = 22, traSelected = -1;
bool Trade_GetPodListaMode = false;
int32_t Trade_GetPodListaX = 0, Trade_GetPodListaY = 0;
// TRADExa is the current sideways offset of the data block and TRADExacel the one it is sliding
// to: 0 while the empire has shipments, TRADEXAMAX while it has none.
float TRADExa = TRADEXAMAX, TRADExacel = TRADEXAMAX;
int32_t Gombokx1 = 137, Gomboky1 = 195, Gombokx2 = 352, Gomboky2 = 195, SzallX = 270;
char ScrollSorok[10][84] = {};
// A queue of line numbers into ScrollSorok. Entries sit at 1 to ScrollQueueLength with the running
// line at 1; index 0 is not used, so 99 entries fit.
int32_t ScrollQueue[100] = {}, ScrollQueueLength = 0;
float ScrollHova = 0;
int32_t ScrollHossz = 0, ScrollFont = 2;
// The delivery time copied when the destination was chosen. The order is sent with this copy, so
// the player gets the days the screen showed even if AktEtaDays is drawn again in between.
int32_t AktEtaDays2 = 0;
Hang Trade_Hangok[2];

namespace {

BrushTipus TradeBrushok[1] = {};

// Guards the per-empire arrays, which have 19 entries with 1 to 18 in use; test it before indexing
// with EN.
bool trascr_en() {
    return EN >= 1 && EN <= 18;
}
// An invalid EN counts as having no shipments, which keeps the shipments panel hidden and the data
// block at its outer position.
bool trascr_nincs_szallitas() {
    return !trascr_en() || TradeHanySzallitas[EN] <= 0;
}
std::string trascr_text(int group, int item) {
    return std::string(GetString(8, group, item));
}
int trascr_bolygok() {
    return std::clamp<int>(HanyBolygo, 0, 200);
}
// A planet of the local player that counts as a trade port.
bool trascr_kikoto(int p) {
    // The range tests must stay in front of the array access, since p can be -1 for "no planet".
    if (!trascr_en() || p < 1 || p > trascr_bolygok() || Bolygok[p].pTulaj != EN) return false;
    return DEBUGX || TradeCheat || SearchBuilding(p, 50, true) > 0;
}
// The ticker line that says why the exchange is shut to a player who has put down a trade port that does not count
// yet: 2 while the port is being built, 1 while a built one stands idle (no energy, or switched off); 0 when he has
// no port on his planets (the exchange's plain notice).
int trascr_port_wait_line() {
    if (!trascr_en()) return 0;
    bool building = false;
    for (int p = 1; p <= trascr_bolygok(); ++p) {
        if (Bolygok[p].pTulaj != EN || !Epuletek[p]) continue;
        // The scan ends at the smaller of the two limits, so it stays inside the buildings
        // reserved for the planet.
        const int last = std::min<int>(HanyEpuletLefoglalva[p], HanyEpuletBlokk[p] + 1);
        for (int s = 1; s <= last; ++s) {
            if (Epuletek[p][s].eTipus != 50) continue;
            // A finished port answers at once, so it outranks one still being built, whatever the
            // order of planets. The caller asks only after finding no working port, hence a
            // finished one here must be idle.
            if (Epuletek[p][s].eEpIdo == 0) return 1;
            building = true;
        }
    }
    return building ? 2 : 0;
}
// The loops over the offers use this bound instead of the raw count, so a bad count cannot run
// them past slot 39.
int trascr_hatar() {
    return std::clamp<int>(TradeHanyTradeCuccVan, 0, TRADE_SLOTOK);
}
bool trascr_van_kivalasztas() {
    return TradeWhichVehicle != TRADE_NINCS && TradeWhichVehicle >= 0;
}
const TervTipus* trascr_kivalasztott() {
    const int s = KeresAktualisTervSorszamat();
    return s >= 0 && s < trascr_hatar() ? &TradeTervek[s] : nullptr;
}
// Recounts the live offers of both lists. The exchange changes offers between calls, so the
// functions that depend on TradeVehicleNum call this first.
void trascr_szamol() {
    for (int k = 0; k < 2; ++k) {
        int n = 0;
        for (int i = 0; i < trascr_hatar(); ++i)
            n += TradeTervek[i].tTipus == k + 1;
        TradeVehicleNum[k] = n;
    }
}
// Keeps the first visible row within 0 to count - 8, as a list shows eight rows: with 12 offers
// the last allowed top row is 4, with 5 offers it is 0. The counts must be fresh.
void trascr_ablakok() {
    for (int k = 0; k < 2; ++k)
        TradeVehiclePos[k] = std::clamp<int>(TradeVehiclePos[k], 0, std::max(0, TradeVehicleNum[k] - 8));
}

void trascr_hangok() {
    static const int hangerok[2] = {100, 100};
    HangTablaNevek(Trade_Hangok, 2, trade_sound_names, hangerok);
}

// TradeAktualisCucc keeps its old slot here, so code that reads it must first check that a
// selection exists.
void trascr_nincs() {
    TradeWhichVehicle = TRADE_NINCS;
    TradeVehicleMennyiOsszesen = TradeVehicleMennyi = 0;
}

// Selects a row of one list, limited to the rows that exist, and drops the selection when the list
// is empty. List and row are written before the slot is looked up, because
// KeresAktualisTervSorszamat reads them from the globals. The quantity starts at 0 again, so an
// amount picked for another offer is not carried over.
void trascr_select(int kind, int row) {
    trascr_szamol();
    TradeWhichVehicleType = kind;
    const int n = TradeVehicleNum[kind];
    if (n <= 0) {
        trascr_nincs();
        return;
    }
    TradeWhichVehicle = std::clamp(row, 0, n - 1);
    const int slot = KeresAktualisTervSorszamat();
    if (slot < 0 || slot >= trascr_hatar()) {
        trascr_nincs();
        return;
    }
    TradeAktualisCucc = slot;
    TradeVehicleMennyiOsszesen = TradeTervek[slot].tKamuDarab;
    TradeActVehiclePrice = TradeAr(slot, 1);
    TradeVehicleMennyi = 0;
}

// Brings row and window together, moving the window by at most one row a call; that is what makes
// a list scroll steadily while the pointer is held beyond its edge. With the window at 3, a wanted
// row of 20 gives window 4 and row 11. The row may still lie past the end of the list, which
// trascr_select corrects.
void trascr_igazit(int kind, int32_t& a) {
    trascr_szamol();
    int32_t& p = TradeVehiclePos[kind];
    const int c = TradeVehicleNum[kind];
    if (a < p || a > p + 7) {
        if (a < p) {
            p = p - 1;
            a = p;
        } else {
            p = p + 1;
            a = p + 7;
        }
    }
    a = std::clamp(a, p, p + 7);
    // A list of fewer than eight offers makes c - 8 negative, so the limits to 0 have to come
    // after this line.
    if (p > c - 8) p = c - 8;
    p = std::max(p, 0);
    a = std::max(a, 0);
}

// The destination list's planets in order; their count.
int trascr_celok(int32_t* out, int max) {
    // Planets come out in ascending order. Both the drawing and the hit test of the destination
    // list rely on this order, so that row r means the same planet in each.
    int n = 0;
    for (int p = 1; p <= trascr_bolygok(); ++p)
        if (trascr_kikoto(p) && n < max) out[n++] = p;
    return n;
}

// The destination list works in one held click: the press opens it, dragging moves the choice and
// the release accepts it. Calls with neither a press nor an open list are ignored.
void trascr_cel_lista() {
    if (!Mouse_Lenyom && !SelectDestinationMode) return;
    if (Mouse_Felenged) {
        SelectDestinationMode = false;
        TradeSelectedPlanet = TradeSelectedPlanetTemp;
        AktEtaDays2 = AktEtaDays;
        return;
    }
    if (Mouse_Lenyom) PlaySoundGlobal(0);
    static int32_t celok[200];
    const int hany = trascr_celok(celok, 200);
    const int n = std::max(1, hany);
    // The place is worked out at the opening press alone, so the list stays put during the drag.
    // It is centred on the pointer's height: ten planets take 130 pixels and start 65 above it.
    if (!SelectDestinationMode) {
        TradeSelectedPlanetTemp = TradeSelectedPlanet;
        traSelectX = Mouse_x + 12;
        traSelectY = Mouse_y - n * 13 / 2;
        traSelectX = std::clamp(traSelectX, 6, 636 - 6 * 22);
        // The upper limit is applied last, so a list too tall for the screen starts at 2 and runs
        // off the bottom; this begins at 37 planets, where 478 - 13 * 37 is -3.
        traSelectY = std::max(2, std::min(traSelectY, 478 - 13 * n));
    }
    // Only the highlight is cleared for each pass. TradeSelectedPlanetTemp keeps the last planet
    // pointed at, so letting go beside the list still takes that one, or the earlier choice if no
    // row was touched.
    traSelected = -1;
    if (Mouse_x >= traSelectX && Mouse_x <= traSelectX + 132)
        for (int r = 0; r < hany; ++r)
            if (Mouse_y >= traSelectY + 13 * r && Mouse_y < traSelectY + 13 * (r + 1)) {
                traSelected = r;
                TradeSelectedPlanetTemp = celok[r];
            }
    SelectDestinationMode = true;
    // Holds the mouse on this zone, so the drag goes on when the pointer leaves the button.
    Mouse_Megfogva = true;
}

void trascr_lista(int kind) {
    trascr_szamol();
    if (TradeVehicleNum[kind] <= 0) return;
    if (Mouse_Lenyom) PlaySoundGlobal(0);
    TradeWhichVehicleType = kind;
    // Rows are 11 pixels high from y 63: with the window at 2, y 90 gives 2 + 27 / 11 = row 4.
    // While the button is held the pointer may be above or below the list, which gives a row
    // outside the window and makes trascr_igazit scroll.
    int32_t a = TradeVehiclePos[kind] + (Mouse_y - 63) / 11;
    trascr_igazit(kind, a);
    trascr_select(kind, a);
    Mouse_Megfogva = true;
}

// Must mirror the starting values at the top: a new state variable of this screen needs its line
// here too, or it survives a reset.
void trascr_reset() {
    traKINYITVA = traBECSUKAS = traELINDULT = false;
    traKELLKINYITAS = true;
    traframe = 0;
    traKilepesHova = TradeElottiKep = 0;
    TradeWhichVehicleType = 0;
    TradeWhichVehicle = TRADE_NINCS;
    TradeAktualisCucc = 1;
    TradeVehicleOld = TradeVehicleOldType = -1;
    TradeVehicleNum[0] = TradeVehicleNum[1] = TradeVehiclePos[0] = TradeVehiclePos[1] = 0;
    TradeVehicleMennyi = TradeVehicleMennyiOsszesen = TradeActVehiclePrice = TradeTotalVehiclePrice = 0;
    TradeSelectedPlanet = TradeSelectedPlanetTemp = -1;
    traSelectX = 90;
    traSelectY = 28;
    traSelectChr = 22;
    traSelected = -1;
    Trade_GetPodListaMode = false;
    Trade_GetPodListaX = Trade_GetPodListaY = 0;
    TRADExa = TRADExacel = TRADEXAMAX;
    std::memset(ScrollSorok, 0, sizeof ScrollSorok);
    std::memset(ScrollQueue, 0, sizeof ScrollQueue);
    ScrollQueueLength = 0;
    ScrollHova = 0;
    ScrollHossz = 0;
    ScrollFont = 2;
    AktEtaDays2 = 0;
    for (Hang& h : Trade_Hangok)
        h = Hang{};
}

QTV_AT_START(Legacy_RegisterReset(&trascr_reset));

} // namespace

// --- Offers and selection
// -----------------------------------------------------------------------------------------

int TradeNextTerv(int kind, int start) {
    // The first live offer of the kind (1 or 2, as in tTipus) from slot start on. When there is
    // none the answer is the offer count, so callers test the result against the limit and not for
    // -1.
    for (int i = std::max(start, 0); i < trascr_hatar(); ++i)
        if (TradeTervek[i].tTipus == kind) return i;
    return TradeHanyTradeCuccVan;
}

// Turns list and row into a slot by walking over the offers of that kind. With tTipus values 1, 2,
// 1, 0, 1 the first list holds slots 0, 2 and 4, so row 2 answers 4. The answer is -1 without a
// selection or when the row no longer exists.
int KeresAktualisTervSorszamat() {
    if (!trascr_van_kivalasztas()) return -1;
    const int kind = TradeWhichVehicleType + 1;
    int s = TradeNextTerv(kind, 0);
    for (int r = 0; r < TradeWhichVehicle && s < trascr_hatar(); ++r)
        s = TradeNextTerv(kind, s + 1);
    return s < trascr_hatar() ? s : -1;
}

void TradeIgazitShipPoz(int32_t& row) {
    trascr_igazit(0, row);
}
void TradeIgazitTankPoz(int32_t& row) {
    trascr_igazit(1, row);
}
void TradeSelectShip(int row) {
    trascr_select(0, row);
}
void TradeSelectTank(int row) {
    trascr_select(1, row);
}

// Call this after changing the selection; it compares with the last one handled and does nothing
// if they match. The first choice after entry loads its model directly. A later change,
// deselecting included, starts the present model's slide towards a quarter turn, to the right
// without shipments and to the left with them.
void RanyomtakValamire() {
    const bool valtozott = TradeWhichVehicle != TradeVehicleOld || TradeWhichVehicleType != TradeVehicleOldType;
    if (!(TradeVehicleOld != -1 || trascr_van_kivalasztas()) || !valtozott) return;
    if (TradeVehicleOld != -1) {
        TradeAlap.megerkezett = false;
        TradeAlap.celszog = 1.5707963f;
        TradeAlap.jobbra = trascr_nincs_szallitas();
    } else if (const TervTipus* t = trascr_kivalasztott()) {
        TradeLoadAlap(t->tAlap, t->tEredetiTulaj);
    }
    TradeVehicleOld = TradeWhichVehicle;
    TradeVehicleOldType = TradeWhichVehicleType;
}

// What the design costs to build at its original owner's race prices: the hull plus each pod's
// price times its number. A fighter costs a fifth, in whole numbers: a hull of 100 and two pods of
// 20 make 140, or 28 for a fighter. Slot 40, the spare record, is accepted as well.
int TradeTervGyartasAr(int slot) {
    if (slot < 0 || slot >= TRADE_SLOTOK + 1) return 0;
    const TervTipus& t = TradeTervek[slot];
    const int faj = std::clamp<int>(t.tEredetiTulaj, 0, 14);
    int ar = GetGyartasArFaj(faj, t.tAlapTalalmany);
    for (int s = 1; s <= std::clamp<int>(t.tHanyPod, 0, 12); ++s)
        if (t.tPodTalalmany[s]) ar += GetGyartasArFaj(faj, t.tPodTalalmany[s]) * t.tPodDarab[s];
    return t.tVadasz ? ar / 5 : ar;
}

// --- Exchange hooks
// -----------------------------------------------------------------------------------------------

void Trade_ScreenNewGame() {
    TozsdeScrollLoad();
    traKINYITVA = false;
}

// The exchange marks the slot dead before it tells the screen: the selection is known by its slot.
void Trade_AjanlatMegszunt(int slot) {
    if (!trascr_van_kivalasztas() || TradeAktualisCucc != slot) return;
    // The selection has to be cleared first, so that RanyomtakValamire sees a change and sends the
    // model away.
    trascr_nincs();
    RanyomtakValamire();
}

// Brings the purchase controls up to date after stock was taken from a slot. Other slots leave
// them alone, and an offer that has sold out loses the selection.
void Trade_VasarlasFrissit(int slot) {
    if (!trascr_van_kivalasztas() || TradeAktualisCucc != slot || slot < 0 || slot >= trascr_hatar()) return;
    if (TradeTervek[slot].tTipus < 1) {
        trascr_nincs();
        RanyomtakValamire();
        return;
    }
    // The quantity starts again from 0: kept, the same BUY stood ready for a second order nobody asked for.
    TradeVehicleMennyiOsszesen = TradeTervek[slot].tKamuDarab;
    TradeActVehiclePrice = TradeAr(slot, 1);
    TradeVehicleMennyi = 0;
}

// --- Ticker
// -------------------------------------------------------------------------------------------------------

void TozsdeScrollLoad() {
    ScrollQueueLength = 0;
    ScrollHova = 0;
    std::snprintf(ScrollSorok[0], sizeof ScrollSorok[0], "%s", trascr_text(4, 1).c_str());
}

void TozsdeScroll(int line, int count) {
    if (line < 0 || line > 9) return;
    for (int i = 0; i < count; ++i) {
        // 99 is the last index of the queue; repeats that no longer fit are dropped.
        if (ScrollQueueLength >= 99) return;
        ScrollQueue[++ScrollQueueLength] = line;
    }
}

// Counts the player's working trade ports and, with kiir, also prints them as the destination
// list, or a notice in the first row if there are none. The 13-pixel row height must match the hit
// test in trascr_cel_lista.
int HanyTradePortVanAkarmi(bool kiir) {
    static int32_t celok[200];
    const int n = trascr_celok(celok, 200);
    if (kiir) {
        for (int r = 0; r < n; ++r) {
            const int p = celok[r];
            KiirStr(Bolygok[p].pNev, traSelectX, traSelectY + 3 + 13 * r, 22, 2, 0, r == traSelected ? 37 : 1);
        }
        if (n == 0) KiirStr(trascr_text(2, 14).c_str(), traSelectX, traSelectY + 3, 22, 2, 0, 37);
    }
    return n;
}

// A chosen planet can be lost, or its port can stop counting, while the screen is open. GFX_Trade
// calls this at each draw, so the choice goes back to "none" before the order button is drawn.
void CheckKivalasztottTradePortosBolygoNemElfoglaltak() {
    if (TradeSelectedPlanet > 0 && !trascr_kikoto(TradeSelectedPlanet)) TradeSelectedPlanet = -1;
}

// --- Entry and exit
// ----------------------------------------------------------------------------------------------

void Trade_Belep() {
    traELINDULT = false;
    TradeVehicleOld = TradeVehicleOldType = -1;
    Trade_GetPodListaMode = false;
    trascr_nincs();
    TradeWhichVehicleType = 0;
    TradeElottiKep = OldKep;
    TradeAktualisCucc = 1;
    // Puts the data block straight at its resting place, so it does not slide in on entry.
    TRADExa = TRADExacel = trascr_nincs_szallitas() ? TRADEXAMAX : 0;
    trascr_hangok();
    InitSounds(Trade_Hangok, 2);
    TradeBrushok[0] = BrushTipus{};
    AktBrushok = TradeBrushok;
    if (HanyTradePortVanAkarmi() == 0) {
        // A port put down but not yet at work is named: "needs a trade port" read as if none stood.
        const int line = trascr_port_wait_line();
        if (line != 0)
            std::snprintf(ScrollSorok[line], sizeof ScrollSorok[line], "%s", trascr_text(4, 1 + line).c_str());
        TozsdeScroll(line, 2);
    }
    // When the animation is switched off, or the previous screen is one shown without it, the
    // screen counts as open at once and the pause flag stays down.
    traKELLKINYITAS = KELLKINYITASDEFAULT && !ScreenAnimacioNelkul(TradeElottiKep);
    traKINYITVA = !traKELLKINYITAS;
    IdoPauseMertAtlepesAlattVan = traKELLKINYITAS;
    trakeringeto = 0;
    trawireframe = 0;
    traBECSUKAS = false;
    Trade3DInit();
    Mouse_Szoveg_Off_Range(20, 23);
    Mouse_Szoveg_Off_Range(29, 32);
    SelectDestinationMode = false;
    TradeSelectedPlanet = TradeSelectedPlanetTemp = -1;
    if (traKELLKINYITAS) PlaySound(&Trade_Hangok[0]);
}

void Trade_Kilep() {
    IdoPauseMertAtlepesAlattVan = true;
    Trade_GetPodListaMode = false;
    Mouse_Szoveg_Off_Range(20, 23);
    Mouse_Szoveg_Off_Range(29, 32);
    RemoveTradeAlap();
    // AktKep already holds the screen being entered, and that screen decides whether a closing
    // animation is played.
    const int32_t cel = AktKep;
    if (KELLKINYITASDEFAULT && !ScreenAnimacioNelkul(cel)) {
        traKilepesHova = cel;
        traBECSUKAS = true;
        PlaySound(&Trade_Hangok[1]);
        GFX_ScreenCloseLoop(SCREEN_TRADE, traframe);
    } else if (ScreenAnimacioNelkul(cel)) {
        GFX_ScreenKeepForOverlay(SCREEN_TRADE);
    }
    traOldalsoFenyekKi();
    // Comes after the close loop, because the closing sound started above needs its buffers while
    // the loop runs.
    DeInitSounds(Trade_Hangok, 2);
    IdoPauseMertAtlepesAlattVan = false;
    traKINYITVA = false;
    traBECSUKAS = false;
    GFX_ScreenRemoveNullBoxes({&TradeGfxCallbackHordozo1, &TradeGfxCallbackHordozo2, &TradeGfxCallbackHordozo3});
}

// --- Sub-tick
// ----------------------------------------------------------------------------------------------------

void FRISSIT_Trade2() {
    if (ScrollQueueLength > 0) {
        ScrollHova += 0.8f;
        const int sor = std::clamp<int>(ScrollQueue[1], 0, 9);
        ScrollHossz = int(std::strlen(ScrollSorok[sor])) * CharXMeret[std::clamp<int>(ScrollFont, 1, 4)];
        if (ScrollHova > float(ScrollHossz + 640)) {
            // The limit of 99 keeps the read of entry i + 1 inside the 100 entries while the queue
            // moves up.
            const int n = std::min<int>(ScrollQueueLength, 99);
            for (int i = 1; i < n; ++i)
                ScrollQueue[i] = ScrollQueue[i + 1];
            ScrollQueueLength = n - 1;
            ScrollHova = 0;
        }
    }
    if (AktKep != SCREEN_TRADE) return;
    TRADExacel = trascr_nincs_szallitas() ? TRADEXAMAX : 0;
    // The min and max make the offset land exactly on its target. The drawing code shows the
    // shipments panel on TRADExa == 0, which an overshoot would miss.
    if (TRADExa < TRADExacel) TRADExa = std::min(TRADExa + 3.6f, TRADExacel);
    if (TRADExa > TRADExacel) TRADExa = std::max(TRADExa - 3.6f, TRADExacel);
    if (traKELLKINYITAS && !traBECSUKAS && !traKINYITVA && traELINDULT)
        traframe = std::min(traframe + 0.36363636f, 50.0f);
    if (traKELLKINYITAS && traBECSUKAS) traframe = std::max(traframe - 0.6f, 0.0f);
    trakeringeto += 0.0006f;
    TradeAlapLenget();
    // Offers added or withdrawn before the selection: the selection stays on its slot.
    if (trascr_van_kivalasztas()) {
        const int s = TradeAktualisCucc;
        // If a ship offer appears in slot 1 while slot 5 is selected as row 2, slot 5 becomes row
        // 3; without this step the highlight and the order would move to another design.
        if (s >= 0 && s < trascr_hatar() && TradeTervek[s].tTipus >= 1 && KeresAktualisTervSorszamat() != s) {
            const int kind = TradeTervek[s].tTipus - 1;
            if (kind == 0 || kind == 1) {
                int row = 0;
                for (int i = 0; i < s; ++i)
                    row += TradeTervek[i].tTipus == kind + 1;
                TradeWhichVehicleType = kind;
                TradeWhichVehicle = row;
                // The remembered selection moves along, otherwise RanyomtakValamire would take the
                // new row for a new choice and swap the model.
                TradeVehicleOld = row;
                TradeVehicleOldType = kind;
            }
        }
    }
    trascr_szamol();
    trascr_ablakok();
}

// --- Zones and actions
// -------------------------------------------------------------------------------------------

void Trade_MouseInit() {
    MouseSzovegSzam = 37;
    const auto zone = [](int n, int x, int y, int w, int h, int item, bool egyszer) {
        Mouse_Szoveg_Set(n, 0, x, y, w, h, trascr_text(1, item).c_str(), egyszer, 1);
    };
    zone(25, Gombokx1 + 15, Gomboky1 + 20, 40, 15, 1, false);
    zone(26, Gombokx1 + 65, Gomboky1 + 20, 40, 15, 2, false);
    zone(27, Gombokx2 - 5, Gomboky1 + 20, 55, 15, 3, false);
    zone(28, Gombokx1 + 115, Gomboky1 + 20, 40, 15, 4, true);
    zone(33, 303, 63, 14, 86, 5, false);
    zone(34, 323, 63, 14, 86, 5, false);
    zone(35, 105, 63, 187, 88, 6, false);
    zone(36, 347, 63, 187, 88, 7, false);
    zone(37, int(TRADExa), 300, 240, 170, 8, false);
}

namespace {
// The model's slide beside the data block (0 in place).
float trascr_modell_csuszas() {
    // The offset follows 1 - cos of the model's angle, so it starts gently: at 60 degrees it is
    // half way, 150 pixels to the right or 100 to the left.
    if (!TradeAlap.betoltve) return 0;
    const float k = 1 - std::cos(TradeAlap.szog);
    return TradeAlap.jobbra ? k * 300 : -k * 200;
}
// The one test behind the BUY button's zone, panel and text, so that they appear together. The
// slot is checked before the price is asked, and the price is for the whole quantity.
bool trascr_vasarolhato() {
    const int s = KeresAktualisTervSorszamat();
    return s >= 0 && TradeSelectedPlanet > 0 && TradeVehicleMennyi > 0 && trascr_en() &&
           MoneyMennyi(EN, 0) >= double(TradeAr(s, TradeVehicleMennyi));
}
} // namespace

void Trade_MouseInit2() {
    Mouse_Szoveg_Off_Range(1, 24);
    Mouse_Szoveg_Off_Range(29, 32);
    Mouse_Csak_Pos_Set(37, int(TRADExa + trascr_modell_csuszas()), 300, 240, 170);
    const bool van = trascr_van_kivalasztas() && KeresAktualisTervSorszamat() >= 0;
    Mouse_Szoveg_OnOff(25, van);
    Mouse_Szoveg_OnOff(26, van);
    Mouse_Szoveg_On(27);
    Mouse_Szoveg_OnOff(28, van && trascr_vasarolhato());
    for (int z = 33; z <= 36; ++z)
        Mouse_Szoveg_On(z);
    Mouse_Szoveg_OnOff(37, van);
    // Has to stay last: while the screen opens or closes it switches off the zones enabled above.
    if (!traKINYITVA || traBECSUKAS) Mouse_Szoveg_Off_Range(1, 37);
}

void Trade_Main() {
    if (Mouse_Felenged) Trade_GetPodListaMode = false;
    const int z = AktIkon2;
    switch (z) {
    case 25:
    case 26: {
        if (!trascr_van_kivalasztas()) break;
        if (Mouse_Lenyom) PlaySoundGlobal(0);
        // The left button changes the quantity once a press, while the right button changes it at
        // every pass in which it is down.
        if ((Mouse_Lenyom && Mouse_Bal) || Mouse_Jobb) {
            if (z == 25)
                TradeVehicleMennyi = std::max(TradeVehicleMennyi - 1, 0);
            else
                TradeVehicleMennyi = std::min(TradeVehicleMennyi + 1, TradeVehicleMennyiOsszesen);
        }
        break;
    }
    case 27: trascr_cel_lista(); break;
    case 28:
        if (Mouse_Lenyom) PlaySoundGlobal(2);
        TradeVasarlasKuld(KeresAktualisTervSorszamat(), TradeVehicleMennyi, TradeSelectedPlanet, AktEtaDays2);
        break;
    case 33:
    case 34: {
        const int k = z - 33;
        trascr_szamol();
        const int c = TradeVehicleNum[k];
        // Centres the window on the pointer: the height inside the 86-pixel bar gives a row, less
        // 4 for half the window. With 20 offers, y 106 gives 0.5 * 20 - 4 = 6. The next line
        // limits this to 0 to 12, and a short list to 0.
        const int p = int(float(Mouse_y - 63) / 86.0f * float(c) - 4);
        TradeVehiclePos[k] = std::max(0, std::min(p, c - 8));
        Mouse_Megfogva = true;
        break;
    }
    case 35:
    case 36: trascr_lista(z - 35); break;
    case 37:
        if (Mouse_Lenyom) {
            Trade_GetPodListaMode = true;
            Trade_GetPodListaX = Mouse_x;
            Trade_GetPodListaY = Mouse_y;
        }
        break;
    default: break;
    }
    RanyomtakValamire();
}

void TradeKeyboardHandler(int key, int, bool down) {
    if (!down) return;
    const int k = TradeWhichVehicleType;
    switch (key) {
    case 107:
        if (trascr_van_kivalasztas())
            TradeVehicleMennyi = std::min(TradeVehicleMennyi + 1, TradeVehicleMennyiOsszesen);
        return;
    case 109:
        if (trascr_van_kivalasztas()) TradeVehicleMennyi = std::max(TradeVehicleMennyi - 1, 0);
        return;
    case 40:
    case 38: {
        // Without a selection, up and down both start at row 0. A step past either end is
        // corrected by the two calls below.
        int32_t a = trascr_van_kivalasztas() ? TradeWhichVehicle + (key == 40 ? 1 : -1) : 0;
        trascr_igazit(k, a);
        trascr_select(k, a);
        break;
    }
    case 39:
    case 37: {
        const int uj = key == 39 ? 1 : 0;
        trascr_szamol();
        if (k == uj || TradeVehicleNum[uj] <= 0) break;
        // Changing lists keeps the row number where it can: from row 6 to a list of three offers
        // the selection ends on row 2.
        int32_t a = trascr_van_kivalasztas() ? TradeWhichVehicle : 0;
        trascr_igazit(uj, a);
        trascr_select(uj, a);
        break;
    }
    default: return;
    }
    RanyomtakValamire();
}

// --- Drawing
// -----------------------------------------------------------------------------------------------------

namespace {

void trascr_panel(int x, int y, int w, int h, int pass = 1) {
    // FaderHanyadikMenet is a global that later drawing also uses, so it goes back to 1 after the
    // panel.
    FaderHanyadikMenet = pass;
    FadeKerettelKerekit(x, y, w, h, 0, 10, 30, 100, 0, 10, 50, 100, false, 0, 0, 0, 0);
    FaderHanyadikMenet = 1;
}

void trascr_cimke(int g, int i, int x, int y) {
    KiirStr((trascr_text(g, i) + ":").c_str(), x, y, 0, 2, 0, 1);
}

void trascr_ertek(const std::string& s, int x, int y, int field, int colour = 37) {
    KiirStr(s.c_str(), x, y, field, 2, 0, colour);
}

void trascr_lista_rajz(int kind, int x) {
    const int p = TradeVehiclePos[kind];
    // Rows are counted over live offers of this kind in slot order, the same way
    // KeresAktualisTervSorszamat finds a slot, so a drawn row and a clicked row mean the same
    // offer.
    int row = 0;
    for (int i = 0; i < trascr_hatar(); ++i) {
        const TervTipus& t = TradeTervek[i];
        if (t.tTipus != kind + 1) continue;
        if (row >= p && row < p + 8) {
            const int y = 63 + 11 * (row - p);
            char nev[23] = {};
            std::memcpy(nev, t.tNev, 22);
            trascr_ertek(nev, x, y, 16);
            KiirInt(TradeAr(i, 1), x + 120, y, 7, 2, 0, 37);
            KiirInt(t.tKamuDarab, x + 165, y, 3, 2, 0, 37);
        }
        ++row;
    }
}

void trascr_adatok() {
    if (!TradeAlap.betoltve || !trascr_van_kivalasztas()) return;
    // The data belongs to the model on show (traOldTervmut), not to the newest selection, which
    // can differ while the old model is still sliding away.
    const int slot = traOldTervmut;
    if (slot < 0 || slot >= trascr_hatar()) return;
    const TervTipus& t = TradeTervek[slot];
    float fenyesseg = 100 * (1 - traLastTransparency);
    float h = 0;
    // During the animation the text brightens and its halves move in from opposite sides: at
    // traframe 25 it has half its brightness and stands 50 pixels off.
    if (!traKINYITVA) {
        fenyesseg *= traframe / 50;
        h = (1 - traframe / 50) * 100;
    }
    KiirStrSzinSzorzo = int(fenyesseg);
    const int x = int(20 + TRADExa), y = 437, dx = int(h);
    trascr_cimke(3, 1, x + dx, y);
    trascr_ertek(Talalmanyok[std::clamp<int>(t.tAlapTalalmany, 0, 192)].rNev, x + 40 + dx, y, 16, 2);
    trascr_cimke(3, 2, x + 150 + dx, y);
    trascr_ertek(std::to_string(TradeTervGyartasAr(slot)), x + 190 + dx, y, 8, 2);
    trascr_cimke(3, 3, x + dx, y + 15);
    trascr_ertek(std::to_string(t.tEro), x + 65 + dx, y + 15, 8, 2);
    trascr_cimke(3, 4, x + 150 + dx, y + 15);
    trascr_ertek(std::to_string(int(100 * t.tSebesseg + 0.5f)), x + 190 + dx, y + 15, 8, 2);
    trascr_cimke(3, 6, x - dx, y - 137);
    const int faj = std::clamp<int>(t.tEredetiTulaj, 0, 14);
    const int slotok = std::min(GetMaxPodok(faj, t.tAlap), 12);
    std::string sorok[13];
    int n = 0;
    for (int s = 1; s <= slotok; ++s)
        if (t.tPodTalalmany[s])
            sorok[n++] = trascr_text(3, 5) + InfoFormaz(" %d - ", {n + 1}) +
                         Talalmanyok[t.tPodTalalmany[s]].rNev;
    // The empty case is split off because the other branch divides by n. With pods it shows one at
    // a time, changing after about 167 sub-ticks, as trakeringeto grows by 0.0006 and is
    // multiplied by 10.
    if (n == 0)
        trascr_ertek(trascr_text(3, 7), x + 60 - dx, y - 136, 40);
    else
        trascr_ertek(sorok[int(10 * trakeringeto) % n], x + 60 - dx, y - 136, 40);
    KiirStrSzinSzorzo = 100;
}

void trascr_felszereles() {
    if (!Trade_GetPodListaMode) return;
    const int slot = traOldTervmut;
    if (slot < 0 || slot >= trascr_hatar()) return;
    const TervTipus& t = TradeTervek[slot];
    const int faj = std::clamp<int>(t.tEredetiTulaj, 0, 14);
    const int s = std::min(GetMaxPodok(faj, t.tAlap), 12);
    const int X = Trade_GetPodListaX, Y = Trade_GetPodListaY;
    // Half the list's height, used to centre it on the pointer. Eight places of 14 pixels give 56,
    // so rows run from Y - 56 to Y + 42; a design without places gets room for one line.
    const int fel = s > 0 ? s * 14 / 2 : 7;
    trascr_panel(X - 5, Y - fel - 5, 270, 2 * fel + 5, 3);
    if (s == 0) {
        trascr_ertek(trascr_text(2, 1) + "!", X, Y - 7, 44);
        return;
    }
    for (int k = 1; k <= s; ++k) {
        const int y = Y + 14 * k - fel - 14;
        const int a = t.tPodTalalmany[k];
        std::string sor = InfoFormaz("%d - %s - ", {k, GetPodName(t, k)});
        if (a) {
            // The maximum shown is the smaller of what the place can hold and what the invention
            // itself allows.
            const int max = std::min<int>(GetMaxRarakhato(faj, t.tAlap, k), Talalmanyok[a].rMaxDarab);
            sor += InfoFormaz("%s (%d / %d)", {Talalmanyok[a].rNev, t.tPodDarab[k], max});
        } else {
            sor += trascr_text(2, 2) + "!";
        }
        trascr_ertek(sor, X, y, 44);
    }
}

void trascr_ticker() {
    if (ScrollQueueLength <= 0) return;
    const int sor = std::clamp<int>(ScrollQueue[1], 0, 9);
    float x = 640 - ScrollHova;
    if (traBECSUKAS) x -= 700 * (1 - traframe / 50);
    float f = (50 + 50 * traframe / 50) / 100;
    // Fades the line in over its first 200 pixels of travel and out over the last 200.
    f *= std::min(1.0f, ScrollHova / 200);
    f *= std::min(1.0f, float(ScrollHossz + 640 - ScrollHova) / 200);
    KiirStrSzinSzorzo = int(std::max(0.0f, f) * 100);
    // The text limits are global: they are narrowed to 35 to 600 for the ticker and must be put
    // back for the drawing that follows.
    const int x1 = HatarX1, x2 = HatarX2;
    HatarX1 = 35;
    HatarX2 = 600;
    KiirStr(ScrollSorok[sor], int(x), 460, 84, ScrollFont, 8, 34);
    HatarX1 = x1;
    HatarX2 = x2;
    KiirStrSzinSzorzo = 100;
}

} // namespace

void GFX_Trade() {
    CheckKivalasztottTradePortosBolygoNemElfoglaltak();
    if (traKINYITVA && !traBECSUKAS) {
        if (SelectDestinationMode) trascr_panel(traSelectX - 5, traSelectY - 2, 142, std::max(1, HanyTradePortVanAkarmi()) * 13 + 4, 2);
        trascr_szamol();
        for (int k = 0; k < 2; ++k)
            if (TradeVehicleNum[k] < TradeVehiclePos[k] + 8) TradeVehiclePos[k] = std::max(0, TradeVehiclePos[k] - 8);
        for (int k = 0; k < 2; ++k) {
            const int x = k == 0 ? 303 : 323;
            FadeKerettelKerekit(x, 63, 13, 86, 0, 10, 30, 60, 0, 10, 50, 60, false, 0, 0, 0, 0);
            const int c = TradeVehicleNum[k];
            // The thumb takes the share of the bar that eight rows take of the list: 16 offers
            // give 43 of 86 pixels, eight or fewer the whole bar. The offset then spreads the
            // remaining height over the possible top rows.
            const float magas = c > 0 ? std::min(86.0f, 1.00001f * 8 / float(c) * 86) : 86.0f;
            const float eltol =
                c > 8 ? std::max(0.0f, float(TradeVehiclePos[k]) / (1.00001f * float(c) - 8) * (86 - magas)) : 0;
            FadeKerettelKerekit(x, int(63 + eltol), 13, int(magas), 0, 40, 90, 120, 0, 40, 120, 120, false, 0, 0, 0,
                                0);
        }
        if (trascr_van_kivalasztas()) {
            trascr_panel(Gombokx1 + 15, Gomboky1 + 20, 40, 15);
            trascr_panel(Gombokx1 + 65, Gomboky1 + 20, 40, 15);
            if (trascr_vasarolhato()) trascr_panel(Gombokx1 + 115, Gomboky1 + 20, 40, 15);
        }
        trascr_panel(Gombokx2 - 5, Gomboky1 + 20, 55, 15);
        if (TRADExa == 0) {
            const float f = traframe / 50;
            trascr_panel(262, int(295 + (1 - f) * 69.5f), 358, int(169 * f));
        }
    }
    Trade3DUpdate();
}

void TradeGfx2D_1() {}

void TradeGfx2D_2() {
    if (!traKINYITVA || traBECSUKAS) return;
    KiirStrSzinSzorzo = 100;
    trascr_cimke(2, 3, 105, 49);
    trascr_cimke(2, 4, 224, 49);
    trascr_cimke(2, 5, 269, 49);
    trascr_cimke(2, 6, 347, 49);
    trascr_cimke(2, 4, 466, 49);
    trascr_cimke(2, 5, 511, 49);
    trascr_lista_rajz(0, 105);
    trascr_lista_rajz(1, 347);
    if (trascr_van_kivalasztas()) {
        const int k = TradeWhichVehicleType, x = k == 0 ? 105 : 347;
        // The window can be scrolled away from the selection, so the frame is drawn only when the
        // selected row is among the eight visible ones.
        const int r = TradeWhichVehicle - TradeVehiclePos[k];
        if (r >= 0 && r < 8)
            FadeKerettelKerekitDesign(x - 4, 63 + 11 * r - 1, 196, 10, 0, 120, 255, 200, 0, 0, 0, 0,
                                      std::fmod(trakeringeto * 20, 1.0f), 0, 3);
        const int slot = KeresAktualisTervSorszamat();
        TradeTotalVehiclePrice = slot >= 0 ? TradeAr(slot, TradeVehicleMennyi) : 0;
        trascr_cimke(2, 7, Gombokx1, Gomboky1);
        KiirInt(TradeVehicleMennyi, Gombokx1 + 40, Gomboky1, 3, 2, 0, 37);
        trascr_ertek("/", Gombokx1 + 65, Gomboky1, 1);
        KiirInt(TradeVehicleMennyiOsszesen, Gombokx1 + 80, Gomboky1, 3, 2, 0, 37);
        trascr_cimke(2, 4, Gombokx2, Gomboky2);
        KiirInt(TradeTotalVehiclePrice, Gombokx2 + 40, Gomboky2, 8, 2, 0, 37);
        for (const auto& [felirat, dx] : {std::pair<const char*, int>{"-", 20}, {"+", 70}}) {
            KiirStr(felirat, Gombokx1 + dx + 1, Gomboky1 + 25, 1, 2, 0, 0);
            KiirStr(felirat, Gombokx1 + dx, Gomboky1 + 24, 1, 2, 0, 37);
        }
        if (trascr_vasarolhato()) trascr_ertek(trascr_text(2, 8), Gombokx1 + 120, Gomboky1 + 24, 8);
    }
    if (TradeSelectedPlanet > 0) {
        trascr_cimke(2, 9, Gombokx2 + 92, Gomboky2);
        KiirInt(AktEtaDays2, Gombokx2 + 130, Gomboky2, 3, 2, 0, 37);
    }
    trascr_cimke(2, 10, Gombokx2, Gomboky1 + 24);
    trascr_ertek(TradeSelectedPlanet > 0 && TradeSelectedPlanet <= 200 ? Bolygok[TradeSelectedPlanet].pNev : "---",
                 Gombokx2 + 60, Gomboky1 + 24, 20);
    if (TRADExa == 0 && trascr_en()) {
        trascr_cimke(2, 11, SzallX, 300);
        trascr_cimke(2, 9, SzallX + 100, 300);
        trascr_cimke(2, 12, SzallX + 150, 300);
        trascr_cimke(2, 13, SzallX + 300, 300);
        // The panel has room for the ten oldest shipments; an empire may have up to 50, and the
        // others move up as deliveries are made.
        const int n = std::clamp<int>(TradeHanySzallitas[EN], 0, 10);
        // The lower edge down to which rows are shown grows with traframe. With ten shipments it
        // is 461 when fully open, below the last row at 453; at traframe 25 it is 374.5 and four
        // rows show.
        const float also = 288 + (float(n + 1) * 15 + 8) * traframe / 50;
        for (int i = 0; i < n; ++i) {
            const int y = 318 + 15 * i;
            if (y < 295 || float(y) > also) continue;
            const TradeSzallitasTipus& sz = TradeSzallitas[EN][i];
            const int p = std::clamp<int>(sz.Bolygo, 0, 200);
            char nev[23] = {};
            // Copies 22 bytes into a zeroed 23-byte buffer, so the name ends properly even when it
            // fills its whole field.
            std::memcpy(nev, sz.Terv.tNev, 22);
            trascr_ertek(Bolygok[p].pNev, SzallX, y, 16);
            KiirInt(sz.HatraNap, SzallX + 100, y, 4, 2, 0, 37);
            trascr_ertek(nev, SzallX + 150, y, 16);
            KiirInt(sz.Darab, SzallX + 300, y, 7, 2, 0, 37);
        }
    }
}

void TradeGfx2D_3() {
    if (!traKINYITVA || traBECSUKAS) return;
    if (SelectDestinationMode) HanyTradePortVanAkarmi(true);
}

// The equipment list is drawn last so that it lies over the data block and the ticker. The first
// two are also drawn while the screen opens and closes.
void TradeUtanaRajzol() {
    trascr_adatok();
    trascr_ticker();
    trascr_felszereles();
}

// The order matters: entry 0 is played on opening and entry 1 on closing.
const char* const trade_sound_names[2] = {"screens/trade/screen19.wav", "screens/trade/scrn19ki.wav"};
