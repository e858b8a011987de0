// The research screen's scene and drawing: the background model with its ring, buttons and laboratory
// indicators, the central ball and the invention models around it, the per-frame update, the sub-tick animation,
// the 2D layers and the information texts. See research_screen.h.
#include "sources_base/research/research_screen.h"

#include "kxlib/Tools/AssetHelper.h"
#include "sources_base/colony/colony3d.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_walk.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/shell/console.h"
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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// Slots run from 1 to 16 and entry 0 is unused, here and in the other arrays of 17. A slot's
// invention number is (area - 1) * 16 + slot, so slot 10 of area 11 is invention 170; index holds
// that number less one and is what the TTeruletek and Research_MeretSzorzok tables take.
KepernyonTalalmanyTipus KepernyonTalalmanyok[17];
float AktPozX[17], AktPozY[17], AktPozZ[17];
float Kozelites[17];
int32_t KozelitesDirection[17];
float tox[17], toy[17];
float ResearchEredetiX[17], ResearchEredetiY[17], ResearchEredetiZ[17];
float ResearchTalalmanyForgas[17];
// Resting places of the 16 models relative to the ball's centre, all roughly 88 to 98 units from
// it, so together they form a shell. LoadTalalmanyVectorok stretches them by 2.2, and
// ElforgatTalalmanyok turns them with the ball.
const float TPozX[17] = {0,     -50.7f, -50.7f, -85.1f, -35.9f, -86.0f, -55.4f, -3.7f, -3.7f,
                         55.9f, 84.9f,  -35.9f, 31.2f,  31.2f,  85.0f,  52.6f,  56.4f};
const float TPozY[17] = {0,     -53.9f, -53.9f, -34.6f, -0.8f, 33.4f,  54.3f,  83.8f, 83.8f,
                         54.3f, 33.4f,  -0.8f,  -0.4f,  -0.4f, -34.6f, -53.9f, 54.0f};
const float TPozZ[17] = {0,     53.2f, -51.4f, -4.6f, -90.6f, -1.0f,  49.4f,  -39.1f, 30.4f,
                         49.4f, -1.0f, 80.9f,  -85.9f, 85.5f, -4.6f,  53.2f,  -56.7f};

// clang-format off
const char* const TTeruletek[192] = {
    // Area 1: space ships (5 to 11 take the local race's digit in their fifth character).
    "vad1.xvb", "vad2.xvb", "vad4.xvb", "vad3.xvb", "romb51.xvb", "romb51.xvb", "freg51.xvb", "freg51.xvb",
    "cirk51.xvb", "cirk51.xvb", "flag51.xvb", "zault.xvb", "kolonizalo.xvb", "terra2.xvb", "muhold1.xvb",
    "muhold2.xvb",
    // Area 2: weapons.
    "fe_laser1.xvb", "fe_laser2.xvb", "fe_laser3.xvb", "fe_laser4.xvb", "fe_laser5.xvb", "fe_neutrongun.xvb",
    "fe_impulzus.xvb", "fe_fotonagyu.xvb", "fe_mezonagyu.xvb", "fe_lebenito.xvb", "fe_manipulator.xvb",
    "fe_antianyagveto.xvb", "fe_halalagyu.xvb", "fe_cargo1.xvb", "fe_cargo2.xvb", nullptr,
    // Area 3: radars.
    "ko_radar1.xvb", "ko_radar2.xvb", "ko_radar3.xvb", "ko_radar4.xvb", "ko_harcic.xvb", nullptr,
    "computerjamm.xvb", "ko_ecm1.xvb", "ko_ecm2.xvb", "ko_eccm.xvb", nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr,
    // Area 4: shields and drives.
    "pa_pajzs1.xvb", "pa_pajzs2.xvb", "pa_pajzs3.xvb", "pa_pajzs4.xvb", "pa_vedoburok.xvb", "Deflectors.xvb",
    "pa_alcazopod.xvb", "pa_alcazopajzs.xvb", "pa_hajtomu1.xvb", "pa_hajtomu2.xvb", "pa_hajtomu3.xvb",
    "pa_hajtomu4.xvb", "pa_hajtomu5.xvb", nullptr, nullptr, nullptr,
    // Area 5: bombs and space bases.
    "to_torpedo1.xvb", "to_torpedo2.xvb", "tf_bomba2.xvb", "to_ambomba1.xvb", "to_ambomba2.xvb",
    "to_megabomba.xvb", "to_virusbomba.xvb", nullptr, nullptr, nullptr, nullptr, nullptr, "ur_kurbazis.xvb",
    "ur_urbazis.xvb", "ur_nehezur.xvb", "ur_murbazis.xvb",
    // Areas 6 to 9: the buildings' own models.
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr,
    // Area 10: tanks.
    "ta_ktankalap.xvb", "kozepes.xvb", "ta_ltelepito.xvb", "ta_ltankalap.xvb", "ta_legparn.xvb",
    "missilejamm.xvb", "ta_rzavaropod1.xvb", "ta_rzavaropod2.xvb", "suspensor.xvb", "tf_bomba1.xvb",
    "tf_bomba2.xvb", "airstrikepod.xvb", "laserstrikepod.xvb", "ta_onjtpod.xvb", "ta_mprojector.xvb",
    "Advancedrad.xvb",
    // Area 11: mines; the turrets are the ground units' turret models.
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "mine.xvb", "fusionmine.xvb",
    "macinegunmine.xvb", "lasermine.xvb", nullptr, nullptr, nullptr,
    // Area 12: special inventions.
    "sp_hiperkiranto.xvb", nullptr, "sp_kristalyolv.xvb", "sp_kristalyolv.xvb", nullptr, nullptr, "ko_eccm.xvb",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};
// clang-format on

const float Research_MeretSzorzok[192] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

meshid ResMainMesh, ResWireGomb, FociMesh;
meshid ResearchGfxCallbackHordozo1, ResearchGfxCallbackHordozo2, ResearchGfxCallbackHordozo3;
textureDescriptor_* ResStartTexture = nullptr, *ResStopTexture = nullptr, *ResEmptyTexture = nullptr,
                    *ResDoubleTexture = nullptr, *ResDoubleUpTexture = nullptr;
faderstruktura resf;
char ResTalalmanyInfok[193][3][180];
// Indexed from 0 to 15, unlike the slot arrays: lista uses entry k for slot k + 1.
float maxhossz[16];
float AddZoom = 0;
int32_t TalalmanyDir = 0;
float resmozgato = 0;
int32_t ResGombFrame = 0;
bool ResGombFrameCsokkent = false, KeszALenyomas = true;
// Resting depths of the ring's seven parts, in the units MoveObj takes, and the one of them that
// the button being pressed starts from. Presses are computed from these stored depths, not from
// the current position, so repeated presses don't drift.
float KezdoZposok[7], p2initial = 0;
float resGyX = 0, resGyY = 0;
bool ResearchGombMegfogva = false, Research_Talalmany_Megfogva = false;
// The current transparency of the three laboratory indicators and the one they move to.
// Research3DUpdate sets the targets, FRISSIT_Research2 moves the current values; 1 is the hidden
// end, 0 the fully shown one.
float GombocTransparencyk[3], GombocTransparencykc[3];
float res_xy = 0, resatlatszosag = 0, atlatszosag2 = 0, reskeringeto = 0, reswireframe = 0;
float ResVonalkak[10];
int32_t ResVonalakNovelo = 0;
bool ResKellVonalTavolodas = false;
int32_t ResUtolsoTerulet = 0, ResUtolsoTalalmany = 0;

namespace {

constexpr int TEXTS_RESEARCH_VIEW = 4;
// Sub-meshes of the background model.
constexpr int SUB_TANK_GOMBOK = 10, SUB_KULSO = 11, SUB_EPULET_GOMBOK = 12, SUB_KOZEPSO = 13, SUB_DROT = 14,
              SUB_PANEL = 15, SUB_FEDO = 16;
// The laboratory indicators of kinds 1 to 3: two sub-meshes each.
constexpr int labor_resz[3][2] = {{5, 0}, {6, 1}, {7, 2}};
// Faces of the start/stop button.
constexpr int FACE_START = 0, FACE_STOP = 1, FACE_URES = 2;

lightid res_ambient, res_parallel, res_oldalso1, res_oldalso2;
// Tells whether the two side lights exist. It pairs each creation with one removal, since both
// functions return at once when there is nothing to do.
bool oldalso_fenyek = false;
// The pointer where a model or the ball was grabbed, and the last one seen while the ball is held.
int32_t fogas_x = 0, elozo_x = 0, elozo_y = 0;
// The wire ball's phase.
float drot_fazis = 0;

// Gate for every per-empire table read with EN in this file. The local player's number can lie
// outside 1 to 18, and then the callers fall back to a neutral answer or draw nothing.
bool helyi_birodalom_research_view() {
    return EN >= 1 && EN <= 18;
}
bool szerkeszto_research_view() {
    return DebugData[DEBUG_SCENEDIT] != 0;
}
// Answers 0 for an invention number or a local player out of range. As the models and the list
// need a state of at least 2, such an entry simply stays hidden.
int allapot_research_view(int n) {
    return n >= 1 && n <= 192 && helyi_birodalom_research_view() ? Talalmanyok[n].rProjectAllapot[EN] : 0;
}
bool nyitva() { return resKINYITVA; }
bool slot(int s) { return s >= 1 && s <= 16; }

std::string text_research_view(int group, int item) {
    return std::string(GetString(TEXTS_RESEARCH_VIEW, group, item));
}
// The length is limited to the field's size, so a name that fills rNev without a terminator is
// still read within its bounds.
std::string nev_research_view(int n) {
    if (n < 1 || n > 192) return {};
    const TalalmanyTipus& t = Talalmanyok[n];
    return std::string(t.rNev, strnlen(t.rNev, sizeof t.rNev));
}

// The loaders take their folders from these two globals, so a caller that changes them has to call
// restore_dirs when its loading is over, or later loads would look in the wrong place.
void dirs(const char* vector, const char* texture) {
    std::snprintf(VectorDir, sizeof VectorDir, "%s", vector);
    std::snprintf(TextureDir, sizeof TextureDir, "%s", texture);
}
void restore_dirs() { dirs("vector/", "textures/"); }

// A child of a child of the background (the handle stays empty when either is missing).
meshid resz(int sub) {
    meshid h;
    if (!GetSubMeshid(&ResMainMesh, &h, sub)) return meshid();
    return h;
}
meshid resz(int sub, int child) {
    meshid parent = resz(sub), h;
    if (!GetSubMeshid(&parent, &h, child)) return meshid();
    return h;
}

// A mesh with bit 0 set in obj counts as having no children, like an empty or stale handle.
// Callers loop up to the answer, so 0 makes them do nothing.
int children(meshid* h) {
    BoxType* s = scene_slot(h);
    if (!s || !s->mesh || (s->mesh->obj & 1)) return 0;
    return s->mesh->hanybox;
}

meshid* const res_hordozok[3] = {&ResearchGfxCallbackHordozo1, &ResearchGfxCallbackHordozo2,
                                 &ResearchGfxCallbackHordozo3};
void (*const res_callbackek[3])() = {ResearchGfx2D_1, ResearchGfx2D_2, ResearchGfx2D_3};

// True from the moment a button press starts until it has sprung back. While it holds, the ring
// stands still and the area zones are off.
bool gomb_anim_fut() { return ResMelyikGombot >= 0 && !KeszALenyomas; }

// The face of the start/stop button this frame.
int start_stop_lap() {
    // A running research takes precedence over the chosen invention: the button offers stop even
    // when another invention is selected. Without one, start needs state 3 and enough
    // laboratories, the latter waived in the scene editor.
    if (helyi_birodalom_research_view() && ResearchAktFejlesztett[EN] > 0) return FACE_STOP;
    const int a = ResearchTalalmany;
    if (allapot_research_view(a) == 3 && (szerkeszto_research_view() || LaborokElegendok(EN, a)))
        return FACE_START;
    return FACE_URES;
}

// Red goes into the lowest byte and blue into bits 16 to 23, whatever the name suggests. For
// example (128, 0x73, 0x5f, 0x5f) gives 0x805f5f73. Each part is clamped to 0 to 255 first, so a
// computed alpha can't spill into its neighbour.
uint32_t argb_research_view(int a, int r, int g, int b) {
    auto byte = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
    return byte(a) << 24 | byte(b) << 16 | byte(g) << 8 | byte(r);
}

// The side panels' rectangle this frame (left panel at x 3, right at 500).
void oldalso_panel(float& top, float& height) {
    // While closing, e falls from 1 at frame 60 to 0 at frame 30, so the panels shrink to nothing
    // in the first half: at frame 45 e is 0.5, top 102.5 and height 53. Below frame 30 the height
    // is negative, which is why the callers draw the panels only above it. Otherwise e is 1,
    // giving top 81 and height 106.
    const float e = resBECSUKAS ? resframe / 60.0f * 2 - 1 : 1.0f;
    top = 124 - 43 * e;
    height = 106 * e;
}

void panel_research_view(int n, float x, float y, float w, float h) {
    // Written as a negated comparison so that a size that isn't a number is refused too, along
    // with zero and negative ones.
    if (!(w > 0) || !(h > 0)) return;
    const float c = resf.fenyesseg[n];
    KirakFader(n, &resf, x, y, w, h, 20, 54 * c, 100 * c, 60, 0, 90 * c, 130 * c, 50, false, 0.005f, 0.005f);
}

void kurzor(int x, int y) { FillToScreen(x, y, CharXMeret[2], CharYMeret[2], 12, false); }

// Draws the first n characters of text in font 2 and, while typing, a cursor block after them.
void gepel(const char* szoveg, int x, int y, float hossz, int szin, bool kurzorral) {
    // hossz is a fractional count of typed characters: 3.7 shows three, and anything beyond the
    // text shows all of it. A negative count shows neither text nor cursor, so a line given a
    // negative start waits before it begins typing.
    const int len = int(std::strlen(szoveg));
    const int n = std::clamp(int(hossz), 0, len);
    if (n > 0) {
        std::string resz_(szoveg, size_t(n));
        KiirStr(resz_.c_str(), x, y, 0, 2, 4, szin);
    }
    if (kurzorral && hossz >= 0) kurzor(x + n * CharXMeret[2], y);
}

// Puts the whole screen state back to its first values without releasing anything: models, lights
// and textures are just forgotten. A new variable of this file that outlives a frame needs its
// line here, as the same function serves both at start and as the registered reset.
void reset_research_view() {
    for (KepernyonTalalmanyTipus& k : KepernyonTalalmanyok) k = KepernyonTalalmanyTipus{};
    for (int s = 0; s < 17; ++s) {
        AktPozX[s] = AktPozY[s] = AktPozZ[s] = Kozelites[s] = tox[s] = toy[s] = 0;
        ResearchEredetiX[s] = ResearchEredetiY[s] = ResearchEredetiZ[s] = ResearchTalalmanyForgas[s] = 0;
        KozelitesDirection[s] = 0;
    }
    ResMainMesh = ResWireGomb = FociMesh = meshid();
    ResearchGfxCallbackHordozo1 = ResearchGfxCallbackHordozo2 = ResearchGfxCallbackHordozo3 = meshid();
    ResStartTexture = ResStopTexture = ResEmptyTexture = ResDoubleTexture = ResDoubleUpTexture = nullptr;
    resf = faderstruktura{};
    std::memset(ResTalalmanyInfok, 0, sizeof ResTalalmanyInfok);
    std::fill(std::begin(maxhossz), std::end(maxhossz), 0.0f);
    AddZoom = 0;
    TalalmanyDir = 0;
    resmozgato = 0;
    ResGombFrame = 0;
    ResGombFrameCsokkent = false;
    KeszALenyomas = true;
    std::fill(std::begin(KezdoZposok), std::end(KezdoZposok), 0.0f);
    p2initial = 0;
    resGyX = resGyY = 0;
    ResearchGombMegfogva = Research_Talalmany_Megfogva = false;
    for (int k = 0; k < 3; ++k) GombocTransparencyk[k] = GombocTransparencykc[k] = 1;
    res_xy = resatlatszosag = atlatszosag2 = reskeringeto = reswireframe = 0;
    // Lines are drawn below 100, so this value keeps them out of sight until ResInitVonalkak
    // starts them.
    std::fill(std::begin(ResVonalkak), std::end(ResVonalkak), 100000.0f);
    ResVonalakNovelo = 0;
    ResKellVonalTavolodas = false;
    ResUtolsoTerulet = ResUtolsoTalalmany = 0;
    res_ambient = res_parallel = res_oldalso1 = res_oldalso2 = lightid();
    oldalso_fenyek = false;
    fogas_x = elozo_x = elozo_y = 0;
    drot_fazis = 0;
}

QTV_AT_START(reset_research_view(), Legacy_RegisterReset(&reset_research_view));

} // namespace

// --- Models of an area -------------------------------------------------------------------------------------------

ResModelNev ResearchModelNeve(int a) {
    ResModelNev m{};
    m.vector_dir = "vector/talalmanyok/";
    m.texture_dir = "textures/talalmanyok/";
    if (a < 1 || a > 192) return m;
    // Splits the number into area and slot: 170 gives 169 / 16 + 1 = 11 and 169 % 16 + 1 = 10.
    const int area = (a - 1) / 16 + 1, s = (a - 1) % 16 + 1;
    const char* name = TTeruletek[a - 1];
    // Buildings take their model from the building table, which is indexed one below the type
    // number. Area 8 uses the preview model instead of the normal one. A type outside 1 to 55
    // leaves the name empty, and the slot then stays without a model.
    if (area >= 6 && area <= 9) {
        const int tipus = Talalmanyok[a].rEpuletTipus;
        const BuildingTipus* b = tipus >= 1 && tipus <= 55 ? &Building[tipus - 1] : nullptr;
        name = b ? (area == 8 ? b->previewMeshName : b->meshName) : nullptr;
        m.vector_dir = "vector/colony/";
        m.texture_dir = "textures/colony/";
    } else if (area == 11 && !name) {
        // Reached just for the slots of area 11 that have no entry in TTeruletek. The mines do
        // have one and so keep the folders of the inventions.
        name = TankToronyModelNev(s - 1);
        m.vector_dir = "vector/colony/";
        m.texture_dir = "textures/colony/";
    } else if (a >= 5 && a <= 11) {
        m.vector_dir = "vector/spacewar/";
        m.texture_dir = "textures/spacewar/";
    }
    if (!name) return m;
    std::snprintf(m.name, sizeof m.name, "%s", name);
    // The ships' models are named after the local race: its digit replaces the fifth character.
    const int faj = helyi_birodalom_research_view() ? PlayerFaj[EN] : 0;
    // With race 3, "freg51.xvb" becomes "freg31.xvb". The length test keeps the write inside the
    // name, and a race above 9 would not fit one digit, so the name then stays as it is in the
    // table.
    if (a >= 5 && a <= 11 && std::strlen(m.name) > 4 && faj >= 0 && faj <= 9) m.name[4] = char('0' + faj);
    return m;
}

// Fills the 16 slots with the models of one area. The old models must have gone through
// EltavolitTalalmanyok first: loaded is cleared and xvb overwritten here, so a model still in the
// scene would lose the handles needed to remove it.
void LoadTalalmanyVectorok(int a) {
    if (a < 1 || a > 12) return;
    ResInitVonalkak();
    ResKellVonalTavolodas = true;
    // The carriers of the 2D layers are taken out before the models are added and put back after
    // the last one, so that they are again the latest additions to the scene.
    resRemoveNullBoxes();
    for (int s = 1; s <= 16; ++s) {
        KepernyonTalalmanyTipus& k = KepernyonTalalmanyok[s];
        k.index = (a - 1) * 16 + s - 1;
        k.loaded = 0;
        const ResModelNev m = ResearchModelNeve(k.index + 1);
        // A slot without a model name keeps loaded at 0, and the other functions skip it. The same
        // happens to all slots when there is no main scene, and to one whose file doesn't load.
        if (!m.name[0] || !mainxvb) continue;
        dirs(m.vector_dir, m.texture_dir);
        XVBStruct* model = LoadBox(m.name, true);
        if (!model) continue;
        k.xvb = model;
        k.mesh = meshid();
        AddToScene(model, mainxvb, 0.04f * Research_MeretSzorzok[k.index], &k.mesh);
        // The original scale is kept because ElforgatTalalmanyok sets an absolute scale every
        // time. Scaling from the current size instead would make the model grow or shrink without
        // end.
        GetObjScale(&k.mesh, &ResearchEredetiX[s], &ResearchEredetiY[s], &ResearchEredetiZ[s]);
        SetRelative(&k.mesh, false);
        AktPozX[s] = TPozX[s] * 2.2f;
        AktPozY[s] = TPozY[s] * 2.2f;
        AktPozZ[s] = TPozZ[s] * 2.2f;
        Kozelites[s] = 0;
        KozelitesDirection[s] = 0;
        // The point (0, -35, -950) is the centre of the ball; the same offset returns wherever a
        // model or the ball is placed, and the places have to change together.
        MoveObj(&k.mesh, AktPozX[s], AktPozY[s] - 35, AktPozZ[s] - 950);
        const float pitch = a >= 6 && a <= 9 ? 1.57075f : 1.0471667f;
        RotateObj(&k.mesh, float(presentation_random(314) / 200), pitch, 0);
        ResearchTalalmanyForgas[s] = 0;
        // Stays hidden until UnHideMeglevoTalalmanyok decides from the invention's state, which
        // Research3DUpdate calls right after the loading.
        HideObj(&k.mesh);
        k.loaded = k.shown = 1;
        k.lit = 0;
    }
    restore_dirs();
    if (nyitva()) PlaySound(&Res_Hangok[std::abs(kezeloframeto - kezeloframe) < 14 ? 1 : 2]);
    resInitNullBoxes();
}

// Takes the area's models out of the scene in the order light, mesh, container, since the light
// hangs on the mesh and the mesh comes from the container.
void EltavolitTalalmanyok() {
    for (int s = 1; s <= 16; ++s) {
        KepernyonTalalmanyTipus& k = KepernyonTalalmanyok[s];
        if (!k.loaded) continue;
        if (k.lit) RemoveLight(&k.light);
        k.lit = 0;
        RemoveFromScene(&k.mesh);
        k.loaded = 0;
        // Two slots may hold the same container, as slots 5 and 6 of area 1 name the same file.
        // Slots before this one are already cleared, so looking at the later ones is enough: the
        // container is freed with the last slot that uses it, not while another mesh still needs
        // it.
        bool later = false;
        for (int t = s + 1; t <= 16; ++t) later = later || (KepernyonTalalmanyok[t].loaded && KepernyonTalalmanyok[t].xvb == k.xvb);
        if (!later && k.xvb) FreeXVB(k.xvb, true);
        k.xvb = nullptr;
    }
}

// Gives a model its state light. The first call creates the light and later ones just recolour it;
// as UnHideMeglevoTalalmanyok runs on every settled frame, creating it each time would pile up
// lights. c1 is the lowest byte: (0, 0x20, 0x20) gives 0x202000.
void FenyHozzarendel(int s, int c1, int c2, int c3) {
    if (!slot(s)) return;
    KepernyonTalalmanyTipus& k = KepernyonTalalmanyok[s];
    const SZINTYPE szin = SZINTYPE(c1 + 256 * c2 + 65536 * c3);
    if (!k.lit) {
        CreateLightAmbient(szin, &k.mesh, &k.light);
        k.lit = 1;
    } else {
        SetLightColor(&k.light, szin);
    }
    PropertiesOn(&k.mesh, 64 | 2048);
    PropertiesOff(&k.mesh, 8);
}

// Brings each loaded model into line with its research state: below 2 hidden, 2 to 4 shown with a
// light of their own colour, 5 shown without it. It is repeated every frame while the view is
// settled, so a change of state appears without reloading the area.
void UnHideMeglevoTalalmanyok() {
    for (int s = 1; s <= 16; ++s) {
        KepernyonTalalmanyTipus& k = KepernyonTalalmanyok[s];
        if (!k.loaded) continue;
        const int t = allapot_research_view(k.index + 1);
        if (t < 2) {
            HideObj(&k.mesh);
            k.shown = 0;
            continue;
        }
        UnhideObj(&k.mesh);
        k.shown = 1;
        if (t == 2) FenyHozzarendel(s, 0x00, 0x20, 0x20);
        if (t == 3) FenyHozzarendel(s, 0x00, 0x40, 0x40);
        if (t == 4) FenyHozzarendel(s, 0x40, 0x40, 0x00);
        // Undoes what FenyHozzarendel set, property for property. Without this a model that
        // reaches state 5 while the screen is open would keep the look of its earlier state.
        if (t == 5) {
            if (k.lit) RemoveLight(&k.light);
            k.lit = 0;
            PropertiesOn(&k.mesh, 8);
            PropertiesOff(&k.mesh, 64 | 2048);
        }
    }
}

void HideTalalmany(int s) {
    if (!slot(s) || !KepernyonTalalmanyok[s].loaded) return;
    HideObj(&KepernyonTalalmanyok[s].mesh);
    KepernyonTalalmanyok[s].shown = 0;
}

void HideAllTalalmany() {
    for (int s = 1; s <= 16; ++s) HideTalalmany(s);
}

// Turns depth into transparency over the 100 units behind the ball's centre: -1000 gives 0.5, and
// beyond -1050 the model is fully transparent. Models on the near side get 0.01.
float GetAtlatszosagZ(float z) {
    if (z > -950) return 0.01f;
    if (z < -1050) return 1.0f;
    return -(950 + z) / 100;
}

float GetAtlatszosag(meshid* h) {
    PONTTYPE p{};
    GetObjPos(h, &p);
    // GetObjPos answers in units 1024 times larger than those MoveObj takes, hence the factor here
    // and at the other places that read a position.
    return GetAtlatszosagZ(p.z * 1024);
}

void HideAlboxok(meshid* h, bool show) {
    const int n = children(h);
    for (int i = 0; i < n; ++i) {
        meshid c;
        if (!GetSubMeshid(h, &c, i)) continue;
        if (show)
            UnhideObj(&c);
        else
            HideObj(&c);
    }
}

// Covers the mesh and its direct children; deeper levels are not visited.
void resSetObjTransparencyH(meshid* h, float t) {
    SetObjTransparency(h, t);
    const int n = children(h);
    for (int i = 0; i < n; ++i) {
        meshid c;
        if (GetSubMeshid(h, &c, i)) SetObjTransparency(&c, t);
    }
}

void SetTTransp(float t) {
    for (int s = 1; s <= 16; ++s) {
        KepernyonTalalmanyTipus& k = KepernyonTalalmanyok[s];
        if (!k.loaded) continue;
        float a = std::min(GetAtlatszosag(&k.mesh) + t, 1.0f);
        // The children are hidden from the same limit of 0.99 at which the value is rounded up to
        // 1, so a model that counts as gone has no parts left to draw.
        HideAlboxok(&k.mesh, a <= 0.99f);
        if (a < 0.0001f) a = 0;
        if (a > 0.99f) a = 1;
        resSetObjTransparencyH(&k.mesh, a);
    }
}

// Places every model from its resting point, the ball's matrix, the zoom and its own approach.
// Nothing is carried over from the previous position, so it can be called at any time; it must
// follow a change of the ball's matrix for the models to turn along.
void ElforgatTalalmanyok() {
    matrix33 m;
    GetObjMatrix(&FociMesh, &m);
    // Without a ball in the scene the models use the identity matrix and stand unturned.
    if (!scene_slot(&FociMesh)) m[0][0] = m[1][1] = m[2][2] = 1, m[0][1] = m[0][2] = m[1][0] = m[1][2] = m[2][0] = m[2][1] = 0;
    // Spread of the shell: 1 at rest and about 4.5 at full zoom, since sin(0.785375) * 5 + 1 =
    // 4.54.
    const float terjed = std::sin(AddZoom) * 5 + 1;
    for (int s = 1; s <= 16; ++s) {
        KepernyonTalalmanyTipus& k = KepernyonTalalmanyok[s];
        if (!k.loaded) continue;
        const PONTTYPE alap{AktPozX[s], AktPozY[s], AktPozZ[s], 0};
        PONTTYPE p;
        rotatepointmatrix(&alap, &p, &m);
        p.x *= terjed;
        p.y *= terjed;
        p.z *= terjed;
        if (Kozelites[s] != 0) {
            // u runs from 0 on the shell to 1 in front. At Kozelites 350 the model is halfway to
            // (tox, toy, -1000) and at twice its original size; at 700 it has arrived at four
            // times that size.
            const float u = Kozelites[s] / 700;
            MoveObj(&k.mesh, (1 - u) * p.x + u * tox[s], (1 - u) * (p.y - 35) + u * toy[s],
                    (1 - u) * (p.z - 950) + u * -1000.0f);
            ScaleObja(&k.mesh, ResearchEredetiX[s] * 4 * u, ResearchEredetiY[s] * 4 * u, ResearchEredetiZ[s] * 4 * u);
        } else {
            ScaleObja(&k.mesh, ResearchEredetiX[s], ResearchEredetiY[s], ResearchEredetiZ[s]);
            MoveObj(&k.mesh, p.x, p.y - 35, p.z - 950);
        }
    }
    // Comes after the moves because the transparency is read from the new depths. AddZoom is
    // brought to 0 to 1 here, so the models fade out as the shell spreads.
    SetTTransp(AddZoom / ADDZOOMMAX);
}

// --- Choosing and picking ----------------------------------------------------------------------------------------

void TalalmanyKivalasztva(int s) {
    if (!slot(s) || ResearchTerulet < 1 || ResearchTerulet > 12) return;
    // Taken before anything changes, since both the grab and the new target below depend on the
    // slot having been at rest. A model already on its way or in front keeps its target and angle.
    const bool nyugszik = KozelitesDirection[s] == 0 && Kozelites[s] == 0;
    if (Mouse_Lenyom && nyugszik) {
        Research_Talalmany_Megfogva = true;
        fogas_x = Mouse_x;
    }
    // The area's remembered slot, the current slot and the invention number describe one selection
    // and have to be changed together.
    Terulet_Akt[ResearchTerulet] = s;
    ResearchMezo = s;
    ResearchTalalmany = (ResearchTerulet - 1) * 16 + s;
    if (ResearchTalalmany == 162) TutorialCheckEvent(8);
    if (nyugszik) {
        tox[s] = 0;
        toy[s] = -50;
        ResearchTalalmanyForgas[s] = 0;
    }
    // The model that was in front starts back as the new one comes, so at most one slot has
    // direction 1. Choosing the same slot again leaves its approach alone.
    if (KozelitesDirection[s] != 1) {
        for (int t = 1; t <= 16; ++t)
            if (KozelitesDirection[t] == 1) KozelitesDirection[t] = -1;
        KozelitesDirection[s] = 1;
    }
}

// One step of the approaches: 80 units per call up to 700, so nine calls each way. A model that
// has arrived keeps direction 1, which marks it as the one in front; one that has returned goes
// back to 0 and can be picked again.
void KellMozgatni() {
    for (int s = 1; s <= 16; ++s) {
        if (KozelitesDirection[s] == 1 && KepernyonTalalmanyok[s].shown) {
            Kozelites[s] = std::min(Kozelites[s] + 80, 700.0f);
            // While the model is held, its angle follows the pointer: 50 pixels from the grab
            // point give 0.5. FRISSIT_Research2 leaves this slot out of its steady turning for the
            // same time.
            if (Research_Talalmany_Megfogva && s == ResearchMezo)
                ResearchTalalmanyForgas[s] = float(Mouse_x - fogas_x) / 100;
        } else if (KozelitesDirection[s] == -1) {
            Kozelites[s] -= 80;
            if (Kozelites[s] <= 0) {
                Kozelites[s] = 0;
                KozelitesDirection[s] = 0;
            }
        }
    }
}

// True just during the approach: a model that has reached 700 no longer counts, nor does one on
// its way back.
bool Vankinntalalmany() {
    for (int s = 1; s <= 16; ++s)
        if (KozelitesDirection[s] == 1 && Kozelites[s] < 700) return true;
    return false;
}

// The screen point of a slot's model centre; false when it lies on or behind the eye.
static bool kepernyon(meshid* h, PONTTYPE& out) {
    PONTTYPE c{};
    float r = 0;
    GetObjCenter(h, &c, &r);
    if (!(c.z < 0)) return false;
    TransformPoint(&c, &out);
    return true;
}

void CheckIfTalalmanyokFolottVan() {
    bool volt = false;
    for (int s = 1; s <= 16; ++s) {
        KepernyonTalalmanyTipus& k = KepernyonTalalmanyok[s];
        if (!k.loaded || !k.shown) continue;
        PONTTYPE p{};
        if (!kepernyon(&k.mesh, p)) continue;
        // A pointer within 30 pixels of the projected centre counts as being over the model,
        // whatever the model's size or shape.
        if (std::hypot(p.x - float(Mouse_x), p.y - float(Mouse_y)) >= 30) continue;
        PONTTYPE pos{};
        GetObjPos(&k.mesh, &pos);
        // The name appears for resting models that aren't yet fully faded by depth; -1050 is the
        // same limit as in GetAtlatszosagZ.
        if (pos.z * 1024 > -1050 && KozelitesDirection[s] == 0 && Kozelites[s] == 0) {
            Mouse_Szoveg_Set(17, 0, Mouse_x - 15, Mouse_y - 15, 30, 30,
                             nev_research_view(k.index + 1).c_str(), false, 1);
            Mouse_Szoveg_On(17);
            Mouse_Tipus = 1;
            volt = true;
        }
        if (Mouse_Lenyom_Bal) {
            PlaySoundGlobal(2);
            TalalmanyKivalasztva(s);
            // One click chooses one invention. Where models overlap on the screen, the lowest slot
            // number takes it, not the nearest model.
            break;
        }
    }
    if (!volt && !Vankinntalalmany()) Mouse_Szoveg_Off(17);
}

// Turns the ball while the right button is held. The grab needs the press to fall within 160
// pixels of its centre, but then lasts until the button is released, even outside that circle.
void GombfolottLenyomva() {
    if (Mouse_Lenyom_Jobb) {
        PONTTYPE p{};
        if (kepernyon(&FociMesh, p) && std::hypot(p.x - float(Mouse_x), p.y - float(Mouse_y)) < 160) {
            ResearchGombMegfogva = true;
            elozo_x = Mouse_x;
            elozo_y = Mouse_y;
        }
    }
    if (!Mouse_Jobb) ResearchGombMegfogva = false;
    if (ResearchGombMegfogva && !Research_Talalmany_Megfogva) {
        // Smoothed speed: a tenth of the new movement joins nine tenths of the old. A move of 30
        // pixels from rest adds 0.1. The last pointer is updated each time, so the difference is
        // this frame's movement, not the whole drag.
        resGyX = resGyX * 0.9f + float(elozo_x - Mouse_x) / 30 * 0.1f;
        resGyY = resGyY * 0.9f + float(elozo_y - Mouse_y) / 30 * 0.1f;
        elozo_x = Mouse_x;
        elozo_y = Mouse_y;
    }
    // The turn is added to the ball's present matrix, and ElforgatTalalmanyok reads that matrix
    // for the models. A ball that isn't held gets a further 0.002 per call and so drifts slowly by
    // itself.
    matrix33 m, turned;
    GetObjMatrix(&FociMesh, &m);
    matrixforgat(&m, &turned, resGyX + (ResearchGombMegfogva ? 0.0f : 0.002f), resGyY);
    SetObjMatrix(&FociMesh, &turned);
}

void ForgatObjectek() {
    for (int s = 1; s <= 16; ++s) {
        KepernyonTalalmanyTipus& k = KepernyonTalalmanyok[s];
        if (k.loaded) RotateObj(&k.mesh, ResearchTalalmanyForgas[s], 1.3f, 0);
    }
}

// --- Buttons -----------------------------------------------------------------------------------------------------

void GetKezdoZposok() {
    // Has to run while the seven parts are in their resting places; called during a press, it
    // would store a pushed-in depth as the resting one.
    for (int i = 0; i < 7; ++i) {
        meshid h = resz(SUB_KOZEPSO, i);
        PONTTYPE p{};
        GetObjPos(&h, &p);
        KezdoZposok[i] = p.z * 1024;
    }
}

// Replaces the outer part by the ring once the opening is over. The depths are read before any
// button can have moved.
void InitKozepso() {
    GetKezdoZposok();
    meshid kulso = resz(SUB_KULSO), kozepso = resz(SUB_KOZEPSO);
    HideObj(&kulso);
    UnhideObj(&kozepso);
    UnhideObj(&FociMesh);
}

// Needed before a ring button is moved, as resSetGombFrame adds the press to p2initial; with
// another button's depth left there, the part would jump. Numbers outside 100 to 106 leave the
// value alone.
void GetInitialZpos(int n) {
    if (n >= 100 && n <= 106) p2initial = KezdoZposok[n - 100];
}

// Changes the depth and puts x and y back as read. A part that isn't in the scene is left out, so
// a background that failed to load does no harm here.
static void melyseg(meshid h, float z) {
    PONTTYPE p{};
    if (!scene_slot(&h)) return;
    GetObjPos(&h, &p);
    MoveObj(&h, p.x * 1024, p.y * 1024, z);
}

// Shows button b pushed in by frame, 0 being rest. The number picks the group: 1 and 3, the ring
// from 100, the panel from 200, and 301 to 304. Depth buttons sink 30 units per frame, so button
// 302 at frame 7 lies at -210 - 3060 = -3270. Panel buttons play their own frames from 60 on
// instead.
void resSetGombFrame(int b, int frame) {
    const float d = -30.0f * float(frame);
    if (b == 1 || b == 3) melyseg(resz(SUB_TANK_GOMBOK, b), d - (b == 1 ? 6000.0f : 5300.0f));
    if (b >= 100 && b <= 199) melyseg(resz(SUB_KOZEPSO, b - 100), p2initial + d);
    if (b >= 200 && b <= 299) {
        meshid h = resz(SUB_PANEL, b - 200);
        SetFrame(&h, float(60 + frame));
    }
    if (b >= 301 && b <= 304) {
        static constexpr float z[4] = {3250, 3060, 2950, 3260};
        melyseg(resz(SUB_EPULET_GOMBOK, b - 300), d - z[b - 301]);
    }
}

// The face is child 0 of panel button 4. Any number other than start or stop gives the empty face,
// and a texture that didn't load leaves the old one in place.
void SetStartStopTexture(int lap) {
    textureDescriptor_* t = lap == FACE_START ? ResStartTexture : lap == FACE_STOP ? ResStopTexture : ResEmptyTexture;
    meshid gomb = resz(SUB_PANEL, 4), face;
    if (t && GetSubMeshid(&gomb, &face, 0)) ChangeTexture(&face, t);
}

static void surgos_gomb(bool lenyomva) {
    // Does nothing on another screen or during a change of screens, when the background's parts
    // may not belong to this one.
    if (AktKep != SCREEN_RESEARCH || Atlepes) return;
    meshid gomb = resz(SUB_PANEL, 1), face;
    SetFrame(&gomb, lenyomva ? 10.0f : 0.0f);
    textureDescriptor_* t = lenyomva ? ResDoubleTexture : ResDoubleUpTexture;
    if (t && GetSubMeshid(&gomb, &face, 0)) ChangeTexture(&face, t);
}

void SetDoubleTexture() { surgos_gomb(true); }
void DoubleGombFelenged() { surgos_gomb(false); }

// --- Lights and 2D layers ----------------------------------------------------------------------------------------

void resOldalsoFenyekBe() {
    if (oldalso_fenyek) return;
    PONTTYPE d{200, 0, -300, 0};
    CreateLightParalell(0xffba00, &d, &mainmeshid, &res_oldalso1);
    CreateLightParalell(0x009cff, &d, &mainmeshid, &res_oldalso2);
    oldalso_fenyek = true;
}

void resOldalsoFenyekKi() {
    if (!oldalso_fenyek) return;
    RemoveLight(&res_oldalso2);
    RemoveLight(&res_oldalso1);
    oldalso_fenyek = false;
}

void resMozgatMainFenyek() {
    if (!oldalso_fenyek) return;
    const float k = reskeringeto;
    // The two lights circle on an ellipse of 300 by 200 at the ball's depth, the second a quarter
    // turn ahead. reskeringeto grows by 0.0006 per tick, so the angle grows by 0.012 and a round
    // takes about 524 ticks.
    PONTTYPE a{std::sin(20 * k) * 300, std::cos(20 * k) * 200, -950, 0};
    PONTTYPE b{std::sin(20 * k + 1.57075f) * 300, std::cos(20 * k + 1.57075f) * 200, -950, 0};
    SetLightPos(&res_oldalso1, &a);
    SetLightPos(&res_oldalso2, &b);
}

void resInitNullBoxes() {
    if (mainxvb) GFX_ScreenNullBoxes(res_hordozok, res_callbackek);
}

void resRemoveNullBoxes() { GFX_ScreenRemoveNullBoxes(res_hordozok); }

void ResInitVonalkak() {
    for (int i = 0; i < 10; ++i) ResVonalkak[i] = 100 + 5 * float(i);
}

// So far above 100 that the ticks up to the next restart, at most 500, can't bring a line into
// view.
void ResEltuntetVonalkak() { std::fill(std::begin(ResVonalkak), std::end(ResVonalkak), 100000.0f); }

void ResFrissitVonalkak() {
    for (float& v : ResVonalkak)
        if (v > 0) v = std::max(v - 0.5f, 0.0f);
    // The counter is also the lines' angle in ResDrawVonalak, with one full turn in 500 steps, so
    // going back to 0 causes no jump.
    if (++ResVonalakNovelo >= 500) {
        ResVonalakNovelo = 0;
        ResInitVonalkak();
    }
}

void ResDrawVonalak(int px, int py) {
    for (int i = 0; i < 10; ++i) {
        const float v = ResVonalkak[i];
        if (!(v < 100)) continue;
        const float phi = float(ResVonalakNovelo) / 500 * 2 * 3.1415f + float(i) / 10 * 2 * 3.1415f;
        const float ox = std::sin(phi) * 20, oy = std::cos(phi) * 20;
        // Extra distance while a line is coming in: at 74 it is 2, so the line spans radii 60 to
        // 70, and from 50 down it rests between 20 and 30 pixels from the point.
        const float d = ResKellVonalTavolodas ? std::max(0.0f, v - 50) / 12 : 0.0f;
        // Fades in from 100 to 50, holds 128 until 20 and fades out towards 0: 75 gives 64, and so
        // does 10.
        const int alpha = v > 50 ? int((100 - v) * 2.56f) : v >= 20 ? 128 : int(v * 6.4f);
        const uint32_t szin = argb_research_view(alpha, 0x73, 0x5f, 0x5f);
        const float x1 = px + ox * (1.5f + d), y1 = py + oy * (1.5f + d);
        const float x2 = px + ox * (1 + d), y2 = py + oy * (1 + d);
        // Two pixels wide: the line and its neighbour across it.
        const float len = std::hypot(x2 - x1, y2 - y1);
        const float nx = len > 0 ? -(y2 - y1) / len : 0, ny = len > 0 ? (x2 - x1) / len : 0;
        DDline3d(x1, y1, x2, y2, szin, false);
        DDline3d(x1 + nx, y1 + ny, x2 + nx, y2 + ny, szin, false);
    }
}

// --- Information texts -------------------------------------------------------------------------------------------

int resAtteszSorvegeig(const char* src, char* dst) {
    int i = 0, n = 0;
    while (src[i] && src[i] != '\r' && src[i] != '\n') {
        if (n < 179) dst[n++] = src[i];
        ++i;
    }
    dst[n] = 0;
    // A CR followed by LF counts as one line end, and either alone works too. An empty line still
    // answers at least 1, so the caller's pointer moves on.
    if (src[i] == '\r') ++i;
    if (src[i] == '\n') ++i;
    return i;
}

void LoadTalalmanyInfok() {
    std::memset(ResTalalmanyInfok, 0, sizeof ResTalalmanyInfok);
    const char* const name = "text/res_info.txt";
    DatFile f;
    f.dopen(name);
    // The table was cleared before this, so with a missing or empty file the screen still works
    // and the three lines are just blank.
    if (!f.disopen() || f.dfilelength() <= 0) {
        AssetHelper::ReportFileProblem(DatTarolo::AssetName(name), f.disopen() ? "empty" : nullptr,
                                       "the inventions have no information lines");
        return;
    }
    const char* p = f.get_buffer();
    const char* const end = p + f.dfilelength();
    char sor[180];
    for (int n = 1; n <= 189 && p < end && *p; ++n) {
        p += resAtteszSorvegeig(p, sor); // the block's first line is not used
        for (int j = 0; j < 3 && p < end && *p; ++j) p += resAtteszSorvegeig(p, ResTalalmanyInfok[n][j]);
    }
    f.dclose();
}

void LoadInfoFile(int n) {
    for (int j = 0; j < 3; ++j) {
        const char* src = n >= 1 && n <= 192 ? ResTalalmanyInfok[n][j] : "";
        std::snprintf(InfoSorok[j].szoveg, sizeof InfoSorok[j].szoveg, "%s", src);
    }
    // All lines start typing anew, the fourth as well, although its text comes from info_sorok and
    // not from the table.
    for (InfoSorTipus& sor : InfoSorok) sor.hossz = float(sor.kezdet);
}

// --- Scene -------------------------------------------------------------------------------------------------------

void Research3DInit() {
    // The scene is rebuilt from nothing, so everything below has to be added after CreateMainXVB.
    // The folders are switched before each group of loads and restored near the end.
    FreeMainXVB();
    CreateMainXVB();
    dirs("vector/colony/", "textures/design/screen/");
    fadertexture = loadtexture("dt.bmp", 0);

    dirs("vector/research/screen/", "textures/research/screen/");
    p2initial = 0;
    InitHatterFader();
    ResMainMesh = ResWireGomb = FociMesh = meshid();
    if (XVBStruct* hatter = LoadBox("resbck.xvb", true)) {
        AddToScene(hatter, mainxvb, 0.95f, &ResMainMesh);
        SetRelative(&ResMainMesh, false);
        MoveObj(&ResMainMesh, 0, resmozgato, -650);
        ResWireGomb = resz(SUB_DROT);
        PropertiesOn(&ResWireGomb, 64);
        meshid kozepso = resz(SUB_KOZEPSO);
        // The ring stays hidden during the opening; InitKozepso shows it when the screen is open.
        HideObj(&kozepso);
    }
    if (XVBStruct* foci = LoadBox("focilabda.xvb", true)) {
        AddToScene(foci, mainxvb, 0.22f, &FociMesh);
        SetRelative(&FociMesh, false);
        PropertiesOn(&FociMesh, 32 | 64 | 4);
        MoveObj(&FociMesh, 0, -35, -950);
    }
    ResStartTexture = loadtexture("fejl_start.bmp", 0);
    ResStopTexture = loadtexture("fejl_stop.bmp", 0);
    ResEmptyTexture = loadtexture("fejl_emp.bmp", 0);
    ResDoubleTexture = loadtexture("fejl_double_a.bmp", 0);
    ResDoubleUpTexture = loadtexture("fejl_double.bmp", 0);

    GFX_ScreenView();
    resframe = resKELLKINYITAS ? 0.0f : 60.0f;

    CreateLightAmbient(0x202020, &mainmeshid, &res_ambient);
    PONTTYPE irany{0, 0, -10, 0};
    CreateLightParalell(0x808080, &irany, &mainmeshid, &res_parallel);
    // The flag may still be set from an earlier visit, while the scene is new. Without clearing it
    // resOldalsoFenyekBe would return at once and the side lights would be missing.
    oldalso_fenyek = false;
    resOldalsoFenyekBe();
    valtashatar = 10000;

    for (int sub : {8, 9, 4, 3}) {
        meshid h = resz(sub);
        HideObj(&h);
    }
    resInitNullBoxes();
    // When the screen is already open, the last step of the opening in Research3DUpdate is passed
    // over, so the same work is done here.
    if (resKINYITVA) {
        InitKozepso();
        IdoPauseMertAtlepesAlattVan = false;
    }
    dirs("vector/", "textures/starmap/");
    LoadNyilszar();
    restore_dirs();
    resGyX = resGyY = 0;
}

void GFX_Research() { Research3DUpdate(); }

// One drawn frame: it advances the area change and the button press, sets the scene from resframe,
// draws, and then handles the pointer. Slow movement is counted in FRISSIT_Research2, so the two
// share resframe, AddZoom and TalalmanyDir. The models are placed after the draw, so a turn of the
// ball shows on the next frame.
void Research3DUpdate() {
    const float frame = resframe;
    // 1.
    resGyX *= 0.8f;
    // Makes a released ball coast to a stop: a speed of 0.1 is 0.08 after one frame and 0.064
    // after two.
    resGyY *= 0.8f;
    if (Mouse_Felenged) Research_Talalmany_Megfogva = false;
    SetFrame(&ResMainMesh, frame);
    // Lets FRISSIT_Research2 start the opening. Until the first frame is set up its ticks don't
    // count, so time spent loading doesn't eat into the animation.
    resELINDULT = true;

    // 2, 3. A new area: zoom out, swap the models, zoom in.
    if (ResearchTerulet != ResUtolsoTerulet) {
        ResUtolsoTerulet = ResearchTerulet;
        ResEltuntetVonalkak();
        TalalmanyDir = 1;
    }
    if (TalalmanyDir == 1 && AddZoom >= ADDZOOMMAX) {
        // The models are exchanged here because at full zoom they are fully transparent. During
        // the closing the old ones go and none are loaded in their place.
        AddZoom = ADDZOOMMAX;
        EltavolitTalalmanyok();
        if (!resBECSUKAS) {
            for (int s = 1; s <= 16; ++s) Kozelites[s] = 0, KozelitesDirection[s] = 0;
            LoadTalalmanyVectorok(ResearchTerulet);
            UnHideMeglevoTalalmanyok();
            TalalmanyDir = -1;
            // Gives the new models their zoomed-out place and transparency before this frame is
            // drawn; otherwise they would show for a moment where the loading put them.
            ElforgatTalalmanyok();
        } else {
            HideAllTalalmany();
        }
    }
    // 4.
    if (nyitva() && !resBECSUKAS)
        for (float& h : maxhossz) h = std::min(h + 1.8f, 20.0f);
    // 5.
    if (TalalmanyDir == -1 && (nyitva() || resBECSUKAS)) {
        // Zooming in goes by drawn frames, six of them from the maximum, while zooming out goes by
        // ticks in FRISSIT_Research2.
        AddZoom -= 0.15f;
        if (AddZoom <= ADDZOOMMIN) {
            AddZoom = ADDZOOMMIN;
            TalalmanyDir = 0;
            const int s = ResearchTerulet >= 1 && ResearchTerulet <= 12 ? Terulet_Akt[ResearchTerulet] : -1;
            // Arriving in an area brings its remembered invention to the front. The values 0 and
            // -1 mean that there is none to bring.
            if (s != 0 && s != -1) TalalmanyKivalasztva(s);
        }
    }
    // 6.
    if (nyitva() && TalalmanyDir == 0) UnHideMeglevoTalalmanyok();
    // 7.
    if (frame >= 60) drot_fazis += 0.25f;
    // Keeps the phase below 10, so that the open screen repeats the wire ball's frames from 60 up
    // to 70.
    if (drot_fazis >= 10) drot_fazis -= 10;
    reswireframe = frame + drot_fazis;
    SetFrame(&ResWireGomb, reswireframe);
    // 8. Opening.
    if (!nyitva()) {
        if (frame >= 60 && !resBECSUKAS) {
            resKINYITVA = true;
            IdoPauseMertAtlepesAlattVan = false;
            InitKozepso();
        }
        if (frame >= 30) {
            // The ball spirals in during the second half of the opening: g falls from 6000 at
            // frame 30 to 0 at frame 60. At frame 45 it is 3000, which gives angle 3 and depth
            // -1250. At the end the offsets vanish and the ball rests at (0, -35, -950).
            const float g = (60 - frame) * 200, angle = g / 1000;
            UnhideObj(&FociMesh);
            MoveObj(&FociMesh, std::sin(angle) * 200 * g / 2000, std::cos(angle) * 150 * g / 2000 - 35, -950 - g / 10);
            SetObjTransparency(&FociMesh, std::clamp(g / 12000 - 0.6f, 0.0f, 1.0f));
            RotateObj(&FociMesh, 0, std::sin(angle), 0);
            SetObjTransparency(&ResWireGomb, 0);
        } else {
            HideObj(&FociMesh);
            SetObjTransparency(&ResWireGomb, std::clamp(1.35f - 2 * frame / 60, 0.0f, 1.0f));
        }
    }
    // 9.
    kamerapont = PONTTYPE{0, 0, 600, 0};
    forgaspont = PONTTYPE{0, 0, 0, 0};
    elforgatas = PONTTYPE{0, 0, 0, 0};
    xcenter = 320;
    ycenter = 250;
    // 10. The ring turns toward its target.
    meshid kozepso = resz(SUB_KOZEPSO);
    // The ring waits until the old models are gone and the pressed button is back out, since the
    // press moves parts of that same ring.
    if (nyitva() && TalalmanyDir != 1 && !gomb_anim_fut()) {
        ForgatasAlatt = kezeloframe != kezeloframeto;
        if (ForgatasAlatt) {
            // The position goes by twos round 0 to 48: from 0 backwards it wraps to 48, from 48
            // forwards to 0. As the turning ends on equality, the target has to be an even number
            // in that range.
            kezeloframe += Balraforgat ? -2 : 2;
            if (kezeloframe <= -2) kezeloframe = 48;
            if (kezeloframe >= 50) kezeloframe = 0;
        }
        SetFrame(&kozepso, float(70 + kezeloframe));
    }
    // 11. The area zones.
    const bool zonak = TalalmanyDir == 0 && !ForgatasAlatt && !gomb_anim_fut() && nyitva() && !resBECSUKAS;
    for (int z = 5; z <= 16; ++z) Mouse_Szoveg_OnOff(z, zonak);
    // 12. The chosen button goes in and out.
    if (frame >= 60 && ResMelyikGombot >= 0) {
        // A new press spends this frame on setting up. The following ones give 7, 10, 3 and 0, the
        // last of which ends the press and lets the ring turn again. ResGombNew is cleared here so
        // that the press isn't restarted each frame.
        if (ResGombNew) {
            ResGombNew = false;
            ResGombFrame = 0;
            ResGombFrameCsokkent = false;
            KeszALenyomas = false;
            ResMelyikGombotOld = ResMelyikGombot;
        } else if (!KeszALenyomas) {
            if (!ResGombFrameCsokkent) {
                ResGombFrame = std::min(ResGombFrame + 7, 10);
                ResGombFrameCsokkent = ResGombFrame >= 10;
            } else {
                ResGombFrame = std::max(ResGombFrame - 7, 0);
                KeszALenyomas = ResGombFrame <= 0;
            }
            resSetGombFrame(ResMelyikGombot, ResGombFrame);
        }
    }
    // 13.
    MoveObj(&ResMainMesh, 0, 3 + 26 * (1 - frame / 60), -650);
    meshid villogo = resz(SUB_PANEL, 0);
    SetObjTransparency(&villogo, resatlatszosag);
    // 14. The side panels.
    float top, height;
    oldalso_panel(top, height);
    if (frame > 30) {
        FaderHanyadikMenet = 1;
        panel_research_view(0, 3, top, 135, height);
        panel_research_view(1, 500, top, 135, height);
        panel_research_view(2, 3, top + height - 13, 135, 13);
        panel_research_view(3, 500, top + height - 13, 135, 13);
        // Background for the running research; kutatas_dobozok writes its three lines into this
        // box under the same condition, so the two belong together.
        if (helyi_birodalom_research_view() && ResearchAktFejlesztett[EN] > 0)
            panel_research_view(4, 1, 26, 108, 42);
    }
    // 15. The button panel and the wire ball fly in.
    if (resKELLKINYITAS) {
        // q falls from 1 to 0 over the opening and scales every offset, so at frame 60 the parts
        // stand exactly at rest. At frame 30 the panel is still 350 too high and 700 off in depth.
        const float r = frame / 60, q = 1 - r;
        meshid gombpanel = resz(SUB_PANEL);
        MoveObj(&gombpanel, 0.0362f, -233.7681f + q * 700, -8.6613f + q * 1400);
        RotateObj(&gombpanel, 0, std::sin(q * 2) * 2, 0);
        MoveObj(&ResWireGomb, 0, q * 200, 200 - q * 1000);
        RotateObj(&ResWireGomb, std::sin(q * 2) * 3, std::sin(q * 2) * 2, 0);
    }
    // 16.
    if (frame <= 0) {
        if (resBECSUKAS)
            HideObj(&ResWireGomb);
        else
            UnhideObj(&ResWireGomb);
    }
    // 17, 18.
    resMozgatMainFenyek();
    GFX_DateMoneyScrollFade();
    // 19.
    SetStartStopTexture(start_stop_lap());
    // 20. Laboratory indicators.
    const int a = ResearchTalalmany;
    for (int k = 0; k < 3; ++k) {
        const bool kell = a >= 1 && a <= 192 && Talalmanyok[a].rKutatasSzint[k + 1] > 0;
        GombocTransparencykc[k] = kell ? 0.0f : 1.0f;
        for (int sub : labor_resz[k]) {
            meshid h = resz(sub);
            // An indicator that is no longer needed stays visible until its fade has reached 1;
            // hiding it at once would cut the fade off.
            if (kell || GombocTransparencyk[k] < 1)
                UnhideObj(&h);
            else
                HideObj(&h);
            SetObjTransparency(&h, GombocTransparencyk[k]);
            SetFrame(&h, frame);
        }
    }
    // 21. The cover.
    meshid fedo = resz(SUB_FEDO);
    // The cover is left out when the screen was entered from the information screen or is being
    // left for it. Otherwise it shows all through the closing, and in the opening up to frame 20.
    const bool info = resBECSUKAS ? resKilepesHova == SCREEN_INFORMATION : ResearchElottiKep == SCREEN_INFORMATION;
    if ((resBECSUKAS || !nyitva()) && !info && !(!resBECSUKAS && frame >= 20))
        UnhideObj(&fedo);
    else
        HideObj(&fedo);
    // 22.
    const int grey = int(255 - 128 * frame / 60);
    // The background darkens as the screen opens, from 255 at frame 0 to 127 at frame 60.
    Copy3hatterkep(52, argb_research_view(255, grey, grey, grey));
    Update3D(nullptr, nullptr, 0);
    // 23.
    if (nyitva()) {
        // Models can be picked only when the zoom has fully settled, so a click can't choose one
        // during a change of area.
        if (AddZoom == ADDZOOMMIN) CheckIfTalalmanyokFolottVan();
        if (!Mouse_Szoveg_OnOff_Lekerdez(17)) KellMozgatni();
        GombfolottLenyomva();
    }
    // 24.
    if (nyitva() || resBECSUKAS) ElforgatTalalmanyok();
    // 25.
    if (frame > 30) {
        DesignKeret1(3, int(top), 135, int(height), 34);
        DesignKeret2(500, int(top), 135, int(height), 34);
    }
}

// The part that runs by ticks and not by drawn frames, so its speeds don't depend on how fast the
// screen is drawn. It does nothing while another screen is current.
void FRISSIT_Research2() {
    if (AktKep != SCREEN_RESEARCH) return;
    // 1.
    ResFrissitVonalkak();
    // 2.
    for (int s = 1; s <= 16; ++s)
        if (!(Research_Talalmany_Megfogva && s == ResearchMezo)) ResearchTalalmanyForgas[s] += 0.02f;
    FaderDesignFrissito(&resf);
    if (nyitva() && resELINDULT) ForgatObjectek();
    // 3.
    res_xy += 0.02f;
    // Swings between 0.81 and 0.89; the value below it moves twice as fast, between 0.25 and 0.5.
    resatlatszosag = std::sin(res_xy) * 0.04f + 0.85f;
    atlatszosag2 = (std::sin(2 * res_xy) + 1) / 8 + 0.25f;
    reskeringeto += 0.0006f;
    // 4.
    if (resKELLKINYITAS && !resBECSUKAS && resELINDULT) resframe = std::min(resframe + 0.4f, 60.0f);
    // Closing from 60 takes 84 ticks, against 150 for the opening at 0.4 per tick.
    if (resBECSUKAS) resframe = std::max(resframe - 0.72f, 0.0f);
    // 5.
    for (int k = 0; k < 3; ++k) {
        float& t = GombocTransparencyk[k];
        const float c = GombocTransparencykc[k];
        // Moves 0.02 per tick from either side and stops exactly at the target, so a full fade
        // lasts 50 ticks and doesn't tremble round its end.
        t = t < c ? std::min(t + 0.02f, c) : std::max(t - 0.02f, c);
    }
    // 6.
    if (TalalmanyDir == 1) {
        // Zooming out takes 79 ticks on the open screen and 40 while closing.
        if (nyitva() && !resBECSUKAS) AddZoom = std::min(AddZoom + 0.01f, ADDZOOMMAX);
        if (resBECSUKAS) AddZoom = std::min(AddZoom + 0.02f, ADDZOOMMAX);
    }
}

// --- 2D layers ---------------------------------------------------------------------------------------------------

void ResearchGfx2D_1() {
    const float frame = resframe;
    // The beams come from the two upper corners and draw the side panels during the opening alone;
    // the sparks below accompany the closing as well.
    if (!nyitva() && !resBECSUKAS && frame > 0 && frame < 60) {
        float top, height;
        oldalso_panel(top, height);
        LaserPosX = 0;
        LaserPosY = 0;
        DrawLaser(3, int(top), 135, int(height), 60, 80, 250, frame / 60);
        LaserPosX = 640;
        DrawLaser(500, int(top), 135, int(height), 60, 80, 250, frame / 60);
    }
    if (frame != 60) DrawSparks();
}

void ResearchGfx2D_3() {}

namespace {

// Types the three lines from the file and a fourth with the inventions this one needs. It indexes
// Talalmanyok without a check, so the caller has to make sure that ResearchTalalmany is 1 to 192.
void info_sorok() {
    const TalalmanyTipus& t = Talalmanyok[ResearchTalalmany];
    std::string elo = text_research_view(2, 1) + ": ";
    bool van = false;
    for (int i = 1; i <= 3; ++i) {
        if (t.rNeeded[i] == 0) continue;
        if (van) elo += ", ";
        elo += nev_research_view(t.rNeeded[i]);
        van = true;
    }
    if (!van) elo += text_research_view(2, 2);
    std::snprintf(InfoSorok[3].szoveg, sizeof InfoSorok[3].szoveg, "%s", elo.c_str());
    for (int j = 0; j < 4; ++j) {
        InfoSorTipus& sor = InfoSorok[j];
        const float len = float(std::strlen(sor.szoveg));
        // The count grows by 1.4 per drawn frame until it passes the text's length; the cursor
        // block shows for just as long.
        const bool gepel_meg = sor.hossz < len;
        gepel(sor.szoveg, 175, 28 + 13 * j, sor.hossz, 2, gepel_meg);
        if (gepel_meg) sor.hossz += 1.4f;
    }
}

// Two columns of eight rows: slots 1 to 8 on the left, 9 to 16 on the right. Slot 11, for example,
// has k = 10 and stands at x 507, y 106. Rows of inventions with a state below 2 stay empty, so
// the others keep their fixed places.
void lista() {
    const int a = ResearchTerulet;
    for (int k = 0; k < 16; ++k) {
        const int n = (a - 1) * 16 + k + 1;
        const int st = allapot_research_view(n);
        if (st < 2) continue;
        const int x = k < 8 ? 10 : 507, y = 86 + 10 * (k % 8);
        const int need = TeljesKutatas(EN, n);
        // 30 of 120 gives 25. A total of zero or less counts as 0 per cent, which avoids the
        // division.
        const long pct = need > 0 ? std::lround(double(Talalmanyok[n].rKutatasAktIdo[EN]) * 100.0 / need) : 0;
        char sor[64];
        // Both forms are 20 characters wide for names up to 16, matching the 20 at which maxhossz
        // stops. 0 and 100 per cent are left blank.
        if (pct != 0 && pct != 100)
            std::snprintf(sor, sizeof sor, "%-16s %2ld%%", nev_research_view(n).c_str(), pct);
        else
            std::snprintf(sor, sizeof sor, "%-16s    ", nev_research_view(n).c_str());
        const int szin = st == 2 ? 39 : st == 3 ? 1 : st == 4 ? 3 : 2;
        gepel(sor, x, y, maxhossz[k], szin, maxhossz[k] < 20);
        const bool folotte = Mouse_x >= x && Mouse_x < x + 21 * CharXMeret[2] && Mouse_y >= y &&
                             Mouse_y < y + CharYMeret[2] + 3;
        if (folotte) {
            Mouse_Tipus = 1;
            if (Mouse_Lenyom_Bal) {
                PlaySoundGlobal(0);
                TalalmanyKivalasztva(k + 1);
            }
        }
    }
    // Frames the chosen row. The slot can be -1 when the area has nothing to choose, and then no
    // frame is drawn.
    const int s = Terulet_Akt[a];
    if (s >= 1 && s <= 16)
        DesignKeret1(s <= 8 ? 8 : 505, 84 + 10 * ((s - 1) % 8), 21 * CharXMeret[2] + 4, CharYMeret[2] + 4, 34);
}

void laborok() {
    const int a = ResearchTalalmany;
    const TalalmanyTipus& t = Talalmanyok[a];
    static constexpr int y[3] = {210, 265, 320};
    for (int k = 1; k <= 3; ++k) {
        if (t.rKutatasSzint[k] == 0) continue;
        const int szint = LaborSzint[EN][k];
        // The needed level is withheld in state 0, while the player's own level is shown
        // regardless. Colour 1 marks a level not yet reached, colour 2 one that is.
        if (allapot_research_view(a) != 0)
            KiirInt(t.rKutatasSzint[k], 27, y[k - 1], 0, 2, 4, szint < t.rKutatasSzint[k] ? 1 : 2);
        KiirInt(szint, 594, y[k - 1], 0, 2, 4, 2);
    }
}

void kutatas_dobozok() {
    // The brightness factor is global to all text output, so the pulsing value of 40 to 80 is put
    // in for these boxes alone and the old one restored at the end.
    const int eredeti = KiirStrSzinSzorzo;
    KiirStrSzinSzorzo = int(60 + 20 * std::sin(res_xy * 5));
    char sor[200];
    const int fut = ResearchAktFejlesztett[EN];
    if (fut >= 1 && fut <= 192) {
        KiirStr(nev_research_view(fut).c_str(), 4, 30, 0, 2, 4, 34);
        std::snprintf(sor, sizeof sor, "%s:%d", text_research_view(2, 3).c_str(), ResearchHatraKoltseg(fut));
        KiirStr(sor, 4, 42, 0, 2, 4, 34);
        std::snprintf(sor, sizeof sor, "%s: %d", text_research_view(2, 4).c_str(), ResearchHatraNapok(fut));
        KiirStr(sor, 4, 54, 0, 2, 4, 34);
    }
    const int a = ResearchTalalmany;
    // The running research and the chosen invention may differ, so each has its own days and cost.
    // In state 5 nothing remains to be done and the lower pair is left out.
    if (allapot_research_view(a) != 5) {
        std::snprintf(sor, sizeof sor, "%s: %d", text_research_view(2, 5).c_str(), ResearchHatraNapok(a));
        KiirStr(sor, 507, 175, 0, 2, 4, 34);
        std::snprintf(sor, sizeof sor, "%s: %d", text_research_view(2, 6).c_str(), ResearchHatraKoltseg(a));
        KiirStr(sor, 10, 175, 0, 2, 4, 34);
    }
    KiirStrSzinSzorzo = eredeti;
}

} // namespace

void ResearchGfx2D_2() {
    // These checks, with the one on ResearchTalalmany further down, stand in for all the helpers
    // called from here, which index their tables directly.
    if (!helyi_birodalom_research_view() || ResearchTerulet < 1 || ResearchTerulet > 12) return;
    // 1.
    if (ResLastGombX != 0 && nyitva()) ResDrawVonalak(ResLastGombX, ResLastGombY);
    // 2.
    int& s = Terulet_Akt[ResearchTerulet];
    // s refers to the area's remembered slot itself, so a slot found by IgazitTeruletAkt is seen
    // at once. The current slot and invention number then follow it. If it is still -1, the area
    // has nothing to show and the rest is skipped.
    if (s == -1) {
        IgazitTeruletAkt(ResearchTerulet);
        if (s != -1) {
            ResearchMezo = s;
            ResearchTalalmany = (ResearchTerulet - 1) * 16 + s;
        }
    }
    if (s == -1) return;
    // 3.
    if (ResearchTalalmany != ResUtolsoTalalmany) {
        // Loading only on a change matters because LoadInfoFile also restarts the typing; called
        // every frame, it would keep the lines at their beginning.
        ResUtolsoTalalmany = ResearchTalalmany;
        LoadInfoFile(ResearchTalalmany);
    }
    if (ResearchTalalmany < 1 || ResearchTalalmany > 192) return;
    // 4.
    if (nyitva()) info_sorok();
    // 5.
    if (!nyitva() || resBECSUKAS) return;
    // 6, 7.
    lista();
    // 8.
    laborok();
    // 9, 10.
    kutatas_dobozok();
}
