// The design screen's scene and drawing: the frame model with its buttons, the hull of the shown design with its
// slot markers and their lights, the item ring, the per-frame update with the opening and closing animation, the
// hull and ring zooms and the button blink, and the two 2D layers. See design_screen.h.
#include "sources_base/design/design_screen.h"

#include "sources_base/design/design.h"
#include "sources_base/design/design_rules.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/research/research_screen.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

AktpodCuccokTipus AktpodCuccai[40];
// Osszhanycucc counts the ring records offered for the current slot, OsszhanycuccLathato those of
// them that are loaded and developed. KivalasztottTalalmany is an index into AktpodCuccai, not an
// invention number; -1 means no choice.
int32_t Osszhanycucc = 0, OsszhanycuccLathato = 0, KivalasztottTalalmany = -1;
bool VannakBetoltveTalalmanyok = false, VoltmarkijelolveEbbenaframeban = false, DesignPodKiuritomod = false;
// SubZoomDes runs from 0 (ring closed) to 1000 (ring open). SubZoom2Des jumps to 1000 when an item
// is picked and runs down to 0 while the item flies to its slot. deskeringeto is the common angle
// behind the ring, the moving lights and the marker pulse.
float SubZoomDes = 0, SubZoom2Des = 0, DelayVar = 0, deskeringeto = 0, des_xy = 0, deswireframe = 0,
      desatlatszosag = 0;
// 1 opens the ring and stays set while it is open, -1 closes it, 0 means it is shut and at rest.
int32_t SubZoomDirDes = 0;
// SubZoom2Lecsokkentve reports that a picked item has finished its flight; Design3DUpdate answers
// by closing the ring and clearing it. InitiateDelay is set while a press on a slot marker waits
// to open the ring.
bool SubZoom2Lecsokkentve = false, InitiateDelay = false;
int32_t DesignAktPodListabolkivalasztott = -1;
bool VoltPodEbbenaframeban = false;

AlapLeiroTipus AlapLeirok[25];
// Indexed by hull number; entry 0 is empty and so loads nothing. For hulls 5 to 11 the fifth
// character must stay a digit, because DesignAlapModelNeve overwrites it with the race digit.
const char* const AlapNevek[25] = {
    "",               "vad1.xvb",      "vad2.xvb",      "vad4.xvb",           "vad3.xvb",
    "romb1_2.xvb",    "romb1_2hvy.xvb", "freg1_2.xvb",  "freg1_2hvy.xvb",     "cirk1_2.xvb",
    "cirk1_2hvy.xvb", "flag1_2.xvb",   "zault.xvb",     "kolonizalo.xvb",     "terra2.xvb",
    "surb1.xvb",      "kurb1.xvb",     "nurb1.xvb",     "murb1.xvb",          "ktankp.xvb",
    "ltankp.xvb",     "legptankp.xvb", "megatracked_pod.xvb", "aknarako.xvb", "pltankp.xvb",
};
// Relative size per hull. It scales the loaded model and also the radius in which PodKivalaszto
// accepts the pointer, so a change here moves both.
const float AlapAranyok[25] = {0,   0.48f, 0.54f, 0.48f, 0.54f, 1.0f,  1.1f,  1.0f,  1.1f,  1.4f,  1.5f, 1.5f, 1.0f,
                               1.5f, 1.0f, 1.0f,  1.1f,  1.0f,  1.0f,  0.42f, 0.48f, 0.52f, 0.54f, 0.48f, 1.0f};
// SelectedPod and OldPod hold child numbers of the hull model as found by name, not slot numbers;
// the slot itself is in DesignAktPod.
int32_t SelectedPod = -1, OldPod = -1, PodLightIndex = 10000;
meshid AktPodMesh;
bool desLenyomta = false;
float desGyX = 0, desGyY = 0;
// Hull zoom: 0 is the hull at rest, ADDZOOMMAXDES the point where it is fully faded and may be
// swapped for another model.
float AddZoomDes = 0;
int32_t AddZoomDirDes = 0;
bool LEGELSOBEJOVES = false, NemkellTexturaCsere = false;

meshid DesMainMesh, DesWireGomb, DesSubMesh, DesSubSubMesh, DesStartStopMesh;
meshid DesignGfxCallbackHordozo1, DesignGfxCallbackHordozo2;
lightid DesDes_MainLight1, DesDes_MainLight2, DesDes_MainLight3, DesDes_MainLight4;
XVMStruct dGombok[6];
XVMStruct* Gombokp[6];
textureDescriptor_* MainText1 = nullptr, *MainText2 = nullptr, *MainText3 = nullptr;
faderstruktura desf;
int32_t DesGombFrame = 0;
bool DesGombFrameCsokkent = false;
float design_fader_x[5], design_fader_y[5], design_fader_sz[5], design_fader_ma[5];

namespace {

constexpr int DESV_TEXTS = 5;
// Children of the frame model.
constexpr int DESV_DROT = 0, DESV_GOMBOK = 6, DESV_DISZ = 7;

// Candidates of a press on the slot markers.
int32_t desv_jeloltek_db = 0;
// desv_jelolt_slot counts slots from 0, so PodKivalaszto adds 1 before storing the choice in
// DesignAktPod.
int32_t desv_jelolt_gyerek[10], desv_jelolt_slot[10];
float desv_jelolt_z[10];
// The pointer at the previous step of a hull drag.
int32_t desv_eger_x = 0, desv_eger_y = 0;
// These flags record which lights exist and whether the buttons carry the screen's own materials,
// so that the matching release runs once and not on stale handles.
bool desv_fenyek = false, desv_oldalso = false, desv_gombok_mentve = false;
// The carrier in front of layer 1 (the first darkening pass holds only panels).
meshid desv_ures_hordozo;

// EN has to pass this before it indexes Tervek or rProjectAllapot in the helpers below.
bool desv_helyi() { return EN >= 1 && EN <= 18; }
bool desv_slot(int s) { return s >= 1 && s <= 12; }
bool desv_nyitva() { return desKINYITVA && !desBECSUKAS; }
// A missing design or a hull number outside 0 to 24 becomes 0, so the result can index Alapok
// without a further test.
int desv_alap(const TervTipus* t) { return t && t->tAlap >= 0 && t->tAlap <= 24 ? t->tAlap : 0; }
// The range tests stand first because && stops at the first false one; the table is read with a
// valid invention and player alone. State 5 or higher counts as developed.
bool desv_kifejlesztett(int a) { return a >= 0 && a <= 192 && desv_helyi() && Talalmanyok[a].rProjectAllapot[EN] >= 5; }
bool desv_hull(int h) { return h >= 0 && h <= 24; }

// Red goes into the low byte and each part is clamped to 0..255 first, so an overshooting part
// cannot spill into its neighbour: (134, 15, 14) becomes 0x0E0F86.
SZINTYPE desv_rgb(int r, int g, int b) {
    return SZINTYPE(std::clamp(r, 0, 255) | std::clamp(g, 0, 255) << 8 | std::clamp(b, 0, 255) << 16);
}
// The arguments are alpha, red, green, blue, but blue lands in bits 16 to 23 and red in the low
// byte: (255, 1, 2, 3) gives 0xFF030201.
uint32_t desv_argb(int a, int r, int g, int b) {
    return uint32_t(std::clamp(a, 0, 255)) << 24 | uint32_t(std::clamp(b, 0, 255)) << 16 |
           uint32_t(std::clamp(g, 0, 255)) << 8 | uint32_t(std::clamp(r, 0, 255));
}

std::string desv_szoveg(int group, int item) { return std::string(GetString(DESV_TEXTS, group, item)); }
// strnlen stops at the end of the field, so a name that fills it without a closing zero is still
// read within bounds. An invention outside 0 to 192 gives an empty text.
std::string desv_nev(int a) {
    if (a < 0 || a > 192) return {};
    return std::string(Talalmanyok[a].rNev, strnlen(Talalmanyok[a].rNev, sizeof Talalmanyok[a].rNev));
}

// Both folder names are globals, so whoever changes them for a load has to call desv_restore_dirs
// afterwards or later loads will look in the wrong place.
void desv_dirs(const char* vector, const char* texture) {
    std::snprintf(VectorDir, sizeof VectorDir, "%s", vector);
    std::snprintf(TextureDir, sizeof TextureDir, "%s", texture);
}
void desv_restore_dirs() { desv_dirs("vector/", "textures/"); }

// A child that is not there gives an empty meshid instead of an error; callers that depend on the
// part test it with scene_slot.
meshid desv_resz(meshid parent, int n) {
    meshid h;
    if (!GetSubMeshid(&parent, &h, n)) return meshid();
    return h;
}
// Button b (child b of the button group) and its visible part.
meshid desv_gomb(int b) { return desv_resz(desv_resz(DesMainMesh, DESV_GOMBOK), b); }
meshid desv_gomb_lap(int b) { return desv_resz(desv_gomb(b), 0); }

// Slot marker i (1 on) of a loaded hull; false when the model lacks it.
bool desv_marker(int hull, int i, meshid& out, int* gyerek = nullptr) {
    // Markers are found by child name, slot 3 being POD03. The clamp keeps the number at two
    // digits so the name fits its buffer. gyerek receives the child number, which is what
    // SelectedPod stores.
    if (!desv_hull(hull) || !AlapLeirok[hull].loaded) return false;
    char nev[8];
    std::snprintf(nev, sizeof nev, "POD%02d", std::clamp(i, 0, 99));
    const int n = findbox(nev, &AlapLeirok[hull].mesh);
    if (n < 0) return false;
    out = desv_resz(AlapLeirok[hull].mesh, n);
    if (gyerek) *gyerek = n;
    return scene_slot(&out) != nullptr;
}

// A point's screen position; false when it lies on or behind the eye.
bool desv_kepernyon(meshid* h, PONTTYPE& out) {
    PONTTYPE c{};
    float r = 0;
    GetObjCenter(h, &c, &r);
    // Points in front of the eye have negative z. Writing the test as a negated comparison also
    // rejects a z that is not a number.
    if (!(c.z < 0)) return false;
    TransformPoint(&c, &out);
    // The view depth replaces whatever the projection left in z, because PodKivalaszto compares
    // these depths to find the nearest marker.
    out.z = c.z;
    return true;
}

float desv_tav(const PONTTYPE& p) { return std::hypot(p.x - float(Mouse_x), p.y - float(Mouse_y)); }

void desv_kiir(const std::string& szoveg, int x, int y, int mezo, int szin, int fade, int flags = 4) {
    DesignSetKiirStrSzorzo(fade);
    KiirStr(szoveg.c_str(), x, y, mezo, 2, flags, szin);
}
void desv_kiir_int(int v, int x, int y, int mezo, int szin, int fade, int flags = 4) {
    DesignSetKiirStrSzorzo(fade);
    KiirInt(v, x, y, mezo, 2, flags, szin);
}

// The largest count is the smaller of what the slot takes and what the item allows: a slot for 10
// with an item limited to 4 gives 4. The caller must pass a slot that is valid for tPodTalalmany.
int desv_max(const TervTipus& t, int s) {
    const int a = t.tPodTalalmany[s];
    if (a > 192) return 0; // not an item of the table
    return std::min(GetMaxRarakhato(t.tEredetiTulaj, desv_alap(&t), s), int(Talalmanyok[a].rMaxDarab));
}

void desv_ures_callback() {}

// The two arrays are matched by index, so a carrier and its drawing function must be added or
// moved together. The same carrier list is used for putting in and taking out.
meshid* const desv_hordozok[3] = {&desv_ures_hordozo, &DesignGfxCallbackHordozo1, &DesignGfxCallbackHordozo2};
void (*const desv_callbackek[3])() = {desv_ures_callback, DesignGfx2D_1, DesignGfx2D_2};

// Puts the screen's globals back to their starting values. Handles and pointers are overwritten
// here without any release call, so it does not replace the normal leaving of the screen. A new
// global of this unit needs its line here too.
void desv_reset() {
    for (AktpodCuccokTipus& c : AktpodCuccai) c = AktpodCuccokTipus{};
    Osszhanycucc = OsszhanycuccLathato = 0;
    KivalasztottTalalmany = -1;
    VannakBetoltveTalalmanyok = VoltmarkijelolveEbbenaframeban = DesignPodKiuritomod = false;
    SubZoomDes = SubZoom2Des = DelayVar = deskeringeto = des_xy = deswireframe = desatlatszosag = 0;
    SubZoomDirDes = 0;
    SubZoom2Lecsokkentve = InitiateDelay = false;
    DesignAktPodListabolkivalasztott = -1;
    VoltPodEbbenaframeban = false;
    for (AlapLeiroTipus& a : AlapLeirok) a = AlapLeiroTipus{};
    SelectedPod = OldPod = -1;
    PodLightIndex = 10000;
    AktPodMesh = meshid();
    desLenyomta = false;
    desGyX = desGyY = 0;
    AddZoomDes = 0;
    AddZoomDirDes = 0;
    LEGELSOBEJOVES = NemkellTexturaCsere = false;
    DesMainMesh = DesWireGomb = DesSubMesh = DesSubSubMesh = DesStartStopMesh = meshid();
    DesignGfxCallbackHordozo1 = DesignGfxCallbackHordozo2 = desv_ures_hordozo = meshid();
    DesDes_MainLight1 = DesDes_MainLight2 = DesDes_MainLight3 = DesDes_MainLight4 = lightid();
    for (XVMStruct& m : dGombok) m = XVMStruct{};
    std::fill(std::begin(Gombokp), std::end(Gombokp), nullptr);
    MainText1 = MainText2 = MainText3 = nullptr;
    desf = faderstruktura{};
    DesGombFrame = 0;
    DesGombFrameCsokkent = false;
    for (int i = 0; i < 5; ++i) design_fader_x[i] = design_fader_y[i] = design_fader_sz[i] = design_fader_ma[i] = 0;
    desv_jeloltek_db = 0;
    desv_eger_x = desv_eger_y = 0;
    desv_fenyek = desv_oldalso = desv_gombok_mentve = false;
}

QTV_AT_START(Legacy_RegisterReset(&desv_reset));

} // namespace

// --- Item ring ---------------------------------------------------------------------------------------------------

namespace {

// The offered inventions of the current slot of the shown design (rule level 1), in order, at most 40.
int desv_kinalat(int* out) {
    const TervTipus* t = DesignMutatott();
    const int s = DesignAktPod;
    if (!t || !desv_slot(s) || !desv_helyi()) return 0;
    // The list is in rising invention number. Loading and the ring update both build it anew and
    // pair entry i with record i of AktpodCuccai, so the order must be the same in both.
    int n = 0;
    for (int j = 1; j <= 192 && n < 40; ++j)
        if (TalalmanyRarakhato(desv_alap(t), j, s, 1, EN, t->tEredetiTulaj)) out[n++] = j;
    return n;
}

} // namespace

// Asks with rule level 5, while the ring list is built with level 1: a slot can therefore have
// offered items and still answer false here. Without a design, a valid slot or a valid player the
// answer is false as well.
bool VannakTalalmanyokAPodon(int s) {
    const TervTipus* t = DesignMutatott();
    if (!t || !desv_slot(s) || !desv_helyi()) return false;
    for (int j = 1; j <= 192; ++j)
        if (TalalmanyRarakhato(desv_alap(t), j, s, 5, EN, t->tEredetiTulaj)) return true;
    return false;
}

bool VannakTalalmanyok() { return VannakTalalmanyokAPodon(DesignAktPod); }

// Finds the model in up to three steps: the name from TTeruletek, a tank turret name for
// inventions 161 to 176 that have none there, and last a stand-by model from the main folder. The
// folders travel with the name because each step has its own.
DesModelNev DesignTalalmanyModelNeve(int j) {
    DesModelNev m{};
    m.vector_dir = "vector/talalmanyok/";
    m.texture_dir = "textures/talalmanyok/";
    // The table starts at 0 and inventions at 1, so invention 1 reads entry 0. In the same way
    // invention 161 asks for turret 0 and 176 for turret 15.
    const char* nev = j >= 1 && j <= 192 ? TTeruletek[j - 1] : nullptr;
    if (j >= 161 && j <= 176 && !(nev && nev[0])) {
        nev = TankToronyModelNev(j - 161);
        m.vector_dir = "vector/colony/";
        m.texture_dir = "textures/colony/";
    }
    if (!nev || !nev[0]) {
        nev = "bugos!.xvb";
        m.vector_dir = "vector/main/";
        m.texture_dir = "textures/main/";
    }
    std::snprintf(m.name, sizeof m.name, "%s", nev);
    return m;
}

// Fills the ring records for the current slot. The layer carriers leave the scene first and come
// back after the last model. Callers run RemoveHozzavaloTalalmanyok before it, since a record that
// is still loaded is passed over and would keep its old model.
void BetoltHozzavaloTalalmanyok() {
    if (desv_slot(DesignAktPod) && mainxvb) {
        desRemoveNullBoxes();
        int kinalat[40];
        const int n = desv_kinalat(kinalat);
        for (int i = 0; i < n; ++i) {
            AktpodCuccokTipus& c = AktpodCuccai[i];
            if (c.loaded) continue; // released first by the callers; never leak a model
            c.talalmany = kinalat[i];
            const DesModelNev m = DesignTalalmanyModelNeve(kinalat[i]);
            // The folders are set again for each item, as the name lookup may have switched to the
            // colony or main folder for the one before.
            desv_dirs(m.vector_dir, m.texture_dir);
            XVBStruct* model = LoadBox(m.name, true);
            // A failed load leaves the record with loaded at 0; the ring, the list and the picking
            // all skip such a record, so the indexes of the others do not shift.
            if (!model) continue;
            c.xvb = model;
            c.mesh = meshid();
            AddToScene(model, mainxvb, 0.03f, &c.mesh);
            SetRelative(&c.mesh, false);
            RotateObj(&c.mesh, 1.047167f, float(presentation_random(314) / 200), 0);
            MoveObj(&c.mesh, 0, -15, -350);
            // Models start hidden; MegkeresHozzavaloTalalmanyok shows and places them once the
            // ring zoom has left 0.
            HideObj(&c.mesh);
            c.shown = c.lit = 0;
            c.loaded = 1;
            VannakBetoltveTalalmanyok = true;
        }
        Osszhanycucc = n;
        reloadtextures();
        desInitNullBoxes();
    }
    // The old choice was an index into the previous ring and could point at a different item now.
    KivalasztottTalalmany = -1;
    desv_restore_dirs();
}

void RemoveHozzavaloTalalmanyok() {
    if (!VannakBetoltveTalalmanyok) return;
    // Every loaded record, also those of an earlier slot beyond the current count.
    for (AktpodCuccokTipus& c : AktpodCuccai) {
        if (!c.loaded) continue;
        // The highlight light hangs on the mesh, so it goes first; then the instance leaves the
        // scene, and the model it was made from is freed last.
        if (c.lit) RemoveLight(&c.light);
        RemoveFromScene(&c.mesh);
        if (c.xvb) FreeXVB(c.xvb, true);
        c.xvb = nullptr;
        c.mesh = meshid();
        c.loaded = c.shown = c.lit = 0;
    }
}

// Shows, places and turns the ring items on each update. Undeveloped items stay hidden although
// they keep their index, so positions are counted with c, the number of items shown so far, and
// not with l. While InitiateDelay is set nothing is touched, since the models for the new slot are
// not loaded yet.
void MegkeresHozzavaloTalalmanyok() {
    if (!desv_slot(DesignAktPod) || InitiateDelay) return;
    int kinalat[40];
    const int n = desv_kinalat(kinalat);
    Osszhanycucc = n;
    // The ring has shut, so its items are hidden. Emptying the slot through the list's last row
    // also waits for this moment instead of happening on the click.
    if (SubZoomDes == 0) {
        for (int l = 0; l < n; ++l) {
            AktpodCuccokTipus& c = AktpodCuccai[l];
            if (c.shown && c.loaded && desv_kifejlesztett(kinalat[l])) {
                HideObj(&c.mesh);
                c.shown = 0;
            }
        }
        if (DesignPodKiuritomod) PodKiurito();
        return;
    }
    OsszhanycuccLathato = 0;
    // The total is needed before any item is placed, because each angle is a share of the full
    // circle.
    for (int l = 0; l < n; ++l) OsszhanycuccLathato += AktpodCuccai[l].loaded && desv_kifejlesztett(kinalat[l]);
    int c = 0;
    for (int l = 0; l < n; ++l) {
        AktpodCuccokTipus& r = AktpodCuccai[l];
        r.talalmany = kinalat[l];
        if (!(desv_kifejlesztett(kinalat[l]) && r.loaded)) {
            if (r.shown && r.loaded) {
                HideObj(&r.mesh);
                r.shown = 0;
            }
            continue;
        }
        if (!r.shown) {
            UnhideObj(&r.mesh);
            r.shown = 1;
        }
        // With four visible items and deskeringeto at 0, the second one gets 1/4 * 6.283 = 1.571,
        // which puts it at x = 90, y = -15, the right end of the ellipse.
        const float h = float(c) / float(OsszhanycuccLathato) * 6.283f + deskeringeto;
        const bool valasztott = l == KivalasztottTalalmany;
        // A chosen item stays on the ring until its flight starts. When the flight is over and the
        // ring closes, neither branch applies, so it stays where it landed while the others
        // recede.
        if (!valasztott || (SubZoom2Des == 0 && SubZoomDirDes != -1)) {
            desSetObjTransparencyH(&r.mesh, 1 - SubZoomDes / 1000);
            MoveObj(&r.mesh, 90 * std::sin(h), 70 * std::cos(h) - 15, 50 - SubZoomDes / 1000 * 400);
        } else if (SubZoom2Des != 0) {
            // The choice is written into the design here, during the flight; the repeats on later
            // steps write the same item and count again.
            KiszamolErtek();
            PONTTYPE cel{};
            GetObjWorldSpacePos(&AktPodMesh, &cel);
            const float sx = cel.x * 1024, sy = cel.y * 1024, sz = cel.z * 1024, o = SubZoom2Des / 1000;
            // o blends the two ends. At o = 1 this is the item's place on the open ring, so there
            // is no jump at the start; at o = 0 it is the position of the slot marker. The fade
            // below makes the item vanish as it arrives.
            MoveObj(&r.mesh, 90 * o * std::sin(h) * o + (1 - o) * sx, (70 * o * std::cos(h) - 15) * o + (1 - o) * sy,
                    (1 - o) * sz - 350 * o);
            desSetObjTransparencyH(&r.mesh, 1 - SubZoom2Des / 1000);
        }
        // While the screen opens or closes this overrides the transparency set above, so the items
        // follow the whole screen.
        if (desframe < 60) desSetObjTransparencyH(&r.mesh, 1 - desframe / 60);
        RotateObjr(&r.mesh, 0.05f, 0, 0);
        ++c;
    }
}

// Gives record l its light and makes it the choice. It is called for a model under the pointer and
// for a row of the text list; in the second case the pointer may be far from the model, so the
// name is shown just when it is within 30 pixels.
void KijelolTalalmany(int l) {
    if (l < 0 || l >= 40) return;
    AktpodCuccokTipus& c = AktpodCuccai[l];
    // The light is created once and kept while lit is set; a second one would overwrite the handle
    // needed to remove the first.
    if (!c.lit && c.loaded) {
        CreateLightAmbient(desv_rgb(134, 15, 14), &c.mesh, &c.light);
        c.lit = 1;
    }
    PONTTYPE p{};
    if (c.loaded && desv_kepernyon(&c.mesh, p) && desv_tav(p) < 30) {
        Mouse_Tipus = 1;
        Mouse_Szoveg_Set(12, 0, Mouse_x - 15, Mouse_y - 15, 30, 30, desv_nev(c.talalmany).c_str(), false, 1);
        Mouse_Szoveg_On(12);
    } else if (!VoltmarkijelolveEbbenaframeban) {
        Mouse_Szoveg_Off(12);
    }
    VoltmarkijelolveEbbenaframeban = true;
    KivalasztottTalalmany = l;
}

void UnJelolTalalmany(int l) {
    if (l < 0 || l >= 40) return;
    AktpodCuccokTipus& c = AktpodCuccai[l];
    if (c.lit) RemoveLight(&c.light);
    c.lit = 0;
}

// desv_targy_lista calls this before it draws its rows. That opens a new round in which the first
// row or model under the pointer may claim the highlight.
void UnjelolMindet() {
    for (int l = 0; l < std::min(Osszhanycucc, 40); ++l)
        if (AktpodCuccai[l].loaded) UnJelolTalalmany(l);
    VoltmarkijelolveEbbenaframeban = false;
}

// Looks for a ring model under the pointer. It works just when the ring is fully open, no item is
// in flight and the hull zoom rests, because in other phases the models are moving.
void CheckIfTalalmanyfolottvan() {
    if (!(SubZoomDes == 1000 && SubZoom2Des == 0 && AddZoomDes == 0 && !SubZoom2Lecsokkentve && SubZoomDirDes == 1))
        return;
    // If a row of the text list has already claimed the highlight, the models are not tested, so
    // both cannot choose in one round.
    if (desv_slot(DesignAktPod) && !VoltmarkijelolveEbbenaframeban) {
        bool jelolt = false;
        for (int l = 0; l < std::min(Osszhanycucc, 40); ++l) {
            AktpodCuccokTipus& c = AktpodCuccai[l];
            if (!c.loaded || !c.shown) continue;
            PONTTYPE p{};
            if (desv_kepernyon(&c.mesh, p) && desv_tav(p) < 50) {
                Mouse_Tipus = 1;
                // Of several models within 50 pixels the one with the lowest index wins; the frame
                // is drawn around its row in the text list at the same index.
                if (!jelolt) {
                    KijelolTalalmany(l);
                    Keret(podkezdx - 3, podkezdy + 15 * l + 17, 115, 13, 3);
                    jelolt = true;
                }
            } else {
                UnJelolTalalmany(l);
            }
        }
    }
    // With nothing under the pointer the choice is dropped. Design3DUpdate relies on this: a
    // release with no choice closes the ring, a release with a choice starts the flight.
    if (!VoltmarkijelolveEbbenaframeban && SubZoom2Des == 0 && SubZoomDirDes != -1) KivalasztottTalalmany = -1;
}

// Puts the chosen item into the current slot at its largest allowed count, then recalculates the
// design. It changes nothing when there is no design, slot or choice, or when the invention is
// outside 1 to 192.
void KiszamolErtek() {
    TervTipus* t = DesignMutatott();
    const int s = DesignAktPod;
    if (!t || !desv_slot(s) || KivalasztottTalalmany < 0 || KivalasztottTalalmany >= 40) return;
    const int a = AktpodCuccai[KivalasztottTalalmany].talalmany;
    if (a < 1 || a > 192) return;
    t->tPodTalalmany[s] = uint8_t(a);
    const int n = std::min(GetMaxRarakhato(t->tEredetiTulaj, desv_alap(t), s), int(Talalmanyok[a].rMaxDarab));
    if (a == 18 && Alapok[desv_alap(t)].aTalalmany == 5) TutorialCheckEvent(11);
    t->tPodDarab[s] = uint8_t(std::clamp(n, 0, 255));
    TervUjraSzamol(EN, AktTerv, false, true);
    TervUjraSzamol(EN, -1, false, true);
}

// Clears the slot only in emptying mode and with a valid slot, but the recalculation runs in any
// case.
void PodKiurito() {
    TervTipus* t = DesignMutatott();
    if (DesignPodKiuritomod && t && desv_slot(DesignAktPod)) {
        t->tPodTalalmany[DesignAktPod] = 0;
        t->tPodDarab[DesignAktPod] = 0;
    }
    TervUjraSzamol(EN, -1, false, true);
}

// --- Hull models and slot picking --------------------------------------------------------------------------------

DesAlapNev DesignAlapModelNeve(int hull, int faj) {
    // Returns the file name, texture folder and size of a hull. An empty name means nothing to
    // load, and LoadAlapVektor tests for it before using the hull number as an index. Hull 5 with
    // race 3 gives romb3_2.xvb.
    DesAlapNev m{};
    m.texture_dir = "textures/";
    if (!desv_hull(hull) || !AlapNevek[hull][0]) return m;
    std::snprintf(m.name, sizeof m.name, "%s", AlapNevek[hull]);
    m.size = 0.5f * AlapAranyok[hull];
    // For player 1 some hulls are shown smaller: hull 7 gets 0.5 * 1.0 * 0.6 = 0.3 instead of 0.5.
    if (EN == 1) {
        if (hull == 5 || hull == 6) m.size *= 0.5f;
        if (hull == 7 || hull == 8) m.size *= 0.6f;
        if (hull == 9 || hull == 10) m.size *= 0.8f;
    }
    // The order of these tests matters: the check for 19 and above must come before the one for 15
    // and above, and hulls 1 to 4 fall through to the last branch.
    if (hull >= 5 && hull <= 14) {
        m.texture_dir = "textures/spacewar/";
        if (hull <= 11 && faj >= 0 && faj <= 9) m.name[4] = char('0' + faj);
    } else if (hull >= 19) {
        m.texture_dir = "textures/design/tankalapok/";
    } else if (hull >= 15) {
        m.texture_dir = "textures/design/urbazis/";
    } else {
        m.texture_dir = "textures/talalmanyok/";
    }
    return m;
}

namespace {

void desv_alap_fenyek(AlapLeiroTipus& a) {
    for (int i = 0; i < 20; ++i) {
        if (a.podlight_on[i]) RemoveLight(&a.podlights[i]);
        a.podlight_on[i] = 0;
    }
}

} // namespace

// Releases the loaded hulls, each in the order lights, scene instance, model. orientation and
// oriented are left alone on purpose, because LoadAlapVektor calls this first and may then restore
// the turn the player gave the hull.
void InitAlapok() {
    for (int h = 0; h <= 23; ++h) {
        AlapLeiroTipus& a = AlapLeirok[h];
        if (a.loaded) {
            desv_alap_fenyek(a);
            RemoveFromScene(&a.mesh);
            if (a.xvb) FreeXVB(a.xvb, false);
        }
        a.xvb = nullptr;
        a.mesh = meshid();
        a.loaded = a.shown = 0;
        std::fill(std::begin(a.podlight_on), std::end(a.podlight_on), uint8_t(0));
    }
}

// Forgets the handles without releasing anything. Called while models are still in the scene, it
// would lose the handles needed to take them out.
void InitAlapok2() {
    for (int h = 0; h <= 23; ++h) {
        AlapLeiroTipus& a = AlapLeirok[h];
        a.xvb = nullptr;
        a.mesh = meshid();
        a.loaded = a.shown = 0;
        std::fill(std::begin(a.podlight_on), std::end(a.podlight_on), uint8_t(0));
    }
}

void RemovePodLightok() {
    for (int h = 0; h <= 23; ++h)
        if (AlapLeirok[h].loaded) desv_alap_fenyek(AlapLeirok[h]);
}

// Replaces the shown hull: older hulls are released first, the new one is placed at its resting
// depth, and the layer carriers go back in last. Without a model name or a loadable file no hull
// is marked loaded, and the other functions then skip it.
void LoadAlapVektor(int hull) {
    // 1.
    desv_dirs("vector/design/alapok/", "textures/");
    InitAlapok();
    desRemoveNullBoxes();
    // 2 to 4.
    const TervTipus* t = DesignMutatott();
    const DesAlapNev m = DesignAlapModelNeve(hull, t ? t->tEredetiTulaj : 0);
    if (m.name[0] && mainxvb) {
        std::snprintf(TextureDir, sizeof TextureDir, "%s", m.texture_dir);
        if (XVBStruct* model = LoadBox(m.name, false)) {
            AlapLeiroTipus& a = AlapLeirok[hull];
            a.xvb = model;
            a.mesh = meshid();
            AddToScene(model, mainxvb, m.size, &a.mesh);
            SetRelative(&a.mesh, false);
            MoveObj(&a.mesh, 0, -15, -1400);
            // On a return from the messages the hull keeps the orientation stored by
            // DesignAlapForgatas; otherwise it gets the standard tilt of about pi/3 and pi/4.
            if (desMessagesUtaniLegelsoBejoves && a.oriented)
                SetObjMatrix(&a.mesh, &a.orientation);
            else
                RotateObj(&a.mesh, 1.0471667f, 0.785375f, 0);
            a.loaded = a.shown = 1;
        }
    }
    // 5.
    desv_restore_dirs();
    reloadtextures();
    PlaySound(&Des_Hangok[1]);
    desInitNullBoxes();
}

void HideAlap(int hull) {
    if (!desv_hull(hull) || !AlapLeirok[hull].shown) return;
    HideObj(&AlapLeirok[hull].mesh);
    AlapLeirok[hull].shown = 0;
}

void UnHideAlap(int hull) {
    if (!desv_hull(hull) || !AlapLeirok[hull].loaded) return;
    AlapLeiroTipus& a = AlapLeirok[hull];
    UnhideObj(&a.mesh);
    a.shown = 1;
    // Depth follows both zooms: -1400 at rest and -2400 with the ring fully open, where the hull
    // steps back to make room for the items.
    MoveObj(&a.mesh, 0, -15, AddZoomDes - 1400 - SubZoomDes);
    // While closing, the hull fades with desframe; otherwise it fades with the hull zoom and is
    // gone at ADDZOOMMAXDES, which is when Design3DUpdate swaps it.
    desSetObjTransparencyH(&a.mesh, desBECSUKAS ? 1 - desframe / 60 : AddZoomDes / ADDZOOMMAXDES);
}

// Lights one slot marker. index counts from 0, unlike the slot number. Green marks a slot that can
// be filled, red one without items or a design that cannot be changed.
void KijelolPod(int hull, int index, meshid* marker, bool nincs, int ero, bool aktualis) {
    if (!desv_hull(hull) || index < 0 || index >= 20) return;
    AlapLeiroTipus& a = AlapLeirok[hull];
    float f = float(ero);
    // Strength 100 stands for the current slot and pulses between 0 and 100 with deskeringeto.
    // Other strengths are steady: 20 gives 51 in the strong part and 6 in the two weak ones.
    if (ero == 100) f = 50 + 50 * std::sin(200 * deskeringeto);
    const bool piros = !CanModify || nincs;
    const int eros = int(f * 255 / 100), gyenge = int(f * 32 / 100);
    const SZINTYPE szin = piros ? desv_rgb(eros, gyenge, gyenge) : desv_rgb(gyenge, eros, gyenge);
    // The light is made anew on each call because the pulsing colour changes. The old one has to
    // go first, or its handle would be overwritten while it still shines.
    if (a.podlight_on[index]) RemoveLight(&a.podlights[index]);
    a.podlight_on[index] = 0;
    // In a design that cannot be changed, slots with items stay dark unless they are current. The
    // return comes after the removal, so a light from earlier does not remain.
    if (!CanModify && !nincs && !aktualis) return;
    CreateLightAmbient(szin, marker, &a.podlights[index]);
    a.podlight_on[index] = 1;
}

void SzinezPodok(int faj, int hull) {
    if (!desv_hull(hull) || !AlapLeirok[hull].loaded) return;
    const TervTipus* t = DesignMutatott();
    const int max = t ? GetMaxPodok(faj, desv_alap(t)) : 0;
    // The model may have more markers than the race may use. Those beyond max are hidden, looking
    // up to 10 further but not past 20, the limit of the light records.
    for (int i = 1; i <= std::min(max + 10, 20); ++i) {
        meshid m;
        if (!desv_marker(hull, i, m)) continue;
        if (i > max) {
            HideObj(&m);
            continue;
        }
        const bool aktualis = i == DesignAktPod;
        KijelolPod(hull, i - 1, &m, !VannakTalalmanyokAPodon(i), aktualis ? 100 : 20, aktualis);
    }
}

// Prepares the markers of a hull that appears without its zoom. Design3DUpdate calls it while
// AddZoomDes is still at its maximum, so the markers begin fully transparent.
void PodElsotetito(int faj) {
    desv_jeloltek_db = 0;
    const TervTipus* t = DesignMutatott();
    const int max = t ? GetMaxPodok(faj, desv_alap(t)) : 0;
    for (int i = 1; i <= max; ++i) {
        meshid m;
        if (!desv_marker(OldAlap, i, m)) continue;
        if (CanModify) {
            UnhideObj(&m);
            PropertiesOn(&m, 64 | 2048);
            desSetObjTransparencyH(&m, AddZoomDes / ADDZOOMMAXDES);
        } else {
            HideObj(&m);
        }
    }
}

// Shows the slot markers, tells what lies under the pointer and turns a left press into the
// current slot. All markers under the pointer are gathered first and the nearest is taken at the
// end, as markers of the far side may lie behind it on the screen.
void PodKivalaszto(int faj) {
    desv_jeloltek_db = 0;
    if (!desv_hull(OldAlap) || !AlapLeirok[OldAlap].loaded) return;
    const TervTipus* t = DesignMutatott();
    const int max = t ? GetMaxPodok(faj, desv_alap(t)) : 0;
    const float meret = AlapAranyok[OldAlap];
    meshid jelolt_marker[10];
    for (int i = 0; i < max; ++i) {
        meshid m;
        int gyerek = -1;
        if (!desv_marker(OldAlap, i + 1, m, &gyerek)) continue;
        // 1.
        if (!CanModify) {
            HideObj(&m);
            continue;
        }
        UnhideObj(&m);
        PropertiesOn(&m, 64 | 2048);
        desSetObjTransparencyH(&m, (AddZoomDirDes != 0 ? AddZoomDes + 40 : 0.0f) / ADDZOOMMAXDES);
        // 2.
        if (AddZoomDes != 0 || SubZoomDes != 0 || SubZoom2Des != 0) continue;
        PONTTYPE p{};
        if (!desv_kepernyon(&m, p)) continue;
        const float d = desv_tav(p);
        // The radius grows with the hull: 24 pixels for hull 1 at 0.48, 70 for hull 9 at 1.4.
        if (!(d < 50 * meret)) continue;
        // 3.
        if (AktIkon == 0 && !Mouse_Gomb) {
            const bool van = VannakTalalmanyokAPodon(i + 1);
            if (van) Mouse_Tipus = 1;
            const int oldal = int(100 * meret);
            Mouse_Szoveg_Set(85, 0, Mouse_x - oldal / 2, Mouse_y - oldal / 2, oldal, oldal,
                             desv_szoveg(1, van ? 15 : 16).c_str(), false, 1);
            Mouse_Szoveg_Off(85);
        }
        // 4.
        if (Mouse_Lenyom && Mouse_Bal && (AktIkon == 0 || AktIkon2 == 85) && desv_jeloltek_db < 10) {
            const int k = desv_jeloltek_db++;
            desv_jelolt_gyerek[k] = gyerek;
            desv_jelolt_slot[k] = i;
            desv_jelolt_z[k] = p.z;
            jelolt_marker[k] = m;
        }
    }
    // 5.
    if (desv_jeloltek_db == 0) return;
    if (Mouse_Lenyom) PlaySoundGlobal(2);
    int legjobb = 0;
    for (int k = 1; k < desv_jeloltek_db; ++k)
        if (desv_jelolt_z[k] > desv_jelolt_z[legjobb]) legjobb = k;
    SelectedPod = desv_jelolt_gyerek[legjobb];
    // The slot has to change before VannakTalalmanyok is asked, as that reads DesignAktPod. OldPod
    // is updated after both comparisons, otherwise the second would never see a change.
    if (SelectedPod != OldPod) DesignAktPod = desv_jelolt_slot[legjobb] + 1;
    if (CanModify && VannakTalalmanyok()) {
        // Starts the wait for the ring. Design3DUpdate opens it when DelayVar reaches 30, unless
        // the button is released earlier; a short click therefore just selects the slot.
        InitiateDelay = true;
        DelayVar = 0;
        SubZoom2Des = 0;
    }
    if (SelectedPod != OldPod) {
        OldPod = SelectedPod;
        // This marker is the target to which a picked item flies.
        AktPodMesh = jelolt_marker[legjobb];
    }
}

// True on a right press within 160 pixels of the hull's centre, which starts a turning drag. It
// refuses while the hull zooms or is being brought back after the messages.
bool AlapfolottLenyomva() {
    if (!desv_hull(OldAlap) || !AlapLeirok[OldAlap].loaded || AddZoomDes != 0 || desMessagesUtaniLegelsoBejoves)
        return false;
    if (!(Mouse_Lenyom && Mouse_Jobb)) return false;
    PONTTYPE p{};
    return desv_kepernyon(&AlapLeirok[OldAlap].mesh, p) && desv_tav(p) < 160;
}

void UnjelolPod() {
    // Nothing of the screen creates the shared highlight light: only its mark is kept.
    PodLightIndex = 10000;
}

void DesignAlapForgatas() {
    // 1.
    if (Mouse_Felenged) desLenyomta = false;
    if (!desKINYITVA || !desv_hull(OldAlap) || !AlapLeirok[OldAlap].loaded) return;
    AlapLeiroTipus& a = AlapLeirok[OldAlap];
    // Turns the current matrix and keeps the result in orientation, so the same position can be
    // given to the hull when it is loaded again.
    const auto fordit = [&](float dx, float dy) {
        matrix33 m;
        GetObjMatrix(&a.mesh, &m);
        matrixforgat(&m, &a.orientation, dx, dy);
        a.oriented = true;
        SetObjMatrix(&a.mesh, &a.orientation);
    };
    // 2, 3.
    fordit(desGyX, desGyY);
    if (desLenyomta) {
        // The spin is smoothed: a pointer move of 30 pixels from standstill adds 0.1, and after
        // the damping the next step turns by 0.08.
        desGyX = 0.9f * desGyX + 0.1f * float(desv_eger_x - Mouse_x) / 30;
        desGyY = 0.9f * desGyY + 0.1f * float(desv_eger_y - Mouse_y) / 30;
        desv_eger_x = Mouse_x;
        desv_eger_y = Mouse_y;
    } else {
        // 4.
        fordit(0.002f, 0);
    }
}

// --- Scene -------------------------------------------------------------------------------------------------------

void desSetObjTransparencyH(meshid* h, float t) {
    // Values near the ends are snapped: 0 becomes 0.01 and 0.96 becomes 1. Callers may therefore
    // pass results slightly outside 0 to 1.
    if (t < 0.01f) t = 0.01f;
    if (t > 0.95f) t = 1;
    SetObjTransparency(h, t);
}

void desMeshKiBe(int child, bool show) {
    meshid h = desv_resz(DesMainMesh, child);
    if (show)
        UnhideObj(&h);
    else
        HideObj(&h);
}

void desInitNullBoxes() {
    // The carriers need a scene to go into, so nothing happens before the main scene exists.
    if (mainxvb) GFX_ScreenNullBoxes(desv_hordozok, desv_callbackek);
}

void desRemoveNullBoxes() { GFX_ScreenRemoveNullBoxes(desv_hordozok); }

// The flag makes a second call harmless; without it the handles of the first pair would be lost.
// One light reaches the button group, the other the whole scene.
void desOldalsoFenyekBe() {
    if (desv_oldalso) return;
    PONTTYPE d{200, 0, -1400, 0};
    meshid gombok = desv_resz(DesMainMesh, DESV_GOMBOK);
    CreateLightParalell(desv_rgb(0, 93, 127), &d, &gombok, &DesDes_MainLight3);
    CreateLightParalell(desv_rgb(127, 78, 0), &d, &mainmeshid, &DesDes_MainLight4);
    desv_oldalso = true;
}

void desOldalsoFenyekKi() {
    if (desv_oldalso) {
        RemoveLight(&DesDes_MainLight4);
        RemoveLight(&DesDes_MainLight3);
        desv_oldalso = false;
    }
    // The two main lights made in Design3DInit go here as well, so this call ends all four lights
    // of the screen and not just the side pair.
    if (desv_fenyek) {
        RemoveLight(&DesDes_MainLight2);
        RemoveLight(&DesDes_MainLight1);
        desv_fenyek = false;
    }
}

void desMozgatMainFenyek() {
    if (!desv_oldalso) return;
    const float k = deskeringeto;
    // Both lights run on an ellipse of 300 by 200 at a fixed depth; 1.57075 keeps the second a
    // quarter turn ahead of the first.
    PONTTYPE a{300 * std::sin(20 * k), 200 * std::cos(20 * k), -350, 0};
    PONTTYPE b{300 * std::sin(20 * k + 1.57075f), 200 * std::cos(20 * k + 1.57075f), -350, 0};
    SetLightPos(&DesDes_MainLight3, &a);
    SetLightPos(&DesDes_MainLight4, &b);
}

void desSetGombFrame(int b, int frame) {
    meshid h = desv_gomb(b);
    // The blink frames of the button lie after the 60 opening frames, so blink step 0 to 10 means
    // frame 60 to 70.
    SetFrame(&h, float(frame + 60));
}

void FrissitGombTexturak() {
    // Only on the screen's own copies of the buttons' material: the model's shared one stays as loaded.
    if (NemkellTexturaCsere || !desv_gombok_mentve) return;
    // Numbers of the pointer text areas that belong to the six buttons, for a design that can be
    // changed and for one that is only looked at. Whether the area is on decides the look of the
    // button.
    static constexpr int szerk[6] = {5, 31, 32, 6, 7, 8}, bong[6] = {1, 31, 32, 2, 3, 4};
    for (int b = 0; b < 6; ++b) {
        const int z = CanModify ? szerk[b] : bong[b];
        textureDescriptor_* lap = !Mouse_Szoveg_OnOff_Lekerdez(z)           ? MainText3
                                  : (CanModify || b == 1 || b == 2) ? MainText2
                                                                    : MainText1;
        meshid h = desv_gomb_lap(b);
        if (lap && scene_slot(&h)) ChangeTexture(&h, lap);
    }
}

// Gives the six buttons materials of their own, so one can change its texture without the rest.
// The copies are globals because the scene keeps pointing at them until desGombAnyagVissza puts
// the old pointers back.
void desGombAnyagMentes() {
    // If the copies are already in use, the saved pointers would otherwise be replaced by pointers
    // to the copies, and the model's material could not be restored.
    desGombAnyagVissza();
    meshid elso = desv_gomb_lap(0);
    XVMStruct* sajat = nullptr;
    GetMaterialp(&elso, &sajat);
    if (!sajat) return;
    dGombok[0] = *sajat;
    dGombok[0].owned = 0;
    for (int b = 1; b < 6; ++b) dGombok[b] = dGombok[0];
    for (int b = 0; b < 6; ++b) {
        meshid h = desv_gomb_lap(b);
        Gombokp[b] = nullptr;
        if (!scene_slot(&h)) continue;
        GetMaterialp(&h, &Gombokp[b]);
        if (Gombokp[b]) SetMaterial(&h, &dGombok[b]);
    }
    desv_gombok_mentve = true;
}

// Has to run while the button meshes still exist, which is why Design3DInit calls it before it
// frees the scene.
void desGombAnyagVissza() {
    if (!desv_gombok_mentve) return;
    for (int b = 0; b < 6; ++b) {
        meshid h = desv_gomb_lap(b);
        if (Gombokp[b] && scene_slot(&h)) SetMaterial(&h, Gombokp[b]);
    }
    desv_gombok_mentve = false;
}

void DesignGetFaderCoordinates() {
    // 1 while open or opening; during closing it falls from 1 at frame 60 to 0 at frame 30 and
    // below 0 after that. Design3DUpdate stops placing the faders at frame 30 for this reason.
    const float f = desBECSUKAS ? desframe / 60 * 2 - 1 : 1.0f;
    const float x[5] = {5, 471, 5, 499, 320 - 160 * f};
    // Each start moves by half of what the size changes, so a panel shrinks towards its own
    // middle: at f = 0.5 panel 0 starts at 150.5 with height 117, and its centre stays at 209.
    const float y[5] = {209 - 117 * f, 398 - 33 * f, 398 - 33 * f, 209 - 117 * f, 51 - 29 * f};
    const float w[5] = {124, 166, 174, 136, 320 * f};
    const float h[5] = {234 * f, 72 * f, 72 * f, 234 * f, 57 * f};
    for (int i = 0; i < 5; ++i) {
        design_fader_x[i] = i < 4 ? std::trunc(x[i]) : x[i];
        design_fader_y[i] = y[i];
        design_fader_sz[i] = i < 4 ? std::trunc(w[i]) : w[i];
        design_fader_ma[i] = h[i];
    }
}

// Builds the screen's scene from nothing. The textures for faders and buttons have to be loaded
// before the folders are restored, and the layer carriers are added after the models and lights.
void Design3DInit() {
    // Entered again without leaving: the buttons get the model's material back before the scene goes.
    desGombAnyagVissza();
    // 1.
    FreeMainXVB();
    CreateMainXVB();
    desv_dirs("vector/design/screen/", "textures/design/screen/");
    fadertexture = loadtexture("dt.bmp", 0);
    InitHatterFader();
    // 2, 3, 4, 5.
    DesMainMesh = DesWireGomb = meshid();
    // Handles of the old scene mean nothing now; with desv_oldalso still set, desOldalsoFenyekBe
    // would create no lights.
    desv_gombok_mentve = desv_fenyek = desv_oldalso = false;
    if (XVBStruct* keret = LoadBox("desbck.xvb", true)) {
        AddToScene(keret, mainxvb, 1.1f, &DesMainMesh);
        SetRelative(&DesMainMesh, false);
        MoveObj(&DesMainMesh, 0, 0, -650);
        RotateObj(&DesMainMesh, 0, 0, 0);
        desGombAnyagMentes();
        DesWireGomb = desv_resz(DesMainMesh, DESV_DROT);
        PropertiesOn(&DesWireGomb, 64);
        PropertiesOff(&DesWireGomb, 4);
    }
    MainText1 = loadtexture("des_panel1.bmp", 0);
    MainText2 = loadtexture("des_panel2.bmp", 0);
    MainText3 = loadtexture("des_panel3.bmp", 0);
    // 6.
    GFX_ScreenView();
    // 7.
    CreateLightAmbient(desv_rgb(20, 20, 20), &mainmeshid, &DesDes_MainLight1);
    PONTTYPE irany{0, 0, -10, 0};
    CreateLightParalell(desv_rgb(128, 128, 128), &irany, &mainmeshid, &DesDes_MainLight2);
    desv_fenyek = true;
    for (int c = 1; c <= 5; ++c) desMeshKiBe(c, false);
    // 8.
    desv_restore_dirs();
    desOldalsoFenyekBe();
    desInitNullBoxes();
    // 9.
    desframe = desKELLKINYITAS ? 0.0f : 60.0f;
    desGyX = desGyY = 0;
}

// One step of the screen: zooms and hull swap first, then the buttons and panels, the pointer's
// actions, the ring, the camera and the scene drawing. desframe is read here but not advanced.
void Design3DUpdate() {
    // 1.
    const TervTipus* t = DesignMutatott();
    const int faj = t ? t->tEredetiTulaj : 0;
    // 2.
    if (OldAlap != AktAlap || NemkellTexturaCsere) {
        AddZoomDirDes = 1;
        SubZoomDirDes = 0;
        SubZoomDes = 0;
    }
    // 3.
    if (DelayVar >= 30) {
        SubZoomDirDes = 1;
        DelayVar = 0;
        InitiateDelay = false;
        if (CanModify && VannakTalalmanyok()) {
            // The release must come first because loading skips records that are still loaded.
            RemoveHozzavaloTalalmanyok();
            BetoltHozzavaloTalalmanyok();
        }
    }
    // 4.
    if (desKINYITVA) {
        if (SubZoomDirDes == -1) {
            SubZoomDes -= 140;
            if (SubZoomDes <= 0) {
                SubZoomDes = 0;
                SubZoomDirDes = 0;
            }
        } else if (SubZoomDirDes == 1) {
            // 140 per step opens the ring in eight steps: seven reach 980 and the eighth is cut to
            // 1000, the exact value that picking tests for.
            SubZoomDes = std::min(SubZoomDes + 140, 1000.0f);
        }
        if (AddZoomDirDes == -1) {
            AddZoomDes -= 40;
            if (AddZoomDes <= 0) {
                AddZoomDes = 0;
                AddZoomDirDes = 0;
                // From now on the frame model moves along with the hull zoom; before the first
                // hull has arrived it stays in place.
                LEGELSOBEJOVES = true;
            }
        } else if (AddZoomDirDes == 1) {
            AddZoomDes += 40;
            if (AddZoomDes >= ADDZOOMMAXDES) {
                AddZoomDes = ADDZOOMMAXDES;
                // The swap happens at the far end, where the old hull is fully transparent.
                // HideAlap needs the old number, so OldAlap changes after it. The new hull then
                // zooms in, or stands in place at once after the messages.
                if (!desBECSUKAS) {
                    RemoveHozzavaloTalalmanyok();
                    HideAlap(OldAlap);
                    OldAlap = AktAlap;
                    LoadAlapVektor(OldAlap);
                    if (desMessagesUtaniLegelsoBejoves) {
                        PodElsotetito(faj);
                        AddZoomDes = 0;
                        AddZoomDirDes = 0;
                    } else {
                        AddZoomDirDes = -1;
                        OldPod = SelectedPod = -1;
                    }
                }
            }
        }
        UnHideAlap(OldAlap);
    }
    // 5.
    SetFrame(&DesMainMesh, desframe);
    desELINDULT = true;
    if (desframe == 60) {
        deswireframe += 0.25f;
        // The wire part repeats frames 60 to 70 while the screen is open, at 0.25 per step, so one
        // round takes 40 steps.
        if (deswireframe >= 10) deswireframe = 0;
    }
    SetFrame(&DesWireGomb, desframe + deswireframe);
    // 6.
    if ((!desKINYITVA || desBECSUKAS) && desframe >= 60) {
        desKINYITVA = true;
        if (AktKep == SCREEN_DESIGN) {
            FRISSITES_IGAZIT();
            IdoPauseMertAtlepesAlattVan = false;
        }
    }
    // 7. The button blink.
    if (desv_nyitva() && desframe >= 60) {
        // A new button starts a new blink; the one before is set back to its resting frame so it
        // does not stop halfway.
        if (DesGombNew) {
            DesGombNew = false;
            DesGombFrameCsokkent = false;
            if (DesMelyikGombotOld >= 0) desSetGombFrame(DesMelyikGombotOld, 0);
            DesMelyikGombotOld = DesMelyikGombot;
        }
        if (DesMelyikGombot >= 0) {
            if (!DesGombFrameCsokkent) {
                // From rest one blink runs 7, 10, 3, 0 and then stays at 0, because the falling
                // flag is cleared just when another button comes.
                DesGombFrame = std::min(DesGombFrame + 7, 10);
                DesGombFrameCsokkent = DesGombFrame >= 10;
            } else {
                DesGombFrame = std::max(DesGombFrame - 7, 0);
            }
            desSetGombFrame(DesMelyikGombot, DesGombFrame);
        }
    }
    // 8, 9.
    DesignGetFaderCoordinates();
    // The wire part fades in fast: 1.35 at frame 0 is cut to 1, frame 15 gives 0.85, and past
    // frame 30 it is fully visible. During the opening animation step 21 replaces this value with
    // a slower fade.
    desSetObjTransparencyH(&DesWireGomb, desframe > 30 ? 0.0f : 1.35f - desframe * 2 / 60);
    // 10, 11.
    const float g = desBECSUKAS ? 0.0f : 1 - desframe / 60;
    if (desframe > 30 || !desBECSUKAS) {
        for (int n = 0; n < 5; ++n) {
            const float h = desf.fenyesseg[n];
            KirakFader(n, &desf, design_fader_x[n], design_fader_y[n], design_fader_sz[n], design_fader_ma[n], 0,
                       54 * h, 90 * h, 100 + 155 * g, 0, 90 * h, 130 * h, 30 + 225 * g, false, 0.005f, 0.005f);
        }
    }
    // 12.
    if (desKINYITVA && AlapfolottLenyomva()) {
        // Storing the pointer at the press makes the first difference of the drag 0, so the hull
        // does not jerk.
        desv_eger_x = Mouse_x;
        desv_eger_y = Mouse_y;
        desLenyomta = true;
    }
    // 13.
    desGyX *= 0.8f;
    desGyY *= 0.8f;
    // 14.
    if (SubZoom2Des > 0) {
        SubZoom2Des -= 140;
        // The end of the flight is noticed by passing below 0: seven steps leave 20, the eighth
        // goes to -120. A step size that divides 1000 would land on 0 and the flag would not be
        // set.
        if (SubZoom2Des < 0) {
            SubZoom2Des = 0;
            SubZoom2Lecsokkentve = true;
        }
    }
    // 15, 16, 17.
    if (SubZoom2Lecsokkentve && SubZoomDirDes == 1 && KivalasztottTalalmany != -1) {
        SubZoomDirDes = -1;
        SubZoom2Lecsokkentve = false;
    }
    // Release with no item chosen closes the ring; with one chosen and the ring fully open it
    // starts the flight. The choice tested here was made on the previous step, as the picking runs
    // further down.
    if (Mouse_Felenged && SubZoomDirDes == 1 && KivalasztottTalalmany == -1) SubZoomDirDes = -1;
    if (Mouse_Felenged && SubZoomDirDes == 1 && KivalasztottTalalmany != -1 && SubZoom2Des == 0 && SubZoomDes == 1000)
        SubZoom2Des = 1000;
    // 18.
    if (desv_nyitva() && LEGELSOBEJOVES) MoveObj(&DesMainMesh, 0, 0, AddZoomDes - 650);
    // 19.
    if (Mouse_Felenged) InitiateDelay = false;
    // 20.
    if (CanModify && VannakTalalmanyok()) {
        MegkeresHozzavaloTalalmanyok();
        CheckIfTalalmanyfolottvan();
    }
    // 21.
    if (desKELLKINYITAS) {
        MoveObj(&DesWireGomb, 0, 0, 200 + (1 - desframe / 60) * 1000);
        desSetObjTransparencyH(&DesWireGomb, 1 - desframe / 60);
    }
    // 22.
    kamerapont = PONTTYPE{0, 0, 600, 0};
    forgaspont = PONTTYPE{0, 0, 0, 0};
    elforgatas = PONTTYPE{0, 0, 0, 0};
    xcenter = 320;
    ycenter = desKELLKINYITAS ? 250 - desframe * 10 / 60 : 240;
    // 23, 24.
    desMozgatMainFenyek();
    if (AddZoomDes == ADDZOOMMAXDES) {
        // The flag has to be cleared first, because FrissitGombTexturak returns while it is set.
        // The button look changes at the far end of the zoom, together with the hull.
        NemkellTexturaCsere = false;
        FrissitGombTexturak();
    }
    // 25.
    const bool info = desBECSUKAS ? desKilepesHova == SCREEN_INFORMATION : DesignElottiKep == SCREEN_INFORMATION;
    desMeshKiBe(DESV_DISZ, !desv_nyitva() && !info);
    // 26, 27.
    const int szurke = 255 - int(desframe / 60 * 128);
    Copy3hatterkep(52, desv_argb(255, szurke, szurke, szurke));
    Update3D(nullptr, nullptr, 0);
    // 28, 29.
    if (desv_hull(OldAlap) && AlapLeirok[OldAlap].loaded) SzinezPodok(faj, OldAlap);
    DesignAlapForgatas();
    // 30.
    static constexpr float fazis[5] = {1, 0.5f, 1 / 1.5f, 1.8f, 1.2f};
    for (int n = 0; n < 5; ++n) {
        const float h = desf.fenyesseg[n];
        // The panels are drawn as whole pixels, while the fader positions above keep their
        // fractions.
        const int x = int(design_fader_x[n]), y = int(design_fader_y[n]), w = int(design_fader_sz[n]),
                  hh = int(design_fader_ma[n]);
        const int a = int(100 + 155 * g), a2 = int(30 + 225 * g);
        FadeKerettelKerekitDesign(x, y, w, hh, 0, int(54 * h), int(90 * h), a, 0, int(90 * h), int(130 * h), a2,
                                  std::fmod(desf.ido * fazis[n], 1.0f), 0, 0);
        // A panel with a hover effect is drawn a second time on top, now with the hover progress
        // in place of its running phase.
        if (desf.hover[n] != 0)
            FadeKerettelKerekitDesign(x, y, w, hh, 0, int(54 * h), int(90 * h), a, 0, int(90 * h), int(130 * h), a2,
                                      1 - desf.hover[n], 0, desf.hovermod[n]);
    }
    // 31.
    desMessagesUtaniLegelsoBejoves = false;
}

// --- 2D layers ---------------------------------------------------------------------------------------------------

namespace {

std::string desv_cimke(int n, const char* utana = ":") { return desv_szoveg(2, n) + utana; }

// Inventions 0 to 192 the current slot accepts at state 5, in order.
int desv_targyak(const TervTipus& t, int* out) {
    // out needs room for 193 entries, as 0 to 192 may all fit; the callers give 200. The popup
    // background and its texts both use this list, which keeps the height and the number of rows
    // equal.
    int c = 0;
    if (!desv_slot(DesignAktPod)) return 0;
    for (int a = 0; a <= 192; ++a)
        if (TalalmanyRarakhato(desv_alap(&t), a, DesignAktPod, 5, EN, t.tEredetiTulaj)) out[c++] = a;
    return c;
}

int desv_uj_alapok(int* out) {
    int c = 0;
    for (int h = 1; h <= 24; ++h) {
        const int a = Alapok[h].aTalalmany;
        // Hulls whose invention has the lowest bit of rHajotestFix set are left out of the new
        // design list; desv_lista greys existing designs on such hulls by the same bit.
        if (desv_kifejlesztett(a) && !(Talalmanyok[a].rHajotestFix & 1)) out[c++] = h;
    }
    return c;
}

// The background measures this text and layer 2 draws it, so both must use the same function to
// match in width.
std::string desv_elado_sor() {
    return std::string(static_cast<const char*>(DesignTorlesValasztasNev[0])) +
           std::to_string(TervHajoinakCsokkentettAra(EN, 0, AktTerv));
}

bool desv_allomas() {
    // AktTerv is checked against the player's number of designs before it is used as an index;
    // without a valid one the answer is no.
    const TervTipus* k =
        desv_helyi() && Tervek[EN] && AktTerv >= 1 && AktTerv <= OsszHanyTerv[EN] ? &Tervek[EN][AktTerv] : nullptr;
    return k && k->tUrbazis;
}

std::string desv_ar_sor() {
    const int n = HanyHajoVanATervbol(EN, 0, AktTerv);
    const int v = TervAtalakitasAra(n, DesignTervTervezett.tAr, TervHajoinakAra(EN, 0, AktTerv));
    // The caption for too little money is used just when there is something to pay; a price of 0
    // or less keeps the normal one.
    const bool keves = MoneyMennyi(EN, 0) < double(v) && v >= 1;
    return std::string(static_cast<const char*>(DesignModifyOkValasztasNev[keves ? 2 : 1])) + " - $" +
           std::to_string(v);
}

void desv_hatter(int x, int y, int w, int h) {
    // Marks the popup's panel as part of the second darkening pass, and back to 1 at once so that
    // panels drawn afterwards are not taken along.
    FaderHanyadikMenet = 2;
    FadeKerettelKerekit(x - 6, y, w, h, 0, 10, 0, 60, 0, 5, 0, 30, false, 0, 0, 0, 0);
    FaderHanyadikMenet = 1;
}

void desv_lista() {
    for (int k = 0; k < 15; ++k) {
        // DesignRendezo is counted from 1 and leads from the place in the list to the design
        // number. With DesignTervKezdet at 15 the first row shows place 16.
        const int p = DesignTervKezdet + 1 + k;
        if (p > AktHanyTerv || !DesignRendezo) break;
        const int d = DesignRendezo[p];
        if (!desv_helyi() || !Tervek[EN] || d < 1 || d > OsszHanyTerv[EN]) continue;
        const TervTipus& t = Tervek[EN][d];
        const int a = Alapok[desv_alap(&t)].aTalalmany;
        const bool szurke = (a >= 0 && a <= 192 && (Talalmanyok[a].rHajotestFix & 1)) || t.tNemLehetModositani;
        DesignSetKiirStrSzorzo(k);
        // Dims the list while a design is being edited. It must follow DesignSetKiirStrSzorzo, and
        // DesignGfx2D_1 returns the factor to 100 after the list.
        if (DesignTervezesMod) KiirStrSzinSzorzo = 50;
        KiirStr(std::string(t.tNev, strnlen(t.tNev, sizeof t.tNev)).c_str(), Kord1X, Kord1Y + 15 * k, 16, 2, 4,
                szurke ? 12 : 1);
    }
    if (!DesignTervezesMod && AktTervMutato > DesignTervKezdet && AktTervMutato <= DesignTervKezdet + 15 &&
        AktHanyTerv > 0 && desKINYITVA)
        DesignKeret1(Kord1X - 5, Kord1Y + 15 * (AktTervMutato - DesignTervKezdet) - 18, 114, 13, 34);
}

void desv_adatok(const TervTipus& t) {
    desv_kiir(desv_cimke(1), Kord2X, Kord2Y, 7, 1, 8);
    desv_kiir(std::string(t.tNev, strnlen(t.tNev, sizeof t.tNev)), Kord3X, Kord2Y, 16, 2, 9);
    desv_kiir(desv_cimke(2), Kord2X, Kord2Y2, 7, 1, 10);
    if (t.tUrbazis) {
        desv_kiir("-", Kord3X, Kord2Y2, 4, 2, 11);
    } else {
        // Speed is shown in hundredths, rounded: 1.256 becomes 126. A movable station shows a
        // quarter of its value.
        const int v = int(100 * t.tSebesseg + 0.5f);
        desv_kiir_int(t.tUrbazisMozgathato ? int((100 * t.tSebesseg + 0.5f) / 4) : v, Kord3X, Kord2Y2, 4, 2, 11);
    }
    desv_kiir(desv_cimke(3), Kord2X, Kord2Y2 + 15, 10, 1, 12);
    desv_kiir_int(t.tEro, Kord2X + 70, Kord2Y2 + 15, 5, 2, 13);
    desv_kiir(desv_cimke(4), Kord2X, Kord2Y2 + 30, 10, 1, 12);
    desv_kiir_int(t.tHP, Kord2X + 70, Kord2Y2 + 30, 5, 2, 13);
    desv_kiir(desv_cimke(5), 168, 27, 6, 1, 0);
    desv_kiir(desv_nev(std::clamp(int(t.tAlapTalalmany), 0, 192)), 215, 27, 16, 2, 1);
    desv_kiir(desv_cimke(6), 327, 27, 16, 1, 2);
    // The divisors together make 1500 and the fraction is cut off, so 4000 shows as 2.
    desv_kiir_int(int(double(t.tGyartasIdo) / 0.03 / 1000 / 50), 423, 27, 8, 2, 3, 6);
    desv_kiir(desv_cimke(7, ":      "), 168, 42, 14, 1, 4);
    desv_kiir_int(t.tAr, 215, 42, 10, 2, 5);
    desv_kiir(desv_cimke(8), 327, 42, 19, 1, 6);
    desv_kiir_int(HanyHajoVanATervbol(EN, 0, AktTerv), 445, 42, 4, 2, 7, 6);
    const TervTipus* kivalasztott =
        desv_helyi() && Tervek[EN] && AktTerv >= 1 && AktTerv <= OsszHanyTerv[EN] ? &Tervek[EN][AktTerv] : nullptr;
    // The tank capacity comes from the stored design at AktTerv, not from t, which may be the one
    // under editing.
    if (kivalasztott && kivalasztott->tMaxTank > 0) {
        desv_kiir(desv_cimke(9), 327, 57, 19, 1, 7);
        desv_kiir_int(kivalasztott->tMaxTank, 445, 57, 4, 2, 7, 6);
    }
}

void desv_slot_adatok(const TervTipus& t) {
    const int s = DesignAktPod;
    // Without a current slot the panel shows dashes and the name of the hull's own invention
    // instead of an item.
    if (!desv_slot(s)) {
        desv_kiir(desv_cimke(10), 490, Kord2Y, 4, 1, 7);
        desv_kiir("---", 520, Kord2Y, 16, 2, 8);
        desv_kiir(desv_cimke(11), 490, Kord2Y2, 5, 1, 9);
        desv_kiir(desv_nev(std::clamp(int(t.tAlapTalalmany), 0, 192)), 520, Kord2Y2, 16, 2, 10);
        return;
    }
    desv_kiir(desv_cimke(10), 490, Kord2Y, 6, 1, 7);
    desv_kiir(GetPodName(t, s), 520, Kord2Y, 16, 2, 8);
    const int a = t.tPodTalalmany[s];
    desv_kiir(desv_cimke(11), 490, Kord2Y2, 5, 1, 9);
    desv_kiir(desv_cimke(13), 560, Kord2Y3, 4, 1, 13);
    if (a != 0) {
        desv_kiir(desv_nev(a), 520, Kord2Y2, 16, 2, 10);
        desv_kiir(desv_cimke(12, ":  "), 490, Kord2Y3, 6, 1, 11);
        desv_kiir_int(t.tPodDarab[s], 530, Kord2Y3, 2, 2, 12);
        desv_kiir_int(desv_max(t, s), 591, Kord2Y3, 2, 2, 14);
    } else {
        desv_kiir("---", 520, Kord2Y2, 16, 2, 10);
        desv_kiir(desv_cimke(12), 490, Kord2Y3, 6, 1, 11);
        desv_kiir("---", 530, Kord2Y3, 2, 2, 12);
        desv_kiir("---", 591, Kord2Y3, 2, 2, 14);
    }
}

void desv_targy_lista() {
    UnjelolMindet();
    // With no visible item, -2 puts the emptying row at podkezdy + 15, the place of the first item
    // row. After items it stands two rows below the last one, leaving a blank row between.
    int utolso = -2;
    for (int i = 0; i < std::min(Osszhanycucc, 40); ++i) {
        const AktpodCuccokTipus& c = AktpodCuccai[i];
        if (!c.shown || !c.loaded) continue;
        const int y = podkezdy + 15 * i + 15;
        const std::string nev = desv_nev(c.talalmany);
        KiirStr(nev.c_str(), podkezdx, y + 5, int(nev.size()), 2, 4, 2);
        // The upper edge is excluded and the lower included, so a pointer on the border of two
        // rows belongs to one of them.
        const bool benne = y < Mouse_y && Mouse_y <= y + 15 && podkezdx < Mouse_x && Mouse_x < podkezdx + 115;
        // A row acts like the ring model of the same index: it makes the choice that a later
        // release sends to the slot.
        if (benne && !VoltmarkijelolveEbbenaframeban && SubZoomDes == 1000 && SubZoom2Des == 0) {
            KijelolTalalmany(i);
            DesignKeret2(podkezdx - 3, y + 2, 115, 13, 1);
        }
        utolso = i;
    }
    const int y = podkezdy + 15 * utolso + 45;
    KiirStr(desv_szoveg(2, 15).c_str(), podkezdx, y + 5, 14, 2, 4, 2);
    const bool benne = y < Mouse_y && Mouse_y <= y + 15 && podkezdx < Mouse_x && Mouse_x < podkezdx + 115;
    if (benne) DesignKeret2(podkezdx - 3, y + 2, 115, 13, 2);
    // Follows the pointer while the ring is open. The last value stays after the ring has shut,
    // and MegkeresHozzavaloTalalmanyok then empties the slot.
    DesignPodKiuritomod = benne;
}

void desv_slot_sorok(const TervTipus& t) {
    // As the hull zooms away the rows shrink and slide: at r = 0.5 an item name keeps 8 of its 16
    // characters and starts 25 pixels further right.
    const float r = AddZoomDes / ADDZOOMMAXDES;
    const int podok = std::min(GetMaxPodok(t.tEredetiTulaj, desv_alap(&t)), 12);
    for (int s = 1; s <= podok; ++s) {
        const int x = podkezdx, y = podkezdy + 15 * s;
        const int a = t.tPodTalalmany[s];
        if (a != 0) {
            const int n = int(16 * (1 - r));
            if (n >= 1) KiirStr(desv_nev(a).c_str(), int(x + 50 * r - 4), y + 5, n, 2, 4, 1);
            const int m = desv_max(t, s), db = t.tPodDarab[s];
            // Colour 34 marks a slot filled to its limit. d is the number of digits and centres
            // the count.
            const int szin = db < m ? 1 : 34, d = db > 9 ? 2 : 1;
            if (r < 0.6f) {
                const int cx = int(x + 108 - 3 * d - 35 * r);
                if (db == 0)
                    KiirStr("-", cx, y + 5, 2, 2, 4, 2);
                else
                    KiirInt(db, cx, y + 5, 2, 2, 4, szin);
            }
            // The count can be changed just in edit mode and when more than one item fits. The two
            // areas are numbered from the slot, 53 and 54 for slot 1, 75 and 76 for slot 12;
            // DesignGfx2D_1 has switched the whole range off before.
            const bool gombok = DesignTervezesMod && m > 1;
            if (gombok) {
                Mouse_Szoveg_On(2 * s + 51);
                Mouse_Szoveg_On(2 * s + 52);
            }
            if (r < 0.8f) BrushToScreenXY(gombok ? 1 : 3, int(x + 92 - 35 * r), y + 4);
            if (r < 0.2f) BrushToScreenXY(gombok ? 2 : 4, int(x + 115 - 35 * r), y + 4);
        } else {
            int n = int(13 * (1 - r));
            if (n >= 1) KiirStr(GetPodName(t, s), int(x + 50 * r - 4), y + 5, n, 2, 4, 12);
            n = int(5 * (1 - r));
            if (n >= 1) KiirStr(desv_szoveg(2, 14).c_str(), int(x + 94 - 35 * r), y + 5, n, 2, 4, 2);
        }
    }
    if (desv_slot(DesignAktPod)) DesignKeret2(podkezdx - 7, podkezdy + 15 * DesignAktPod + 2, 132, 13, 1);
}

// Draws just the panels of the open popups; their texts come in DesignGfx2D_2, so row heights and
// list contents must agree between the two. A station has one row in the redesign popup, other
// designs have two.
void desv_popup_hatterek(const TervTipus& t) {
    int tomb[200];
    if (DesigndSelectPodMode) desv_hatter(dSelectX, dSelectY - 2, 130, 13 * desv_targyak(t, tomb) + 4);
    if (DesigndSelectPodMode2 && desv_slot(DesignAktPod))
        desv_hatter(PodMode2x, podkezdy + 15 * DesignAktPod, 130, 13 * desv_targyak(t, tomb) + 4);
    if (DesigndSelectAlapMode) desv_hatter(dSelectX, dSelectY - 2, 130, 13 * desv_uj_alapok(tomb) + 4);
    if (DesigndSelectDeleteMode) desv_hatter(dSelectX, dSelectY - 2, 6 * int(desv_elado_sor().size()) + 10, 17);
    if (DesigndSelectRedesignOkMode) {
        const bool allomas = desv_allomas();
        int m = int(DesignModifyOkValasztasNev[0].GetLength());
        if (!allomas) m = std::max(m, int(desv_ar_sor().size()));
        dSelectM = m;
        desv_hatter(dSelectX, dSelectY - 2, 8 * dSelectM + 10, allomas ? 19 : 34);
    }
}

} // namespace

void DesignGfx2D_1() {
    if (!desBECSUKAS) {
        // 1, 2.
        desv_lista();
        KiirStrSzinSzorzo = 100;
        // 3.
        const TervTipus* t = DesignMutatott();
        // This is where a change of the shown design reaches the scene: Design3DUpdate compares
        // AktAlap with OldAlap and starts the swap.
        AktAlap = Alapok[desv_alap(t)].aSzam;
        // 4, 5, 6.
        if (t) {
            desv_adatok(*t);
            desv_slot_adatok(*t);
        }
        KiirStrSzinSzorzo = 100;
        if (desKINYITVA && t) {
            // The count areas are switched off first and desv_slot_sorok turns on those still
            // valid, so areas of slots that are gone or full-size rows do not stay active.
            Mouse_Szoveg_Off_Range(51, 82);
            // The item list takes the place of the slot rows as long as the ring is not fully
            // shut.
            if (SubZoomDes != 0)
                desv_targy_lista();
            else
                desv_slot_sorok(*t);
            desv_popup_hatterek(*t);
        }
        // The opening effect.
        const float p = desframe / 60;
        if (p > 0 && p < 1 && !desKINYITVA) {
            // One beam origin per panel, in the panels' order: the four screen corners and the
            // middle of the top edge.
            static constexpr int laser[5][2] = {{0, 0}, {639, 479}, {0, 479}, {639, 0}, {320, 0}};
            for (int n = 0; n < 5; ++n) {
                LaserPosX = laser[n][0];
                LaserPosY = laser[n][1];
                DrawLaser(int(design_fader_x[n]), int(design_fader_y[n]), int(design_fader_sz[n]),
                          int(design_fader_ma[n]), 76, 76, 76, p);
            }
        }
        if (desframe != 60) DrawSparks();
    }
}

void DesignGfx2D_2() {
    if (!desv_nyitva()) return;
    const TervTipus* t = DesignMutatott();
    if (!t) return;
    // dSelected holds the invention or hull number in the item and hull popups, not the row; in
    // the delete and redesign popups it is the row, counted from 1.
    const auto szin = [](int e) { return e == dSelected ? 2 : 1; };
    int tomb[200];
    if (DesigndSelectPodMode || (DesigndSelectPodMode2 && desv_slot(DesignAktPod))) {
        const int n = desv_targyak(*t, tomb);
        for (int c = 0; c < n; ++c) {
            const int x = DesigndSelectPodMode ? dSelectX : PodMode2x;
            // The two item popups differ in place alone: one opens at the stored select position,
            // the other beside the row of the current slot.
            const int y = DesigndSelectPodMode ? dSelectY + 13 * c + 3 : podkezdy + 15 * DesignAktPod + 13 * c + 5;
            KiirStr(desv_nev(tomb[c]).c_str(), x, y, 16, 2, 4, szin(tomb[c]));
        }
    }
    if (DesigndSelectAlapMode) {
        const int n = desv_uj_alapok(tomb);
        for (int c = 0; c < n; ++c)
            KiirStr(desv_nev(Alapok[tomb[c]].aTalalmany).c_str(), dSelectX, dSelectY + 13 * c + 3, 16, 2, 4,
                    szin(tomb[c]));
    }
    if (DesigndSelectDeleteMode) KiirStr(desv_elado_sor().c_str(), dSelectX, dSelectY + 3, 40, 2, 4, szin(1));
    if (DesigndSelectRedesignOkMode) {
        const bool allomas = desv_allomas();
        for (int e = 1; e <= (allomas ? 1 : 2); ++e) {
            // A station has the price row alone; other designs show the first caption in row 1 and
            // the price in row 2, at 3 and 18 pixels below dSelectY.
            const std::string sor = (e == 2 || allomas) ? desv_ar_sor()
                                                        : std::string(static_cast<const char*>(DesignModifyOkValasztasNev[e - 1]));
            KiirStr(sor.c_str(), dSelectX, dSelectY + 15 * e - 12, int(sor.size()), 3, 4, szin(e));
        }
    }
}
