// The battlefield in the colony scene: the chassis and turret tables, the shared textures, template models and
// particle descriptors of the shown battlefield, the objects of its projectiles and fighters, and the assembly of
// each unit's objects. See grwar.h.
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/grwar_scene.h"

#include "sources_base/colony/colony_scene.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <tuple>

// Turns the state of a battlefield into objects of the colony scene. WF::LoadMesh loads the shared
// textures and template models first; the Give functions and WF_Tank::LoadMesh then clone those
// templates, so they depend on it having run. A unit's own chassis and turret are picked through
// the tables below, whose rows are tied to chassis numbers and invention numbers by the small
// lookup functions. Model folders are global state: code that switches them for a load sets them
// back to the colony's afterwards. TF_INSCENE records that a unit has been assembled, and
// RemoveTankMesh relies on it.
const TankModelRow TankAlap[5] = {
    {"kerekes.xvb", 3}, {"kozepes.xvb", 3}, {"lebego.xvb", 3}, {"lanctalp.xvb", 3}, {"aknarako.xvb", 3}};
// Indexed by chassis like TankAlap; GrWarChassisFactor divides by 51200 to get the scale given to
// the scene.
const float TankMeret[5] = {1.0f, 0.18f, 0.7f, 1.6f, 0.35f};
const float TankPivotAdder[5] = {7.0f, 8.3f, 17.4f, 9.4f, 7.6f};
const float TankShadowSize[5] = {39, 47, 47, 49, 44};
const float TankShadowTransl[5] = {2, 2, 2, 2, 2};
// The number filled in is the unit's side, capped at 10 by WF_Tank::LoadMesh, so these strings
// must keep exactly one %d.
const char* const TankBor[5] = {"tankok/kerekes%d.bmp", "tankok/kozep%d.bmp", "tankok/lebeg%d.bmp",
                                "tankok/lanc%d.bmp", "tankok/aknarak%d.bmp"};

// The row order is fixed by the lookups: 0 to 8 are the tank turrets of inventions 161 to 169, 9
// to 16 the building turrets of inventions 161 to 168, 17 and 18 the two pods. Inserting a row
// shifts the models of those after it.
const TankModelRow TankTorony[19] = {
    {"gepagyuv0.xvb", 3},   {"konnyuv0.xvb", 3},       {"laseragyu.xvb", 3}, {"nehez.xvb", 3},
    {"megav0.xvb", 3},      {"raketas1.xvb", 3},       {"raketas2.xvb", 3},  {"fagyaszto.xvb", 3},
    {"mani.xvb", 3},        {"a1v0+.xvb", 3},          {"a2v0+.xvb", 3},     {"a3v0+.xvb", 3},
    {"a4v0+.xvb", 3},       {"fr1v2+.xvb", 3},         {"fr1v2+.xvb", 3},    {"fr3v2+.xvb", 3},
    {"fr4v2++.xvb", 3},     {"airstrikepod.xvb", 3},   {"laserstrikepod.xvb", 3}};

// Covers turret rows 0 to 8 and is the same for each chassis; the pods in rows 17 and 18 get their
// sizes in GrWarTankTurretFactor.
#define GRWAR_TURRET_SIZES {0.132f, 0.07f, 0.162f, 0.144f, 0.2f, 0.126f, 0.16f, 0.1f, 0.108f}
const float TankToronySize[5][9] = {GRWAR_TURRET_SIZES, GRWAR_TURRET_SIZES, GRWAR_TURRET_SIZES, GRWAR_TURRET_SIZES,
                                    GRWAR_TURRET_SIZES};
#undef GRWAR_TURRET_SIZES
// Indexed by invention - 161, not by the row in TankTorony.
const float TankToronyMeret[8] = {0.2f, 0.2f, 0.2f, 0.2f, 6.0f, 3.5f, 0.5f, 0.4f};

void GrWarSetModelFolders(int code) {
    static const char* const folders[4][2] = {{"vector/starmap/transfer/", "textures/starmap/transfer/"},
                                              {"vector/spacewar/", "textures/spacewar/"},
                                              {"vector/talalmanyok/", "textures/talalmanyok/"},
                                              {"vector/colony/", "textures/colony/"}};
    // An unknown code leaves the folders as they were.
    if (code < 0 || code > 3) return;
    std::snprintf(VectorDir, sizeof VectorDir, "%s", folders[code][0]);
    std::snprintf(TextureDir, sizeof TextureDir, "%s", folders[code][1]);
}

int GrWarTankTurretRow(int owner, int design) {
    // Designs count from 1 up to and including OsszHanyTerv; the null test on Tervek[owner] must
    // come before the design is read. A result of -1 means no turret model.
    if (owner < 1 || owner > 18 || !Tervek[owner] || design < 1 || design > OsszHanyTerv[owner]) return -1;
    const TervTipus& t = Tervek[owner][design];
    // Entry 1 decides the turret when it is filled; entry 2 counts only when entry 1 is zero.
    const int first = t.tPodTalalmany[1] ? t.tPodTalalmany[1] : t.tPodTalalmany[2];
    // With both entries empty the unit still shows a turret, the same row as invention 156.
    if (!first) return 17;
    if (first == 156) return 17;
    if (first == 157) return 18;
    // Only the turret weapons have rows; any other invention shows no turret.
    return first >= 161 && first <= 169 ? first - 161 : -1;
}

// Building turrets follow the nine tank rows: invention 161 gives row 9 and 168 gives row 16.
int GrWarBuildingTurretRow(int invention) { return invention >= 161 && invention <= 168 ? invention - 152 : -1; }

const char* TankToronyModelNev(int i) { return i >= 0 && i < 19 ? TankTorony[i].name : nullptr; }

float GrWarChassisFactor(int chassis) { return chassis >= 0 && chassis <= 4 ? TankMeret[chassis] / 51200 : 0; }

// The chassis is checked before the pods, so a bad chassis gives 0 for them too, although their
// sizes do not depend on it.
float GrWarTankTurretFactor(int chassis, int row) {
    if (chassis < 0 || chassis > 4) return 0;
    if (row == 17) return 0.2f / 10240;
    if (row == 18) return 0.9f / 10240;
    return row >= 0 && row <= 8 ? TankToronySize[chassis][row] / 10240 : 0;
}

float GrWarBuildingTurretFactor(int invention) {
    return invention >= 161 && invention <= 168 ? TankToronyMeret[invention - 161] / 10240 : 0;
}

namespace {

// An ambient light's colour of grey v.
uint32_t grwar_models_grey(uint32_t v) { return v | v << 8 | v << 16; }

void grwar_models_base_rotation(meshid* h) { RotateObj(h, 0, std::numbers::pi_v<float> / 2, 0); }

// A new object of a template model (each object its own instance of the cached model).
void grwar_models_add(XVBStruct* model, XVBStruct* container, float size, meshid* h) {
    *h = meshid{};
    // A null template leaves the handle cleared and adds nothing; callers still go on to set
    // properties on that handle.
    if (model) AddToScene(ClonePointer(model), container, size, h);
}

// The see-through effect objects: no blending (added), no shading, no depth writes.
void grwar_models_additive(meshid* h) { PropertiesOff(h, 0x8 | 0x1 | 0x4); }

} // namespace

// --- Shared resources --------------------------------------------------------------------------------------------

void GrWarDropModel(meshid* model) {
    // A handle without a scene slot has nothing to remove and is passed over.
    if (scene_slot(model)) RemoveFromScene(model);
}

// Goes from textures to templates to objects, because the objects at the end are clones of the
// templates. It sets no model folders itself, so the ones in force on entry apply.
void WF::LoadMesh() {
    AddNullBox(atlatszodolgok, &particleObject);
    scene->sparkParticles = PARTICLESTYPE{};
    scene->sparkParticles.texture = loadtexture("star.bmp", 0);
    scene->sparks.texture = loadtexture("rcloud.bmp", 0);
    scene->smoke.texture = loadtexture("rcloud.bmp", 0);
    scene->buildingfx.texture = loadtexture("flare.bmp", 0);
    // Planets count from 1, so planet 1 uses LandingZones[0].
    if (planet >= 1 && planet <= 200) LandingZones[planet - 1].LoadMesh();
    scene->cloudParticleArray.clear();
    scene->cloudParticles = PARTICLESTYPE{};
    // Shares the sparks' texture, which therefore has to be loaded before this point.
    scene->cloudParticles.texture = scene->sparks.texture;
    scene->explosionParticleArray.clear();
    scene->explosionParticles = PARTICLESTYPE{};
    scene->explosionParticles.texture = loadanimtexture("robbanas.bmp", 25);
    static const char* const shadows[5] = {"kerekes.bmp", "kozepes.bmp", "lebego.bmp", "mega.bmp", "aknarako.bmp"};
    for (int i = 0; i < 5; ++i) shadowTextures[i] = loadtexture(shadows[i], 0);
    friendTexture = loadtexture("friend.bmp", 0);
    enemyTexture = loadtexture("enemy.bmp", 0);
    arrowTexture = loadtexture("nyilak.bmp", 0);
    buildingMarkTexture = loadtexture("epuletkij.bmp", 0);
    buildingBaseTexture = loadtexture("hazalap.bmp", 0);
    lensFlareTextures[0] = loadtexture("lens/flare.bmp", 0);
    // Slot 0 already holds the flare; slots 1 to 7 take sec1.bmp to sec7.bmp.
    for (int i = 1; i < 8; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "lens/sec%d.bmp", i);
        lensFlareTextures[i] = loadtexture(name, 0);
    }
    buildingScorchTexture = loadtexture("epuletkosz.bmp", 0);
    scorchTexture = loadtexture("tankkosz.bmp", 0);
    SetParticle(&particleObject, scene->particleDescriptors, 3);
    SetRenderOther(&particleObject, DrawParticles, 0);
    for (PARTICLESTYPE& d : scene->particleDescriptors) d.blend = 100.0f;

    // From here down to the transporter the models are only templates; nothing appears in the
    // scene until one is cloned.
    rocketMesh = LoadBox("rocket.xvb", false);
    laserMesh = LoadBox("laser.xvb", false);
    paralyzerMesh = LoadBox("paralyze.xvb", false);
    // File numbers start at 1 and slots at 0. GiveLaserObject draws from slots 3 and 4.
    for (int i = 0; i < 5; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "biglaser%d.xvb", i + 1);
        bigLaserMeshes[i] = LoadBox(name, false);
    }
    fighterMesh = LoadBox("vad.xvb", false);
    manipulatorMesh = LoadBox("manipulator.xvb", false);
    lightShotMesh = LoadBox("lightshot.xvb", false);
    heavyShotMesh = LoadBox("heavyshot.xvb", false);
    megaShotMesh = LoadBox("megashot.xvb", false);
    for (int i = 0; i < 3; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "repesz%d.xvb", i + 1);
        fragmentMeshes[i] = LoadBox(name, false);
    }
    cageMesh = LoadBox("racs2.xvb", false);
    mineMesh = LoadBox("akna.xvb", false);
    haloMesh = LoadBox("manipulated.xvb", false);
    transporterMesh = LoadBox("hordozo.xvb", false);

    // Each fighter gets its object up front and hidden, so its handle is ready before the fighter
    // is shown.
    for (WF_Fighter& f : fighters) {
        grwar_models_add(fighterMesh, mainxvb4, 0.06f, &f.model);
        HideObj(&f.model);
    }
    // Projectiles that already exist when the models are loaded have no object yet; empty entries
    // of the lists are skipped.
    for (WF_Rocket* r : rockets)
        if (r) GiveRocketObject(r);
    for (WF_Laser* l : lasers)
        if (l) GiveLaserObject(l);
    for (WF_Laser* l : repeszek)
        if (l) GiveLaserObject(l);
    for (WF_Paralyzer* p : paralyzers)
        if (p) GiveParalyzerObject(p);
}

void WF::GiveRocketObject(WF_Rocket* r) { grwar_models_add(rocketMesh, mainxvb4, 0.01f, &r->model); }

void WF::GiveLaserObject(WF_Laser* l) {
    // The kind selects model, container, size and drawing properties together. Kinds 0 to 6 go
    // into atlatszodolgok, kind 7 into mainxvb4.
    switch (l->kind) {
    case 0:
        grwar_models_add(laserMesh, atlatszodolgok, 0.06f, &l->model);
        grwar_models_additive(&l->model);
        break;
    case 1:
    case 2:
        // Picks slot 3 or 4 at random; kind 1 is drawn ten times the size of kind 2.
        grwar_models_add(bigLaserMeshes[3 + presentation_random(2)], atlatszodolgok, l->kind == 1 ? 0.5f : 0.05f,
                         &l->model);
        grwar_models_additive(&l->model);
        break;
    case 3:
        grwar_models_add(manipulatorMesh, atlatszodolgok, 0.015f, &l->model);
        break;
    case 4:
    case 5:
    case 6: {
        // Kinds 4, 5 and 6 map to entries 0, 1 and 2, so this order must match the case labels.
        XVBStruct* const shots[3] = {lightShotMesh, heavyShotMesh, megaShotMesh};
        grwar_models_add(shots[l->kind - 4], atlatszodolgok, 0.012f, &l->model);
        grwar_models_additive(&l->model);
        PropertiesOn(&l->model, 0x20);
        break;
    }
    case 7:
        // One of three fragment models at scale 0.005 or 0.01, which varies the look of the
        // pieces.
        grwar_models_add(fragmentMeshes[presentation_random(3)], mainxvb4,
                         0.005f + 0.005f * float(presentation_random(2)), &l->model);
        break;
    default:
        // An unknown kind gets a cleared handle, so it does not keep one from earlier use.
        l->model = meshid{};
    }
}

void WF::GiveParalyzerObject(WF_Paralyzer* p) {
    grwar_models_add(paralyzerMesh, mainxvb4, 0.015f, &p->model);
    PropertiesOff(&p->model, 0x8 | 0x1 | 0x4 | 0x20);
}

void WF::RemoveTankMesh() {
    for (int s = 0; s < hanytank; ++s) {
        WF_Tank* t = Unit(s);
        // Units never assembled are skipped, and clearing the flag below makes a second call pass
        // over those already removed.
        if (!t || !(t->tankflags & TF_INSCENE)) continue;
        // A building turret has no chassis object of its own, so only its turret is taken out.
        if (!(t->tankflags & TF_TURRET) && scene_slot(&t->chassismodel)) RemoveFromScene(&t->chassismodel);
        if (t->turretshown && scene_slot(&t->turretmodel)) RemoveFromScene(&t->turretmodel);
        t->tankflags &= ~TF_INSCENE;
    }
}

// --- A unit's objects --------------------------------------------------------------------------------------------

void WF_Tank::LoadMesh() {
    // Warfare is indexed by planet - 1, so a unit without a valid planet returns here with its
    // flags untouched. After this a unit takes one of three ways: mine, tank, or building turret.
    if (planet < 1 || planet > 200) return;
    WF& field = Warfare[planet - 1];
    if (tankflags & TF_MINE) {
        grwar_models_add(field.mineMesh, mainxvb4, 0.0066f, &chassismodel);
        PropertiesOn(&chassismodel, 0x2000);
        MoveObj(&chassismodel, 0, 0, 0);
        grwar_models_base_rotation(&chassismodel);
        // The scene's vertex list of the mine alone sets it on the ground.
        PropertiesOn(&chassismodel, 0x400);
        dumpvertexlist();
        PropertiesOff(&chassismodel, 0x400);
        // The battle placed the mine on its cell already (the same point); the height found here is the drawn one
        // only, since only a watching peer finds it.
        float x, y;
        // Half a cell is added to reach the cell's centre: gridx 20 becomes 20.5.
        Grid2Real(float(gridx) + 0.5f, float(gridy) + 0.5f, &x, &y);
        // MoveObj takes the height first and then x and y, as it does for worldz, worldx, worldy
        // further down.
        MoveObj(&chassismodel, getbottomvertex(x, y, AktPlanet - 1) - 5, x, y);
    } else if (!(tankflags & TF_TURRET)) {
        // An unknown chassis gets no chassis object, but index 0 stands in for the folder and the
        // turret scale so that the tables are not read out of range; the turret, markers and
        // transporter are still built.
        const bool known = melyikalap >= 0 && melyikalap <= 4;
        const int c = known ? melyikalap : 0;
        GrWarSetModelFolders(TankAlap[c].folder);
        chassismodel = meshid{};
        if (known) {
            AddToSceneGenesis(LoadUjBox(TankAlap[c].name, false), mainxvb4, GrWarChassisFactor(c), &chassismodel);
            PropertiesOn(&chassismodel, 0x2000);
            meshid skin;
            // The skin replaces the texture of submesh 0 only. Chassis 0 of side 3 takes
            // tankok/kerekes3.bmp, and sides above 10 share number 10.
            if (GetSubMeshid(&chassismodel, &skin, 0)) {
                char name[64];
                std::snprintf(name, sizeof name, TankBor[c], std::min(side, 10));
                ChangeTexture(&skin, loadtexture(name, 1));
            }
        }
        MoveObj(&chassismodel, 0, 0, 0);
        grwar_models_base_rotation(&chassismodel);
        MoveObj(&chassismodel, worldz, worldx, worldy);
        GrWarSetModelFolders(3);
        // The unit stands where the battle set it; placing it on the ground again here would change its matrices,
        // speed and point on the watching peer alone.
        CreateLightAmbient(grwar_models_grey(75), &chassismodel, &light);
        turretmodel = meshid{};
        if (turretshown) {
            // Designs belong to the side that made them, so a unit that has changed sides looks
            // its turret up under origside, while its skin follows side.
            const int r = GrWarTankTurretRow(origside, terv);
            if (r >= 0) {
                GrWarSetModelFolders(TankTorony[r].folder);
                AddToSceneGenesis(LoadBox(TankTorony[r].name, false), mainxvb4, GrWarTankTurretFactor(c, r),
                                  &turretmodel);
                if (r >= 17) PropertiesOn(&turretmodel, 0x20);
                PropertiesOn(&turretmodel, 0x2000);
                // Grey 75 is 0x4B4B4B, the value the chassis gets as well; building turrets get
                // 25, or 0x191919.
                CreateLightAmbient(grwar_models_grey(75), &turretmodel, &light);
                grwar_models_base_rotation(&turretmodel);
                // Unlike the chassis, the turret is not moved to the world point here but to a
                // small offset, 25 long and opposite to (cos, sin) of the heading: heading 0 gives
                // -25 in the second coordinate and 0 in the third.
                MoveObj(&turretmodel, -10, -25 * std::cos(heading), -25 * std::sin(heading));
                GrWarSetModelFolders(3);
            }
        }
        // Half transparency is given only when the local player's side holds the unit; on other
        // players' screens the hologram looks like a solid unit.
        if ((tankflags & TF_HOLOGRAM) && side == EN) {
            SetObjTransparency(&turretmodel, 0.5f);
            SetObjTransparency(&chassismodel, 0.5f);
        }
        // The tuples carry pointers to the unit's handles, so the loop fills the members
        // themselves even though the bindings are copies. Both markers are built now and hidden.
        for (auto [model, handle, size] : {std::tuple{field.cageMesh, &paralysedmarker, 0.06f},
                                           std::tuple{field.haloMesh, &manipulatedmarker, 0.04f}}) {
            grwar_models_add(model, atlatszodolgok, size, handle);
            PropertiesOff(handle, 0x8 | 0x4 | 0x20 | 0x1);
            grwar_models_base_rotation(handle);
            MoveObj(handle, -5, 0, 0);
            HideObj(handle);
        }
        // Each tank gets its transporter object at once; it is kept away from the field by a
        // height of -200 rather than by hiding it.
        grwar_models_add(field.transporterMesh, mainxvb4, GrWarTransporterSize, &transporter.model);
        grwar_models_base_rotation(&transporter.model);
        MoveObj(&transporter.model, -200, 0, 0);
    } else if (turretshown) {
        // For a building turret terv is the invention number itself, not the index of a design as
        // it is for a tank.
        const int r = GrWarBuildingTurretRow(terv);
        turretmodel = meshid{};
        if (r >= 0) {
            // The folders are not switched here, so the load uses those in force; rows 9 to 16 all
            // carry folder code 3.
            AddToSceneGenesis(LoadBox(TankTorony[r].name, false), mainxvb4, GrWarBuildingTurretFactor(terv),
                              &turretmodel);
            CreateLightAmbient(grwar_models_grey(25), &turretmodel, &light);
            PropertiesOn(&turretmodel, 0x2000);
            grwar_models_base_rotation(&turretmodel);
            // With no chassis beneath it, the turret is moved straight to the unit's world point.
            MoveObj(&turretmodel, worldz, worldx, worldy);
        }
    }
    // Set for all three kinds, even when no model was found. TF_INSCENE lets RemoveTankMesh find
    // the unit, and TF_HIDDEN keeps the pointer from picking it until the flag is cleared.
    tankflags |= TF_INSCENE | TF_HIDDEN | TF_HEADING;
}
