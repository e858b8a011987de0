// Mesh hierarchies and meshes of a mesh archive (".xv"): the input is the archive; every hierarchy and mesh entry of
// its directory is loaded on its own, reloaded in place, copied and freed, then the model of the archive's name
// is loaded whole as the game loads one.
#include "fuzz/fuzz_support.h"
#include "sources_base/draw3d/mesh_objects.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/world/legacy_reset.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

bool mesh_entry_ends_with(const std::string& name, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return name.size() >= n && name.compare(name.size() - n, n, suffix) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    fuzz::asset_files_t files;
    files.add("dataraw/vector/fuzz.xv", std::string(reinterpret_cast<const char*>(data), size));
    Legacy_ResetAll();
    std::strcpy(VectorDir, "vector/");
    openxv("fuzz.xvb", 0);
    std::vector<std::string> names;
    for (int32_t i = 0; i < hanyfilename; ++i) names.emplace_back(filenames[i].name);
    for (const std::string& name : names) {
        XVBStruct* node = nullptr;
        if (mesh_entry_ends_with(name, ".XVO"))
            node = reinterpret_cast<XVBStruct*>(LoadObject(name.c_str(), "FUZZ-", false, nullptr, 0, true, false));
        else if (mesh_entry_ends_with(name, ".XVB"))
            node = LoadXVB(name.c_str(), "FUZZ-", false, nullptr, 0, true, false);
        if (!node) continue;
        // A child's detail level may have opened another archive: this one again.
        openxv("fuzz.xvb", 0);
        ReloadObjectVertexData(node);
        XVBStruct* copy = cloneXVB(node, nullptr, 0);
        FreeXVBx(copy, true);
        FreeXVBx(node, true);
    }
    closexv();
    FreeXVBx(LoadXVBx("fuzz.xvb", nullptr, false, nullptr, 0, true, false), true);
    Legacy_ResetAll();
    return 0;
}
