// The trade screen's scene: the exchange room with its opening and closing animation, the wire globe, the four
// lights, the 2D layers' carriers and the vehicle model of the selected offer with its turn, slide, fade and swing.
// See trade_screen.h.
#include "sources_base/trade/trade_screen.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/research/research_screen.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/space_battle/Spwartab.h"
#include "sources_base/trade/trade.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_designs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Trade3DInit builds the scene once on entry, and Trade3DUpdate then runs per frame: it poses
// room, lights and vehicle from traframe and TradeAlap, renders, and draws what belongs on top.
// The model swap comes last. A selection change is a handshake through TradeAlap: while
// megerkezett is false the old model swings out, TradeAlapCsere loads the next one when the angle
// arrives, and ujrainditas makes ForgatTradeAlap start the swing in. Folder globals are switched
// around each load and set back afterwards.
XVBStruct* mainxvbtradeobject = nullptr;
float trawireframe = 0, trakeringeto = 0, traLastTransparency = 0;
float traInitPos1[3] = {0, 0, 200};
int32_t traOldTervmut = -1;

namespace {

constexpr float TRAVIEW_PI2 = 1.5707963f;
// True from the end of the light set-up in Trade3DInit until traOldalsoFenyekKi; it keeps the
// lights from being moved or removed while they do not exist.
bool traview_fenyek = false;

void traview_dirs(const char* vector, const char* texture) {
    std::snprintf(VectorDir, sizeof VectorDir, "%s", vector);
    std::snprintf(TextureDir, sizeof TextureDir, "%s", texture);
}

// Packs red into the lowest byte and blue into the third, after clamping each to 0..255: (0, 92,
// 127) gives 0x7F5C00.
SZINTYPE traview_szin(int r, int g, int b) {
    const auto byte = [](int v) { return SZINTYPE(std::clamp(v, 0, 255)); };
    return byte(r) | byte(g) << 8 | byte(b) << 16;
}

// Only forgets pointers and counters; nothing is taken out of the scene here.
void traview_reset() {
    mainxvbtradeobject = nullptr;
    trawireframe = trakeringeto = traLastTransparency = 0;
    traOldTervmut = -1;
    traview_fenyek = false;
}

QTV_AT_START(Legacy_RegisterReset(&traview_reset));

} // namespace

// Maps a hull number to its model file. A hull outside 1..25 matches no branch and leaves nev
// empty, which TradeLoadAlap takes as "show nothing".
TradeModellFajl TradeModellNeve(int hull, int race) {
    TradeModellFajl m;
    // The race indexes tipusnevek, so a value outside 1..18 is pulled to the nearest end.
    const int faj = std::clamp(race, 1, 18);
    static const char* const vadaszok[4] = {"vad1.xvb", "vad2.xvb", "vad4.xvb", "vad3.xvb"};
    static const char* const kulonlegesek[3] = {"zault.xvb", "kolonizalo.xvb", "terra2.xvb"};
    if (hull >= 1 && hull <= 4) {
        m.nev = vadaszok[hull - 1];
        m.vector_dir = "vector/talalmanyok/";
        m.texture_dir = "textures/talalmanyok/";
    } else if ((hull >= 5 && hull <= 11) || hull == 25) {
        // Hulls share a class in pairs: 5 and 6 give 0, 7 and 8 give 1, 9 and 10 give 2, 11 alone
        // gives 3. Hull 25 borrows class 0.
        const int osztaly = hull == 25 ? 0 : (hull - 5) / 2;
        m.nev = tipusnevek[faj][osztaly].nev;
        m.vector_dir = "vector/spacewar/";
        m.texture_dir = "textures/spacewar/";
    } else if (hull >= 12 && hull <= 14) {
        m.nev = kulonlegesek[hull - 12];
        m.szorzo = 2;
        m.vector_dir = "vector/design/alapok/";
        m.texture_dir = "textures/spacewar/";
    } else if (hull >= 15 && hull <= 24) {
        m.nev = ResearchModelNeve(Alapok[hull].aTalalmany).name;
        m.vector_dir = "vector/talalmanyok/";
        m.texture_dir = "textures/talalmanyok/";
        if (hull == 19) m.szorzo = 0.5f;
    }
    return m;
}

void traSetObjTransparencyH(meshid* h, float t) {
    if (!h || !h->xvbp) return;
    if (t < 0.0001f) t = 0.000001f;
    else if (t > 0.9f) t = 0.9999999f;
    SetObjTransparency(h, t);
}

// TraSubMesh is a scratch handle that each call overwrites, so it must not be relied on between
// calls. The frame is set for hidden parts too, which keeps them in step with the room when they
// reappear.
void traMeshKiBe(int n, bool on) {
    if (!TraMainMesh.xvbp || !GetSubMeshid(&TraMainMesh, &TraSubMesh, n)) return;
    if (on)
        UnhideObj(&TraSubMesh);
    else
        HideObj(&TraSubMesh);
    SetFrame(&TraSubMesh, traframe);
}

void traSubMeshKiBe(int n, int m, bool on) {
    if (!TraMainMesh.xvbp || !GetSubMeshid(&TraMainMesh, &TraSubMesh, n)) return;
    if (!GetSubMeshid(&TraSubMesh, &TraSubSubMesh, m)) return;
    if (on)
        UnhideObj(&TraSubSubMesh);
    else
        HideObj(&TraSubSubMesh);
    SetFrame(&TraSubSubMesh, traframe);
}

void EltuntetGombok() {
    traMeshKiBe(1, false);
    for (int m : {3, 2, 1, 0, 8, 9, 10, 11})
        traSubMeshKiBe(1, m, false);
}

// Both lights start at the same spot; traMozgatMainFenyek spreads them at the next update. The
// flag is left to the caller.
void traOldalsoFenyekBe() {
    PONTTYPE hely{200, 0, -650, 0};
    CreateLightParalell(traview_szin(0, 92, 127), &hely, &mainmeshid, &Tra_MainLight3);
    CreateLightParalell(traview_szin(127, 78, 0), &hely, &mainmeshid, &Tra_MainLight4);
}

// Takes away all four lights, not just the two side ones. Clearing the flag makes a second call
// harmless.
void traOldalsoFenyekKi() {
    if (!traview_fenyek) return;
    for (lightid* l : {&Tra_MainLight1, &Tra_MainLight2, &Tra_MainLight3, &Tra_MainLight4})
        RemoveLight(l);
    traview_fenyek = false;
}

// Moves the two lights on an ellipse 300 wide and 200 high to each side, a quarter turn apart. At
// trakeringeto 0 the first is at (0, 200) and the second at about (300, 0).
void traMozgatMainFenyek() {
    if (!traview_fenyek) return;
    const float t = trakeringeto;
    PONTTYPE a{300 * std::sin(20 * t), 200 * std::cos(20 * t), -850, 0};
    PONTTYPE b{300 * std::sin(20 * t + 1.57075f), 200 * std::cos(20 * t + 1.57075f), -850, 0};
    SetLightPos(&Tra_MainLight3, &a);
    SetLightPos(&Tra_MainLight4, &b);
}

void Trade3DInit() {
    traview_dirs("vector/trade/", "textures/trade/");
    FreeMainXVB();
    CreateMainXVB();
    TradeAlap.betoltve = false;
    TradeAlap.model = nullptr;
    TradeAlap.Mesh1 = meshid();
    InitHatterFader();
    // Empty handles let the later xvbp tests skip the room when its file does not load.
    TraMainMesh = TraWireGomb = meshid();
    if (XVBStruct* m = LoadBox("tozs1bck.xvb", true)) {
        AddToScene(m, mainxvb, 1.15f, &TraMainMesh);
        SetRelative(&TraMainMesh, false);
        MoveObj(&TraMainMesh, 0, 15, -650);
        RotateObj(&TraMainMesh, 0, 0, 0);
        if (GetSubMeshid(&TraMainMesh, &TraWireGomb, 0)) PropertiesOn(&TraWireGomb, 64);
        else TraWireGomb = meshid();
    }
    fxn = 30;
    fyn = 25;
    fzn = -210;
    zbm = 0.1f;
    ModifyViewPort();
    // Starting at 50 skips the opening: the first Trade3DUpdate then finds the animation finished,
    // provided traKINYITVA is still false.
    traframe = traKELLKINYITAS ? 0 : 50;
    CreateLightAmbient(traview_szin(20, 20, 20), &mainmeshid, &Tra_MainLight1);
    PONTTYPE irany{0, 0, -10, 0};
    CreateLightParalell(traview_szin(128, 128, 128), &irany, &mainmeshid, &Tra_MainLight2);
    traOldalsoFenyekBe();
    traview_fenyek = true;
    traview_dirs("vector/", "textures/");
    GFX_AllandoInit1();
    TradeGfxCallbackHordozo1 = TradeGfxCallbackHordozo2 = TradeGfxCallbackHordozo3 = meshid();
    AddNullBox(mainxvb, &TradeGfxCallbackHordozo1);
    SetRenderOther(&TradeGfxCallbackHordozo1, TradeGfx2D_1, 0);
    InitFader1();
    AddNullBox(mainxvb, &TradeGfxCallbackHordozo2);
    SetRenderOther(&TradeGfxCallbackHordozo2, TradeGfx2D_2, 0);
    InitFader2();
    AddNullBox(mainxvb, &TradeGfxCallbackHordozo3);
    SetRenderOther(&TradeGfxCallbackHordozo3, TradeGfx2D_3, 0);
    GFX_AllandoInit2();
    // The vehicle gets a container of its own, so TradeLoadAlap can exchange models without
    // touching the room.
    mainxvbtradeobject = CreateXVB();
    mainmeshidtradeobject = meshid();
    AddToScene(mainxvbtradeobject, mainxvb, 1, &mainmeshidtradeobject);
    InitFader3();
    // Nothing is pending yet, so TradeAlapCsere stays idle until megerkezett is cleared.
    TradeAlap.megerkezett = true;
}

void RemoveTradeAlap() {
    if (!TradeAlap.betoltve) return;
    if (TradeAlap.Mesh1.xvbp) RemoveFromScene(&TradeAlap.Mesh1);
    TradeAlap.Mesh1 = meshid();
    TradeAlap.model = nullptr;
    TradeAlap.betoltve = false;
}

// Without a valid selection this returns before RemoveTradeAlap, so the old model stays. Past that
// point the old model is gone even if the new one has no file or fails to load.
void TradeLoadAlap(int hull, int race) {
    if (TradeWhichVehicle == TRADE_NINCS || KeresAktualisTervSorszamat() < 0) return;
    RemoveTradeAlap();
    const TradeModellFajl f = TradeModellNeve(hull, race);
    traOldTervmut = KeresAktualisTervSorszamat();
    Trade_GetPodListaMode = false;
    TradeAlap.megerkezett = true;
    if (f.nev.empty() || !mainxvbtradeobject) return;
    traview_dirs(f.vector_dir, f.texture_dir);
    if (XVBStruct* m = LoadBox(f.nev.c_str(), true)) {
        TradeAlap.model = m;
        // The size factor gives 0.16 for hulls 12 to 14, 0.04 for hull 19 and 0.08 for the rest.
        AddToScene(m, mainxvbtradeobject, 0.08f * f.szorzo, &TradeAlap.Mesh1);
        SetRelative(&TradeAlap.Mesh1, false);
        MoveObj(&TradeAlap.Mesh1, TRADExa - 190, 105, -650);
        RotateObj(&TradeAlap.Mesh1, 1.57075f, 0.785375f, 0);
        // The tilted start pose is saved because ForgatTradeAlap builds the spin up in this
        // matrix.
        GetObjMatrix(&TradeAlap.Mesh1, reinterpret_cast<matrix33*>(TradeAlap.forgatas));
        // Hidden until ForgatTradeAlap has set its transparency and its final height of 145;
        // otherwise it could flash up at 105.
        HideObj(&TradeAlap.Mesh1);
        TradeAlap.betoltve = true;
        TradeAlap.ujrainditas = true;
    }
    traview_dirs("vector/", "textures/");
}

// Each step is capped at the target, so szog lands exactly on celszog, and the equality test in
// TradeAlapCsere depends on that. Swinging in from a quarter turn takes 32 steps.
void TradeAlapLenget() {
    TradeAlapTipus& a = TradeAlap;
    if (a.szog < a.celszog) a.szog = std::min(a.szog + 0.05f, a.celszog);
    if (a.szog > a.celszog) a.szog = std::max(a.szog - 0.05f, a.celszog);
}

void ForgatTradeAlap() {
    TradeAlapTipus& a = TradeAlap;
    if (!a.betoltve) return;
    if (a.ujrainditas) {
        a.celszog = 0;
        a.szog = TRAVIEW_PI2;
        a.ujrainditas = false;
        // The range test on EN comes first because EN indexes the array. The side chosen here
        // holds until the next model is loaded.
        a.jobbra = EN < 1 || EN > 18 || TradeHanySzallitas[EN] <= 0;
    }
    // The angle drives slide and fade together. At a quarter turn k is 1: the model is 300 or -200
    // off its place and fully faded. At angle 1.0 k is about 0.46, so 138 or -92. At 0 it is in
    // place and opaque.
    const float k = 1 - std::cos(a.szog);
    const float s = a.jobbra ? k * 300 : -k * 200;
    const float teljes = a.jobbra ? 300.0f : -200.0f;
    traLastTransparency = std::clamp(s / teljes, 0.0f, 1.0f);
    if (!a.Mesh1.xvbp) return;
    UnhideObj(&a.Mesh1);
    matrix33 m;
    std::memcpy(&m, a.forgatas, sizeof m);
    SetObjMatrix(&a.Mesh1, &m);
    // The turn adds up in the saved matrix, 0.03 a call, so a full revolution takes about 210
    // calls.
    RotateObjr(&a.Mesh1, 0, 0.03f, 0);
    GetObjMatrix(&a.Mesh1, &m);
    std::memcpy(a.forgatas, &m, sizeof m);
    MoveObj(&a.Mesh1, TRADExa - 190 + s, 145, -650);
    traSetObjTransparencyH(&a.Mesh1, traLastTransparency);
}

void Trade3DUpdate() {
    // Runs once per opening, since the flag it sets also guards it; the pause held during the
    // transition ends here.
    if (!traKINYITVA && traframe >= 50) {
        traKINYITVA = true;
        IdoPauseMertAtlepesAlattVan = false;
    }
    if (TraMainMesh.xvbp) SetFrame(&TraMainMesh, traframe);
    traELINDULT = true;
    traMeshKiBe(2, traframe >= 35);
    // Part 4 is hidden while the screen closes toward the information screen or opens from it.
    const bool info = (traBECSUKAS && traKilepesHova == SCREEN_INFORMATION) ||
                      (!traKINYITVA && TradeElottiKep == SCREEN_INFORMATION);
    traMeshKiBe(4, !info);
    if (TraWireGomb.xvbp) {
        if (KELLKINYITASDEFAULT && traKELLKINYITAS) {
            // g falls from 1 to 0 as the room opens, so the globe flies to its rest position. At
            // frame 25 g is 0.5 and it is still 100 off in y and 500 in z.
            const float g = 1 - traframe / 50;
            MoveObj(&TraWireGomb, traInitPos1[0], traInitPos1[1] + 200 * g, traInitPos1[2] - 1000 * g);
            RotateObj(&TraWireGomb, 3 * std::sin(2 * g), 2 * std::sin(2.1f * g), 0);
        } else {
            MoveObj(&TraWireGomb, traInitPos1[0], traInitPos1[1], traInitPos1[2]);
            RotateObj(&TraWireGomb, 0, 0, 0);
        }
        if (traframe >= 50) {
            // After opening, the globe loops through ten extra frames in quarter steps, 40 updates
            // a round.
            trawireframe += 0.25f;
            if (trawireframe >= 10) trawireframe = 0;
        }
        SetFrame(&TraWireGomb, traframe + trawireframe);
        // Practically invisible up to frame 11, then fading in to 0.35 at frame 25, after which it
        // turns opaque at once.
        traSetObjTransparencyH(&TraWireGomb, traframe > 25 ? 0 : 1.35f - 2 * traframe / 50);
    }
    forgaspont = PONTTYPE{0, 0, 0, 0};
    kamerapont = PONTTYPE{0, 0, 600, 0};
    xcenter = 320;
    ycenter = 240;
    elforgatas = PONTTYPE{0, 0, 0, 0};
    traMozgatMainFenyek();
    GFX_DateMoneyScrollFade();
    if (ScrollQueueLength > 0)
        FadeKerettelKerekit(30, 457, 575, 15, 0, 10, 30, 80, 0, 10, 50, 80, false, 0, 0, 0, 0);
    EltuntetGombok();
    ForgatTradeAlap();
    // The background's grey falls from 255 at frame 0 through 191 at frame 25 to 127 at frame 50,
    // and stays there.
    const uint32_t c = uint32_t(std::min(128, int(traframe / 50 * 128)));
    const uint32_t szurke = 255 - c;
    Copy3hatterkep(52, 0xFF000000u | szurke << 16 | szurke << 8 | szurke);
    Update3D(nullptr, nullptr, 0);
    TradeUtanaRajzol();
    // Comes after the rendering, so a freshly loaded model, still hidden, is first posed by
    // ForgatTradeAlap in the next update.
    TradeAlapCsere();
}

void TradeAlapCsere() {
    if (TradeAlap.megerkezett || TradeAlap.szog != TradeAlap.celszog) return;
    // Set before the selection is looked up, so that a vanished selection does not bring the swap
    // back every frame.
    TradeAlap.megerkezett = true;
    const int s = KeresAktualisTervSorszamat();
    if (s >= 0) TradeLoadAlap(TradeTervek[s].tAlap, TradeTervek[s].tEredetiTulaj);
}
