// The espionage screen's flow and input: entry and exit with the dossier's animations, the sub-tick with the
// current spy's upkeep, the spy list of the ring, the hot zones with their enabling rules, the arrow keys, the
// pick lists, the report answers and the orders sent as commands 71 to 76. See the header.
#include "sources_base/espionage/spy_screen.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw3d/anim.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/texts_builtin.h"
#include "sources_new/qtv_bridge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// AktKem is the slot of the shown spy, 0 when the empire has none. The -1 in the others means no
// spy yet.
int32_t AktKem = 0, AktKemKep = 0, SpyOldKem = -1, SpyOldMe = -1, RaalltKem = -1;
// In order: opening animation wanted, dossier open, closing in progress, opening started. Without
// the animation the dossier counts as open from entry.
bool spyKELLKINYITAS = true, spyKINYITVA = false, spyBECSUKAS = false, spyELINDULT = false;
// spyframe runs from 0 (closed) to 50 (open). spyAtfordulas is at rest at 30; any other value
// makes the sub-tick turn the page until it reaches 30 again.
float spyframe = 0, spyAtfordulas = 30, spyAtvaneFordulva = 0;
int32_t spyFrameValtozo = 0;
float spykeringeto = 0, spywireframe = 0;
double SpyPalastRotation = 2 * 3.14159265358979;
float ElfordulasiSebesseg = 0, spyKiirSzinSzorzo = 0;
int32_t KemNevVillogtato = 0;
bool KemNevVillogtatoDir = true;
char SpyAnimNeve[50] = {};
bool ElsoCiklus = false;

Hang Spy_Hangok[3];

bool SpyNewMissionMode = false;
// The order being put together. A 0 in the mission means none chosen yet, and a 0 in a target
// leaves it open.
int32_t SpyNewMissionKuldetes = 0, SpyNewMissionCelFaj = 0, SpyNewMissionCel = 0, SpyNewMissionCel2 = 0;
// -1 means no estimate; SpySzamolEselyek fills all four or resets all four.
int32_t SpyNewMissionIdo = -1, SpyNewMissionAr = -1, SpyNewMissionEsely1 = -1, SpyNewMissionEsely2 = -1;
// Set by whatever changes the order and used up at the end of Spy_Main, so several changes cost
// one calculation.
bool SpyKellEselySzamolas = false;
// Set once an order has been sent. While it holds, the sub-tick opens no new order form for the
// spy, who still looks ready until the command takes effect.
bool SpyEppKuldetesElkuldeseAlattVan = false;
// The kind of the shown report, 0 for none, and the slot to return to afterwards, since a report
// switches AktKem to its own spy.
int32_t SpyBeszolasMi = 0, SpyBeszolasKemBackup = 0;

// These flags tell whether a pick list is open. SpyNewTargetMode also holds the kind of the open
// target list, so 0 means closed.
bool SpyNewKuldetesMode = false, SpyNewRaceMode = false;
int32_t SpyNewTargetMode = 0, SpyAreYouSureToKillMode = 0;
int32_t spySelectX = 90, spySelectY = 28, spySelectChr = 22, spySelectChrY = 2, spySelectSz = 1, spySelectMa = 28;
int32_t spySelected = -1;

namespace {

constexpr double SPYSCR_PI = 3.14159265358979;
constexpr int SPYSCR_TEXTS = 7;


BrushTipus SpyBrushok[1] = {};

// The local empire can own spies only in rows 1 to 8; the helpers here test this before they index
// a table by EN.
bool spyscr_en() {
    return EN >= 1 && EN <= 8;
}
int spyscr_helyek() {
    if (!spyscr_en()) return 0;
    return std::clamp<int>(OsszHanyKem[EN], 0, 12);
}
// The record of slot j of the local empire; an empty record for a slot outside the row. A slot past the empire's
// spy count holds no spy: a scenario sets the count to 0 over the new game's recruit, whom no rule moves, and the
// screen showed him as the current spy, took his orders and every peer dropped them.
const KemTipus& spyscr_kem(int j) {
    // The empty record is one shared object, cleared on every call, so nothing written to it
    // earlier can leak into a later read.
    static KemTipus ures{};
    ures = KemTipus{};
    if (!spyscr_en() || j < 1 || j > spyscr_helyek()) return ures;
    return Kemek[EN][j];
}
bool spyscr_ures(int j) {
    return spyscr_kem(j).sStatusz <= 0;
}
int spyscr_statusz(int j) {
    return spyscr_kem(j).sStatusz;
}
const KemKuldetesTipus& spyscr_kuldetes(int m) {
    // A mission number outside 0 to 26, such as one carried by a report, falls back to record 0
    // instead of reading past the table.
    return KemKuldetesek[m >= 0 && m <= 26 ? m : 0];
}
bool spyscr_el(int e) {
    return e >= 1 && e <= 18 && BirodalomEl[e] != 0;
}
int spyscr_tulaj(int p) {
    return p >= 1 && p <= std::min<int>(HanyBolygo, 200) ? Bolygok[p].pTulaj : 0;
}
double spyscr_penz() {
    return spyscr_en() ? MoneyMennyi(EN, 0) : 0;
}
// Cheat mode outside multiplayer waives rank and knowledge.
bool spyscr_csalas() {
    return DEBUGX && !MultiPlayerMode;
}
std::string spyscr_text(int group, int item) {
    return std::string(GetString(SPYSCR_TEXTS, group, item));
}
bool spyscr_bezaras_megy() {
    return qtv_running && !KilepesKell;
}

// In the self-playing demo the screen's frames run while the demo's overlay shows (mode 2); then cel is current.
void spyscr_demo_keretek(int cel) {
    // The screen is made current again only for these frames, because on exit AktKep already names
    // the destination. Both AktKep and ForceUpdateFrame are set back before returning.
    AktKep = SCREEN_ESPIONAGE;
    const bool forced = ForceUpdateFrame;
    while (spyscr_bezaras_megy() && DemoMode_Mode == 2) {
        ForceUpdateFrame = true;
        UpdateFrame();
        FRISSITES();
        ForceUpdateFrame = false;
    }
    ForceUpdateFrame = forced;
    AktKep = cel;
}

// AktKem up to the next living slot, else down to the previous one (0 when the empire has none).
void spyscr_el_kemre() {
    // Slot 0 counts as empty, so the search also starts from no spy. With five slots and only slot
    // 2 living, AktKem 3 climbs to 5 and then drops to 2.
    const int n = spyscr_helyek();
    AktKem = std::clamp(AktKem, 0, 12);
    while (AktKem < n && spyscr_ures(AktKem))
        ++AktKem;
    while (AktKem >= 1 && spyscr_ures(AktKem))
        --AktKem;
}

void spyscr_hangok() {
    static const int hangerok[3] = {100, 100, 100};
    HangTablaNevek(Spy_Hangok, 3, spy_sound_names, hangerok);
}

void spyscr_zone(int n, int x, int y, int w, int h, int item, bool egyszer) {
    Mouse_Szoveg_Set(n, 0, x, y, w, h, spyscr_text(1, item).c_str(), egyszer, 1);
}

// The shown report's record (report 1 of the queue).
const KemBeszolasTipus& spyscr_beszolas() {
    // The queue starts at index 1. An empty queue yields a blank record, so callers need no check
    // of their own.
    static const KemBeszolasTipus ures{};
    return KemHanyBeszolas >= 1 ? KemBeszolasok[1] : ures;
}

// The hiring rule of an applicant (zone 30).
bool spyscr_felveheto() {
    const KemBeszolasTipus& b = spyscr_beszolas();
    const int32_t ar = Spy_MennyiPenzbeKerul(b.CelBirodalom, b.Kem);
    const bool van_hely = spyscr_en() && HanyKemVan[EN] < HanyKemLehet[EN];
    // A price of 0 passes without looking at the money, so an empire in debt can still take a free
    // applicant, but it needs room in every case.
    if ((ar == 0 || spyscr_penz() >= ar) && van_hely) return true;
    // The debug value that forces applicants also lifts both conditions, outside multiplayer only.
    return !MultiPlayerMode && DebugData[DEBUG_KEM] == 3;
}

// --- Pick lists
// ---------------------------------------------------------------------------------------------------

// Keeps the open list on the screen: at least (6, 2), its right edge plus the margin within 640 (edge rule:
// x + jobb <= 640, else x = 640 - jobb) and its bottom plus 2 within 480.
void spyscr_igazit(int jobb, int sorok) {
    // The right and bottom limits are applied last and win over the minimum. A list of 26 rows is
    // 338 pixels high, so its top can be at most 140.
    spySelectX = std::max(spySelectX, 6);
    spySelectY = std::max(spySelectY, 2);
    if (spySelectX + jobb > 640) spySelectX = 640 - jobb;
    if (spySelectY + 13 * sorok + 2 > 480) spySelectY = 478 - 13 * sorok;
}

// The row under the pointer of a single-column list of n rows whose entries are szelesseg pixels wide; -1 none.
int spyscr_sor(int n, int szelesseg) {
    // Rows are 13 pixels high. The lower edge of a row belongs to the next one, so no pointer
    // position matches two rows.
    if (Mouse_x < spySelectX || Mouse_x > spySelectX + szelesseg) return -1;
    for (int j = 0; j < n; ++j)
        if (Mouse_y >= spySelectY + 13 * j && Mouse_y < spySelectY + 13 * (j + 1)) return j;
    return -1;
}

// Holds a single-column list of the n rows open: placed at the pointer when it opens (nyitva still false), kept
// on the screen, and the row under the pointer selected.
void spyscr_egy_oszlop(bool& nyitva, int chr, const int32_t* sorok, int n, int szelesseg) {
    // The place is set only in the frame the list opens; afterwards the list stands still while
    // the pointer moves over it.
    if (!nyitva) {
        spySelectChr = chr;
        spySelectX = Mouse_x - 6 * spySelectChr - 8;
        spySelectY = Mouse_y - 13 * n / 2;
    }
    spyscr_igazit(6 * spySelectChr + 4, n);
    const int j = spyscr_sor(n, szelesseg);
    spySelected = j >= 0 ? sorok[j] : -1;
    nyitva = true;
    // Keeps the mouse held by the zone, so the following calls, up to the release, come back to
    // this list.
    Mouse_Megfogva = true;
}

bool spyscr_kuldetes_listazott(int m) {
    const KemKuldetesTipus& k = spyscr_kuldetes(m);
    // Bit 0 alone decides whether the mission is open to the player; the daily pass clears it for
    // mission 11.
    if (!(k.Engedelyezve & 1)) return false;
    return spyscr_csalas() || k.MinRang <= spyscr_kem(AktKem).sRang;
}

int spyscr_kuldetes_sorok(int32_t* sorok) {
    int n = 0;
    for (int m = 1; m <= 26; ++m)
        if (spyscr_kuldetes_listazott(m)) sorok[n++] = m;
    return n;
}

bool spyscr_birodalom_listazott(int e) {
    // Offers living empires other than one's own that the local empire has met. Cheat mode waives
    // the meeting, not the rest.
    if (!spyscr_en() || e == EN || !spyscr_el(e)) return false;
    return BirodalomIsmeri[EN][e] || spyscr_csalas();
}

// The local empire knows, for espionage, that the target empire has the invention.
bool spyscr_ismeri(int t, int invention) {
    // The flag is the one the daily pass sets when an invention-information mission reveals an
    // invention, so such a mission widens the later target lists.
    if (spyscr_csalas()) return true;
    if (!spyscr_en() || t < 1 || t > 8 || invention < 1 || invention > 192) return false;
    return Talalmanyok[invention].rKemkedeshezIsmeri[EN][t] != 0;
}

void spyscr_lista_vege() {
    SpyNewKuldetesMode = SpyNewRaceMode = false;
    SpyNewTargetMode = SpyAreYouSureToKillMode = 0;
}

void spyscr_kuldetes_lista() {
    // The list is held open while the button is down and decides on release. A choice is taken
    // only if the list was open, the tutorial allows it and the price fits the money.
    if (Mouse_Felenged) {
        const int m = spySelected;
        bool vett = false;
        if (SpyNewKuldetesMode && m >= 1 && m <= 26) {
            if (TutorialSpyMelyikLehet > 0 && m != TutorialSpyMelyikLehet) {
                // The tutorial allows one mission only.
            } else if (double(SpyMissionPrice(EN, m, 1)) > spyscr_penz()) {
                ScrollHibaUzenet(spyscr_text(2, 1).c_str());
            } else {
                SpyNewMissionKuldetes = m;
                // Training needs a level from 1 to 5, so it starts at 1; other missions start at
                // 0, an open target.
                SpyNewMissionCel = m == 1 ? 1 : 0;
                SpyNewMissionCel2 = 0;
                SpyKellEselySzamolas = true;
                vett = true;
            }
        }
        spyscr_lista_vege();
        spySelected = -1;
        // Without a choice a waiting report may open now; it could not do so while the list was
        // up.
        if (!vett) {
            SpyBeszolasMi = 0;
            SpyEsemenyEllenoriz();
        }
        return;
    }
    if (Mouse_Lenyom) PlaySoundGlobal(0);
    int32_t sorok[26];
    const int n = spyscr_kuldetes_sorok(sorok);
    spyscr_egy_oszlop(SpyNewKuldetesMode, 22, sorok, n, 132);
}

void spyscr_birodalom_lista() {
    if (Mouse_Felenged) {
        const int e = spySelected;
        // An empire of race 5 may stand in the list but cannot be chosen: the release closes the
        // list without changing the order.
        if (SpyNewRaceMode && e >= 1 && e <= 8 && PlayerFaj[e] != 5) {
            SpyNewMissionCelFaj = e;
            // A planet chosen earlier belongs to the previous target empire, so it is dropped.
            if (spyscr_kuldetes(SpyNewMissionKuldetes).CelTipus == 1) SpyNewMissionCel = 0;
            SpyKellEselySzamolas = true;
        }
        spyscr_lista_vege();
        spySelected = -1;
        return;
    }
    if (Mouse_Lenyom) PlaySoundGlobal(0);
    int32_t sorok[8];
    int n = 0;
    for (int e = 1; e <= 8; ++e)
        if (spyscr_birodalom_listazott(e)) sorok[n++] = e;
    spyscr_egy_oszlop(SpyNewRaceMode, 24, sorok, n, 144);
}

void spyscr_cel_lista(int kind) {
    // Serves the target zones by kind: 1 to 4 list targets with an open choice first, 5 the
    // training levels. Kind 2 fills the second target, the others the first.
    if (Mouse_Felenged) {
        const int s = spySelected;
        if (SpyNewTargetMode > 0 && s >= 1) {
            // Kinds 1 to 4 are stored one higher than their value, so that the open choice 0 can
            // be told from no selection. Levels start at 1 and need no shift.
            const int jelolt = kind == 5 ? s : s - 1;
            bool vesz = true;
            if (kind == 5) {
                const int m = SpyNewMissionKuldetes;
                // The price of training depends on the level, so each level is checked against the
                // money before it is taken.
                const int32_t ar = m == 1 ? SpyMissionPrice(EN, 1, jelolt) : SpyMissionPrice(EN, m, 0);
                vesz = double(ar) <= spyscr_penz();
            }
            if (vesz) {
                if (kind == 2)
                    SpyNewMissionCel2 = jelolt;
                else
                    SpyNewMissionCel = jelolt;
                SpyKellEselySzamolas = true;
            }
        }
        spyscr_lista_vege();
        spySelected = -1;
        return;
    }
    if (Mouse_Lenyom) PlaySoundGlobal(0);
    static int32_t lista[260];
    const int n = SpyCelLista(kind, lista, 260);
    const int c = 18;
    // Columns and rows are measured once, when the list opens, and kept for as long as it is held.
    if (SpyNewTargetMode == 0) {
        spySelectChr = c;
        SpyCelListaMeret(kind, n, spySelectSz, spySelectMa);
        spySelectX = Mouse_x - 6 * (c + 1) * spySelectSz - 3;
        spySelectY = Mouse_y - 13 * spySelectMa / 2;
    }
    const int S = std::max<int>(spySelectSz, 1), M = std::max<int>(spySelectMa, 1);
    spySelectChr = c;
    spyscr_igazit(6 * (c + 1) * S - 3, M);
    spySelected = -1;
    for (int e = 0; e < n; ++e) {
        // Entries run down the columns: with 28 rows, entry 30 stands in column 1, row 2. A column
        // is 19 characters or 114 pixels wide, of which 108 react to the pointer.
        const int oszlop = e / M, sor = e % M;
        const int x = spySelectX + 6 * (c + 1) * oszlop;
        if (Mouse_x >= x && Mouse_x <= x + 6 * c && Mouse_y >= spySelectY + 13 * sor &&
            Mouse_y < spySelectY + 13 * (sor + 1))
            spySelected = kind == 5 ? lista[e] : lista[e] + 1;
    }
    SpyNewTargetMode = kind;
    Mouse_Megfogva = true;
}

void spyscr_kirugas() {
    // Dismissal asks for confirmation: the button opens a small list and only a release on row 1
    // sends the order.
    if (TutorialPaused) return;
    if (Mouse_Felenged) {
        if (SpyAreYouSureToKillMode && spySelected == 1) Spy_SendCommand(MULTI_SPY_ELBOCSAT, {AktKem});
        spyscr_lista_vege();
        spySelected = -1;
        return;
    }
    if (Mouse_Lenyom) PlaySoundGlobal(0);
    if (!SpyAreYouSureToKillMode) {
        int c = 0;
        // The list is made as wide as its longest text, whatever the language.
        for (const CString& s : SpyAreYouSure_Nev)
            c = std::max(c, int(std::strlen(s)));
        spySelectChr = c;
        spySelectChrY = 2;
        spySelectX = Mouse_x - 6 * c - 12;
        spySelectY = Mouse_y - 13;
    }
    spyscr_igazit(6 * spySelectChr + 4, spySelectChrY);
    // Row 0 is included in the hit test but cannot be selected, so a release there dismisses
    // nobody.
    const int j = spyscr_sor(spySelectChrY + 1, 6 * spySelectChr);
    spySelected = j >= 1 ? j : -1;
    SpyAreYouSureToKillMode = 1;
    Mouse_Megfogva = true;
}

// --- Reports
// ------------------------------------------------------------------------------------------------------

void spyscr_beszolas_zar() {
    // Removes the shown report by moving the rest down one place and blanking the freed one. The
    // count is limited to the table size first, so the last move stays inside it.
    if (KemHanyBeszolas > 0) {
        const int n = std::min<int>(KemHanyBeszolas, KEM_BESZOLAS_MAX);
        for (int i = 1; i < n; ++i)
            KemBeszolasok[i] = KemBeszolasok[i + 1];
        KemBeszolasok[n] = KemBeszolasTipus{};
        KemHanyBeszolas = n - 1;
    }
    // Must be 0 before the check, which opens the next waiting report only when none is shown.
    SpyBeszolasMi = 0;
    SpyEsemenyEllenoriz();
    Spy_MouseInit2();
    Mouse_FelengedesMajdMegvar = true;
}

void spyscr_vissza_kemhez() {
    // Returns to the remembered spy only if no further report has opened; otherwise AktKem already
    // belongs to that one.
    if (SpyBeszolasMi == 0) AktKem = SpyBeszolasKemBackup;
}

void spyscr_ismetles() {
    // Sends the shown report's mission again with the same targets. Price and days are worked out
    // anew, and the money is checked at today's price.
    const KemBeszolasTipus b = spyscr_beszolas();
    const int32_t ar = SpyMissionPrice(EN, b.Kuldetes, b.Cel);
    if (spyscr_penz() >= double(ar)) {
        const int32_t napok = SpyMissionDays(b.Kuldetes, b.Cel);
        Spy_SendCommand(MULTI_SPY_KULDETES, {b.Kem, b.Kuldetes, b.CelBirodalom, b.Cel, b.Cel2, napok});
        SpyEppKuldetesElkuldeseAlattVan = true;
    } else {
        ScrollHibaUzenet(spyscr_text(2, 2).c_str());
    }
}

void spyscr_reset() {
    // Puts back the starting values given at the definitions above. A variable added there needs
    // its line here, or it carries over into the next game.
    AktKem = AktKemKep = 0;
    SpyOldKem = SpyOldMe = RaalltKem = -1;
    spyKELLKINYITAS = true;
    spyKINYITVA = spyBECSUKAS = spyELINDULT = false;
    spyframe = 0;
    spyAtfordulas = 30;
    spyAtvaneFordulva = 0;
    spyFrameValtozo = 0;
    spykeringeto = spywireframe = 0;
    SpyPalastRotation = 2 * SPYSCR_PI;
    ElfordulasiSebesseg = spyKiirSzinSzorzo = 0;
    KemNevVillogtato = 0;
    KemNevVillogtatoDir = true;
    std::memset(SpyAnimNeve, 0, sizeof SpyAnimNeve);
    ElsoCiklus = false;
    for (Hang& h : Spy_Hangok)
        h = Hang{};
    SpyNewMissionMode = false;
    SpyNewMissionKuldetes = SpyNewMissionCelFaj = SpyNewMissionCel = SpyNewMissionCel2 = 0;
    SpyNewMissionIdo = SpyNewMissionAr = SpyNewMissionEsely1 = SpyNewMissionEsely2 = -1;
    SpyKellEselySzamolas = SpyEppKuldetesElkuldeseAlattVan = false;
    SpyBeszolasMi = SpyBeszolasKemBackup = 0;
    SpyNewKuldetesMode = SpyNewRaceMode = false;
    SpyNewTargetMode = SpyAreYouSureToKillMode = 0;
    spySelectX = 90;
    spySelectY = 28;
    spySelectChr = 22;
    spySelectChrY = 2;
    spySelectSz = 1;
    spySelectMa = 28;
    spySelected = -1;
}

QTV_AT_START(Legacy_RegisterReset(&spyscr_reset));

} // namespace

// --- Spy list
// -----------------------------------------------------------------------------------------------------

int KigyujtKemek() {
    // Packs the living spies into the front of the ring and marks the unused places with -1.
    int n = 0;
    const int helyek = spyscr_helyek();
    for (int j = 1; j <= helyek && n < 12; ++j)
        if (!spyscr_ures(j)) KepernyonKemek[n++].KemSorszam = j;
    for (int i = n; i < 12; ++i)
        KepernyonKemek[i].KemSorszam = -1;
    return n;
}

int KikeresKem(int slot) {
    // The ring is rebuilt first, so the answer is up to date. Position and slot differ once there
    // are gaps: with spies in slots 1 and 3, slot 3 is at position 1.
    KigyujtKemek();
    for (int i = 0; i < 12; ++i)
        if (KepernyonKemek[i].KemSorszam == slot) return i;
    return -1;
}

void MakeAnimName() {
    // Races 1 to 16 use entries 0 to 15; entry 16 serves for no spy or a race outside that range.
    int index = 16;
    if (AktKem >= 1 && !spyscr_ures(AktKem)) {
        const int faj = spyscr_kem(AktKem).sFaj;
        if (faj >= 1 && faj <= 16) index = faj - 1;
    }
    std::snprintf(SpyAnimNeve, sizeof SpyAnimNeve, "anim/fejek/%s", KemFejNevek[index]);
}

void SpyInitNewMission() {
    // Clearing comes first because it also switches off the mode and the estimate request that are
    // set here.
    SpyDeleteNewMission();
    SpyNewMissionMode = true;
    SpyKellEselySzamolas = true;
}

void SpyDeleteNewMission() {
    SpyNewMissionKuldetes = SpyNewMissionCelFaj = SpyNewMissionCel = SpyNewMissionCel2 = 0;
    SpyNewMissionIdo = SpyNewMissionAr = SpyNewMissionEsely1 = SpyNewMissionEsely2 = -1;
    SpyNewKuldetesMode = SpyNewRaceMode = false;
    SpyNewTargetMode = SpyAreYouSureToKillMode = 0;
    SpyNewMissionMode = false;
    SpyKellEselySzamolas = false;
}

// --- Entry and exit
// ----------------------------------------------------------------------------------------------

void Spy_Belep() {
    Spy_LoadScreenTexts();
    spyELINDULT = false;
    spyscr_hangok();
    InitSounds(Spy_Hangok, 3);
    spyAtvaneFordulva = 0;
    SpyBrushok[0] = BrushTipus{};
    AktBrushok = SpyBrushok;
    spyFrameValtozo = 0;
    KemNevVillogtato = 0;
    KemNevVillogtatoDir = true;
    SpyOldKem = -1;
    AktKem = 1;
    spyAtfordulas = 30;

    SpyInitNewMission();
    SpyBeszolasKemBackup = 0;
    SpyEppKuldetesElkuldeseAlattVan = false;
    SpyNewKuldetesMode = SpyNewRaceMode = false;
    SpyNewTargetMode = SpyAreYouSureToKillMode = 0;
    // Undoes the request made by SpyInitNewMission: the form is still empty and there is nothing
    // to estimate.
    SpyKellEselySzamolas = false;
    SpyBeszolasMi = 0;
    // Runs after the order and the report kind have been cleared, so a report waiting in the queue
    // opens at once and moves AktKem from slot 1 to its spy.
    SpyEsemenyEllenoriz();

    spyKELLKINYITAS = KELLKINYITASDEFAULT;
    spykeringeto = 0;
    spywireframe = 0;
    spyBECSUKAS = false;
    spyKINYITVA = !spyKELLKINYITAS;
    // Game time stands still while the dossier opens; without the animation it is not held at all.
    IdoPauseMertAtlepesAlattVan = !spyKINYITVA;
    spyKiirSzinSzorzo = 0;

    Spying3DInit();
    if (spyKELLKINYITAS) PlaySound(&Spy_Hangok[0]);
    if (SelfPlaying) {
        FRISSITES();
        DemoMode_Mode = 1;
        DemoMode_Init();
    }
}

void Spy_Kilep() {
    // Leaves the screen: the closing animation plays first if wanted, and sounds and animation
    // data are released only after its last frame.
    IdoPauseMertAtlepesAlattVan = true;
    spyKELLKINYITAS = KELLKINYITASDEFAULT;
    // AktKep already names the screen being entered; it decides whether the closing animation
    // plays.
    const int32_t cel = AktKep;
    if (spyKELLKINYITAS && !ScreenAnimacioNelkul(cel)) {
        if (SelfPlaying) {
            DemoMode_Mode = 2;
            DemoMode_Init();
        }
        spyBECSUKAS = true;
        PlaySound(&Spy_Hangok[2]);
        // The demo plays the closing frames through its own loop, normal play through the shared
        // closing loop.
        if (SelfPlaying)
            spyscr_demo_keretek(cel);
        else
            GFX_ScreenCloseLoop(SCREEN_ESPIONAGE, spyframe);
    }
    if (ScreenAnimacioNelkul(cel)) GFX_ScreenKeepForOverlay(SCREEN_ESPIONAGE);
    // Going to the options in the demo, the overlay frames are run here, after any closing
    // animation.
    if (SelfPlaying && cel == SCREEN_OPTIONS) {
        DemoMode_Mode = 2;
        DemoMode_Init();
        spyscr_demo_keretek(cel);
    }
    DeInitSounds(Spy_Hangok, 3);
    IdoPauseMertAtlepesAlattVan = false;
    FreeAnim();
    spyKINYITVA = false;
    spyBECSUKAS = false;
    GFX_ScreenRemoveNullBoxes({&SpyGfxCallbackHordozo1, &SpyGfxCallbackHordozo2, &SpyGfxCallbackHordozo3});
}

// --- Sub-tick
// ----------------------------------------------------------------------------------------------------

void FRISSIT_Spy2() {
    // The first part animates the dossier and runs only on this screen. The upkeep after it runs
    // on every call, so AktKem and the order form stay valid while another screen is shown.
    if (AktKep == SCREEN_ESPIONAGE) {
        if (KemNevVillogtatoDir) {
            if (++KemNevVillogtato >= 100) KemNevVillogtato = 100, KemNevVillogtatoDir = false;
        } else {
            if (--KemNevVillogtato <= 0) KemNevVillogtato = 0, KemNevVillogtatoDir = true;
        }
        if (spyKINYITVA && spyKiirSzinSzorzo < 100) spyKiirSzinSzorzo += 1;
        spykeringeto += 0.0006f;
        const double kor = 2 * SPYSCR_PI;
        const auto igazit = [kor] {
            if (!std::isfinite(SpyPalastRotation)) SpyPalastRotation = kor;
            // The inner fmod can be negative, so a full turn is added and the remainder taken
            // again. The angle always ends between one and two full turns: -1 becomes 4 pi - 1.
            SpyPalastRotation = kor + std::fmod(std::fmod(SpyPalastRotation, kor) + kor, kor);
        };
        igazit();
        // Opening takes 150 ticks from 0 to 50. Closing is faster, about 84 ticks at 0.6 each.
        if (spyKELLKINYITAS && !spyBECSUKAS && !spyKINYITVA && spyELINDULT)
            spyframe = std::min(spyframe + 1.0f / 3.0f, 50.0f);
        if (spyKELLKINYITAS && spyBECSUKAS) spyframe = std::max(spyframe - 0.6f, 0.0f);
        // The page turns only once the dossier is at least half open. At the end the side flips
        // between 0 and pi.
        if (spyframe >= 25 && int(spyAtfordulas) != 30) {
            spyAtfordulas += 0.2f;
            if (int(spyAtfordulas) >= 30) {
                spyAtfordulas = 30;
                spyAtvaneFordulva = spyAtvaneFordulva == 0 ? float(SPYSCR_PI) : 0.0f;
            }
        }
        if (spyKINYITVA) {
            const bool sav = Mouse_y > 50 && Mouse_y < 240;
            // With the pointer at the left or right screen edge the ring speeds up in that
            // direction until about 0.1; elsewhere the speed fades by 8 percent per tick.
            if (sav && Mouse_x < 5 && ElfordulasiSebesseg > -0.1f) ElfordulasiSebesseg -= 0.006f;
            if (sav && Mouse_x > 635 && ElfordulasiSebesseg < 0.1f) ElfordulasiSebesseg += 0.006f;
            SpyPalastRotation += ElfordulasiSebesseg / 5;
            if ((Mouse_x < 5 || Mouse_x > 635) && Mouse_y >= 50 && Mouse_y <= 240)
                RaalltKem = AktKemKep;
            else
                ElfordulasiSebesseg *= 0.92f;
            igazit();
        }
    }
    // The order form of a spy who is gone is dropped before the selection moves on, so that his
    // choices do not pass to the next spy.
    if (AktKem >= 1 && spyscr_ures(AktKem)) SpyDeleteNewMission();
    spyscr_el_kemre();
    // A ready spy with nothing to report gets an empty order form by himself. The test for a sent
    // order keeps a second form from opening in the meantime.
    if (!SpyNewMissionMode && SpyBeszolasMi == 0 && KemHanyBeszolas == 0 && AktKem > 0 &&
        spyscr_statusz(AktKem) == 1 && !SpyEppKuldetesElkuldeseAlattVan)
        SpyInitNewMission();
    if (SpyNewMissionMode && (AktKem == 0 || spyscr_statusz(AktKem) != 1)) SpyDeleteNewMission();
    if (SpyNewMissionMode && SpyNewMissionKuldetes > 0) {
        // The world goes on while the form is open, so a target empire that died and a planet that
        // changed hands are taken out of the order.
        if (SpyNewMissionCelFaj > 0 && !spyscr_el(SpyNewMissionCelFaj)) SpyNewMissionCelFaj = 0;
        if (SpyNewMissionCelFaj > 0 && spyscr_kuldetes(SpyNewMissionKuldetes).CelTipus == 1 &&
            SpyNewMissionCel > 0 && spyscr_tulaj(SpyNewMissionCel) != SpyNewMissionCelFaj)
            SpyNewMissionCel = 0;
    }
}

// --- Zones
// -------------------------------------------------------------------------------------------------------

void Spy_MouseInit() {
    // Several zones share one place: 3, 4, 15 and 33, then 14 and 24, and 20 to 22 with 30 to 32.
    // Spy_MouseInit2 must therefore follow and leave on only those that fit the state.
    MouseSzovegSzam = 37;
    MouseHanyasIkonKep = 0;
    spyscr_zone(3, 475, 424, 60, 25, 3, false);
    spyscr_zone(4, 475, 424, 60, 25, 4, true);
    spyscr_zone(14, 565, 424, 60, 25, 5, true);
    spyscr_zone(15, 475, 424, 60, 25, 6, true);
    spyscr_zone(16, 470, 269, 170, 16, 7, false);
    spyscr_zone(17, 470, 303, 170, 16, 8, false);
    spyscr_zone(18, 522, 320, 118, 16, 9, false);
    spyscr_zone(19, 522, 337, 118, 16, 10, false);
    for (int i = 0; i < 4; ++i)
        spyscr_zone(20 + i, 475, 298 + 34 * i, 150, 25, 11 + i, true);
    spyscr_zone(24, 565, 424, 60, 25, 15, true);
    for (int i = 0; i < 4; ++i)
        spyscr_zone(25 + i, 75, 322 + 16 * i, 96, 10, 16, true);
    for (int i = 0; i < 3; ++i)
        spyscr_zone(30 + i, 475, 298 + 34 * i, 150, 25, 17 + i, true);
    spyscr_zone(33, 475, 424, 60, 25, 20, true);
    for (int i = 0; i < 4; ++i)
        spyscr_zone(34 + i, 12, 320 + 16 * i, 86, 15, 21 + i, true);
}

void Spy_MouseInit2() {
    // Chooses the active zones from the state, with a report first, then the order form, then the
    // plain view.
    Mouse_Szoveg_Off_Range(1, 13);
    Mouse_Szoveg_Off_Range(25, 29);
    const KemTipus& kem = spyscr_kem(AktKem);
    // The skill buttons need a point to spend and a spy who is ready, wounded or on a mission; a
    // captured one (4) cannot learn.
    const bool pontok = AktKem >= 1 && kem.sSzetoszthato >= 1 && kem.sStatusz >= 1 && kem.sStatusz <= 3;
    for (int z = 25; z <= 28; ++z)
        Mouse_Szoveg_OnOff(z, pontok);
    for (int z = 34; z <= 37; ++z)
        Mouse_Szoveg_OnOff(z, spyKINYITVA && AktKem > 0);
    if (SpyBeszolasMi != 0) {
        Mouse_Szoveg_Off_Range(1, 19);
        const int kind = SpyBeszolasMi;
        // Kinds 2 and 3 ask for a decision, hiring and the fate of a captive, so they cannot
        // simply be closed.
        Mouse_Szoveg_OnOff(24, kind != 2 && kind != 3);
        Mouse_Szoveg_OnOff(33, SpyIsmetelhetoBeszolas());
        if (kind == 2) {
            Mouse_Szoveg_OnOff(30, spyscr_felveheto());
            Mouse_Szoveg_On(31);
            Mouse_Szoveg_On(32);
        } else {
            Mouse_Szoveg_Off_Range(30, 32);
        }
        for (int z = 20; z <= 23; ++z)
            Mouse_Szoveg_OnOff(z, kind == 3);
        return;
    }
    if (SpyNewMissionMode) {
        const int m = SpyNewMissionKuldetes;
        const KemKuldetesTipus& k = spyscr_kuldetes(m);
        Mouse_Szoveg_OnOff(15, m > 0);
        Mouse_Szoveg_On(16);
        // Sending needs a mission, a target empire where the mission calls for one, and enough
        // money for the estimated price.
        Mouse_Szoveg_OnOff(14, m >= 1 && (SpyNewMissionCelFaj > 0 || !k.ElkapasEllenorzes) &&
                                   spyscr_penz() >= double(SpyNewMissionAr));
        Mouse_Szoveg_OnOff(17, m >= 1 && k.ElkapasEllenorzes);
        // Training is the exception: its target is a level, so the zone works without a target
        // empire.
        Mouse_Szoveg_OnOff(18, m >= 1 && k.CelTipus > 0 && (SpyNewMissionCelFaj > 0 || m == 1));
        Mouse_Szoveg_OnOff(19, m >= 1 && k.Cel2Tipus > 0 && SpyNewMissionCelFaj > 0);
        if (m == 0) {
            const int s = kem.sStatusz;
            // Dismissal is off for no spy, for one on a mission and for a captured one.
            Mouse_Szoveg_OnOff(3, !(s < 1 || s == 3 || s == 4));
        } else {
            Mouse_Szoveg_Off(3);
            Mouse_Szoveg_Off(4);
        }
    } else {
        Mouse_Szoveg_OnOff(4, kem.sStatusz == 3);
        Mouse_Szoveg_Off_Range(14, 19);
    }
    Mouse_Szoveg_Off_Range(20, 24);
    Mouse_Szoveg_Off_Range(30, 33);
}

// --- Actions
// -----------------------------------------------------------------------------------------------------

void Spy_Main() {
    const int32_t kezdet = AktKem;
    const int z = AktIkon2;
    // A copy, because closing the report moves the queue and index 1 would then hold the next one.
    const KemBeszolasTipus b = spyscr_beszolas();
    switch (z) {
    case 3: spyscr_kirugas(); break;
    case 4: Spy_SendCommand(MULTI_SPY_VISSZAHIV, {AktKem}); break;
    case 14: {
        if (Mouse_Lenyom) PlaySoundGlobal(0);
        if (SpyNewMissionKuldetes == 2 && SpyNewMissionCelFaj == 7) TutorialCheckEvent(15);
        if (SpyNewMissionKuldetes == 13) TutorialCheckEvent(16);
        // The order is sent before SpyDeleteNewMission, which clears the values the command
        // carries.
        Spy_SendCommand(MULTI_SPY_KULDETES, {AktKem, SpyNewMissionKuldetes, SpyNewMissionCelFaj, SpyNewMissionCel,
                                             SpyNewMissionCel2, SpyNewMissionIdo});
        SpyEppKuldetesElkuldeseAlattVan = true;
        SpyDeleteNewMission();
        SpyBeszolasMi = 0;
        SpyEsemenyEllenoriz();
        break;
    }
    case 15:
        if (Mouse_Lenyom) PlaySoundGlobal(0);
        SpyNewMissionKuldetes = SpyNewMissionCelFaj = 0;
        SpyBeszolasMi = 0;
        SpyEsemenyEllenoriz();
        break;
    case 16: spyscr_kuldetes_lista(); break;
    case 17: spyscr_birodalom_lista(); break;
    case 18: spyscr_cel_lista(spyscr_kuldetes(SpyNewMissionKuldetes).CelTipus); break;
    case 19: spyscr_cel_lista(2); break;
    case 20:
    case 21:
    case 22:
    case 23: {
        if (Mouse_Lenyom) PlaySoundGlobal(0);
        if (KemHanyBeszolas < 1) break;
        int kind = 0;
        // Buttons 20 to 23 stand for choices 1 to 4. The command carries the fate after any escape
        // try, not the button pressed.
        const int fate = SpyDontes(z - 19, b.CelBirodalom, b.Cel, kind);
        // The report is turned into the one that tells the outcome and stays on the screen until
        // it is closed.
        KemBeszolasok[1].MiTortent = uint8_t(kind);
        SpyBeszolasMi = kind;
        Spy_SendCommand(MULTI_SPY_SORS, {fate, b.CelBirodalom, b.Cel});
        spyscr_vissza_kemhez();
        break;
    }
    case 24:
        if (Mouse_Lenyom) PlaySoundGlobal(0);
        spyscr_beszolas_zar();
        spyscr_vissza_kemhez();
        break;
    case 25:
    case 26:
    case 27:
    case 28:
        if (Mouse_Lenyom) PlaySoundGlobal(2);
        Spy_SendCommand(MULTI_SPY_TUDAS, {AktKem, z - 24});
        break;
    case 30:
    case 31:
    case 32:
        if (Mouse_Lenyom) PlaySoundGlobal(0);
        // Buttons 30 to 32 become answers 1 to 3.
        Spy_SendCommand(MULTI_SPY_JELENTKEZO, {z - 29, b.Kem});
        spyscr_beszolas_zar();
        spyscr_vissza_kemhez();
        break;
    case 33:
        if (Mouse_Lenyom) PlaySoundGlobal(0);
        // The repeat comes before closing because it reads the report at the front of the queue.
        spyscr_ismetles();
        spyscr_beszolas_zar();
        spyscr_vissza_kemhez();
        break;
    default: break;
    }

    const int n = spyscr_helyek();
    // Every action ends with the same upkeep as the sub-tick: the selection is brought back to a
    // living spy and a form that no longer fits him is dropped.
    AktKem = std::max(std::min<int>(AktKem, n), 1);
    if (spyscr_ures(AktKem)) SpyDeleteNewMission();
    spyscr_el_kemre();
    if (SpyNewMissionMode && spyscr_statusz(AktKem) != 1) SpyDeleteNewMission();
    // Done once here, after the action and the checks, so the estimate matches the order that is
    // left.
    if (SpyKellEselySzamolas) SpySzamolEselyek();
    if (AktKem != kezdet) Spy_MouseInit2();
    SpyEsemenyEllenoriz();
}

void SpyKeyboardHandler(int key, int, bool down) {
    if (down && SpyBeszolasMi == 0) {
        // The right arrow (39) steps to lower slots and the left one (37) to higher ones, passing
        // over empty slots. While a report is shown the keys do nothing, since AktKem then belongs
        // to the report.
        if (key == 39 && AktKem > 1) {
            for (int j = AktKem - 1; j >= 1; --j)
                if (!spyscr_ures(j)) {
                    AktKem = j;
                    break;
                }
        } else if (key == 37 && AktKem < spyscr_helyek()) {
            for (int j = AktKem + 1; j <= spyscr_helyek(); ++j)
                if (!spyscr_ures(j)) {
                    AktKem = j;
                    break;
                }
        }
    }
    spyscr_el_kemre();
}

void SpyEsemenyEllenoriz() {
    // Opens the first waiting report unless a mission is being put together, a report is already
    // shown or the mission list is open. Callers may therefore use it freely after any change.
    if (AktKep != SCREEN_ESPIONAGE || SpyNewMissionKuldetes != 0 || SpyBeszolasMi != 0 || SpyNewKuldetesMode ||
        KemHanyBeszolas < 1)
        return;
    // Saved before AktKem is overwritten, so that the view can return to this spy later.
    SpyBeszolasKemBackup = AktKem;
    SpyBeszolasMi = KemBeszolasok[1].MiTortent;
    AktKem = KemBeszolasok[1].Kem;
}

// --- Lists, chances and decisions
// --------------------------------------------------------------------------------

int SpyCelLista(int kind, int32_t* out, int max) {
    // Fills out with the choices of one kind and returns their number; entries beyond max are
    // dropped.
    int n = 0;
    const auto tesz = [&](int v) {
        if (n < max) out[n++] = v;
    };
    const int t = SpyNewMissionCelFaj;
    // For these kinds 0 comes first and leaves the target open, so the list has at least one
    // entry.
    if (kind >= 1 && kind <= 4) tesz(0);
    switch (kind) {
    case 1:
        for (int p = 1; p <= std::min<int>(HanyBolygo, 200); ++p)
            if (t >= 1 && Bolygok[p].pTulaj == t &&
                (spyscr_csalas() || (spyscr_en() && Bolygok[p].pFelderites[EN] > 0)))
                tesz(p);
        break;
    case 2:
        for (int i = 81; i <= 144; ++i)
            if (spyscr_ismeri(t, i)) tesz(i);
        break;
    case 3:
        for (int h = 1; h <= 24; ++h)
            if (Alapok[h].aTipus == 1 && !Alapok[h].aVadasz && spyscr_ismeri(t, Alapok[h].aTalalmany)) tesz(h);
        break;
    case 4:
        for (int i = 1; i <= 192; ++i)
            if (spyscr_ismeri(t, i) && spyscr_en() && Talalmanyok[i].rProjectAllapot[EN] <= 4) tesz(i);
        break;
    case 5:
        for (int l = 1; l <= 5; ++l)
            tesz(l);
        break;
    default: break;
    }
    return n;
}

void SpyCelListaMeret(int kind, int entries, int32_t& columns, int32_t& rows) {
    // At most 32 entries go in a column: 33 entries give 2 columns of 17 rows, 65 give 3 of 22.
    // Levels count as 6 and lose one row again, which gives 5.
    const int n = kind == 5 ? 6 : std::max(entries, 1);
    const int s = (n + 31) / 32;
    columns = s > 1 ? s : 1;
    rows = (n + columns - 1) / columns - (kind == 5 ? 1 : 0);
}

bool SpyIsmetelhetoBeszolas() {
    // A repeat is offered only for a mission that ran to its end, with its spy shown and ready and
    // the target still there.
    if (KemHanyBeszolas < 1) return false;
    const KemBeszolasTipus& b = KemBeszolasok[1];
    const KemKuldetesTipus& k = spyscr_kuldetes(b.Kuldetes);
    if (b.MiTortent != 1 || b.MitSzolBe <= 3) return false;
    if (AktKem < 1 || spyscr_statusz(AktKem) != 1 || AktKem != b.Kem) return false;
    if (b.CelBirodalom != 0 && !spyscr_el(b.CelBirodalom)) return false;
    if (k.CelTipus == 1 && b.Cel != 0 && spyscr_tulaj(b.Cel) != b.CelBirodalom) return false;
    // Stealing a named invention makes no sense twice once it has worked; with an open target it
    // does.
    if (b.Kuldetes == 8 && b.Cel != 0 && b.Sikeres) return false;
    if (!(k.Engedelyezve & 1)) return false;
    // With nothing to act on (999) or a dead target (997) the result would be the same again.
    return b.BeszolasParam5 != 999 && b.BeszolasParam5 != 997;
}

void SpySzamolEselyek() {
    const int m = SpyNewMissionKuldetes;
    const KemKuldetesTipus& k = spyscr_kuldetes(m);
    // Without a mission, or without the target empire it calls for, there is nothing to work out
    // and the screen gets -1.
    if (m == 0 || (SpyNewMissionCelFaj == 0 && k.ElkapasEllenorzes)) {
        SpyNewMissionIdo = SpyNewMissionAr = SpyNewMissionEsely1 = SpyNewMissionEsely2 = -1;
    } else {
        SpyNewMissionIdo = SpyMissionDays(m, SpyNewMissionCel);
        SpyNewMissionAr = SpyMissionPrice(EN, m, SpyNewMissionCel);
        // The estimate draws on stream 0 for display only: every rules stream is put back afterwards, so this
        // peer's world stays the same as its partners'.
        uint32_t seeds[21];
        std::memcpy(seeds, RandSeed, sizeof seeds);
        const int32_t hanyadik = RndHanyadik, ossz = RndOsszEsely;
        SpyNewMissionEsely1 = KemEselySzamolas1(EN, AktKem, m, SpyNewMissionCelFaj, 1000, 0);
        std::memcpy(RandSeed, seeds, sizeof seeds);
        RndHanyadik = hanyadik;
        RndOsszEsely = ossz;
        SpyNewMissionEsely2 = KemEselySzamolas2(EN, AktKem, m, SpyNewMissionCelFaj);
    }
    SpyKellEselySzamolas = false;
}

int SpyDontes(int choice, int owner, int slot, int& kind) {
    // Choices 1 and 4 stand as they are. For 2 and 3 the captive may break away, and then the fate
    // differs from the choice.
    int fate = choice;
    if (choice == 2 || choice == 3) {
        // The escape try is this player's decision, sent in the command; it draws on stream 0 seeded from the
        // local generator and stream 0 is put back, so no peer's rules stream moves alone.
        const uint32_t regi = RandSeed[0];
        // Two 16-bit values are joined into one 32-bit seed.
        RandSeed[0] = uint32_t(presentation_random(65536)) << 16 | uint32_t(presentation_random(65536));
        fate = Spy_CaptorFate(choice, owner, slot);
        RandSeed[0] = regi;
    }
    static const int kinds[7] = {0, 13, 8, 9, 14, 10, 11};
    // The report kind by fate: 2 gives 8 and 5 gives 10, for instance. A fate outside 1 to 6 is
    // shown like fate 1.
    kind = fate >= 1 && fate <= 6 ? kinds[fate] : 13;
    return fate;
}

// The order matters: entry 0 plays when the dossier opens and entry 2 when it closes, as loaded
// into Spy_Hangok.
const char* const spy_sound_names[3] = {"screens/spy/screen08.wav", "screens/spy/screen21.wav", "screens/spy/scrn08ki.wav"};
