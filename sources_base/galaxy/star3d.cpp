// The galaxy map's 3D scene; see the header.
#include "sources_base/galaxy/star3d.h"

#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3drout.h"
#include "sources_base/draw3d/particles.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/galaxy/star3d_effects.h"
#include "sources_base/galaxy/star3d_field.h"
#include "sources_base/galaxy/star3d_frame.h"
#include "sources_base/galaxy/starmap_layers.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_wormhole.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// Builds the galaxy map's scene and owns the global handles, particle arrays and map transform
// that go with it. Init3dStarmap drops the old handles, recreates the main container, then loads
// textures and meshes before adding the planets, panels, spheres and 2D layers that use them.
// Planet slot i stands for Bolygok[i + 1] throughout, and its glow is a particle in the group of
// its surface type, found through MCs. The texture and model folders are shared state: a step that
// switches them sets the starmap folders back. The particle groups only point at the arrays here,
// so those must outlive the scene.
constexpr const char* ModulStar3d = "star3d.cpp";
} // namespace

PARTICLETYPE FarStar[2500];
PARTICLETYPE RadarRange[1000];
PARTICLETYPE Selection[40];
PARTICLETYPE FlottaMozgPart[1000];
PARTICLETYPE ParticleWormHole[10];
PARTICLETYPE Clouds1[STAR3D_CLOUD_PARTICLES];
PARTICLETYPE Clouds2[STAR3D_CLOUD_PARTICLES];
PARTICLETYPE KodPamacsok[300];
// Each type has room for all slots, so even a map whose planets share one type fits.
PARTICLETYPE RealStars[8][STAR3D_SLOTS];
PARTICLESTYPE FStars[11];
PARTICLESTYPE DiffStars[8];
int32_t HANYFELHOPARTICLE = 100;
int32_t HanyRadarRangeElem = 0;

meshid PlanetId[STAR3D_SLOTS], CloudId[STAR3D_SLOTS], CloudId2[STAR3D_SLOTS];
meshid RRange[STAR3D_RADAR_SLOTS];
float StarSize[STAR3D_SLOTS];
float tempzpos[STAR3D_SLOTS];
float PlanetProperties[STAR3D_SLOTS][4];
// An index into RealStars of the planet's type, valid only until the groups are next rebuilt.
int32_t MCs[STAR3D_SLOTS];

XVBStruct* PlanetMeshes[8];
XVBStruct* PCloud;
meshid Starmap_gombmesh2, bermudasharomszog, starmapRnulla, starmapnulla;
XVBStruct* spwmainxvb;
meshid spwmainmeshid;
XVBStruct* spwmainxvb2;
meshid spwmainmeshid2;
XVBStruct* prxvb;
meshid prmeshid, prod;
meshid KezeloId;
XVBStruct* KezeloPointer;
meshid StarmapGfxCallbackHordozo1, StarmapGfxCallbackHordozo2, StarmapGfxCallbackHordozo3,
    StarmapGfxCallbackHordozo4;
meshid StarmapUrallomasIDk[10][3];
XVBStruct* StarmapUrallomasPointerek[10][3];
lightid Star_MainLight1, Star_MainLight2;
textureDescriptor_ *bermtext, *wormhtext, *nyilhegy, *nyilszar, *prtext1, *prtext2, *prtext3;

float starmaperosseg = 1;
bool starmaphideflottak = false;
int32_t boxcount = 0;
float starmapeltolas[3] = {0, 0, 0};
float starmapszorzo = 1;

namespace {

// Puts every global back to its starting value. Handles and pointers are only cleared; no mesh,
// light or texture is released here.
void reset_star3d() {
    std::memset(FarStar, 0, sizeof FarStar);
    std::memset(RadarRange, 0, sizeof RadarRange);
    std::memset(Selection, 0, sizeof Selection);
    std::memset(FlottaMozgPart, 0, sizeof FlottaMozgPart);
    std::memset(ParticleWormHole, 0, sizeof ParticleWormHole);
    std::memset(Clouds1, 0, sizeof Clouds1);
    std::memset(Clouds2, 0, sizeof Clouds2);
    std::memset(KodPamacsok, 0, sizeof KodPamacsok);
    std::memset(RealStars, 0, sizeof RealStars);
    std::memset(FStars, 0, sizeof FStars);
    std::memset(DiffStars, 0, sizeof DiffStars);
    HANYFELHOPARTICLE = 100;
    HanyRadarRangeElem = 0;
    for (int i = 0; i < STAR3D_SLOTS; ++i) {
        PlanetId[i] = CloudId[i] = CloudId2[i] = meshid();
        StarSize[i] = tempzpos[i] = 0;
        for (float& v : PlanetProperties[i]) v = 0;
        // Not 0, because 0 is the valid index of the first glow in a group.
        MCs[i] = -1;
    }
    for (meshid& h : RRange) h = meshid();
    std::fill(std::begin(PlanetMeshes), std::end(PlanetMeshes), nullptr);
    PCloud = spwmainxvb = spwmainxvb2 = prxvb = KezeloPointer = nullptr;
    for (meshid* h : {&Starmap_gombmesh2, &bermudasharomszog, &starmapRnulla, &starmapnulla, &spwmainmeshid,
                      &spwmainmeshid2, &prmeshid, &prod, &KezeloId, &StarmapGfxCallbackHordozo1,
                      &StarmapGfxCallbackHordozo2, &StarmapGfxCallbackHordozo3, &StarmapGfxCallbackHordozo4})
        *h = meshid();
    for (int l = 0; l < 10; ++l)
        for (int m = 0; m < 3; ++m) {
            StarmapUrallomasIDk[l][m] = meshid();
            StarmapUrallomasPointerek[l][m] = nullptr;
        }
    Star_MainLight1 = Star_MainLight2 = lightid();
    bermtext = wormhtext = nyilhegy = nyilszar = prtext1 = prtext2 = prtext3 = nullptr;
    starmaperosseg = 1;
    starmaphideflottak = false;
    boxcount = 0;
    starmapeltolas[0] = starmapeltolas[1] = starmapeltolas[2] = 0;
    starmapszorzo = 1;
}

// Also run once at start: static storage begins as zeros, while MCs needs -1 for empty slots.
QTV_AT_START(Legacy_RegisterReset(reset_star3d), reset_star3d());

// The folders stay in force for later loads by bare file name until the next call.
void set_folders_star3d(const char* vector, const char* textures) {
    std::snprintf(VectorDir, sizeof VectorDir, "%s", vector);
    std::snprintf(TextureDir, sizeof TextureDir, "%s", textures);
}

void group(PARTICLESTYPE& g, PARTICLETYPE* particles, int count, textureDescriptor_* texture) {
    // Clears the whole group first, so that no flag or setting of an earlier scene survives in it.
    g = PARTICLESTYPE{};
    g.particles = particles;
    g.count = count;
    g.texture = texture;
}

void ambient(meshid* h, uint32_t grey) {
    lightid l;
    // The light's handle is dropped, so callers cannot change or remove this light later through
    // it.
    CreateLightAmbient(StarmapSzin(grey, grey, grey), h, &l);
}

void camera_space(meshid* h, float x, float y, float z) {
    SetRelative(h, false);
    MoveObj(h, x, y, z);
}

// The glow of planet slot i, of a planet with a type, at the end of its type's group.
void add_glow(int i) {
    const BolygoTipus& b = Bolygok[i + 1];
    // Types 1 to 8 give groups 0 to 7, and type 9 wraps to group 0. Type 0 has no group; both
    // callers filter it out before the call.
    const int t = (b.pFelszin - 1) % 8;
    PARTICLESTYPE& g = DiffStars[t];
    // The index is noted before the count grows, so it names the particle filled next.
    MCs[i] = g.count;
    PARTICLETYPE& glow = RealStars[t][g.count++];
    // Scene coordinates run height, map x, map y; a glow starts in the map plane.
    glow.pos[0] = 0;
    glow.pos[1] = b.px;
    glow.pos[2] = b.py;
    // The second copy is what restore_colours goes back to after the drawn colour has been
    // changed.
    glow.color = glow.savedcolor = b.szin;
    glow.size = b.csillagmeret;
    StarSize[i] = float(b.csillagmeret / 2);
}

// One planet slot: its body and cloud shells, its glow and its orbit values.
void add_planet(int i) {
    const BolygoTipus& b = Bolygok[i + 1];
    // A planet of type 0 selects no planet mesh and no glow group ((0 - 1) mod 8 would index before both
    // tables): the slot stays empty.
    if (b.pFelszin == 0) return;
    // The 0.002 keeps even a planet of size 0 visible: bolygomeret 1000 gives 0.005 + 0.002 =
    // 0.007, and the mesh is added at an eighth of that.
    const float s = float(b.bolygomeret) / 200000 + 0.002f;
    const int t = (b.pFelszin - 1) % 8;
    AddToScene(PlanetMeshes[t], mainxvb, s / 8, &PlanetId[i]);
    // Scaled a little above the body, so that the shell does not share the body's scale.
    AddToScene(PCloud, mainxvb, (s + 0.0001f) / 8, &CloudId[i]);
    // The second shell enters at size 0 and has no extent until it is given a size.
    AddToScene(PCloud, mainxvb, 0, &CloudId2[i]);
    PropertiesOff(&CloudId[i], 4);
    PropertiesOn(&CloudId[i], 8);
    boxcount += 2;

    add_glow(i);
    tempzpos[i] = 0;
    SetObjTransparency(&CloudId[i], 0.5f);
    SetObjTransparency(&CloudId2[i], 0.5f);
    // Stored values become motion factors: a SpinSpeed of 50 gives 0.5, a Yaw of 75 gives 0.5 (0
    // to 100 maps to -1 to 1), a Dist of 40 gives 4. The 0.1 added to the last keeps it above zero
    // for a Speed of 0.
    PlanetProperties[i][0] = float(b.SpinSpeed) / 100;
    PlanetProperties[i][1] = float(b.Yaw) / 50 - 1;
    PlanetProperties[i][2] = float(b.Dist) / 20 + 2;
    PlanetProperties[i][3] = float(b.Speed) / 100 + 0.1f;
}

void add_sphere(XVBStruct* model, float size, meshid* h) {
    AddToScene(model, mainxvb, size, h);
    RotateObj(h, 0, PI_F / 2, 0);
    SetObjTransparency(h, 0.1f);
    SetObjShade(h, false);
    // Spheres are built hidden; whoever needs one shows it through its RRange handle.
    HideObj(h);
    PropertiesOn(h, 16);
    PropertiesOff(h, 8);
}

// The planets in play, as far as the slots reach.
int planet_slots() { return std::clamp<int>(HanyBolygo2, 0, STAR3D_SLOTS); }

void restore_colours(PARTICLESTYPE& g) {
    // Groups without storage are skipped, as some entries of FStars have a null particle pointer.
    for (int k = 0; g.particles && k < g.count; ++k) g.particles[k].color = g.particles[k].savedcolor;
}

} // namespace

// Shifts first, then scales: with an offset of 10 and a factor of 2, a coordinate of 15 becomes
// 10. With the starting offset 0 and factor 1 the point is unchanged.
PONTTYPE StarmapScenePoint(float h, float x, float y) {
    return {(h - starmapeltolas[0]) * starmapszorzo, (x - starmapeltolas[1]) * starmapszorzo,
            (y - starmapeltolas[2]) * starmapszorzo, 0};
}

void StarmapRegroupStarGlows() {
    // Emptied first because add_glow appends; without this each call would add every glow again
    // and overrun the rows. The old particles need no clearing, as the counts hide them.
    for (PARTICLESTYPE& g : DiffStars) g.count = 0;
    for (int i = 0; i < planet_slots(); ++i) {
        // Cleared before the type test, so that a planet without a type does not keep an index
        // from the former grouping.
        MCs[i] = -1;
        LEGACY_CHECK(Bolygok[i + 1].pFelszin != 0, ModulStar3d);
        if (Bolygok[i + 1].pFelszin != 0) add_glow(i);
    }
}

void Init3dStarmap() {
    osszhanybarmi = 0;
    starmaperosseg = 1;
    starmaphideflottak = false;
    starmapeltolas[0] = starmapeltolas[1] = starmapeltolas[2] = 0;
    starmapszorzo = 1;

    set_folders_star3d("vector/starmap/", "textures/starmap/");
    // The cloud layers hold 105 particles: a fog resolution above 2 would draw and drift past them.
    HANYFELHOPARTICLE = std::clamp(OptionsFogResolution * 50, 0, STAR3D_CLOUD_PARTICLES);
    boxcount = 0;
    // These handles belong to the former scene, which is freed below; slots not filled again must
    // read as empty.
    for (int i = 0; i < STAR3D_SLOTS; ++i) {
        PlanetId[i] = CloudId[i] = CloudId2[i] = meshid();
        MCs[i] = -1;
    }
    for (meshid& h : RRange) h = meshid();

    // Everything added further down becomes a child of the new mainxvb, so this has to come before
    // the first AddToScene.
    FreeMainXVB();
    CreateMainXVB();

    // The fader's texture lies in another folder, so the texture folder is switched for this one
    // load and then set back.
    set_folders_star3d("vector/starmap/", "textures/design/screen/");
    fadertexture = loadtexture("dt.bmp", 0);
    set_folders_star3d("vector/starmap/", "textures/starmap/");

    {
        lightid l;
        CreateLightAmbient(StarmapSzin(64, 64, 64), &mainmeshid, &l);
        PONTTYPE dir{10, 10, -10, 0};
        CreateLightParalell(StarmapSzin(128, 128, 128), &dir, &mainmeshid, &l);
    }

    AddToScene(LoadBox("gomb.xvb", false), mainxvb, 2, &Starmap_gombmesh2);
    PropertiesOn(&Starmap_gombmesh2, 0xc0000);
    PropertiesOff(&Starmap_gombmesh2, 6);
    // Lights the first grandchild under each of the first two children; a child that is not found
    // is passed over.
    for (int k = 0; k < 2; ++k) {
        meshid child, grandchild;
        if (GetSubMeshid(&Starmap_gombmesh2, &child, k) && GetSubMeshid(&child, &grandchild, 0))
            ambient(&grandchild, 64);
    }

    bermtext = loadtexture("bermuda.bmp", 0);
    wormhtext = loadtexture("wormhole.bmp", 0);
    LoadNyilszar();
    prtext1 = loadtexture("gyart_gr.bmp", 0);
    prtext2 = loadtexture("gyart_gr_2.bmp", 0);
    prtext3 = loadtexture("gyart_gr_3.bmp", 0);

    // Loads b00.xvb, b10.xvb and so on to b70.xvb. Planets of one type share a mesh, which must be
    // loaded before add_planet uses it.
    for (int k = 0; k < 8; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "b%d0.xvb", k);
        PlanetMeshes[k] = LoadBox(name, true);
    }
    FRISSITES();
    PCloud = LoadBox("felhoo_0.xvb", true);

    for (int t = 0; t < 8; ++t) {
        char name[16];
        std::snprintf(name, sizeof name, "n%d.bmp", t + 1);
        // Starts with a count of 0, since add_planet appends the glows; setting the groups up
        // after the planets would wipe them.
        group(DiffStars[t], RealStars[t], 0, loadtexture(name, 0));
    }
    group(FStars[1], nullptr, 0, nullptr);

    for (int i = 0; i < planet_slots(); ++i) {
        FRISSITES();
        LEGACY_CHECK(Bolygok[i + 1].pFelszin != 0, ModulStar3d);
        add_planet(i);
    }

    AddNullBox(mainxvb, &bermudasharomszog);
    SetRenderOther(&bermudasharomszog, BermudaKirak, 0);
    AddNullBox(mainxvb, &starmapRnulla);
    AddNullBox(mainxvb, &starmapnulla);

    // An empty container, added to the scene now so that models can be put under it later.
    spwmainxvb = CreateXVB();
    AddToScene(spwmainxvb, mainxvb, 1, &spwmainmeshid);
    PropertiesOn(&spwmainmeshid, 0x10000);

    AddNullBox(mainxvb, &StarmapGfxCallbackHordozo1);
    SetRenderOther(&StarmapGfxCallbackHordozo1, StarmapGfx2D_1, 0);

    XVBStruct* planet_sphere = LoadBox("rrange.xvb", false);
    XVBStruct* fleet_sphere = LoadBox("rrang2.xvb", false);
    if (OptionsKellRadarRange) {
        // The planets' spheres come first and the fleets' take the rest: with 150 planets, slots 0
        // to 149 and 150 to 399. With the option off the handles stay empty.
        for (int i = 0; i < planet_slots(); ++i) add_sphere(planet_sphere, 0.0495f, &RRange[i]);
        for (int i = planet_slots(); i < STAR3D_SPHERE_SLOTS; ++i) add_sphere(fleet_sphere, 0.0295f, &RRange[i]);
    }

    prxvb = CreateXVB();
    AddToScene(prxvb, mainxvb, 1, &prmeshid);

    AddToScene(LoadBox("gyartas.xvb", false), mainxvb, 0.6336f, &prod);
    camera_space(&prod, 0, -50, -600);
    // Looks up parts of the panel just added, so it needs a valid prod handle.
    GetProductionPanelSubMeshIDs(prod);
    ambient(&prod, 10);

    AddNullBox(mainxvb, &StarmapGfxCallbackHordozo2);
    SetRenderOther(&StarmapGfxCallbackHordozo2, StarmapGfx2D_2, 0);

    KezeloPointer = LoadBox("kezel.xvb", false);
    AddToScene(KezeloPointer, mainxvb, 0.17f, &KezeloId);
    PropertiesOff(&KezeloId, 6);
    PropertiesOn(&KezeloId, 0x80000);
    SetRelative(&KezeloId, false);
    PropertiesOn(&KezeloId, 0x2000000);
    MoveObj(&KezeloId, 0, 170, -600);
    RotateObj(&KezeloId, 0, 0, 0);

    group(FStars[0], FarStar, 2500, nullptr);
    group(FStars[2], RadarRange, HanyRadarRangeElem, loadtexture("radar.bmp", 0));
    group(FStars[3], Selection, 40, loadtexture("select.bmp", 0));
    group(FStars[4], nullptr, 0, nullptr);
    group(FStars[5], nullptr, 0, nullptr);
    // Starts empty although the array holds 1000; the count decides how many particles are in use.
    group(FStars[6], FlottaMozgPart, 0, loadtexture("select.bmp", 0));
    group(FStars[8], Clouds1, HANYFELHOPARTICLE, loadtexture("felho3.bmp", 0));
    group(FStars[9], Clouds2, HANYFELHOPARTICLE, loadtexture("felho2.bmp", 0));
    group(FStars[10], KodPamacsok, 300, loadtexture("felho2.bmp", 0));
    StarmapParticles.texture = loadtexture("felho2.bmp", 0);
    StarmapWormHoleParticles.texture = loadtexture("select.bmp", 0);
    // Fills in the storage and count of group 7, which has no group() call; its flag and texture
    // follow here.
    Wormhole3DSettings();
    FStars[7].meshflag = 0;
    FStars[7].texture = loadtexture("wormhole.bmp", 0);

    // The counts match the array lengths, so empty groups are handed over too and their places
    // must be in a valid state.
    SetParticle(&starmapnulla, FStars, 11);
    SetParticle(&starmapRnulla, DiffStars, 8);
    SetRenderOther(&starmapnulla, DrawStarmapParticles, 0);

    FRISSITES();
    // Comes after the groups are bound and before the colours are restored from their saved copies
    // below.
    GenerateStarParticles();
    FRISSITES();
    ModifyViewPort();
    FRISSITES();

    // The lights are attached to KezeloId, so the control mesh must already be in the scene.
    smOldalsoFenyekBe();
    GFX_AllandoInit1();
    InitFader1();
    StarmapLoadUrallomasok();
    smInitNullBoxes();

    // Gives the drawn colours their full saved values, matching the map brightness of 1 set at the
    // start.
    for (PARTICLESTYPE& g : FStars) restore_colours(g);
    for (PARTICLESTYPE& g : DiffStars) restore_colours(g);

    spwmainxvb2 = CreateXVB();
    AddToScene(spwmainxvb2, mainxvb, 1, &spwmainmeshid2);
    PropertiesOn(&spwmainmeshid2, 0x10000);
}

// The calls alternate so that each 2D layer is followed by its own overlays; changing the order
// changes the order of the scene's children.
void smInitNullBoxes() {
    AddNullBox(mainxvb, &StarmapGfxCallbackHordozo3);
    SetRenderOther(&StarmapGfxCallbackHordozo3, StarmapGfx2D_3, 0);
    InitFader2();
    AddNullBox(mainxvb, &StarmapGfxCallbackHordozo4);
    SetRenderOther(&StarmapGfxCallbackHordozo4, StarmapGfx2D_4, 0);
    GFX_AllandoInit2();
    InitFader3();
}

void smRemoveNullBoxes() {
    RemoveFaderStarmap();
    GFX_AllandoRemoveStarmap();
    // The slot test lets the function run when a child is not in the scene, such as on a second
    // call in a row.
    if (scene_slot(&StarmapGfxCallbackHordozo3)) RemoveFromScene(&StarmapGfxCallbackHordozo3);
    if (scene_slot(&StarmapGfxCallbackHordozo4)) RemoveFromScene(&StarmapGfxCallbackHordozo4);
}

void smOldalsoFenyekBe() {
    PONTTYPE dir{200, 0, 0, 0};
    CreateLightParalell(StarmapSzin(0, 93, 127), &dir, &KezeloId, &Star_MainLight1);
    CreateLightParalell(StarmapSzin(127, 78, 0), &dir, &KezeloId, &Star_MainLight2);
}

void StarmapLoadUrallomasok() {
    static const char* const models[3] = {"ur_kurbazis.xvb", "ur_urbazis.xvb", "ur_nehezur.xvb"};
    // Station models and textures lie in another folder pair; the starmap folders are set back at
    // the end for later loads.
    set_folders_star3d("vector/talalmanyok/", "textures/talalmanyok/");
    for (int l = 0; l < 10; ++l)
        for (int m = 0; m < 3; ++m) {
            meshid* h = &StarmapUrallomasIDk[l][m];
            StarmapUrallomasPointerek[l][m] = LoadBox(models[m], false);
            AddToScene(StarmapUrallomasPointerek[l][m], mainxvb, 0.04f, h);
            SetRelative(h, false);
            RotateObj(h, PI_F / 2, 0, 0);
            // All thirty stay hidden until a place is given a station to show.
            HideObj(h);
        }
    set_folders_star3d("vector/starmap/", "textures/starmap/");
}

void LoadNyilszar() {
    nyilhegy = loadtexture("nyilhegy.bmp", 0);
    nyilszar = loadtexture("nyilszar.bmp", 0);
}

void Wormhole3DSettings() {
    // Wormholes are numbered from 1, so the loop runs to n inclusive; the clamp keeps a bad count
    // inside the table.
    const int n = std::clamp<int>(OsszHanyWormhole, 0, MAX_WORMHOLE);
    for (int w = 1; w <= n; ++w) {
        const WormholeTipus& lyuk = Wormhole[w];
        const uint32_t szin = StarmapSzin(lyuk.r, lyuk.g, lyuk.b);
        // Each wormhole owns two neighbouring particles, one per end: the first uses 0 and 1, the
        // third 4 and 5.
        PARTICLETYPE& a = ParticleWormHole[2 * w - 2];
        PARTICLETYPE& b = ParticleWormHole[2 * w - 1];
        a.pos[0] = b.pos[0] = 0;
        a.pos[1] = lyuk.x1;
        a.pos[2] = lyuk.y1;
        b.pos[1] = lyuk.x2;
        b.pos[2] = lyuk.y2;
        a.color = a.savedcolor = b.color = b.savedcolor = szin;
        a.size = b.size = 0;
    }
    FStars[7].particles = ParticleWormHole;
    // With no wormholes the group is left empty, though its storage pointer is still set.
    FStars[7].count = 2 * n;
}
