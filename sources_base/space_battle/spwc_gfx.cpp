// The shown battle's graphics: its scene under the galaxy map's battle root, built when the battle screen shows a
// running slot and released when it leaves it; the battle's own star field; the presentation globals.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3drout.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/mesh_objects.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/shell/options.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/space_battle/spwrout.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <string>
#include <cmath>
#include <cstdio>
#include <new>
#include <random>

PARTICLETYPE particlep[SPW_STARS];
PARTICLESTYPE particles;
// Owns the particles arrays: Lovedekload allocates them with new[], and they are freed there
// before a reload, in unloadgfx, and in alap. The mesh pointers are borrowed from fegyveralakok.
PARTICLESTYPE fegyveralakEmitterek[40];

// Defined out of line, where SpwCScene is a complete type, so an owner using this deleter can be
// declared where the struct is only forward-declared.
void SpwCSceneDelete::operator()(SpwCScene* scene) const { delete scene; }

int32_t MousePointerType;
float spacewarelfade;
textureDescriptor_* felallastexture;
int32_t kisinfotipus = -1, elozokisinfotipus = -1;
meshid kisinfomeshid;
XVBStruct* kisinfoobject;
float kisinfomatrix[9];
int32_t spwradarcounter;
float visszaallitasidoszorzo = 1.0f;
bool initkamera;
bool SPWRetreatWindow;
int32_t RetreatWindowXSize;
float infoelmegy = -1.0f;
int32_t spwvillogas;
float elozomennyire;
PONTTYPE lastcs[4];
uint32_t spwckezdotimer;
int32_t spwoldkep;
int32_t animtick;
int32_t spwcameramode;
bool vadaszlinked;
int32_t aktvadasz = -1, elozovadasz = -1;
PONTTYPE tkamerapont, tforgaspont, spwkamerapont, spwforgaspont;
int32_t xSpeed, ySpeed;

namespace {

// Puts the globals above back to the values they are defined with. A global added there needs its
// starting value here too, or it carries over from one reset to the next.
void alap() {
    for (PARTICLETYPE& q : particlep) q = {};
    particles = {};
    for (PARTICLESTYPE& e : fegyveralakEmitterek) {
        delete[] e.particles; // the particles of a battle shown when the tables are reset
        e = {};
    }
    spacewarelfade = 0;
    MousePointerType = 0;
    felallastexture = nullptr;
    kisinfotipus = elozokisinfotipus = -1;
    kisinfomeshid = meshid();
    kisinfoobject = nullptr;
    for (float& f : kisinfomatrix) f = 0;
    spwradarcounter = 0;
    visszaallitasidoszorzo = 1.0f;
    initkamera = false;
    SPWRetreatWindow = false;
    RetreatWindowXSize = 0;
    infoelmegy = -1.0f;
    spwvillogas = 0;
    elozomennyire = 0;
    for (PONTTYPE& p : lastcs) p = {};
    spwckezdotimer = 0;
    spwoldkep = 0;
    animtick = 0;
    spwcameramode = 0;
    vadaszlinked = false;
    aktvadasz = elozovadasz = -1;
    tkamerapont = tforgaspont = spwkamerapont = spwforgaspont = {};
    xSpeed = ySpeed = 0;
    spwOverlayRects = spwOverlayCalls = 0;
}

// Nothing else in this source calls alap, so without this registration the globals would keep
// their values through a legacy reset.
QTV_AT_START(Legacy_RegisterReset(&alap));

} // namespace

// The field is the same in every battle: its own generator with the fixed seed 102, so that neither the rules' C
// generator nor the presentation generator is touched.
void spwcsillagmezo() {
    // The sequence of minstd_rand is laid down by the C++ standard, so the field also matches
    // across platforms. Its first draw is 48271 * 102 = 4923642; modulo 255 that leaves 102, so
    // the first star gets g = 51 and the colour 0x333333.
    std::minstd_rand gen(102);
    const auto rnd = [&](int n) { return int(gen() % unsigned(n)); };
    particles = {};
    particles.particles = particlep;
    particles.count = SPW_STARS;
    particles.blend = 100.0f;
    for (PARTICLETYPE& q : particlep) {
        q = {};
        // Gives 0 to 127, so the stars stay at half brightness or darker. The order of the draws
        // is part of the result: one more or one fewer changes the stars that follow.
        const int g = rnd(255) / 2;
        // Draws a direction with components from -50 to 49. A braced list is evaluated left to
        // right, which fixes the order of the three draws.
        float d[3] = {float(rnd(100) - 50), float(rnd(100) - 50), float(rnd(100) - 50)};
        float l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // Three draws of 50 give a zero vector. It is turned into (1, 0, 0) with length 1, which
        // avoids a division by zero and puts the star at (700, 0, 0).
        if (l == 0) d[0] = l = 1;
        for (int k = 0; k < 3; ++k) q.pos[k] = d[k] / l * 700.0f;
        q.color = uint32_t(g) | uint32_t(g) << 8 | uint32_t(g) << 16;
        q.savedcolor = q.color;
        // Sizes run from 1.0 to 5.95 in steps of 0.05.
        q.basesize = q.size = float(rnd(100)) / 20.0f + 1.0f;
        q.intensity = 1.0f;
    }
}

namespace {

// Clears the handle whether or not it still had a scene slot, so a second call on the same handle
// does nothing and no stale handle is left in the battle's records.
void kivesz(meshid& h) {
    if (scene_slot(&h)) RemoveFromScene(&h);
    h = meshid();
}

// The loaders are given bare file names, so these global directories have to be set before a load.
// Code that switches them for one model switches them back to the spacewar pair afterwards.
void mappak(const char* vector, const char* textures) {
    std::snprintf(VectorDir, sizeof VectorDir, "%s", vector);
    std::snprintf(TextureDir, sizeof TextureDir, "%s", textures);
}

// A loaded model under the battle root: sized, rotated, moved.
void hozzaad_spwc_gfx(XVBStruct* model, float size, meshid* h, float a = 0, float b = 0, float c = 0) {
    // The model becomes a child of the battle root, so its size and position are in battle units
    // and are scaled down with the root.
    AddToScene(model, spwmainxvb, size, h);
    if (a != 0 || b != 0 || c != 0) RotateObj(h, a, b, c);
}

} // namespace

// Copies the galaxy stars' present colours into savedcolor. initgfx calls it once per build, ahead
// of the rest of the set-up, and unloadgfx ends with the matching restorestarmapparticles.
void SpwC::savestarmapparticles() {
    for (PARTICLESTYPE* sets : {FStars, DiffStars}) {
        // The loop variable is a plain pointer and has lost the array length, so the two counts
        // are spelled out here and must follow the sizes of FStars and DiffStars.
        const int n = sets == FStars ? 11 : 8;
        for (int k = 0; k < n; ++k)
            for (int i = 0; sets[k].particles && i < sets[k].count; ++i)
                sets[k].particles[i].savedcolor = sets[k].particles[i].color;
    }
}

// Races count from 1 and colours from 0, so race 1 gives colour 0. A race outside the coloured
// range also falls back to 0, which keeps the result valid as an index into the per-colour arrays.
int SpwFighterColour(const vadasztipus& v) {
    const int race = SpwModelRace(std::clamp(v.fighterFamily, 0, 18));
    return race >= 1 && race <= SPW_FIGHTER_COLOURS ? race - 1 : 0;
}

// File names count from 1: colour 0 gives vad10_1.xvb, and a colour above 7 is clamped to
// vad10_8.xvb.
std::string SpwFighterModel(int colour) { return "vad10_" + std::to_string(std::clamp(colour, 0, 7) + 1) + ".xvb"; }

XVBStruct* SpwC::LoadUrhajoMesh(int family, int shipClass) {
    // The override comes before the range check, so in the editor the caller's family and class do
    // not matter, even when they are out of range.
    if (spacewareditormode) family = 18, shipClass = 7;
    if (family < 0 || family >= 20 || shipClass < 0 || shipClass >= 12) return nullptr;
    nemkellboxszamolas = 1;
    return LoadMaxLevelBox(tipusnevek[family][shipClass].nev, true);
}

// Can be called again for a slot: a ship whose mesh is already in the scene is left as it is. It
// needs shipContainer, which initgfx creates before its loop over the slots.
void SpwC::loadurhajogfx(int i) {
    if (i < 0 || i >= shipSlots()) return;
    urhajotipus& h = urhajok[i];
    if (scene_slot(&h.meshid)) return;
    if (spacewareditormode || h.tipus < 8) mappak("vector/spacewar/", "textures/spacewar/");
    else mappak("vector/talalmanyok/", "textures/talalmanyok/");
    XVBStruct* model = LoadUrhajoMesh(h.faj, h.tipus);
    // Restored before the early return below, so that a missing model of class 8 or higher does
    // not leave later loads looking in the talalmanyok directories.
    mappak("vector/spacewar/", "textures/spacewar/");
    // A model the loader could not find leaves the ship without a mesh: it fights on unseen.
    if (!model || !shipContainer) return;
    // Mirrors the editor override in LoadUrhajoMesh, so that the size is read from the same table
    // entry as the model. A model was returned, so the clamps do not alter the indices here.
    const int family = spacewareditormode ? 18 : std::clamp(h.faj, 0, 19);
    const int cls = spacewareditormode ? 7 : std::clamp(h.tipus, 0, 11);
    AddToScene(model, shipContainer, tipusnevek[family][cls].meret, &h.meshid);
    // A nameColour of 0 means no light, and lightid then stays as it was. The mask keeps the low
    // 24 bits.
    if (h.nameColour != 0) CreateLightAmbient(SZINTYPE(uint32_t(h.nameColour) & 0xffffff), &h.meshid, &h.lightid);
    PropertiesOn(&h.meshid, 0x10000000);
    poseShip(i);
}

// The rings share one loaded model and start hidden with startTick 0. initgfx calls this only for
// a battle at a planet, so elsewhere the ring handles stay empty.
void SpwC::karikaload() {
    XVBStruct* model = LoadMaxLevelBox("karika.xvb", true);
    for (karikatipus& k : karikak) {
        hozzaad_spwc_gfx(model, 0.05f, &k.mesh, PI_F / 2, PI_F / 2, 0);
        SetObjShade(&k.mesh, false);
        MoveObj(&k.mesh, 0, 0, 0);
        HideObj(&k.mesh);
        PropertiesOff(&k.mesh, 12);
        k.startTick = 0;
    }
}

void SpwC::Lovedekload() {
    for (int r = 0; r < 40; ++r) {
        alaktipus& a = fegyveralakok[r];
        // A shape with an empty name is an unused table entry and gets neither an emitter nor a
        // model.
        if (!a.nev[0]) continue;
        PARTICLESTYPE& e = fegyveralakEmitterek[r];
        delete[] e.particles;
        e = {};
        // At least one zeroed particle is requested even when darab is 0 or less. If the
        // allocation fails, the count below becomes 0, so the emitter has nothing to walk through.
        e.particles = new (std::nothrow) PARTICLETYPE[size_t(std::max(a.darab, 1))]();
        e.count = e.particles ? std::max(a.darab, 1) : 0;
        e.blend = 100.0f;
        AddNullBox(spwmainxvb, &a.emitter);
        // Passes the address of the global record, not of the local reference's copy, so fields
        // set further down, such as mesh and meshflag, belong to the same record the emitter was
        // given.
        SetParticle(&a.emitter, &fegyveralakEmitterek[r], 1);
        nemkellboxszamolas = 1;
        a.xvb = LoadMaxLevelBox(a.nev, true);
        SetObjShade(&a.emitter, false);
        PropertiesOff(&a.emitter, int(a.propsOff));
        PropertiesOn(&a.emitter, int(a.propsOn | 0x10000));
        SetObjTransparency(&a.emitter, float(a.atlatszosag) / 255.0f);
        SetFrame(&a.emitter, 0);
        if (a.xvb) {
            fegyveralakEmitterek[r].meshflag = 1;
            // An animated shape or one of several parts draws the whole model, else its single part.
            XVBStruct* egy = !(a.xvb->obj & 1) && a.xvb->hanybox == 1 && a.xvb->boxes ? a.xvb->boxes[0].mesh : nullptr;
            fegyveralakEmitterek[r].mesh = a.param1 != 0 || !egy ? a.xvb : egy;
        }
    }
}

void SpwC::initpanelek() {
    vadaszPanel.x = 55, vadaszPanel.y = 80, vadaszPanel.w = 176, vadaszPanel.h = 107, vadaszPanel.zoneBase = 25;
    infoPanel.x = 200, infoPanel.y = 1, infoPanel.w = 167, infoPanel.h = 220, infoPanel.zoneBase = 14;
    hajoInfoPanel.x = 300, hajoInfoPanel.y = 30, hajoInfoPanel.w = 178, hajoInfoPanel.h = 352, hajoInfoPanel.zoneBase = 3;
}

// Builds the scene from the root outwards: parents and null boxes have to exist before children,
// particles and callbacks are attached to them. unloadgfx undoes it, so whatever is added here
// needs its release there.
void SpwC::initgfx() {
    // A second call while the battle is shown does nothing; a rebuild has to go through unloadgfx
    // first, which clears latszik.
    if (!aktiv || latszik) return;
    latszik = true;
    maxlevelszint = OptionsBuildingRes;
    savestarmapparticles();
    spacewarelfade = 0.001f;

    exitFlight = false;
    sceneScale = 0.0004f;
    // The galaxy view is kept for later, and the battle camera starts from the same pivot, angles
    // and distance, so the picture does not jump when the battle opens.
    savedGalaxyPivot = forgaspont;
    savedGalaxyYaw = elforgatas.x;
    savedGalaxyPitch = elforgatas.y;
    savedGalaxyDistance = kamerapont.z;
    kameraForgaspont = forgaspont;
    kameraSzog[0] = elforgatas.x;
    kameraSzog[1] = elforgatas.y;
    kameraTav = kamerapont.z;

    mappak("vector/spacewar/", "textures/spacewar/");
    for (int k = 0; k < 3; ++k) starmapeltolas[k] = galaxyPos[k];
    kozeppont = {};
    const PONTTYPE v = eltolasVektor();
    sceneeltol(&v);
    // The scene has just been shifted by v, so the saved pivot is moved the opposite way.
    // unloadgfx shifts the scene back by the same vector.
    savedGalaxyPivot.x -= v.x, savedGalaxyPivot.y -= v.y, savedGalaxyPivot.z -= v.z;
    MoveObj(&spwmainmeshid, kozeppont.x, kozeppont.y, kozeppont.z);
    // With a scale of 0.0004, a length of 1000 battle units spans 0.4 units of the galaxy scene.
    ScaleObj(&spwmainmeshid, sceneScale, sceneScale, sceneScale);

    // The craft are drawn in their owners' colours, each record by a particle of the set of its colour: one model
    // for all of them once made the enemy's craft the colour of no ship of theirs.
    int craft[SPW_FIGHTER_COLOURS] = {};
    for (int i = 0; vadaszok && i < vadaszDarab; ++i) {
        vadasztipus& v = vadaszok[i];
        v.shownSet = SpwFighterColour(v);
        // Numbers the craft within their colour while counting them. Craft of colours 2, 0, 2 get
        // the indices 0, 0, 1 and leave counts of 1 for colour 0 and 2 for colour 2, which size
        // the arrays below.
        v.shownIndex = craft[v.shownSet]++;
    }
    for (int k = 0; k < SPW_FIGHTER_COLOURS; ++k) {
        XVBStruct* m = nullptr;
        if (craft[k] > 0) {
            nemkellboxszamolas = 1;
            m = LoadBox(SpwFighterModel(k).c_str(), true);
        }
        // fighterMeshes is the owner and unloadgfx frees the model through it; the emitter only
        // borrows the pointer.
        fighterMeshes[k] = m;
        scene->fighterEmitters[k] = {};
        scene->fighterEmitters[k].mesh = m;
        scene->fighterEmitters[k].meshflag = m ? 1 : 0;
        scene->fighterEmitters[k].blend = 100.0f;
        // unloadgfx leaves these arrays allocated, so those of an earlier build are released here.
        // A colour with no craft, no model or no memory ends with a null array and a count of 0.
        delete[] fighterParticles[k];
        fighterParticleCount[k] = m ? craft[k] : 0;
        fighterParticles[k] = fighterParticleCount[k] ? new (std::nothrow) PARTICLETYPE[size_t(fighterParticleCount[k])]() : nullptr;
        if (!fighterParticles[k]) fighterParticleCount[k] = 0;
        for (int i = 0; i < fighterParticleCount[k]; ++i) {
            fighterParticles[k][i].basesize = 1.0f;
            fighterParticles[k][i].color = 0xffffff;
        }
        scene->fighterEmitters[k].particles = fighterParticles[k];
        scene->fighterEmitters[k].count = fighterParticleCount[k];
    }

    // A bolygoTulaj of -1 means a battle away from a planet: the planet, its clouds and the rings
    // are skipped, and so is the agyukirak callback, which hangs on the outer cloud.
    if (bolygoTulaj != -1) {
        mappak("vector/starmap/", "textures/starmap/");
        const int felszin = bolygo >= 1 && bolygo <= 200 ? Bolygok[bolygo].pFelszin : 1;
        char nev[32];
        // The double modulo keeps the digit in 0 to 7 even for zero or negative surfaces: 1 and 9
        // give b02.xvb, and 0 gives b72.xvb.
        std::snprintf(nev, sizeof nev, "b%d2.xvb", ((felszin - 1) % 8 + 8) % 8);
        const float r = float(bolygoMeret);
        hozzaad_spwc_gfx(LoadMaxLevelBox(nev, true), r * 1.16f, &planetMesh, PI_F / 2, PI_F / 2, 0);
        MoveObj(&planetMesh, float(bolygoPos[0]), float(bolygoPos[1]), float(bolygoPos[2]));
        mappak("vector/spacewar/", "textures/spacewar/");
        XVBStruct* felho = LoadMaxLevelBox("bolygo3.xvb", true);
        hozzaad_spwc_gfx(felho, r * 1.02f, &cloudMesh1, 0, PI_F / 2, 0);
        hozzaad_spwc_gfx(felho, r * 1.04f, &cloudMesh2, 0, PI_F / 2, 0);
        for (meshid* h : {&cloudMesh1, &cloudMesh2}) {
            MoveObj(h, float(bolygoPos[0]), float(bolygoPos[1]), float(bolygoPos[2]));
            SetObjTransparency(h, 0.7f);
        }
        SetRenderOther(&cloudMesh2, agyukirak, 0);
        karikaload();
    }

    // Must come before the loop below, because loadurhajogfx gives up on a ship when there is no
    // container.
    shipContainer = CreateXVB();
    AddToScene(shipContainer, spwmainxvb, 1, &shipContainerMesh);
    for (int i = 0; i < shipSlots(); ++i) loadurhajogfx(i);

    for (meshid* h : {&lineBox, &effectEmitter, &spareBox}) AddNullBox(spwmainxvb, h);
    for (meshid& h : fighterBoxes) AddNullBox(spwmainxvb, &h);

    XVBStruct* darabModellek[3] = {LoadMaxLevelBox("darab1.xvb", true), LoadMaxLevelBox("darab2.xvb", true),
                                   LoadMaxLevelBox("darab3.xvb", true)};
    for (darabtipus& d : darabok) {
        // The debris pieces are created in advance and hidden, with one of three models picked at
        // random from the presentation generator.
        hozzaad_spwc_gfx(darabModellek[presentation_random(3)], 0.0015f, &d.mesh);
        HideObj(&d.mesh);
        d.ido = 0;
    }

    flottafelallit();

    XVBStruct* lap = LoadMaxLevelBox("lap.xvb", true);
    for (int i = 0; i < shipSlots(); ++i) {
        meshid& p = urhajok[i].plate;
        hozzaad_spwc_gfx(lap, 0.0015f, &p, 0, PI_F / 2, 0);
        SetObjShade(&p, false);
        HideObj(&p);
        SetObjTransparency(&p, 0.5f);
    }
    lap = LoadMaxLevelBox("lap.xvb", true);
    for (meshid& p : heightPlates) {
        hozzaad_spwc_gfx(lap, 0.0015f, &p);
        SetObjShade(&p, false);
        HideObj(&p);
        SetObjTransparency(&p, 0.5f);
        PropertiesOn(&p, 4);
    }

    for (meshid* h : {&lineBox, &effectEmitter, &spareBox}) PropertiesOn(h, 0x10000);
    for (meshid& h : fighterBoxes) PropertiesOn(&h, 0x10000);
    // The craft are drawn in their own colours: lit by the lights the particles take (the scene's first), most of
    // them showed their shaded faces, dark specks against the dark.
    for (meshid& h : fighterBoxes) SetObjShade(&h, false);
    Lovedekload();

    // Starmap_gombmesh2 belongs to the galaxy map and outlives this build, so unloadgfx has to
    // detach the star field from it explicitly.
    SetParticle(&Starmap_gombmesh2, &particles, 1);
    SetParticle(&effectEmitter, scene->effectSets, 5);
    for (int k = 0; k < SPW_FIGHTER_COLOURS; ++k) SetParticle(&fighterBoxes[k], &scene->fighterEmitters[k], 1);
    SetRenderOther(&effectEmitter, lovedekekkirak, 0);

    initpanelek();
    AddNullBox(mainxvb, &radarBox);
    SetRenderOther(&radarBox, RadarFrissit, 0);

    ModifyViewPort();
    xcenter = 320;
    ycenter = 250;
    xKozep = 320;

    barTexture = loadtexture("szar.bmp", 0);
    effectTextures[0] = loadanimtexture("animated.bmp", 25);
    effectTextures[1] = loadanimtexture("anim2.bmp", 25);
    effectTextures[2] = loadanimtexture("smoke.bmp", 25);
    effectTextures[3] = loadtexture("star.bmp", 0);
    effectTextures[4] = loadtexture("texcsor.bmp", 0);
    // Assigned by index, so the order of effectTextures must stay that of the effect sets.
    for (int k = 0; k < 5; ++k) scene->effectSets[k].texture = effectTextures[k];

    spwcsillagmezo();

    frissit2Visuals();
    SpaceVadaszKirajzol();
    initracs();
    SpaceWarhajovonalkirajzol();
    entryPending = true;

    for (int i = 0; i < 10; ++i) {
        fegyverpaneltipus& b = fegyverPanelek[i];
        char nev[16];
        std::snprintf(nev, sizeof nev, "ikon%d.xvb", i);
        XVBStruct* ora = LoadMaxLevelBox("ora.xvb", true);
        XVBStruct* no = LoadMaxLevelBox("no.xvb", true);
        XVBStruct* ikon = LoadMaxLevelBox(nev, true);
        AddToScene(ikon, spwmainxvb2 ? spwmainxvb2 : spwmainxvb, 0.02f, &b.iconMesh);
        RotateObj(&b.iconMesh, PI_F / 2, 0, 0);
        AddToScene(ora, spwmainxvb2 ? spwmainxvb2 : spwmainxvb, 0.014f, &b.clockMesh);
        AddToScene(no, spwmainxvb2 ? spwmainxvb2 : spwmainxvb, 0.014f, &b.barMesh);
        b.buttonX = 300;
        // The buttons stand 42 apart with a wider gap before the last: button 0 is at -200, button
        // 8 at 136 and button 9 at 193 instead of 178.
        b.buttonY = 42.0f * float(i) - 200 + (i == 9 ? 15 : 0);
        b.buttonZ = -600;
        for (meshid* h : {&b.iconMesh, &b.clockMesh, &b.barMesh}) {
            SetRelative(h, false);
            MoveObj(h, b.buttonX, b.buttonY, b.buttonZ);
        }
        PropertiesOff(&b.iconMesh, 6);
        PropertiesOn(&b.iconMesh, 0x20c0000);
        for (meshid* h : {&b.clockMesh, &b.barMesh}) {
            PropertiesOff(h, 15);
            PropertiesOn(h, 0x20c0000);
        }
        SetFrame(&b.clockMesh, 15);
        HideObj(&b.clockMesh);
        HideObj(&b.barMesh);
        CreateLightAmbient(SZINTYPE(0x808080), &b.iconMesh, &b.buttonLight);
    }

    if (felallasValasztas) {
        felallastexture = loadtexture("final2x.bmp", 0);
        for (int i = 0; i < 10; ++i) {
            fegyverpaneltipus& b = fegyverPanelek[i];
            XVMStruct& formationMaterial = scene->formationMaterials[i];
            meshid sub;
            // Cleared first, so that a button skipped by one of the checks below has no material
            // for unloadgfx to put back.
            b.savedMaterial = nullptr;
            if (!GetSubMeshid(&b.iconMesh, &sub, 0)) continue;
            XVMStruct* m = nullptr;
            GetMaterialp(&sub, &m);
            if (!m) continue;
            // The original material is remembered and a copy with the formation texture takes its
            // place, which leaves the loaded icon's own material unchanged for its return in
            // unloadgfx.
            b.savedMaterial = m;
            formationMaterial = *m;
            formationMaterial.texture = felallastexture;
            formationMaterial.owned = 0;
            SetMaterial(&sub, &formationMaterial);
        }
    } else {
        // Without this, unloadgfx could put back a material pointer that does not belong to these
        // icons.
        for (fegyverpaneltipus& b : fegyverPanelek) b.savedMaterial = nullptr;
    }

    forgaspontCel[0] = kameraForgaspont.x, forgaspontCel[1] = kameraForgaspont.y, forgaspontCel[2] = kameraForgaspont.z;
    PONTTYPE c;
    if (bolygoTulaj != -1) {
        targetYaw = PI_F;
    } else if (getcsoportcenter(jatekos, &c)) {
        c.x = 0;
        c.z = -c.z;
        PONTTYPE n;
        spwnormalizevektor(&c, &n);
        // asin covers only half a turn, so the sign of z chooses the half. A centre with y = 0 and
        // z = 5 becomes (0, 0, -1) and gives yaw 0; z = -5 gives pi. With y = 3 and z = 4, n.y is
        // 0.6 and the yaw about 0.64.
        targetYaw = n.z < 0 ? std::asin(n.y) : PI_F - std::asin(n.y);
    } else {
        targetYaw = 0;
    }

    spwradarcounter = 0;
    kisinfomeshid = meshid();
    kisinfoobject = nullptr;
    // The info model's state is cleared before selectkisinfourhajo runs, so that its choice starts
    // from nothing and is not wiped afterwards.
    elozokisinfotipus = kisinfotipus = -1;
    selectkisinfourhajo();
    // Without a player side in 0 to 18 there is no oldalak entry to read, so 50 is used.
    gfxvadaszdefendattack = jatekos >= 0 && jatekos <= 18 ? oldalak[jatekos].vadaszMod : 50;
    spihanysajathajo = spihanyellensegeshajo = spihanyegyebhajo = 0;
    spihanysajatvadasz = spihanyellensegesvadasz = spihanyegyebvadasz = 0;
    spisajatfirepower = spiellensegesfirepower = spiegyebfirepower = 0;
    visszaallitasidoszorzo = 1.0f;
    initkamera = true;
    SPWRetreatWindow = false;
    nagyInfoMod = 0;
    infoFade = 0;
    infoelmegy = -1.0f;
    heightMode = false;
}

// Takes the build apart in dependency order: lights and borrowed materials first, then models and
// particles, then the scene children. It depends on latszik alone, not on aktiv, and does nothing
// when no battle is shown.
void SpwC::unloadgfx() {
    if (!latszik) return;
    lovedekfreesound();
    const PONTTYPE v = eltolasVektor();
    const PONTTYPE vissza = {-v.x, -v.y, -v.z, 0};
    sceneeltol(&vissza);
    for (float& e : starmapeltolas) e = 0;
    if (scene_slot(&kisinfomeshid)) RemoveFromScene(&kisinfomeshid);
    kisinfomeshid = meshid();
    if (kisinfoobject) FreeXVB(kisinfoobject, false);
    kisinfoobject = nullptr;
    elozokisinfotipus = -1;
    for (fegyverpaneltipus& b : fegyverPanelek) {
        RemoveLight(&b.buttonLight);
        if (b.savedMaterial) {
            meshid sub;
            // The icon must still be in the scene for its submesh to be found, so the original
            // material goes back here, well before the icons are removed near the end.
            if (GetSubMeshid(&b.iconMesh, &sub, 0)) SetMaterial(&sub, b.savedMaterial);
            b.savedMaterial = nullptr;
        }
    }
    for (int i = 0; i < shipSlots(); ++i) {
        urhajotipus& h = urhajok[i];
        if (scene_slot(&h.lightid.mesh)) RemoveLight(&h.lightid);
        h.lightid = lightid();
        // The handle is only cleared: the ship meshes hang under shipContainer, whose own mesh is
        // taken out further down.
        h.meshid = meshid();
        kivesz(h.plate);
    }
    for (XVBStruct*& m : fighterMeshes) {
        if (m) FreeXVB(m, false);
        m = nullptr;
    }
    // The emitters borrowed the models just freed, so they are emptied at once.
    for (PARTICLESTYPE& e : scene->fighterEmitters) e = {};
    // Shapes that share a model free it once.
    for (int r = 0; r < 40; ++r)
        for (int q = 0; q < r; ++q)
            if (fegyveralakok[r].xvb && fegyveralakok[r].xvb == fegyveralakok[q].xvb) fegyveralakok[r].xvb = nullptr;
    // After the pass above, a shared model is held by its lowest-numbered shape alone: if shapes
    // 2, 5 and 7 had the same one, only 2 still has it, and it is freed once.
    for (int r = 0; r < 40; ++r) {
        alaktipus& a = fegyveralakok[r];
        if (a.xvb) FreeXVB(a.xvb, false);
        a.xvb = nullptr;
        // The emitter child was given this shape's particle record, so it leaves the scene before
        // the array is deleted.
        kivesz(a.emitter);
        delete[] fegyveralakEmitterek[r].particles;
        fegyveralakEmitterek[r] = {};
    }
    // The children of this build leave the scene now, so that a rebuild (fleets joining a shown battle) does not
    // leave the first build's models behind, and nothing in the galaxy scene points into the battle any more.
    for (meshid* h : {&planetMesh, &cloudMesh1, &cloudMesh2, &shipContainerMesh, &effectEmitter, &lineBox, &spareBox,
                      &radarBox, &heightPlates[0], &heightPlates[1]})
        kivesz(*h);
    for (meshid& h : fighterBoxes) kivesz(h);
    for (karikatipus& k : karikak) kivesz(k.mesh);
    for (darabtipus& d : darabok) {
        kivesz(d.mesh);
        d.ido = 0;
    }
    for (fegyverpaneltipus& b : fegyverPanelek)
        for (meshid* h : {&b.iconMesh, &b.clockMesh, &b.barMesh}) kivesz(*h);
    // Until initgfx creates a new container, loadurhajogfx adds no ship to the scene.
    shipContainer = nullptr;
    SetParticle(&Starmap_gombmesh2, nullptr, 0);
    SetLinePointer(nullptr, 0);
    restorestarmapparticles();
    // Cleared once the teardown is done; from here initgfx may build again.
    latszik = false;
    spacewarelfade = 0;
}
