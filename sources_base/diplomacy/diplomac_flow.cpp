// The diplomacy screen's life cycle: entry, the frame, the drawing order and the exit with its closing
// animation. See diplomac_screen.h.
#include "sources_base/diplomacy/diplomac_menu.h"
#include "sources_base/diplomacy/diplomac_screen.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw3d/anim.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"

#include <cstdio>

// Opens, redraws and closes the diplomacy screen. Entry resets the shared screen state, loads
// texts and sounds, builds the menus and the 3D scene, and starts either folded up with an opening
// animation or already open. A redraw updates the scene first and then draws the menus recorded in
// MenuKirakottak. The exit may run more frames on this screen before it releases what entry
// loaded, so the teardown has to stay after the last of those frames.
void Diplomacy3DRemove(); // diplomac_view.cpp

namespace {

BrushTipus DiplomacyBrushok[1];

void df_hangok() {
    static const int hangero[3] = {100, 100, 100};
    HangTablaNevek(Dip_Hangok, 3, diplomacy_sound_names, hangero);
}

meshid df_gyerek(meshid* h, int n) {
    meshid c;
    if (!GetSubMeshid(h, &c, n)) return meshid();
    return c;
}

// Runs frames on this screen while the demo's closing mode lasts.
void df_demo_keretek(int cel) {
    DemoMode_Mode = 2;
    DemoMode_Init();
    AktKep = SCREEN_DIPLOMACY;
    const bool forced = ForceUpdateFrame;
    ForceUpdateFrame = true;
    // The 1000 rounds bound the wait if DemoMode_Mode never leaves 2.
    for (int i = 0; i < 1000 && DemoMode_Mode == 2; ++i) {
        UpdateFrame();
        FRISSITES();
    }
    ForceUpdateFrame = forced;
    AktKep = cel;
}

} // namespace

void Diplomacy_Belep() {
    dipELINDULT = false;
    DipVoltMarSzovegBeolvasva = false;
    // Row 0 starts at 0 and row 9 at -90; KirakMenu draws negative values as 0.
    for (int i = 0; i < 10; ++i)
        SzinallitoDesignTablazat[i] = -10 * i;
    Diplomacy_LoadTexts();
    MenuHanyVan = 0;
    df_hangok();
    InitSounds(Dip_Hangok, 3);
    dipKELLKINYITAS = !ScreenAnimacioNelkul(OldKep) && KELLKINYITASDEFAULT;
    AktBrushok = DiplomacyBrushok;
    // The Pre call must come first: it resets every menu, and the exchange call then reopens menu
    // 61 and places 21 to 36. Menu 50 is empty by now, so FeltoltMenupontok leaves the sixth main
    // entry without a list.
    FeltoltMenupontokPre();
    FeltoltMenupontokExchangeModePre();
    FeltoltMenupontok();

    Exchangemode = 0;
    PlayerSelected = PlayerSelectedOld = -1;
    Diplomacy_ClearDialogue();
    Csinaltmarvalamit = false;
    dipkeringeto = dipwireframe = 0;
    infotransp = mymstransp = thmstransp = 0;
    Atfordulas = 30;
    dipFrameValtozo = 0;
    dipAtvaneFordulva = 0;
    VanSajatSzoveg = VanMasikSzoveg = false;
    dipBECSUKAS = false;
    // With the animation the screen starts closed, with dipmozgato at 29 and the game time paused;
    // without it the values are those of a screen already open.
    if (dipKELLKINYITAS) {
        dipmozgato = 29;
        dipKINYITVA = false;
        fejetransp = 1;
        IdoPauseMertAtlepesAlattVan = true;
    } else {
        dipKINYITVA = true;
        dipmozgato = 0;
        fejetransp = 0;
    }
    Diplomacy3DInit();
    if (!dipKINYITVA) PlaySound(&Dip_Hangok[0]);
    if (SelfPlaying) {
        FRISSITES();
        DemoMode_Mode = 1;
        DemoMode_Init();
    }
    TutorialCheckEvent(40);
}

void Diplomacy_Kilep() {
    IdoPauseMertAtlepesAlattVan = true;
    dipKELLKINYITAS = KELLKINYITASDEFAULT;
    // AktKep already names the next screen here. It is kept because the closing frames need AktKep
    // set back to this screen, and it is restored after them.
    const int32_t cel = AktKep;
    if (dipKELLKINYITAS && !ScreenAnimacioNelkul(cel)) {
        if (SelfPlaying) {
            DemoMode_Mode = 2;
            DemoMode_Init();
        }
        AktKep = SCREEN_DIPLOMACY;
        dipBECSUKAS = true;
        meshid gyuruk = df_gyerek(&DipMainMesh, 1);
        for (int b : {0, 1, 2, 3, 7, 6, 5, 4}) {
            meshid h = df_gyerek(&gyuruk, b);
            UnhideObj(&h);
        }
        HideObj(&DipKozep);
        SetRelative(&DipMainMesh, true);
        RotateObj(&gyuruk, 0, 0, 0);
        PlaySound(&Dip_Hangok[1]);
        const bool forced = ForceUpdateFrame;
        ForceUpdateFrame = true;
        // The sub-tick closes the scene; the bound keeps a stalled clock from holding the exit for ever.
        for (int i = 0; i < 2000 && (SelfPlaying ? DemoMode_Mode == 2 : dipframe > 0); ++i) {
            UpdateFrame();
            FRISSITES();
        }
        ForceUpdateFrame = forced;
        AktKep = cel;
    }
    // This may still run frames on this screen, so it stays ahead of the freeing below.
    if (ScreenAnimacioNelkul(cel)) {
        GFX_ScreenKeepForOverlay(SCREEN_DIPLOMACY);
        if (SelfPlaying && cel == SCREEN_MESSAGES) df_demo_keretek(cel);
    }
    FreeAnim();
    Diplomacy_FreeTexts();
    DipDeInitFejFenyek();
    DeInitSounds(Dip_Hangok, 3);
    dipKINYITVA = false;
    dipBECSUKAS = false;
    IdoPauseMertAtlepesAlattVan = false;
    RemoveFader();
    GFX_AllandoRemove();
    Diplomacy3DRemove();
}

void Diplomacy_Main() {
    MostHanyPlayerVan = KigyujtPlayerek();
}

void Diplomacy_MouseInit() {
    MouseSzovegSzam = 0;
    MouseHanyasIkonKep = 0;
}

void Diplomacy_MouseInit2() {}

void GFX_Diplomacy() {
    MostHanyPlayerVan = KigyujtPlayerek();
    DiplomGfx2D_2();
    Diplomacy3DUpdate();
    // In pass 2 KirakMenu draws the texts and records nothing, so MenuKirakottak does not grow
    // while this loop walks it.
    MenuMelyikMenet = 2;
    WaitForDrawing();
    for (int i = 0; i < MenuHanyVan && i < 10; ++i)
        KirakMenu(MenuKirakottak[i]);
}

// The order matters: entry plays index 0 and the closing animation plays index 1.
const char* const diplomacy_sound_names[3] = {"screens/diplomac/screen13.wav", "screens/diplomac/screen20.wav",
                                                  "screens/diplomac/screen21.wav"};
