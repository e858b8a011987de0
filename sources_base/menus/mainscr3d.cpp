// The main menu's 3D scene; see the header.
#include "sources_base/menus/mainscr3d.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3drout.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_walk.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/menus/fajvalasztas.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/mainscr_backdrop.h"
#include "sources_base/menus/mainscr_rings.h"
#include "sources_base/menus/scenario_panel.h"
#include "sources_base/scenario/scenario_list.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/soundenginemain.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// Builds the menu's space scene and redraws it each frame from shared global state. Main3DInit
// sets the camera, recreates the scene, then adds the loading picture, backdrop, meteors, ships
// and rings. Mainscreen_Update3D derives the camera from the clock MainScrMozgato, poses the
// objects from their position arrays and calls Update3D; it reads the clock, the positions and the
// fade GlobalTransparency but does not advance them. Objects must be in the scene before their ids
// are used, so Main3DInit has to run first. Sounds load on first play, and the 2D layers hang on
// empty carrier objects added separately.
meshid LoadingMesh1, LoadingMesh2;
XVBStruct *LoadingPointer1, *LoadingPointer2;
textureDescriptor_* LoadingTexturak[3];
meshid Meteorok[3];
PONTTYPE MeteorPosok[3];
PONTTYPE MeteorForgasok[3];
float MeteorSebessegek[3];
bool MeteorVoltHangjamar[3];
meshid Urhajok[8];
PONTTYPE UrhajoPosok[8], UrhajoKezdoPosok[8], UrhajoCelPontok[8], UrhajoSebessegek[8];
float UrhajoElforgatasok[8];
float UrhajoAtlatszosagok[8];
bool UrhajoForoghate[8], UrhajoForoghate2[8];
lightid UrhajoFenyek[8];
// Set once the ship's sound has played on its current route; GenerateUrhajoPosok clears it for the
// next one.
bool UrhajoVoltHangjamar[8];
lightid Main_MainLight1, Main_MainLight2;
bool oldalsofenyek_status = false;
meshid MainScrGfxCallbackHordozo1, MainScrGfxCallbackHordozo2, MainScrGfxCallbackHordozo3;
// The first index is the meteor or ship, the second the sound variant 0 to 2.
int MeteorHangHandlek[3][3], UrhajoHangHandlek[8][3];
bool mainsoundinited = false;

float MainScrMozgato = 0;
float GlobalTransparency = 0;
int32_t MainUrhajoTimer = 0, MainAszteroidaTimer = 0;
bool MainElindult = false;
float IrcMainAtlatszosaga = 1;
int32_t MainMouseOldX = 0, MainMouseOldY = 0;
PONTTYPE MainKameraPos;

char ScenarioNehezsegNevek[5][20];
char ScenarioTechnologyNevek[4][20];
char ScenarioPopulationNevek[4][20];

namespace {

// Puts the globals above back to their starting values. It only forgets ids, pointers and sound
// handles and releases nothing, so the scene and the waves have to be freed separately. Note that
// IrcMainAtlatszosaga returns to 1, not 0. A global added above keeps its old value across a reset
// unless it is also set here.
void reset_mainscr3d() {
    LoadingMesh1 = LoadingMesh2 = meshid();
    LoadingPointer1 = LoadingPointer2 = nullptr;
    std::fill(std::begin(LoadingTexturak), std::end(LoadingTexturak), nullptr);
    for (int h = 0; h < 3; ++h) {
        Meteorok[h] = meshid();
        MeteorPosok[h] = MeteorForgasok[h] = PONTTYPE{};
        MeteorSebessegek[h] = 0;
        MeteorVoltHangjamar[h] = false;
    }
    for (int i = 0; i < 8; ++i) {
        Urhajok[i] = meshid();
        UrhajoPosok[i] = UrhajoKezdoPosok[i] = UrhajoCelPontok[i] = UrhajoSebessegek[i] = PONTTYPE{};
        UrhajoElforgatasok[i] = UrhajoAtlatszosagok[i] = 0;
        UrhajoForoghate[i] = UrhajoForoghate2[i] = UrhajoVoltHangjamar[i] = false;
        UrhajoFenyek[i] = lightid();
    }
    Main_MainLight1 = Main_MainLight2 = lightid();
    oldalsofenyek_status = false;
    MainScrGfxCallbackHordozo1 = MainScrGfxCallbackHordozo2 = MainScrGfxCallbackHordozo3 = meshid();
    std::memset(MeteorHangHandlek, 0, sizeof MeteorHangHandlek);
    std::memset(UrhajoHangHandlek, 0, sizeof UrhajoHangHandlek);
    mainsoundinited = false;
    MainScrMozgato = GlobalTransparency = 0;
    MainUrhajoTimer = MainAszteroidaTimer = 0;
    MainElindult = false;
    IrcMainAtlatszosaga = 1;
    MainMouseOldX = MainMouseOldY = 0;
    MainKameraPos = PONTTYPE{};
    std::memset(ScenarioNehezsegNevek, 0, sizeof ScenarioNehezsegNevek);
    std::memset(ScenarioTechnologyNevek, 0, sizeof ScenarioTechnologyNevek);
    std::memset(ScenarioPopulationNevek, 0, sizeof ScenarioPopulationNevek);
}

QTV_AT_START(Legacy_RegisterReset(reset_mainscr3d));

// Both folders are globals read by later loads, so this has to come before the loads it is meant
// for and stays in force until the next change.
void set_folders_mainscr3d(const char* textures, const char* vector) {
    std::snprintf(TextureDir, sizeof TextureDir, "%s", textures);
    std::snprintf(VectorDir, sizeof VectorDir, "%s", vector);
}

// Packs red into the lowest byte, then green, then blue: szin(56, 50, 50) gives 0x323238. Nothing
// is masked, so a component above 255 would spill into the next one.
constexpr SZINTYPE szin(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

// Leaves the half hidden; HandleLoadingMesh unhides it and gives it its real place and angle
// during the leave.
void add_loading_half(const char* name, XVBStruct** pointer, meshid* h) {
    *pointer = LoadBox(name, false);
    AddToScene(*pointer, mainxvb, 0.21f, h);
    SetRelative(h, false);
    MoveObj(h, 0, 0, -900);
    PropertiesOff(h, 2 | 4 | 8);
    PropertiesOn(h, 0x200);
    SetObjShade(h, false);
    RotateObj(h, 0, 0, 0);
    HideObj(h);
}

void add_meteors() {
    XVBStruct* model = LoadBox("meteor.xvb", false);
    for (int h = 0; h < 3; ++h) {
        // Works out to 1.5 / (h + 0.5), so the three meteors get 3, 1 and 0.6. The size is
        // multiplied by s and the spin below is divided by it, which makes the large meteor turn
        // slowly and the small ones faster.
        float s = 3.0f / (float(h) + 0.5f) / 3.0f * 1.5f;
        if (s <= 0) s = 0.1f;
        const float size = (0.5f + float(presentation_random(3)) / 10) * s;
        AddToScene(model, mainxvb, size, &Meteorok[h]);
        SetRelative(&Meteorok[h], false);
        PONTTYPE& p = MeteorPosok[h];
        p.x = float(presentation_random(5000) - 5000);
        p.y = float(presentation_random(5000) - 5000);
        p.z = -float(presentation_random(50000));
        PONTTYPE& spin = MeteorForgasok[h];
        spin.x = float(presentation_random(10)) / 55 / s;
        spin.y = float(presentation_random(10)) / 55 / s;
        spin.z = float(presentation_random(10)) / 55 / s;
        MeteorSebessegek[h] = 25;
        MeteorVoltHangjamar[h] = false;
    }
}

void add_ships() {
    for (int i = 0; i < 8; ++i) {
        const int n = i + 1;
        UrhajoElforgatasok[i] = 0;
        // Character 4 is overwritten with the ship's number, giving flag10.xvb for ship 0 up to
        // flag80.xvb for ship 7.
        char name[] = "flag50.xvb";
        name[4] = char('0' + n);
        AddToScene(LoadBox(name, true), mainxvb, 0.5f, &Urhajok[i]);
        SetRelative(&Urhajok[i], false);
        // Needs the mesh id filled in by AddToScene, because it hides or shows the ship, and a
        // camera already set, because the route's target is taken from it.
        GenerateUrhajoPosok(i);
        UrhajoForoghate2[i] = n == 2;
        UrhajoForoghate[i] = n == 3;
        PONTTYPE dir{-1000, 0, 2000, 0};
        CreateLightParalell(szin(56, 50, 50), &dir, &Urhajok[i], &UrhajoFenyek[i]);
    }
}

// Runs after add_ships in Main3DInit: it zeroes elforgatas, which GetKameraPos reads while the
// ships' routes are made. The zero lasts only until the next Mainscreen_Update3D sets the camera
// again.
void engine_settings() {
    fxn = 30;
    fyn = 25;
    fzn = -210;
    zbm = 0.05f;
    valtashatar = 3600;
    // Extra width on each side of the 640-wide layout once the window is scaled to 480 rows. For
    // 1920 x 1080: 1920 * 480 / 1080 = 853, less 640 is 213, halved is 106, so X runs from -106 to
    // 745. A 4:3 window gives 0, a narrower one a negative value that pulls the borders inwards. A
    // zero height gives 0 instead of dividing by it.
    const int e = QTV_WINDOW_HEIGHT > 0 ? (QTV_WINDOW_WIDTH * 480 / QTV_WINDOW_HEIGHT - 640) / 2 : 0;
    HatarX1 = -e;
    HatarX2 = 639 + e;
    HatarY1 = 0;
    HatarY2 = 479;
    HatarXm = HatarX2 - HatarX1 + 1;
    HatarYm = 480;
    xcenter = 320;
    ycenter = 240;
    elforgatas = PONTTYPE{};
    ModifyViewPort();
    mainOldalsoFenyekBe();
}

// Slow sway driven by the clock: x swings between 0 and 200, and the pitch between about -0.13 and
// 0.53 radians. At t = 0, x is 200 and the pitch is at its lowest. Everything is assigned rather
// than added, so the same t gives the same camera.
void set_camera_mainscr3d(float t, float y, float z) {
    kamerapont.x = 100 + 100 * std::cos(t / 50);
    kamerapont.y = y;
    kamerapont.z = z;
    elforgatas.x = 0.2f + std::cos(t / 150 + PI_F) / 3;
    elforgatas.y = elforgatas.z = 0;
}

void update_meteors() {
    const float gt = GlobalTransparency;
    for (int h = 0; h < 3; ++h) {
        meshid* m = &Meteorok[h];
        const PONTTYPE& p = MeteorPosok[h];
        RotateObjr(m, MeteorForgasok[h].x, MeteorForgasok[h].y, MeteorForgasok[h].z);
        MoveObj(m, p.x, p.y, p.z);
        if (p.z <= METMAX) {
            HideObj(m);
        } else {
            UnhideObj(m);
            SetObjTransparency(m, MainMeteorAtlatszosag(p.z, gt));
        }
        // The flag keeps the sound from restarting on every frame after the meteor has come nearer
        // than -9000.
        if (p.z > -9000 && !MeteorVoltHangjamar[h]) {
            const float v = MeteorSebessegek[h];
            MainPlaySound(true, h, v > 0.6f ? 0 : v > 0.3f ? 1 : 2);
            MeteorVoltHangjamar[h] = true;
        }
        MainSetSoundPan(true, h, p.x, p.y, p.z);
    }
}

void update_ships() {
    const float gt = GlobalTransparency, t = MainScrMozgato;
    for (int i = 0; i < 8; ++i) {
        meshid* m = &Urhajok[i];
        const PONTTYPE& p = UrhajoPosok[i];
        MoveObj(m, p.x, p.y, p.z);
        // Blends the ship's own transparency with the scene fade: at gt = 0 the result is 1, fully
        // hidden, whatever the ship's value; at gt = 1 it is the ship's value alone.
        SetObjTransparency(m, UrhajoAtlatszosagok[i] * gt + (1 - gt));
        PONTTYPE d;
        // The heading comes from the route's start and target, not from the current position, so
        // it stays constant for the whole route.
        subvectors(&UrhajoKezdoPosok[i], &UrhajoCelPontok[i], &d);
        normalizevektor(&d);
        matrix33 m1, m2, out;
        // Ship 2 rolls steadily with the clock; the others swing by at most one radian around a
        // quarter turn, since the roll value passes through a sine.
        CreateMatrix2(&d, UrhajoForoghate[i] ? PI_F / 2 + t / 20 : PI_F / 2 + std::sin(UrhajoElforgatasok[i]),
                      &m1);
        CreateMatrix(0, 0, UrhajoForoghate2[i] ? PI_F / 2 + t / 20 : PI_F / 2, &m2);
        MultipleMatrix(&m2, &m1, &out);
        SetObjMatrix(m, &out);
        if (p.z > -3000 && p.z < 3000 && !UrhajoVoltHangjamar[i]) {
            const float vz = UrhajoSebessegek[i].z;
            // The variant follows the speed along z. A route 12000 long in z with a factor of 4
            // gives 4 * 12000 / 8000 = 6, which is not above 6 and picks variant 1; a factor of 5
            // gives 7.5 and picks variant 0.
            MainPlaySound(false, i, vz > 6 ? 0 : vz > 1 ? 1 : 2);
            UrhajoVoltHangjamar[i] = true;
        }
        MainSetSoundPan(false, i, p.x, p.y, p.z);
    }
}

// Returns the object's row of three variants, or null for an index out of range; the callers test
// for null before using it.
int* handles(bool meteor, int index) {
    if (meteor) return index >= 0 && index < 3 ? MeteorHangHandlek[index] : nullptr;
    return index >= 0 && index < 8 ? UrhajoHangHandlek[index] : nullptr;
}

// A failed status query counts as not playing.
bool playing_mainscr3d(int* handle) {
    int status = 0;
    return SE.GetStatus(handle, &status) == 0 && status == 2;
}

void add_carrier(meshid* carrier, void (*callback)()) {
    AddNullBox(mainxvb, carrier);
    SetRenderOther(carrier, callback, 0);
}

// The slot is unloaded before loading so that a picture held under its previous name is replaced.
void load_picture(int slot, const char* name) {
    SetKepName(slot, name);
    UnLoadKep(slot);
    LoadKepToMemory(slot);
}

// Longer texts are cut to 19 characters plus the terminator.
void copy_name_mainscr3d(char (&to)[20], int group, int item) {
    std::snprintf(to, sizeof to, "%s", std::string(GetString(15, group, item)).c_str());
}

} // namespace

// Nearer than METKOZ the meteor's own share g is 0; it rises to 1 at METMAX. At z = -49000, g is
// 0.5: with gt = 1 the result is 0.5, with gt = 0.5 it is 0.25 + 0.5 = 0.75.
float MainMeteorAtlatszosag(float z, float gt) {
    float g = 0;
    if (z < METKOZ) g = std::clamp((z - METKOZ) / (METMAX - METKOZ), 0.0f, 1.0f);
    return g * gt + (1 - gt);
}

void Main3DInit() {
    const float t = MainScrMozgato;
    // Must precede add_ships, whose routes aim at a point derived from this camera.
    set_camera_mainscr3d(t, 200 * std::sin(t / 82), 1500 + 1000 * std::sin(t / 165 + PI_F / 2));
    IrcMainAtlatszosaga = 1;

    FreeMainXVB();
    CreateMainXVB();

    std::snprintf(TextureDir, sizeof TextureDir, "%s", "textures/design/screen/");
    fadertexture = loadtexture("dt.bmp", 0);

    set_folders_mainscr3d("textures/main/", "vector/main/");
    add_loading_half("loadi1.xvb", &LoadingPointer1, &LoadingMesh1);
    add_loading_half("loadi2.xvb", &LoadingPointer2, &LoadingMesh2);
    for (int i = 0; i < 3; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "load%d.bmp", i + 1);
        LoadingTexturak[i] = loadtexture(name, 1);
    }

    MainMouseOldX = Mouse_x;
    MainMouseOldY = Mouse_y;

    MainBackdropInit();
    add_meteors();

    set_folders_mainscr3d("textures/spacewar/", "vector/spacewar/");
    add_ships();

    set_folders_mainscr3d("textures/main/", "vector/main/");
    // The rings start far out, at ten times their rest distance, with the rest distance as their
    // target.
    MainKorokTavolsag = 10;
    MainKorokTavolsagCel = 1;
    LoadFajValasztasVektor();
    InitFajvalasztas();
    HozzaadKorok();
    LoadKorSzovegTexturak();

    engine_settings();

    MaxMainKorok = 6;
    set_folders_mainscr3d("textures/", "vector/");
}

// Gives a ship a new route from far down the negative z axis to a point 3000 beyond the camera in
// z. The ship is shown only when the draw is 0; otherwise it gets a full route but stays hidden.
// An index outside 0 to 7 is ignored.
void GenerateUrhajoPosok(int ship) {
    if (ship < 0 || ship >= 8) return;
    const int i = ship;
    if (presentation_random(6) == 0)
        UnhideObj(&Urhajok[i]);
    else
        HideObj(&Urhajok[i]);
    const PONTTYPE c = GetKameraPos();
    UrhajoElforgatasok[i] = 0;
    PONTTYPE& start = UrhajoKezdoPosok[i];
    start.x = float(presentation_random(3000) - 1500 + 500);
    start.y = float(presentation_random(3000) - 1500);
    start.z = float(presentation_random(2000) - 9000);
    UrhajoCelPontok[i] = PONTTYPE{c.x, c.y, c.z + 3000, 0};
    UrhajoAtlatszosagok[i] = 1;
    UrhajoPosok[i] = start;
    const float f = float(presentation_random(50)) / 10 + 2;
    const PONTTYPE& target = UrhajoCelPontok[i];
    // All three components share the factor f, so the path is straight. Adding this speed 8000 / f
    // times covers the route: with f = 4 that is 2000 steps.
    UrhajoSebessegek[i] = PONTTYPE{f * (target.x - start.x) / 8000, f * (target.y - start.y) / 8000,
                                   f * (target.z - start.z) / 8000, 0};
    UrhajoVoltHangjamar[i] = false;
}

// kamerapont is given in the rotated view, relative to the pivot forgaspont. Undoing the rotation
// with the inverse matrix and then adding the pivot yields the world position; adding the pivot
// first would rotate it too.
PONTTYPE GetKameraPos() {
    matrix33 m, inverse;
    CreateMatrix(elforgatas.x, elforgatas.y, elforgatas.z, &m);
    InvertMatrix(&m, &inverse);
    PONTTYPE out;
    rotatepointmatrix(&kamerapont, &out, &inverse);
    out.x += forgaspont.x;
    out.y += forgaspont.y;
    out.z += forgaspont.z;
    out.w = 0;
    return out;
}

PONTTYPE MainGetMeshCenter(meshid* h) {
    PONTTYPE p{};
    GetObjPos(h, &p);
    p.x *= 1024;
    p.y *= 1024;
    p.z *= 1024;
    PONTTYPE out{};
    TransformPoint(&p, &out);
    return out;
}

void Mainscreen_Update3D() {
    const float t = MainScrMozgato;
    MainElindult = true;
    forgaspont = PONTTYPE{};
    set_camera_mainscr3d(t, -100 + 100 * std::sin(t / 82), 2000 + 100 * std::sin(t / 165 + PI_F / 2));
    // During the leave d grows from 0 to 100. At a value of 40, d is 60, so the camera moves by
    // -1800 in z and the pivot by 300 in x. Both were set afresh just above, so the offsets do not
    // pile up from frame to frame.
    if (Mode_Kilepes) {
        const float d = 100 - MainScrKilepesValtozo;
        kamerapont.z -= 30 * d;
        forgaspont.x += 5 * d;
    }
    MainBackdropKodSzinek();
    if (AktKep == SCREEN_MAIN_MENU) Mouse_Szoveg_Off_Range(17, 20);
    MainBackdropUpdate();
    update_meteors();
    update_ships();
    MainKorokUpdate();
    ForgatFajvalasztasDolgai();
    if (AktKep == SCREEN_MAIN_MENU) HandleLoadingMesh();

    const int32_t screen = AktKep;
    // Update3D sees the galaxy map as the main menu. The real screen is put back right after, so
    // the calls that follow test the true value; a change of AktKep made inside Update3D would be
    // lost.
    if (AktKep == SCREEN_GALAXY_MAP) AktKep = SCREEN_MAIN_MENU;
    Update3D(nullptr, nullptr, 0);
    AktKep = screen;

    KiirFajInfoSzoveg();
    CheckCampaignGameStart();
}

void HandleLoadingMesh() {
    // Only during the leave: outside it the value rests at 0, which would show the closed picture over the menu.
    if (!Mode_Kilepes || MainScrKilepesValtozo >= 50) return;
    // Runs from 1 to 0 over the second half of the leave, closing the two halves like doors. At a
    // value of 25, a is 0.5: each half is half transparent, turned by 45 degrees and 50 units off
    // in y, in opposite directions. At 0 both lie flat, opaque and aligned.
    const float a = MainScrKilepesValtozo / 50;
    for (meshid* h : {&LoadingMesh1, &LoadingMesh2}) {
        UnhideObj(h);
        SetObjTransparency(h, a);
    }
    MoveObj(&LoadingMesh1, 0, -100 * a, -1400);
    RotateObj(&LoadingMesh1, 0, PI_F / 2 * a, 0);
    MoveObj(&LoadingMesh2, 0, 100 * a, -1400);
    RotateObj(&LoadingMesh2, 0, -PI_F / 2 * a, 0);
}

// --- Lights ------------------------------------------------------------------------------------------------------

void mainOldalsoFenyekBe() {
    // Without this test a second call would create another pair of lights and overwrite the ids
    // needed to remove the first.
    if (oldalsofenyek_status) return;
    PONTTYPE d1{200, -1000, 500, 0}, d2{0, 1400, 500, 0};
    CreateLightParalell(szin(100, 100, 200), &d1, &mainmeshid, &Main_MainLight1);
    CreateLightParalell(szin(255, 156, 130), &d2, &mainmeshid, &Main_MainLight2);
    oldalsofenyek_status = true;
}

void mainOldalsoFenyekKi() {
    if (!oldalsofenyek_status) return;
    RemoveLight(&Main_MainLight1);
    RemoveLight(&Main_MainLight2);
    // The ships' lights go too, but add_ships creates them, so mainOldalsoFenyekBe alone does not
    // bring them back.
    for (lightid& l : UrhajoFenyek) RemoveLight(&l);
    oldalsofenyek_status = false;
}

void Forgat(float ax, float ay, float az, meshid* m, float angle) {
    PONTTYPE axis{ax, ay, az, 0};
    RotateObj2(m, &axis, angle);
}

// --- Sounds ------------------------------------------------------------------------------------------------------

const char* const main_menu_meteor_sounds[3] = {"sounds/screens/start/Asteroid1.wav", "sounds/screens/start/Asteroid2.wav",
                                                "sounds/screens/start/Asteroid3.wav"};
const char* const main_menu_ship_sounds[3] = {"sounds/screens/start/Shipout1.wav", "sounds/screens/start/Shipout2.wav",
                                              "sounds/screens/start/Shipout3.wav"};

int MainLoadSound(const char* name) {
    int handle = 0;
    LoadWave(name, 0, &handle);
    return handle;
}

// Each wave is loaded for object 0 and duplicated for the others, so six loads and 27 copies fill
// the 33 handles. With a handle of its own, an object can be stopped or panned without touching
// another one playing the same sound.
void MainInitSounds() {
    if (!SOUND || mainsoundinited) return;
    for (int v = 0; v < 3; ++v) {
        MeteorHangHandlek[0][v] = MainLoadSound(main_menu_meteor_sounds[v]);
        for (int m = 1; m < 3; ++m) Duplicate(&MeteorHangHandlek[0][v], &MeteorHangHandlek[m][v]);
        UrhajoHangHandlek[0][v] = MainLoadSound(main_menu_ship_sounds[v]);
        for (int s = 1; s < 8; ++s) Duplicate(&UrhajoHangHandlek[0][v], &UrhajoHangHandlek[s][v]);
    }
    mainsoundinited = true;
}

void MainDeInitSounds() {
    if (!SOUND || !mainsoundinited) return;
    for (auto& ship : UrhajoHangHandlek)
        for (int& h : ship) ReleaseWave(&h);
    for (auto& meteor : MeteorHangHandlek)
        for (int& h : meteor) ReleaseWave(&h);
    mainsoundinited = false;
}

void MainPlaySound(bool meteor, int index, int variant) {
    int* h = handles(meteor, index);
    // Tested before the sounds are loaded, so a bad index or variant does not trigger the loading.
    if (!SOUND || !h || variant < 0 || variant > 2) return;
    MainInitSounds();
    if (!mainsoundinited) return;
    // A variant still running is stopped first, so that it starts again.
    if (playing_mainscr3d(&h[variant])) Stop(&h[variant]);
    SetVolume(&h[variant], ConvertVolume(70));
    Play(&h[variant], 0);
}

// Only x matters, cut to a whole number. Which variant was started is not recorded, so all three
// are checked and the ones playing are panned.
void MainSetSoundPan(bool meteor, int index, float x, float, float) {
    int* h = handles(meteor, index);
    if (!SOUND || !mainsoundinited || !h) return;
    for (int v = 0; v < 3; ++v)
        if (playing_mainscr3d(&h[v])) SE.SetPan(&h[v], int(x));
}

// --- Carriers of the 2D layers -----------------------------------------------------------------------------------

void MainScrInitNullBoxes() {
    GFX_AllandoInit1();
    InitFader1();
    add_carrier(&MainScrGfxCallbackHordozo1, MainScrGfx2D_1);
    InitFader2();
    add_carrier(&MainScrGfxCallbackHordozo2, MainScrGfx2D_2);
    add_carrier(&MainScrGfxCallbackHordozo3, MainScrGfx2D_3);
    GFX_AllandoInit2();
    InitFader3();
}

void MainScrRemoveNullBoxes() {
    RemoveFader();
    GFX_AllandoRemove();
    for (meshid* carrier : {&MainScrGfxCallbackHordozo1, &MainScrGfxCallbackHordozo2, &MainScrGfxCallbackHordozo3}) {
        // A carrier no longer in the scene is skipped, and its id is cleared either way, so a
        // repeated call does not remove it twice.
        if (scene_slot(carrier)) RemoveFromScene(carrier);
        *carrier = meshid();
    }
}

// --- Panel texts and pictures ------------------------------------------------------------------------------------

void Mainscr_LoadStrings() {
    for (int n = 1; n <= 4; ++n) {
        // This table is indexed from 1, leaving entry 0 empty, while the other two start at 0.
        copy_name_mainscr3d(ScenarioNehezsegNevek[n], 4, n);
        copy_name_mainscr3d(ScenarioTechnologyNevek[n - 1], 5, n);
        copy_name_mainscr3d(ScenarioPopulationNevek[n - 1], 6, n);
    }
}

// The list has to be loaded first, since the picture is looked up in it.
void InitScenarioValasztas() {
    LoadScenarioList();
    LoadScenarioKep();
}

void LoadScenarioKep() {
    // With an empty list or an invalid selection slot 62 is left as it was.
    if (ScenarioListMut <= 0 || SelectedScenario < 0 || SelectedScenario >= ScenarioListMut ||
        !ScenarioList[SelectedScenario])
        return;
    load_picture(62, ScenarioList[SelectedScenario]->picture);
}

void LoadScenarioValasztasFejek() {
    // Slots 65 to 72 take the pictures 1A.bmp to 8A.bmp.
    for (int k = 65; k <= 72; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, "../textures/main/fejek3/%dA.bmp", k - 64);
        load_picture(k, name);
    }
}
