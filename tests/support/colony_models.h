// Models of the colony view as small archives under "vector/colony/": a building model (a box with named parts) and
// the road pieces "ut1.xvb" .. "ut9.xvb"; and a look at which archive entry a scene child holds.
#pragma once

#include "sources_base/colony/colony_terrain.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/xvwrite.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "tests/support/asset_folder.h"
#include "tests/support/colony_scene_models.h"
#include "tests/support/colony_terrain.h"
#include "tests/support/xv_entries.h"

#include <string>
#include <vector>

namespace testsupport {

// A closed box of half size `half` around the origin (12 faces).
inline xvo_desc colony_box_mesh(float half) {
    xvo_desc box;
    box.extent[0] = box.extent[1] = box.extent[2] = half;
    for (int i = 0; i < 8; ++i)
        box.vertices.push_back({i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half});
    box.faces = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                 {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
    return box;
}

// The building model `base`.xvb: a hierarchy whose children (each a box) have the given names. The scene gives a
// model the factor meshSize / 1024 / 1000 on its extents, so a box of half size 20 stands 400 x meshSize / 1000
// units from its middle (187 for the hub's 468).
inline void colony_building_model(const asset_folder_t& folder, const std::string& base,
                                  const std::vector<std::string>& parts, float half = 20) {
    xvb_desc model;
    model.extent[0] = model.extent[1] = model.extent[2] = half;
    std::vector<xv_entry> entries = {{base + ".xvb", {}}};
    for (const std::string& part : parts) {
        model.children.push_back({part});
        entries.push_back({base + "-" + part + ".xvo", xvo_entry(colony_box_mesh(half))});
    }
    entries[0].data = xvb_entry(model);
    write_vector_archive(folder, "colony/", base, entries);
}

// The road pieces "ut1.xvb" .. "ut9.xvb", each a strip n times as long as it is wide.
inline void colony_road_pieces(const asset_folder_t& folder) {
    for (int n = 1; n <= 9; ++n) {
        const std::string base = "ut" + std::to_string(n);
        xvo_desc strip;
        strip.extent[0] = float(n);
        strip.extent[1] = 1;
        strip.extent[2] = 0.1f;
        strip.vertices = {{-float(n), -1, 0}, {float(n), -1, 0}, {float(n), 1, 0}, {-float(n), 1, 0}};
        strip.faces = {{0, 1, 2}, {0, 2, 3}};
        xvb_desc piece;
        piece.extent[0] = strip.extent[0];
        piece.extent[1] = strip.extent[1];
        piece.extent[2] = strip.extent[2];
        piece.children = {{"a"}};
        write_vector_archive(folder, "colony/", base,
                             {{base + ".xvb", xvb_entry(piece)}, {base + "-a.xvo", xvo_entry(strip)}});
    }
}

// The sky, the fog plane and a flat terrain "terep" reaching the ground's edges.
inline void colony_flat_scene(const asset_folder_t& folder) {
    xvo_desc flat;
    flat.vertices = {{0, -1024, -1024}, {0, 1024, -1024}, {0, 1024, 1024}, {0, -1024, 1024}};
    flat.faces = {{0, 1, 2}, {0, 2, 3}};
    write_colony_sky_and_fog(folder, flat);
    xvb_desc one;
    one.children = {{"a"}};
    write_vector_archive(folder, "colony/terrainobj/", "terep",
                         {{"terep.xvb", xvb_entry(one)}, {"terep-a.xvo", xvo_entry(flat)}});
}

// Planet 5 of five, shown: on the terrain descriptor 0 (surface 3, the default paragraphs).
inline void colony_planet(const asset_folder_t& folder) {
    folder.write("dataraw/colony/terepleiro.txt",
                 terrain_text({background_paragraph{}}, {descriptor_paragraph{3, {0}}}));
    InitHatterekEsTerepek();
    HanyBolygo = HanyBolygo2 = 5;
    Bolygok[5].pFelszin = 3;
    Bolygok[5].pMap = 0;
    AktPlanet = 5;
}

// The archive entry the scene child holds ("" when it holds nothing).
inline std::string colony_held_name(const meshid& h) {
    BoxType* slot = scene_slot(&h);
    return slot && slot->mesh ? std::string(slot->mesh->name) : std::string();
}

} // namespace testsupport
