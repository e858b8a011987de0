// The colony terrain data: the description ("colony/TerepLeiro.txt") and the generated maps of descriptors 0 to 2
// ("colony/gen_maps/N.map"), in that order in the input. They are read as at start-up, then every surface type's
// descriptor, the planets' descriptors and each descriptor's background are looked up as a new galaxy does.
#include "fuzz/fuzz_support.h"
#include "sources_base/colony/colony_terrain.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    const std::vector<std::string> parts = fuzz::split(data, size, 4);
    fuzz::asset_files_t files;
    files.add("dataraw/colony/terepleiro.txt", parts[0]);
    for (size_t i = 1; i < parts.size(); ++i)
        files.add("dataraw/colony/gen_maps/" + std::to_string(i - 1) + ".map", parts[i]);
    Legacy_ResetAll();
    InitHatterekEsTerepek();
    for (int s = 0; s < 8; ++s) LocateSpecificSurface(s);
    HanyBolygo2 = 8;
    for (int p = 1; p <= 8; ++p) Bolygok[p].pFelszin = uint8_t(p);
    SetPlanetSurfaces();
    for (int t = 0; t < hanyterep && t < 16; ++t) {
        const TerepTipus& terrain = Terepek[t];
        GetBackGround(terrain.backgroundCodes, terrain.backgroundCodeCount);
        CheckWeather(t, terrain.backgroundCodes, terrain.backgroundCodeCount);
        for (int y = 0; y < 50; y += 7)
            for (int x = 0; x < 50; x += 7) fix2float(terrain.heightMap[y][x]);
    }
    Legacy_ResetAll();
    return 0;
}
