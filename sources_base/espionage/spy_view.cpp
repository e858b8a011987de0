// The espionage screen's scene and 2D layers: the dossier, the ring of spy figures with their fading, status
// icons, lights and picking, the centre page with the face animation, the side lights, the per-frame update, and
// the panels, pick lists and report pages drawn over it. See spy_screen.h.
#include "sources_base/espionage/spy_screen.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/anim.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// Builds, animates and draws the espionage screen. Spying3DInit loads models, textures and lights
// and hooks the three SpyGfx2D layers to empty scene nodes; after that GFX_Spy runs a frame,
// laying the panels before Spying3DUpdate poses the ring and the centre page and calls Update3D.
// Picking and the status icons use node centres left by the previous draw, so the first cycle goes
// without them. spyframe, from 0 closed to 50 open, drives most of the movement, while AktKem and
// AktKemKep hold the current spy and his ring place. While SpyBeszolasMi is above 0, a report
// takes the place of the mission form.
KemTipus* SpyKem = nullptr;

// The index is sFaj - 1, so a spy with sFaj 3 wears "3_a.bmp". RarakKemekTexturai checks the range
// 1 to 16 before it looks here.
const char* const KemTexturaNevek[16] = {"1_a.bmp",  "2_a.bmp",  "3_a.bmp",  "4_a.bmp",  "5_a.bmp",  "6_a.bmp",
                                         "7_a.bmp",  "8_a.bmp",  "9_a.bmp",  "10_a.bmp", "11_a.bmp", "12_a.bmp",
                                         "13_a.bmp", "14_a.bmp", "15_a.bmp", "16_a.bmp"};
textureDescriptor_* KemTexturaDescriptorok[16] = {};
// Entry 0 is the icon for a status without its own, entry 1 serves status 2, entry 2 status 4, and
// entries 3 to 34 form a 32-step loop for status 3. BeallitKemekAtlatszosaga computes these
// indexes, so the order and the count of 35 must stay in step with it.
const char* const Spy_Status_Texturak[35] = {
    "spy_status_0.bmp", "spy_status_2.bmp", "spy_status_3.bmp", "010000.bmp", "010001.bmp", "010002.bmp",
    "010003.bmp",       "010004.bmp",       "010005.bmp",       "010006.bmp", "010007.bmp", "010008.bmp",
    "010009.bmp",       "010010.bmp",       "010011.bmp",       "010012.bmp", "010013.bmp", "010014.bmp",
    "010015.bmp",       "010016.bmp",       "010017.bmp",       "010018.bmp", "010019.bmp", "010020.bmp",
    "010021.bmp",       "010022.bmp",       "010023.bmp",       "010024.bmp", "010025.bmp", "010026.bmp",
    "010027.bmp",       "010028.bmp",       "010029.bmp",       "010030.bmp", "010031.bmp"};
textureDescriptor_* Spy_Status_Descriptorok[35] = {};
// One icon model for each of the twelve ring places, so each can be moved, faded and retextured
// separately.
const char* const Spy_Status_Vectorok[12] = {"negyzet0.xvb", "negyzet1.xvb", "negyzet2.xvb", "negyzet3.xvb",
                                             "negyzet4.xvb", "negyzet5.xvb", "negyzet6.xvb", "negyzet7.xvb",
                                             "negyzet8.xvb", "negyzet9.xvb", "negyzeta.xvb", "negyzetb.xvb"};

namespace {

constexpr float SPYVIEW_PI = 3.14159265f;
bool spyview_fenyek = false, spyview_oldalso = false;

// The two directory buffers are shared, so they must be set before the LoadBox and loadtexture
// calls that depend on them, and the last setting stays in force. A path that is too long is cut
// but still terminated.
void spyview_dirs(const char* vector, const char* texture) {
    std::snprintf(VectorDir, sizeof VectorDir, "%s", vector);
    std::snprintf(TextureDir, sizeof TextureDir, "%s", texture);
}

// Red goes into the lowest byte, green above it and blue on top: (0, 93, 127) gives 0x7F5D00. Each
// part is clamped to 0 to 255 first, because a larger value would spill into the next colour.
SZINTYPE spyview_szin(int r, int g, int b) {
    const auto byte = [](int v) { return SZINTYPE(std::clamp(v, 0, 255)); };
    return byte(r) | byte(g) << 8 | byte(b) << 16;
}

// A node below h along the child indexes (an empty handle when one is missing).
meshid spyview_resz(meshid h, std::initializer_list<int> ut) {
    for (int i : ut) {
        meshid c;
        if (!h.xvbp || !GetSubMeshid(&h, &c, i)) return meshid();
        h = c;
    }
    return h;
}

// An empty handle is ignored, so the result of spyview_resz can be passed in without a test.
void spyview_lathato(meshid h, bool on) {
    if (!h.xvbp) return;
    if (on)
        UnhideObj(&h);
    else
        HideObj(&h);
}

// The record of the local empire's slot j; an empty record outside the row and past the empire's spy count (see
// spy_screen.cpp's spyscr_kem).
const KemTipus& spyview_kem(int j) {
    // One static record serves all invalid slots and is cleared on each call, even one that goes
    // on to return a real spy. SpyKem may therefore point at it and be read without a null test,
    // but whatever is written into it is lost at the next call.
    static KemTipus ures{};
    ures = KemTipus{};
    if (EN < 1 || EN > 8 || j < 1 || j > std::min<int>(OsszHanyKem[EN], 12)) return ures;
    return Kemek[EN][j];
}
// An index outside 0 to 26 falls back to record 0, the same record that "no mission chosen" (0)
// reads.
const KemKuldetesTipus& spyview_kuldetes(int m) {
    return KemKuldetesek[m >= 0 && m <= 26 ? m : 0];
}
// Without a valid local empire the balance counts as 0, so anything with a price shows as too
// dear.
double spyview_penz() {
    return EN >= 1 && EN <= 8 ? MoneyMennyi(EN, 0) : 0;
}
std::string spyview_text(int group, int item) {
    return std::string(GetString(7, group, item));
}
// An entry of a built-in name table; the empty text for an index outside it.
template <size_t N> const char* spyview_nev(CString (&t)[N], int i) {
    return i >= 0 && size_t(i) < N ? static_cast<const char*>(t[i]) : "";
}
// Index 0, used for "no planet", and any index past the planet count give an empty text, so report
// pages can pass their parameters in unchecked.
const char* spyview_bolygo(int p) {
    return p >= 1 && p <= std::min<int>(HanyBolygo, 200) ? Bolygok[p].pNev : "";
}
const char* spyview_talalmany(int i) {
    return i >= 1 && i <= 192 ? Talalmanyok[i].rNev : "";
}

// The texture pointers are dropped here, not released; Spying3DInit loads them afresh.
void spyview_reset() {
    SpyKem = nullptr;
    for (textureDescriptor_*& t : KemTexturaDescriptorok)
        t = nullptr;
    for (textureDescriptor_*& t : Spy_Status_Descriptorok)
        t = nullptr;
    spyview_fenyek = spyview_oldalso = false;
}

QTV_AT_START(Legacy_RegisterReset(&spyview_reset));

// The face animation is restarted when its file is not the one wanted.
void spyview_arc_indit() {
    // Spying3DUpdate comes here on each frame of the second half of a page turn; the name test
    // keeps the animation from starting over every time.
    if (std::strcmp(GetAnimFile(), SpyAnimNeve) != 0) {
        FreeAnim();
        InitAnim(SpyAnimNeve, true, false, 25, true);
    }
}

meshid spyview_gyuru_gyerek(int i) {
    return spyview_resz(SpyPalast, {i});
}

// A node's centre as the last frame drew it (legacy units, in the space of the eye) and its screen point. The world
// position of the size pass would not do: it is taken when a model is added and follows neither the ring's turn nor
// its moves, so the names stood still, the ring never settled on the current spy and a click missed his figure.
void spyview_centre_on_screen(meshid h, PONTTYPE& c, PONTTYPE& s) {
    // When the node is at or behind the eye (c.z of 0 or more), s keeps what the caller put in it,
    // so callers hand in a zeroed point.
    float radius = 0;
    GetObjCenter(&h, &c, &radius);
    // The scale of 1024 brings the centre to the units that the icon offsets and the -880 picking
    // limit are written in.
    c.x *= 1024;
    c.y *= 1024;
    c.z *= 1024;
    // Not yet drawn: no point on the screen.
    if (c.z < 0) TransformPoint(&c, &s);
}

} // namespace

// --- Scene
// -------------------------------------------------------------------------------------------------------

void spySetObjTransparencyH(meshid* h, float t) {
    if (!h || !h->xvbp) return;
    // Keeps the value off exact 0 and 1: below 0.0001 it becomes 0.000001 and above 0.9 it becomes
    // 0.9999999, so 0.95 already counts as fully faded. Values outside 0 to 1 end on the same two
    // limits, which lets callers pass raw formulas such as 1.35 - 2 * f / 50.
    if (t < 0.0001f) t = 0.000001f;
    else if (t > 0.9f) t = 0.9999999f;
    SetObjTransparency(h, t);
}

// Rebuilds the screen from an empty scene. The ring model has to be loaded before its twelve
// places can be looked up in it, and the directories are switched along the way to suit what is
// loaded next. It ends in one of two states: spyframe 0 if spyKELLKINYITAS asks for the opening
// movement, otherwise 50, already open.
void Spying3DInit() {
    spyview_dirs("vector/spy/", "textures/spy/");
    FreeMainXVB();
    CreateMainXVB();
    InitHatterFader();
    // The scene these handles pointed into has just been freed. If a model then fails to load, its
    // handle stays empty and the steps that test xvbp pass over it.
    SpyMainMesh = SpyWireGomb = SpyPalast = SpyKozep = spyKorId = meshid();
    if (XVBStruct* m = LoadBox("spybck2.xvb", true)) {
        AddToScene(m, mainxvb, 0.45f, &SpyMainMesh);
        SetRelative(&SpyMainMesh, false);
        SpyWireGomb = spyview_resz(SpyMainMesh, {0});
        if (SpyWireGomb.xvbp) PropertiesOn(&SpyWireGomb, 64);
    }
    if (XVBStruct* m = LoadBox("spybck2a.xvb", true)) {
        AddToScene(m, mainxvb, 0.75f, &SpyPalast);
        SetRelative(&SpyPalast, false);
        PropertiesOn(&SpyPalast, 0x20020);
        // This is the open position; BeallitKemekAtlatszosaga arrives at the same -125 and -1000
        // when spyframe reaches 50.
        MoveObj(&SpyPalast, 0, -125, -1000);
    }
    for (int i = 0; i < 12; ++i) {
        KepernyonKemekTipus& k = KepernyonKemek[i];
        // The path runs from the ring to place i, then to child 1 and its child 0. If the ring did
        // not load, Mesh is empty and the place never shows a figure.
        k.Mesh = spyview_resz(spyview_gyuru_gyerek(i), {1, 0});
        k.KemSorszam = -1;
        k.VanFeny = k.Latszik = false;
    }
    MoveObj(&SpyMainMesh, 0, 2, -650);
    RotateObj(&SpyMainMesh, 0, 0, 0);
    fxn = 30;
    fyn = 25;
    fzn = -210;
    zbm = 0.1f;
    AktKemKep = 0;
    ModifyViewPort();
    ElfordulasiSebesseg = 0;
    CreateLightAmbient(spyview_szin(20, 20, 20), &mainmeshid, &Spy_MainLight1);
    PONTTYPE irany{0, 0, -10, 0};
    CreateLightParalell(spyview_szin(128, 128, 128), &irany, &mainmeshid, &Spy_MainLight2);
    spyview_fenyek = true;
    SpyGfxCallbackHordozo1 = SpyGfxCallbackHordozo2 = SpyGfxCallbackHordozo3 = meshid();
    // The empty node exists to carry a drawing callback; nothing here calls the layers directly.
    // Layers 2 and 3 get their nodes further down, after the centre page and the face have been
    // added.
    AddNullBox(mainxvb, &SpyGfxCallbackHordozo1);
    SetRenderOther(&SpyGfxCallbackHordozo1, SpyGfx2D_1, 0);
    InitFader1();
    if (XVBStruct* m = LoadBox("spybck2b.xvb", true)) {
        AddToScene(m, mainxvb, 0.303f, &SpyKozep);
        SetRelative(&SpyKozep, false);
        MoveObj(&SpyKozep, 0, 182, -1000);
        spyview_lathato(spyview_resz(SpyKozep, {2}), false);
    }
    if (XVBStruct* m = LoadBox("kor.xvb", true)) {
        AddToScene(m, mainxvb, 0.173f, &spyKorId);
        SetRelative(&spyKorId, false);
        MoveObj(&spyKorId, 0, 182, -1000);
        // The face stays hidden until there is one to show: either below, when the screen starts
        // open, or in the second half of a page turn in Spying3DUpdate.
        HideObj(&spyKorId);
    }
    spyOldalsoFenyekBe();
    for (int i = 0; i < 16; ++i)
        KemTexturaDescriptorok[i] = loadtexture(KemTexturaNevek[i], 0);
    spyview_lathato(spyview_resz(SpyMainMesh, {1, 5}), false);
    spyview_lathato(spyview_resz(SpyMainMesh, {1, 4}), false);
    KigyujtKemek();
    RarakKemekTexturai();
    // Nothing has been drawn yet, so no node has a usable screen position. The flag makes
    // BeallitKemekAtlatszosaga stop after placing the ring, until the first Update3D is done.
    ElsoCiklus = true;
    // The common parts are set up with the base directories; the spy directories are put back
    // before the status icons are loaded.
    spyview_dirs("vector/", "textures/");
    GFX_AllandoInit1();
    AddNullBox(mainxvb, &SpyGfxCallbackHordozo2);
    SetRenderOther(&SpyGfxCallbackHordozo2, SpyGfx2D_2, 0);
    InitFader2();
    AddNullBox(mainxvb, &SpyGfxCallbackHordozo3);
    SetRenderOther(&SpyGfxCallbackHordozo3, SpyGfx2D_3, 0);
    GFX_AllandoInit2();
    InitFader3();
    if (spyKELLKINYITAS) {
        spyframe = 0;
    } else {
        spyframe = 50;
        // A screen that starts open has no page turn to bring in the face, so the animation is
        // prepared at once. Setting SpyOldKem also keeps Spying3DUpdate from seeing a change of
        // spy and starting a turn.
        if (AktKem != SpyOldKem) {
            SpyOldKem = AktKem;
            MakeAnimName();
            if (spyKorId.xvbp) UnhideObj(&spyKorId);
            spyview_arc_indit();
        }
    }
    spyview_dirs("vector/spy/", "textures/spy/");
    for (int i = 0; i < 35; ++i)
        Spy_Status_Descriptorok[i] = loadtexture(Spy_Status_Texturak[i], 0);
    for (int i = 0; i < 12; ++i) {
        Spy_Status_Idk[i] = meshid();
        if (XVBStruct* m = LoadBox(Spy_Status_Vectorok[i], true)) {
            AddToScene(m, mainxvb, 0.012f, &Spy_Status_Idk[i]);
            SetRelative(&Spy_Status_Idk[i], false);
            MoveObj(&Spy_Status_Idk[i], 0, 0, 0);
            // The icon appears once BeallitKemekAtlatszosaga finds a spy in its place.
            HideObj(&Spy_Status_Idk[i]);
            PropertiesOff(&Spy_Status_Idk[i], 2);
        }
    }
    // -1 matches no place, so KozelitAktKemre will steer the ring to the current spy after entry.
    RaalltKem = -1;
}

// Takes the hit place nearest the eye, which is the largest z as depths in view are negative; on a
// tie the lower index wins. That place must also lie in front of -880: hits at -950 and -870 give
// the one at -870, while a hit at -950 alone gives -1. Clicks on the far side of the ring thus
// have no effect.
int SpyLegkozelebbiHely(const float (&cz)[12], const bool (&talalt)[12]) {
    int hely = -1;
    float legjobb = -100000;
    for (int i = 0; i < 12; ++i)
        if (talalt[i] && cz[i] > legjobb) {
            legjobb = cz[i];
            hely = i;
        }
    return hely >= 0 && cz[hely] > -880 ? hely : -1;
}

// Makes the spy at a ring place the current one. Nothing happens for an empty place, a spy whose
// status is below 1, or while a report is open, so a report cannot lose its spy to a click behind
// it. A spy with status 1 goes straight to the new mission form.
void SpyValasztHelyet(int hely) {
    if (hely < 0 || hely > 11) return;
    const int slot = KepernyonKemek[hely].KemSorszam;
    if (slot < 1 || spyview_kem(slot).sStatusz < 1 || SpyBeszolasMi != 0) return;
    // The sound belongs to a mouse press; a call made without one stays silent.
    if (Mouse_Lenyom) PlaySoundGlobal(0);
    LeszedFenyMindegyikrol();
    AktKem = slot;
    AktKemKep = hely;
    if (spyview_kem(slot).sStatusz == 1) SpyInitNewMission();
}

// Places the ring, then works out for each place its icon, its fading and whether the mouse hit
// it, and passes the best hit to SpyValasztHelyet. It must run before Update3D in a frame, since
// it reads the centres of the previous draw and sets the poses for the next.
void BeallitKemekAtlatszosaga() {
    const double r = SpyPalastRotation;
    const float a = spyframe / 50;
    // While the screen opens, the ring swings away and comes back: the sine is 0 at spyframe 0, 1
    // at 25 and 0 again at 50, so the ring lags by up to one radian and ends exactly on r.
    const float forgas = spyKINYITVA ? float(r) : float(r - std::sin((1 - a) * SPYVIEW_PI));
    if (SpyPalast.xvbp) {
        RotateObj(&SpyPalast, 0, forgas, 0);
        // The ring travels from (0, -275, 0) at spyframe 0 to (0, -125, -1000) at 50.
        MoveObj(&SpyPalast, 0, -125 - 150 * (1 - a), -1000 * a);
    }
    if (ElsoCiklus) return;
    float cz[12] = {};
    bool talalt[12] = {};
    const float k = spykeringeto;
    for (int i = 0; i < 12; ++i) {
        KepernyonKemekTipus& hely = KepernyonKemek[i];
        meshid gyerek = spyview_gyuru_gyerek(i);
        PONTTYPE c{}, s{};
        if (gyerek.xvbp) {
            // Turning the place back by the ring's angle keeps the figure facing the same way
            // while the ring carries it round.
            RotateObj(&gyerek, 0, -float(r), 0);
            spyview_centre_on_screen(gyerek, c, s);
        }
        meshid& ikon = Spy_Status_Idk[i];
        if (ikon.xvbp) {
            if (hely.KemSorszam < 1) {
                HideObj(&ikon);
            } else {
                UnhideObj(&ikon);
                // The icon is not a child of the ring, so it has to be put beside the figure again
                // on every frame, by a fixed offset from the figure's last drawn centre.
                MoveObj(&ikon, c.x + 30, c.y + 47, c.z);
                const int st = spyview_kem(hely.KemSorszam).sStatusz;
                // Status 3 runs through the 32 loop textures: with k = 0.5, 120 % 32 is 24 and the
                // texture is 27. The remainder keeps the index within 3 to 34 as long as k is not
                // negative.
                const int tex = st == 2 ? 1 : st == 4 ? 2 : st == 3 ? 3 + int(240 * k) % 32 : 0;
                meshid lap = spyview_resz(ikon, {0});
                if (lap.xvbp && Spy_Status_Descriptorok[tex]) ChangeTexture(&lap, Spy_Status_Descriptorok[tex]);
            }
        }
        // h is the place's distance from the front of the ring in steps of 30 degrees, running on
        // to 12 for a full turn. With r = pi, place 11 gives 0 and stands in front, place 1 gives
        // 2, and place 3 gives 4, which is on the back half.
        const double h = std::fmod(12 * r / (2 * SPYVIEW_PI) + i - 5, 12.0);
        float t;
        if (h > 3 && h < 9) {
            t = 1;
            hely.Latszik = false;
        } else {
            spyview_lathato(gyerek, true);
            hely.Latszik = true;
            t = h <= 3 ? float(h / 3) : float(1 - (h - 9) / 3);
        }
        // The first 0.7 of the way to the side stays fully opaque and the rest is stretched over 0
        // to 1. For h = 2, t is 0.667 and becomes 0; for h = 2.5, t is 0.833 and becomes about
        // 0.44.
        t = t > 0.7f ? 3.3333f * (t - 0.7f) : 0;
        hely.Atlatszosag = t;
        // Place, figure and icon get the same value, otherwise parts of one spy would fade at
        // different rates.
        spySetObjTransparencyH(&gyerek, t);
        spySetObjTransparencyH(&hely.Mesh, t);
        spySetObjTransparencyH(&ikon, t);
        if (gyerek.xvbp) PropertiesOn(&gyerek, 512);
        if (hely.Mesh.xvbp) PropertiesOn(&hely.Mesh, 512);
        if (!gyerek.xvbp) continue;
        // Shrinks the click box with distance. At c.z = -1000, u is 20 and the box reaches 30
        // pixels to either side, 50 up and 90 down; at -880, u is 17 and the sides grow to 33.
        const float u = 20 - (c.z + 1000) / 40;
        cz[i] = c.z;
        talalt[i] = float(Mouse_x) > s.x - 50 + u && float(Mouse_x) < s.x + 50 - u &&
                    float(Mouse_y) > s.y - 70 + u && float(Mouse_y) < s.y + 110 - u && Mouse_Lenyom &&
                    Mouse_Bal && spyKINYITVA;
    }
    // The choice has to wait until the loop has all twelve depths. Without a hit -1 is passed on
    // and SpyValasztHelyet returns at once.
    SpyValasztHelyet(SpyLegkozelebbiHely(cz, talalt));
}

// Steers the ring until the current spy stands at the middle of the screen, by setting only the
// turning speed. Once he has arrived RaalltKem holds his place and the speed is left alone, so the
// ring can be turned by other means without being pulled back.
void KozelitAktKemre() {
    if (!spyKINYITVA || spyBECSUKAS || AktKemKep < 0 || AktKemKep > 11) return;
    meshid gyerek = spyview_gyuru_gyerek(AktKemKep);
    if (!gyerek.xvbp) return;
    PONTTYPE c{}, s{};
    spyview_centre_on_screen(gyerek, c, s);
    // A different spy cancels the arrival, even if he should sit at the same place number as the
    // one before.
    if (AktKem != SpyOldMe) {
        RaalltKem = -1;
        SpyOldMe = AktKem;
    }
    if (RaalltKem == AktKemKep) return;
    // The target is a band around 320 and not one exact pixel, because the ring moves in steps and
    // could jump over a single value.
    if (s.x > 316 && s.x < 324) {
        RaalltKem = AktKemKep;
    } else {
        // The speed falls with the distance that is left, so the ring slows down as it nears the
        // middle: at s.x = 480 it is 0.05, at 336 only 0.005. Left of the middle it is negative.
        ElfordulasiSebesseg = 0.1f * std::fabs(s.x - 320) / 320;
        if (s.x < 320) ElfordulasiSebesseg = -ElfordulasiSebesseg;
    }
}

void spyLeszedFeny(int place) {
    if (place < 0 || place > 11) return;
    KepernyonKemekTipus& k = KepernyonKemek[place];
    // VanFeny tells whether HelyFeny holds a live light, so a light is removed once only and
    // repeated calls do no harm.
    if (!k.VanFeny) return;
    RemoveLight(&k.HelyFeny);
    k.VanFeny = false;
}

void LeszedFenyMindegyikrol() {
    for (int i = 0; i < 12; ++i)
        spyLeszedFeny(i);
}

// Takes the lights off all places and puts a new one on the current place. As this runs every
// frame, the light follows a change of spy and its brightness can pulse. A place on the back half
// of the ring gets none.
void SpyRarakFeny() {
    LeszedFenyMindegyikrol();
    if (AktKemKep < 0 || AktKemKep > 11) return;
    KepernyonKemekTipus& k = KepernyonKemek[AktKemKep];
    if (!k.Latszik) return;
    meshid gyerek = spyview_gyuru_gyerek(AktKemKep);
    if (!gyerek.xvbp) return;
    // The sine is moved from -1 to 1 onto 0 to 254, with 127 when spykeringeto is 0, so the grey
    // stays within one byte.
    const int v = int((std::sin(90 * spykeringeto) + 1) * 127);
    CreateLightAmbient(spyview_szin(v, v, v), &gyerek, &k.HelyFeny);
    k.VanFeny = true;
}

// Brings the figures into line with KemSorszam: an empty place hides its figure, any other shows
// it with the texture of the spy's sFaj. When sFaj is outside 1 to 16 or the texture is missing,
// the figure keeps the texture it had.
void RarakKemekTexturai() {
    for (KepernyonKemekTipus& k : KepernyonKemek) {
        if (!k.Mesh.xvbp) continue;
        if (k.KemSorszam < 1) {
            HideObj(&k.Mesh);
            continue;
        }
        UnhideObj(&k.Mesh);
        const int faj = spyview_kem(k.KemSorszam).sFaj;
        if (faj >= 1 && faj <= 16 && KemTexturaDescriptorok[faj - 1])
            ChangeTexture(&k.Mesh, KemTexturaDescriptorok[faj - 1]);
    }
}

void FrissitSpyingAnim() {
    // The centre page and its face come into play only from spyframe 25 on, so the animation is
    // not fed before that.
    if (spyframe < 25) return;
    meshid lap = spyview_resz(spyKorId, {0});
    if (lap.xvbp) PlayAnimVector(GetTexture(&lap));
}

void spyOldalsoFenyekBe() {
    // Both side lights start in the same direction; spyMozgatMainFenyek pulls them apart on the
    // first frame.
    PONTTYPE irany{200, 0, -1000, 0};
    CreateLightParalell(spyview_szin(0, 93, 127), &irany, &mainmeshid, &Spy_MainLight3);
    CreateLightParalell(spyview_szin(127, 78, 0), &irany, &mainmeshid, &Spy_MainLight4);
    spyview_oldalso = true;
}

void spyMozgatMainFenyek() {
    // The flag shows that the two side lights have been created; until then their handles must not
    // be moved.
    if (!spyview_oldalso) return;
    const float k = spykeringeto;
    // Each light runs round an ellipse of 300 by 200, the second a quarter turn (1.57075) ahead.
    // At k = 0 the first stands at (0, 200) and the second at about (300, 0).
    PONTTYPE a{300 * std::sin(20 * k), 200 * std::cos(20 * k), -1000, 0};
    PONTTYPE b{300 * std::sin(20 * k + 1.57075f), 200 * std::cos(20 * k + 1.57075f), -1000, 0};
    SetLightPos(&Spy_MainLight3, &a);
    SetLightPos(&Spy_MainLight4, &b);
}

// Poses the scene for the current spyframe and draws it. The ring is handled before the page turn,
// because a click there can change AktKem and the turn then starts in the same frame. Figure
// textures and the spy's light are set just before Update3D, after the places have been refreshed.
void Spying3DUpdate() {
    const float f = spyframe;
    AktKemKep = KikeresKem(AktKem);
    BeallitKemekAtlatszosaga();
    KozelitAktKemre();
    // This is a reference, so setting a to 0 below restarts the shared turn counter itself.
    float& a = spyAtfordulas;
    // A new spy starts a page turn by setting the counter to 0. A turn still on step 0 is not
    // restarted, and before spyframe 25 there is no page to turn. SpyOldKem is updated here so
    // that the same change is not seen twice.
    if (f >= 25 && AktKem != SpyOldKem && int(a) != 0) {
        a = 0;
        if (spyKINYITVA) PlaySound(&Spy_Hangok[1]);
        SpyOldKem = AktKem;
        MakeAnimName();
    }
    if (!spyKINYITVA && f >= 50) {
        spyKINYITVA = true;
        IdoPauseMertAtlepesAlattVan = false;
    }
    KigyujtKemek();
    if (SpyMainMesh.xvbp) SetFrame(&SpyMainMesh, f);
    spyELINDULT = true;
    meshid sajat_lap = spyview_resz(SpyMainMesh, {1});
    // In the first half of the opening, and all through the closing, child 1 of the main model is
    // shown instead of the separate centre page. The two tests use the same flag in opposite ways,
    // so one is hidden whenever the other is shown.
    const bool sajat = (!spyKINYITVA && f < 25) || spyBECSUKAS;
    spyview_lathato(SpyKozep, !sajat);
    spyview_lathato(sajat_lap, sajat);
    if (sajat_lap.xvbp) SetFrame(&sajat_lap, f);
    spyview_lathato(spyview_resz(SpyKozep, {3}), false);
    for (meshid m : {spyview_resz(SpyMainMesh, {3, 0}), spyview_resz(SpyMainMesh, {2, 1})})
        if (m.xvbp) SetObjTransparency(&m, 0.8f);
    // g runs against spyframe, 1 at 0 and 0 at 50, so offsets multiplied by it vanish once the
    // screen is open.
    const float g = 1 - f / 50;
    if (spyKELLKINYITAS && SpyWireGomb.xvbp) {
        MoveObj(&SpyWireGomb, 0, 200 * g, -1000 * g);
        RotateObj(&SpyWireGomb, 3 * std::sin(2 * g), 2 * std::sin(2.1f * g), 0);
    }
    if (f >= 25 && !spyBECSUKAS) {
        ++spyFrameValtozo;
        PONTTYPE tengely{0, 1, 0, 0};
        for (meshid* m : {&SpyKozep, &spyKorId}) {
            if (!m->xvbp) continue;
            // The centre page spins slowly with the frame count, while the face is set to 0 and
            // stays upright. This sets the base turn that the RotateObj2 calls after it build on.
            RotateObj(m, 0, 0, m == &SpyKozep ? float(spyFrameValtozo) / 220 : 0);
            RotateObj2(m, &tengely, spyAtvaneFordulva);
        }
        // Step 30 is the resting state: the page lies flat in its place and no turn is under way.
        if (int(a) == 30) {
            MoveObj(&SpyKozep, 0, 182, -1000);
            MoveObj(&spyKorId, 0, 182, -1000);
        } else {
            // The page comes toward the eye and goes back: d climbs to 15 at step 15, giving y 152
            // and z -400, then runs from 13 at step 16 down to 0 at step 29, which is the resting
            // place again.
            const float d = int(a) < 16 ? a : 29 - a;
            for (meshid* m : {&SpyKozep, &spyKorId}) {
                if (!m->xvbp) continue;
                RotateObj2(m, &tengely, a * SPYVIEW_PI / 30);
                MoveObj(m, 0, 182 - 2 * d, -1000 + 40 * d);
            }
            // At step 15 the page has turned 15 * pi / 30, a quarter turn, and stands edge on.
            // Changing the face from step 16 on hides the switch from one animation to the next.
            if (int(a) >= 16) {
                if (spyKorId.xvbp) UnhideObj(&spyKorId);
                spyview_arc_indit();
            }
        }
    }
    // Once the screen is fully open the counter adds 0.25 a frame and wraps at 10, so the frames
    // from 50 up to 59.75 repeat every 40 draws.
    if (f == 50) {
        spywireframe += 0.25f;
        if (spywireframe >= 10) spywireframe = 0;
    }
    if (SpyWireGomb.xvbp) {
        SetFrame(&SpyWireGomb, f + spywireframe);
        // The wire part fades in during the opening: the formula gives 1.35 at spyframe 0, which
        // the helper limits to fully faded, 0.55 at 20 and 0.35 at 25, and after that it is
        // opaque.
        spySetObjTransparencyH(&SpyWireGomb, f > 25 ? 0 : 1.35f - 2 * f / 50);
    }
    forgaspont = PONTTYPE{0, 0, 0, 0};
    kamerapont = PONTTYPE{0, 0, 600, 0};
    xcenter = 320;
    ycenter = 240;
    elforgatas = PONTTYPE{0, 0, 0, 0};
    spyMozgatMainFenyek();
    // On closing, the face fades and moves away as spyframe falls: at 25 it is half transparent at
    // y 217 and z -1350.
    if (spyBECSUKAS && spyKorId.xvbp) {
        spySetObjTransparencyH(&spyKorId, 1 - f / 50);
        MoveObj(&spyKorId, 0, 182 + 70 * g, -1000 - 700 * g);
    }
    FrissitSpyingAnim();
    RarakKemekTexturai();
    SpyRarakFeny();
    // The background tint darkens as the screen opens, from 255 at spyframe 0 through 191 at 25 to
    // 127 at 50. The cap of 128 keeps the grey from going lower if spyframe should run past 50.
    const uint32_t c = uint32_t(std::min(128, int(f / 50 * 128)));
    const uint32_t szurke = 255 - c;
    Copy3hatterkep(52, 0xFF000000u | szurke << 16 | szurke << 8 | szurke);
    Update3D(nullptr, nullptr, 0);
    // From here on the nodes have been drawn once, so the next frame can place icons and test for
    // clicks.
    ElsoCiklus = false;
}

// Writes the name under each figure at the point where the last draw put child 0 of its place.
// Empty places get "---". The brightness follows the fading of the figure, so names dim as the
// ring carries them to the side.
void KemekFeliratai() {
    if (!spyKINYITVA || spyBECSUKAS) return;
    for (int i = 0; i < 12; ++i) {
        const KepernyonKemekTipus& k = KepernyonKemek[i];
        meshid m = spyview_resz(spyview_gyuru_gyerek(i), {0});
        PONTTYPE c{}, s{};
        if (m.xvbp) {
            spyview_centre_on_screen(m, c, s);
        }
        // A half faded place with spyKiirSzinSzorzo at 100 gives 50; if it is the current spy's
        // and KemNevVillogtato is 60, the result is 30.
        int szorzo = int((1 - k.Atlatszosag) * 100 * spyKiirSzinSzorzo / 100);
        if (k.Atlatszosag < 0.8f) {
            if (k.KemSorszam < 1) {
                KiirStrSzinSzorzo = szorzo;
                KiirStr("---", int(s.x - 40), int(s.y - 2), 14, 1, 13, 2);
            } else {
                if (i == AktKemKep) szorzo = szorzo * KemNevVillogtato / 100;
                KiirStrSzinSzorzo = szorzo;
                char nev[17] = {};
                // sNev is copied as 16 raw bytes that may be used to the last one; the zeroed 17th
                // ends the text.
                std::memcpy(nev, spyview_kem(k.KemSorszam).sNev, 16);
                KiirStr(nev, int(s.x - 40), int(s.y - 2), 14, 1, 77, 2);
            }
        }
    }
    // The multiplier is shared by later text output, so it has to go back to full.
    KiirStrSzinSzorzo = 100;
}

// --- Values shown
// ------------------------------------------------------------------------------------------------

int SpyHatraNap(int32_t units) {
    // Fifty units make a day and a started day counts as whole: 1 and 50 give 1, 51 gives 2.
    // Adding 49 in 64 bits cannot overflow for the largest units.
    if (units <= 0) return 0;
    return int((int64_t(units) + 49) / 50);
}

std::string SpyEselySzoveg(int32_t esely1, int32_t esely2) {
    // Both chances are percentages, so their product is divided by 100: 80 and 75 give 6000 and
    // "60%". A product under 100, such as 9 by 11, would read as 0% and shows "---" instead. The
    // 64-bit product cannot overflow.
    const int64_t p = int64_t(esely1) * esely2;
    if (p >= 100) return std::to_string(p / 100) + "%";
    return "---";
}

// The limit of 27 is the width of the report field: parts of 12 and 15 characters share one line,
// while 12 and 16 are split. An empty sor2 tells the caller that there is no second line.
void SpyEmberrablasSorok(const std::string& a, const std::string& b, std::string& sor1, std::string& sor2) {
    if (a.size() + b.size() <= 27) {
        sor1 = a + b;
        sor2.clear();
    } else {
        sor1 = a;
        sor2 = b;
    }
}

// In language 4 the reports of kinds 18 and 19 take the name from Faj_Nev, with an "i" added for
// entry 1; all others use Birodalom_Nev. An empire number outside the table gives an empty name.
std::string SpyMasikBirodalom(int kind, int empire) {
    if ((kind == 18 || kind == 19) && Lang == 4) {
        std::string s = spyview_nev(Faj_Nev, empire);
        if (empire == 1) s += "i";
        return s;
    }
    return spyview_nev(Birodalom_Nev, empire);
}

namespace {

// A target's name by kind (1 planet, 2 building, 3 hull, 4 invention, 5 training level).
std::string spyview_cel_nev(int kind, int id) {
    // Buildings and inventions share one path, because a building target is given by its invention
    // number. A hull goes through Alapok to the invention it belongs to. An unknown kind or number
    // gives an empty text.
    switch (kind) {
    case 1: return spyview_bolygo(id);
    case 2:
    case 4: return spyview_talalmany(id);
    case 3: return id >= 1 && id <= 24 ? spyview_talalmany(Alapok[id].aTalalmany) : "";
    case 5: return id >= 1 && id <= 5 ? std::string(TrainingKuldetesSzoveg[id]) : std::string();
    default: return "";
    }
}

void spyview_gomb(int x, int y, int w, int h) {
    FadeKerettelKerekit(x, y, w, h, 0, 10, 30, 100, 0, 10, 50, 100, false, 0, 0, 0, 0);
}
void spyview_lista_panel(int x, int y, int w, int h) {
    // The fader pass is raised to 2 for this one panel and must go back to 1, otherwise later
    // panels would land in the wrong pass.
    FaderHanyadikMenet = 2;
    FadeKerettelKerekit(x, y, w, h, 0, 10, 0, 60, 0, 5, 0, 30, false, 0, 0, 0, 0);
    FaderHanyadikMenet = 1;
}

void spyview_ir(const std::string& s, int x, int y, int field, int colour, int font = 2, int flags = 0) {
    KiirStr(s.c_str(), x, y, field, font, flags, colour);
}

// A target line of the right panel: its label and the target's name, or "any target".
void spyview_cel_sor(int kind, int id, int y, int mezo) {
    // Kinds outside 1 to 5 have no label and draw nothing. The field width mezo counts only for
    // the "any target" text; a named target has its own width by kind.
    if (kind <= 0 || kind > 5) return;
    spyview_ir(std::string(SpyCelTipusNevek[kind]), 470, y, 9, 1);
    if (id > 0)
        spyview_ir(spyview_cel_nev(kind, id), 530, y, kind == 5 ? 19 : 18, 2);
    else
        spyview_ir(spyview_text(5, 7), 530, y, mezo, 2);
}

// Fills sorok with the missions open to the current spy and returns how many there are; the caller
// must provide 26 entries. GFX_Spy sizes the panel and SpyGfx2D_3 writes the rows from this same
// list, so the two always agree. DEBUGX lifts the rank limit but not the enabling bit.
int spyview_kuldetes_sorok(int32_t* sorok) {
    int n = 0;
    const int rang = SpyKem ? SpyKem->sRang : spyview_kem(AktKem).sRang;
    for (int m = 1; m <= 26; ++m) {
        const KemKuldetesTipus& k = KemKuldetesek[m];
        if ((k.Engedelyezve & 1) && (k.MinRang <= rang || DEBUGX)) sorok[n++] = m;
    }
    return n;
}

// Lists the living empires the local one knows, without itself, so at most seven rows. DEBUGX
// lifts the need to know them, not the need to be alive.
int spyview_birodalom_sorok(int32_t* sorok) {
    int n = 0;
    for (int e = 1; e <= 8; ++e)
        if (EN >= 1 && EN <= 8 && e != EN && BirodalomEl[e] && (BirodalomIsmeri[EN][e] || DEBUGX)) sorok[n++] = e;
    return n;
}

} // namespace

// --- Frame
// -------------------------------------------------------------------------------------------------------

void GFX_Spy() {
    // Runs one frame of the screen. Panels and button frames are laid first; the texts that belong
    // on them come later from the SpyGfx2D layers. During opening and closing only the scene is
    // drawn.
    if (spyKINYITVA && !spyBECSUKAS) {
        AktKemKep = KikeresKem(AktKem);
        SpyKem = const_cast<KemTipus*>(&spyview_kem(AktKem));
        if (SpyNewKuldetesMode) {
            int32_t sorok[26];
            const int n = spyview_kuldetes_sorok(sorok);
            // Each row takes 13 pixels and the border 4, so five missions make a panel 69 high.
            spyview_lista_panel(spySelectX - 5, spySelectY - 2, 142, n * 13 + 4);
        }
        if (SpyNewRaceMode) {
            int32_t sorok[8];
            // With no empire to list, one row is still kept for the line SpyGfx2D_3 writes in that
            // case.
            const int n = std::max(spyview_birodalom_sorok(sorok), 1);
            spyview_lista_panel(spySelectX - 6, spySelectY - 2, 154, n * 13 + 4);
        }
        if (SpyNewTargetMode > 0)
            spyview_lista_panel(spySelectX - 6, spySelectY - 2, spySelectSz * 114 + 3, spySelectMa * 13 + 4);
        if (SpyAreYouSureToKillMode)
            spyview_lista_panel(spySelectX - 6, spySelectY - 2, spySelectChr * 6 + 10, (spySelectChrY + 1) * 13 + 4);
        if (SpyBeszolasMi > 0) {
            SpyBeszolasGombok();
        } else {
            const KemTipus& kem = *SpyKem;
            const int m = SpyNewMissionKuldetes;
            const KemKuldetesTipus& k = spyview_kuldetes(m);
            if (SpyNewMissionMode) {
                // The frames in the bottom row appear under the same conditions as their captions
                // in SpyGfx2D_2; a change to one needs the same change to the other.
                if (m > 0) spyview_gomb(475, 424, 60, 25);
                if (m > 0 && (SpyNewMissionCelFaj > 0 || !k.ElkapasEllenorzes)) spyview_gomb(565, 424, 60, 25);
                spyview_gomb(470, 269, 162, 15);
                if (m == 0 && kem.sStatusz > 0 && kem.sStatusz != 3 && kem.sStatusz != 4)
                    spyview_gomb(475, 424, 60, 25);
                if (m > 0 && k.ElkapasEllenorzes) spyview_gomb(470, 303, 162, 15);
                // Mission 1 is training and has no target empire, so its target field opens
                // without one being chosen.
                if (m > 0 && (SpyNewMissionCelFaj > 0 || m == 1) && k.CelTipus > 0) spyview_gomb(522, 320, 110, 15);
                if (m > 0 && (SpyNewMissionCelFaj > 0 || m == 1) && k.Cel2Tipus > 0)
                    spyview_gomb(522, 337, 110, 15);
            } else if (kem.sStatusz == 3) {
                spyview_gomb(475, 424, 60, 25);
            }
        }
    }
    GFX_DateMoneyScrollFade();
    Spying3DUpdate();
}

void SpyGfx2D_1() {
    WaitForDrawing();
    // The two side frames wait until the opening is most of the way through, so they do not cover
    // the moving parts.
    if (spyframe > 35.0f) {
        FadeKeret(6, 248, 172, 217, 0, 45, 90, 128, false);
        FadeKeret(464, 248, 172, 217, 0, 45, 90, 128, false);
    }
    KemekFeliratai();
}

// Writes all fixed texts of the open screen: the spy's data and skills on the left, and on the
// right the report, the running mission, the status or the new mission form. The right side is
// chosen by SpyBeszolasMi first, then by SpyNewMissionMode, then by the spy's status.
void SpyGfx2D_2() {
    WaitForDrawing();
    if (!spyKINYITVA || spyBECSUKAS) return;
    KiirStrSzinSzorzo = 100;
    if (DEBUGX) {
        KiirInt(AktKem, 100, 100, 5, 2, 0, 6);
        KiirInt(EN >= 1 && EN <= 8 ? OsszHanyKem[EN] : 0, 100, 120, 5, 2, 0, 6);
    }
    if (SpyBeszolasMi > 0) SpyBeszolasOldal();
    const KemTipus& kem = spyview_kem(AktKem);
    SpyKem = const_cast<KemTipus*>(&kem);
    char nev[17] = {};
    // As with the ring names, the zeroed extra byte ends a name that fills all 16.
    std::memcpy(nev, kem.sNev, 16);
    if (AktKem > 0) {
        spyview_ir(spyview_text(5, 1), 12, 256, 7, 1);
        spyview_ir(nev, 59, 256, 14, 2);
        spyview_ir(spyview_text(5, 2), 12, 272, 7, 1);
        spyview_ir(spyview_nev(Faj_Nev, kem.sFaj), 59, 272, 16, 2);
        spyview_ir(spyview_text(5, 3), 12, 288, 7, 1);
        KiirInt(kem.sXP, 59, 288, 6, 2, 0, 2);
        spyview_ir(spyview_text(5, 4), 12, 304, 7, 1);
        spyview_ir(spyview_nev(Rang_Nev, kem.sRang), 59, 304, 14, 2);
    }
    if (AktKem > 0 && SpyBeszolasMi == 0 && !SpyNewMissionMode) {
        if (kem.sStatusz == 3) {
            const KemKuldetesTipus& k = spyview_kuldetes(kem.sKuldetes);
            spyview_ir(spyview_text(5, 5), 470, 256, 27, 1);
            spyview_ir(spyview_nev(KemKuldetes_Nev, kem.sKuldetes), 478, 273, 26, 2);
            if (k.ElkapasEllenorzes) {
                spyview_ir(spyview_text(5, 6), 470, 290, 27, 1);
                spyview_ir(spyview_nev(Birodalom_Nev, kem.sCelFaj), 478, 307, 26, 2);
            }
            spyview_cel_sor(k.CelTipus, kem.sCel, 324, 18);
            spyview_cel_sor(k.Cel2Tipus, kem.sCel2, 341, 18);
            // An open-ended mission has no remaining time, so the line is left out.
            if (!k.NyitottVegu) {
                const std::string cimke = spyview_text(5, 8);
                spyview_ir(cimke, 470, 358, 22, 1);
                // The number follows its label at 6 pixels a character: a label of 10 characters
                // puts it at 530.
                spyview_ir(std::to_string(SpyHatraNap(kem.sIdoHatra)) + " " + spyview_text(5, 9),
                           470 + 6 * int(cimke.size()), 358, 15, 2);
            }
        } else {
            spyview_ir(spyview_text(5, 10), 470, 256, 7, 1);
            spyview_ir(spyview_nev(KemStatusz_Nev, kem.sStatusz), 530, 256, 22, 2);
        }
    }
    if (AktKem <= 0 && SpyBeszolasMi == 0) {
        // An empire without a spy: the panel says why nothing can be ordered, and when and how a spy comes.
        spyview_ir(spyview_text(5, 29), 470, 256, 27, 2);
        for (int i = 0; i < 4; ++i) spyview_ir(spyview_text(5, 30 + i), 470, 273 + 14 * i, 27, 1);
    }
    if (AktKem > 0) {
        // The plus signs and the line of points show only while there are points to give out and
        // the status is 1 to 3.
        const bool pontok = kem.sSzetoszthato > 0 && kem.sStatusz >= 1 && kem.sStatusz <= 3;
        for (int i = 0; i < 4; ++i) {
            const int y = 322 + 16 * i;
            spyview_ir(spyview_text(5, 11 + i), 12, y, 14, 1);
            KiirInt(kem.sTudas[1 + i], 101, y, 2, 2, 2, 2);
            if (pontok) spyview_ir("+", 112, y - 2, 3, 1, 3, 1);
        }
        if (pontok) {
            spyview_ir("Skill Points:", 12, 402, 14, 1);
            KiirInt(kem.sSzetoszthato, 101, 402, 2, 2, 2, 2);
        }
    }
    const int van = EN >= 1 && EN <= 8 ? HanyKemVan[EN] : 0;
    const int lehet = EN >= 1 && EN <= 8 ? HanyKemLehet[EN] : 0;
    spyview_ir(spyview_text(5, 15) + " " + std::to_string(van) + "  " + spyview_text(5, 16) + " " +
                   std::to_string(lehet),
               12, 447, 27, 1, 3);
    if (SpyBeszolasMi == 0 && SpyNewMissionMode) {
        const int m = SpyNewMissionKuldetes;
        const KemKuldetesTipus& k = spyview_kuldetes(m);
        spyview_ir(spyview_text(5, 17), 470, 256, 27, 1);
        spyview_ir(m > 0 ? std::string(spyview_nev(KemKuldetes_Nev, m)) : spyview_text(5, 18), 478, 273, 26, 2);
        if (m > 0) {
            if (k.ElkapasEllenorzes) {
                spyview_ir(spyview_text(5, 19), 470, 290, 27, 1);
                spyview_ir(SpyNewMissionCelFaj > 0 ? std::string(spyview_nev(Birodalom_Nev, SpyNewMissionCelFaj))
                                                   : spyview_text(5, 18),
                           478, 307, 26, 2);
            }
            if ((SpyNewMissionCelFaj > 0 || m == 1) && k.CelTipus > 0) spyview_cel_sor(k.CelTipus, SpyNewMissionCel, 324, 16);
            if (SpyNewMissionCelFaj > 0 && k.Cel2Tipus > 0) {
                spyview_ir(std::string(SpyCelTipusNevek[std::clamp(k.Cel2Tipus, 0, 5)]), 470, 341, 9, 1);
                spyview_ir(SpyNewMissionCel2 > 0 ? std::string(spyview_talalmany(SpyNewMissionCel2))
                                                 : spyview_text(5, 7),
                           530, 341, 16, 2);
            }
            if (!k.NyitottVegu) {
                spyview_ir(spyview_text(5, 21), 470, 375, 22, 1);
                // A time that is not yet known is shown as "---", like the chance and the price
                // below.
                if (SpyNewMissionIdo > 0)
                    spyview_ir(std::to_string(SpyNewMissionIdo) + " " + spyview_text(5, 9), 560, 375, 15, 2);
                else
                    spyview_ir("---", 560, 375, 3, 2);
                spyview_ir(spyview_text(5, 22), 470, 392, 12, 1);
                if (k.StoryDonti) {
                    spyview_ir("???", 560, 392, 3, 2);
                } else {
                    // The narrower field for "---" matches its three characters; a chance can need
                    // four, as in "100%".
                    const std::string e = SpyEselySzoveg(SpyNewMissionEsely1, SpyNewMissionEsely2);
                    spyview_ir(e, 560, 392, e == "---" ? 3 : 4, 2);
                }
            }
        }
        spyview_ir(spyview_text(5, 23), 470, 409, 22, 1);
        if (SpyNewMissionAr > 0)
            spyview_ir("$" + std::to_string(SpyNewMissionAr), 560, 409, 7, 2);
        else
            spyview_ir("---", 560, 409, 5, 2);
        if (m > 0) {
            KiirStrAlap(spyview_text(5, 24).c_str(), 507, 433, 20, 2, 3, 2);
            if (SpyNewMissionCelFaj > 0 || !k.ElkapasEllenorzes) {
                const std::string felirat =
                    spyview_penz() >= double(SpyNewMissionAr) ? spyview_text(5, 25) : spyview_text(5, 26);
                KiirStrAlap(felirat.c_str(), 597, 433, 9, 2, 3, 2);
            }
        } else if (kem.sStatusz > 0 && kem.sStatusz != 3 && kem.sStatusz != 4) {
            KiirStrAlap(spyview_text(5, 27).c_str(), 507, 433, 10, 2, 3, 2);
        }
    }
    if (SpyBeszolasMi == 0 && !SpyNewMissionMode && kem.sStatusz == 3)
        KiirStrAlap(spyview_text(5, 28).c_str(), 507, 433, 10, 2, 3, 2);
    KiirStrSzinSzorzo = 100;
}

// Writes the rows of whichever pick list is open onto the panel laid by GFX_Spy. The highlighted
// row comes from spySelected, whose meaning differs by list: a mission or empire number, a
// training level, or for other targets the id plus 1.
void SpyGfx2D_3() {
    WaitForDrawing();
    const double penz = spyview_penz();
    // Prices depend on the player's race; a race above 14 or an invalid empire uses the plain
    // price.
    const float szorzo = EN >= 1 && EN <= 8 && PlayerFaj[EN] <= 14 ? KemKuldetesPenzSzorzoFajonkent[PlayerFaj[EN]] : 1;
    if (SpyNewKuldetesMode) {
        int32_t sorok[26];
        const int n = spyview_kuldetes_sorok(sorok);
        for (int r = 0; r < n; ++r) {
            const int m = sorok[r];
            const bool rajta = m == spySelected;
            int szin = rajta ? 6 : 3;
            // When the tutorial allows a single mission, all others get the same colours as those
            // that cost too much: 12, or 37 under the cursor.
            if (TutorialSpyMelyikLehet > 0 && m != TutorialSpyMelyikLehet) szin = rajta ? 37 : 12;
            // Mission 1 is priced by its first level here; the level list below shows which levels
            // can be paid. A price of 1000 with a factor of 1.5 becomes 1500 and is greyed when
            // the balance is 1200.
            const float ar = float(m == 1 ? TrainingKuldetesAr[1] : KemKuldetesek[m].KuldetesAr) * szorzo;
            if (double(ar) > penz) szin = rajta ? 37 : 12;
            spyview_ir(spyview_nev(KemKuldetes_Nev, m), spySelectX, spySelectY + r * 13 + 3, 22, szin);
        }
    }
    if (SpyNewRaceMode) {
        int32_t sorok[8];
        const int n = spyview_birodalom_sorok(sorok);
        for (int r = 0; r < n; ++r) {
            const int e = sorok[r];
            // An empire of race 5 keeps colour 1 even when its row is selected.
            const int szin = PlayerFaj[e] == 5 ? 1 : e == spySelected ? 6 : 3;
            spyview_ir(spyview_nev(Birodalom_Nev, e), spySelectX, spySelectY + r * 13 + 3, 24, szin);
        }
        if (n == 0) spyview_ir(spyview_text(5, 20), spySelectX, spySelectY + 3, 24, 3);
    }
    if (SpyNewTargetMode > 0) {
        const int kind = SpyNewTargetMode;
        static int32_t lista[260];
        const int n = SpyCelLista(kind, lista, 260);
        // At least one row per column, since the position is found by dividing by M.
        const int M = std::max<int>(spySelectMa, 1);
        for (int p = 0; p < n; ++p) {
            // The list fills downwards, then to the right: with M = 10, entry 23 goes to column 2
            // and row 3, an offset of 228 across and 42 down.
            const int x = spySelectX + p / M * 114, y = spySelectY + p % M * 13 + 3;
            const int id = lista[p];
            if (kind == 5) {
                int szin = id == spySelected ? 6 : 3;
                const int m = SpyNewMissionKuldetes;
                const float ar = float(m == 1 ? TrainingKuldetesAr[id] : spyview_kuldetes(m).KuldetesAr) * szorzo;
                if (double(ar) > penz) szin = id == spySelected ? 37 : 12;
                spyview_ir(std::string(TrainingKuldetesSzoveg[id]), x, y, 19, szin);
            } else if (id == 0) {
                // Id 0 is "any target" and answers to spySelected 1; the named ones follow the
                // same shift by one.
                spyview_ir(spyview_text(5, 7), x, y, 18, spySelected == 1 ? 6 : 3);
            } else {
                spyview_ir(spyview_cel_nev(kind, id), x, y, 18, id + 1 == spySelected ? 6 : 3);
            }
        }
    }
    if (SpyAreYouSureToKillMode) {
        // Row 0 is the question and cannot be selected; only the two answers in rows 1 and 2 react
        // to spySelected.
        spyview_ir(spyview_nev(SpyAreYouSure_Nev, 0), spySelectX, spySelectY + 3, spySelectChr, 2, 2, 1);
        for (int r = 1; r <= 2; ++r)
            spyview_ir(spyview_nev(SpyAreYouSure_Nev, r), spySelectX, spySelectY + 13 * r + 3, spySelectChr,
                       r == spySelected ? 6 : 1, 2, 1);
    }
}

// --- Report pages
// ------------------------------------------------------------------------------------------------

namespace {

// The y of each report line, 17 pixels apart from 256 to 409. Entry 0 is a filler, so that lines
// can be counted from 1; spyview_sor drops any line outside 1 to 10.
constexpr int SPYVIEW_SOR[11] = {0, 256, 273, 290, 307, 324, 341, 358, 375, 392, 409};

void spyview_sor(int sor, const std::string& s, int colour, int field = 28) {
    if (sor < 1 || sor > 10) return;
    spyview_ir(s, 470, SPYVIEW_SOR[sor], field, colour);
}

std::string spyview_format(int group, int item, InfoArg arg) {
    const std::string f = spyview_text(group, item);
    return InfoFormaz(f.c_str(), {arg});
}

// The failure pair of a mission: texts on lines 7 (colour 1) and 8 (colour 6).
void spyview_kudarc(int g1, int i1, int g2, int i2) {
    spyview_sor(7, spyview_text(g1, i1), 1);
    spyview_sor(8, spyview_text(g2, i2), 6);
}

int spyview_tankok(int p) {
    if (p < 1 || p > std::min<int>(HanyBolygo, 200)) return 0;
    return Bolygok[p].pHanyTank;
}

void spyview_kuldetes_oldal(const KemBeszolasTipus& b) {
    const int m = b.Kuldetes, o = b.MitSzolBe, c = b.BeszolasParam5, t = b.Cel;
    const bool s = b.Sikeres != 0;
    const int p1 = b.BeszolasParam1, p2 = b.BeszolasParam2, p3 = b.BeszolasParam3, p4 = b.BeszolasParam4;
    if (b.MiTortent == 7) {
        const bool rossz = o == 4 && !s;
        spyview_sor(1, spyview_text(2, rossz ? 3 : 5), rossz ? 6 : 7);
        spyview_sor(2, spyview_text(2, rossz ? 4 : 6), rossz ? 6 : 7);
    } else {
        spyview_sor(1, spyview_nev(KemBeszolas_Szoveg, o == 4 && !s ? 5 : o), 6, 31);
    }
    spyview_sor(3, spyview_text(2, 7), 1);
    spyview_sor(4, spyview_nev(KemKuldetes_Nev, m), 2);
    if (spyview_kuldetes(m).ElkapasEllenorzes) {
        spyview_sor(5, spyview_text(2, 8), 1);
        spyview_sor(6, spyview_nev(Birodalom_Nev, b.CelBirodalom), 2);
    }
    // This failure is worded the same for all missions. The cases below react only to success or
    // to the codes 998 and 999, so they do not write over these two lines.
    if (!s && c == 997) {
        spyview_sor(7, spyview_text(2, 9), 1);
        spyview_sor(8, spyview_text(2, 10), 6);
    }
    switch (m) {
    case 1:
        if (s) spyview_sor(7, spyview_text(2, 11), 2);
        break;
    case 2:
        if (s) {
            const int ertekek[4] = {p1, p2, p3, p4};
            for (int i = 0; i < 4; ++i)
                spyview_sor(7 + i, spyview_format(2, 12 + i, ertekek[i]), 2);
        }
        break;
    case 3:
        // Without a chosen target the report names up to two planets; with one it describes that
        // planet.
        if (s && t == 0) {
            if (p1 > 0) spyview_sor(7, spyview_format(2, 16, spyview_bolygo(p1)), 2);
            if (p2 > 0) spyview_sor(8, spyview_format(2, 17, spyview_bolygo(p2)), 2);
        } else if (s) {
            const int p = p1 >= 1 && p1 <= std::min<int>(HanyBolygo, 200) ? p1 : 0;
            spyview_sor(7, spyview_format(2, 18, spyview_bolygo(p)), 2);
            // Population, mood and tanks are read from the planet as it is now, not from the
            // report, so they can change while the page is open.
            spyview_sor(8, spyview_format(2, 19, p ? Bolygok[p].pLakossag : 0), 2);
            // The mood is stored in hundredths of a step: 730 gives entry 7. The clamp keeps the
            // index within the ten names.
            const int hangulat = p ? std::clamp(Bolygok[p].pHangulat / 100, 0, 9) : 0;
            spyview_sor(9, spyview_format(2, 20, spyview_nev(Moral_Nev, hangulat)), 2);
            spyview_sor(10, spyview_format(2, 21, spyview_tankok(p)), 2);
        } else if (c == 999) {
            spyview_kudarc(2, 22, 2, 23);
        }
        break;
    case 4:
        if (s) {
            if (p1 > 0) {
                spyview_sor(7, spyview_text(2, 24), 1);
                spyview_sor(8, spyview_talalmany(p1), 2);
            }
            if (p2 > 0) spyview_sor(9, spyview_talalmany(p2), 2);
            if (p3 > 0) spyview_sor(10, spyview_talalmany(p3), 2);
        } else if (c == 999) {
            spyview_kudarc(2, 25, 2, 26);
        }
        break;
    case 5:
        if (s) {
            spyview_sor(7, spyview_text(2, 27), 1);
            spyview_sor(8, std::to_string(p1), 2);
        }
        break;
    case 6:
        if (s && p1 > 0 && p2 > 0) {
            spyview_sor(7, spyview_text(2, 28), 1);
            spyview_sor(8, spyview_bolygo(p1), 2);
            spyview_sor(9, spyview_text(2, 29), 1);
            // The building number leads to its invention, whose name is shown; outside 0 to 55 the
            // line stays empty.
            spyview_sor(10, p3 >= 0 && p3 < 56 ? spyview_talalmany(EpuletekLeiro[p3].Talalmany) : "", 2);
        } else if (!s && c == 999) {
            spyview_kudarc(3, 1, 3, 2);
        }
        break;
    case 7:
        if (s) {
            spyview_sor(7, spyview_text(3, 3), 1);
            spyview_sor(8, spyview_talalmany(p2), 2);
        } else if (c == 999) {
            spyview_kudarc(3, 4, 3, 5);
        }
        break;
    case 8:
        if (s) {
            spyview_sor(7, spyview_text(3, 6), 1);
            spyview_sor(8, spyview_talalmany(t), 2);
        } else if (c == 999) {
            spyview_kudarc(3, 7, 3, 8);
        }
        break;
    case 9:
        if (s) {
            spyview_sor(7, spyview_text(3, 9), 1);
            spyview_sor(8, spyview_bolygo(p1), 2);
            spyview_sor(9, spyview_nev(KemMitortentAFellazadtBolygoval_Szoveg, p2), 2);
        } else if (c == 999) {
            spyview_kudarc(3, 10, 3, 11);
        }
        break;
    case 10:
        if (s)
            spyview_sor(7, spyview_format(3, 23, p1), 2);
        else if (c == 998)
            spyview_kudarc(3, 12, 3, 13);
        else if (c == 999)
            spyview_kudarc(3, 14, 3, 15);
        break;
    case 11:
        if (s) {
            std::string sor1, sor2;
            SpyEmberrablasSorok(spyview_text(3, 24), spyview_format(3, 25, spyview_nev(KemCsaladtag_Nev, p1)), sor1,
                                sor2);
            spyview_sor(7, sor1, 2, 27);
            if (!sor2.empty()) spyview_ir(sor2, 482, 375, 27, 2);
        } else if (c == 999) {
            spyview_kudarc(3, 16, 3, 17);
        }
        break;
    case 12:
        if (s) {
            spyview_sor(8, spyview_text(3, 18), 2);
            spyview_sor(9, spyview_text(3, 19), 2);
        }
        break;
    default: break;
    }
}

} // namespace

// Shows the first waiting report, which is entry 1 and not 0, and then the captions of its
// answers. SpyBeszolasMi picks the page and the entry supplies the values.
void SpyBeszolasOldal() {
    if (KemHanyBeszolas < 1) return;
    const KemBeszolasTipus& b = KemBeszolasok[1];
    const int kind = SpyBeszolasMi;
    const std::string te = SpyMasikBirodalom(kind, b.CelBirodalom);
    const auto ket = [&](int g1, int i1, int c1, int g2, int i2, int c2) {
        spyview_sor(1, spyview_text(g1, i1), c1);
        spyview_sor(2, spyview_text(g2, i2), c2);
    };
    const auto formatos = [&](int g1, int i1, int c1, int g2, int i2) {
        spyview_sor(1, spyview_text(g1, i1), c1);
        spyview_sor(2, spyview_format(g2, i2, te.c_str()), 7);
    };
    switch (kind) {
    case 1:
    case 7: spyview_kuldetes_oldal(b); break;
    case 2:
        ket(3, 20, 7, 3, 21, 7);
        spyview_sor(3, spyview_text(3, 22) + std::to_string(Spy_MennyiPenzbeKerul(b.CelBirodalom, b.Kem)), 7);
        break;
    case 3: formatos(3, 26, 7, 3, 27); break;
    case 4: formatos(3, 28, 7, 3, 29); break;
    case 6: formatos(3, 32, 6, 3, 33); break;
    case 8: spyview_sor(1, spyview_text(4, 2), 7); break;
    case 9: ket(4, 3, 7, 4, 4, 7); break;
    case 10: spyview_sor(1, spyview_text(4, 5), 6); break;
    case 11: ket(4, 6, 7, 4, 7, 7); break;
    case 12:
        ket(4, 8, 7, 4, 9, 7);
        spyview_sor(3, spyview_nev(Rang_Nev, b.Cel), 2);
        break;
    case 13: ket(4, 10, 7, 4, 11, 7); break;
    case 14: spyview_sor(1, spyview_text(4, 12), 7); break;
    case 15: formatos(4, 13, 7, 4, 14); break;
    case 16: formatos(4, 15, 7, 4, 16); break;
    case 17: formatos(4, 17, 7, 4, 18); break;
    case 18: formatos(4, 19, 7, 4, 20); break;
    case 19:
        ket(4, 21, 7, 4, 22, 7);
        spyview_sor(3, spyview_format(4, 23, te.c_str()), 7);
        break;
    default: break;
    }
    // Answer captions.
    if (kind == 2) {
        const int32_t ar = Spy_MennyiPenzbeKerul(b.CelBirodalom, b.Kem);
        // The first answer depends on the state: no free spy place comes before lack of money, and
        // only if neither applies is the normal caption used. The price is worked out again on
        // each draw, so the caption follows the balance.
        const bool tele = EN >= 1 && EN <= 8 && HanyKemVan[EN] >= HanyKemLehet[EN];
        if (tele)
            KiirStrAlap(spyview_text(4, 24).c_str(), 550, 307, 25, 2, 3, 2);
        else if (ar > 0 && double(ar) > spyview_penz())
            KiirStrAlap(spyview_text(4, 25).c_str(), 550, 307, 24, 2, 3, 2);
        else
            KiirStrAlap(spyview_text(4, 26).c_str(), 550, 307, 24, 2, 3, 2);
        KiirStrAlap(spyview_text(4, 27).c_str(), 550, 341, 24, 2, 3, 2);
        KiirStrAlap(spyview_text(4, 28).c_str(), 550, 375, 24, 2, 3, 2);
    } else if (kind == 3) {
        // Answers are 34 pixels apart, each 9 below the top of its frame in SpyBeszolasGombok, so
        // both places must keep the same spacing.
        for (int i = 0; i < 4; ++i)
            KiirStrAlap(spyview_text(4, 29 + i).c_str(), 550, 307 + 34 * i, 24, 2, 3, 2);
    } else {
        if (SpyIsmetelhetoBeszolas()) KiirStrAlap(spyview_text(4, 33).c_str(), 507, 433, 7, 2, 3, 2);
        KiirStrAlap(spyview_text(4, 34).c_str(), 597, 433, 7, 2, 3, 2);
    }
}

// Lays the button frames under the captions of SpyBeszolasOldal: three stacked ones for kind 2,
// four for kind 3, and for all others one at the lower right, joined by a second on its left when
// the report can be repeated.
void SpyBeszolasGombok() {
    const int kind = SpyBeszolasMi;
    if (kind == 2 || kind == 3) {
        for (int i = 0; i < (kind == 2 ? 3 : 4); ++i)
            spyview_gomb(475, 298 + 34 * i, 150, 25);
        return;
    }
    if (SpyIsmetelhetoBeszolas()) spyview_gomb(475, 424, 60, 25);
    spyview_gomb(565, 424, 60, 25);
}
