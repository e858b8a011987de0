// The information screen's flow and input: entry and exit with their animations, the sub-tick, the hot zones
// and their actions, leaving by a click on a model, the budget triangle, the lower money limit and the
// planet-setting lists with the commands they send, the receiver of the commands 91 and 92, and the screen's
// saved block. See the header.
#include "sources_base/information/info_screen.h"

#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/galaxy/starmap_camera.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/information/info_charts.h"
#include "sources_base/information/info_multi.h"
#include "sources_base/information/info_starlog.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/scenario/scenario_state.h"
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
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/texts_builtin.h"
#include "sources_new/qtv_bridge.h"

#include <SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

bool VoltHarc = false;
// These four flags drive the animation. infoKELLKINYITAS asks for it, infoKINYITVA says the screen
// stands open, infoBECSUKAS says it is closing. While infoELINDULT is false FRISSIT_Info2 holds
// the opening at its first frame; here it is only ever cleared.
bool infoKELLKINYITAS = true, infoKINYITVA = false, infoBECSUKAS = false, infoELINDULT = false;
// One counter serves two movements: 0 to 45 is the opening, and 45 to 75 is the change from the
// charts (45) to the star log (75). Closing runs it down to 0 from wherever it stands.
float infoframe = 0;
const float infoMAXFRAMES = 45.0f;
float infoFelfadeles = 0;
float InfoVillogtato = 0, infokeringeto = 0;
bool Info_StarLogMode = false;
bool InfoKellenekOldDolgok = false;
int32_t Info_Bir1 = 1, Info_Bir2 = 2;

int32_t InfoSelected = 1;
// Pairs of numbers, the kind at 2 * i and the planet or fleet number at 2 * i + 1. Kind 0 is a
// planet, other kinds are taken as a fleet. The pointer and HanyBolygoFlotta have to change
// together; read the list through infoscr_bejegyzes, which checks both.
int32_t* BolygoFlottaTomb = nullptr;
int32_t HanyBolygoFlotta = 0;
// BolygoFlottaPointer is the list index of the topmost of the four visible rows.
// InfoBolygoFlottaSelected is an index into the whole list, InfoNKivalasztott the visible row from
// 0 to 3 whose model was enlarged. With the list scrolled to 5, a click on row 2 gives 7 and 2.
int32_t BolygoFlottaPointer = 0, InfoBolygoFlottaSelected = 0, InfoNKivalasztott = 0;
// Number and kind of the entry in the large view, kept beside its index so that FRISSIT_Info2 can
// tell when the list has changed under it.
int32_t Info_NagyInfoKivalasztott = 0, Info_NagyInfoKivalasztottTip = 0;
bool Info_NagyInfoMode = false, Info_KilepesNagyinforol = false;
int32_t InfoMaxTervekPtr = 0, InfoMaxTervek = 0;
int32_t InfoProblemaRendezo[20] = {};
int32_t InfoProblemaHanyKiirt = 0;

int32_t InfoTriX = 309, InfoTriY = 70;
bool InfoHaromszogMegfogva = false;
// Counts up to 100 by one per sub-tick after the budget point is let go, which sets it to 0; 100
// is the state of rest.
float InfoHaromszogNovelo = 100;
bool InfoSelectTax = false, InfoSelectAutoBuild = false, InfoSelectPriority = false;
// The row under the pointer in an open settings list, -1 when the pointer is on none of them.
int32_t infosmSelected = -1, infoSelectX = 180, infoSelectY = 120;

const int32_t FajnevX[8] = {41, 97, 157, 214, 382, 439, 496, 552};
const int32_t PlayernevX[8] = {67, 125, 181, 239, 415, 477, 537, 594};

faderstruktura InfoFejF, infof;

namespace {

constexpr int INFOSCR_TEXTS = 9;
// The triangle: corners A (top left, automatic building), B (top right, research), C (bottom, production).
const float infoscr_h = std::sqrt(2700.0f);
constexpr float INFOSCR_AX = 271.9f, INFOSCR_AY = 50, INFOSCR_BX = 366.1f, INFOSCR_BY = 50, INFOSCR_CX = 319;
// The y of the bottom corner: 50 + 51.96, about 101.96.
float infoscr_cy() {
    return 50 + infoscr_h;
}

// A setting chosen in a list this call, sent at the end of the action handler (kind 0: none).
int infoscr_valasztott_fajta = 0, infoscr_valasztott_ertek = 0;

bool infoscr_birodalom(int e) {
    return e >= 1 && e <= 18;
}
bool infoscr_sajat() {
    return InfoSelected == EN;
}

std::string infoscr_text(int group, int item) {
    return std::string(GetString(INFOSCR_TEXTS, group, item));
}

void infoscr_zone(int n, int x, int y, int w, int h, const std::string& tooltip) {
    Mouse_Szoveg_Set(n, 0, x, y, w, h, tooltip.c_str(), false, 1);
}

// Guards the closing loop in Info_Kilep: when the program is stopping, the loop has to end even
// though the animation hasn't run out.
bool infoscr_bezaras_megy() {
    if (!qtv_running || KilepesKell) return false;
    return true;
}

// The entry of the list, false when there is none.
bool infoscr_bejegyzes(int i, int& fajta, int& szam) {
    if (!BolygoFlottaTomb || i < 0 || i >= HanyBolygoFlotta) return false;
    fajta = BolygoFlottaTomb[2 * i];
    szam = BolygoFlottaTomb[2 * i + 1];
    return true;
}

void infoscr_send_limit(double limit) {
    Multi_Send(MULTI_INFO_LIMIT, EN, 8, &limit, 0);
}

// --- Planet-setting lists
// ----------------------------------------------------------------------------------------

struct infoscr_lista_t {
    // Points at the open flag of the list concerned, so one handler can serve the three lists.
    bool* nyitva;
    int fajta;
};

// Number of rows in a list. The range check on EN comes first because EN then indexes PlayerFaj;
// race 5 gets seven automatic building rows instead of nine.
int infoscr_elemek(int fajta) {
    if (fajta == INFO_SETTING_TAX) return 8;
    if (fajta == INFO_SETTING_AUTOBUILD) return infoscr_birodalom(EN) && PlayerFaj[EN] == 5 ? 7 : 9;
    return 3;
}

// Works as press, hold, release. The press opens the list, each further call while it is open
// finds the row under the pointer, and the release takes the row found by the call before it.
// Released with no row under the pointer, the list closes without a choice.
void infoscr_lista(const infoscr_lista_t& l) {
    bool& nyitva = *l.nyitva;
    if (!nyitva && !Mouse_Lenyom) return;
    if (Mouse_Felenged) {
        if (infosmSelected >= 0) {
            PlaySoundGlobal(0);
            infoscr_valasztott_fajta = l.fajta;
            infoscr_valasztott_ertek = infosmSelected;
        }
        nyitva = false;
        return;
    }
    if (!nyitva) {
        // The offset keeps the press itself from choosing: the pointer starts 12 pixels left of
        // the rows, so infosmSelected stays -1 until it is moved onto the list.
        infoSelectX = Mouse_x + 12;
        infoSelectY = Mouse_y - 20;
    }
    infosmSelected = -1;
    const int n = infoscr_elemek(l.fajta);
    // Priority values start at 1, the other two lists at 0. The third priority row therefore gives
    // 3, the third tax row 2.
    const int elso = l.fajta == INFO_SETTING_PRIORITY ? 1 : 0;
    for (int i = 0; i < n; ++i)
        if (Mouse_x >= infoSelectX && Mouse_x <= infoSelectX + 120 && Mouse_y >= infoSelectY + 13 * i &&
            Mouse_y < infoSelectY + 13 * (i + 1))
            infosmSelected = elso + i;
    nyitva = true;
    Mouse_Megfogva = true;
}

// Called last in Info_Main, after the lists have run. The pending kind is cleared before the
// checks, so a choice goes out at most once, and it is dropped when the selected entry is gone or
// is not a planet.
void infoscr_valasztas_kuld() {
    if (infoscr_valasztott_fajta == 0) return;
    int fajta = 0, bolygo = 0;
    int32_t kind = infoscr_valasztott_fajta, ertek = infoscr_valasztott_ertek;
    infoscr_valasztott_fajta = 0;
    if (!infoscr_bejegyzes(InfoBolygoFlottaSelected, fajta, bolygo) || fajta != 0) return;
    int32_t p = bolygo;
    // Multi_Send takes pairs of byte count and address, closed by a 0. The values are therefore
    // put in int32_t locals that match the 4 given for each.
    Multi_Send(MULTI_PLANET_SETTING, EN, 4, &p, 4, &kind, 4, &ertek, 0);
}

// --- Zones
// -------------------------------------------------------------------------------------------------------

void infoscr_developer_zones() {
    MouseSzovegSzam = 5;
    for (int b = 0; b < 2; ++b)
        infoscr_zone(1 + b, 278, 207 + 22 * b, 104, 20, std::string(MoneyTerulet_MouseNev[b]));
    infoscr_zone(4, 278, 317, 104, 20, std::string(MoneyTerulet_MouseNev[0]));
    const int p = std::clamp<int>(ProgramPlayers, 0, 18);
    // A square table with a 20 pixel cell for each pair of empires; infoscr_developer_main turns
    // the pointer back into row and column with the same origin and cell size, so the two must be
    // changed together.
    infoscr_zone(5, 425, 295, 20 * p, 20 * p, "xxx");
}

void infoscr_developer_main() {
    const int z = AktIkon2;
    if (z == 1 || z == 2) Mouse_Megfogva = true;
    if (z == 4) {
        // A linear scale, 500 for each pixel right of 280: x = 330 gives 25000, and the clamp
        // limits the result to 0 to 50000.
        infoscr_send_limit(double(std::clamp(Mouse_x - 280, 0, 100) * 500));
        Mouse_Megfogva = true;
    }
    if (z == 5) {
        // At least 1, since std::clamp needs an upper bound not below the lower one. The row picks
        // Info_Bir1 and the column Info_Bir2: y = 340 gives 45 / 20 + 1 = 3.
        const int p = std::max<int>(1, ProgramPlayers);
        Info_Bir1 = std::clamp((Mouse_y - 295) / 20 + 1, 1, p);
        Info_Bir2 = std::clamp((Mouse_x - 425) / 20 + 1, 1, p);
    }
}

// Sets the zones for the charts or for the log. Zones 14 and 15 take turns at the same place (350,
// 430), so one spot switches back and forth. The chart buttons 16 to 25 and the log's scroll
// arrows 35 and 36 are on in opposite modes.
void infoscr_chart_zones(bool charts) {
    if (charts) {
        Mouse_Szoveg_On_Range(16, 25);
        // The charts shown, their button is not drawn: only the log's is.
        infoscr_zone(14, 588, 430, 45, 20, infoscr_text(1, 3));
        Mouse_Szoveg_Off(14);
        infoscr_zone(15, 350, 430, 45, 20, infoscr_text(1, 26));
        Mouse_Szoveg_On(15);
        Mouse_Szoveg_Off(35);
        Mouse_Szoveg_Off(36);
    } else {
        Mouse_Szoveg_Off_Range(16, 25);
        Mouse_Szoveg_Off(15);
        infoscr_zone(14, 350, 430, 45, 20, infoscr_text(1, 3));
        Mouse_Szoveg_On(35);
        Mouse_Szoveg_On(36);
    }
}

// Puts the state of this module back to its initial values and releases the list. A new global or
// pending value added above has to be reset here too, or it would survive into the next game.
void infoscr_reset() {
    VoltHarc = false;
    infoKELLKINYITAS = true;
    infoKINYITVA = infoBECSUKAS = infoELINDULT = false;
    infoframe = infoFelfadeles = 0;
    InfoVillogtato = infokeringeto = 0;
    Info_StarLogMode = false;
    InfoKellenekOldDolgok = false;
    Info_Bir1 = 1;
    Info_Bir2 = 2;
    InfoSelected = 1;
    free2(BolygoFlottaTomb);
    BolygoFlottaTomb = nullptr;
    HanyBolygoFlotta = BolygoFlottaPointer = InfoBolygoFlottaSelected = InfoNKivalasztott = 0;
    Info_NagyInfoKivalasztott = Info_NagyInfoKivalasztottTip = 0;
    Info_NagyInfoMode = Info_KilepesNagyinforol = false;
    InfoMaxTervekPtr = InfoMaxTervek = 0;
    std::fill(std::begin(InfoProblemaRendezo), std::end(InfoProblemaRendezo), 0);
    InfoProblemaHanyKiirt = 0;
    Info_InitializeTriangleToStartPosition();
    InfoHaromszogMegfogva = false;
    InfoHaromszogNovelo = 100;
    InfoSelectTax = InfoSelectAutoBuild = InfoSelectPriority = false;
    infosmSelected = -1;
    infoSelectX = 180;
    infoSelectY = 120;
    InfoFejF = faderstruktura{};
    infof = faderstruktura{};
    infoscr_valasztott_fajta = infoscr_valasztott_ertek = 0;
}

QTV_AT_START(Legacy_RegisterReset(&infoscr_reset));

} // namespace

// --- Budget point
// ------------------------------------------------------------------------------------------------

void Info_InitializeTriangleToStartPosition() {
    InfoTriX = 309;
    // 50 + 2 * 51.96 / 5 is 70.78, cut to 70, the same value InfoTriY is initialised with.
    InfoTriY = int32_t(50 + 2 * infoscr_h / 5);
}

// The point where the three shares come out nearly equal: y is 50 + 18.56, cut to 68, on the
// vertical through the bottom corner. A right click on the triangle leads here.
void Info_InitializeTriangleToMidPosition() {
    InfoTriX = 319;
    InfoTriY = int32_t(50 + 2 * infoscr_h / 5.6f);
}

// Signed distance of the point p from the endless line through a and b; the sign tells the side
// and flips when a and b are swapped. If a and b coincide there is no line, and 0 is returned
// instead of dividing by zero.
float PontEgyenesTavolsaga(float ax, float ay, float bx, float by, float px, float py) {
    const float dx = ax - bx, dy = by - ay;
    const float hossz = std::sqrt(dy * dy + dx * dx);
    if (!(hossz > 0)) return 0;
    return (dy * (ax - px) + dx * (ay - py)) / hossz;
}

namespace {

// Distance from the left side, positive inside the triangle and greatest at corner B, so it
// measures research.
float infoscr_bal(float x, float y) {
    return PontEgyenesTavolsaga(INFOSCR_CX, infoscr_cy(), INFOSCR_AX, INFOSCR_AY, x, y);
}
// Distance from the right side. Here the inside is negative, which is why callers test for > 0 as
// outside and negate it to get the automatic building share.
float infoscr_jobb(float x, float y) {
    return PontEgyenesTavolsaga(INFOSCR_CX, infoscr_cy(), INFOSCR_BX, INFOSCR_BY, x, y);
}
// Distance below the top side, which comes to y - 50; it measures production.
float infoscr_felso(float x, float y) {
    return PontEgyenesTavolsaga(INFOSCR_AX, INFOSCR_AY, INFOSCR_BX, INFOSCR_BY, x, y);
}

// Moves the 3D marker to the budget point, turning screen pixels into scene units. It has to
// follow a change of InfoTriX or InfoTriY, or the marker would show the old division.
void infoscr_marker() {
    MoveObj(&InfoHId, 4.5f * float(InfoTriX) - 1438, 4.5f * float(InfoTriY) - 1050, -2650);
}

} // namespace

// A left press grabs the point and it then follows the pointer until Info_Main sees the release; a
// right press sets the middle position. Each call that gets past the checks sends the shares
// again, so a drag sends a stream of commands.
void Info_HaromszogKezel() {
    if (Mouse_Lenyom && Mouse_Bal) {
        Mouse_Megfogva = true;
        InfoHaromszogMegfogva = true;
    }
    const bool reset = Mouse_Lenyom && Mouse_Jobb;
    if (!InfoHaromszogMegfogva && !reset) return;
    const bool lenyomas = Mouse_Lenyom;
    const int32_t regix = InfoTriX, regiy = InfoTriY;
    int32_t x = Mouse_x, y = Mouse_y;
    // Holds y between 51 and 101, so the sideways corrections below work on a row that crosses the
    // triangle.
    if (float(y) > infoscr_cy()) y = int32_t(infoscr_cy());
    if (y <= 50) y = 51;
    bool elutasitva = false;
    // A drag outside is pushed back inside horizontally (at most the triangle's width in steps).
    if (infoscr_bal(float(x), float(y)) < 0) {
        if (lenyomas) {
            elutasitva = true;
        } else {
            float fx = float(x);
            for (int i = 0; i < 2000 && infoscr_bal(fx, float(y)) < 0; ++i)
                fx += 0.1f;
            // Cutting to whole pixels can put the point up to a pixel back over the left side. The
            // slightly negative share that results is set to 0 further down.
            x = int32_t(fx);
        }
    }
    if (!elutasitva && infoscr_jobb(float(x), float(y)) > 0) {
        if (lenyomas) {
            elutasitva = true;
        } else {
            float fx = float(x);
            for (int i = 0; i < 2000 && infoscr_jobb(fx, float(y)) > 0; ++i)
                fx -= 0.1f;
            x = int32_t(fx);
        }
    }
    // A refused press restores the old point and lets go of the grab before anything is sent, so
    // the budget stays as it was.
    if (elutasitva) {
        InfoTriX = regix;
        InfoTriY = regiy;
        Mouse_Megfogva = false;
        InfoHaromszogMegfogva = false;
        return;
    }
    InfoTriX = x;
    InfoTriY = y;
    if (reset) Info_InitializeTriangleToMidPosition();
    const float px = float(InfoTriX), py = float(InfoTriY);
    // Distances become shares by dividing by the height, and the slanted sides by a further 1.25.
    // At the middle position (319, 68) the distances are about 22.8, 22.8 and 18, giving 0.35,
    // 0.35 and 0.35.
    float kutatas = infoscr_bal(px, py) / infoscr_h / 1.25f;
    float auto_epites = -infoscr_jobb(px, py) / infoscr_h / 1.25f;
    float termeles = infoscr_felso(px, py) / infoscr_h;
    // Lets a share reach exactly 0 at the edges. With y held at 51 or more, production along the
    // top side would otherwise stay at 1 / 51.96, about 0.02.
    for (float* s : {&kutatas, &auto_epites, &termeles})
        if (*s < 0.03f) *s = 0;
    // The command carries production, automatic building, research in that order, which is not the
    // order they are computed in.
    double f[3] = {termeles, auto_epites, kutatas};
    Multi_Send(MULTI_INFO_BUDGET, EN, 8, &f[0], 8, &f[1], 8, &f[2], 0);
    infoscr_marker();
}

// Turns a position on the 100 pixel bar starting at x = 280 into a limit that grows exponentially,
// fine at the low end and coarse at the high end. Results are cut to hundreds, and above 15000 to
// thousands. 50 pixels in gives 36557, then 36500, then 36000; the right end gives 200000.
int Info_LimitErtek(int mouse_x) {
    const int v = std::clamp((mouse_x * 100 - 28000) / 100, 0, 100);
    const double x = 2000.0 * v;
    int l = int((std::exp(3 * x / 200000) - 1) * 10500);
    l = l / 100 * 100;
    if (l > 15000) l = l / 1000 * 1000;
    return l;
}

void Info_LimitKezel() {
    infoscr_send_limit(double(Info_LimitErtek(Mouse_x)));
    Mouse_Megfogva = true;
}

// --- Saved block
// -------------------------------------------------------------------------------------------------

namespace {

// Everything a load replaces, read whole before anything is taken.
struct infoscr_kep_t {
    int32_t chart = 0, felbontas = 0, trix = 0, triy = 0, tervekptr = 0, tervek = 0;
    uint8_t chartmode = 0, starlogmode = 0, nagyinfo = 0;
    int32_t sorok = 0, szovegek = 0, selected = 0, bfselected = 0, bfpointer = 0, bfhany = 0,
            starlogpointer = 0;
    float charts[INFO_CHART_FAJTAK][INFO_CHART_BIRODALMAK][INFO_CHART_MINTAK] = {};
    float smoothed[INFO_CHART_FAJTAK][INFO_CHART_BIRODALMAK][INFO_CHART_MINTAK] = {};
    StarLogSor starlog[STARLOG_SOROK] = {};
};

// Returns the name of the first field out of range and leaves its value in ertek, or nullptr when
// the block can be taken. Limits that depend on another field use that field after its own check,
// so the order matters.
const char* infoscr_ellenoriz(const infoscr_kep_t& k, int& ertek) {
    const auto kivul = [&](int v, int low, int high) {
        ertek = v;
        return v < low || v > high;
    };
    if (kivul(k.chart, 0, INFO_CHART_FAJTAK - 1)) return "chart";
    if (kivul(k.felbontas, 0, 0)) return "chart offset";
    if (kivul(k.trix, 271, 367)) return "budget point x";
    if (kivul(k.triy, 50, 102)) return "budget point y";
    if (kivul(k.tervek, 0, 500)) return "design lines";
    if (kivul(k.tervekptr, 0, std::max(0, k.tervek))) return "first design line";
    if (kivul(k.chartmode, 0, 1) || kivul(k.starlogmode, 0, 1) || kivul(k.nagyinfo, 0, 1))
        return "mode switch";
    if (kivul(k.sorok, 0, STARLOG_SOROK)) return "star log lines";
    if (kivul(k.szovegek, 0, INT32_MAX)) return "star log entries";
    if (kivul(k.selected, 1, 8)) return "empire shown";
    if (kivul(k.bfhany, 0, 200 + 1000000)) return "list length";
    if (kivul(k.bfselected, 0, std::max(0, k.bfhany))) return "large view entry";
    if (kivul(k.bfpointer, 0, std::max(0, k.bfhany))) return "first list entry";
    // The view shows 16 lines from the newest back: an offset past the filled lines would read before the
    // log.
    if (kivul(k.starlogpointer, 0, std::max(0, k.sorok - 16))) return "star log position";
    for (const StarLogSor& s : k.starlog)
        if (kivul(s.szin, 0, 42)) return "star log colour";
    for (const auto* tabla : {&k.charts, &k.smoothed})
        for (const auto& fajta : *tabla)
            for (const auto& gorbe : fajta)
                for (float v : gorbe)
                    if (!std::isfinite(v)) {
                        ertek = 0;
                        return "chart sample (not a number)";
                    }
    return nullptr;
}

} // namespace

// Mode 1 loads, other modes pass the live variables through. Both branches must name the same
// fields with the same sizes in the same order, since nothing in the block marks where a field
// begins.
bool Info_Save(int mode) {
    if (mode != 1) {
        bool ok = true;
        uint8_t modok[3] = {uint8_t(Info_ChartMode), uint8_t(Info_StarLogMode), uint8_t(Info_NagyInfoMode)};
        // The call stands before && ok, so the remaining fields are still processed after a
        // failure. The load below has it the other way round and stops at the first one.
        for (int32_t* v : {&Info_SelectedChart, &Info_ChartFelbontasSelected, &InfoTriX, &InfoTriY,
                           &InfoMaxTervekPtr, &InfoMaxTervek})
            ok = LoadSaveVariable(v, 4, mode) && ok;
        for (uint8_t& m : modok)
            ok = LoadSaveVariable(&m, 1, mode) && ok;
        for (int32_t* v :
             {&StarlogHanysorfeltoltve, &StarlogHanyszoveg, &InfoSelected, &InfoBolygoFlottaSelected,
              &BolygoFlottaPointer, &HanyBolygoFlotta, &StarLogPointer})
            ok = LoadSaveVariable(v, 4, mode) && ok;
        ok = LoadSaveVariable(InfoCharts, int(sizeof InfoCharts), mode) && ok;
        ok = LoadSaveVariable(InfoChartsSmoothed, int(sizeof InfoChartsSmoothed), mode) && ok;
        return LoadSaveVariable(StarLog, int(sizeof StarLog), mode) && ok;
    }
    // Being static, the copy keeps its contents between calls, hence the clearing on the next
    // line.
    static infoscr_kep_t k;
    k = infoscr_kep_t{};
    bool ok = true;
    for (int32_t* v : {&k.chart, &k.felbontas, &k.trix, &k.triy, &k.tervekptr, &k.tervek})
        ok = ok && LoadSaveVariable(v, 4, 1);
    for (uint8_t* m : {&k.chartmode, &k.starlogmode, &k.nagyinfo})
        ok = ok && LoadSaveVariable(m, 1, 1);
    for (int32_t* v :
         {&k.sorok, &k.szovegek, &k.selected, &k.bfselected, &k.bfpointer, &k.bfhany, &k.starlogpointer})
        ok = ok && LoadSaveVariable(v, 4, 1);
    ok = ok && LoadSaveVariable(k.charts, int(sizeof k.charts), 1);
    ok = ok && LoadSaveVariable(k.smoothed, int(sizeof k.smoothed), 1);
    ok = ok && LoadSaveVariable(k.starlog, int(sizeof k.starlog), 1);
    if (!ok) {
        SDL_Log("Info_Save: the information screen's block is short; not loaded");
        return false;
    }
    int ertek = 0;
    if (const char* hiba = infoscr_ellenoriz(k, ertek)) {
        SDL_Log("Info_Save: %s %d is out of range; the information screen's block is not loaded", hiba,
                ertek);
        return false;
    }
    // From here on nothing can fail, so a load replaces the whole block or leaves the old state
    // untouched.
    Info_SelectedChart = k.chart;
    Info_ChartFelbontasSelected = k.felbontas;
    InfoTriX = k.trix;
    InfoTriY = k.triy;
    InfoMaxTervekPtr = k.tervekptr;
    InfoMaxTervek = k.tervek;
    Info_ChartMode = k.chartmode != 0;
    Info_StarLogMode = k.starlogmode != 0;
    Info_NagyInfoMode = k.nagyinfo != 0;
    StarlogHanysorfeltoltve = k.sorok;
    StarlogHanyszoveg = k.szovegek;
    InfoSelected = k.selected;
    InfoBolygoFlottaSelected = k.bfselected;
    BolygoFlottaPointer = k.bfpointer;
    HanyBolygoFlotta = k.bfhany;
    StarLogPointer = k.starlogpointer;
    std::memcpy(InfoCharts, k.charts, sizeof InfoCharts);
    std::memcpy(InfoChartsSmoothed, k.smoothed, sizeof InfoChartsSmoothed);
    for (int i = 0; i < STARLOG_SOROK; ++i) {
        StarLog[i] = k.starlog[i];
        // The text comes straight from the saved bytes and may lack its end mark; the last byte is
        // forced to 0 so that reading it stops inside the buffer.
        StarLog[i].szoveg[sizeof StarLog[i].szoveg - 1] = 0;
    }
    // The list itself is rebuilt when the screen is entered; until then it is empty.
    free2(BolygoFlottaTomb);
    BolygoFlottaTomb = nullptr;
    HanyBolygoFlotta = 0;
    return true;
}

// --- Entry and exit
// ----------------------------------------------------------------------------------------------

void Info_Belep() {
    Info_Bir1 = 1;
    Info_Bir2 = 2;
    // Held true during the setup, then set to infoKELLKINYITAS at the end. With an opening
    // animation FRISSIT_Info2 clears it at frame 45; without one it is cleared on leaving this
    // function.
    IdoPauseMertAtlepesAlattVan = true;
    Info_NagyInfoMode = Info_KilepesNagyinforol = false;
    Info_ChartMode = true;
    Info_StarLogMode = false;
    Info_ChartFelbontasSelected = 0;
    Infoing3DInit();
    InfoSelected = infoscr_birodalom(EN) ? EN : 1;
    FeltoltBolygoFlottaTomb();
    Info_SelectedChart = 0;
    infoscr_marker();
    InfoVillogtato = 0;
    infoKELLKINYITAS = ScreenAnimacioNelkul(OldKep) ? false : KELLKINYITASDEFAULT;
    InfoSelectTax = InfoSelectAutoBuild = InfoSelectPriority = false;
    infosmSelected = -1;
    infoFelfadeles = 0;
    infoBECSUKAS = false;
    infoframe = 0;
    infoELINDULT = false;
    if (infoKELLKINYITAS) {
        infoKINYITVA = false;
    } else {
        // Without the animation the screen starts in the state the animation would end in: open,
        // frame 45, fully faded in.
        infoKINYITVA = true;
        infoframe = infoMAXFRAMES;
        infoFelfadeles = 100;
    }
    KellMatrixCsere = false;
    // The chart highlights' speeds are presentation: they come from the local generator.
    for (int l = 0; l < 10; ++l) {
        InfoChartSzamlalok[l] = 0;
        InfoChartSzamlaloAdderek[l] = float(presentation_random(400) + 200);
    }
    InitFaderDesignStruktura(&InfoFejF);
    InitFaderDesignStruktura(&infof);
    if (SelfPlaying) {
        FRISSITES();
        DemoMode_Mode = 1;
        DemoMode_Init();
    }
    FRISSITES_IGAZIT();
    IdoPauseMertAtlepesAlattVan = infoKELLKINYITAS;
    InfoHaromszogMegfogva = false;
    InfoHaromszogNovelo = 100;
}

void Info_Kilep() {
    IdoPauseMertAtlepesAlattVan = true;
    // AktKep already holds the destination when this runs. It is remembered here because the
    // closing animation needs AktKep to be this screen again.
    const int32_t cel = AktKep;
    // One more whole frame of this screen, kept as the overlay screens' background.
    if (ScreenAnimacioNelkul(cel)) GFX_ScreenKeepForOverlay(SCREEN_INFORMATION);
    for (int k = 0; k < 4; ++k)
        LeszedPirosFenytBolygorol(k);
    infoKELLKINYITAS = KELLKINYITASDEFAULT;
    if (infoKELLKINYITAS && !ScreenAnimacioNelkul(cel)) {
        if (SelfPlaying) {
            DemoMode_Mode = 2;
            DemoMode_Init();
        }
        // FRISSIT_Info2 returns early on other screens, so without this infoframe would never fall
        // and the loop below would not finish.
        AktKep = SCREEN_INFORMATION;
        infoBECSUKAS = true;
        const bool forced = ForceUpdateFrame;
        int nullanal = 0;
        // In normal play the loop draws two more passes after infoframe has reached 0, so the
        // closed state is seen. In self-play it waits until the demo leaves mode 2.
        while (infoscr_bezaras_megy() && (SelfPlaying ? DemoMode_Mode == 2 : nullanal < 2)) {
            if (infoframe <= 0) ++nullanal;
            ForceUpdateFrame = true;
            UpdateFrame();
            FRISSITES();
            ForceUpdateFrame = false;
        }
        ForceUpdateFrame = forced;
        AktKep = cel;
    }
    infoOldalsoFenyekKi();
    DeInitFejFenyek();
    FRISSITES_IGAZIT();
    infoELINDULT = false;
    IdoPauseMertAtlepesAlattVan = false;
    InfoHaromszogMegfogva = false;
    infoKINYITVA = false;
    infoBECSUKAS = false;
    GFX_ScreenRemoveNullBoxes({&InfoGfxCallbackHordozo1, &InfoGfxCallbackHordozo2, &InfoGfxCallbackHordozo3});
}

// --- Sub-tick
// ----------------------------------------------------------------------------------------------------

void FRISSIT_Info2() {
    InfoVillogtato += 0.04f;
    if (AktKep != SCREEN_INFORMATION) return;
    if (Info_NagyInfoMode && !Belep && !Atlepes) {
        int fajta = 0, szam = 0;
        // The list is refilled as the screen is drawn, so the same index may now hold something
        // else. If number or kind differ, the large view ends at once and the model is put back
        // without its return movement.
        if (!infoscr_bejegyzes(InfoBolygoFlottaSelected, fajta, szam) || szam != Info_NagyInfoKivalasztott ||
            fajta != Info_NagyInfoKivalasztottTip) {
            Info_KilepesNagyinforol = false;
            Info_NagyInfoMode = false;
            InfoModellHelyere(InfoNKivalasztott);
        }
    }
    RotateBolygoFlottak2();
    // A true result ends the large view, completing what the click on zone 37 in Info_Main began;
    // until then Info_KilepesNagyinforol blocks further clicks.
    if (InfoMozgatModellek()) {
        Info_KilepesNagyinforol = false;
        Info_NagyInfoMode = false;
    }
    if (InfoHaromszogNovelo < 100) InfoHaromszogNovelo = std::min(InfoHaromszogNovelo + 1, 100.0f);
    FaderDesignFrissito(&InfoFejF);
    FaderDesignFrissito(&infof);
    // Each highlight runs from -27 to 81 in steps of 2 and starts again: a product of 60 leaves 5
    // after % 55, which gives -17. The ten differ by their speeds.
    for (int l = 0; l < 10; ++l)
        InfoChartSzamlalok[l] = float(2 * (int(infokeringeto * InfoChartSzamlaloAdderek[l]) % 55) - 27);
    infokeringeto += 0.0006f;
    if (infoKINYITVA) infoFelfadeles = std::min(infoFelfadeles + 1, 100.0f);
    // At 0.3 a step the opening takes about 150 sub-ticks; closing at 1.2 is four times as fast.
    if (infoKELLKINYITAS && !infoBECSUKAS && infoELINDULT && !infoKINYITVA) {
        infoframe += 0.3f;
        if (infoframe >= infoMAXFRAMES) {
            infoframe = infoMAXFRAMES;
            infoKINYITVA = true;
            FRISSITES_IGAZIT();
            IdoPauseMertAtlepesAlattVan = false;
        }
    }
    // Moves between charts and log. SetJobbAtl gets the progress from 0 to 1, frame 60 being 0.5,
    // and a change of mode halfway turns back from the current frame.
    if (infoKINYITVA && infoELINDULT) {
        if (Info_StarLogMode && infoframe < 75) {
            SetJobbAtl((infoframe - 45) / 30);
            infoframe = std::min(infoframe + 0.3f, 75.0f);
        } else if (Info_ChartMode && infoframe > 45) {
            SetJobbAtl((infoframe - 45) / 30);
            infoframe = std::max(infoframe - 0.3f, 45.0f);
        }
    }
    if (infoKELLKINYITAS && infoBECSUKAS) infoframe = std::max(infoframe - 1.2f, 0.0f);
}

// --- Zones and actions
// -------------------------------------------------------------------------------------------

void Info_MouseInit() {
    MouseHanyasIkonKep = 0;
    if (InfoKellenekOldDolgok) {
        infoscr_developer_zones();
        return;
    }
    MouseSzovegSzam = 37;
    for (int i = 0; i < 8; ++i)
        infoscr_zone(i + 1, FajnevX[i] - 2, 48, 50, 79, std::string(Faj_Nev[i + 1]));
    for (int k = 0; k < 4; ++k)
        infoscr_zone(9 + k, 60, 249 + 56 * k, 200, 53, infoscr_text(1, 1));
    infoscr_zone(13, 60, 249, 200, 224, infoscr_text(1, 2));
    infoscr_zone(14, 588, 430, 45, 20, infoscr_text(1, 3));
    infoscr_zone(15, 350, 430, 45, 20, infoscr_text(1, 4));
    for (int j = 0; j < 5; ++j) {
        infoscr_zone(16 + j, 350, 283 + 27 * j, 45, 20, infoscr_text(1, 5 + j));
        infoscr_zone(21 + j, 588, 283 + 27 * j, 45, 20, infoscr_text(1, 10 + j));
    }
    for (int i = 0; i < 3; ++i)
        infoscr_zone(26 + i, 135, 354 + 14 * i, 100, 13, infoscr_text(1, 15 + i));
    infoscr_zone(29, 266, int(infoscr_cy() - infoscr_h), 102, int(infoscr_h + 10), infoscr_text(1, 18));
    infoscr_zone(30, 290, 247, 18, 19, infoscr_text(1, 19));
    infoscr_zone(31, 290, 450, 18, 19, infoscr_text(1, 20));
    infoscr_zone(32, 280, 209, 100, 8, std::string(MoneyTerulet_MouseNev[0]));
    infoscr_zone(33, 0, 249, 55, 56 * std::clamp<int>(HanyBolygoFlotta, 0, 4), infoscr_text(1, 21));
    infoscr_zone(34, 295, 266, 10, 203, infoscr_text(1, 22));
    infoscr_zone(35, 621, 274, 18, 19, infoscr_text(1, 23));
    infoscr_zone(36, 621, 431, 18, 19, infoscr_text(1, 24));
    // Covers the same area as rows 9 to 12 together. Info_MouseInit2 has it on only in the large
    // view, with the rows off, so a click there means going back.
    infoscr_zone(37, 60, 249, 200, 224, infoscr_text(1, 25));
}

// Brings the zones in line with the current state. The settings 26 to 28 need a planet in the
// large view and the player's own empire; a row zone needs an entry behind it.
void Info_MouseInit2() {
    if (InfoKellenekOldDolgok) return;
    Mouse_Szoveg_Off(13);
    int fajta = 0, szam = 0;
    const bool bolygo_nagy =
        Info_NagyInfoMode && infoscr_bejegyzes(InfoBolygoFlottaSelected, fajta, szam) && fajta == 0;
    for (int z = 26; z <= 28; ++z)
        Mouse_Szoveg_OnOff(z, bolygo_nagy && infoscr_sajat());
    if (Info_NagyInfoMode) {
        Mouse_Szoveg_On(37);
        Mouse_Szoveg_Off_Range(9, 12);
    } else {
        Mouse_Szoveg_Off(37);
        for (int k = 0; k < 4; ++k)
            Mouse_Szoveg_OnOff(9 + k, k + BolygoFlottaPointer < HanyBolygoFlotta);
    }
    for (int i = 1; i <= 8; ++i)
        Mouse_Szoveg_OnOff(i, BirodalomEl[i] && infoscr_birodalom(EN) && BirodalomIsmeri[EN][i]);
    infoscr_chart_zones(Info_ChartMode);
    // Has to come after infoscr_chart_zones, which has just switched one of the two on.
    if (!MainScenarioDescriptor) {
        Mouse_Szoveg_Off(14);
        Mouse_Szoveg_Off(15);
    }
    Mouse_Szoveg_OnOff(32, infoscr_sajat());
    Mouse_Szoveg_Off(33);
    if (!Info_NagyInfoMode) {
        // Set anew because the list may have grown or shrunk since the layout. Info_Main has no
        // action for this zone; it carries a tooltip that depends on whether the pointer is over a
        // model.
        infoscr_zone(33, 0, 249, 55, 56 * std::clamp<int>(HanyBolygoFlotta, 0, 4), infoscr_text(1, 21));
        Mouse_Szoveg_Off(33);
        if (infoKINYITVA && !Atlepes && !Belep) {
            Mouse_Csak_Szoveg_Set(
                33, (CheckMelyikFolottVan() ? infoscr_text(1, 21) : infoscr_text(1, 27)).c_str());
            Mouse_Szoveg_On(33);
        }
    }
}

void Info_Main() {
    // Handled before the zones, because the pointer may have left the triangle by the time the
    // button is let go.
    if (Mouse_Felenged && InfoHaromszogMegfogva) {
        InfoHaromszogMegfogva = false;
        InfoHaromszogNovelo = 0;
    }
    if (InfoKellenekOldDolgok) {
        infoscr_developer_main();
        return;
    }
    const int z = AktIkon2;
    // Another empire means another list: the view goes back to the top, the large view is dropped
    // without animation, and the old models are removed before the new ones are loaded.
    if (z >= 1 && z <= 8 && z != InfoSelected) {
        InfoSelected = z;
        BolygoFlottaPointer = 0;
        RemoveBolygoUrhajok();
        Info_NagyInfoMode = Info_KilepesNagyinforol = false;
        LoadBolygoUrhajok(InfoSelected);
    }
    if (z >= 9 && z <= 12 && Mouse_Lenyom && !Info_KilepesNagyinforol) {
        const int k = z - 9;
        int fajta = 0, szam = 0;
        if (infoscr_bejegyzes(k + BolygoFlottaPointer, fajta, szam)) {
            Info_NagyInfoMode = true;
            InfoMaxTervekPtr = 0;
            InfoBolygoFlottaSelected = k + BolygoFlottaPointer;
            InfoNKivalasztott = k;
            Info_NagyInfoKivalasztott = szam;
            Info_NagyInfoKivalasztottTip = fajta;
            InfoModellKi(k);
        }
    }
    if (z == 14 && Mouse_Lenyom) {
        SetRegiTexturak();
        Info_ChartMode = true;
        Info_StarLogMode = false;
        InfoGombNyom(11);
        PlaySoundGlobal(0);
    }
    if (z == 15 && Mouse_Lenyom) {
        SetUresTexturak();
        Info_ChartMode = false;
        Info_StarLogMode = true;
        InfoGombNyom(5);
        PlaySoundGlobal(0);
    }
    if (z >= 16 && z <= 25 && Mouse_Lenyom) {
        const int c = z - 16;
        Info_SelectedChart = c;
        // Button 5 is the star log's, so charts 5 to 9 use buttons 6 to 10.
        InfoGombNyom(c < 5 ? c : c + 1);
        PlaySoundGlobal(0);
    }
    if (z == 26) infoscr_lista({&InfoSelectTax, INFO_SETTING_TAX});
    if (z == 27) infoscr_lista({&InfoSelectAutoBuild, INFO_SETTING_AUTOBUILD});
    if (z == 28) infoscr_lista({&InfoSelectPriority, INFO_SETTING_PRIORITY});
    if (z == 29) Info_HaromszogKezel();
    // The arrows scroll whichever list is showing: nine design lines in the large view, four
    // entries otherwise. With 12 design lines the first line shown can go up to 3.
    if (z == 30 || z == 31) {
        const bool le = z == 31;
        if (Mouse_Lenyom) {
            if (Info_NagyInfoMode) {
                if (!le && InfoMaxTervekPtr > 0) --InfoMaxTervekPtr;
                if (le && InfoMaxTervekPtr < InfoMaxTervek - 9) ++InfoMaxTervekPtr;
            } else if (!le && BolygoFlottaPointer > 0) {
                --BolygoFlottaPointer;
                KellMatrixCsere = true;
                MatrixCsereMire = false;
            } else if (le && BolygoFlottaPointer < HanyBolygoFlotta - 4) {
                ++BolygoFlottaPointer;
                KellMatrixCsere = true;
                MatrixCsereMire = true;
            }
            PlaySoundGlobal(0);
        }
        InfoGombNyom(le ? 13 : 12);
    }
    if (z == 32 && infoscr_sajat()) Info_LimitKezel();
    if (z == 34 && !Info_NagyInfoMode && (Mouse_Lenyom || Mouse_Megfogva)) {
        const int n = HanyBolygoFlotta;
        // Also keeps the formula below valid: with n = 4 the slider would fill the track and the
        // divisor would be 0.
        if (n <= 4) {
            BolygoFlottaPointer = 0;
        } else {
            // The slider is 180 * 4 / n high and its centre follows the pointer. For n = 9 it is
            // 80, leaving 100 for 5 positions; y = 346 gives (40 * 5 + 50) / 100 = 2. Adding half
            // the divisor rounds to the nearest entry.
            const int t = 720 / n;
            const int p = ((Mouse_y - 266 - t / 2) * (n - 4) + (180 - t) / 2) / (180 - t);
            BolygoFlottaPointer = std::clamp(p, 0, n - 4);
        }
        Mouse_Megfogva = true;
    }
    // Steps on each call while the zone is active, unlike the list arrows, which need a press;
    // only the sound waits for one. The limit keeps 16 lines in view.
    if (z == 35) {
        if (StarlogHanysorfeltoltve > 16 && StarLogPointer < StarlogHanysorfeltoltve - 16) ++StarLogPointer;
        InfoGombNyom(17);
        if (Mouse_Lenyom) PlaySoundGlobal(0);
    }
    if (z == 36) {
        if (StarlogHanysorfeltoltve > 16 && StarLogPointer > 0) --StarLogPointer;
        InfoGombNyom(18);
        if (Mouse_Lenyom) PlaySoundGlobal(0);
    }
    if (z == 37 && Mouse_Lenyom && !Info_KilepesNagyinforol) {
        Info_KilepesNagyinforol = true;
        InfoModellVissza(InfoNKivalasztott);
    }
    infoscr_valasztas_kuld();
}

void GFX_Info() {
    FeltoltBolygoFlottaTomb();
    PutFaders();
    Infoing3DUpdate();
    KiirStrSzinSzorzo = 100;
}

// --- Leaving by a model
// ------------------------------------------------------------------------------------------

void CheckIfNeedAtlepesToStarmap() {
    // Looks at the four visible models and turns a click into a request for another screen, left
    // in AktKepKell. A planet answers two kinds of click, told apart by the last argument: one
    // opens the galaxy map centred on it, the other its colony. A fleet has the map alone.
    if (Info_NagyInfoMode || InfoKellenekOldDolgok) return;
    for (int k = 0; k <= 3; ++k) {
        int fajta = 0, szam = 0;
        // Later rows lie further past the end of the list, so the search can stop here.
        if (!infoscr_bejegyzes(k + BolygoFlottaPointer, fajta, szam)) break;
        if (fajta == 0) {
            // The number is used as an index into Bolygok, so one out of range is skipped; the
            // fleet branch does the same for Flottak.
            if (szam < 1 || szam > std::min<int>(HanyBolygo, 200)) continue;
            if (CheckCenterClick(&InfoBF[k].bolygoMesh, 20, 20, true)) {
                AktKepKell = SCREEN_GALAXY_MAP;
                AktPlanetKell = szam;
                StarmapMode = 1;
                StarmapKozepreAllit(Bolygok[szam].px, Bolygok[szam].py);
            }
            if (CheckCenterClick(&InfoBF[k].bolygoMesh, 20, 20, false)) {
                AktKepKell = SCREEN_COLONY;
                AktPlanetKell = szam;
                StarmapMode = 1;
            }
        } else {
            if (szam < 1 || szam > OsszHanyFlotta) continue;
            if (CheckCenterClick(&InfoBF[k].flottaMesh, 20, 20, true)) {
                AktFleet = szam;
                AktKepKell = SCREEN_GALAXY_MAP;
                StarmapMode = 2;
                KellSelect = true;
                StarmapKozepreAllit(Flottak[szam].fx, Flottak[szam].fy);
            }
        }
    }
}
