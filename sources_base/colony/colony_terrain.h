// Terrain descriptors and sky backgrounds of the colony surfaces, read once at start-up from "colony/TerepLeiro.txt"
// and the generated maps "colony/gen_maps/%d.map"; the choice of a descriptor for a planet's surface type and of a
// background for a terrain; the fixed-point heights of the height maps; the building types' height profiles.
// Legacy thread only.
#pragma once

#include <cstdint>

// A terrain descriptor. A planet names its descriptor by index (pMap), so the file's order is part of the saved
// games' meaning.
struct TerepTipus {
    uint8_t surfaceType;         // surface type 0..7 served (planets of pFelszin s use type s - 1); 255 until read
    uint8_t* backgroundCodes;    // codes of the sky backgrounds that fit this terrain (owned)
    uint8_t backgroundCodeCount;
    char terrainMesh[30];
    char extraName1[30];
    char extraName2[30];
    char backgroundPicture[30];  // picture of the planet panel
    float heightOffset;          // added to every height of heightMap
    char extraName3[30];
    uint8_t buildBlocking[50][13]; // blocked 4 x 4 blocks of buildings, two bits per block
    uint8_t unitBlocking[50][13];  // the same for ground units
    int32_t defaultX, defaultY;    // grid cell where the site search starts on a planet without buildings
    float heightPalette[256];      // distinct heights of the generated map (kept, not used)
    int32_t heightPaletteCount;
    uint8_t heightIndexMap[50][50]; // per height-map point an index into heightPalette (kept, not used)
    int16_t heightMap[50][50];      // fixed-point heights, [y][x]
};

// A sky background.
struct HatterTipus {
    char skyMesh[32];
    int32_t fogRed, fogGreen, fogBlue;
    uint8_t matchCodeCount;
    uint8_t* matchCodes;  // codes by which this background fits a terrain (owned)
    uint8_t extraCodeCount;
    uint8_t* extraCodes;  // a second list, kept and not used (owned)
};

extern TerepTipus* Terepek;
extern int32_t hanyterep;
extern HatterTipus* Hatterek;
extern int32_t hanyhatter;
extern uint8_t lastsurf[8];  // per surface type the next descriptor index to try
extern int32_t lasthatter;   // the background handed out last

// The terrain's extent in world units, centred on the world's origin.
constexpr float TEREPXSIZE = 8192.0f;
constexpr float TEREPYSIZE = 8192.0f;

// A planet's pMap is a byte: no more descriptors than this can be named.
constexpr int MAX_TEREP = 256;
// Bytes of a generated map with n palette entries: 8808 + 4 n.
constexpr int TEREP_MAP_ALAP = 8808;

// The building types' height profiles: 10 x 10 small heights per type (cell (m, b) at m + 10 b), filled by
// InitEpuletek; and per type the largest height inside its footprint.
extern uint8_t magas[60][100];
extern uint8_t maxmagassagok[60];

// Start-up: InitEpuletek, then both tables from the text file and every descriptor's generated map.
void InitHatterekEsTerepek();
// Every building type's height profile and its largest height inside the footprint.
void InitEpuletek();
// Frees every code list and both tables (the legacy terminate routine; the test reset).
void FreeHatterekEsTerepek();

// Gives every planet a descriptor of its surface type, each type's descriptors in turn from the first.
void SetPlanetSurfaces();
// The next descriptor of surface type s (0..7), in file order, wrapping; descriptor 60 is handed out as 63. A type
// without a descriptor, a type outside 0..7 or a 63 that does not exist is reported and answers 0.
int LocateSpecificSurface(int s);
// The (random(20) + 1)-th fitting background after the one handed out last. When none fits (or there is none) it is
// reported after one full round and the search stops on a valid index (0 with no backgrounds).
int GetBackGround(const uint8_t* codes, int count);
// Whether any of the codes is among background b's match codes (false for no such background).
bool CheckWeather(int b, const uint8_t* codes, int count);

// Fixed-point heights: v / 16 - 700, and back (out-of-range heights are reported).
float fix2float(int16_t v);
int16_t float2fix(float h);
// The terrain height for the colony camera at height-map point (x, y), each held within 0.6 .. 48.9.
float GetHeightCam(float x, float y, int planetIndex);
