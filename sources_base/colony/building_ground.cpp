// Where a building stands on its planet's ground; see the header.
#include "sources_base/colony/building_ground.h"

#include "sources_base/colony/colony3d.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_buildings.h"

#include <algorithm>

namespace {

// The share of the footprint a building's block covers; the ring left free takes the roads.
constexpr float BLOCK_SHARE_BUILDING_GROUND = 0.8f;

// The middle of the footprint in grid cells.
void centre_building_ground(const EpuletTipus& e, const BuildingTipus& type, float* gx, float* gy) {
    *gx = e.ex + (type.sizeX % 2 ? 0.5f : 0.0f);
    *gy = e.ey + (type.sizeY % 2 ? -0.5f : 0.0f);
}

} // namespace

void BuildingFootprintCentre(const EpuletTipus& e, const BuildingTipus& type, float* x, float* y) {
    float gx, gy;
    centre_building_ground(e, type, &gx, &gy);
    Grid2Real(gx, gy, x, y);
}

float BuildingGroundHeight(int p, const EpuletTipus& e) {
    const BuildingTipus* type = BuildingOfType(e.eTipus);
    if (!type || p < 1 || p > 200) return 0.0f;
    float gx, gy;
    centre_building_ground(e, *type, &gx, &gy);
    const float hx = BLOCK_SHARE_BUILDING_GROUND * float(type->sizeX) / 2;
    const float hy = BLOCK_SHARE_BUILDING_GROUND * float(type->sizeY) / 2;
    float lowest = -100000.0f;
    for (const float sx : {-1.0f, 1.0f})
        for (const float sy : {-1.0f, 1.0f}) {
            float x, y, mx, my;
            Grid2Real(gx + sx * hx, gy + sy * hy, &x, &y);
            Real2GridHM(x, y, &mx, &my);
            lowest = std::max(lowest, GetHeight(mx, my, p - 1));
        }
    return lowest;
}

void SetBuildingHeights(int p) {
    for (int s = 1; s <= BuildingSlots(p); ++s) {
        EpuletTipus& e = Epuletek[p][s];
        if (e.eTipus) e.ez = BuildingGroundHeight(p, e);
    }
}
