// The building types of the colony view: each type's mesh, preview, model size, footprint on the ground grid,
// height profile and scaffold offset. Fixed data, read by the terrain set-up, the site search and the colony scene.
#pragma once

#include <cstdint>

struct BuildingTipus {
    const char* meshName;        // mesh archive of the type
    const char* previewMeshName; // mesh of the side panel's preview
    float meshSize;              // the model is added with the factor meshSize / 1024 / 1000
    float previewScale;          // scale of the preview and of the info object
    int32_t sizeX, sizeY;        // footprint in grid cells along the grid's x and y
    const uint8_t* heightProfile; // the type's 10 x 10 height profile, set at start-up
    float scaffoldOffset;        // added to the vertical of the type's scaffold pieces
};

// Types 1 to 55 at record type - 1; records 55 to 59 are unused (no mesh, empty footprint).
extern BuildingTipus Building[60];

// The footprint of building type t (1 to 55), null for any other value.
const BuildingTipus* BuildingOfType(int t);
