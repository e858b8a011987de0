// The colony screen's 3D scene set-up; see the header.
#include "sources_base/colony/colony_scene.h"

#include "sources_base/colony/colony_alloc.h"
#include "sources_base/colony/colony_buildings3d.h"
#include "sources_base/colony/colony_effects.h"
#include "sources_base/colony/colony_roads.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/colony/colony_weather.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/shadow.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"

#include <cstdio>
#include <cstring>
#include <numbers>

// Builds the colony screen's 3D scene for AktPlanet in one long pass: containers and lights, sky,
// terrain, buildings, weather, roads, effect carriers and the ground battle's models. The order
// carries meaning, since loaders read from the global folders set just before them, the water
// texture's name comes from the sky, and MapAlloc must be decoded before the roads are derived
// from it. The handles and pointers are globals shared with the other colony code, and the reset
// only blanks them. An invalid planet number still gives a scene, but without planet data.
float TEREPMINX1 = 0, TEREPMAXX1 = 0;
XVBStruct* mainxvb1 = nullptr;
XVBStruct* mainxvb2 = nullptr;
XVBStruct* mainxvb3 = nullptr;
XVBStruct* mainxvb4 = nullptr;
XVBStruct* mainxvb5 = nullptr;
XVBStruct* atlatszodolgok = nullptr;
meshid mainmeshid1, mainmeshid2, mainmeshid3, mainmeshid4, mainmeshid5, atlatszodolgokid;
meshid ColonyGfxCallbackHordozo0, ColonyGfxCallbackHordozo1, ColonyGfxCallbackHordozo2, ColonyGfxCallbackHordozo3,
    ColonyGfxCallbackHordozo4;
meshid LensFlarePutPixel, nulla;
meshid Colony_gombmesh;
textureDescriptor_* td = nullptr;
meshid terep;
XVBStruct* tereppointer = nullptr;
meshid water1, water2;
VertType* ToFelszinVertex1 = nullptr;
VertType* ToFelszinVertex2 = nullptr;
int32_t hanytofelszinvertex1 = 0, hanytofelszinvertex2 = 0;
char ColonyWaterTextureName[16];
lightid light1, light2, light3, light4x, light5, light5x, villamid;
textureDescriptor_* epuletkijelolestextura = nullptr;
textureDescriptor_* shadowmaptexture = nullptr;
bool shadowmapleszamolt = false;
bool colonyelsoframe = false;
bool buildinginitok = false;
bool ujrakellcsinalniazutakat = false;
int32_t melyikhatter = 0;
bool kelltereptargyarnyek;

namespace {

// Pointers are dropped here, not freed, and handles are replaced by blank ones without a call into
// the scene.
void colony_scene_reset() {
    TEREPMINX1 = TEREPMAXX1 = 0;
    mainxvb1 = mainxvb2 = mainxvb3 = mainxvb4 = mainxvb5 = atlatszodolgok = nullptr;
    for (meshid* h : {&mainmeshid1, &mainmeshid2, &mainmeshid3, &mainmeshid4, &mainmeshid5, &atlatszodolgokid,
                      &ColonyGfxCallbackHordozo0, &ColonyGfxCallbackHordozo1, &ColonyGfxCallbackHordozo2,
                      &ColonyGfxCallbackHordozo3, &ColonyGfxCallbackHordozo4, &LensFlarePutPixel, &nulla,
                      &Colony_gombmesh, &terep, &water1, &water2})
        *h = meshid();
    td = nullptr;
    tereppointer = nullptr;
    ToFelszinVertex1 = ToFelszinVertex2 = nullptr;
    hanytofelszinvertex1 = hanytofelszinvertex2 = 0;
    ColonyWaterTextureName[0] = 0;
    for (lightid* l : {&light1, &light2, &light3, &light4x, &light5, &light5x, &villamid}) *l = lightid();
    epuletkijelolestextura = shadowmaptexture = nullptr;
    shadowmapleszamolt = colonyelsoframe = buildinginitok = ujrakellcsinalniazutakat = false;
    melyikhatter = 0;
}

QTV_AT_START(Legacy_RegisterReset(colony_scene_reset));
QTV_AT_START(Legacy_RegisterReset([] { kelltereptargyarnyek = false; }));

// Both folders are global and stay in force until the next call, so every change for a single
// group of files needs a matching change back.
void colony_scene_folders(const char* vector, const char* textures) {
    std::snprintf(VectorDir, sizeof VectorDir, "%s", vector);
    std::snprintf(TextureDir, sizeof TextureDir, "%s", textures);
}

// A container of its own, added at size 1 and never culled.
XVBStruct* colony_scene_container(XVBStruct* parent, meshid* handle) {
    XVBStruct* c = CreateXVB();
    AddToScene(c, parent, 1, handle);
    PropertiesOn(handle, 0x10000);
    return c;
}

// All three main containers get the same white light from the same direction, each through a light
// of its own.
void colony_scene_parallel(meshid* h, lightid* out) {
    PONTTYPE dir{10, 10, -10, 0};
    CreateLightParalell(StarmapSzin(255, 255, 255), &dir, h, out);
}

// Makes a handle by hand for a box that is already inside a loaded container, so properties can be
// set on a part of a model. It is good only while the container lives and its indices stand.
meshid colony_scene_child(XVBStruct* container, int index) {
    meshid h;
    h.xvbp = container;
    h.mb = index;
    return h;
}

// Terrain objects and trees cast shadows instead of taking them when every shadow option allows.
void colony_scene_object_shadow(meshid* h) {
    if (OptionsKellArnyek && lehetarnyek && kelltereptargyarnyek) {
        PropertiesOff(h, 0x800000);
        PropertiesOn(h, 0x400000);
    }
}

void colony_scene_terrain_children(XVBStruct* model, int surface, textureDescriptor_* water) {
    // Follows the chain of nested containers down from the terrain model and stops at the end or
    // at a plain mesh, which has no boxes to search.
    for (XVBStruct* c = model; c && !XvIsMesh(c); c = getnextmeshpointer(c)) {
        // The search resumes at i + 1, since starting at i would find the same box for ever; a
        // negative index ends it.
        for (int i = findboxxvb2("tt", c, 0); i >= 0; i = findboxxvb2("tt", c, i + 1)) {
            meshid h = colony_scene_child(c, i);
            PropertiesOn(&h, 0x10000);
            colony_scene_object_shadow(&h);
        }
        for (int i = findboxxvb2("fak", c, 0); i >= 0; i = findboxxvb2("fak", c, i + 1)) {
            meshid h = colony_scene_child(c, i);
            PropertiesOn(&h, 0x10000 | 0x200);
            PropertiesOff(&h, 0x1);
            PropertiesOn(&h, 0x100);
            colony_scene_object_shadow(&h);
            PropertiesOn(&h, 0x20);
        }
        ColonySetUpLakes(c, surface, water);
    }
}

// The terrain's extent from its world vertices; the rescale to the ground's 4096 needs a positive largest x.
void colony_scene_terrain_extent() {
    // Fills scenevertexlist with the terrain's vertices, so the terrain must already stand in the
    // scene, scaled and placed, when this runs.
    ColonyDumpVertices(&terep);
    // Both start at 0, so the smallest is never above 0 and the largest never below it, even with
    // no vertices.
    TEREPMINX1 = TEREPMAXX1 = 0;
    const auto* entries = static_cast<const scenevertex*>(scenevertexlist);
    for (int32_t i = 0; entries && i < hanyscenevertex; ++i) {
        if (entries[i].y < TEREPMINX1) TEREPMINX1 = entries[i].y;
        if (entries[i].y > TEREPMAXX1) TEREPMAXX1 = entries[i].y;
    }
    if (TEREPMAXX1 > 0) {
        // A largest value of 2048 gives the factor 2. TEREPMINX1 and TEREPMAXX1 keep the values
        // measured before this scaling.
        const float s = 4096 / TEREPMAXX1;
        ScaleObj(&terep, s, s, s);
    }
    RotateObj(&terep, 0, std::numbers::pi_v<float> / 2, 0);
    SetBorderFog(terep);
}

} // namespace

void Init3dColony() {
    maxlevelszint = OptionsBuildingRes;
    // ShownBuildingModel compares against this and gives out building objects only for this
    // planet.
    VisiblePlanet = AktPlanet;
    // Guards each per-planet table below; Bolygok is indexed by the number itself, Warfare by the
    // number less one.
    const bool planet_ok = AktPlanet >= 1 && AktPlanet <= 200;
    InitWeather();
    colony_scene_folders("vector/colony/", "textures/colony/");
    FreeMainXVB();
    CreateMainXVB();
    // The fader's texture lies in another folder, so the texture folder is changed for this one
    // load and set back after it.
    colony_scene_folders("vector/colony/", "textures/design/screen/");
    fadertexture = loadtexture("dt.bmp", 1);
    colony_scene_folders("vector/colony/", "textures/colony/");
    epuletkijelolestextura = loadtexture("epkij.bmp", 1);
    setfogrange(2000, 2200);

    // Lights are attached to a container's handle, so three containers allow each group of objects
    // its own lighting.
    mainxvb1 = colony_scene_container(mainxvb, &mainmeshid1);
    mainxvb2 = colony_scene_container(mainxvb, &mainmeshid2);
    mainxvb3 = colony_scene_container(mainxvb, &mainmeshid3);
    // These three are only created here. They join the scene further down, mainxvb4 before the
    // buildings and the other two between the effect carriers.
    mainxvb4 = CreateXVB();
    atlatszodolgok = CreateXVB();
    mainxvb5 = CreateXVB();
    CreateLightAmbient(StarmapSzin(150, 150, 150), &mainmeshid1, &light1);
    CreateLightAmbient(StarmapSzin(64, 64, 64), &mainmeshid2, &light4x);
    PONTTYPE flash{1, 1, 0, 0};
    // Starts black, so it adds no light until its colour is changed.
    CreateLightParalell(StarmapSzin(0, 0, 0), &flash, &mainmeshid1, &villamid);
    SetLightSpecular(&villamid, true);

    // The sky first: the mesh loader takes reflection textures from it.
    const HatterTipus* sky = Hatterek && melyikhatter >= 0 && melyikhatter < hanyhatter ? &Hatterek[melyikhatter]
                                                                                      : nullptr;
    // An index outside the sky table leaves the dome null, and the set-up goes on without a sky
    // model.
    XVBStruct* dome = sky ? LoadBox(sky->skyMesh, false) : nullptr;
    HAmp = dome;
    AddToScene(dome, mainxvb1, 11, &Colony_gombmesh);
    AddNullBox(mainxvb1, &LensFlarePutPixel);
    SetRenderOther(&LensFlarePutPixel, LensFlarePutPixelFunction, 0);
    ScaleObj(&Colony_gombmesh, 1, 1, 1.1f);
    RotateObj(&Colony_gombmesh, 0, std::numbers::pi_v<float> / 2, 0);
    MoveObj(&Colony_gombmesh, -3000, 0, 0);
    PropertiesOn(&Colony_gombmesh, 0x20);
    PropertiesOff(&Colony_gombmesh, 0x100 | 0x1);

    meshid fog;
    AddToScene(LoadBox("fogalap.xvb", false), mainxvb1, 12.1f, &fog);
    PropertiesOff(&fog, 0x1 | 0x100);
    RotateObj(&fog, 0, std::numbers::pi_v<float> / 2, 0);
    MoveObj(&fog, 1600, 0, 0);
    SetTotalFog(fog);
    PropertiesOn(&fog, 0x2000);

    meshid first;
    // Cleared first, so a sky without a usable material leaves the name empty and no water texture
    // is loaded.
    ColonyWaterTextureName[0] = 0;
    if (GetSubMeshid(&Colony_gombmesh, &first, 0)) {
        td = GetTexture(&first);
        XVMStruct* material = nullptr;
        GetMaterialp(&first, &material);
        if (material && material->texturename[0]) {
            std::snprintf(ColonyWaterTextureName, sizeof ColonyWaterTextureName, "%s", material->texturename);
            // The water texture is named after the sky's with the first letter replaced:
            // "sky1.bmp" would become "vky1.bmp". The buffer holds 15 characters, and a longer
            // name is cut.
            ColonyWaterTextureName[0] = 'v';
        }
    }
    CreateLightAmbient(StarmapSzin(0, 0, 0), &Colony_gombmesh, &light3);
    colony_scene_parallel(&mainmeshid1, &light2);
    colony_scene_parallel(&mainmeshid2, &light5x);
    colony_scene_parallel(&mainmeshid3, &light5);
    textureDescriptor_* water = ColonyWaterTextureName[0] ? loadtexture(ColonyWaterTextureName, 1) : nullptr;

    const BolygoTipus* planet = planet_ok ? &Bolygok[AktPlanet] : nullptr;
    const TerepTipus* ground = planet && Terepek && int(planet->pMap) < hanyterep
                                   ? &Terepek[planet->pMap]
                                   : nullptr;
    char folder[64];
    // The surface number picks the texture folder, 3 giving "textures/colony/terrainmap/3/";
    // without a planet it is 0.
    std::snprintf(folder, sizeof folder, "textures/colony/terrainmap/%d/", planet ? int(planet->pFelszin) : 0);
    colony_scene_folders("vector/colony/terrainobj/", folder);
    AddToScene(ground ? LoadBox(ground->terrainMesh, false) : nullptr, mainxvb1, 1, &terep);
    // Back to the colony's folders: the sun, the weather and the buildings load from there.
    colony_scene_folders("vector/colony/", "textures/colony/");
    // The model is read back from the scene slot, so tereppointer is null when nothing was added.
    BoxType* slot = scene_slot(&terep);
    tereppointer = slot ? slot->mesh : nullptr;
    if (OptionsKellArnyek)
        PropertiesOn(&terep, 0x800000);
    else
        PropertiesOff(&terep, 0x800000);
    // The vertex lists and water handles of an earlier scene are forgotten before the terrain's
    // lakes are set up.
    ToFelszinVertex1 = ToFelszinVertex2 = nullptr;
    hanytofelszinvertex1 = hanytofelszinvertex2 = 0;
    water1 = water2 = meshid();
    colony_scene_terrain_children(tereppointer, planet ? int(planet->pFelszin) : 0, water);
    if (int lava = findboxxvb2("lava", tereppointer, 0); lava >= 0) {
        meshid h = colony_scene_child(tereppointer, lava);
        PropertiesOff(&h, 0x8);
    }
    PropertiesOn(&terep, 0x2000);
    ScaleObj(&terep, 4, 4, 4);
    RotateObj(&terep, 0, std::numbers::pi_v<float> / 2, 0);
    PropertiesOn(&terep, 0x80);
    MoveObj(&terep, ground ? ground->heightOffset : 0, 0, 0);

    AddNullBox(mainxvb1, &nulla);
    InitSun();
    // The extent comes from world vertices, so it is measured only after the terrain has been
    // scaled, turned and moved.
    colony_scene_terrain_extent();
    // RecreateRoadSystem reads the ring cells from MapAlloc further down, so the map has to be
    // filled by then.
    if (planet) Decode2LargeMap(planet->pMap, MapAlloc, false, AktPlanet);

    // The building objects: one record per building slot, filled by the buildings' own set-up.
    delete[] Epulet3d;
    Epulet3d = nullptr;
    LastHanyEpuletLefoglalva = planet_ok ? HanyEpuletLefoglalva[AktPlanet] : 0;
    // The records start zeroed, and slots without a building keep theirs that way. Slot i uses
    // record i - 1, so 5 slots need exactly 5 records.
    if (LastHanyEpuletLefoglalva > 0) Epulet3d = new Epulet3dTipus[LastHanyEpuletLefoglalva]();
    // Attached before the buildings and roads are made, because the road pieces are added into
    // this container.
    AddToScene(mainxvb4, mainxvb1, 1, &mainmeshid4);
    PropertiesOn(&mainmeshid4, 0x10000);
    for (int i = 1; i <= LastHanyEpuletLefoglalva; ++i)
        if (Epuletek[AktPlanet] && Epuletek[AktPlanet][i].eTipus > 0) Init3dBuilding(i, &Epuletek[AktPlanet][i]);
    SetParticle(&nulla, Particles, 2);
    InitSnow();
    InitRain();
    InitHomokVihar();
    RecreateRoadSystem();
    // The roads have just been handled, so a rebuild requested before this point is dropped.
    ujrakellcsinalniazutakat = false;

    // The carriers and faders are added in a fixed sequence across the three containers;
    // atlatszodolgok, which holds the scaffold pieces, goes in between the first two carriers.
    AddNullBox(mainxvb1, &ColonyGfxCallbackHordozo0);
    AddToScene(atlatszodolgok, mainxvb1, 1, &atlatszodolgokid);
    PropertiesOn(&atlatszodolgokid, 0x10000);
    AddNullBox(mainxvb1, &ColonyGfxCallbackHordozo1);
    GFX_AllandoInit1();
    InitFader1();
    AddNullBox(mainxvb2, &ColonyGfxCallbackHordozo2);
    AddNullBox(mainxvb3, &ColonyGfxCallbackHordozo3);
    InitFader2();
    AddNullBox(mainxvb3, &ColonyGfxCallbackHordozo4);
    AddToScene(mainxvb5, mainxvb3, 1, &mainmeshid5);
    PropertiesOn(&mainmeshid5, 0x10000);
    // The handle is local and is not kept, so this light cannot be changed through it later.
    lightid info;
    CreateLightAmbient(StarmapSzin(75, 75, 75), &mainmeshid5, &info);
    GFX_AllandoInit2();
    InitFader3();

    // The ground battle's shared objects and every unit's models.
    if (planet_ok) {
        WF& field = Warfare[AktPlanet - 1];
        // The shared objects are loaded first, then the models of each unit; empty unit places are
        // skipped.
        field.LoadMesh();
        for (int s = 0; s < field.hanytank; ++s)
            if (WF_Tank* unit = field.Unit(s)) unit->LoadMesh();
    }

    // This part gets its own look after the whole terrain was set up, losing the 0x2000 property
    // that was turned on for the terrain and becoming partly transparent.
    if (int viz = findboxxvb2("VIZ", tereppointer, 0); viz >= 0) {
        meshid h = colony_scene_child(tereppointer, viz);
        PropertiesOn(&h, 0xc008);
        PropertiesOff(&h, 0x2000);
        SetObjTransparency(&h, 0.63f);
    }
    // Raised only now, when the building records and their models exist.
    buildinginitok = true;
    shadowmaptexture = loadtexture("shadowmap.bmp", 1);
    // The new scene has no shadow map worked out yet, whatever an earlier visit left in the flag.
    shadowmapleszamolt = false;
    colonyelsoframe = true;
}
