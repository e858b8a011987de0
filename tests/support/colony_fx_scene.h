// A bare colony scene for the tests of the colony view's effects and scaffolds: the main scene with the light root
// and the transparent-object root of the colony, and small model archives under "vector/colony/" (each a hierarchy
// of named child meshes, one triangle each with a material of its own).
#pragma once

#include "sources_base/colony/colony_scene.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/xvwrite.h"
#include "tests/support/asset_folder.h"
#include "tests/support/xv_entries.h"

#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

// "vector/colony/<base>.xv" holding "<base>.xvb" with the named children.
inline void colony_model(const asset_folder_t& folder, const std::string& base,
                         const std::vector<std::string>& children = {"a"}) {
    xvo_desc mesh;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.faces = {{0, 1, 2}};
    xvb_desc hierarchy;
    std::vector<xv_entry> entries = {{base + ".xvb", {}}};
    for (const std::string& c : children) {
        hierarchy.children.push_back({c});
        xvo_desc part = mesh;
        part.materials = {"m" + c};
        entries.push_back({base + "-" + c + ".xvo", xvo_entry(part)});
        entries.push_back({base + "-m" + c + ".xvm", xvm_entry("m" + c, "t.bmp", "", 0)});
    }
    entries[0].data = xvb_entry(hierarchy);
    const std::vector<uint8_t> bytes = xv_archive(entries);
    folder.write("dataraw/vector/colony/" + base + ".xv", std::string(bytes.begin(), bytes.end()));
}

// The main scene with the colony's light root (mainxvb4) and transparent objects (atlatszodolgok); models load
// from "vector/colony/".
inline void colony_fx_scene() {
    CreateMainXVB();
    mainxvb4 = CreateXVB();
    AddToScene(mainxvb4, mainxvb, 1, &mainmeshid4);
    atlatszodolgok = CreateXVB();
    AddToScene(atlatszodolgok, mainxvb, 1, &atlatszodolgokid);
    std::snprintf(VectorDir, sizeof VectorDir, "vector/colony/");
}

} // namespace testsupport
