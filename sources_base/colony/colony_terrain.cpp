// Terrain descriptors, backgrounds and surfaces; see the header.
#include "sources_base/colony/colony_terrain.h"

#include "kxlib/Tools/AssetHelper.h"
#include "sources_base/colony/building_ground.h"
#include "sources_base/colony/colony3d.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/res_read.h"
#include "sources_base/world/routines.h"

#include <SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

TerepTipus* Terepek = nullptr;
int32_t hanyterep = 0;
HatterTipus* Hatterek = nullptr;
int32_t hanyhatter = 0;
uint8_t lastsurf[8];
int32_t lasthatter = 0;
uint8_t magas[60][100];
uint8_t maxmagassagok[60];

namespace {

constexpr const char* ModulColonyTerrain = "colony_terrain.cpp";
constexpr const char* TerepFajl = "colony/TerepLeiro.txt";

// --- Height profiles -------------------------------------------------------------------------------------------

// A profile rising from 0 at the footprint's rim through 1, then 3 at the corners and 4 along the sides of the
// second ring, to 9 from the third ring inwards (type 1's 10 x 10 footprint has a 4 x 4 block of 9).
void profil(uint8_t* sor, int w, int h) {
    std::fill(sor, sor + 100, uint8_t(0));
    w = std::clamp(w, 0, 10);
    h = std::clamp(h, 0, 10);
    for (int b = 0; b < h; ++b)
        for (int m = 0; m < w; ++m) {
            const int dm = std::min(m, w - 1 - m), db = std::min(b, h - 1 - b);
            const int d = std::min(dm, db);
            sor[m + 10 * b] = d == 0 ? 0 : d == 1 ? 1 : d == 2 ? (dm == db ? 3 : 4) : 9;
        }
}

// --- Reading ---------------------------------------------------------------------------------------------------

// Every number of the reader's current line as bytes, into a new list; at most 255 (the count is a byte).
uint8_t* kodok(ResourceTextReader& r, uint8_t& darab, const char* mi, int rekord) {
    uint8_t lista[255];
    int n = 0, ertek = 0;
    while (r.readint(n, &ertek)) {
        if (n == 255) {
            SDL_Log("%s: %s record %d lists more than 255 codes; the rest is ignored", TerepFajl, mi, rekord);
            break;
        }
        lista[n++] = uint8_t(ertek);
    }
    darab = uint8_t(n);
    if (n == 0) return nullptr;
    auto* kod = static_cast<uint8_t*>(std::malloc(size_t(n)));
    if (!kod) {
        darab = 0;
        return nullptr;
    }
    std::memcpy(kod, lista, size_t(n));
    return kod;
}

// A table grown by one record, zeroed; null when memory ran out (the table is kept as it was).
template <typename T>
T* egyel_tobb(T*& tabla, int32_t& darab) {
    auto* uj = static_cast<T*>(std::realloc(tabla, sizeof(T) * size_t(darab + 1)));
    if (!uj) return nullptr;
    tabla = uj;
    T* rekord = &tabla[darab++];
    std::memset(rekord, 0, sizeof(T));
    return rekord;
}

void hatter_olvas(ResourceTextReader& r) {
    while (r.findpara("hatter")) {
        HatterTipus* h = egyel_tobb(Hatterek, hanyhatter);
        if (!h) return;
        // A paragraph that ends early leaves its remaining items unset.
        r.readstr(h->skyMesh);
        if (!r.nextline()) return;
        r.readint(0, &h->fogRed);
        r.readint(1, &h->fogGreen);
        r.readint(2, &h->fogBlue);
        if (!r.nextline()) return;
        h->matchCodes = kodok(r, h->matchCodeCount, "background", hanyhatter - 1);
        if (!r.nextline()) return;
        h->extraCodes = kodok(r, h->extraCodeCount, "background", hanyhatter - 1);
        if (!r.nextline()) return;
    }
}

void terep_olvas(ResourceTextReader& r) {
    while (r.findpara("felszin")) {
        if (hanyterep == MAX_TEREP) {
            SDL_Log("%s: more than %d terrain descriptors; the rest cannot be named by a planet and is ignored",
                    TerepFajl, MAX_TEREP);
            return;
        }
        TerepTipus* t = egyel_tobb(Terepek, hanyterep);
        if (!t) return;
        t->surfaceType = 255;
        const int n = hanyterep - 1;
        int ertek = 0;
        char eldobott[32];
        if (r.readint(0, &ertek) && ertek >= 0 && ertek <= 255) t->surfaceType = uint8_t(ertek);
        if (!r.nextline()) return;
        t->backgroundCodes = kodok(r, t->backgroundCodeCount, "terrain", n);
        if (!r.nextline()) return;
        r.readstr(t->terrainMesh);
        if (!r.nextline()) return;
        r.readstr(t->extraName1);
        if (!r.nextline()) return;
        r.readstr(t->extraName2);
        if (!r.nextline()) return;
        r.readstr(t->backgroundPicture);
        if (!r.nextline()) return;
        if (r.readfloat(0, &t->heightOffset)) t->heightOffset += 110.0f;
        if (!r.nextline()) return;
        r.readstr(t->extraName3);
        if (!r.nextline()) return;
        r.readstr(eldobott);
        if (!r.nextline()) return;
        r.readint(0, &t->defaultX);
        r.readint(1, &t->defaultY);
        if (!r.nextline()) return;
        r.readstr(eldobott);
        if (!r.nextline()) return;
    }
}

// The generated map of descriptor i. A file of any other size than 8808 + 4 n (n at most 256) would leave fields
// unread or read past the palette: its fields are zeroed instead.
void terkep_olvas(int i) {
    TerepTipus& t = Terepek[i];
    char nev[40];
    std::snprintf(nev, sizeof nev, "colony/gen_maps/%d.map", i);
    DatFile f;
    f.dopen(nev);
    const int hossz = f.disopen() ? f.dfilelength() : 0;
    const auto* adat = reinterpret_cast<const uint8_t*>(f.get_buffer());
    int32_t n = -1;
    if (adat && hossz >= TEREP_MAP_ALAP) std::memcpy(&n, adat + 8800, 4);
    if (!adat || n < 0 || n > 256 || hossz != TEREP_MAP_ALAP + 4 * n) {
        const std::string problem =
            std::to_string(hossz) + " bytes do not hold a map (8808 + 4 n bytes with n at most 256)";
        const std::string then =
            "terrain " + std::to_string(i) + " has no blocked blocks and a flat height map";
        AssetHelper::ReportFileProblem(DatTarolo::AssetName(nev), f.disopen() ? problem.c_str() : nullptr,
                                       then.c_str());
        std::memset(t.buildBlocking, 0, sizeof t.buildBlocking);
        std::memset(t.unitBlocking, 0, sizeof t.unitBlocking);
        std::memset(t.heightIndexMap, 0, sizeof t.heightIndexMap);
        // Level ground at the descriptor's offset: the fixed-point zero would put it 700 units above the mesh.
        for (auto& row : t.heightMap) std::fill(std::begin(row), std::end(row), float2fix(0.0f));
        std::memset(t.heightPalette, 0, sizeof t.heightPalette);
        t.heightPaletteCount = 0;
        return;
    }
    size_t at = 0;
    auto olvas = [&](void* hova, size_t meret) {
        std::memcpy(hova, adat + at, meret);
        at += meret;
    };
    olvas(t.buildBlocking, 650);
    olvas(t.unitBlocking, 650);
    olvas(t.heightIndexMap, 2500);
    olvas(t.heightMap, 5000);
    olvas(&t.heightPaletteCount, 4);
    olvas(t.heightPalette, 4 * size_t(n));
    float v;
    olvas(&v, 4);
    t.heightOffset = 200.0f - v;
}

} // namespace

// --- Start-up and shut-down ------------------------------------------------------------------------------------

void InitEpuletek() {
    for (int t = 0; t < 60; ++t) {
        BuildingTipus& b = Building[t];
        profil(magas[t], b.sizeX, b.sizeY);
        b.heightProfile = magas[t];
        uint8_t legnagyobb = 0;
        for (int y = 0; y < std::clamp(b.sizeY, 0, 10); ++y)
            for (int x = 0; x < std::clamp(b.sizeX, 0, 10); ++x) legnagyobb = std::max(legnagyobb, magas[t][x + 10 * y]);
        maxmagassagok[t] = legnagyobb;
    }
}

void InitHatterekEsTerepek() {
    InitEpuletek();
    FreeHatterekEsTerepek();
    ResourceTextReader r;
    r.open(TerepFajl);
    hatter_olvas(r);
    r.seek(0);
    terep_olvas(r);
    r.close();
    for (int i = 0; i < hanyterep; ++i) terkep_olvas(i);
}

void FreeHatterekEsTerepek() {
    for (int i = 0; Terepek && i < hanyterep; ++i) std::free(Terepek[i].backgroundCodes);
    std::free(Terepek);
    Terepek = nullptr;
    hanyterep = 0;
    for (int i = 0; Hatterek && i < hanyhatter; ++i) {
        std::free(Hatterek[i].matchCodes);
        std::free(Hatterek[i].extraCodes);
    }
    std::free(Hatterek);
    Hatterek = nullptr;
    hanyhatter = 0;
}

// --- Surfaces and backgrounds ----------------------------------------------------------------------------------

int LocateSpecificSurface(int s) {
    // A planet of surface type 0 asks for type -1, which no table has a place for.
    if (s < 0 || s > 7) {
        LEGACY_CHECK(s >= 0 && s < 8, ModulColonyTerrain);
        return 0;
    }
    int i = lastsurf[s];
    while (i < hanyterep && Terepek[i].surfaceType != s) ++i;
    if (i >= hanyterep) {
        i = 0;
        while (i < hanyterep && Terepek[i].surfaceType != s) ++i;
    }
    if (i >= hanyterep) {
        LEGACY_REPORT("i<hanyterep", ModulColonyTerrain);
        return 0;
    }
    lastsurf[s] = uint8_t(i + 1 == hanyterep ? 0 : i + 1);
    if (i == 60) {
        if (hanyterep <= 63) {
            LEGACY_REPORT("63<hanyterep", ModulColonyTerrain);
            return 0;
        }
        return 63;
    }
    return i;
}

void SetPlanetSurfaces() {
    std::fill(std::begin(lastsurf), std::end(lastsurf), uint8_t(0));
    if (hanyterep == 0) {
        // Without the terrain file every planet would report its missing type: one line says it all.
        SDL_Log("SetPlanetSurfaces: no terrain descriptors are loaded; every planet gets descriptor 0");
        for (int p = 1; p <= std::min(HanyBolygo2, 200); ++p) {
            Bolygok[p].pMap = 0;
            SetBuildingHeights(p);
        }
        return;
    }
    for (int p = 1; p <= std::min(HanyBolygo2, 200); ++p) {
        Bolygok[p].pMap = uint8_t(LocateSpecificSurface(Bolygok[p].pFelszin - 1));
        SetBuildingHeights(p);
    }
}

bool CheckWeather(int b, const uint8_t* codes, int count) {
    if (b < 0 || b >= hanyhatter || !codes) return false;
    const HatterTipus& h = Hatterek[b];
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < h.matchCodeCount; ++j)
            if (codes[i] == h.matchCodes[j]) return true;
    return false;
}

int GetBackGround(const uint8_t* codes, int count) {
    const int k = presentation_random(20);
    if (hanyhatter <= 0) {
        LEGACY_REPORT("soxorment<3", ModulColonyTerrain);
        return 0;
    }
    int i = lasthatter >= 0 && lasthatter < hanyhatter ? lasthatter : 0;
    for (int n = 0; n <= k; ++n) {
        int lepes = 0;
        do {
            i = i + 1 < hanyhatter ? i + 1 : 0;
            // A whole round without a fit means none fits: stop here rather than search for ever.
            if (++lepes > hanyhatter) {
                LEGACY_REPORT("soxorment<3", ModulColonyTerrain);
                return i;
            }
        } while (!CheckWeather(i, codes, count));
    }
    lasthatter = i;
    return i;
}

// --- Heights ---------------------------------------------------------------------------------------------------

float fix2float(int16_t v) { return float(v / 16.0) - 700.0f; }

int16_t float2fix(float h) {
    const float num = h + 700.0f;
    if (!(num < 2048 && num > -2048)) LEGACY_REPORT("num<2048&&num>-2048", ModulColonyTerrain);
    // Out of range the stored value wraps as a 16-bit word; the conversion itself must stay defined.
    const double f = std::clamp(std::trunc(double(num) * 16.0 + 0.5), -2147483648.0, 2147483647.0);
    return int16_t(uint16_t(uint32_t(int64_t(std::isnan(f) ? 0.0 : f))));
}

float GetHeightCam(float x, float y, int planetIndex) {
    return GetHeightFloat(std::clamp(x, 0.6f, 48.9f), std::clamp(y, 0.6f, 48.9f), planetIndex);
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    FreeHatterekEsTerepek();
    std::fill(std::begin(lastsurf), std::end(lastsurf), uint8_t(0));
    lasthatter = 0;
}));
} // namespace
