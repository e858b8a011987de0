// The buildings of the colony view in 3D; see the header.
#include "sources_base/colony/colony_buildings3d.h"

#include "sources_base/colony/building_ground.h"
#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_alloc.h"
#include "sources_base/colony/colony_effects.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_show.h"
#include "sources_base/colony/colony_sounds.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/shadow.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"

#include <algorithm>
#include <cstdio>
#include <numbers>

// The scene records of the shown planet's buildings. Slot 1 is at index 0 here, while Epuletek is
// indexed by the slot itself. The array and LastHanyEpuletLefoglalva have to change together,
// since the range check relies on that length.
Epulet3dTipus* Epulet3d = nullptr;
int32_t LastHanyEpuletLefoglalva = 0;
bool ujrakellszamolniashadowmapet = false;

namespace {

QTV_AT_START(Legacy_RegisterReset([] {
    // The array belongs to the screen's exit; a reset between tests forgets it the same way.
    delete[] Epulet3d;
    Epulet3d = nullptr;
    LastHanyEpuletLefoglalva = 0;
    ujrakellszamolniashadowmapet = false;
}));

constexpr float HALF_PI_BUILDINGS3D = std::numbers::pi_v<float> / 2;

meshid child_buildings3d(XVBStruct* container, int index) {
    meshid h;
    h.xvbp = container;
    h.mb = index;
    return h;
}

// Calls f with the handle of every child of every container of the model's detail chain whose name holds the text.
template <class F>
void each_part_buildings3d(XVBStruct* model, const char* text, F f) {
    // The step limit ends the walk even if the chain reaches neither null nor a plain mesh. Each
    // search resumes at i + 1, so a match is handled once per container; with a null model f is
    // not called.
    int steps = 0;
    for (XVBStruct* c = model; c && !XvIsMesh(c) && steps < XV_MAX_DETAIL_STEPS; c = getnextmeshpointer(c), ++steps)
        for (int i = findboxxvb2(text, c, 0); i >= 0; i = findboxxvb2(text, c, i + 1)) {
            meshid h = child_buildings3d(c, i);
            f(h);
        }
}

bool shadows_on_buildings3d() { return OptionsKellArnyek && lehetarnyek; }

// The record of slot (from 1), null outside the array.
Epulet3dTipus* record_buildings3d(int slot) {
    return Epulet3d && slot >= 1 && slot <= LastHanyEpuletLefoglalva ? &Epulet3d[slot - 1] : nullptr;
}

// Makes room for slot and for every slot the planet has; the records kept keep their handles.
void grow_buildings3d(int slot) {
    const int planetSlots = AktPlanet >= 1 && AktPlanet <= 200 ? HanyEpuletLefoglalva[AktPlanet] : 0;
    const int wanted = std::max(planetSlots, slot);
    if (wanted <= LastHanyEpuletLefoglalva && Epulet3d) return;
    // With 12 planet slots and slot 13 the array gets 13 records, and those not copied over start
    // value-initialised. Growing moves the records, so a pointer taken earlier is dead afterwards.
    auto* grown = new Epulet3dTipus[size_t(wanted)]();
    if (Epulet3d) std::copy(Epulet3d, Epulet3d + LastHanyEpuletLefoglalva, grown);
    delete[] Epulet3d;
    Epulet3d = grown;
    LastHanyEpuletLefoglalva = wanted;
}

// Turns the model upright at the origin and collects its world vertices alone.
void collect_vertices_buildings3d(meshid* model, int type, bool alphaTested) {
    MoveObj(model, 0, 0, 0);
    RotateObj(model, 0, HALF_PI_BUILDINGS3D, 0);
    // 0x400 is on only around dumpvertexlist, which limits the list to this model. The changes for
    // type 10 stay on the model, and 0x200 is reached only from Init3dBuilding, which passes true.
    PropertiesOn(model, 0x400);
    if (type == 10) {
        PropertiesOn(model, 0x100);
        PropertiesOff(model, 0x1);
        if (alphaTested) PropertiesOn(model, 0x200);
    }
    dumpvertexlist();
    PropertiesOff(model, 0x400);
}

// The ground point over the footprint's centre and the model's contact with the ground there. The contact only
// places the model: the building's height `ez` is the ground's (building_ground.h), the same on every peer whether
// it shows the planet or not.
void ground_buildings3d(const EpuletTipus& e, const BuildingTipus& type, float* x, float* z, float* contact) {
    // getbottomvertex is given no model, so this has to follow collect_vertices_buildings3d. It
    // takes the planet counted from 0.
    BuildingFootprintCentre(e, type, x, z);
    *contact = getbottomvertex(*x, *z, AktPlanet - 1);
}

void add_model_buildings3d(const BuildingTipus& type, meshid* handle) {
    AddToSceneGenesis(LoadMaxLevelBox(type.meshName, true), mainxvb4, type.meshSize / 1024 / 1000, handle);
    PropertiesOff(handle, 0x10000);
}

// Gives null when the handle has no scene slot; the Treat functions then find no parts and do
// nothing.
XVBStruct* held_model_buildings3d(meshid* handle) {
    BoxType* slot = scene_slot(handle);
    return slot ? slot->mesh : nullptr;
}

void remove_marker_buildings3d(meshid* marker) {
    if (scene_slot(marker)) RemoveFromScene(marker);
    *marker = meshid();
}

} // namespace

void TreatBuildingGlass(XVBStruct* model) {
    // The three name marks combine two treatments: _A_ gets transparency, _B_ the texture td, _C_
    // both. A part whose name holds more than one mark goes through each matching pass.
    each_part_buildings3d(model, "_A_", [](meshid& h) {
        SetObjTransparency(&h, 0.6f);
        PropertiesOn(&h, 0x8);
    });
    each_part_buildings3d(model, "_B_", [](meshid& h) {
        ChangeSelfTexture(&h, td);
        PropertiesOn(&h, 0xc000);
    });
    each_part_buildings3d(model, "_C_", [](meshid& h) {
        ChangeSelfTexture(&h, td);
        PropertiesOn(&h, 0xc000);
        SetObjTransparency(&h, 0.6f);
        PropertiesOn(&h, 0x8);
    });
}

void TreatBuildingShadowParts(XVBStruct* model) {
    each_part_buildings3d(model, "+r", [](meshid& h) {
        // Init3dBuilding puts 0x400000 on the model before this call; here a +r part trades it for
        // 0x800000. With shadows off, 0x400000 is left as it was.
        if (shadows_on_buildings3d()) {
            PropertiesOn(&h, 0x800000);
            PropertiesOff(&h, 0x400000);
        } else {
            PropertiesOff(&h, 0x800000);
        }
    });
}

// Unlike Build3dBuilding this does not grow the array and plays no sound. The record must already
// exist, otherwise the call ends before anything is loaded or allocated.
void Init3dBuilding(int slot, EpuletTipus* building) {
    const BuildingTipus* type = building ? BuildingOfType(building->eTipus) : nullptr;
    Epulet3dTipus* r = record_buildings3d(slot);
    if (!type || !r) return;
    meshid* model = &r->buildingMesh;
    add_model_buildings3d(*type, model);
    PropertiesOn(model, 0x2000 | 0x10000000 | 0x80);
    if (shadows_on_buildings3d()) PropertiesOn(model, 0x400000);

    XVBStruct* loaded = held_model_buildings3d(model);
    TreatBuildingGlass(loaded);
    TreatBuildingShadowParts(loaded);

    collect_vertices_buildings3d(model, building->eTipus, true);
    float x = 0, z = 0, contact = 0;
    ground_buildings3d(*building, *type, &x, &z, &contact);
    Allocate(int(building->ex), int(building->ey), type->sizeX, type->sizeY, true);
    // MoveObj takes the vertical first, and the model sits one unit below its contact height: 50
    // becomes 49. It has to be in place before SetLangPlaces, which reads world positions from it.
    MoveObj(model, contact - 1, x, z);

    SetLangPlaces(slot);
    PlaceVillam(slot - 1);
    AddBuildingSpecEffect(building, slot);
    r->scaffoldLevel = -1;
}

void Build3dBuilding(int slot, EpuletTipus* building) {
    const BuildingTipus* type = building ? BuildingOfType(building->eTipus) : nullptr;
    if (!type || slot < 1) return;
    PlaySound(&Colony_Hangok[3], false);
    // The reference below is taken only after this call, because growing replaces the array.
    grow_buildings3d(slot);
    Epulet3dTipus& r = Epulet3d[slot - 1];
    meshid* model = &r.buildingMesh;
    if (ColonyBuildingPlace && scene_slot(&tempepulet)) {
        // The model the player has been placing becomes the building: no second load, and its placement light goes.
        *model = tempepulet;
        // With this handle cleared, later work on tempepulet cannot reach the finished building.
        tempepulet = meshid();
        RemoveLight(&Tlight);
    } else {
        add_model_buildings3d(*type, model);
    }
    ColonyBuildingPlace = 0;

    // From here a freshly loaded model and one taken over from placing are handled alike. The
    // transparency set back to 0 covers whatever placing left on the second.
    collect_vertices_buildings3d(model, building->eTipus, false);
    PropertiesOff(model, 0x40);
    SetObjTransparency(model, 0);
    float x = 0, z = 0, contact = 0;
    ground_buildings3d(*building, *type, &x, &z, &contact);
    Allocate(int(building->ex), int(building->ey), type->sizeX, type->sizeY, true);
    MoveObj(model, contact - 1, x, z);

    ujrakellcsinalniazutakat = true;
    PropertiesOn(model, 0x80);
    SetLangPlaces(slot);
    // PlaceVillam takes the index from 0, its neighbours the slot from 1.
    PlaceVillam(slot - 1);
    ujrakellszamolniashadowmapet = true;
    r.scaffoldLevel = -1;
    AddBuildingSpecEffect(building, slot);
    PropertiesOn(model, 0x10000000);
}

void Remove3dBuilding(int slot, int type, int gridX, int gridY) {
    // This comes before the record check, so build mode ends even when the slot has no model to
    // remove.
    if (ColonyBuildMode && AktKep == SCREEN_COLONY && !Belep && !Atlepes) {
        ColonyBuildMode = false;
        ColonyRemoveBuilding = true;
    }
    Epulet3dTipus* r = record_buildings3d(slot);
    // Without a model nothing below is undone, the allocation included. As the handle is cleared
    // further down, a repeated call ends here and does not subtract the ring twice.
    if (!r || !static_cast<XVBStruct*>(r->buildingMesh.xvbp)) return;
    RomTarolo.Add(new Rom(AktPlanet, slot));
    r->buildingMesh = meshid();
    if (const BuildingTipus* t = BuildingOfType(type)) RemoveAllocation(gridX, gridY, t->sizeX, t->sizeY, true);
    PlaySound(&Colony_Hangok[4], false);
    // The lowest bit of pHarcbanAll holds back ujrakellcsinalniazutakat only; the shadow map flag
    // is raised either way.
    const bool groundBattle = AktPlanet >= 1 && AktPlanet <= 200 && (Bolygok[AktPlanet].pHarcbanAll & 1);
    if (!groundBattle) ujrakellcsinalniazutakat = true;
    allvany.DoljLe(slot);
    remove_marker_buildings3d(&r->markerVillam);
    remove_marker_buildings3d(&r->markerEmber);
    remove_marker_buildings3d(&r->markerKereszt);
    ujrakellszamolniashadowmapet = true;
}

void SetLangPlaces(int slot) {
    Epulet3dTipus* r = record_buildings3d(slot);
    const bool planetOk = AktPlanet >= 1 && AktPlanet <= 200 && Epuletek[AktPlanet] &&
                          slot <= HanyEpuletLefoglalva[AktPlanet];
    if (!r || !planetOk) return;
    const EpuletTipus& e = Epuletek[AktPlanet][slot];
    meshid* model = &r->buildingMesh;
    if (scene_slot(model)) meretszamol(model->xvbp, model->mb, model->mb + 1);

    float x = 0, z = 0;
    Grid2Real(e.ex, e.ey, &x, &z);
    PropertiesOn(model, 0x100000);
    static constexpr float offsets[3][2] = {{30, -25}, {-30, 30}, {-30, -30}};
    // Each flame place is where a vertical line meets the model: with the centre at (100, 200) the
    // first line stands at (130, 175). The line's ends and the result pass through globals, so
    // both ends must be set before vonalmetszes and the result copied before the next turn.
    for (int k = 0; k < 3; ++k) {
        egyenes1 = PONTTYPE{-1500, x + offsets[k][0], z + offsets[k][1], 0};
        egyenes2 = PONTTYPE{15000, x + offsets[k][0], z + offsets[k][1], 0};
        vonalmetszes();
        r->flamePlaces[k][0] = egyenesmetszespont.x;
        r->flamePlaces[k][1] = egyenesmetszespont.y;
        r->flamePlaces[k][2] = egyenesmetszespont.z;
    }
    PropertiesOff(model, 0x100000);

    // Names are tried as fust1, fust2 and so on until one is missing, so a gap in the numbers
    // hides the higher ones. The search runs even with OptionsKellSpecFX off, but then adds
    // nothing.
    for (int n = 1;; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "fust%d", n);
        meshid chimney;
        if (findmeshid(name, model, &chimney) < 0) break;
        PONTTYPE p{};
        GetObjWorldSpacePos(&chimney, &p);
        if (OptionsKellSpecFX) FustDoboz.Add(new KemenyFust(p.x, p.y, p.z, slot));
    }
}
