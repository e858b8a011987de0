// Mesh archives (".xv"): the input is the archive, opened by the base name of a mesh under the mesh folder; every
// entry of its directory is then found by name and read through in pieces, with seeks, as the mesh readers do,
// and a few names that the directory may not hold are looked up.
#include "fuzz/fuzz_support.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/world/legacy_reset.h"

#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    fuzz::asset_files_t files;
    files.add("dataraw/vector/fuzz.xv", std::string(reinterpret_cast<const char*>(data), size));
    Legacy_ResetAll();
    std::strcpy(VectorDir, "vector/");
    openxv("fuzz.xvb", 0);
    std::vector<std::string> names;
    for (int32_t i = 0; i < hanyfilename; ++i) names.emplace_back(filenames[i].name);
    names.insert(names.end(), {"FUZZ.XVB", "fuzz-a.xvo", "", std::string(80, 'N')});
    char piece[256];
    for (const std::string& name : names) {
        if (openf(name.c_str()) < 0) continue;
        const int start = xvlseek(0, 0, 1);
        // Reads of growing length to the entry's end, then back to its start and a seek from the archive's end.
        for (int n = 1, step = 0; step < 64 && !filevege(); n = n * 2 % 255 + 1, ++step)
            if (xvread(0, piece, n) != n) break;
        xvlseek(0, start, 0);
        xvread(0, piece, 4);
        xvlseek(0, -4, 2);
        xvread(0, piece, 4);
    }
    closexv();
    Legacy_ResetAll();
    return 0;
}
