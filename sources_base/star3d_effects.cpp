// The galaxy scene's further objects; see the header.
#include "sources_base/star3d_effects.h"

#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/particle_draw.h"
#include "sources_base/placeholders/starmap.h"

#include <cstdio>
#include <cstring>

// Gives the production panel's buttons separate materials, so that one button's look can change
// without touching another's. GetProductionPanelSubMeshIDs records each button's mesh and loaded
// material, and StarmapRestoreProductionMaterials undoes the swap from those records, so it has to
// run while the meshes still exist. The three tables share the same row and column index.
meshid prsmesh[8][4];
XVMStruct materialmesh[8][4];
XVMStruct* eredetimaterialmesh[8][4];

namespace {

// The button group of each production panel row and column.
constexpr int GOMB_CSOPORT[8][4] = {{9, 8, 11, 10},  {17, 16, 19, 18}, {25, 24, 27, 26}, {33, 32, 35, 34},
                                    {13, 12, 15, 14}, {21, 20, 23, 22}, {29, 28, 31, 30}, {37, 36, 39, 38}};

void reset_effects() {
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) {
            prsmesh[i][j] = meshid();
            materialmesh[i][j] = XVMStruct{};
            eredetimaterialmesh[i][j] = nullptr;
        }
}

const bool registered = (Legacy_RegisterReset(reset_effects), true);

} // namespace

void GetProductionPanelSubMeshIDs(meshid panel) {
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) {
            char name[16];
            // The number is padded to two digits: row 0, column 0 holds 9 and looks for "Group09".
            std::snprintf(name, sizeof name, "Group%02d", GOMB_CSOPORT[i][j]);
            meshid csoport, gomb;
            // Cleared before the lookup, so a button that is not found, or has no material, keeps
            // an empty entry that the restore passes over.
            prsmesh[i][j] = meshid();
            eredetimaterialmesh[i][j] = nullptr;
            if (!findboxr(name, &panel, &csoport) || !GetSubMeshid(&csoport, &gomb, 0)) continue;
            XVMStruct* eredeti = nullptr;
            GetMaterialp(&gomb, &eredeti);
            if (!eredeti) continue;
            materialmesh[i][j] = *eredeti;
            materialmesh[i][j].owned = 0;
            // The loaded material's pointer is kept next to the copy; the restore has no other
            // record of it.
            eredetimaterialmesh[i][j] = eredeti;
            SetMaterial(&gomb, &materialmesh[i][j]);
            prsmesh[i][j] = gomb;
        }
}

void StarmapRestoreProductionMaterials() {
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) {
            // Entries are emptied after use, so a second call changes nothing.
            if (eredetimaterialmesh[i][j] && scene_slot(&prsmesh[i][j]))
                SetMaterial(&prsmesh[i][j], eredetimaterialmesh[i][j]);
            eredetimaterialmesh[i][j] = nullptr;
            prsmesh[i][j] = meshid();
        }
}

void DrawStarmapParticles() {
    ParticleOwnerDraw(StarmapParticles);
    ParticleOwnerDraw(StarmapWormHoleParticles);
}
