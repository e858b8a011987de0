// Construction scaffolds and the finishing of buildings. See colony_scaffolds.h.
#include "sources_base/colony/colony_scaffolds.h"

#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_buildings3d.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/draw3d/3drout.h"
#include "sources_base/draw3d/particles.h"
#include "sources_base/draw3d/shadow.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Keeps one scaffold piece per footprint cell of a building under construction, found again by
// slot and cell. AddAllvanyok picks each cell's model from the construction level and the type's
// height profile, and ModifyAllvany swaps the model in the scene. When EpuletFelepult reports a
// building finished, DoljLe only flags its pieces; Refresh then tips, fades and deletes them over
// many calls. Init has to load the models before pieces are put up, and building data is looked up
// on AktPlanet.
float allvanypoziciok[60];
const float allvanymeretszorzo[10] = {0.55f, 1.62f, 2.75f, 3.8f, 5.0f, 6.0f, 7.0f, 8.5f, 9.6f, 10.5f};
EpuletAllvanyok allvany;

namespace {

// The scaffold heights start as the building table's scaffold offsets (the pieces stand on the ground, the hub's
// lower).
void colony_scaffolds_reset() {
    for (int t = 0; t < 60; ++t) allvanypoziciok[t] = Building[t].scaffoldOffset;
    allvany.DeInit();
    std::fill(std::begin(allvany.models), std::end(allvany.models), nullptr);
    allvany.ledolo = 0;
}

QTV_AT_START(colony_scaffolds_reset());
QTV_AT_START(Legacy_RegisterReset(colony_scaffolds_reset));

constexpr uint32_t ALLVANY_PROP = 512;

} // namespace

// Slots count from 1 and the array from 0, so slot 1 is Epulet3d[0]. The pointer goes stale when
// Init3dColony allocates the array anew.
meshid* ShownBuildingModel(int planet, int slot) {
    if (planet < 1 || planet != VisiblePlanet || !Epulet3d || slot < 1 || slot > LastHanyEpuletLefoglalva)
        return nullptr;
    return &Epulet3d[slot - 1].buildingMesh;
}

// --- Pieces --------------------------------------------------------------------------------------------------------

EpuletAllvany::~EpuletAllvany() {
    // The test lets a piece with a blank handle be deleted without touching the scene, which
    // free_table relies on.
    if (scene_slot(&piecemodel)) RemoveFromScene(&piecemodel);
}

void EpuletAllvany::ModifyAllvany(XVBStruct* const* models, int slot, int size, int x, int y) {
    // A new piece has size -1, so its first call always passes. Later calls at an unchanged size
    // cost nothing and leave the cell and slot as they are.
    if (piecesize == size) return;
    const EpuletTipus* b = GrWarBuilding(AktPlanet, slot);
    if (!b || size < 0 || size > 9) return;
    cellx = x;
    celly = y;
    building = slot;
    piecesize = size;
    if (scene_slot(&piecemodel)) RemoveFromScene(&piecemodel);
    piecemodel = meshid();
    AddToScene(models[size], atlatszodolgok, 0.038f * allvanymeretszorzo[size], &piecemodel);
    PropertiesOn(&piecemodel, ALLVANY_PROP);
    Grid2Real(float(x) + 0.5f, float(y) + 0.5f, &piecex, &piecey);
    // The building's height is cut to a whole number before the type's offset is added.
    piecez = float(int(b->ez)) + allvanypoziciok[b->eTipus - 1];
    MoveObj(&piecemodel, piecez, piecex, piecey);
    // This quarter turn is the upright pose; Refresh starts from the same one when it tilts the
    // piece.
    RotateObj(&piecemodel, PI_F / 2, 0, 0);
}

// --- The set -------------------------------------------------------------------------------------------------------

EpuletAllvanyok::~EpuletAllvanyok() {
    free_table();
}

void EpuletAllvanyok::free_table() {
    // The pieces' scene went with the view that showed them: only the table is freed.
    for (EpuletAllvany* p : pieces)
        if (p) {
            // Blanking the handle first keeps the destructor from removing a model from a scene
            // that no longer exists.
            p->piecemodel = meshid();
            delete p;
        }
    std::vector<EpuletAllvany*>().swap(pieces);
    ledolo = 0;
}

void EpuletAllvanyok::Init() {
    for (int i = 0; i < 10; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "allvany%d.xvb", i + 1);
        models[i] = LoadBox(name, false);
    }
    free_table();
}

void EpuletAllvanyok::DeInit() {
    for (EpuletAllvany*& p : pieces) {
        // Unlike free_table, the handles are left intact here, so each destructor takes its model
        // out of the scene, which must still be there.
        delete p;
        p = nullptr;
    }
    std::vector<EpuletAllvany*>().swap(pieces);
    ledolo = 0;
}

// Each cell gets the smaller of the level and its profile value, held to 0 to 9: level 4 on
// profile 7 gives model 4, level 10 on profile 10 gives model 9.
void EpuletAllvanyok::AddAllvanyok(int slot, int level) {
    const EpuletTipus* b = GrWarBuilding(AktPlanet, slot);
    const BuildingTipus* kind = b ? BuildingOfType(b->eTipus) : nullptr;
    if (!kind || !kind->heightProfile) return;
    const float w = float(kind->sizeX), h = float(kind->sizeY);
    // Odd sizes shift by half a cell, x up and y down: with size 3 and centre 10 the columns are 9
    // to 11 and the rows 8 to 10. Size 4 gives 8 to 11 both ways.
    const float cx = kind->sizeX % 2 ? 0.5f : 0.0f, cy = kind->sizeY % 2 ? -0.5f : 0.0f;
    int r = 0;
    // The limits of 10 rows and 10 columns keep the index inside the 10 by 10 height profile.
    for (int y = int(b->ey - h / 2 + cy); float(y) < b->ey + h / 2 + cy && r < 10; ++y, ++r) {
        int c = 0;
        for (int x = int(b->ex - w / 2 + cx); float(x) < b->ex + w / 2 + cx && c < 10; ++x, ++c) {
            // A model the set does not have would be read past its table: the largest stands in.
            const int size = std::clamp(std::min(level, int(kind->heightProfile[c + 10 * r])), 0, 9);
            // Asked for as an index, because the call may grow the table and move its entries.
            const int place = GetFirstFreePlace(x, y, slot);
            pieces[size_t(place)]->ModifyAllvany(models, slot, size, x, y);
        }
    }
}

int EpuletAllvanyok::GetFirstFreePlace(int x, int y, int slot) {
    for (size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i] && pieces[i]->building == slot && pieces[i]->cellx == x && pieces[i]->celly == y) return int(i);
    auto free = std::find(pieces.begin(), pieces.end(), nullptr);
    if (free == pieces.end()) free = pieces.insert(pieces.end(), nullptr);
    *free = new EpuletAllvany;
    return int(free - pieces.begin());
}

void EpuletAllvanyok::DoljLe(int slot) {
    for (EpuletAllvany* p : pieces)
        if (p && p->building == slot) p->falling = 1;
    ledolo = CheckLedolo();
}

bool EpuletAllvanyok::CheckLedolo() const {
    return std::any_of(pieces.begin(), pieces.end(), [](const EpuletAllvany* p) { return p && p->falling; });
}

int EpuletAllvanyok::Count() const {
    return int(std::count_if(pieces.begin(), pieces.end(), [](const EpuletAllvany* p) { return p != nullptr; }));
}

void EpuletAllvanyok::Refresh() {
    const bool shown = ViewerSeesPlanetSurface(AktPlanet);
    for (EpuletAllvany*& p : pieces) {
        if (!p) continue;
        if (shown)
            UnhideObj(&p->piecemodel);
        else
            HideObj(&p->piecemodel);
        if (!p->falling) continue;
        // The first refresh of a fall only fixes the axis and a random delay, so that the pieces
        // do not all tip at once.
        if (!p->fallstarted) {
            float bx = p->piecex, by = p->piecey;
            if (const EpuletTipus* b = GrWarBuilding(AktPlanet, p->building))
                Grid2Real(float(int(b->ex)), float(int(b->ey)), &bx, &by);
            const float dx = bx - p->piecex, dy = by - p->piecey;
            float len = std::sqrt(dx * dx + dy * dy);
            // A piece exactly on the centre, or one whose building is not found, has no direction;
            // length 1 avoids dividing by zero.
            if (len == 0) len = 1;
            // The axis is horizontal and at right angles to the line to the centre: (3, 4) gives
            // (0, 0.8, -0.6).
            p->fallaxis[0] = 0;
            p->fallaxis[1] = dy / len;
            p->fallaxis[2] = -dx / len;
            p->fallangle = 0;
            p->fallstarted = 1;
            p->falldelay = presentation_random(30);
            continue;
        }
        if (p->falldelay > 0) {
            --p->falldelay;
            continue;
        }
        // The fall angle is the total, not a step, so the pose is rebuilt from upright each time.
        RotateObj(&p->piecemodel, PI_F / 2, 0, 0);
        PONTTYPE axis{p->fallaxis[0], p->fallaxis[1], p->fallaxis[2], 0};
        RotateObj2(&p->piecemodel, &axis, p->fallangle);
        // The piece stays opaque up to 45 degrees, is a third transparent at 60 and gone at 90.
        const float tilt = -p->fallangle * 180 / PI_F;
        SetObjTransparency(&p->piecemodel, tilt < 45 ? 0.0f : (tilt - 45) / 45);
        // The angle moves before the speed grows, so the first step is zero; the sums 0.005,
        // 0.015, 0.03 pass pi/2 on the 26th moving refresh.
        p->fallangle -= p->fallspeed;
        p->fallspeed += 0.005f;
        if (p->fallangle <= -PI_F / 2) {
            delete p;
            // The entry stays as a null place that GetFirstFreePlace hands out again.
            p = nullptr;
        }
    }
    ledolo = CheckLedolo();
}

// --- Finished buildings --------------------------------------------------------------------------------------------

void EpuletFelepult(int slot, int planet) {
    if (planet < 1 || planet > 200) return;
    WF& field = Warfare[planet - 1];
    // The battlefield is told for every valid planet; only the visible part below depends on the
    // view being shown.
    field.BuildingBuilt(slot);
    if (!field.Shown()) return;
    allvany.DoljLe(slot);
    meshid* model = ShownBuildingModel(planet, slot);
    const BoxType* held = model ? scene_slot(model) : nullptr;
    if (!held) return;
    PropertiesOff(model, 64);
    if (OptionsKellArnyek && lehetarnyek) PropertiesOn(model, PROP_CASTSHADOW);
    TreatBuildingGlass(held->mesh);
    TreatBuildingShadowParts(held->mesh);
    ujrakellszamolniashadowmapet = true;
    PropertiesOn(model, 0x10000000);
}
