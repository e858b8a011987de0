// The research screen's flow and input: entry and exit, the selection model, the ring and the area buttons, the
// hot zones and the keys. See the header.
#include "sources_base/research/research_screen.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/story/story.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_new/qtv_bridge.h"

#include <algorithm>
#include <cstring>
#include <string>

// Runs the research screen from entry to exit: it prepares the selection, turns clicks and keys
// into actions and plays the closing animation. Mouse zones and keys end in the same functions,
// ResearchValasztTerulet for an area and ResearchStartStop or ResearchDoubleGomb for commands.
// Areas 1 to 5 sit on a rotating ring whose tables are turned together, while areas 6 to 12 have
// fixed buttons. A selection sets ResearchTerulet, ResearchMezo and ResearchTalalmany together,
// and Terulet_Akt remembers the slot per area. Research_Belep has to rebuild the ring before
// anything reads it. The last functions estimate remaining days and cost.
Hang Res_Hangok[4];
// In order: the opening animation is wanted, the closing animation is running, and a flag that is
// cleared on entry, exit and reset.
bool resKELLKINYITAS = false, resBECSUKAS = false, resELINDULT = false;
// Position of the opening and closing animation; Research_Kilep takes 0 or less as closed.
float resframe = 0;
int32_t ResearchElottiKep = 0, resKilepesHova = 0;
// Five parallel tables indexed by sector, with sector 0 at the front: zone key, area, button
// number, and the x and y of the line target. The area tables turn one way and the keys the other,
// so they are changed through rotate_table or reset as a set.
int32_t forgastabla[5], forgastabla2[5], forgastabla3[5], forgastabla4x[5], forgastabla4y[5];
const int32_t forgastablai[5] = {9, 16, 11, 5, 12};
// Sector 0 starts with area 3, so an unturned ring shows area 3 in front.
const int32_t forgastabla2i[5] = {3, 2, 4, 5, 1};
const int32_t forgastabla3i[5] = {100, 102, 103, 104, 105};
// The ring's frame and the frame it has to reach; a full circle is 50 frames, 10 per sector.
int32_t kezeloframe = 0, kezeloframeto = 0;
bool Balraforgat = false, ForgatasAlatt = false;
int32_t ResLastGombX = 0, ResLastGombY = 0;
// Whether the previous key event was a press. It keeps a held key from repeating a command.
bool ResElozoLenyomva = false;

namespace {

constexpr int TEXTS_RESEARCH_SCREEN = 4;
// The hit map: picture slot 88, "RESE_MSK.RAW".
constexpr int HIT_MAP = 88;
// The ring's zones in the order Forgotabla registers them against the sectors 0 to 4.
constexpr int ring_zones_in_order[5] = {9, 16, 11, 5, 12};
// The keys of the area cycle by the codes the key map gives them: Page Up one position earlier, Page Down one
// later. The D key arrives as its lower-case character; its virtual-key code is taken too.
constexpr int KOD_ELOZO = KEY_PAGE_UP, KOD_KOVETKEZO = KEY_PAGE_DOWN, KOD_D = 0x44;
// The areas' positions in the Page Up / Page Down cycle.
constexpr int cycle[12] = {10, 11, 3, 1, 5, 4, 2, 12, 6, 9, 7, 8};

// The button areas 6 to 12: button number and line target.
struct gomb_t {
    int32_t gomb, x, y;
};
// Indexed by area. Entries 0 to 5 stay zero, because the ring areas take button and target from
// the rotating tables.
constexpr gomb_t gombok[13] = {{},
                               {},
                               {},
                               {},
                               {},
                               {},
                               {301, 492, 370},
                               {303, 493, 456},
                               {302, 536, 414},
                               {304, 448, 409},
                               {1, 150, 370},
                               {3, 150, 458},
                               {106, 320, 411}};

bool terulet_research_screen(int a) {
    return a >= 1 && a <= 12;
}
bool helyi_birodalom_research_screen() {
    return EN >= 1 && EN <= 18;
}
bool szerkeszto_research_screen() {
    return DebugData[DEBUG_SCENEDIT] != 0;
}

// The local player's state of invention n (0 outside the tables).
int allapot_research_screen(int n) {
    return n >= 1 && n <= 192 && helyi_birodalom_research_screen() ? Talalmanyok[n].rProjectAllapot[EN] : 0;
}
// State 2 is the lowest the player can see. Area 2, slot 3 stands for invention 1 * 16 + 3 = 19.
bool lathato(int area, int slot) {
    return slot >= 1 && slot <= 16 && allapot_research_screen((area - 1) * 16 + slot) >= 2;
}

std::string text_research_screen(int group, int item) {
    return std::string(GetString(TEXTS_RESEARCH_SCREEN, group, item));
}

// Tooltip 0 registers the zone with an empty text; other numbers pick an item of text group 1.
void zone_research_screen(int n, int key, int x, int y, int w, int h, int tooltip, bool once) {
    Mouse_Szoveg_Set(n, key, x, y, w, h, tooltip > 0 ? text_research_screen(1, tooltip).c_str() : "", once,
                     1);
}

// The ring's zones (areas 3, 2, 4, 5 and 1) with the colour keys of the sectors their areas sit in: the rotated
// key table read in the zones' order gives each the key of its area's sector.
void gyuru_zonak() {
    for (int s = 0; s < 5; ++s)
        zone_research_screen(ring_zones_in_order[s], forgastabla[s], 10, 377, 55, 23, s + 1, true);
}

void set_hangok() {
    static const int hangero[4] = {70, 100, 100, 70};
    HangTablaNevek(Res_Hangok, 4, research_sound_names, hangero);
}

// The chosen invention can be started by the local player.
bool indithato() {
    // The same state and laboratory conditions as a start in ResearchStartStop, without the test
    // for a research already running.
    const int a = ResearchTalalmany;
    return allapot_research_screen(a) == 3 && (szerkeszto_research_screen() || LaborokElegendok(EN, a));
}

// The laboratory buildings by kind (physics, chemistry, biology): the building type whose output counts as that
// laboratory level, named by its invention.
constexpr int labor_epulet[4] = {0, 14, 15, 16};

// Why the chosen invention cannot start for want of laboratories, and what to build (or research first) for it;
// empty when its laboratories are enough. On the error line, whose field holds 52 characters.
std::string hianyzo_labor() {
    const int a = ResearchTalalmany;
    if (!helyi_birodalom_research_screen() || allapot_research_screen(a) != 3 || LaborokElegendok(EN, a)) return {};
    // Reports the first kind that falls short and stops there. With needs 3 and 2 against levels 1
    // and 0 the message speaks of the first kind; the second turns up once that one is met.
    for (int k = 1; k <= 3; ++k) {
        const int kell = Talalmanyok[a].rKutatasSzint[k], van = LaborSzint[EN][k];
        if (kell <= van) continue;
        const int t = EpuletekLeiro[labor_epulet[k]].Talalmany;
        const std::string epulet(Talalmanyok[t].rNev, strnlen(Talalmanyok[t].rNev, sizeof Talalmanyok[t].rNev));
        const std::string fajta = text_research_screen(4, 2 + k);
        // If the laboratory building itself is not developed yet, telling the player to build it
        // would not help, so another text is used.
        if (allapot_research_screen(t) != 5)
            return InfoFormaz(text_research_screen(4, 2).c_str(), {fajta.c_str(), kell, epulet.c_str()});
        std::string sor = InfoFormaz(text_research_screen(4, 1).c_str(), {fajta.c_str(), kell, van, epulet.c_str()});
        // The full sentence carries the present level as well; when it does not fit the 52
        // characters, a text without that level replaces it.
        if (sor.size() > 52) sor = InfoFormaz(text_research_screen(4, 6).c_str(), {fajta.c_str(), kell, epulet.c_str()});
        return sor;
    }
    return {};
}

void valaszt_gyuru(int area) {
    ResGombNew = true;
    ResearchTerulet = area;
    ResearchAktTeruletSorszam = Terulet_Melyik[area];
    // Has to come before GetInitialZpos below, as Forgotabla sets the ResMelyikGombot passed to
    // it.
    Forgotabla(area);
    ResearchMezo = Terulet_Akt[area];
    ResearchTalalmany = (area - 1) * 16 + ResearchMezo;
    GetInitialZpos(ResMelyikGombot);
}

// The counterpart of valaszt_gyuru for fixed buttons: the ring does not turn, so button and line
// target come straight from gombok.
void valaszt_gomb(int area) {
    ResMelyikGombot = gombok[area].gomb;
    ResGombNew = true;
    ResearchTerulet = area;
    ResearchAktTeruletSorszam = Terulet_Melyik[area];
    ResearchMezo = Terulet_Akt[area];
    ResearchTalalmany = (area - 1) * 16 + ResearchMezo;
    ResLastGombX = gombok[area].x;
    ResLastGombY = gombok[area].y;
    if (area == 12) GetInitialZpos(106);
}

// A slot key found a new slot.
void uj_mezo(int slot) {
    ResearchMezo = slot;
    ResearchTalalmany = (ResearchTerulet - 1) * 16 + slot;
    TalalmanyKivalasztva(slot);
}

// The ring as it starts: the tables from their copies, standing at frame 0.
void gyuru_alaphelyzet() {
    std::memcpy(forgastabla, forgastablai, sizeof forgastabla);
    std::memcpy(forgastabla2, forgastabla2i, sizeof forgastabla2);
    std::memcpy(forgastabla3, forgastabla3i, sizeof forgastabla3);
    std::fill(std::begin(forgastabla4x), std::end(forgastabla4x), 322);
    std::fill(std::begin(forgastabla4y), std::end(forgastabla4y), 353);
    kezeloframe = kezeloframeto = 0;
    ForgatasAlatt = false;
}

// Lets the closing loop of Research_Kilep end early. When the program is quitting it stops at
// once; in the self-playing demo it lasts as long as mode 2; otherwise the loop's own count of
// closed frames ends it.
bool bezaras_megy() {
    if (!qtv_running || KilepesKell) return false;
    if (SelfPlaying) return DemoMode_Mode == 2;
    return true;
}

void reset_research_screen() {
    HangTablaUres(Res_Hangok, 4);
    resKELLKINYITAS = resBECSUKAS = resELINDULT = false;
    resframe = 0;
    ResearchElottiKep = resKilepesHova = 0;
    gyuru_alaphelyzet();
    Balraforgat = false;
    ResLastGombX = ResLastGombY = 0;
    ResElozoLenyomva = false;
}

// Runs at start as well as on a reset, because the ring tables have no initial values and
// ResearchAtvaltTalalmanyra can read them before the screen was ever entered.
QTV_AT_START(reset_research_screen(), Legacy_RegisterReset(&reset_research_screen));

} // namespace

// --- Areas and the ring ------------------------------------------------------------------------------------------

void TT_SpaceShips() { valaszt_gyuru(1); }
void TT_Weapons() { valaszt_gyuru(2); }
void TT_Radars() { valaszt_gyuru(3); }
void TT_Shields() { valaszt_gyuru(4); }
void TT_Bombs() { valaszt_gyuru(5); }
void TT_CivilianBuildings() { valaszt_gomb(6); }
void TT_Research() { valaszt_gomb(7); }
void TT_MilitaryBuildings() { valaszt_gomb(8); }
void TT_PowerPlants() { valaszt_gomb(9); }
void TT_Tanks() { valaszt_gomb(10); }
void TT_TankTowers() { valaszt_gomb(11); }
void TT_SpecialInventions() { valaszt_gomb(12); }

// Entry 0 is empty because areas count from 1; a number outside 1 to 12 changes nothing.
void ResearchValasztTerulet(int area) {
    static void (*const tt[13])() = {nullptr,          TT_SpaceShips,       TT_Weapons, TT_Radars,
                                     TT_Shields,       TT_Bombs,            TT_CivilianBuildings,
                                     TT_Research,      TT_MilitaryBuildings, TT_PowerPlants,
                                     TT_Tanks,         TT_TankTowers,       TT_SpecialInventions};
    if (terulet_research_screen(area)) tt[area]();
}

// Moves the areas and their buttons n sectors up and the zone keys n places down. After one step
// from the start, area 3 sits in sector 1, and its zone 9 carries key 16, the key that belongs to
// that sector.
void rotate_table(int n) {
    for (int step = 0; step < n; ++step) {
        const int32_t elso = forgastabla[0];
        for (int i = 0; i < 4; ++i) forgastabla[i] = forgastabla[i + 1];
        forgastabla[4] = elso;
        for (int32_t* t : {forgastabla2, forgastabla3, forgastabla4x, forgastabla4y}) {
            const int32_t utolso = t[4];
            for (int i = 4; i > 0; --i) t[i] = t[i - 1];
            t[0] = utolso;
        }
    }
}

// Brings area b to sector 0. An area already in front, or one not on the ring, leaves p at 0: the
// ring stays put, though button and target are still set.
void Forgotabla(int b) {
    int p = 0;
    for (int s = 4; s >= 0; --s)
        if (forgastabla2[s] == b) {
            p = s;
            break;
        }
    // Sectors 1 and 2 are nearer by turning left, 3 and 4 by turning right.
    Balraforgat = p == 1 || p == 2;
    // Read before the rotation, which moves the entries of sector p to 0.
    ResMelyikGombot = forgastabla3[p];
    ResLastGombX = forgastabla4x[p];
    ResLastGombY = forgastabla4y[p];
    // The tables shift upwards, so 5 - p steps carry sector p to 0. For area 4 at the start p is
    // 2, and three steps turn 3, 2, 4, 5, 1 into 4, 5, 1, 3, 2.
    if (p != 0) rotate_table(5 - p);
    // The zones belong to the research screen. A selection made from another screen must not
    // overwrite the zones in use there; entry sets them up later.
    if (AktKep == SCREEN_RESEARCH) gyuru_zonak();
    // The target frame follows the same turn: p = 2 from frame 0 gives 50 - 20 = 30. It builds on
    // the previous target, not on the current frame, so a second selection during a turn still
    // ends on a sector.
    if (p != 0) kezeloframeto = (kezeloframeto + 50 - 10 * p) % 50;
    // Silent while the screen is opening, so the turn made by Research_Belep makes no sound.
    if (resKINYITVA) PlaySoundGlobal(0);
}

// Moves the area's remembered slot forward to the first visible invention. If slots 5 and 6 are
// hidden and 7 is visible, 5 becomes 7; with nothing visible from there to 16 it becomes -1, and
// the next call starts again at slot 1.
void IgazitTeruletAkt(int a) {
    if (!terulet_research_screen(a)) return;
    int s = Terulet_Akt[a] == -1 ? 1 : Terulet_Akt[a];
    if (s < 1) s = 1;
    while (s <= 16 && allapot_research_screen((a - 1) * 16 + s) <= 1)
        ++s;
    Terulet_Akt[a] = s > 16 ? -1 : s;
}

void ResearchAtvaltTalalmanyra(int n) {
    if (n < 1 || n > 192) return;
    // Inverse of (area - 1) * 16 + slot: 33 gives area 3, slot 1, and 48 gives area 3, slot 16.
    const int area = (n - 1) / 16 + 1, slot = (n - 1) % 16 + 1;
    ResUtolsoTerulet = ResearchTerulet;
    ResearchValasztTerulet(area);
    // Written after the area selection, which has just filled these with the area's remembered
    // slot.
    ResearchTalalmany = n;
    ResearchMezo = slot;
    Terulet_Akt[area] = slot;
    ResearchAktTeruletSorszam = Terulet_Melyik[area];
    // Away from the research screen no button animation may be left pending, and the front area is
    // stored so that the next entry turns the ring to it.
    if (AktKep != SCREEN_RESEARCH) {
        ResGombNew = false;
        ResearchOldForgato = forgastabla2[0];
    }
}

// --- Entry and exit ----------------------------------------------------------------------------------------------

void Research_Belep() {
    resELINDULT = false;
    Research_Talalmany_Megfogva = ResearchGombMegfogva = false;
    ResearchElottiKep = OldKep;
    set_hangok();
    InitSounds(Res_Hangok, 4);
    ResInitVonalkak();
    InitFaderDesignStruktura(&resf);

    // The button's look is taken from the empire's real state, which may have changed while the
    // screen was closed.
    Double_Lenyomva = helyi_birodalom_research_screen() && (KutatasSurgos[EN] & 1);
    AktBrushok = nullptr;

    resKELLKINYITAS = KELLKINYITASDEFAULT && !ScreenAnimacioNelkul(ResearchElottiKep);
    for (int k = 0; k < 3; ++k) GombocTransparencyk[k] = GombocTransparencykc[k] = 1;

    // The ring is rebuilt from its start order and then turned, so the stored front area is enough
    // to restore it. The button that Forgotabla picks is dropped afterwards, so entry animates
    // none.
    gyuru_alaphelyzet();
    Forgotabla(terulet_research_screen(ResearchOldForgato) ? ResearchOldForgato : 3);
    ResMelyikGombot = -1;

    // Start values 0 to -7 repeat for the second eight slots, so both halves of the list start
    // staggered in the same way.
    for (int k = 0; k < 16; ++k) maxhossz[k] = -float(k % 8);
    resBECSUKAS = false;
    AddZoom = ADDZOOMMAX;

    // Game time is held while the screen opens. Without the animation the screen counts as open
    // from the first frame.
    if (resKELLKINYITAS) {
        resKINYITVA = false;
        IdoPauseMertAtlepesAlattVan = true;
    } else {
        resKINYITVA = true;
    }

    // Must precede the loading below and the use as an index: after a reset the area is 0.
    if (!terulet_research_screen(ResearchTerulet)) ResearchTerulet = 3;
    Research3DInit();
    LoadTalalmanyVectorok(ResearchTerulet);
    if (resKINYITVA)
        InitKozepso();
    else
        HideObj(&FociMesh);

    // Clears a latch left from an earlier visit, so the start/stop button works on entry.
    ButtonPressed = false;
    ResearchAktTeruletSorszam = Terulet_Melyik[ResearchTerulet];
    ResearchMezo = Terulet_Akt[ResearchTerulet];
    ResearchTalalmany = (ResearchTerulet - 1) * 16 + ResearchMezo;
    TalalmanyDir = -1;
    ResUtolsoTerulet = ResearchTerulet;
    ResUtolsoTalalmany = 0;

    if (Double_Lenyomva) SetDoubleTexture();
    // Inventions may have become visible since the last visit, so the remembered slots of all
    // twelve areas are brought up to date.
    for (int a = 1; a <= 12; ++a) IgazitTeruletAkt(a);
    if (resKELLKINYITAS) PlaySound(&Res_Hangok[0]);
    if (SelfPlaying) {
        FRISSITES();
        DemoMode_Mode = 1;
        DemoMode_Init();
    }
}

void Research_Kilep() {
    IdoPauseMertAtlepesAlattVan = true;
    Research_Talalmany_Megfogva = ResearchGombMegfogva = false;
    resKELLKINYITAS = KELLKINYITASDEFAULT;
    // AktKep already names the destination here. It is set back to the research screen so that the
    // closing frames are still drawn and handled as this screen, and gets the destination again
    // after the loop.
    const int32_t cel = AktKep;
    if (resKELLKINYITAS && !ScreenAnimacioNelkul(cel)) {
        if (SelfPlaying) {
            DemoMode_Mode = 2;
            DemoMode_Init();
        }
        resKilepesHova = cel;
        AktKep = SCREEN_RESEARCH;
        resBECSUKAS = true;
        meshid resz;
        if (GetSubMeshid(&ResMainMesh, &resz, 13)) HideObj(&resz);
        if (GetSubMeshid(&ResMainMesh, &resz, 11)) UnhideObj(&resz);
        TalalmanyDir = 1;
        PlaySound(&Res_Hangok[3]);
        // The previous value is kept and restored, as the caller may have had the flag set
        // already.
        const bool forced = ForceUpdateFrame;
        ForceUpdateFrame = true;
        int nullanal = 0;
        while (bezaras_megy() && nullanal < 1) {
            // Sampled before the frame is drawn, so the loop runs one more frame after the
            // animation has reached its closed position.
            const bool zart = resframe <= 0;
            UpdateFrame();
            FRISSITES();
            if (zart && !SelfPlaying) ++nullanal;
        }
        ForceUpdateFrame = forced;
        AktKep = cel;
    }
    if (ScreenAnimacioNelkul(cel)) GFX_ScreenKeep(SCREEN_RESEARCH, 2);
    // Remembers the ring's front area, which can differ from ResearchTerulet when a button area is
    // chosen.
    ResearchOldForgato = forgastabla2[0];
    resOldalsoFenyekKi();
    DeInitSounds(Res_Hangok, 4);
    resKINYITVA = resBECSUKAS = resELINDULT = false;
    IdoPauseMertAtlepesAlattVan = false;
    resRemoveNullBoxes();
}

// --- Hot zones and per frame -------------------------------------------------------------------------------------

void Research_MouseInit() {
    MouseSzovegSzam = 25;
    MouseHanyasIkonKep = HIT_MAP;
    GetMouseKepAddr(HIT_MAP);
    zone_research_screen(1, 17, 10, 276, 80, 21, 6, true);
    zone_research_screen(3, 0, 9, 315, 80, 22, 7, true);
    zone_research_screen(4, 18, 10, 349, 73, 24, 8, true);
    // Pairs of zone and tooltip for the fixed buttons. They and the ring zones are given one and
    // the same rectangle, so their keys in the hit map tell them apart.
    static constexpr int gomb_zonak[7][2] = {{6, 9}, {7, 10}, {8, 11}, {10, 12}, {13, 13}, {14, 14}, {15, 15}};
    for (const auto& [z, tooltip] : gomb_zonak)
        zone_research_screen(z, z, 10, 377, 55, 23, tooltip, true);
    gyuru_zonak();
    zone_research_screen(17, 0, 0, 0, 30, 30, 0, false);
    zone_research_screen(18, 0, 175, 29, 298, 50, 16, true);
    // Rows of the left and right columns: zones 19 to 21 with tooltips 17 to 19, and 22 to 24 with
    // tooltips 20 to 22.
    for (int k = 0; k < 3; ++k) {
        static constexpr int y[3] = {189, 245, 297};
        zone_research_screen(19 + k, 0, 10, y[k], 55, 50, 17 + k, true);
        zone_research_screen(22 + k, 0, 575, y[k], 55, 50, 20 + k, true);
    }
    zone_research_screen(25, 0, 4, 16, 104, 46, 23, true);
}

void Research_MouseInit2() {
    const bool kutat = helyi_birodalom_research_screen() && ResearchAktFejlesztett[EN] > 0;
    Mouse_Szoveg_OnOff(3, kutat);
    // Switched off first, then the branches below switch on what applies, so nothing stays active
    // from the state before.
    Mouse_Szoveg_Off(17);
    Mouse_Szoveg_Off(25);
    Mouse_Szoveg_Off(1);
    Mouse_Szoveg_Off(2);
    if (!kutat) {
        // A visible invention that lacks laboratories takes the click too: it says what is missing.
        if (indithato() || !hianyzo_labor().empty()) {
            zone_research_screen(1, 17, 10, 276, 80, 21, 24, true);
            Mouse_Szoveg_On(1);
        }
    } else {
        // While a research runs, zone 1 stops it and zone 25 jumps to the running invention, so
        // both are on whatever is selected.
        zone_research_screen(1, 17, 10, 276, 80, 21, 24, true);
        Mouse_Szoveg_On(1);
        Mouse_Szoveg_On(25);
    }
    Mouse_Szoveg_OnOff(18, resKINYITVA && !resBECSUKAS);
    for (int k = 0; k < 3; ++k) {
        // Entry sets this value to 1; the six side zones take part once it has reached 0.
        const bool teljes = GombocTransparencyk[k] == 0;
        Mouse_Szoveg_OnOff(19 + k, teljes);
        Mouse_Szoveg_OnOff(22 + k, teljes);
    }
}

void Research_Main() {
    const int z = AktIkon2;
    // The missing laboratory is reported only on a fresh click on zone 1, with no command on its
    // way and no research running, because with one running the click means stop.
    const std::string hiany = z == 1 && !ButtonPressed && Mouse_Lenyom && !(helyi_birodalom_research_screen() &&
                                                                            ResearchAktFejlesztett[EN] > 0)
                                  ? hianyzo_labor()
                                  : std::string();
    if (!hiany.empty()) ScrollHibaUzenet(hiany.c_str());
    if (z == 1) ResearchStartStop();
    if (z == 4) ResearchDoubleGomb();
    if (z >= 5 && z <= 16 && !Mouse_Felenged) {
        // Area by zone number. For the ring zones it matches the start order: zones 9, 16, 11, 5
        // and 12 give areas 3, 2, 4, 5 and 1.
        static constexpr int area_of_zone[17] = {0, 0, 0, 0, 0, 5, 6, 9, 8, 3, 7, 4, 1, 12, 10, 11, 2};
        ResearchValasztTerulet(area_of_zone[z]);
    }
    // Counting a line as fully typed skips its typing effect, whatever the length of its text.
    if (z == 18)
        for (InfoSorTipus& sor : InfoSorok) sor.hossz = float(sizeof sor.szoveg);
    // With no research running the number is 0, which ResearchAtvaltTalalmanyra ignores.
    if (z == 25 && !ButtonPressed && helyi_birodalom_research_screen())
        ResearchAtvaltTalalmanyra(ResearchAktFejlesztett[EN]);
}

// --- Keys --------------------------------------------------------------------------------------------------------

void ResearchKeyboardHandler(int key, int, bool pressed) {
    // The old value is read before it is overwritten, and releases are recorded too; otherwise a
    // second separate press would look like a repeat.
    const bool elozo_lenyomva = ResElozoLenyomva;
    ResElozoLenyomva = pressed;
    if (!pressed || !terulet_research_screen(ResearchTerulet)) return;
    const int a = ResearchTerulet;
    const int s = Terulet_Akt[a];
    int uj = 0;
    switch (key) {
    case KEY_DOWN:
        // A slot of -1 means the area shows nothing, and none of the four arrow keys then moves.
        if (s == -1 || s >= 16) break;
        // Steps over hidden slots and runs on from 8 to 9, into the second column.
        for (int t = s + 1; t <= 16 && uj == 0; ++t)
            if (lathato(a, t)) uj = t;
        break;
    case KEY_UP:
        if (s <= 1) break;
        for (int t = s - 1; t >= 1 && uj == 0; --t)
            if (lathato(a, t)) uj = t;
        break;
    case KEY_RIGHT:
        // The slots form two columns of eight, so sideways is a step of 8: slot 3 leads to 11. If
        // that one is hidden the selection stays.
        if (s >= 1 && s <= 8 && lathato(a, s + 8)) uj = s + 8;
        break;
    case KEY_LEFT:
        if (s >= 9 && s <= 16 && lathato(a, s - 8)) uj = s - 8;
        break;
    case KEY_RETURN:
        // A held Return key would otherwise send a start and, once it is applied, a stop.
        if (!elozo_lenyomva) ResearchStartStop();
        break;
    case KOD_D:
    case 'd':
        if (!elozo_lenyomva) ResearchDoubleGomb();
        break;
    case KOD_ELOZO:
    case KOD_KOVETKEZO: {
        // The area stays fixed while a start or stop command is on its way.
        if (ButtonPressed) break;
        // Eleven steps forward are one step back in a cycle of 12, which avoids a negative
        // remainder. Page Up from position 0 gives 11, area 8; Page Down from position 2 gives 3,
        // area 1.
        const int lepes = key == KOD_ELOZO ? 11 : 1;
        const int hely = (std::clamp(ResearchAktTeruletSorszam, 0, 11) + lepes) % 12;
        ResearchValasztTerulet(cycle[hely]);
        break;
    }
    default: break;
    }
    if (uj != 0) uj_mezo(uj);
}

// --- Days and cost -----------------------------------------------------------------------------------------------

namespace {

// The points a tick adds for the local player, at least 1 and at most what remains, as the screen estimates it.
int utem(int a, double hatra) {
    const TalalmanyTipus& t = Talalmanyok[a];
    int tobblet = 0;
    for (int k = 1; k <= 3; ++k)
        if (t.rKutatasSzint[k] > 0) tobblet += std::max(0, LaborSzint[EN][k] - t.rKutatasSzint[k]);
    // Whole-number division, so this is coarser than the real tick: a surplus of 3 still gives 1,
    // and 7 gives 2.
    int rate = (5 + tobblet) / 5;
    if (KutatasSurgos[EN] & 1) rate *= 2;
    if (!MultiPlayerMode) rate = int(double(rate) * (100.0 + StoryAdat.ResearchBonus) / 100.0);
    if (double(rate) > hatra) rate = int(hatra);
    // Comes after the cut to what remains, so the result is at least 1 even with nothing left and
    // ResearchHatraNapok can divide by it.
    return std::max(rate, 1);
}

double hatralevo(int a) {
    const double need = double(TeljesKutatas(EN, a));
    // Progress may stand above the truncated need, so the difference is kept from going below 0.
    return std::max(0.0, need - double(Talalmanyok[a].rKutatasAktIdo[EN]));
}

} // namespace

int ResearchHatraNapok(int a) {
    if (a < 1 || a > 192 || !helyi_birodalom_research_screen()) return 0;
    const double hatra = hatralevo(a);
    // Counts 50 ticks to a day and rounds down at both divisions: 260 points at 2 a tick are 130
    // ticks, shown as 2 days.
    return int(hatra) / utem(a, hatra) / 50;
}

int ResearchHatraKoltseg(int a) {
    if (a < 1 || a > 192 || !helyi_birodalom_research_screen()) return 0;
    const int need = TeljesKutatas(EN, a);
    // A race factor of 0 makes the need 0; such an invention is free, and the division below would
    // fail.
    if (need <= 0) return 0;
    const double ar = double(Talalmanyok[a].rKutatasMoney) * FajSzorzo(FajSpeckoKutatasMoneySzorzo, PlayerFaj[EN]);
    // The price share of the points left: price 1000, need 200 and 150 left cost 750, or 1500 when
    // urgent, as in the tick's own payment.
    int cost = int(ar * hatralevo(a) / need);
    if (KutatasSurgos[EN] & 1) cost *= 2;
    return cost;
}

// The order is that of Res_Hangok and the volumes in set_hangok: entry plays sound 0 and exit
// plays sound 3.
const char* const research_sound_names[4] = {"screens/research/screen01.wav", "screens/research/screen17.wav",
                                                 "screens/research/scrn17h.wav", "screens/research/scrn01ki.wav"};
