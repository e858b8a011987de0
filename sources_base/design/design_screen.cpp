// The design screen's flow and input: entry and exit, the sub-tick animation, the design list, the menus, the hot
// zones, the pop-ups, the keys and the design commands. See the header.
#include "sources_base/design/design_screen.h"

#include "sources_base/design/design.h"
#include "sources_base/design/design_rules.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/help/help_screen.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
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

// The state of the opening and closing animation. desframe rises only while an opening is wanted
// and started but not finished, and falls while desBECSUKAS is set.
bool desKELLKINYITAS = true, desELINDULT = false, desKINYITVA = false, desBECSUKAS = false;
// Position of the animation: 0 is closed, 60 fully open.
float desframe = 0;
// The screen the player came from, and the one to go to once the closing animation has run.
int32_t DesignElottiKep = 0, desKilepesHova = 0;
// Design numbers in display order, from position 1 on. Entry 0 holds 0, meaning no design. Null
// until Design_UjraRendez has run.
int32_t* DesignRendezo = nullptr;
// AktTervMutato is a position in DesignRendezo and AktTerv the design number found there;
// des_valaszt sets both together. DesignTervKezdet is the number of positions scrolled off above
// the 15 visible rows.
int32_t AktHanyTerv = 0, AktTervMutato = 0, AktTerv = 0, DesignTervKezdet = 0;
// 0 while looking at the list, 1 for a new design, 2 for a redesign under a new name, 3 for a
// change of the selected design. The same number goes out as the mode of the design command.
int32_t DesignTervezesMod = 0;
// The working copy being edited. The design routines reach it as design -1, and the empire's own
// table stays untouched until the command is applied.
TervTipus DesignTervTervezett;
bool CanModify = false;
// The chosen slot, 1 to 12, or 0 for none.
int32_t DesignAktPod = 0;
bool DesigndSelectPodMode = false, DesigndSelectPodMode2 = false, DesigndSelectAlapMode = false,
     DesigndSelectDeleteMode = false, DesigndSelectRedesignOkMode = false;
// Shared by all the pop-ups of this screen: dSelected is what the mouse is over (an item, a hull
// or a menu row, depending on which is open; -1 for nothing), dSelectX and dSelectY the pop-up's
// corner.
int32_t dSelected = -1, dSelectX = 0, dSelectY = 0, dSelectM = 0;
// Brightness of each of the 15 visible list rows in percent. A negative value is a delay before
// the row begins to appear.
int32_t DesignSzinallitoDesignTablazat[15];
int32_t DesMelyikGombot = -1, DesMelyikGombotOld = -1;
bool DesGombNew = false;
int32_t AktAlap = -1, OldAlap = -1;
Hang Des_Hangok[4];
// The count buttons on the design picture (slot 19): minus and plus, enabled and disabled.
BrushTipus DesignBrushok[5] = {
    {},
    {0, 0, 0, 0, 20, 14, 0, 0, 0, 19, 0, 0, 0, 0},
    {20, 0, 0, 0, 20, 14, 0, 0, 0, 19, 0, 0, 0, 0},
    {0, 14, 0, 0, 20, 14, 0, 0, 0, 19, 0, 0, 0, 0},
    {20, 14, 0, 0, 20, 14, 0, 0, 0, 19, 0, 0, 0, 0},
};
int32_t DesignTervSorszam = 0;
bool DesignBarmiRarakhato = false;
// Set when the player returns from the messages, help or options screen that was opened from here.
bool desMessagesUtaniLegelsoBejoves = false;

namespace {

constexpr int DES_TEXTS = 5;
// The hit map: picture slot 95, "DES_MSK.RAW".
constexpr int DES_HIT_MAP = 95;
constexpr int DES_ZONAK = 86;

// Frame counters of the held count buttons: zone 31, zone 32, the decrease zones, the increase zones.
int32_t des_ismetles[4];

// Whether the local player is a real empire, 1 to 18. Without one there is no design table to
// show.
bool des_helyi() { return EN >= 1 && EN <= 18; }

// The selected design is only a number, which may be 0 or out of date. This checks it against both
// the designs in use and the entries allocated, and gives null instead of a bad pointer.
TervTipus* des_terv(int d) {
    if (!des_helyi() || !Tervek[EN] || d < 1 || d > OsszHanyTerv[EN] || d > OsszHanyTervLefoglalva[EN]) return nullptr;
    return &Tervek[EN][d];
}

// No design or a hull outside 0 to 24 becomes hull 0, so the result can index Alapok directly.
int des_alap(const TervTipus* t) { return t && t->tAlap >= 0 && t->tAlap <= 24 ? t->tAlap : 0; }
int des_faj(const TervTipus* t) { return t ? t->tEredetiTulaj : 0; }
bool des_slot(int s) { return s >= 1 && s <= 12; }

// The hull's invention has a fixed fit-out.
bool des_fix(const TervTipus* t) {
    // A hull whose invention number lies outside the table counts as not fixed.
    const int a = Alapok[des_alap(t)].aTalalmany;
    return a >= 0 && a <= 192 && (Talalmanyok[a].rHajotestFix & 1);
}
// Null, a fixed hull and a design flagged as unchangeable are all refused. The menu zones and the
// keys share this test.
bool des_modosithato(const TervTipus* t) { return t && !des_fix(t) && !t->tNemLehetModositani; }

int des_max_darab(const TervTipus* t, int s) {
    if (!t || !des_slot(s)) return 0;
    const int a = t->tPodTalalmany[s];
    if (a > 192) return 0; // not an item of the table
    // The smaller of the slot's and the item's limit: a slot for 5 with an item allowed 3 times
    // gives 3.
    return std::min(GetMaxRarakhato(t->tEredetiTulaj, des_alap(t), s), int(Talalmanyok[a].rMaxDarab));
}

std::string des_szoveg(int group, int item) { return std::string(GetString(DES_TEXTS, group, item)); }

// Tooltip 0 means no text. Any other number is an item of group 1 of the design texts.
void des_zone(int n, int key, int x, int y, int w, int h, int tooltip, bool once) {
    Mouse_Szoveg_Set(n, key, x, y, w, h, tooltip > 0 ? des_szoveg(1, tooltip).c_str() : "", once, 1);
}

void des_set_hangok() {
    // Volumes in the order of design_sound_names; the two lists must keep the same length and
    // order.
    static const int hangero[4] = {80, 66, 66, 69};
    HangTablaNevek(Des_Hangok, 4, design_sound_names, hangero);
}

void des_kattint() {
    // The zone handlers run on each frame the button is held, so the click sounds only on the
    // frame of the press.
    if (Mouse_Lenyom) PlaySoundGlobal(0);
}

// Recomputes the working copy, design -1. It has to follow each change of hull, item or count, as
// price and other derived fields are read from the record afterwards.
void des_ujraszamol() { TervUjraSzamol(EN, -1, false, true); }

void des_nev_bevitel(TervTipus* t) {
    if (!t) return;
    IOMode = true;
    // The name entry is shared by the whole program. This id marks it as belonging to this screen,
    // so that des_nev_bevitel_vege does not close an entry opened elsewhere.
    IOAzonosito = DESIGN_IO_AZONOSITO;
    IOString = t->tNev;
    IOMaxLen = 16;
    IOX = Kord3X;
    IOY = Kord2Y;
    IOCharSize = 2;
    IOColor = 2;
    // The cursor starts behind the last character. The length is bounded by the field in case the
    // name fills it without a terminator.
    IOKurzor = int32_t(strnlen(t->tNev, sizeof t->tNev));
    IOGombnyomasraTorles = true;
}

void des_nev_bevitel_vege() {
    if (IOMode && IOAzonosito == DESIGN_IO_AZONOSITO) IOMode = false;
}

void des_valaszt(int pozicio) {
    AktTervMutato = pozicio;
    // Position 0, a position past the list and a missing table all select design 0, for which
    // des_terv answers null.
    AktTerv = DesignRendezo && pozicio >= 0 && pozicio <= AktHanyTerv ? DesignRendezo[pozicio] : 0;
}

// Whether the closing loop of Design_Kilep may go on. It gives up when the program is stopping,
// and during self-play it lasts as long as DemoMode_Mode stays 2.
bool des_bezaras_megy() {
    if (!qtv_running || KilepesKell) return false;
    if (SelfPlaying) return DemoMode_Mode == 2;
    return true;
}

// The hulls the local player may start a design on: developed, not fixed.
bool des_uj_alap(int h) {
    const int a = Alapok[h].aTalalmany;
    return a >= 0 && a <= 192 && des_helyi() && Talalmanyok[a].rProjectAllapot[EN] >= 5 &&
           !(Talalmanyok[a].rHajotestFix & 1);
}

// Auto-repeat of a held count button: acts on the first frame and from the eighth on.
bool des_ismetel(int counter) {
    // The counter starts again with each press and then counts held frames: frame 1 acts, frames 2
    // to 7 do nothing, and from frame 8 on each frame acts. A single click thus changes the count
    // by one.
    int32_t& c = des_ismetles[counter];
    if (Mouse_Lenyom) c = 0;
    if (Mouse_Bal) ++c;
    return !Mouse_Felenged && (c == 1 || c > 7);
}

void des_darab(TervTipus* t, int s, bool novel) {
    if (!t || !des_slot(s)) return;
    uint8_t& n = t->tPodDarab[s];
    if (novel) {
        // The count stops at des_max_darab going up and at 0 going down, so the byte cannot wrap
        // round.
        if (n < des_max_darab(t, s)) ++n;
    } else if (n > 0) {
        --n;
    }
    des_ujraszamol();
    // Keeps the mouse held by this zone while the button is down, which lets the repeat go on.
    Mouse_Megfogva = true;
}

std::string des_elado_sor() {
    // The length of this text also decides how wide the clickable area of the sell pop-up is, see
    // des_eladas.
    return std::string(static_cast<const char*>(DesignTorlesValasztasNev[0])) +
           std::to_string(TervHajoinakCsokkentettAra(EN, 0, AktTerv));
}

// Puts the screen's state back to its start values, both at program start and at each registered
// reset. The DesignRendezo table itself is kept; with AktHanyTerv at 0 it counts as empty.
void des_reset() {
    HangTablaUres(Des_Hangok, 4);
    desKELLKINYITAS = true;
    desELINDULT = desKINYITVA = desBECSUKAS = false;
    desframe = 0;
    DesignElottiKep = desKilepesHova = 0;
    AktHanyTerv = AktTervMutato = AktTerv = DesignTervKezdet = 0;
    DesignTervezesMod = 0;
    DesignTervTervezett = {};
    CanModify = false;
    DesignAktPod = 0;
    DesigndSelectPodMode = DesigndSelectPodMode2 = DesigndSelectAlapMode = DesigndSelectDeleteMode = false;
    DesigndSelectRedesignOkMode = false;
    dSelected = -1;
    dSelectX = dSelectY = dSelectM = 0;
    // 100 is full brightness: the rows fade only after Design_Belep has given them their delays.
    std::fill(std::begin(DesignSzinallitoDesignTablazat), std::end(DesignSzinallitoDesignTablazat), 100);
    DesMelyikGombot = DesMelyikGombotOld = -1;
    DesGombNew = false;
    AktAlap = OldAlap = -1;
    DesignTervSorszam = 0;
    DesignBarmiRarakhato = false;
    desMessagesUtaniLegelsoBejoves = false;
    std::fill(std::begin(des_ismetles), std::end(des_ismetles), 0);
}

QTV_AT_START(des_reset(), Legacy_RegisterReset(&des_reset));

} // namespace

// The design on display: the working copy while editing, otherwise the selected one. In the second
// case it can be null, so callers have to check.
TervTipus* DesignMutatott() { return DesignTervezesMod ? &DesignTervTervezett : des_terv(AktTerv); }

// --- Entry and exit ----------------------------------------------------------------------------------------------

void Design_Belep() {
    // 1, 2.
    desELINDULT = false;
    DesignElottiKep = OldKep;
    // Coming from a screen without a transition the frame is open at once; otherwise the general
    // animation setting decides.
    desKELLKINYITAS = ScreenAnimacioNelkul(DesignElottiKep) ? false : KELLKINYITASDEFAULT;
    desKINYITVA = !desKELLKINYITAS;
    IdoPauseMertAtlepesAlattVan = !desKINYITVA;
    // 3.
    InitFaderDesignStruktura(&desf);
    // Staggers the rows: row r starts at -10 x r and gains 1 per tick, so row 3 stays dark for 30
    // ticks and row 14 is fully bright after 240.
    for (int r = 0; r < 15; ++r) DesignSzinallitoDesignTablazat[r] = -10 * r;
    des_set_hangok();
    InitSounds(Des_Hangok, 4);
    DesignGfxCallbackHordozo1 = DesignGfxCallbackHordozo2 = meshid();
    for (AktpodCuccokTipus& c : AktpodCuccai) c = AktpodCuccokTipus{};
    VannakBetoltveTalalmanyok = false;
    // 4.
    const int elotte = DesignElottiKep;
    // Returning from a screen that was opened from here keeps the former view and hull. Any other
    // arrival starts the camera afresh and zooms in.
    const bool vissza = (elotte == SCREEN_MESSAGES && MessagesElottiScreen == SCREEN_DESIGN) ||
                        (elotte == SCREEN_HELP && HelpElottiScreen == SCREEN_DESIGN) ||
                        (elotte == SCREEN_OPTIONS && OptionsElottiKep == SCREEN_DESIGN);
    if (vissza) {
        AddZoomDirDes = 0;
        AddZoomDes = ADDZOOMMAXDES;
        AktAlap = OldAlap;
        OldAlap = -1;
        desMessagesUtaniLegelsoBejoves = true;
    } else {
        des_xy = deskeringeto = deswireframe = 0;
        AddZoomDes = ADDZOOMMAXDES;
        AddZoomDirDes = -1;
        AktAlap = OldAlap = -1;
        desMessagesUtaniLegelsoBejoves = false;
    }
    // 5.
    InitAlapok2();
    PodLightIndex = 10000;
    SubZoom2Lecsokkentve = CanModify = false;
    SubZoom2Des = 0;
    VoltmarkijelolveEbbenaframeban = VoltPodEbbenaframeban = false;
    InitiateDelay = LEGELSOBEJOVES = desLenyomta = desBECSUKAS = DesignPodKiuritomod = false;
    NemkellTexturaCsere = false;
    SubZoomDes = 0;
    SubZoomDirDes = 0;
    DelayVar = 0;
    KivalasztottTalalmany = -1;
    DesMelyikGombot = DesMelyikGombotOld = -1;
    DesGombNew = false;
    SelectedPod = OldPod = -1;
    DesignAktPodListabolkivalasztott = -1;
    AktBrushok = DesignBrushok;
    DesignTervezesMod = 0;
    DesigndSelectPodMode = DesigndSelectPodMode2 = DesigndSelectAlapMode = DesigndSelectDeleteMode = false;
    DesigndSelectRedesignOkMode = false;
    DesignTervKezdet = 0;
    DesignAktPod = 0;
    // 6.
    Design_UjraRendez();
    // Designs may have gone since the last visit, so the remembered position is pulled back into
    // the list: position 12 of a list now 8 long becomes 8.
    des_valaszt(std::clamp(AktTervMutato, 0, AktHanyTerv));
    // With designs present but none chosen, the first one is shown.
    if (AktHanyTerv > 0 && AktTervMutato == 0) des_valaszt(1);
    // 7.
    Design3DInit();
    if (desKELLKINYITAS) PlaySound(&Des_Hangok[0]);
    // 8.
    if (SelfPlaying) {
        FRISSITES();
        DemoMode_Mode = 1;
        DemoMode_Init();
    }
}

void Design_Kilep() {
    // 1.
    IdoPauseMertAtlepesAlattVan = true;
    desKELLKINYITAS = KELLKINYITASDEFAULT;
    // The target is remembered because AktKep is set back to this screen below while the last
    // frames are drawn.
    const int32_t cel = AktKep;
    // The hull zooms out with the closing. The frame follows that zoom, so the picture kept for the messages, help
    // and options screens is drawn without it: one step of it brought the frame nearer the eye and cut its first
    // button at the screen's edge ("ew").
    if (!ScreenAnimacioNelkul(cel)) AddZoomDirDes = 1;
    // 2.
    if (desKELLKINYITAS && !ScreenAnimacioNelkul(cel)) {
        if (SelfPlaying) {
            DemoMode_Mode = 2;
            DemoMode_Init();
        }
        desKilepesHova = cel;
        // The ticks and drawing must still see this screen as the current one: FRISSIT_Design2
        // returns early for any other, and desframe would not reach 0.
        AktKep = SCREEN_DESIGN;
        desBECSUKAS = true;
        PlaySound(&Des_Hangok[3]);
        const bool forced = ForceUpdateFrame;
        ForceUpdateFrame = true;
        int nullanal = 0;
        // Draws and ticks here until the frame is shut, so the function returns only after the
        // animation. ForceUpdateFrame is set for that time and then put back to its earlier value.
        while (des_bezaras_megy() && nullanal < 2) {
            // Read before the drawing, so only frames drawn fully closed are counted. The second
            // of them releases the slot selection and ends the loop. In self-play nothing is
            // counted and des_bezaras_megy ends it.
            const bool zart = desframe <= 0;
            UpdateFrame();
            FRISSITES();
            if (zart && !SelfPlaying && ++nullanal == 2) UnjelolPod();
        }
        ForceUpdateFrame = forced;
        AktKep = cel;
    }
    // 3.
    if (ScreenAnimacioNelkul(cel)) {
        // Draws this screen once more as it stands and stores it with SaveScreen(2). AktKep and
        // both flags are changed for that frame only and restored before the picture is saved.
        const int32_t most = AktKep;
        AktKep = SCREEN_DESIGN;
        const bool forced = ForceUpdateFrame, elott = KilepesElott;
        ForceUpdateFrame = KilepesElott = true;
        UpdateFrameKept(2);
        ForceUpdateFrame = forced;
        KilepesElott = elott;
        AktKep = most;
        SaveScreen(2);
    } else {
        desOldalsoFenyekKi();
    }
    // 4.
    desGombAnyagVissza();
    // Design_MouseInit asked for the hit map on the way in; the picture, the sounds and the slot
    // lights are given back here.
    UnLoadKep(DES_HIT_MAP);
    DeInitSounds(Des_Hangok, 4);
    RemovePodLightok();
    FRISSITES_IGAZIT();
    IdoPauseMertAtlepesAlattVan = false;
    desKINYITVA = false;
    desBECSUKAS = false;
    desRemoveNullBoxes();
}

void FRISSIT_Design() {}

void FRISSIT_Design2() {
    // 1.
    if (InitiateDelay) DelayVar += 1.0f;
    if (AktKep != SCREEN_DESIGN) return;
    // 2.
    FaderDesignFrissito(&desf);
    deskeringeto += 0.0006f;
    des_xy += 0.02f;
    // The sine is squeezed into 0.75 to 1, so the transparency pulses gently without fading out.
    desatlatszosag = (std::sin(des_xy) + 1) / 8 + 0.75f;
    // 3.
    if (desKELLKINYITAS && !desBECSUKAS && desELINDULT && !desKINYITVA) desframe = std::min(desframe + 0.8f, 60.0f);
    // Closing is faster than opening: 60 / 1.2 = 50 ticks against 60 / 0.8 = 75.
    if (desKELLKINYITAS && desBECSUKAS) desframe = std::max(desframe - 1.2f, 0.0f);
    // 4.
    for (int32_t& f : DesignSzinallitoDesignTablazat) {
        // With animations switched off the rows are fully bright at once instead of counting up.
        if (!KELLKINYITASDEFAULT)
            f = 100;
        else if (f < 100)
            f = std::min(f + 1, 100);
    }
}

void DesignSetKiirStrSzorzo(int r) {
    // Rows outside the 15 visible ones have no fade entry and are written at full brightness.
    if (r >= 15 || r < 0) {
        KiirStrSzinSzorzo = 100;
        return;
    }
    // The negative start values are delays, not brightness, so they are shown as 0.
    KiirStrSzinSzorzo = std::max(DesignSzinallitoDesignTablazat[r], 0);
}

// Length of the scroll thumb in the 234 pixel track, in proportion to the 15 visible rows: 3510 is
// 234 x 15. A list of 30 gives 117; up to 15 designs the thumb fills the track.
int DesignCsuszkaMeret() { return AktHanyTerv > 15 ? 3510 / AktHanyTerv : 234; }

void GFX_Design() {
    // 1.
    GFX_DateMoneyScrollFade();
    Design3DUpdate();
    // 2.
    if (Mouse_Felenged) DesigndSelectPodMode2 = false;
    // 3.
    const int faj = des_faj(DesignMutatott());
    if (desKINYITVA && !desBECSUKAS) {
        // 4. The list's scroll bar.
        const int n = AktHanyTerv;
        const int csuszka = DesignCsuszkaMeret();
        // A full-length thumb means there is nothing to scroll. It also guards the division below:
        // with 16 designs the thumb is 219, so n - 15 is at least 1 in the other branch.
        if (csuszka > 233) {
            Mouse_Szoveg_Off(10);
        } else {
            // Offset of the thumb in the free part of the track: 30 designs scrolled by 5 give 5 x
            // 117 / 15 = 39 pixels. Scrolled to the end it is 117, which puts the thumb at the
            // bottom.
            const int eltolas = DesignTervKezdet * (234 - csuszka) / (n - 15);
            const int p = int(100 + 155 * (1 - desframe / 60)), q = int(30 + 225 * (1 - desframe / 60));
            FadeKerettelKerekit(CsuszkaX, CsuszkaY, 10, 234, 0, 54, 90, p, 0, 90, 130, q, false, 0, 0, 0, 0);
            FadeKerettelKerekit(CsuszkaX + 1, CsuszkaY + 1 + eltolas, 8, csuszka - 2, 0, 54, 90, p, 0, 90, 130, q,
                                false, 0, 0, 0, 0);
            Mouse_Szoveg_On(10);
        }
        // The slot panel is worked only while the frame stands open. During opening and closing
        // the other branch runs instead.
        PodKivalaszto(faj);
        CheckIfTalalmanyfolottvan();
    } else {
        // 5.
        PodElsotetito(faj);
    }
}

void NEWGAME_Design() {
    desKINYITVA = false;
    // The new-game reset in the slot rules blanks the slot type names, so they are read from the
    // text tables again here.
    PodTipusNevekBetolt();
}

// --- The list and the menus --------------------------------------------------------------------------------------

void Design_UjraRendez() {
    // Set to 0 first, so the early returns below leave an empty list rather than the count of the
    // former one.
    AktHanyTerv = 0;
    if (!des_helyi() || !Tervek[EN]) {
        AktTervMutato = 0;
        AktTerv = 0;
        return;
    }
    // The table follows the local player's design table, which may have grown since (or be another empire's).
    int kapacitas = 0;
    // Positions start at 1 and entry 0 is reserved, so the table needs one entry more than there
    // are designs. The 10 spare entries cover that.
    OldReallocate(&DesignRendezo, int(sizeof(int32_t)), &kapacitas, OsszHanyTerv[EN] + 10);
    if (!DesignRendezo) return;
    int n = 0;
    for (int d = 1; d <= OsszHanyTerv[EN] && d <= OsszHanyTervLefoglalva[EN]; ++d) {
        const TervTipus& t = Tervek[EN][d];
        // Deleted designs, those with a negative type, and hidden ones do not get a position. This
        // is why a position and a design number must not be mixed up.
        if (t.tTipus >= 0 && t.tLathato) DesignRendezo[++n] = d;
    }
    // Stable: designs on one hull keep their table order.
    for (int i = 2; i <= n; ++i) {
        const int32_t d = DesignRendezo[i];
        int j = i - 1;
        // Insertion sort by hull number. The strict comparison is what keeps equal hulls in order:
        // designs 1 to 4 on hulls 7, 5, 7, 5 end up as 2, 4, 1, 3.
        while (j >= 1 && Tervek[EN][DesignRendezo[j]].tAlap > Tervek[EN][d].tAlap) {
            DesignRendezo[j + 1] = DesignRendezo[j];
            --j;
        }
        DesignRendezo[j + 1] = d;
    }
    AktHanyTerv = n;
    DesignRendezo[0] = 0;
    if (n == 0) AktTervMutato = 0;
    // The position is kept, not the design: when an earlier design vanishes, the same position may
    // now show the next one.
    AktTerv = AktTervMutato >= 0 && AktTervMutato <= n ? DesignRendezo[AktTervMutato] : 0;
}

// The reverse of DesignRendezo: the position of design d, or 0 when it is not in the list.
int TervRendezoKeres(int d) {
    for (int p = 1; p <= AktHanyTerv && DesignRendezo; ++p)
        if (DesignRendezo[p] == d) return p;
    return 0;
}

// Back to looking at designs: slots can no longer be changed and the marked slot is released.
// DesignTervezesMod is left to the caller.
void SetFirstMenu() {
    CanModify = false;
    UnjelolPod();
}

// Goes over to editing. No slot may stay chosen from the design shown before, as its number could
// mean something else on another hull.
void SetSecondMenu() {
    CanModify = true;
    if (OldPod != -1) UnjelolPod();
    SelectedPod = OldPod = -1;
    DesignAktPod = 0;
}

void DesignENValtozott() {
    // Done even when another screen is showing, so the next entry starts with the first design of
    // the new empire.
    AktTervMutato = 1;
    if (AktKep != SCREEN_DESIGN) return;
    des_valaszt(AktHanyTerv >= 1 ? 1 : 0);
    const TervTipus* t = DesignMutatott();
    // The hull on display belongs to the former selection and has to be loaded anew.
    AktAlap = Alapok[des_alap(t)].aSzam;
    LoadAlapVektor(AktAlap);
}

// --- Hot zones ---------------------------------------------------------------------------------------------------

void Design_MouseInit() {
    MouseSzovegSzam = DES_ZONAK;
    MouseHanyasIkonKep = DES_HIT_MAP;
    GetMouseKepAddr(DES_HIT_MAP);
    // Zones 1 to 4 (viewing) and 5 to 8 (editing) lie on the same four buttons. Design_MouseInit2
    // switches on one group at a time.
    des_zone(1, 2, 0, 296, 66, 48, 1, false);
    des_zone(2, 3, 65, 295, 67, 49, 2, true);
    des_zone(3, 4, 0, 343, 66, 49, 3, true);
    des_zone(4, 5, 65, 343, 68, 50, 4, false);
    des_zone(5, 2, 0, 296, 66, 48, 5, false);
    des_zone(6, 3, 65, 295, 67, 49, 6, true);
    des_zone(7, 4, 0, 343, 66, 49, 7, true);
    des_zone(8, 5, 65, 343, 68, 50, 8, true);
    des_zone(9, 0, 5, 93, 123, 233, 9, false);
    des_zone(10, 0, CsuszkaX, CsuszkaY, 10, 234, 10, false);
    des_zone(84, 0, 498, 92, 138, 234, 11, false);
    des_zone(85, 0, 498, 92, 138, 234, 0, false);
    des_zone(86, 0, Kord3X - 3, Kord2Y - 3, 102, 14, 12, false);
    for (int i = 0; i < 16; ++i) {
        // Two count buttons per slot: zone 51 + 2 x i lowers and 52 + 2 x i raises slot i.
        // Design_Main turns the zone number back into the slot with the same formula, so the two
        // have to change together.
        des_zone(51 + 2 * i, 0, podkezdx + 85, podkezdy + 15 * i + 1, 20, 14, 13, false);
        des_zone(52 + 2 * i, 0, podkezdx + 110, podkezdy + 15 * i + 1, 20, 14, 14, false);
    }
    // The per-slot zones start switched off.
    Mouse_Szoveg_Off_Range(11, 82);
    Mouse_Szoveg_Off(85);
}

void Design_MouseInit2() {
    // 1.
    if (SubZoomDes != 0) {
        // While the view is zoomed into a slot the normal menus must not react.
        Mouse_Szoveg_Off_Range(1, 87);
        return;
    }
    // 2.
    const TervTipus* kivalasztott = des_terv(AktTerv);
    if (DesignTervezesMod) {
        Mouse_Szoveg_Off_Range(1, 4);
        Mouse_Szoveg_On_Range(5, 8);
        Mouse_Szoveg_Off(9);
        Mouse_Szoveg_Off(10);
    } else {
        Mouse_Szoveg_On(1);
        // Redesign, change and sell all need a selected design that may be modified. New stays
        // available whatever is selected.
        const bool lehet = AktHanyTerv > 0 && des_modosithato(kivalasztott);
        for (int z = 2; z <= 4; ++z) Mouse_Szoveg_OnOff(z, lehet);
        Mouse_Szoveg_Off_Range(5, 8);
        Mouse_Szoveg_On(9);
        Mouse_Szoveg_On(10);
    }
    // 3.
    const TervTipus* t = DesignMutatott();
    if (DesignTervezesMod) {
        // Both count zones are switched off first and set up again only when the view is at rest
        // and the chosen slot can hold more than one piece, since otherwise there is no count to
        // change.
        Mouse_Szoveg_Off(31);
        Mouse_Szoveg_Off(32);
        if (SubZoomDes == 0 && SubZoom2Des == 0 && AddZoomDes == 0 && des_slot(DesignAktPod) && CanModify && t &&
            des_max_darab(t, DesignAktPod) > 1) {
            des_zone(32, 1, 0, 0, 32, 9, 13, false);
            des_zone(31, 6, 0, 0, 32, 9, 14, false);
        }
        // Switches off the zones past the last slot of the hull: with 4 slots those are 35 to 50.
        const int tol = 31 + (t ? GetMaxPodok(t->tEredetiTulaj, des_alap(t)) : 0);
        if (tol <= 50) Mouse_Szoveg_Off_Range(tol, 50);
    } else {
        Mouse_Szoveg_Off_Range(31, 50);
    }
    // 4.
    if (desKINYITVA && !desBECSUKAS) Mouse_Szoveg_OnOff(84, t && GetMaxPodok(t->tEredetiTulaj, des_alap(t)) > 0);
    // 5.
    FrissitGombTexturak();
    Mouse_Szoveg_Off(12);
}

// --- Per frame ---------------------------------------------------------------------------------------------------

namespace {

// Zone 84: the slot panel and the item drop-down.
void des_slot_panel() {
    // The flow is press, hold, release: the press chooses the slot, holding moves over the
    // drop-down and keeps dSelected up to date, and the release applies it.
    TervTipus* t = DesignMutatott();
    if (!t) return;
    const int faj = t->tEredetiTulaj, alap = des_alap(t);
    des_kattint();
    // A new press forgets what an earlier pop-up had selected, as dSelected is shared.
    if (Mouse_Lenyom) dSelected = -1;
    // Applies the value found on an earlier frame, since the drop-down is searched only while the
    // button is down. -1 means the release was beside the list and changes nothing.
    if (Mouse_Felenged && dSelected != -1 && CanModify && des_slot(DesignAktPod)) {
        const int s = DesignAktPod;
        if (dSelected > 0) {
            const int a = dSelected;
            if (TalalmanyRarakhato(alap, a, s, 5, EN, faj)) {
                t->tPodTalalmany[s] = uint8_t(a);
                // A newly placed item starts with as many pieces as slot and item both allow,
                // limited to what the byte can hold.
                t->tPodDarab[s] =
                    uint8_t(std::clamp(std::min(GetMaxRarakhato(faj, alap, s), int(Talalmanyok[a].rMaxDarab)), 0, 255));
                if (a == 18 && Alapok[alap].aTalalmany == 5) TutorialCheckEvent(11);
                des_ujraszamol();
            }
        } else {
            // Item 0 at the drop-down means nothing mounted: item and count are cleared together.
            t->tPodTalalmany[s] = 0;
            t->tPodDarab[s] = 0;
            des_ujraszamol();
        }
        dSelected = -1;
    }
    const int podok = std::min(GetMaxPodok(faj, alap), 12);
    for (int s = 1; s <= podok; ++s) {
        const bool sorban = Mouse_x > podkezdx && Mouse_x < podkezdx + 115 && Mouse_y > podkezdy + 15 * s &&
                            Mouse_y <= podkezdy + 15 * s + 15;
        // While only looking, the slot follows the held mouse. While editing only the press
        // chooses it, otherwise moving down the open drop-down would change the slot underneath.
        if (!Mouse_Felenged && Mouse_Bal && (Mouse_Lenyom || !CanModify) && sorban) {
            DesignAktPod = s;
            if (CanModify) {
                DesigndSelectPodMode2 = true;
                Mouse_Megfogva = true;
            }
        }
    }
    // Leaves out the frame of the press, so a short click on a slot does not select an item by
    // accident.
    if (Mouse_Bal && Mouse_Megfogva && !Mouse_Lenyom && des_slot(DesignAktPod)) {
        const int s = DesignAktPod;
        dSelected = -1;
        int k = 0;
        // k counts only the accepted items, so the list has no gaps. The third accepted item for
        // slot 2 starts at podkezdy + 30 + 26 + 2. The drawing has to use the same test and row
        // height of 13.
        for (int a = 0; a <= 192; ++a) {
            if (!TalalmanyRarakhato(alap, a, s, 5, EN, faj)) continue;
            const int y0 = podkezdy + 15 * s + 13 * k + 2;
            if (Mouse_x > PodMode2x && Mouse_x < PodMode2x + 110 && Mouse_y >= y0 && Mouse_y < y0 + 13) dSelected = a;
            ++k;
        }
    }
}

// Zone 1: the hull pop-up of a new design.
void des_uj_terv() {
    des_kattint();
    DesMelyikGombot = 0;
    DesGombNew = true;
    if (Mouse_Felenged) {
        // The release acts on the hull the mouse was over on the frame before, as the search below
        // is not reached on this frame.
        if (dSelected > 0 && dSelected <= 24) {
            SetSecondMenu();
            DesignTervezesMod = 1;
            // The clearing must come before hull and race are set, and the recomputation after
            // them, because the slot layout is looked up with both.
            TervClear(EN, -1);
            DesignTervTervezett.tAlap = dSelected;
            DesignTervTervezett.tEredetiTulaj = int16_t(des_helyi() ? PlayerFaj[EN] : 0);
            des_ujraszamol();
            char nev[22];
            const int a = std::clamp(Alapok[dSelected].aTalalmany, 0, 192);
            // The invention's name is copied with its field size as the limit, so it need not be
            // terminated.
            std::snprintf(nev, sizeof nev, "%.*s", int(sizeof Talalmanyok[a].rNev), Talalmanyok[a].rNev);
            DesignElnevez(EN, nev, DesignTervTervezett.tNev);
            des_nev_bevitel(&DesignTervTervezett);
        } else {
            // A release on no hull starts nothing: say why, as a click on New otherwise does nothing to be seen.
            int hulls = 0;
            // With no hull ready message 1 is shown; with hulls on offer but none hit, message 2.
            for (int h = 1; h <= 24; ++h) hulls += des_uj_alap(h);
            ScrollHibaUzenet(des_szoveg(3, hulls == 0 ? 1 : 2).c_str());
        }
        DesigndSelectAlapMode = false;
        return;
    }
    // The place is fixed on the first frame only, so the list does not run away from the mouse. It
    // grows upwards from y = 366: 5 hulls start at 366 - 65 = 301.
    if (!DesigndSelectAlapMode) {
        int c = 0;
        for (int h = 1; h <= 24; ++h) c += des_uj_alap(h);
        dSelectX = Mouse_x + 12;
        dSelectY = 366 - 13 * c;
    }
    dSelected = -1;
    int k = 0;
    for (int h = 1; h <= 24; ++h) {
        if (!des_uj_alap(h)) continue;
        const int y0 = dSelectY + 13 * k;
        if (Mouse_x >= dSelectX && Mouse_x <= dSelectX + 120 && Mouse_y >= y0 && Mouse_y < y0 + 13) dSelected = h;
        ++k;
    }
    DesigndSelectAlapMode = true;
    Mouse_Megfogva = true;
}

// Zone 4: the sell pop-up.
void des_eladas() {
    des_kattint();
    DesMelyikGombot = 5;
    DesGombNew = true;
    if (Mouse_Felenged) {
        if (dSelected > 0) {
            // The only row gives mode 2, which sells, and place 0 takes in the units everywhere.
            int32_t d = AktTerv, mod = dSelected + 1, hely = 0;
            // The fields follow as pairs of size and address, closed by a 0. Nothing is sold here:
            // the command takes effect when the turn is replayed, for all peers alike.
            Multi_Send(MULTI_DESIGN_ELADAS, EN, 4, &d, 4, &mod, 4, &hely, 0);
        }
        DesigndSelectDeleteMode = false;
        Design_UjraRendez();
        return;
    }
    if (!DesigndSelectDeleteMode) {
        dSelectX = Mouse_x + 16;
        dSelectY = Mouse_y - 8;
    }
    dSelected = -1;
    const int hossz = int(des_elado_sor().size());
    // The clickable width is 6 pixels per character of the text, so the price with its digits is
    // covered too.
    if (Mouse_x >= dSelectX && Mouse_x <= dSelectX + 6 * hossz && Mouse_y >= dSelectY && Mouse_y < dSelectY + 13)
        dSelected = 1;
    DesigndSelectDeleteMode = true;
    Mouse_Megfogva = true;
}

// Zone 5 while changing a design: the confirmation pop-up with the refit price.
void des_modositas_ok() {
    des_kattint();
    DesMelyikGombot = 0;
    DesGombNew = true;
    // The refit cost below uses the price of the working copy, so it has to be up to date first.
    des_ujraszamol();
    const int n = HanyHajoVanATervbol(EN, 0, AktTerv);
    // Example: 4 units worth 300 together and a new price of 100 cost 2 x (4 x 100 - 300) = 200.
    // Without units the cost is 0.
    const int ar = TervAtalakitasAra(n, DesignTervTervezett.tAr, TervHajoinakAra(EN, 0, AktTerv));
    const TervTipus* kivalasztott = des_terv(AktTerv);
    const bool allomas = kivalasztott && kivalasztott->tUrbazis;
    // A refit that costs nothing is allowed even when the treasury is in debt.
    const bool eleg = MoneyMennyi(EN, 0) >= double(ar) || ar < 1;
    if (Mouse_Felenged) {
        // A station has a single row, the paid change. Other designs have two: row 1 sends the
        // change with the keep flag, row 2 is the paid one.
        if (dSelected == (allomas ? 1 : 2)) {
            // Without the money the release only closes the pop-up, and the editing goes on.
            if (eleg) DesignTervezesOk(false);
        } else if (dSelected == 1) {
            DesignTervezesOk(true);
        }
        DesigndSelectRedesignOkMode = false;
        return;
    }
    const std::string ar_sor =
        std::string(static_cast<const char*>(DesignModifyOkValasztasNev[eleg ? 1 : 2])) + " - $" + std::to_string(ar);
    int m = int(ar_sor.size());
    if (!allomas) m = std::max(m, int(DesignModifyOkValasztasNev[0].GetLength()));
    if (!DesigndSelectRedesignOkMode) {
        // Keeps the pop-up on the screen at 8 pixels per character: a text of 20 characters starts
        // at 468 at the latest.
        dSelectX = std::min(Mouse_x + 12, 628 - 8 * m);
        // The paid row lands at the same height in both cases: row 2 of the long form is at
        // Mouse_y - 34 + 15, the station's only row at Mouse_y - 19.
        dSelectY = Mouse_y - 34 + (allomas ? 15 : 0);
    }
    dSelected = -1;
    for (int sor = 1; sor <= (allomas ? 1 : 2); ++sor) {
        const int y0 = dSelectY + 15 * sor - 15;
        if (Mouse_x >= dSelectX && Mouse_x <= dSelectX + 8 * m && Mouse_y >= y0 && Mouse_y < y0 + 15) dSelected = sor;
    }
    DesigndSelectRedesignOkMode = true;
    Mouse_Megfogva = true;
}

void des_lista() {
    if (Mouse_Lenyom) {
        PlaySoundGlobal(0);
        PlaySound(&Des_Hangok[2]);
    }
    // Rows are 15 pixels high: 32 pixels below Kord1Y with 10 rows scrolled off gives 37 / 15 = 2,
    // thus position 13. The limits below hold it to the visible rows and the list, and an empty
    // list ends at 0.
    int sor = (Mouse_y - Kord1Y + 5) / 15 + DesignTervKezdet + 1;
    sor = std::max(sor, DesignTervKezdet + 1);
    sor = std::min(sor, AktHanyTerv);
    sor = std::min(sor, DesignTervKezdet + 15);
    des_valaszt(std::max(sor, 0));
    Mouse_Megfogva = true;
}

void des_csuszka() {
    const int n = AktHanyTerv;
    if (n > 15) {
        const int csuszka = 3585 / n;
        // Centres the thumb on the mouse and rounds to the nearest row by adding half the divisor.
        // With 30 designs the thumb is 119, and moving it through the 120 free pixels runs from 0
        // to 15. Above 15 designs the thumb is at most 224, so the divisor cannot be 0.
        const int kezdet = ((Mouse_y - 34 - csuszka / 2) * (n - 15) + (239 - csuszka) / 2) / (239 - csuszka);
        DesignTervKezdet = std::clamp(kezdet, 0, n - 15);
    } else {
        DesignTervKezdet = 0;
    }
    // Scrolling takes the selection along, so it stays among the visible rows. In an empty list
    // the next line brings it to 0.
    const int poz = std::clamp(AktTervMutato, DesignTervKezdet + 1, DesignTervKezdet + 15);
    des_valaszt(std::min(poz, n));
    Mouse_Megfogva = true;
}

} // namespace

void Design_Main() {
    const int z = AktIkon2;
    // 1.
    const int32_t elozo = AktTerv;
    DesignPodKiuritomod = false;
    // 2.
    if (z == 84 && desKINYITVA && !desBECSUKAS && SubZoomDes == 0) des_slot_panel();
    // 3.
    if (z == 1 && (Mouse_Lenyom || DesigndSelectAlapMode)) des_uj_terv();
    // 4.
    if (z == 2) RedesignPlan();
    if (z == 3) ModifyPlan();
    // 5.
    if (z == 4 && !TutorialPaused && (Mouse_Lenyom || DesigndSelectDeleteMode)) des_eladas();
    // 6.
    if (z == 5 && SubZoomDes == 0) {
        // A change of an existing design may cost money, so it first opens the confirmation. New
        // designs and redesigns are accepted with the press.
        if (DesignTervezesMod == 3) {
            if (Mouse_Lenyom || DesigndSelectRedesignOkMode) des_modositas_ok();
        } else if (Mouse_Lenyom && DesignTervezesMod) {
            des_kattint();
            DesMelyikGombot = 0;
            DesGombNew = true;
            des_ujraszamol();
            if (AktAlap == 6)
                for (int s = 1; s <= std::min(int(DesignTervTervezett.tHanyPod), 12); ++s)
                    if (DesignTervTervezett.tPodTalalmany[s] != 0) TutorialCheckEvent(12);
            DesignTervezesOk(false);
            // Accepting brings back the viewing menu, whose New button lies on the same spot, so
            // the button must be released before it counts again.
            Mouse_FelengedesMegvar = true;
        }
    }
    // 7.
    if (z == 6) DesignCancel();
    // 8.
    if (z == 7) {
        des_kattint();
        DesMelyikGombot = 4;
        DesGombNew = true;
        // Works on the copy only; the player can still cancel.
        TervAutoDesign(EN, -1, 0);
        des_ujraszamol();
    }
    // 9.
    if (z == 8) {
        des_kattint();
        DesMelyikGombot = 5;
        DesGombNew = true;
        TervClear(EN, -1);
        des_ujraszamol();
    }
    // 10.
    if (z == 9 && Mouse_Bal && !Mouse_Felenged && (Mouse_Lenyom || Mouse_Megfogva)) des_lista();
    // 11.
    if (z == 10 && (Mouse_Lenyom || Mouse_Megfogva)) des_csuszka();
    // 12.
    if ((z == 31 || z == 32) && SubZoomDes == 0 && SubZoom2Des == 0 && AddZoomDes == 0 && des_slot(DesignAktPod)) {
        des_kattint();
        // Mind the direction: here the lower zone number raises the count, while in the pairs from
        // 51 on the lower one decreases it.
        const bool novel = z == 31;
        if (des_ismetel(novel ? 0 : 1)) {
            DesMelyikGombot = novel ? 2 : 1;
            DesGombNew = true;
            des_darab(DesignMutatott(), DesignAktPod, novel);
        }
    }
    // 13.
    if (z >= 51 && z <= 82 && DesignTervezesMod) {
        des_kattint();
        // Zones 51 and 52 give slot 0, and the last pairs lie beyond slot 12. des_darab ignores
        // those, so no test is needed here.
        const int s = (z - 51) / 2;
        const bool novel = (z - 51) % 2 == 1;
        if (des_ismetel(novel ? 3 : 2)) des_darab(&DesignTervTervezett, s, novel);
    }
    // 14.
    if (z == 86 && Mouse_Lenyom) des_nev_bevitel(DesignMutatott());
    // 15.
    if (DesignTervKezdet >= AktTervMutato) DesignTervKezdet = AktTervMutato - 1;
    // Together with the line above this keeps the selection within positions start + 1 to start +
    // 15: position 20 with start 0 scrolls to 5, which shows 6 to 20.
    if (AktTervMutato >= DesignTervKezdet + 15) DesignTervKezdet = AktTervMutato - 15;
    // With nothing selected the first test has made the start -1.
    DesignTervKezdet = std::max(DesignTervKezdet, 0);
    if (AktTerv != elozo) {
        // A slot number chosen on the former design means nothing on the new one.
        DesignAktPod = 0;
        NemkellTexturaCsere = true;
    }
}

// --- Editing -----------------------------------------------------------------------------------------------------

void DesignVerzioNoveles(char* nev, int meret) {
    // Raises a version number at the end of a name: "Falcon v9" becomes "Falcon v10".
    const int len = int(strnlen(nev, size_t(meret)));
    int i = len;
    while (i > 0 && nev[i - 1] >= '0' && nev[i - 1] <= '9') --i;
    // Only digits directly behind a v or V count, and the letter may not be the first character:
    // "Falcon 9" and "v3" stay as they are.
    if (i == len || i < 2 || (nev[i - 1] != 'v' && nev[i - 1] != 'V')) return;
    if (len - i > 9) return; // more digits than a number holds
    const long n = std::strtol(nev + i, nullptr, 10);
    if (n == 0) return;
    char uj[64];
    // Rebuilt in a second buffer, since snprintf must not read from the text it is writing. The
    // letter comes out small and leading zeros go: "X V007" becomes "X v8".
    std::snprintf(uj, sizeof uj, "%.*sv%ld", i - 1, nev, n + 1);
    // A name that has grown too long is cut at 21 characters, at the cost of its last digits.
    std::snprintf(nev, size_t(std::min(meret, 22)), "%s", uj);
}

void RedesignPlan() {
    des_kattint();
    DesMelyikGombot = 3;
    DesGombNew = true;
    SetSecondMenu();
    DesignTervezesMod = 2;
    // The fields and the name of the copy are needed below, so it is taken before the naming. The
    // selected design itself is not changed.
    TervCopy(EN, AktTerv, -1);
    char alap[22];
    // DesignElnevez writes its result into the working copy's name, so the old name is handed over
    // from a buffer of its own, with a forced terminator.
    std::memcpy(alap, DesignTervTervezett.tNev, sizeof alap);
    alap[21] = 0;
    DesignElnevez(EN, alap, DesignTervTervezett.tNev);
    des_nev_bevitel(&DesignTervTervezett);
}

void ModifyPlan() {
    des_kattint();
    DesignTervezesMod = 3;
    TervCopy(EN, AktTerv, -1);
    SetSecondMenu();
    DesMelyikGombot = 4;
    DesGombNew = true;
    // A change keeps the name and raises its version instead of asking for a new one, so no name
    // entry is opened here.
    DesignVerzioNoveles(DesignTervTervezett.tNev, sizeof DesignTervTervezett.tNev);
    // The input line gets the raised name too, so that it does not hold on to an older text.
    IOString = DesignTervTervezett.tNev;
}

void DesignCancel() {
    des_kattint();
    des_ujraszamol();
    DesMelyikGombot = 3;
    DesGombNew = true;
    SetFirstMenu();
    // The working copy is simply abandoned. No command has been sent, so there is nothing to take
    // back.
    DesignTervezesMod = 0;
    DesignAktPod = 0;
    Design_UjraRendez();
    des_nev_bevitel_vege();
}

void DesignTervezesOk(bool keep) {
    // 1.
    SetFirstMenu();
    // The record goes out as it stands, so its derived fields must match the final fit-out.
    des_ujraszamol();
    // 2.
    if (!DesignTervezesMod) return;
    // 3, 4.
    if (!(DesignTervezesMod == 2 && TervEqual(EN, AktTerv, -1))) {
        // Reached unless a redesign turned out equal to its origin; such a copy would only double
        // the design and is dropped without a command.
        TervClearEmpty(EN, -1);
        int32_t mod = DesignTervezesMod, d = AktTerv;
        uint8_t megtart = keep ? 1 : 0;
        // MULTIGET_Design drops a record with a field of another size, so the order and sizes here
        // have to match what it expects. The new design appears in the list only after the replay.
        Multi_Send(MULTI_DESIGN_TERV, EN, 4, &mod, 4, &d, int(sizeof(TervTipus)), &DesignTervTervezett, 1, &megtart, 0);
    }
    // 5.
    DesignTervezesMod = 0;
}

// --- Keys --------------------------------------------------------------------------------------------------------

void DesignKeyboardHandler(int key, int ch, bool down) {
    if (!down) return;
    const TervTipus* t = DesignMutatott();
    // The same condition as for the menu zones, so the keys cannot start an edit that the buttons
    // refuse.
    const bool indithato = !DesignTervezesMod && AktHanyTerv > 0 && des_modosithato(t);
    if (key == KEY_UP && AktTervMutato > 1) {
        --AktTervMutato;
        // Scrolls just far enough to show the new position as the top row.
        if (DesignTervKezdet >= AktTervMutato) DesignTervKezdet = AktTervMutato - 1;
        des_valaszt(AktTervMutato);
    } else if (key == KEY_DOWN && AktTervMutato < AktHanyTerv) {
        ++AktTervMutato;
        // The selection moves by one, so one row of scrolling is enough to keep it as the bottom
        // row.
        if (DesignTervKezdet + 15 < AktTervMutato) ++DesignTervKezdet;
        des_valaszt(AktTervMutato);
    } else if (key == 0 && ch == 'r') {
        if (indithato) RedesignPlan();
    } else if (key == KEY_RETURN) {
        if (indithato) ModifyPlan();
    } else if (key == KEY_ESCAPE) {
        // Escape does nothing here while only looking at the list.
        if (DesignTervezesMod) DesignCancel();
    }
}

void DesignKeyboardEscPressed() {
    if (DesignTervezesMod) {
        // The zoom into a slot is turned back before the edit is dropped. With an item still
        // chosen and the zoom complete, SubZoom2Des is set instead.
        if (SubZoomDirDes == 1 && KivalasztottTalalmany == -1) {
            SubZoomDirDes = -1;
        } else if (SubZoomDirDes == 1 && SubZoom2Des == 0 && SubZoomDes == 1000) {
            SubZoom2Des = 1000;
        }
        InitiateDelay = false;
        RemoveHozzavaloTalalmanyok();
        DesigndSelectPodMode2 = false;
        // Ends the edit like the Cancel button. The delay, the required inventions and the
        // drop-down belong to the edit and are cleared before it.
        DesignCancel();
        DeleteMenus();
    }
    // Outside the edit as well, since a name can be under entry while only looking at a design.
    des_nev_bevitel_vege();
}

// Enter only finishes the typing; the design itself is accepted with its own button.
void DesignEntertNyomott() { des_nev_bevitel_vege(); }

// The index is fixed by use: 0 sounds at the opening, 2 at a click in the list, 3 at the closing.
const char* const design_sound_names[4] = {"screens/design/screen21.wav", "screens/design/be1.wav",
                                               "screens/design/ki1.wav", "screens/design/screen23.wav"};
