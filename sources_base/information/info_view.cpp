// The information screen's scene: the frame mesh with its buttons, race heads and ornaments, the four rows'
// planet and fleet models with their movement, spin, fading and warning lights, the two markers, the lights,
// the picking helpers, the per-frame update and the 2D layers with the developer view. See info_screen.h.
#include "sources_base/information/info_screen.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_walk.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/information/info_charts.h"
#include "sources_base/information/info_starlog.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/console.h"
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

// Builds the information screen's 3D scene, animates it and draws its 2D layers. Infoing3DInit
// loads the meshes, textures and lights and hangs the three InfoGfx2D layers on null boxes in the
// scene; Infoing3DUpdate then runs once per frame and calls Update3D near its end. Each of the
// four rows keeps its meshes, orientation and position in InfoBF, which the movement, spin and
// scroll functions change and RotateBolygoFlottak applies to the meshes. Lights are paired with
// flags that say whether they exist, so repeated calls recolour or skip instead of creating or
// removing twice.
BFKT InfoBF[4];
// Indexed by empire number, 1 to 8; the scene setup leaves element 0 without a mesh, and the light
// helpers skip an empty one.
InfoFejTipus InfoFejek[9];
meshid InfoMainMesh, InfoKijelolesId, InfoHId;
meshid InfoGfxCallbackHordozo1, InfoGfxCallbackHordozo2, InfoGfxCallbackHordozo3;
// Indexed by race - 1, not by empire: the face of empire l takes the entry of PlayerFaj[l].
textureDescriptor_* InfoTexturaDescriptorok[8] = {};
textureDescriptor_* BaloldaliTexturaDescriptorok[8] = {};
// Indexed by a planet's pFelszin - 1.
textureDescriptor_* BolygoTexturak[9] = {};
bool InfoGombNew = false;
// The one button being animated, or -1 when none is, and how far it is pressed, from 0 to 10.
int32_t InfoMelyikGombot = -1, InfoGombFrame = 0;
bool InfoGombFrameCsokkent = false;
// A request for Infoing3DUpdate to pass the row orientations on by one row in the direction of
// MatrixCsereMire; it is cleared once served.
bool KellMatrixCsere = false, MatrixCsereMire = false;

namespace {

constexpr float INFOVIEW_PI2 = 1.5707963f;
lightid Info_MainLight1, Info_MainLight2, InfoMainLight3, InfoMainLight4;
// Which lights exist: the two main ones, the side pair, and within that pair the one that needs
// the frame mesh. infoOldalsoFenyekKi removes only what these report.
bool infoview_fenyek = false, infoview_oldalso = false, infoview_oldalso3 = false;

// The heads' children by empire - 1.
constexpr int InfoMeshSorrend[8] = {7, 5, 4, 2, 3, 1, 6, 8};
// The buttons: child path (-1 ends it) and the rest coordinate along the press axis.
struct infoview_gomb_t {
    // Either two child indexes followed by -1, or a full path of four; infoview_gomb tells them
    // apart by the third element alone.
    int ut[4];
    float nyugalom;
};
constexpr infoview_gomb_t GombMeshek[19] = {
    {{1, 1, -1, 0}, 594.882f},   {{1, 2, -1, 0}, 363.387f},   {{1, 3, -1, 0}, 133.056f},
    {{1, 4, -1, 0}, -98.439f},   {{1, 5, -1, 0}, -321.221f},  {{1, 6, -1, 0}, -638.109f},
    {{1, 7, 0, 6}, 668.1f},      {{1, 7, 0, 1}, 407.482f},    {{1, 7, 0, 2}, 148.175f},
    {{1, 7, 0, 3}, -112.444f},   {{1, 7, 0, 4}, -363.252f},   {{1, 7, 0, 5}, -720.005f},
    {{1, 9, -1, 0}, 907.497f},   {{1, 0, -1, 0}, -817.299f},  {{1, 17, -1, 0}, -638.109f},
    {{1, 15, -1, 0}, -638.109f}, {{1, 16, -1, 0}, -638.109f}, {{1, 7, 1, 1}, 720.23f},
    {{1, 7, 1, 2}, -703.135f},
};

meshid* const infoview_hordozok[3] = {&InfoGfxCallbackHordozo1, &InfoGfxCallbackHordozo2,
                                      &InfoGfxCallbackHordozo3};

void infoview_dirs(const char* vector, const char* texture) {
    std::snprintf(VectorDir, sizeof VectorDir, "%s", vector);
    std::snprintf(TextureDir, sizeof TextureDir, "%s", texture);
}

// A node below the frame mesh along the child indexes (an empty handle when one is missing).
meshid infoview_resz(std::initializer_list<int> ut) {
    // Starts at the frame mesh and goes one level deeper per index, so {3, 7, 1} is child 1 of
    // child 7 of child 3. While the frame is not loaded, every path with an index yields the empty
    // handle, which callers test through xvbp.
    meshid h = InfoMainMesh;
    for (int i : ut) {
        if (i < 0) break;
        meshid c;
        if (!h.xvbp || !GetSubMeshid(&h, &c, i)) return meshid();
        h = c;
    }
    return h;
}

// The mesh of button 0 to 18. Any other number gives an empty handle, so callers that test xvbp
// are also protected from a bad index.
meshid infoview_gomb(int b) {
    if (b < 0 || b > 18) return meshid();
    const int* u = GombMeshek[b].ut;
    if (u[2] < 0) return infoview_resz({u[0], u[1]});
    return infoview_resz({u[0], u[1], u[2], u[3]});
}

// Packs the channels with red in the lowest byte and clamps each to 0..255 first, so an
// overflowing channel can't spill into its neighbour: (0, 93, 127) becomes 0x7F5D00.
SZINTYPE infoview_szin(int r, int g, int b) {
    const auto byte = [](int v) { return SZINTYPE(std::clamp(v, 0, 255)); };
    return byte(r) | byte(g) << 8 | byte(b) << 16;
}

// True when row k exists and the scrolled list has an entry for it. infoview_fajta and
// infoview_szam index the table unchecked, so this must be asked first.
bool infoview_sor_latszik(int k) {
    return k >= 0 && k <= 3 && k + BolygoFlottaPointer < HanyBolygoFlotta && BolygoFlottaTomb &&
           k + BolygoFlottaPointer >= 0;
}
// The list holds pairs: the kind, where 0 means a planet and anything else is shown as a fleet,
// and then the number within that kind.
int infoview_fajta(int k) {
    return BolygoFlottaTomb[2 * (k + BolygoFlottaPointer)];
}
int infoview_szam(int k) {
    return BolygoFlottaTomb[2 * (k + BolygoFlottaPointer) + 1];
}

// The screen point of a node's position; false when it lies behind the eye or the node is missing.
bool infoview_vetit(meshid* h, float& sx, float& sy) {
    if (!h || !h->xvbp) return false;
    PONTTYPE p{}, s{};
    GetObjWorldSpacePos(h, &p);
    // Positions are read in units 1024 times larger than those MoveObj and TransformPoint are
    // given here, hence the scaling.
    p.x *= 1024;
    p.y *= 1024;
    p.z *= 1024;
    // Points in front of the eye have a negative z. Written as a negation, the test also turns
    // away a NaN; sx and sy are then left as they were.
    if (!(p.z < 0)) return false;
    TransformPoint(&p, &s);
    sx = s.x;
    sy = s.y;
    return true;
}

// Only forgets handles and pointers; it removes no light or mesh from the scene and frees no box.
void infoview_reset() {
    for (BFKT& b : InfoBF)
        b = BFKT{};
    for (InfoFejTipus& f : InfoFejek)
        f = InfoFejTipus{};
    InfoMainMesh = InfoKijelolesId = InfoHId = meshid();
    InfoGfxCallbackHordozo1 = InfoGfxCallbackHordozo2 = InfoGfxCallbackHordozo3 = meshid();
    for (auto* t : {&InfoTexturaDescriptorok, &BaloldaliTexturaDescriptorok})
        for (textureDescriptor_*& d : *t)
            d = nullptr;
    for (textureDescriptor_*& t : BolygoTexturak)
        t = nullptr;
    InfoGombNew = false;
    InfoMelyikGombot = -1;
    InfoGombFrame = 0;
    InfoGombFrameCsokkent = false;
    KellMatrixCsere = MatrixCsereMire = false;
    Info_MainLight1 = Info_MainLight2 = InfoMainLight3 = InfoMainLight4 = lightid();
    infoview_fenyek = infoview_oldalso = infoview_oldalso3 = false;
}

QTV_AT_START(Legacy_RegisterReset(&infoview_reset));

} // namespace

// --- Scene
// -------------------------------------------------------------------------------------------------------

void Infoing3DInit() {
    FreeMainXVB();
    CreateMainXVB();
    // VectorDir and TextureDir are global, so they are set again before each group of loads that
    // needs other folders.
    infoview_dirs("vector/", "textures/design/screen/");
    fadertexture = loadtexture("dt.bmp", 0);
    InitHatterFader();
    GFX_ScreenView(240);
    CreateLightAmbient(infoview_szin(30, 30, 30), &mainmeshid, &Info_MainLight1);
    PONTTYPE irany{0, 0, -10, 0};
    CreateLightParalell(infoview_szin(158, 158, 158), &irany, &mainmeshid, &Info_MainLight2);
    // Records that both main lights exist; without it infoOldalsoFenyekKi would leave them in
    // place.
    infoview_fenyek = true;
    InfoGfxCallbackHordozo1 = InfoGfxCallbackHordozo2 = InfoGfxCallbackHordozo3 = meshid();
    // The null box has nothing to show itself; it carries the drawing callback of the first 2D
    // layer. The second carrier is added after the row models and the side lights, the third after
    // the second fader.
    AddNullBox(mainxvb, &InfoGfxCallbackHordozo1);
    SetRenderOther(&InfoGfxCallbackHordozo1, InfoGfx2D_1, 0);
    InitFader1();
    valtashatar = 2400;

    infoview_dirs("vector/info/", "textures/info/");
    InfoMainMesh = InfoKijelolesId = InfoHId = meshid();
    if (XVBStruct* keret = LoadBox("info.xvb", true)) {
        AddToScene(keret, mainxvb, 1.22f, &InfoMainMesh);
        SetRelative(&InfoMainMesh, false);
        RotateObj(&InfoMainMesh, INFOVIEW_PI2, 0, 0);
        PropertiesOn(&InfoMainMesh, 0x200);
        MoveObj(&InfoMainMesh, 0, 15, -650);
    }
    if (XVBStruct* negyzet = LoadBox("negyzet1.xvb", true)) {
        AddToScene(negyzet, mainxvb, 0.031f, &InfoKijelolesId);
        SetRelative(&InfoKijelolesId, false);
        PropertiesOn(&InfoKijelolesId, 0x200);
        PropertiesOff(&InfoKijelolesId, 0x8 | 0x4 | 0x2);
        MoveObj(&InfoKijelolesId, 0, 15, -650);
        HideObj(&InfoKijelolesId);
    }
    if (XVBStruct* hszog = LoadBox("hszog0.xvb", true)) {
        AddToScene(hszog, mainxvb, 0.03f, &InfoHId);
        SetRelative(&InfoHId, false);
        MoveObj(&InfoHId, 0, 0, -2650);
    }
    infoview_dirs("vector/info/", "textures/diplomac/");
    for (int l = 0; l < 8; ++l) {
        char nev[16];
        std::snprintf(nev, sizeof nev, "%da.bmp", l + 1);
        InfoTexturaDescriptorok[l] = loadtexture(nev, 0);
    }
    infoview_dirs("vector/info/", "textures/info/");
    static const char* const gombok[8] = {"info_b1.bmp", "info_b2.bmp", "info_b3.bmp",   "info_b4.bmp",
                                          "info_b5.bmp", "info_b6.bmp", "info_ures.bmp", "info_j6.bmp"};
    for (int i = 0; i < 8; ++i)
        BaloldaliTexturaDescriptorok[i] = loadtexture(gombok[i], 0);
    // Empire l's head hangs at {3, InfoMeshSorrend[l - 1], 1}, so empire 1 uses child 7. Its child
    // 0 is the face, which takes the race texture.
    for (int l = 1; l <= 8; ++l) {
        meshid fej = infoview_resz({3, InfoMeshSorrend[l - 1], 1});
        meshid arc = infoview_resz({3, InfoMeshSorrend[l - 1], 1, 0});
        // The face is stored, not the whole head: the head lights attach to it and the flashing
        // frame is placed around it.
        InfoFejek[l].fejMesh = arc;
        const int faj = PlayerFaj[l];
        if (arc.xvbp && faj >= 1 && faj <= 8) ChangeTexture(&arc, InfoTexturaDescriptorok[faj - 1]);
        if (!fej.xvbp) continue;
        PropertiesOn(&fej, 0x40000);
        SetObjTransparency(&fej, 0.01f);
        if (arc.xvbp) SetObjTransparency(&arc, 0.01f);
        // Heads start hidden; UnhideIsmertFajFejeket shows those of known empires on each update.
        HideObj(&fej);
    }
    for (int c : {18, 19, 14, 17, 16, 15}) {
        meshid h = infoview_resz({1, c});
        if (h.xvbp) HideObj(&h);
    }
    // The rows show the local player's models (fleet models go by the empire shown).
    LoadBolygoUrhajok(EN >= 1 && EN <= 8 ? EN : 1);
    GFX_AllandoInit1();
    AddNullBox(mainxvb, &InfoGfxCallbackHordozo2);
    SetRenderOther(&InfoGfxCallbackHordozo2, InfoGfx2D_2, 0);
    // Has to follow the loading of the frame mesh, because one of the two side lights is attached
    // to it.
    infoOldalsoFenyekBe();
    InfoMelyikGombot = -1;
    InfoLoadBolygoTexturak();
    InitFejFenyek();
    InitFader2();
    AddNullBox(mainxvb, &InfoGfxCallbackHordozo3);
    SetRenderOther(&InfoGfxCallbackHordozo3, InfoGfx2D_3, 0);
    GFX_AllandoInit2();
    InitFader3();
    infoview_dirs("vector/", "textures/");
}

void InfoLoadBolygoTexturak() {
    std::snprintf(TextureDir, sizeof TextureDir, "%s", "textures/starmap/");
    for (int t = 0; t < 9; ++t) {
        char nev[16];
        std::snprintf(nev, sizeof nev, "p%d.bmp", t < 8 ? t + 1 : 1);
        BolygoTexturak[t] = loadtexture(nev, 0);
    }
}

// --- Row models
// --------------------------------------------------------------------------------------------------

void LoadBolygoUrhajok(int empire) {
    // Does nothing without a scene. The loop below overwrites the row handles, so models already
    // in the scene must first be taken out with RemoveBolygoUrhajok, or they can no longer be
    // reached through InfoBF.
    if (!mainxvb) return;
    for (int k = 0; k < 4; ++k) {
        BFKT& b = InfoBF[k];
        b.pirosFenyVan = false;
        b.bolygoMesh = b.flottaMesh = meshid();
        b.pirosFeny = lightid();
        b.alapPos[0] = -310;
        // The rows stand 59 units apart, at 40, 99, 158 and 217.
        b.alapPos[1] = 40 + 59.0f * float(k);
        b.alapPos[2] = -650;
        for (int a = 0; a < 3; ++a)
            b.aktPos[a] = b.celPos[a] = b.alapPos[a], b.lepes[a] = 0;
        infoview_dirs("vector/info/", "textures/info/");
        char nev[32];
        std::snprintf(nev, sizeof nev, "bolygo_%d.xvb", k);
        b.bolygoDoboz = LoadBox(nev, true);
        if (b.bolygoDoboz) {
            AddToScene(b.bolygoDoboz, mainxvb, 0.029f, &b.bolygoMesh);
            SetRelative(&b.bolygoMesh, false);
            RotateObj(&b.bolygoMesh, INFOVIEW_PI2, 0, 0);
            MoveObj(&b.bolygoMesh, b.aktPos[0], b.aktPos[1], b.aktPos[2]);
            HideObj(&b.bolygoMesh);
            // Taken after the quarter turn, so the stored orientation already contains it. From
            // here on the spin works on this copy and RotateBolygoFlottak puts it back on the
            // mesh.
            GetObjMatrix(&b.bolygoMesh, &b.bolygoMatrix);
        }
        infoview_dirs("vector/spacewar/", "textures/spacewar/");
        // The number is followed by a fixed 0: empire 3 loads flag30.xvb. All four rows ask for
        // the same file.
        std::snprintf(nev, sizeof nev, "flag%d0.xvb", std::clamp(empire, 0, 99));
        b.flottaDoboz = LoadBox(nev, true);
        if (b.flottaDoboz) {
            AddToScene(b.flottaDoboz, mainxvb, 0.025f, &b.flottaMesh);
            SetRelative(&b.flottaMesh, false);
            RotateObj(&b.flottaMesh, INFOVIEW_PI2, 0, 0);
            MoveObj(&b.flottaMesh, b.aktPos[0], b.aktPos[1], b.aktPos[2]);
            HideObj(&b.flottaMesh);
            GetObjMatrix(&b.flottaMesh, &b.flottaMatrix);
        }
        // The spin is presentation: the local generator.
        b.forgas = 0.01f + float(presentation_random(10) + 1) / 100;
    }
    infoview_dirs("vector/info/", "textures/info/");
}

void RemoveBolygoUrhajok() {
    // Rows can hold the same box, so each distinct one is collected once; freeing per row could
    // free a box twice. Eight slots are enough for two boxes in each of four rows.
    XVBStruct* szabad[8] = {};
    int n = 0;
    for (int k = 0; k < 4; ++k) {
        BFKT& b = InfoBF[k];
        // The warning light hangs on the planet mesh, so it goes before the mesh does.
        LeszedPirosFenytBolygorol(k);
        for (meshid* h : {&b.bolygoMesh, &b.flottaMesh})
            if (h->xvbp) RemoveFromScene(h);
        b.bolygoMesh = b.flottaMesh = meshid();
        for (XVBStruct* d : {b.bolygoDoboz, b.flottaDoboz})
            if (d && std::find(szabad, szabad + n, d) == szabad + n) szabad[n++] = d;
        b.bolygoDoboz = b.flottaDoboz = nullptr;
    }
    // Boxes are freed only after the meshes of all four rows have left the scene, since a box may
    // still serve a later row.
    for (int i = 0; i < n; ++i)
        FreeXVB(szabad[i], true);
}

void RotateBolygoFlottak() {
    if (!infoKINYITVA) return;
    // Everything is hidden first and only the rows in use are shown again below, so a row that
    // changed from planet to fleet, or ran out of entries, leaves no old model behind.
    for (BFKT& b : InfoBF) {
        if (b.bolygoMesh.xvbp) HideObj(&b.bolygoMesh);
        if (b.flottaMesh.xvbp) HideObj(&b.flottaMesh);
    }
    if (InfoKellenekOldDolgok || infoBECSUKAS) return;
    const int s = std::clamp<int>(InfoNKivalasztott, 0, 3);
    const BFKT& sb = InfoBF[s];
    // How far the selected model has travelled, from 0 at its row to 1 at the enlarged position,
    // measured along x. On the way out the target gives the far end; on the way back the target is
    // home, so nagyPos supplies it. Both give the same value at the same place, so the fade
    // doesn't jump when the direction changes.
    float p = 0;
    if (sb.celPos[0] > sb.alapPos[0])
        p = (sb.aktPos[0] - sb.alapPos[0]) / (sb.celPos[0] - sb.alapPos[0]);
    else if (sb.celPos[0] == sb.alapPos[0] && sb.nagyPos[0] != sb.alapPos[0])
        p = 1 - (sb.nagyPos[0] - sb.aktPos[0]) / (sb.nagyPos[0] - sb.alapPos[0]);
    for (int k = 0; k <= 3; ++k) {
        if (!infoview_sor_latszik(k)) continue;
        BFKT& b = InfoBF[k];
        // The other rows fade out as the selected model comes forward, while it lags by 0.3 and
        // ends partly transparent. Halfway, at x = -176.5, p is 0.5: the others get 0.5 and the
        // selected one 0.2. On arrival they get 1 and 0.7.
        const float t = Info_NagyInfoMode ? (k == s ? std::max(p - 0.3f, 0.01f) : p) : 0.0f;
        // From 0.99 on the other rows count as gone and simply stay hidden from the loop above.
        const bool rejtett = Info_NagyInfoMode && k != s && t >= 0.99f;
        const bool bolygo = infoview_fajta(k) == 0;
        meshid* h = bolygo ? &b.bolygoMesh : &b.flottaMesh;
        if (!h->xvbp) continue;
        SetObjMatrix(h, bolygo ? &b.bolygoMatrix : &b.flottaMatrix);
        if (!rejtett) {
            UnhideObj(h);
            const int szam = infoview_szam(k);
            // The bounds protect the planet table, and the surface test below protects
            // BolygoTexturak; a planet outside them keeps the texture its mesh had.
            if (bolygo && szam >= 1 && szam <= 200) {
                const int felszin = Bolygok[szam].pFelszin;
                meshid felulet;
                if (felszin >= 1 && felszin <= 9 && GetSubMeshid(h, &felulet, 0))
                    ChangeTexture(&felulet, BolygoTexturak[felszin - 1]);
            }
        }
        SetObjTransparency(h, t);
        MoveObj(h, b.aktPos[0], b.aktPos[1], b.aktPos[2]);
    }
}

// Turns only the stored matrices, and only for the kind of model each row shows; the meshes follow
// at the next RotateBolygoFlottak.
void RotateBolygoFlottak2() {
    if (!infoKINYITVA || infoBECSUKAS || InfoKellenekOldDolgok) return;
    for (int k = 0; k <= 3; ++k) {
        if (!infoview_sor_latszik(k)) continue;
        BFKT& b = InfoBF[k];
        matrix33* m = infoview_fajta(k) == 0 ? &b.bolygoMatrix : &b.flottaMatrix;
        matrixforgat(m, m, b.forgas / 8, 0);
    }
}

// Moves each coordinate one signed step towards its target and stops it exactly there when the
// step would pass it. Returns true only in the call where a falling x arrives. Home lies at x =
// -310, left of the enlarged position at -43, so that means a model has come back to its row.
bool InfoMozgatModellek() {
    bool haza = false;
    for (BFKT& b : InfoBF)
        for (int a = 0; a < 3; ++a) {
            float& akt = b.aktPos[a];
            const float cel = b.celPos[a];
            if (akt < cel) {
                akt += b.lepes[a];
                if (akt >= cel) akt = cel;
            } else if (akt > cel) {
                akt += b.lepes[a];
                if (akt <= cel) {
                    akt = cel;
                    if (a == 0) haza = true;
                }
            }
        }
    return haza;
}

void InfoModellKi(int k) {
    if (k < 0 || k > 3) return;
    BFKT& b = InfoBF[k];
    const float cel[3] = {-43, 28, -150};
    for (int a = 0; a < 3; ++a) {
        b.celPos[a] = b.nagyPos[a] = cel[a];
        // The step is taken from the current place, so the trip lasts about 40 calls even when it
        // starts midway. From row 0 at rest the steps are 6.675, -0.3 and 12.5.
        b.lepes[a] = (cel[a] - b.aktPos[a]) / 40;
    }
}

// Sends the model home but leaves nagyPos alone, because RotateBolygoFlottak still needs the far
// end to work out the fade.
void InfoModellVissza(int k) {
    if (k < 0 || k > 3) return;
    BFKT& b = InfoBF[k];
    for (int a = 0; a < 3; ++a) {
        b.celPos[a] = b.alapPos[a];
        b.lepes[a] = (b.alapPos[a] - b.aktPos[a]) / 40;
    }
}

// Puts the model home at once. The old steps may stay, since InfoMozgatModellek applies a step
// only where position and target differ.
void InfoModellHelyere(int k) {
    if (k < 0 || k > 3) return;
    BFKT& b = InfoBF[k];
    for (int a = 0; a < 3; ++a)
        b.celPos[a] = b.aktPos[a] = b.alapPos[a];
    meshid* h = b.bolygoMesh.xvbp ? &b.bolygoMesh : &b.flottaMesh;
    if (h->xvbp) MoveObj(h, b.aktPos[0], b.aktPos[1], b.aktPos[2]);
}

// Passes orientation and spin speed round by one row, so each model keeps its attitude when the
// list scrolls by one. With down set, row 0 takes from row 1, 1 from 2, 2 from 3, and row 3 gets
// what row 0 had. Meshes, positions and lights stay with their rows.
void AtteszMatrixokat(bool down) {
    struct allapot_t {
        matrix33 bolygo, flotta;
        float forgas;
    };
    const auto ki = [](const BFKT& b) {
        allapot_t a{};
        std::memcpy(a.bolygo, b.bolygoMatrix, sizeof a.bolygo);
        std::memcpy(a.flotta, b.flottaMatrix, sizeof a.flotta);
        a.forgas = b.forgas;
        return a;
    };
    const auto be = [](BFKT& b, const allapot_t& a) {
        std::memcpy(b.bolygoMatrix, a.bolygo, sizeof a.bolygo);
        std::memcpy(b.flottaMatrix, a.flotta, sizeof a.flotta);
        b.forgas = a.forgas;
    };
    if (down) {
        // Saved first because the loop overwrites it. The loop runs so that each row is read
        // before it is written; the other direction therefore counts down.
        const allapot_t elso = ki(InfoBF[0]);
        for (int k = 0; k < 3; ++k)
            be(InfoBF[k], ki(InfoBF[k + 1]));
        be(InfoBF[3], elso);
    } else {
        const allapot_t utolso = ki(InfoBF[3]);
        for (int k = 3; k > 0; --k)
            be(InfoBF[k], ki(InfoBF[k - 1]));
        be(InfoBF[0], utolso);
    }
}

// --- Lights
// ------------------------------------------------------------------------------------------------------

void RarakPirosFenytBolygora(int k) {
    if (k < 0 || k > 3) return;
    BFKT& b = InfoBF[k];
    // The red channel swings between 14 and 164 with the sine of InfoVillogtato and is 89 at its
    // middle. Calling this repeatedly keeps the light blinking, as an existing light is only
    // recoloured.
    const SZINTYPE szin = infoview_szin(int((std::sin(InfoVillogtato) + 1) * 150 / 2 + 14), 14, 14);
    if (b.pirosFenyVan) {
        SetLightColor(&b.pirosFeny, szin);
    } else if (b.bolygoMesh.xvbp) {
        CreateLightAmbient(szin, &b.bolygoMesh, &b.pirosFeny);
        b.pirosFenyVan = true;
    }
}

void LeszedPirosFenytBolygorol(int k) {
    if (k < 0 || k > 3 || !InfoBF[k].pirosFenyVan) return;
    RemoveLight(&InfoBF[k].pirosFeny);
    InfoBF[k].pirosFenyVan = false;
}

// Each head has three light slots that are set and removed independently. RarakFenyekFejekre uses
// slot 0 for the selection and slot 1 for the empire's state.
void RarakFenytFejre(int e, int r, int g, int b, int slot) {
    if (e < 0 || e > 8 || slot < 0 || slot > 2) return;
    InfoFejTipus& f = InfoFejek[e];
    if (f.fenyVan[slot]) {
        SetLightColor(&f.fenyek[slot], infoview_szin(r, g, b));
    } else if (f.fejMesh.xvbp) {
        CreateLightAmbient(infoview_szin(r, g, b), &f.fejMesh, &f.fenyek[slot]);
        f.fenyVan[slot] = true;
    }
}

void LeszedFenytFejrol(int e, int slot) {
    if (e < 0 || e > 8 || slot < 0 || slot > 2 || !InfoFejek[e].fenyVan[slot]) return;
    RemoveLight(&InfoFejek[e].fenyek[slot]);
    InfoFejek[e].fenyVan[slot] = false;
}

// Clears the flags without removing lights, which suits a scene just built. To take existing
// lights off, use DeInitFejFenyek.
void InitFejFenyek() {
    for (InfoFejTipus& f : InfoFejek)
        for (bool& v : f.fenyVan)
            v = false;
}

void DeInitFejFenyek() {
    for (int e = 0; e <= 8; ++e)
        for (int s = 0; s < 3; ++s)
            LeszedFenytFejrol(e, s);
}

void RarakFenyekFejekre() {
    const float ido = InfoFejF.ido;
    // The selection light is taken off every head first, so that it leaves the previous one when
    // the selection changes.
    for (int l = 1; l <= 8; ++l)
        LeszedFenytFejrol(l, 0);
    if (InfoSelected >= 1 && InfoSelected <= 8) {
        // The grey pulses between 128 and 255.
        const int szurke = int(192 + std::sin(20 * ido) * 127 / 2);
        RarakFenytFejre(InfoSelected, szurke, szurke, szurke, 0);
    }
    for (int l = 1; l <= 8; ++l) {
        // The selected head's slot 1 is not refreshed and keeps whatever light it last had.
        if (l == InfoSelected) continue;
        if (!BirodalomEl[l]) {
            RarakFenytFejre(l, 200, 50, 50, 1);
            continue;
        }
        // Brightness up to about 0.89 gives plain grey (100, 100, 100); above that the colour
        // shifts to blue. At 1.0, q is 11 and the light is (89, 95, 111).
        const int q = std::clamp(int(100 * InfoFejF.fenyesseg[l]) - 89, 0, 100);
        RarakFenytFejre(l, 100 - q, 100 - q / 2, q + 100, 1);
        if (InfoFejF.villogas[l] > 0 && GLOBALKELLDESIGN) {
            float sx = 0, sy = 0;
            if (!infoview_vetit(&InfoFejek[l].fejMesh, sx, sy)) continue;
            // The flash repeats faster for higher empire numbers, so the heads don't blink
            // together: the period is about 0.89 for empire 1 and 0.5 for empire 8, in units of
            // ido.
            const float fazis = 2 * std::fmod(ido, 1 / (1 + float(l) / 8));
            for (int v : {0, 3})
                FadeKerettelKerekitDesign(int(sx) - 20, int(sy) - 37, 40, 60, 0, 54, 90, 100, 0, 90, 130, 30,
                                          fazis, 1.0f, v);
        }
    }
}

void UnhideIsmertFajFejeket() {
    for (int l = 1; l <= 8; ++l) {
        meshid fej = infoview_resz({3, InfoMeshSorrend[l - 1], 1});
        if (!fej.xvbp) continue;
        // EN is checked before it is used as an index; outside 0 to 18 all heads are hidden.
        if (EN >= 0 && EN <= 18 && BirodalomIsmeri[EN][l])
            UnhideObj(&fej);
        else
            HideObj(&fej);
    }
}

void infoOldalsoFenyekBe() {
    PONTTYPE irany{200, 0, -650, 0};
    // True only when the frame mesh was loaded. The first side light belongs to that mesh, the
    // second to the whole scene, so the second is created either way.
    infoview_oldalso3 = InfoMainMesh.xvbp;
    if (infoview_oldalso3)
        CreateLightParalell(infoview_szin(0, 93, 127), &irany, &InfoMainMesh, &InfoMainLight3);
    CreateLightParalell(infoview_szin(127, 78, 0), &irany, &mainmeshid, &InfoMainLight4);
    infoview_oldalso = true;
}

void infoMozgatMainFenyek() {
    if (!infoview_oldalso) return;
    const float k = infokeringeto;
    // Both lights run round an ellipse 300 wide and 200 high from its centre. The 1.57075 added
    // for the second is a quarter turn: at k = 0 the first stands at (0, 200) and the second at
    // about (300, 0).
    PONTTYPE a{300 * std::sin(20 * k), 200 * std::cos(20 * k), -650, 0};
    PONTTYPE b{300 * std::sin(20 * k + 1.57075f), 200 * std::cos(20 * k + 1.57075f), -650, 0};
    if (infoview_oldalso3) SetLightPos(&InfoMainLight3, &a);
    SetLightPos(&InfoMainLight4, &b);
}

// Removes the two main lights as well as the side pair. The flags are cleared at the end, so a
// second call does nothing.
void infoOldalsoFenyekKi() {
    if (infoview_fenyek) {
        RemoveLight(&Info_MainLight1);
        RemoveLight(&Info_MainLight2);
    }
    if (infoview_oldalso) {
        if (infoview_oldalso3) RemoveLight(&InfoMainLight3);
        RemoveLight(&InfoMainLight4);
    }
    infoview_fenyek = infoview_oldalso = infoview_oldalso3 = false;
}

// --- Buttons
// -----------------------------------------------------------------------------------------------------

namespace {

// The picture sits on the button's child 0. A missing button or a texture that is null leaves the
// present picture.
void infoview_gomb_textura(int b, textureDescriptor_* t) {
    meshid g = infoview_gomb(b), lap;
    if (g.xvbp && t && GetSubMeshid(&g, &lap, 0)) ChangeTexture(&lap, t);
}

} // namespace

void SetRegiTexturak() {
    for (int b = 0; b <= 5; ++b)
        infoview_gomb_textura(b, BaloldaliTexturaDescriptorok[b]);
}

void SetUresTexturak() {
    for (int b = 0; b <= 4; ++b)
        infoview_gomb_textura(b, BaloldaliTexturaDescriptorok[6]);
    // Button 5 has a blank picture of its own, slot 7; the other five slots used here share slot
    // 6.
    infoview_gomb_textura(5, BaloldaliTexturaDescriptorok[7]);
}

// Runs on every update, so without a scenario button 5 ends up blank whatever SetRegiTexturak or
// SetUresTexturak put on it.
void SetScenDT() {
    if (!MainScenarioDescriptor) infoview_gomb_textura(5, BaloldaliTexturaDescriptorok[6]);
}

void SetJobbAtl(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    for (int b = 6; b <= 11; ++b) {
        meshid g = infoview_gomb(b);
        if (g.xvbp) SetObjTransparency(&g, t);
    }
    // Button 11 is faded with the rest but then hidden; InfoShowSelectedGomb hides it too.
    meshid g = infoview_gomb(11);
    if (g.xvbp) HideObj(&g);
}

void InfoGombNyom(int b) {
    if (b < 0 || b > 18) return;
    // LekezelGombok animates one button only, so a button still on its way is put back at rest
    // before another takes its place.
    if (InfoMelyikGombot >= 0 && InfoMelyikGombot != b) infoSetGombFrame(InfoMelyikGombot, 0);
    InfoMelyikGombot = b;
    InfoGombNew = true;
}

void infoSetGombFrame(int b, int frame) {
    meshid g = infoview_gomb(b);
    // Also stops a button number out of range before it indexes GombMeshek below.
    if (!g.xvbp) return;
    PONTTYPE p{};
    GetObjPos(&g, &p);
    // Computed from the rest coordinate, not the current one, so repeated presses can't make the
    // button drift. Button 13 moves the opposite way: at frame 10 it stands at -847.299, while
    // button 0 stands at 624.882.
    const float z =
        b == 13 ? GombMeshek[b].nyugalom - 3.0f * float(frame) : GombMeshek[b].nyugalom + 3.0f * float(frame);
    MoveObj(&g, 1024 * p.x, 1024 * p.y, z);
}

// One press takes four calls: the frame goes 7, 10, 3, 0. Reaching 10 turns the direction, and
// reaching 0 on the way back releases the button by setting InfoMelyikGombot to -1.
void LekezelGombok() {
    if (InfoGombNew) {
        InfoGombNew = false;
        InfoGombFrameCsokkent = false;
    }
    if (InfoMelyikGombot < 0) return;
    if (!InfoGombFrameCsokkent) {
        InfoGombFrame = std::min(InfoGombFrame + 7, 10);
        InfoGombFrameCsokkent = InfoGombFrame >= 10;
    } else {
        InfoGombFrame -= 7;
        if (InfoGombFrame < 1) InfoGombFrame = 0;
    }
    infoSetGombFrame(InfoMelyikGombot, InfoGombFrame);
    if (InfoGombFrameCsokkent && InfoGombFrame == 0) InfoMelyikGombot = -1;
}

void InfoShowSelectedGomb() {
    if (!InfoKijelolesId.xvbp) return;
    if (Info_StarLogMode) {
        HideObj(&InfoKijelolesId);
    } else {
        const int c = std::clamp<int>(Info_SelectedChart, 0, 9);
        // Charts skip button 5: chart 4 is button 4, chart 5 is button 6 and chart 9 is button 10.
        meshid g = infoview_gomb(c < 5 ? c : c + 1);
        if (g.xvbp) {
            PONTTYPE p{};
            float r = 0;
            GetObjCenter(&g, &p, &r);
            MoveObj(&InfoKijelolesId, 1024 * p.x - 1, 1024 * p.y - 3, 1024 * p.z);
        }
        // The marker pulses between opaque and half transparent.
        SetObjTransparency(&InfoKijelolesId, (std::sin(InfoVillogtato) + 1) / 4);
        UnhideObj(&InfoKijelolesId);
    }
    meshid g = infoview_gomb(11);
    if (g.xvbp) HideObj(&g);
}

void SetObjTransparencyCaller(meshid* h, float t) {
    if (!h || !h->xvbp) return;
    if (t > 0.99f) {
        HideObj(h);
        return;
    }
    UnhideObj(h);
    SetObjTransparency(h, t);
}

void KisGolyokAtlatszosaga() {
    // Constant 0.7 up to frame 30, then a rise to 1 at frame 45, where SetObjTransparencyCaller
    // hides the meshes; frame 37.5 gives about 0.85.
    const float t = infoframe < 30 ? 0.7f : infoframe < 45 ? (infoframe - 30) / 15 / 3.3333f + 0.7f : 1.0f;
    for (int c = 10; c <= 13; ++c) {
        meshid h = infoview_resz({1, c, 0});
        SetObjTransparencyCaller(&h, t);
    }
}

// --- Picking
// -----------------------------------------------------------------------------------------------------

bool CheckCenterClick(meshid* h, int w, int hh, bool left) {
    if (!Mouse_Lenyom || !(left ? Mouse_Bal : Mouse_Jobb)) return false;
    if (!h || !h->xvbp) return false;
    PONTTYPE p{}, s{};
    GetObjPos(h, &p);
    p.x *= 1024;
    p.y *= 1024;
    p.z *= 1024;
    if (!(p.z < 0)) return false;
    TransformPoint(&p, &s);
    return float(Mouse_x) > s.x - float(w) && float(Mouse_x) < s.x + float(w) &&
           float(Mouse_y) > s.y - float(hh) && float(Mouse_y) < s.y + float(hh);
}

bool CheckMelyikFolottVan() {
    for (int k = 0; k <= 3; ++k) {
        if (!infoview_sor_latszik(k)) continue;
        const bool bolygo = infoview_fajta(k) == 0;
        meshid* h = bolygo ? &InfoBF[k].bolygoMesh : &InfoBF[k].flottaMesh;
        if (!h->xvbp) continue;
        PONTTYPE p{}, s{};
        GetObjPos(h, &p);
        p.x *= 1024;
        p.y *= 1024;
        p.z *= 1024;
        if (!(p.z < 0)) continue;
        TransformPoint(&p, &s);
        // The first row within 30 pixels decides. A fleet there gives false, just like no model at
        // all, so the result means only that a planet is under the pointer.
        if (std::fabs(float(Mouse_x) - s.x) < 30 && std::fabs(float(Mouse_y) - s.y) < 30) return bolygo;
    }
    return false;
}

// Adds one line to a vertex list, where n counts lines and not vertices: with n at 3 it fills v[6]
// and v[7] and leaves 4. The caller's array needs room for two more vertices.
void InfoSzinesVonal(_D3DTLVERTEX* v, int* n, int x1, int y1, uint32_t c1, int x2, int y2, uint32_t c2) {
    _D3DTLVERTEX& a = v[2 * *n];
    _D3DTLVERTEX& b = v[2 * *n + 1];
    a = _D3DTLVERTEX{};
    b = _D3DTLVERTEX{};
    a.x = float(x1);
    a.y = float(y1);
    b.x = float(x2);
    b.y = float(y2);
    a.z = b.z = 1.0f;
    a.rhw = b.rhw = 0.5f;
    a.diffuse = c1;
    b.diffuse = c2;
    ++*n;
}

// --- Per frame
// ---------------------------------------------------------------------------------------------------

void Infoing3DUpdate() {
    infoELINDULT = true;
    RotateBolygoFlottak();
    // Served after RotateBolygoFlottak, so the meshes take the exchanged orientations at the next
    // update.
    if (KellMatrixCsere) {
        AtteszMatrixokat(MatrixCsereMire);
        KellMatrixCsere = false;
    }
    // Fully transparent at frame 0 and opaque from frame 45 on.
    if (InfoHId.xvbp) SetObjTransparency(&InfoHId, 1 - std::min(infoframe / 45, 1.0f));
    CheckIfNeedAtlepesToStarmap();
    if (InfoMainMesh.xvbp) SetFrame(&InfoMainMesh, infoframe);
    UnhideIsmertFajFejeket();
    infoMozgatMainFenyek();
    KisGolyokAtlatszosaga();
    if (infoKINYITVA && !infoBECSUKAS) LekezelGombok();
    GFX_DateMoneyScrollFade();
    InfoShowSelectedGomb();
    SetScenDT();
    // The backdrop darkens while the screen opens: white at frame 0, grey 191 at 22.5, and 127
    // from frame 45 on.
    const int a = std::min(int(infoframe / 45 * 128), 128);
    const uint32_t szurke = uint32_t(255 - a);
    Copy3hatterkep(52, 0xFF000000u | szurke << 16 | szurke << 8 | szurke);
    Update3D(nullptr, nullptr, 0);
    RarakFenyekFejekre();
}

// --- 2D layers
// ---------------------------------------------------------------------------------------------------

void InfoGfx2D_1() {}

void InfoGfx2D_2() {
    KiirStrSzinSzorzo = 100;
    if (!InfoKellenekOldDolgok) {
        // Info_PutStarLog leaves KiirStrSzinSzorzo at infoFelfadeles, so the chart drawn next
        // starts with the faded text strength. The multiplier is global, hence the return to 100
        // at the end.
        KirakBolygoFlottakat(70, 249);
        Info_PutStarLog();
        Info_PutChart(Info_SelectedChart);
        KirakBirodalomInfo();
        MeghuzIzeVonalak();
    }
    PutLimitCucc();
    PutHaromszog();
    KiirStrSzinSzorzo = 100;
}

namespace {

void infoview_fejlesztoi() {
    // EN indexes the money tables below, so nothing is drawn for a number outside 1 to 18.
    if (EN < 1 || EN > 18) return;
    for (int b = 1; b <= 2; ++b) {
        const int y = 213 + 22 * (b - 1);
        KiirStr((std::string(MoneyTerulet_MouseNev[b]) + ": ").c_str(), 160, y, 12, 2, 4, 6);
        const double share = MoneyTeruletSzorzo[EN][b];
        // Converting a NaN or a value too large for int is undefined, so the share is tested and
        // limited before the cast; 0.25 is shown as 25%.
        const int sz = std::isfinite(share) ? int(std::clamp(100 * share, -1e6, 1e6)) : 0;
        KiirStr((std::to_string(sz) + "%").c_str(), 244, y, 4, 2, 4, 3);
        FadeKeret(278, 207 + 22 * (b - 1), 104, 20, 0, 0, 0, 0, false);
        const double csuszka = MoneyTeruletCsuszka[EN][b];
        const int w = std::isfinite(csuszka) ? std::clamp(int(csuszka), 0, 100) : 0;
        FillToScreen(280, 209 + 22 * (b - 1), w, 16, 12, false);
    }
    // The player count and both chosen empires are limited to the 18 the tables are indexed by
    // here. With no players the grid shrinks to a point and its loops do nothing.
    const int p = std::clamp<int>(ProgramPlayers, 0, 18);
    const int b1 = std::clamp<int>(Info_Bir1, 1, 18), b2 = std::clamp<int>(Info_Bir2, 1, 18);
    const ViszonyTipus& v = Viszony[b1][b2];
    const struct {
        const char* nev;
        int ertek;
    } sorok[11] = {{"vViszony:", int(v.vViszony)},
                   {"vMegbizhatatlan:", int(v.vMegbizhatatlan)},
                   {"vLebukottKemek:", int(v.vLebukottKemek)},
                   {"vRegiHaboruk:", int(v.vRegiHaboruk)},
                   {"vDiplomTulSokszorZavartal:", int(v.vDiplomTulSokszorZavartal)},
                   {"vStoryViszony:", int(v.vStoryViszony)},
                   {"vDiplomViszony:", int(v.vDiplomViszony)},
                   {"vEroviszony:", int(v.vEroviszony)},
                   {"vSzovetsegiRendszer:", int(v.vSzovetsegiRendszer)},
                   {"vTavolsag:", int(v.vTavolsag)},
                   {"vSzovetsegiAllapot:", int(v.vSzovetsegiAllapot)}};
    for (int i = 0; i < 11; ++i) {
        KiirStr(sorok[i].nev, 30, 250 + 20 * i, 30, 2, 4, 3);
        KiirInt(sorok[i].ertek, 210, 250 + 20 * i, 6, 2, 4, 3);
    }
    for (int i = 0; i <= p; ++i) {
        Line(425 + 20 * i, 295, 425 + 20 * i, 295 + 20 * p, 12, 255);
        Line(425, 295 + 20 * i, 425 + 20 * p, 295 + 20 * i, 12, 255);
    }
    static constexpr int allapot_szin[6] = {0, 6, 40, 3, 37, 2};
    for (int j = 1; j <= p; ++j) {
        KiirStr(Birodalom_Nev[j], 321, 295 + 20 * (j - 1) + 6, 0, 2, 4, j + 15);
        KiirInt(j, 309, 295 + 20 * (j - 1) + 6, 0, 2, 4, 6);
        FillToScreen(425 + 20 * (j - 1) + 2, 270, 16, 16, j + 15, false);
        KiirInt(j, 425 + 20 * (j - 1) + 8, 258, 0, 2, 4, 6);
    }
    FadeKeret(425 + 20 * (b2 - 1), 295 + 20 * (b1 - 1), 21, 21, 255, 255, 0, 0, false);
    for (int j = 1; j <= p; ++j)
        for (int k = 1; k <= p; ++k) {
            // Cells of empires that no longer exist stay blank. Otherwise the column is j and the
            // row is k, so j = 2 and k = 3 lands at (445, 335).
            if (!BirodalomEl[j] || !BirodalomEl[k]) continue;
            // Limited to 0..5 because it also picks the colour from allapot_szin, so an odd value
            // shows as the nearest end.
            const int s = std::clamp<int>(Viszony[j][k].vSzovetsegiAllapot, 0, 5);
            const int x = 425 + 20 * (j - 1), y = 295 + 20 * (k - 1);
            KiirInt(s, x + 7, y + 6, 0, 2, 4, allapot_szin[s]);
            if (BirodalomIsmeri[j][k]) FadeKeret(x + 1, y + 1, 19, 19, 255, 255, 255, 0, false);
        }
}

} // namespace

void InfoGfx2D_3() {
    // InfoKellenekOldDolgok swaps the normal contents for the developer view, here and in
    // InfoGfx2D_2, so the two are not drawn over each other.
    if (!InfoKellenekOldDolgok) {
        KirakFajNeveket(40, 117);
        Info_PutSelectList();
    }
    KiirStrSzinSzorzo = int32_t(infoFelfadeles);
    if (InfoKellenekOldDolgok) infoview_fejlesztoi();
    KiirStrSzinSzorzo = 100;
}
