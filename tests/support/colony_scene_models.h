// Mesh archives of the colony scene for its tests: any archive under the asset folder's vector tree, and the sky
// "egbolt" (its first child's material textured "abc.bmp") with the fog plane "fogalap", both of one given mesh.
#pragma once

#include "sources_base/draw3d/xvwrite.h"
#include "tests/support/asset_folder.h"
#include "tests/support/xv_entries.h"

#include <string>
#include <vector>

namespace testsupport {

inline void write_vector_archive(const asset_folder_t& folder, const std::string& dir, const std::string& base,
                                 const std::vector<xv_entry>& entries) {
    const std::vector<uint8_t> bytes = xv_archive(entries);
    folder.write("dataraw/vector/" + dir + base + ".xv", std::string(bytes.begin(), bytes.end()));
}

inline void write_colony_sky_and_fog(const asset_folder_t& folder, const xvo_desc& mesh) {
    xvo_desc sky = mesh;
    sky.materials = {"sky"};
    xvb_desc one;
    one.children = {{"a"}};
    write_vector_archive(folder, "colony/", "egbolt",
                         {{"egbolt.xvb", xvb_entry(one)},
                          {"egbolt-a.xvo", xvo_entry(sky)},
                          {"egbolt-sky.xvm", xvm_entry("sky", "abc.bmp", "", 0)}});
    write_vector_archive(folder, "colony/", "fogalap",
                         {{"fogalap.xvb", xvb_entry(one)}, {"fogalap-a.xvo", xvo_entry(mesh)}});
}

} // namespace testsupport
