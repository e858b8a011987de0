// The diplomacy screen's 3D view: the background that opens over 80 frames, the heads of the contacts with
// their frames and marks, the tube and the ring with the ruler's animation, the lights and the panels behind
// the texts. See diplomac_screen.h.
#include "sources_base/diplomacy/diplomac_menu.h"
#include "sources_base/diplomacy/diplomac_screen.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw3d/anim.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/espionage/spy_trade_defaults.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// Builds the 3D scene of the diplomacy screen and poses it again on each drawn frame.
// Diplomacy3DInit has to run first: it loads the meshes, lights and textures and selects the first
// living contact. Diplomacy3DUpdate then derives nearly all movement and fading from dipframe,
// which runs from 0 (closed) to 80 (open) and is only read there, and hands the scene to Update3D.
// Fejek holds the meshes and lights of each head slot, and a slot number is also the contact
// index. Picking a head marks its slot and writes AnimNeve; the animation itself starts later,
// when the ring has turned far enough.
FejTipus Fejek[8];
// Resting places of the six heads by slot, three on the left and then three on the right. All
// share the depth DV_Z0.
const float GombPoziciok[6][3] = {
    {-197.68292f, -51.969124f, -650.0001f}, {-281.81366f, 3.767603f, -650.0001f},
    {-197.68292f, 51.85864f, -650.0001f},   {199.70912f, 51.83611f, -650.0001f},
    {199.70912f, -51.99165f, -650.0001f},   {283.83984f, -3.900616f, -650.0001f},
};
// Two pictures per race, in the order that Diplomacy3DUpdate computes: 2 * (race - 1), plus 1 when
// the contact's HivasTiltva is set. Race 3 with the flag set gives index 5, "3b.bmp".
const char* const TexturaNevek[16] = {"1a.bmp", "1b.bmp", "2a.bmp", "2b.bmp", "3a.bmp", "3b.bmp",
                                      "4a.bmp", "4b.bmp", "5a.bmp", "5b.bmp", "6a.bmp", "6b.bmp",
                                      "7a.bmp", "7b.bmp", "8a.bmp", "8b.bmp"};
meshid dipKorId, DipMainMesh, DipSubMesh, DipSubSubMesh, DipWireGomb, DipKozep;
meshid DiplomGfxCallbackHordozo1, DiplomGfxCallbackHordozo2, DiplomGfxCallbackHordozo3;
lightid KorLightId, Dip_MainLight1, Dip_MainLight2, Dip_MainLight3, Dip_MainLight4;

namespace {

constexpr float DV_PI = 3.14159265358979f;
constexpr float DV_Z0 = -650.0001f;

textureDescriptor_* dv_texturak[16];
textureDescriptor_* dipKorTexturaDesc = nullptr;
XVBStruct* dipKorPointer = nullptr;
// Where each head and frame stands this frame (the frames' centres are projected for the flicker panels).
float dv_hely[6][3];

void DiplomGfx2D_3() {}

meshid* const dv_hordozok[3] = {&DiplomGfxCallbackHordozo1, &DiplomGfxCallbackHordozo2,
                                &DiplomGfxCallbackHordozo3};
// Paired by index with dv_hordozok, so both arrays must keep the same length and order.
void (*const dv_callbackek[3])() = {[] { DiplomGfx2D_1(); }, [] { DiplomGfx2D_2(); }, DiplomGfx2D_3};

// Both folders are globals and stay as set until the next call, so each group of loads in
// Diplomacy3DInit has to follow its own call.
void dv_dirs(const char* vector, const char* texture) {
    std::snprintf(VectorDir, sizeof VectorDir, "%s", vector);
    std::snprintf(TextureDir, sizeof TextureDir, "%s", texture);
}

// Packs the channels as 0xRRGGBB: (0, 93, 127) becomes 0x005D7F. Values outside 0 to 255 wrap
// instead of being limited, so 256 would come out as 0.
SZINTYPE dv_szin(int r, int g, int b) {
    return SZINTYPE((uint32_t(r & 255) << 16) | (uint32_t(g & 255) << 8) | uint32_t(b & 255));
}

// Answers an empty id when the child can't be found, which lets callers chain lookups without
// testing each step.
meshid dv_gyerek(meshid* h, int n) {
    meshid c;
    if (!GetSubMeshid(h, &c, n)) return meshid();
    return c;
}
meshid dv_gyuru(int b) {
    meshid a = dv_gyerek(&DipMainMesh, 1);
    return dv_gyerek(&a, b);
}

// Only six heads are shown, although Fejek has eight entries and the contact list twenty, so a
// valid contact index can still fail here.
bool dv_slot(int s) {
    return s >= 0 && s < 6;
}
// The clamp keeps loops over the contacts inside AktPlayerek, whatever the per-tick count holds.
int dv_kontaktok() {
    return std::clamp(MostHanyPlayerVan, 0, int(DIP_KAPCSOLAT_MAX));
}
// Only bit 0 of BirodalomEl counts. The range test comes first because GetPlayerNr answers -1 for
// a missing contact.
bool dv_el(int e) {
    return e >= 1 && e <= 18 && (BirodalomEl[e] & 1);
}
// Answers 0 when the slot has no contact; callers therefore test for 1 to 8 before using it as an
// index.
int dv_faj(int slot) {
    const int e = GetPlayerNr(slot);
    return e >= 1 && e <= 18 ? PlayerFaj[e] : 0;
}

// Jelolve[n] mirrors whether the light exists. A repeated call with the same state returns early,
// so a light is neither created twice nor removed twice.
void dv_jelol(int slot, int n, bool be) {
    if (!dv_slot(slot)) return;
    FejTipus& f = Fejek[slot];
    if (f.Jelolve[n] == be) return;
    f.Jelolve[n] = be;
    if (be) {
        static constexpr int szinek[3][3] = {{14, 14, 134}, {134, 14, 14}, {14, 134, 14}};
        CreateLightAmbient(dv_szin(szinek[n][0], szinek[n][1], szinek[n][2]), &f.FejMesh, &f.JeloloFeny[n]);
    } else {
        RemoveLight(&f.JeloloFeny[n]);
        f.JeloloFeny[n] = lightid();
    }
}

// Marks the slot as the highlighted head and names its ruler's animation; false when it already was.
bool dv_kiemel(int slot) {
    // Read before the loop, which clears mark 0 on all six heads. Picking the head that is already
    // marked therefore leaves it unmarked and AnimNeve unchanged.
    const bool volt = dv_slot(slot) && Fejek[slot].Jelolve[0];
    for (int i = 0; i < 6; ++i)
        UnJelolFej(i);
    if (!dv_slot(slot) || volt) return false;
    const int faj = dv_faj(slot);
    std::snprintf(AnimNeve, sizeof AnimNeve, "anim/fejek/%s",
                  faj >= 1 && faj <= 8 ? KemFejNevek[faj - 1] : "");
    JelolFej(slot);
    return true;
}

// Only forgets the handles and pointers; it releases nothing.
void dv_reset() {
    for (FejTipus& f : Fejek)
        f = FejTipus{};
    dipKorId = DipMainMesh = DipSubMesh = DipSubSubMesh = DipWireGomb = DipKozep = meshid();
    DiplomGfxCallbackHordozo1 = DiplomGfxCallbackHordozo2 = DiplomGfxCallbackHordozo3 = meshid();
    KorLightId = Dip_MainLight1 = Dip_MainLight2 = Dip_MainLight3 = Dip_MainLight4 = lightid();
    std::fill(std::begin(dv_texturak), std::end(dv_texturak), nullptr);
    dipKorTexturaDesc = nullptr;
    dipKorPointer = nullptr;
}
QTV_AT_START(Legacy_RegisterReset(&dv_reset));

} // namespace

void JelolFej(int slot) {
    dv_jelol(slot, 0, true);
}
void JelolFej2(int slot) {
    dv_jelol(slot, 1, true);
}
void JelolFej3(int slot) {
    dv_jelol(slot, 2, true);
}
void UnJelolFej(int slot) {
    dv_jelol(slot, 0, false);
}
void UnJelolFej2(int slot) {
    dv_jelol(slot, 1, false);
}
void UnJelolFej3(int slot) {
    dv_jelol(slot, 2, false);
}

int Colorize(int slot) {
    dv_kiemel(slot);
    return 0;
}

bool CheckAndColorize(int slot) {
    if (!dv_slot(slot) || !dv_el(GetPlayerNr(slot))) return false;
    // Screen position of the head's centre, measured from the projection by hand: slot 0 lies at
    // about (142, 188). The mouse must be within 40 pixels of it.
    const float x = 340 + GombPoziciok[slot][0] - (slot >= 4 ? 30.0f : 0.0f), y = 240 + GombPoziciok[slot][1];
    const float dx = float(Mouse_x) - x, dy = float(Mouse_y) - y;
    if (!(std::sqrt(dx * dx + dy * dy) < 40.0f)) return false;
    if (!Mouse_Bal || !Mouse_Lenyom_Bal) return false;
    return dv_kiemel(slot);
}

// The first call for a slot and layer creates the light and later calls only recolour it, so this
// can run each frame without piling up lights. Slots 6 and 7 are accepted because Fejek has room
// for them.
void DipRarakFenytFejre(int slot, int r, int g, int b, int n) {
    if (slot < 0 || slot >= 8 || n < 0 || n > 2) return;
    FejTipus& f = Fejek[slot];
    const SZINTYPE c = dv_szin(r % 256, g % 256, b % 256);
    if (!f.KeretFenyVan[n]) {
        CreateLightAmbient(c, &f.KeretMesh, &f.KeretFeny[n]);
        f.KeretFenyVan[n] = true;
    } else {
        SetLightColor(&f.KeretFeny[n], c);
    }
}

void DipLeszedFenytFejrol(int slot, int n) {
    if (slot < 0 || slot >= 8 || n < 0 || n > 2 || !Fejek[slot].KeretFenyVan[n]) return;
    RemoveLight(&Fejek[slot].KeretFeny[n]);
    Fejek[slot].KeretFeny[n] = lightid();
    Fejek[slot].KeretFenyVan[n] = false;
}

// Clears the flags without removing any light, so it belongs where no frame light exists.
// Diplomacy3DInit resets only slots 0 to 5 itself; this covers the last two as well.
void DipInitFejFenyek() {
    for (FejTipus& f : Fejek)
        for (bool& v : f.KeretFenyVan)
            v = false;
}

// The flags stay set afterwards, so DipInitFejFenyek must run before frame lights are placed
// again; otherwise DipRarakFenytFejre would recolour a removed light.
void DipDeInitFejFenyek() {
    for (FejTipus& f : Fejek)
        for (int n = 0; n < 3; ++n)
            if (f.KeretFenyVan[n]) RemoveLight(&f.KeretFeny[n]);
}

// Both lights start from the same direction; dipMozgatMainFenyek separates them on the first
// update.
void dipOldalsoFenyekBe() {
    PONTTYPE irany{200, 0, -350, 0};
    CreateLightParalell(dv_szin(0, 93, 127), &irany, &mainmeshid, &Dip_MainLight3);
    CreateLightParalell(dv_szin(127, 78, 0), &irany, &mainmeshid, &Dip_MainLight4);
}

void dipMozgatMainFenyek() {
    const double k = dipkeringeto;
    // The two lights circle on one ellipse, 300 wide and 200 high, a quarter turn apart (1.57075
    // is about half of pi). At dipkeringeto 0 they stand at (0, 200) and about (300, 0).
    PONTTYPE a{float(300 * std::sin(20 * k)), float(200 * std::cos(20 * k)), -350, 0};
    PONTTYPE b{float(300 * std::sin(20 * k + 1.57075)), float(200 * std::cos(20 * k + 1.57075)), -350, 0};
    SetLightPos(&Dip_MainLight3, &a);
    SetLightPos(&Dip_MainLight4, &b);
}

void DiplomaciaInitGyuruk() {
    for (int b : {0, 1, 3, 2, 7, 6, 5, 4}) {
        meshid h = dv_gyuru(b);
        HideObj(&h);
    }
    UnhideObj(&DipKozep);
}

void dipSubMeshKiBe(int a, int b, bool show) {
    meshid p = dv_gyerek(&DipMainMesh, a);
    meshid h = dv_gyerek(&p, b);
    if (show)
        UnhideObj(&h);
    else
        HideObj(&h);
    // The frame is set for a hidden part too, so it is in step with the background when it is
    // shown again.
    SetFrame(&h, dipframe);
}

// Limits t to 0 to 1 and snaps values very near an end onto it. Callers rely on this, since some
// of their formulas run past 1.
void dipSetObjTransparencyH(meshid* handle, float t) {
    if (t < 0.0001f) t = 0;
    if (t > 0.99999f) t = 1;
    SetObjTransparency(handle, t);
}

void FrissitDiplomaciaAnim() {
    if (PlayerSelected == -1 || dipframe < 60) return;
    meshid c = dv_gyerek(&dipKorId, 0);
    // Looked up again on each call, because Diplomacy3DUpdate may have started another animation
    // just before.
    dipKorTexturaDesc = GetTexture(&c);
    if (dipKorTexturaDesc) PlayAnimVector(dipKorTexturaDesc);
}

namespace {

void dv_anim_indit() {
    // Diplomacy3DInit leaves the ring hidden, so it first appears together with an animation. The
    // old animation is freed before the new one is set up.
    UnhideObj(&dipKorId);
    FreeAnim();
    InitAnim(AnimNeve, true, false, 25, true);
}

} // namespace

// Started from the text layer when a head is picked past half of a turn-over.
void Diplomacy_StartRulerAnim() {
    // Diplomacy3DUpdate makes the same comparison. Whichever of the two comes first starts the
    // animation, and the other then finds the names equal and leaves it running.
    if (std::strcmp(AnimNeve, GetAnimFile()) != 0) dv_anim_indit();
}

void Diplomacy3DInit() {
    FreeMainXVB();
    CreateMainXVB();
    dv_dirs("vector/", "textures/design/screen/");
    fadertexture = loadtexture("dt.bmp", 0);
    dv_dirs("vector/diplomac/", "textures/diplomac/");
    InitHatterFader();

    DipMainMesh = DipWireGomb = DipKozep = dipKorId = meshid();
    if (XVBStruct* hatter = LoadBox("dipbck8.xvb", true)) {
        AddToScene(hatter, mainxvb, 1.1f, &DipMainMesh);
        SetRelative(&DipMainMesh, false);
        DipWireGomb = dv_gyerek(&DipMainMesh, 0);
        PropertiesOn(&DipWireGomb, 0x40);
        MoveObj(&DipMainMesh, 0, float(int(dipmozgato)), -650);
        RotateObj(&DipMainMesh, 0, 0, 0);
    }
    GFX_ScreenView();
    // With no opening to play, the scene starts at its final frame.
    dipframe = dipKELLKINYITAS ? 0.0f : 80.0f;

    CreateLightAmbient(dv_szin(20, 20, 20), &mainmeshid, &Dip_MainLight1);
    PONTTYPE irany{0, 0, -10, 0};
    CreateLightParalell(dv_szin(128, 128, 128), &irany, &mainmeshid, &Dip_MainLight2);
    dipOldalsoFenyekBe();
    // Children 8 and 9 are hidden from the start, while DiplomaciaInitGyuruk handles 0 to 7 once
    // the opening is far enough along.
    for (int b : {9, 8}) {
        meshid h = dv_gyuru(b);
        HideObj(&h);
    }

    for (int i = 0; i < 6; ++i) {
        FejTipus& f = Fejek[i];
        // Also clears the marks of an earlier visit, so the Colorize call at the end finds the
        // slot unmarked and lights it.
        f = FejTipus{};
        for (int k = 0; k < 3; ++k)
            dv_hely[i][k] = GombPoziciok[i][k];
        if ((f.FejXVB = LoadBox("golya.xvb", true))) {
            AddToScene(f.FejXVB, mainxvb, 0.04f, &f.FejMesh);
            SetRelative(&f.FejMesh, false);
            MoveObj(&f.FejMesh, GombPoziciok[i][0], GombPoziciok[i][1], GombPoziciok[i][2]);
            // The heads' starting tumble is only seen here: this machine's generator.
            RotateObj(&f.FejMesh, float(presentation_random(314)) / 20, float(presentation_random(314)) / 20,
                      float(presentation_random(314)) / 20);
            PropertiesOn(&f.FejMesh, 0x40 | 0x800);
            PropertiesOff(&f.FejMesh, 0x8);
        }
        char nev[20];
        std::snprintf(nev, sizeof nev, "negyzet%d.xvb", i + 1);
        if ((f.KeretXVB = LoadBox(nev, true))) {
            AddToScene(f.KeretXVB, mainxvb, 0.04f, &f.KeretMesh);
            SetRelative(&f.KeretMesh, false);
            HideObj(&f.KeretMesh);
            MoveObj(&f.KeretMesh, GombPoziciok[i][0], GombPoziciok[i][1], GombPoziciok[i][2]);
            PropertiesOn(&f.KeretMesh, 0x200);
        }
        f.FejAtlatszosag = dipKINYITVA ? 0.0f : 1.0f;
    }
    if (XVBStruct* tube = LoadBox("tube.xvb", true)) {
        AddToScene(tube, mainxvb, 0.148f, &DipKozep);
        SetRelative(&DipKozep, false);
        MoveObj(&DipKozep, 0, 0, DV_Z0);
        HideObj(&DipKozep);
    }
    if ((dipKorPointer = LoadBox("kor.xvb", true))) {
        AddToScene(dipKorPointer, mainxvb, 0.105f, &dipKorId);
        SetRelative(&dipKorId, false);
        MoveObj(&dipKorId, 0, 0, DV_Z0);
        HideObj(&dipKorId);
        CreateLightAmbient(dv_szin(255, 255, 255), &dipKorId, &KorLightId);
    }
    if (!dipKELLKINYITAS) DiplomaciaInitGyuruk();
    // Must come before the folders are switched back below, as the names are relative to the
    // diplomacy texture folder.
    for (int i = 0; i < 16; ++i)
        dv_texturak[i] = loadtexture(TexturaNevek[i], 0);
    dv_dirs("vector/", "textures/");
    GFX_ScreenNullBoxes(dv_hordozok, dv_callbackek);

    DipInitFejFenyek();
    InitFaderDesignStruktura(&DipFejF);

    // Takes the first living contact. If there is none, PlayerSelected keeps the value it had.
    for (int i = 0; i < dv_kontaktok(); ++i)
        if (dv_el(GetPlayerNr(i))) {
            PlayerSelected = i;
            break;
        }
    Diplomacy_ClearDialogue();
    Atfordulas = 0;
    if (PlayerSelected != -1) Colorize(PlayerSelected);
}

void Diplomacy3DRemove() {
    GFX_ScreenRemoveNullBoxes(dv_hordozok);
}

void DipRarakFenyekFejekre() {
    // Layer 0 belongs to the selected head alone. Taking it off all slots first lets the light
    // follow a change of selection.
    for (int i = 0; i < 8; ++i)
        DipLeszedFenytFejrol(i, 0);
    const float T = DipFejF.ido;
    if (PlayerSelected != -1) {
        const float v = std::sin(20 * T) * 127;
        // Pulses between 128 and 255. Halving v keeps the sum below 256, where the colour would
        // wrap round to black.
        const int c = int(192 + v / 2);
        DipRarakFenytFejre(PlayerSelected, c, c, c, 0);
    }
    for (int i = 0; i < 6; ++i) {
        if (i == PlayerSelected) continue;
        // Only brightness above 0.89 tints the frame: at 1.0, h is 11 and the colour (89, 95,
        // 111), while anything lower stays a plain grey of 100.
        const int h = std::clamp(int(100 * DipFejF.fenyesseg[i]) - 89, 0, 100);
        DipRarakFenytFejre(i, 100 - h, 100 - h / 2, 100 + h, 1);
        PONTTYPE p{dv_hely[i][0], dv_hely[i][1], dv_hely[i][2], 0}, s{};
        RotateAndTransformPoint(&p, &s);
        if (DipFejF.villogas[i] > 0) {
            // Each slot has its own period, 1 / (1 + i / 8), so the flickers drift apart: slot 0
            // repeats after 1 unit of time, slot 4 after about 0.67.
            const float fazis = std::fmod(T, 1.0f / (1.0f + float(i) / 8)) * 2;
            FadeKerettelKerekitDesign(int(s.x) - 20, int(s.y) - 37, 40, 60, 0, 54, 90, 100, 0, 90, 130, 30,
                                      fazis, 1.0f, 0);
            FadeKerettelKerekitDesign(int(s.x) - 20, int(s.y) - 37, 40, 60, 0, 54, 90, 100, 0, 90, 130, 30,
                                      fazis, 1.0f, 3);
        }
    }
}

void Diplomacy3DUpdate() {
    // u is the part of the opening still to go, 1 at frame 0 and 0 at frame 80. Offsets multiplied
    // by it vanish once the screen is open.
    const float f = dipframe, u = 1 - f / 80;
    // 1 to 4.
    if (!dipKINYITVA && f >= 80) {
        // Reached once per opening; it also ends the pause of game time that covered the
        // transition.
        dipKINYITVA = true;
        IdoPauseMertAtlepesAlattVan = false;
    }
    // Repeated each frame and partly undone below: between frames 40 and 80 step 6 shows rings 0
    // to 3 again, so until 80 only rings 4 to 7 stay hidden.
    if (f >= 60 && !dipBECSUKAS) DiplomaciaInitGyuruk();
    SetFrame(&DipMainMesh, f);
    dipELINDULT = true;
    // A full fade in takes 34 frames at 0.03, and a full fade out only 12 at 0.09.
    if (dipKINYITVA)
        fejetransp = dipBECSUKAS ? std::min(fejetransp + 0.09f, 1.0f) : std::max(fejetransp - 0.03f, 0.0f);

    // 5. The heads.
    const int n = dv_kontaktok();
    for (int i = 0; i < 6; ++i) {
        FejTipus& fej = Fejek[i];
        const int k = i / 2;
        // The heads swing in along a curve whose radius shrinks with u. At frame 0, slot 0 is
        // about 116 to the right of and 327 off its resting height. Slots 0 and 1, 2 and 3, 4 and
        // 5 share a phase.
        const float x = GombPoziciok[i][0] + 820 * u * std::sin(3 * u + float(k));
        const float y = GombPoziciok[i][1] + 500 * u * std::cos(4 * u + float(k));
        dv_hely[i][0] = x, dv_hely[i][1] = y, dv_hely[i][2] = GombPoziciok[i][2];
        MoveObj(&fej.FejMesh, x, y, GombPoziciok[i][2]);
        if ((i < n && dv_el(GetPlayerNr(i))) || !dipKINYITVA)
            RotateObjr(&fej.FejMesh, 0.02f, 0.02f, 0.02f);
        else
            RotateObjr(&fej.FejMesh, -0.005f, 0, 0);
        // A head that starts at 1 stops near 0.5 after about 25 frames; one that starts at 0 is
        // left alone.
        if (fej.FejAtlatszosag > 0.5f) fej.FejAtlatszosag -= 0.02f;
        dipSetObjTransparencyH(&fej.FejMesh, fej.FejAtlatszosag);
        dipSetObjTransparencyH(&fej.KeretMesh, fejetransp);
        PropertiesOn(&fej.KeretMesh, 0x200);
        if (i < n) {
            const int faj = dv_faj(i);
            if (faj >= 1 && faj <= 8) {
                // Chosen anew each frame, so a change of HivasTiltva shows without reloading the
                // screen.
                const int idx = 2 * (faj - 1) + (AktPlayerek[i].HivasTiltva ? 1 : 0);
                meshid c = dv_gyerek(&fej.KeretMesh, 0);
                if (dv_texturak[idx]) ChangeTexture(&c, dv_texturak[idx]);
            }
        }
        // Frames normally rest where Diplomacy3DInit put them; only while closing do they travel
        // with their heads.
        if (dipKINYITVA && dipBECSUKAS) MoveObj(&fej.KeretMesh, x, y, GombPoziciok[i][2]);
    }
    // 6.
    for (int b = 0; b < 4; ++b)
        dipSubMeshKiBe(1, b, f > 40 && f != 80);
    // 7.
    if (dipBECSUKAS) {
        // The ring fades while it moves toward the camera: at frame 40 it is half transparent at
        // depth -400.
        dipSetObjTransparencyH(&dipKorId, 1 - f / 80);
        MoveObj(&dipKorId, 0, 0, DV_Z0 + 500 * u);
        RotateObjr(&dipKorId, 0.2f, 0, 0);
    }
    // 8. The tube and the ring.
    if (f >= 60 && !dipBECSUKAS) {
        ++dipFrameValtozo;
        meshid t0 = dv_gyerek(&DipKozep, 0), t1 = dv_gyerek(&DipKozep, 1);
        // The absolute angles are set first and the turns about an axis are added to them, so the
        // pose is rebuilt each frame and no error builds up.
        RotateObj(&t0, 0, 0, float(dipFrameValtozo) / 220);
        RotateObj(&t1, 0, 0, -float(dipFrameValtozo) / 90);
        RotateObj(&dipKorId, 0, 0, 0);
        PONTTYPE fugg{0, 1, 0, 0}, viz{1, 0, 0, 0};
        RotateObj2(&t0, &fugg, dipAtvaneFordulva);
        RotateObj2(&dipKorId, &fugg, dipAtvaneFordulva);
        RotateObj2(&t1, &viz, dipAtvaneFordulva);
        if (int(Atfordulas) == 30) {
            MoveObj(&DipKozep, 0, 0, DV_Z0);
            MoveObj(&dipKorId, 0, 0, DV_Z0);
        } else {
            const float A = Atfordulas;
            RotateObj2(&t0, &fugg, A * DV_PI / 30);
            RotateObj2(&dipKorId, &fugg, A * DV_PI / 30);
            // The ring comes forward 30 per step and goes back again: depth -200 at A = 15, -260
            // at 16 and -650 at 29.
            const float z = A < 16 ? DV_Z0 + 30 * A : DV_Z0 + 30 * (29 - A);
            MoveObj(&DipKozep, 0, 0, z);
            MoveObj(&dipKorId, 0, 0, z);
            RotateObj2(&t1, &viz, A * DV_PI / 30);
            // At A = 15 the ring has made a quarter turn and is seen edge-on, which hides the
            // change of picture.
            if (int(A) > 14 && std::strcmp(AnimNeve, GetAnimFile()) != 0) dv_anim_indit();
        }
    }
    // 9. The wire ball.
    MoveObj(&DipWireGomb, 0, 200 * u, -1000 * u);
    RotateObj(&DipWireGomb, 3 * std::sin(2 * u), 2 * std::sin(2.1f * u), 0);
    if (f == 80) {
        // Once open, the ball keeps cycling through ten extra frames, 80 to 89.75, in 40 updates.
        dipwireframe += 0.25f;
        if (dipwireframe >= 10) dipwireframe = 0;
    }
    SetFrame(&DipWireGomb, f + dipwireframe);
    // 10. The panels behind the texts.
    if (f > 40) {
        // Grows from 0 at frame 40 to 1 at frame 80 and scales the panels' heights.
        const float w = 2 * f / 80 - 1;
        auto panel = [](int x, int y, int wd, int h, float t) {
            if (h <= 0 || wd <= 0) return;
            const int a = int(t);
            FadeKerettelKerekit(x, y, wd, h, 0, 54, 90, 255 - a, 0, 90, 130, 255 - 2 * a, true, 0.005f,
                                0.005f, 0, 0);
        };
        const int mag = int((float(szovegmagassag) * 14 + 10) * w);
        // The top edge rises by half of what the height gains, so this panel opens from its
        // middle, which stays at InfonevY + 40.
        panel(InfonevX - 10, int(float(InfonevY) + 40 - 50 * w), 172, int(100 * w), infotransp);
        panel(160, szovegy - 9, 465, mag, mymstransp);
        panel(MenukKezdX - 23, int(float(InfonevY) + 15 - 25 * w), 440, mag, thmstransp);
        dipSetObjTransparencyH(&DipWireGomb, 0);
    } else {
        // Starts at 1.35, which is cut to 1, so the ball stays invisible for the first 14 frames;
        // it is down to 0.35 at frame 40.
        dipSetObjTransparencyH(&DipWireGomb, 1.35f - 2 * f / 80);
    }
    // 11. The camera.
    kamerapont = PONTTYPE{0, 0, 600, 0};
    forgaspont = PONTTYPE{0, 0, 0, 0};
    elforgatas = PONTTYPE{0, 0, 0, 0};
    xcenter = 320;
    ycenter = dipKELLKINYITAS ? 250 - 10 * f / 80 : 240;
    // 12, 13.
    dipMozgatMainFenyek();
    if ((dipKELLKINYITAS && !dipKINYITVA) || dipBECSUKAS) {
        // Slides the background from an offset of 29 to 0; the cast below moves it in whole units.
        dipmozgato = 29 * u;
        MoveObj(&DipMainMesh, 0, float(int(dipmozgato)), -650);
    }
    // 14.
    FrissitDiplomaciaAnim();
    GFX_DateMoneyScrollFade();
    DipRarakFenyekFejekre();
    // 15, 16.
    const uint32_t d = uint32_t(int(f / 80 * 128));
    const uint32_t g = 255 - std::min(d, 255u);
    Copy3hatterkep(52, 0xFF000000u | g << 16 | g << 8 | g);
    Update3D(nullptr, nullptr, 0);
}
