// The messages screen's life cycle, scene, opening and closing animation, clips, ambient sounds and sub-tick
// step. See the header.
#include "sources_base/messages/messages_screen.h"

#include "kxlib/stdh/clock.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/help/help_screen.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/soundenginemain.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_new/cutscene.h"
#include "sources_new/qtv_bridge.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Takes the screen from entering to leaving and keeps scene, clips and sounds in step with one
// number, mesframe. FRISSIT_Messages2 raises it from 0 to 15 to unfold the console and on to 30
// once a message is open; Messages3DUpdate poses the mesh by it, and at 30 swaps the mesh for a
// saved picture. AnimAkt orders the clips: 0 speaking, 1 waiting, 2 closing. Messages_Kilep runs
// its own frame loop to fold the console before it releases sounds and callbacks, so entering and
// leaving must come in pairs.
float mesframe = 0;
// mesKELLKINYITAS asks for the folding animation at both ends, mesKINYITVA says frame 15 has been
// reached, KELLKINYITAS2 allows the second phase up to 30, and mesBECSUKAS marks closing.
// ELINDULT1 holds the animation back until the scene has been updated once.
bool mesKELLKINYITAS = false, mesKINYITVA = false, KELLKINYITAS2 = false, mesBECSUKAS = false, ELINDULT1 = false;
// Set for a single frame when mesframe reaches 30: that frame is drawn without texts, saved, and
// the flag cleared.
bool MessagesKellKepMentes = false;
int32_t MessagesElottiScreen = 0;
bool MessagesOldIdoPause = false;
int32_t AnimAkt = 0;
bool MesHangIndult = false, Translating = false;
// The button is named by its child number in the console mesh, 0 or 3, with -1 for none pressed
// yet.
int32_t MesMelyikGomb = -1, MesMelyikGombOld = -1, MesGombFrame = 0;
bool MesGombFrameCsokkent = false, MesGombNew = false;
// LenyomasValtozo paces the repeat of the list arrows; MessagesGyorsito thins out the slower
// checks in FRISSIT_Messages2.
int32_t LenyomasValtozo = 0, MessagesGyorsito = 0;
bool MessagesMostKell = false;
int32_t SkipAll = 0;
Hang Mes_Hangok[MES_HANGOK];
// Indexed by MesFajOverride, then by clip: column 0 runs while the message is spoken, column 1
// while it waits for the player.
const char* const RandomUzenetTablazat[15][2] = {
    {"", ""},
    {"misc/race_01_loop.bik", "misc/race_01_wait.bik"},
    {"misc/race_02_loop.bik", "misc/race_02_wait.bik"},
    {"misc/race_03_loop.bik", "misc/race_03_wait.bik"},
    {"misc/race_04_loop.bik", "misc/race_04_wait.bik"},
    {"misc/race_05_loop.bik", "misc/race_05_wait.bik"},
    {"misc/race_06_loop.bik", "misc/race_06_wait.bik"},
    {"misc/race_07_loop.bik", "misc/race_07_wait.bik"},
    {"misc/race_08_loop.bik", "misc/race_08_wait.bik"},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"misc/scorpus_loop.bik", "misc/scorpus_wait.bik"},
    {"misc/b5_loop.bik", "misc/b5_wait.bik"},
};
meshid MesMainMesh;
lightid Mes_MainLight1, Mes_MainLight2, Mes_MainLight3, Mes_MainLight4;
textureDescriptor_* interlacetexture = nullptr;
// Texture coordinates of the striped overlay's two corners, adjustable by keys in debug mode.
// mes_reset repeats the values.
float lmin = -0.0049f, lmax = 1.4649f;
float meskeringeto = 0;
meshid MessagesGfxCallbackHordozo1, MessagesGfxCallbackHordozo2, MessagesGfxCallbackHordozo3;

namespace {

// The screen draws no brushes of its own.
BrushTipus MessagesBrushok[1];

// Carrier i draws through callback i, so both arrays must keep the same order.
meshid* const mes_carriers[3] = {&MessagesGfxCallbackHordozo1, &MessagesGfxCallbackHordozo2,
                                 &MessagesGfxCallbackHordozo3};
void (*const mes_callbacks[3])() = {MessagesGfx2D_1, MessagesGfx2D_2, MessagesGfx2D_3};

// Row, file, loop and volume of the sound table.
struct mes_hang_t {
    const char* name;
    bool loop;
    int volume;
};
// The order is relied on by number: rows 0 to 2 are the screen's own sounds, and MesAlienHangSor
// returns rows from 3 to 18. Inserting a row means changing the constants below and that switch.
constexpr mes_hang_t mes_hang_tabla[MES_HANGOK] = {
    {"screens/messages/screen23.wav", false, 69},      {"screens/messages/scrn23ki.wav", false, 72},
    {"screens/messages/messages-end.wav", false, 50},  {"alienhangok/Alien-B5.wav", true, 100},
    {"alienhangok/Alien-Dyno.wav", true, 100},         {"alienhangok/Alien-Lamer.wav", true, 100},
    {"alienhangok/Alien-Nuclear.wav", true, 100},      {"alienhangok/Alien-Pirate-1.wav", true, 100},
    {"alienhangok/Alien-Pirate-2.wav", true, 100},     {"alienhangok/Alien-Scorpus.wav", true, 100},
    {"alienhangok/Alien-Trader1.wav", true, 80},       {"alienhangok/Alien-Tremor.wav", true, 100},
    {"alienhangok/Alien-UFO.wav", true, 100},          {"alienhangok/Alien-Worm.wav", true, 100},
    {"alienhangok/Alien-Human-Male.wav", true, 80},    {"alienhangok/Alien-Human-Fema.wav", true, 100},
    {"alienhangok/Alien-Brutal.wav", true, 100},       {"alienhangok/Alien-Shinari.wav", true, 100},
    {"alienhangok/Alien-Zaul.wav", true, 90},
};
constexpr int MES_HANG_NYITAS = 0, MES_HANG_ZARAS = 1, MES_HANG_VEGE = 2;
constexpr int MES_ALIEN_ELSO = 3, MES_ALIEN_UTOLSO = 18;

// Whether the side lights exist.
bool mes_oldalso_fenyek = false;

// Three colour bytes in their stored order as the engine's colour word.
SZINTYPE mes_szin(int b0, int b1, int b2) { return SZINTYPE(b0) | SZINTYPE(b1) << 8 | SZINTYPE(b2) << 16; }

// The red value lands in the lowest byte and blue in the third, whatever the name suggests: (255,
// 255, 125, 125) gives 0xFF7D7DFF. Values outside 0 to 255 are clamped so they can't spill into
// the neighbouring byte.
uint32_t mes_argb(int a, int r, int g, int b) {
    auto byte = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
    return byte(a) << 24 | byte(b) << 16 | byte(g) << 8 | byte(r);
}

// A child of the console, and a child of that.
meshid mes_resz(int child) {
    // Stays an empty handle when the console failed to load or has no such child; callers test it
    // with scene_slot before use.
    meshid h;
    if (!scene_slot(&MesMainMesh) || !GetSubMeshid(&MesMainMesh, &h, child)) return meshid();
    return h;
}
meshid mes_resz(int child, int grandchild) {
    meshid parent = mes_resz(child), h;
    if (!scene_slot(&parent) || !GetSubMeshid(&parent, &h, grandchild)) return meshid();
    return h;
}

void mes_hangok_elokeszit() {
    for (int i = 0; i < MES_HANGOK; ++i) {
        Hang& h = Mes_Hangok[i];
        // Each row is emptied before it is filled, so nothing of an earlier visit survives into
        // InitSounds.
        HangTablaUres(&h, 1);
        std::snprintf(h.Name, sizeof h.Name, "%s", mes_hang_tabla[i].name);
        h.Flags = mes_hang_tabla[i].loop ? unsigned(HANG_LOOP) : 0u;
        h.VolumePercent = mes_hang_tabla[i].volume;
    }
    InitSounds(Mes_Hangok, MES_HANGOK);
}

bool mes_hang_szol(Hang& h) {
    if (h.Handle == -1) return false;
    int status = 0;
    return SE.GetStatus(&h.Handle, &status) == 0 && status == 2;
}

// The kind of the message in progress is a dialogue.
bool mes_parbeszedes(int kind) { return UzenetFajtak[KerUz(kind)].Parbeszedes != 0; }

bool mes_slot_el(int slot) { return slot >= 0 && slot < std::min(int(UzenetekSzama), int(UZENET_MAX)); }

// Condition of the closing loop. Normally it ends after a pass that began at frame 0, so the fully
// folded console has been drawn; in self-play the demo mode decides instead, and quitting the
// program breaks off at once.
bool mes_bezaras_megy(bool volt_nulla) {
    if (!qtv_running || KilepesKell) return false;
    if (SelfPlaying) return DemoMode_Mode == 2;
    return !volt_nulla;
}

// The recorded parts of a slot's playback list: count and entry (from 1).
int mes_felvett(int slot) { return mes_slot_el(slot) ? std::clamp(int(UzenetPlaybackek[slot][0]), 0, int(PLAYBACK_MAX)) : 0; }

// Re-entry with a message in progress (step 10 of entering).
void mes_folytat() {
    KELLKINYITAS2 = true;
    const int slot = FolyamatbanUH;
    const int kind = FolyamatbanU;
    if (mes_parbeszedes(kind) && mes_slot_el(slot)) {
        const int n = mes_felvett(slot);
        // The text is built again from the recorded parts, so it must start empty or they would be
        // added to what is there.
        ParbeszLength = 0;
        ParbeszKezdoSor = 0;
        if (Uzenetek[slot].Megnezve == 1) {
            // Finished: the whole recorded dialogue, typed again, nothing to answer.
            for (int i = 1; i <= n; ++i) KiirReszletek(UzenetPlaybackek[slot][i]);
            ParbeszTyperPtr = 0;
            AktValasztasok = 0;
            ParbeszedVege = 1;
        } else {
            // Running: what was shown stands, the last part is typed again and its answers reopen.
            for (int i = 1; i < n; ++i) KiirReszletek(UzenetPlaybackek[slot][i]);
            // Must stand between the two appends: with parts of 100, 50 and 80 bytes the
            // typewriter starts at 150 and types only the last 80.
            ParbeszTyperPtr = std::max(int(ParbeszLength), 0);
            if (n >= 1) KiirReszletek(UzenetPlaybackek[slot][n]);
            const int blokk = FolyamatbanOldBlokk;
            if (blokk != -1) {
                KiertekelBlokk(KeresBlokk(blokk));
                // A first answer without a part is just a link to another block, so that block is
                // opened in its place.
                if (AktValasztasok > 0 && Valasztasok[0].Reszlet == -1)
                    KiertekelBlokk(KeresBlokk(Valasztasok[0].KovetkezoBlokk));
            } else {
                AktValasztasok = 0;
            }
        }
    } else {
        // A message that is no dialogue has no recorded parts; the list position and selection are
        // restored and it is opened anew, as by a click.
        AktUzenetPointer = FolyamatbanUP;
        AktUzenet0to3 = FolyamatbanU3;
        KiertekelUjuzenet();
    }
    Szovegvegen = 0;
    KiirtaMar = false;
}

void mes_reset() {
    mesframe = 0;
    mesKELLKINYITAS = mesKINYITVA = KELLKINYITAS2 = mesBECSUKAS = ELINDULT1 = false;
    MessagesKellKepMentes = false;
    MessagesElottiScreen = 0;
    MessagesOldIdoPause = false;
    AnimAkt = 0;
    MesHangIndult = Translating = false;
    MesMelyikGomb = MesMelyikGombOld = -1;
    MesGombFrame = 0;
    MesGombFrameCsokkent = MesGombNew = false;
    LenyomasValtozo = MessagesGyorsito = 0;
    MessagesMostKell = false;
    SkipAll = 0;
    HangTablaUres(Mes_Hangok, MES_HANGOK);
    MesMainMesh = meshid();
    Mes_MainLight1 = Mes_MainLight2 = Mes_MainLight3 = Mes_MainLight4 = lightid();
    interlacetexture = nullptr;
    lmin = -0.0049f;
    lmax = 1.4649f;
    meskeringeto = 0;
    MessagesGfxCallbackHordozo1 = MessagesGfxCallbackHordozo2 = MessagesGfxCallbackHordozo3 = meshid();
    mes_oldalso_fenyek = false;
}

// Runs once at start besides being registered, so the sound rows have been through HangTablaUres
// before anything reads their handles.
QTV_AT_START(mes_reset(), Legacy_RegisterReset(&mes_reset));

} // namespace

// --- Entering and leaving ----------------------------------------------------------------------------------------

void Messages_Belep() {
    // 1.
    SetIdoSpeed(1, false);
    // 2.
    ELINDULT1 = Translating = MesKellAnimInditas = MessagesKellKepMentes = MesHangIndult = MesGombNew = false;
    MesMelyikGomb = MesMelyikGombOld = -1;
    UzenetFaj = 0;
    mes_hangok_elokeszit();
    AnimAkt = 0;
    // 3. The galaxy map leaves its own capture; help keeps the one it was opened over.
    if (OldKep != SCREEN_GALAXY_MAP && OldKep != SCREEN_HELP) SaveScreen(2);
    // 4.
    if (OldKep != SCREEN_MESSAGES) {
        // Help and options are skipped in favour of the screen they were opened over, or Back
        // would lead into them again. Coming from this very screen keeps the earlier target.
        MessagesElottiScreen = OldKep == SCREEN_HELP      ? HelpElottiScreen
                               : OldKep == SCREEN_OPTIONS ? OptionsElottiKep
                                                          : OldKep;
    }
    // 5.
    MessagesOldIdoPause = IdoPause;
    // The previous state was stored just before, and Messages_Kilep puts it back.
    SetIdoPause(true, false);
    // 6.
    mesKELLKINYITAS = KELLKINYITASDEFAULT;
    mesBECSUKAS = false;
    mesKINYITVA = !mesKELLKINYITAS;
    KELLKINYITAS2 = false;
    IdoPauseMertAtlepesAlattVan = !mesKINYITVA;
    // 7.
    Messages3DInit();
    // Without the animation the console starts at frame 15, already unfolded.
    mesframe = mesKELLKINYITAS ? 0.0f : 15.0f;
    // 8.
    LenyomasValtozo = 0;
    AktBrushok = MessagesBrushok;
    // Starting the clock here keeps the time spent on other screens from being typed out in one
    // burst.
    MsgOldTime = MsgActTime = kxclock::ticks();
    MsgElteltMp = 0;
    // 9.
    LoadMessagesFile();
    if (mes_slot_el(UAktUzenet)) BetoltFajlok();
    // 10.
    if (FolyamatbanU == -1) {
        // Nothing is in progress. A new message is looked for only if FolyamatbanPA says the last
        // dialogue had ended; MesIroLepes maintains that flag.
        if (FolyamatbanPA) {
            KeresUjUzenet();
            UjUzenetKiertekelo();
        }
        KeresAutomataUzenet();
        // Without an automatic message there is nothing to type, so the text counts as finished.
        KiirtaMar = AutomataUzenet == -1;
    } else {
        mes_folytat();
    }
    // 11.
    if (SelfPlaying) {
        FRISSITES();
        DemoMode_Mode = 1;
        DemoMode_Init();
    }
    // 12.
    if (!mesKINYITVA) PlaySound(&Mes_Hangok[MES_HANG_NYITAS]);
}

void Messages_Kilep() {
    TerkepAnim = 0;
    IdoPauseMertAtlepesAlattVan = true;
    LeallitKiirasHang();
    StopMessagesHang();
    StopHalkAlienHang();
    MesHangIndult = false;
    GlobalMusicVolumeCsokkento = 0;
    CloseBink();
    // MessagesAnimFrissit hid this panel to make room for the clip; it has to be back before the
    // console folds.
    mesSubMeshKiBe(5, 0, true);
    if (mesKELLKINYITAS) {
        if (SelfPlaying) {
            DemoMode_Mode = 2;
            DemoMode_Init();
        }
        const int32_t next = AktKep;
        // AktKep already names the next screen, but FRISSIT_Messages2 moves the animation only
        // while it names this one. It is therefore lent back for the loop and restored after it.
        AktKep = SCREEN_MESSAGES;
        mesBECSUKAS = true;
        if (scene_slot(&MesMainMesh)) OroklodikVisszaallitas(&MesMainMesh);
        PlaySound(&Mes_Hangok[MES_HANG_ZARAS]);
        const bool forced = ForceUpdateFrame;
        ForceUpdateFrame = true;
        bool volt_nulla = false;
        while (mes_bezaras_megy(volt_nulla)) {
            // Read before the frame is drawn, so the loop stops only after a complete pass with
            // the console at 0.
            const bool nulla = mesframe <= 0;
            UpdateFrame();
            FRISSITES();
            volt_nulla = nulla;
        }
        ForceUpdateFrame = forced;
        AktKep = next;
    }
    // Comes after the closing loop, so game time stays paused while the console folds.
    SetIdoPause(MessagesOldIdoPause, false);
    // Only now, because the closing sound plays during the loop above.
    DeInitSounds(Mes_Hangok, MES_HANGOK);
    mesKINYITVA = false;
    mesBECSUKAS = false;
    IdoPauseMertAtlepesAlattVan = false;
    GFX_ScreenRemoveNullBoxes(mes_carriers);
}

// --- Scene -------------------------------------------------------------------------------------------------------

void Messages3DInit() {
    // The old scene is dropped before a new one is created; the handles and the side-light flag
    // are then set back, since they belonged to it.
    FreeMainXVB();
    CreateMainXVB();
    mes_oldalso_fenyek = false;
    // The two directories are global and are set back after the loads below; anything loaded in
    // between is looked for in the messages folders.
    std::snprintf(VectorDir, sizeof VectorDir, "%s", "vector/messages/");
    std::snprintf(TextureDir, sizeof TextureDir, "%s", "textures/messages/");
    InitHatterFader();
    MesMainMesh = meshid();
    // If the file can't be loaded the handle stays empty, and the scene_slot tests elsewhere turn
    // the mesh work into no-ops.
    if (XVBStruct* console = LoadBox("messbck.xvb", true)) {
        AddToScene(console, mainxvb, 0.9f, &MesMainMesh);
        SetRelative(&MesMainMesh, false);
        MoveObj(&MesMainMesh, 33, 10, -650);
        RotateObj(&MesMainMesh, 0, 0, 0);
    }
    interlacetexture = loadtexture("finalinter.bmp", 0);
    std::snprintf(VectorDir, sizeof VectorDir, "%s", "vector/");
    std::snprintf(TextureDir, sizeof TextureDir, "%s", "textures/");

    CreateLightAmbient(mes_szin(20, 20, 20), &mainmeshid, &Mes_MainLight1);
    PONTTYPE irany{0, 0, -10, 0};
    CreateLightParalell(mes_szin(128, 128, 128), &irany, &mainmeshid, &Mes_MainLight2);
    mesOldalsoFenyekBe();
    meskeringeto = 0;
    // The frame sets its own screen centre (320, 240) over the shared view's.
    GFX_ScreenView();
    GFX_ScreenNullBoxes(mes_carriers, mes_callbacks);
}

// The flag makes repeated calls harmless: without it each would add another pair of lights. Both
// start from one direction, and mesMozgatMainFenyek sets them apart.
void mesOldalsoFenyekBe() {
    if (mes_oldalso_fenyek) return;
    PONTTYPE irany{200, 0, -350, 0};
    CreateLightParalell(mes_szin(0, 93, 127), &irany, &mainmeshid, &Mes_MainLight3);
    CreateLightParalell(mes_szin(127, 78, 0), &irany, &mainmeshid, &Mes_MainLight4);
    mes_oldalso_fenyek = true;
}

void mesMozgatMainFenyek() {
    if (!mes_oldalso_fenyek) return;
    const float k = meskeringeto;
    PONTTYPE a{std::sin(20 * k) * 300, std::cos(20 * k) * 200, -350, 0};
    // A quarter turn ahead of the first light on the same 300 by 200 ellipse: at phase 0 the first
    // is at (0, 200) and this one at about (300, 0).
    PONTTYPE b{std::sin(20 * k + 1.57075f) * 300, std::cos(20 * k + 1.57075f) * 200, -350, 0};
    SetLightPos(&Mes_MainLight3, &a);
    SetLightPos(&Mes_MainLight4, &b);
}

void GFX_Messages() { Messages3DUpdate(); }

void Messages3DUpdate() {
    // 1.
    if (!mesKINYITVA && mesframe >= 15) {
        // Typing, list and buttons wait for this flag. It is set here and not in the sub-tick
        // step, so the second phase starts only after frame 15 has come up for drawing.
        mesKINYITVA = true;
        IdoPauseMertAtlepesAlattVan = false;
    }
    // 2.
    if (scene_slot(&MesMainMesh)) SetFrame(&MesMainMesh, mesframe);
    ELINDULT1 = true;
    // 3. The list buttons go in and out.
    if (mesKINYITVA && !mesBECSUKAS) {
        if (MesGombNew) {
            // If the other button is pressed before this one has come back, it would stay pushed
            // in; it is returned to rest first.
            if (MesMelyikGombOld >= 0 && MesMelyikGombOld != MesMelyikGomb) mesSetGombFrame(MesMelyikGombOld, 0);
            MesMelyikGombOld = MesMelyikGomb;
            MesGombNew = false;
            MesGombFrameCsokkent = false;
        }
        if (MesMelyikGomb >= 0) {
            if (!MesGombFrameCsokkent) {
                // One press runs 7, 10, 3, 0: the two limits catch the overshoot, and reaching 10
                // turns the direction.
                MesGombFrame = std::min(MesGombFrame + 7, 10);
                MesGombFrameCsokkent = MesGombFrame >= 10;
            } else {
                MesGombFrame = std::max(MesGombFrame - 7, 0);
            }
            mesSetGombFrame(MesMelyikGomb, float(MesGombFrame));
        }
    }
    // 4.
    kamerapont = PONTTYPE{0, 0, 600, 0};
    forgaspont = PONTTYPE{0, 0, 0, 0};
    elforgatas = PONTTYPE{0, 0, 0, 0};
    xcenter = 320;
    ycenter = 240;
    // 5.
    if (mesframe != 30 || MessagesKellKepMentes || mesBECSUKAS) {
        // Left out of the frame being saved, since the branch below draws date and money afresh
        // over the saved picture.
        if (!MessagesKellKepMentes) GFX_DateMoneyScrollFade();
        if (scene_slot(&MesMainMesh)) UnhideObj(&MesMainMesh);
        for (const auto& [c, g] : {std::pair{1, 6}, std::pair{2, 7}, std::pair{4, 0}}) {
            meshid h = mes_resz(c, g);
            if (scene_slot(&h)) SetObjTransparency(&h, 0.4f);
        }
        // Fades green and blue of the background as the console unfolds: at frame 10, d is 130 and
        // both drop to 125. From frame 15 on they stay at 60.
        const int d = mesframe < 15 ? int(195 * mesframe / 15) : 195;
        Copy3hatterkep(53, mes_argb(255, 255 - d, 255 - d, 255 - d));
    } else {
        // At frame 30 the still picture stands in for the console, so the mesh itself need not be
        // drawn.
        if (scene_slot(&MesMainMesh)) HideObj(&MesMainMesh);
        GFX_DateMoneyScrollFade();
        Copy3hatterkep(54, 0xFFFFFFFFu);
    }
    // 6.
    Update3D(nullptr, nullptr, 0);
    // 7. The unfolded console without texts becomes the still picture behind them.
    if (MessagesKellKepMentes) {
        // Must follow Update3D, which draws the console this picture is to contain.
        SaveScreen(3);
        MessagesKellKepMentes = false;
    }
}

void mesSetGombFrame(int button, float frame) {
    float z;
    if (button == 0)
        z = -34.16870912f + 0.3f * frame;
    else if (button == 3)
        z = -310.7129344f + 2 * frame;
    else
        return;
    meshid h = mes_resz(button, 0);
    if (!scene_slot(&h)) return;
    PONTTYPE p{};
    GetObjPos(&h, &p);
    // GetObjPos returns x and y in units 1024 times larger than MoveObj takes, so they are scaled
    // back to stay put. The depth is absolute: button 0 moves 3 units over frames 0 to 10, button
    // 3 moves 20.
    MoveObj(&h, p.x * 1024, p.y * 1024, z);
}

namespace {
void mes_kibe(meshid h, bool show, bool frame) {
    if (!scene_slot(&h)) return;
    if (show)
        UnhideObj(&h);
    else
        HideObj(&h);
    // A part shown in the middle of the animation takes the console's current frame, or it would
    // appear in another pose than its neighbours. Buttons are excluded, as mesSetGombFrame places
    // them.
    if (frame) SetFrame(&h, mesframe);
}
} // namespace

void mesSubMeshKiBe(int child, int grandchild, bool show) { mes_kibe(mes_resz(child, grandchild), show, true); }
void mesGombKiBe(int button, bool show) { mes_kibe(mes_resz(button, 0), show, false); }
void mesMeshKiBe(int child, bool show) { mes_kibe(mes_resz(child), show, true); }

void mesSetObjTransparencyH(meshid* h, float t) {
    if (!h || !scene_slot(h)) return;
    // Values near the ends are snapped: 0.95 becomes 1 and 0.00005 becomes 0, while 0.4 passes
    // unchanged.
    if (t < 0.0001f) t = 0;
    if (t > 0.9f) t = 1;
    SetObjTransparency(h, t);
}

// --- Sub-tick step -----------------------------------------------------------------------------------------------

void FRISSIT_Messages2() {
    // 1.
    if (AktKep == SCREEN_MESSAGES && mesKINYITVA) {
        LenyomasValtozo = std::min(LenyomasValtozo + 1, 5);
        // Lets the checks below run on every eleventh sub-tick.
        if (++MessagesGyorsito > 10) {
            MessagesGyorsito = 0;
            // a. The spoken part ended.
            const bool beszed = std::strstr(SoundFile[0], "ogg") || std::strstr(SoundFile[0], "mfx");
            // Silence alone proves nothing: MesHangIndult must say a voice was started, and
            // AnimAkt 0 that its clip is still the current one. A dialogue then goes on to the
            // waiting clip, any other message to the closing one.
            if (SOUND && Lang == 1 && MesHangIndult && AnimAkt == 0 && beszed && !MessagesHangJatszikMeg() &&
                FolyamatbanU != -1) {
                if (mes_parbeszedes(FolyamatbanU))
                    VegeAzElsoAnimnak();
                else
                    StartAnim_EndOfMessage();
            }
            // b. The next automatic message, shown at once.
            if (VoltUjUzenet == -1 || (Szovegvegen == 1 && ParbeszedVege)) {
                // Looked for only when no new message is pending or the current one is typed and
                // its dialogue over, so an automatic message does not cut into a running one.
                KeresAutomataUzenet();
                if (AutomataUzenet != -1) {
                    VoltUjUzenet = 1;
                    AutomataUzenetKiertekelo();
                    KiertekelUjuzenet();
                }
            }
        }
    }
    // 2. The animation, in thirds of a frame; the ends are snapped so the phases take their 45 sub-ticks.
    if (AktKep != SCREEN_MESSAGES) return;
    // A third has no exact binary form, so 45 additions may end just short of 15. The tolerance
    // avoids an extra step and gives the exact 30 that the drawing code compares with.
    constexpr float harmad = 1.0f / 3.0f, eps = 0.001f;
    if (mesKELLKINYITAS && !mesBECSUKAS && ELINDULT1 && mesframe < 15) {
        mesframe += harmad;
        if (mesframe > 15 - eps) mesframe = 15;
    }
    if (mesKINYITVA && KELLKINYITAS2 && !mesBECSUKAS && mesframe < 30) {
        mesframe += harmad;
        if (mesframe > 30 - eps) {
            mesframe = 30;
            MessagesKellKepMentes = true;
        }
    }
    if (mesKELLKINYITAS && mesBECSUKAS) {
        // Folding is faster than unfolding: 50 sub-ticks from frame 30, 25 from frame 15.
        mesframe -= 0.6f;
        if (mesframe < eps) mesframe = 0;
    }
}

// --- Clips and sounds --------------------------------------------------------------------------------------------

int MesFajOverride() {
    const int r = mes_slot_el(UAktUzenet) ? UzenetekRandomKitol[UAktUzenet] : 0;
    // Keeps the value within the 15 rows of RandomUzenetTablazat; 0 means no override, and
    // mes_klip then uses AnimFile.
    return r >= 1 && r <= 14 ? r : 0;
}

namespace {
const char* mes_klip(int which) {
    const int r = MesFajOverride();
    return r ? RandomUzenetTablazat[r][which] : AnimFile[which];
}
bool mes_klip_nyit(const char* name) {
    if (!name || !name[0]) return false;
    return OpenBink(name, false, MES_ANIM_X, MES_ANIM_Y, true);
}
} // namespace

void StartAnim() {
    NemitKiirasHang();
    CloseBink();
    AnimAkt = 0;
    // The result is ignored on purpose of the sequence: without a picture the voice and the
    // background murmur still play.
    mes_klip_nyit(mes_klip(0));
    PlayMessagesHang(SoundFile[0], false);
    PlayHalkAlienHang();
    if (SOUND && Lang == 1) MesHangIndult = true;
}

void VegeAzElsoAnimnak() {
    // Only the speaking clip can be followed by the waiting one. Both the typewriter and the voice
    // check may call this, and the second call does nothing.
    if (AnimAkt != 0) return;
    CloseBink();
    AnimAkt = 1;
    const bool megy = mes_klip_nyit(mes_klip(1));
    StopHalkAlienHang();
    if (SOUND) MesHangIndult = true;
    // With no waiting clip to show, the sequence goes straight to its closing clip.
    if (!megy) StartAnim_EndOfMessage();
}

void StartAnim_EndOfMessage() {
    // MesIroLepes comes here repeatedly after a text has ended; without this test the closing clip
    // and its sound would start over each time.
    if (AnimAkt == 2) return;
    CloseBink();
    // EN is checked before it is used as an index; outside 1 to 18 the general clip is taken.
    const int faj = EN >= 1 && EN <= 18 ? PlayerFaj[EN] : 0;
    char name[32];
    if (faj == 1 || faj == 3 || faj == 5)
        std::snprintf(name, sizeof name, "misc/end_%d.bik", faj);
    else
        std::snprintf(name, sizeof name, "misc/end_x.bik");
    AnimAkt = 2;
    StopHalkAlienHang();
    mes_klip_nyit(name);
    PlaySound(&Mes_Hangok[MES_HANG_VEGE]);
    GlobalMusicVolumeCsokkento = 0;
}

void MessagesAnimFrissit() {
    if (!mesKINYITVA || mesframe != 30 || mesBECSUKAS) return;
    // The console part in front of the clip area is hidden while the screen is fully open, or it
    // would cover the film.
    mesSubMeshKiBe(5, 0, false);
    if (bink_playing) PlayBink(false, AnimAkt != 2, false);
    // Comes after the clip so that the stripes lie over the film.
    DrawAnimInterlace();
}

void DrawAnimInterlace() {
    if (!interlacetexture) return;
    textureDescriptor_* t = interlacetexture->get_d3dt();
    const uint32_t colour = 0x19FFFFFFu; // white, alpha 25
    const float x1 = MES_ANIM_X, y1 = MES_ANIM_Y, x2 = 533, y2 = 392;
    const _D3DTLVERTEX v[4] = {
        {x1, y1, 0.5f, 1.0f, colour, 0, lmin, lmin, 0, 0},
        {x2, y1, 0.5f, 1.0f, colour, 0, lmax, lmin, 0, 0},
        {x1, y2, 0.5f, 1.0f, colour, 0, lmin, lmax, 0, 0},
        {x2, y2, 0.5f, 1.0f, colour, 0, lmax, lmax, 0, 0},
    };
    // Two triangles sharing the edge from the upper right to the lower left corner.
    const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    setrenderstate_2D();
    setrenderstate_BLEND(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    setrenderstate_ALPHABLEND(true);
    setrenderstate_TEXTUREHANDLE(t ? t->texture : 0);
    gl_draw_tlv(GL_TRIANGLES, v, 4, 6, indices);
}

// Turns a speaker number into a row of mes_hang_tabla: 9 gives row 10, the trader's murmur.
// Unlisted speakers fall back to row 7, and -1 stays silent.
int MesAlienHangSor(int speaker) {
    switch (speaker) {
    case -1: return -1;
    case 1: return 14;
    case 2: return 12;
    case 3:
    case 4: return 6;
    case 5:
    case 6: return 4;
    case 7: return 5;
    case 8: return 11;
    case 9: return 10;
    case 10: return 7;
    case 11: return 18;
    case 13:
    case 14: return 3;
    case 17: return 15;
    case 19: return 13;
    default: return 7;
    }
}

// Later tests overrule earlier ones, with UzenetFaj the strongest. For a clip under "misc",
// override 5 gives speaker 4 unless that equals EN; with no override the same line puts the
// speaker back to -1.
int MesAlienBeszelo() {
    int s = -1;
    const char* klip = AnimFile[0];
    if (EN == 1 || EN == 3 || EN == 5) {
        if (std::strstr(klip, "pirate")) s = 10;
        if (std::strstr(klip, "trader")) s = 9;
    }
    const int r = MesFajOverride();
    if (std::strstr(klip, "misc") && r - 1 != EN) s = r - 1;
    if (UzenetFaj != 0) s = UzenetFaj;
    return s;
}

void PlayHalkAlienHang() {
    const int s = MesAlienBeszelo();
    // Stops the old murmur before the silent case returns, so changing to a speaker without one
    // doesn't leave the last one running.
    StopHalkAlienHang();
    if (s == -1) return;
    const int row = MesAlienHangSor(s);
    if (row < MES_ALIEN_ELSO || row > MES_ALIEN_UTOLSO) return;
    PlaySound(&Mes_Hangok[row]);
    Translating = true;
}

void StopHalkAlienHang() {
    // Cleared before the sound test, so the notice in MessagesGfx2D_2 disappears even with sound
    // switched off.
    Translating = false;
    if (!SOUND) return;
    for (int row = MES_ALIEN_ELSO; row <= MES_ALIEN_UTOLSO; ++row)
        if (mes_hang_szol(Mes_Hangok[row])) Stop(&Mes_Hangok[row].Handle);
}

void NemitKiirasHang() { MuteSoundGlobal(7); }

const char* messages_sound_name(int i) { return i >= 0 && i < MES_HANGOK ? mes_hang_tabla[i].name : nullptr; }
