// A package file: its directory is read when the first name is looked up, then every member it names is
// opened and read (through the decoding layer, as members may be packed themselves), and a name it lacks.
#include "fuzz/fuzz_support.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    fuzz::asset_files_t files;
    files.add("data.pak", std::string(reinterpret_cast<const char*>(data), size));
    AssetHelper::registerPackageFile("data.pak");
    fuzz::drain(AssetHelper::OpenFile("missing.txt", "rb", 0));
    std::vector<std::string> names;
    for (const auto& [name, placement] : AssetHelper::packages.front().members) names.push_back(name);
    // A damaged directory may name thousands of members; a few show every path.
    if (names.size() > 64) names.resize(64);
    for (const std::string& name : names) {
        SDL_RWops* rw = AssetHelper::OpenFile(name, "rb", 0);
        if (!rw) continue;
        unsigned char piece[64];
        SDL_RWseek(rw, 3, RW_SEEK_END);
        SDL_RWread(rw, piece, 1, sizeof piece);
        SDL_RWseek(rw, 0, RW_SEEK_SET);
        fuzz::drain(rw);
    }
    return 0;
}
