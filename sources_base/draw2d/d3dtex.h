// Picture slots of the legacy 2D layer: the 107 numbered pictures the screens draw from, loaded on first use as
// bridge textures, with the RAW hit maps that tell the hot-zone test which zone lies under the pointer; the
// texture record of the 3D engine's texture list; and the picture decoders of the former device layer. Legacy
// thread; every load hands over to the main thread once.
#pragma once

#include <cstddef>
#include <cstdint>

class DatFile;

// One picture slot, fields in order.
struct KEPLEIROTIPUS {
    char file_name[257];       // a name of the screen folder, or "../" + a name of the data folder
    bool loaded;               // the texture was requested (also when the picture was missing)
    uint8_t* hit_map;          // owned RAW hit-map pixels; null when none
    int32_t hit_map_width;     // pixels per row; -1 until a load is tried, 0 after a failed one
    int32_t hit_map_pixel_size; // bytes per pixel; as the width
    int32_t kind;              // the inverse of SetKepFilename's flag; 1 for the "../" slots; nothing reads it
    uint32_t texture;          // bridge texture name, 0 when none
    int32_t width, height;     // the texture's size as the bridge reported it (a background copy overwrites it)
    int32_t layout_stamp;      // QTV_RESIZE_COUNT of the screen copies
    int32_t spare;
};

constexpr int KEPEK_SZAMA = 107;
// Slot 0 is "no picture" and is never loaded. Fixed roles: 14 the shared brush sheet, 84 the font, 91 the pointer
// pictures, 51 + screen number the screen copies; 31, 88 and 95 carry hit maps.
extern KEPLEIROTIPUS Kepek[KEPEK_SZAMA];

void SetKepFilename(int slot, const char* name, bool flag);
void SetKepName(int slot, const char* name);
// Runs the scheduler once, then loads a slot that is not loaded yet and marks it loaded, found or not.
void LoadKepToMemory(int slot);
// Runs the scheduler once, then marks a slot other than 0 as loaded without loading anything (the screen copies
// make their texture themselves).
void LefoglalKep(int slot, int width, int height);
// For a loaded slot: frees its hit map, releases its texture and clears the loaded flag. Other slots are left
// alone, their hit maps included.
void UnLoadKep(int slot);
// The slot's texture size; 0 for slot 0 or below, a slot beyond the table, or one that is not loaded.
int GetKepXSize(int slot);
int GetKepYSize(int slot);
// Pictures live only as textures: always null.
uint8_t* GetKepAddr(int slot);
// Loads the slot's RAW hit map on first use and makes it the current one of the hot-zone test (MouseIkonKep and
// its sizes; null and 0 when the slot has none). Only a 640 x 480 map of one byte per pixel is kept. Answers the
// current map.
uint8_t* GetMouseKepAddr(int slot);

// A position or extent in picture pixels as a texture coordinate of a picture size pixels across; 0 for a
// picture of no size (a missing one), which draws the plain white texture anyway.
float picture_ratio(float pixels, int32_t size);

// Loads a picture of the screen folder (or of the data folder for a "../" name) as a texture: writes its name
// (0 when missing) and, when found, its size through the pointers that are not null. The flag and the two float
// pointers are not used.
void DDLoadBitmap(uint32_t* name, const char* picture, bool flag, float* unused1, float* unused2, int32_t* width,
                  int32_t* height);
// The same for a sprite, which passes its texture name (its first field).
void DDLoadBrushBitmap(uint32_t* sprite_texture, const char* picture, bool flag, float* unused1, float* unused2,
                       int32_t* width, int32_t* height);

// The 13 bytes at the start of a RAW hit-map file.
struct raw_header {
    char tag[6];        // "mhwanh"
    uint8_t unused[2];
    uint8_t width[2];   // big-endian
    uint8_t height[2];  // big-endian
    uint8_t pixel_size; // bytes per pixel

    static const char goodtag[7];
    int get_width() const { return width[0] << 8 | width[1]; }
    int get_height() const { return height[0] << 8 | height[1]; }
    bool is_valid() const;
};
static_assert(sizeof(raw_header) == 13);
static_assert(offsetof(raw_header, width) == 8 && offsetof(raw_header, height) == 10);
static_assert(offsetof(raw_header, pixel_size) == 12);

// The texture of one entry of the 3D engine's texture list; frames lie on a square grid in the texture.
class D3DTexture {
public:
    D3DTexture();
    ~D3DTexture();
    D3DTexture(const D3DTexture&) = delete;
    D3DTexture& operator=(const D3DTexture&) = delete;

    // Frame sizes, frame table, texture size, frame count and name to 0; the alpha flag is left.
    void Init();
    // Loads the picture under the name as it stands; when missing, tries the name with its last character made
    // 't', then 'f'. True when a texture was found. The two bools are not used.
    bool Load(const char* name, bool unused1, int frames, bool unused2);
    // Frees the frame table and releases the texture.
    void Release();
    int Reload() { return 1; }
    int Restore(int) { return 1; }

    int32_t framecount = 0;    // 0 for a still picture
    int32_t alpha = 0;         // 1 when the texture's pixel format has alpha
    float framewidth = 0;      // in texture coordinates
    float frameheight = 0;
    float* frames = nullptr;   // owned: framecount pairs (u, v), each frame's top left corner
    int32_t width = 0, height = 0;
    uint32_t texture = 0;      // bridge texture name, 0 when none
};

void setalphamap(D3DTexture* picture);
void clearalphamap(D3DTexture* picture);

// Decoders of the former device layer; nothing calls them. LoadBitmap24 answers a malloc'd pixel buffer (null on
// failure or for a RAW file) of a filled picture ("DU"), a 24-bit BMP (rows bottom-up, B G R) or a 32-bit TGA
// (B G R A), and writes the size and bits per pixel; a picture beyond 4096 x 4096 or a file too short for its
// pixels is refused.
uint8_t* LoadBitmap24(DatFile& file, int* width, int* height, int* bits, bool* filled);
// Decodes like LoadBitmap24, converts to 16-bit pixels and uploads them into a new texture; false on failure.
bool LoadBitmapFromFile2(DatFile& file, uint32_t* name, float* unused1, float* unused2, int* width, int* height,
                         bool* filled);
// Turns the picture upside down and packs it into 16-bit pixels at the start of its own buffer: 5-6-5 from 24
// bits, 4-4-4-4 from 32.
void gl_flip_map(uint8_t* pixels, int width, int height, int bits);
// A malloc'd picture of count pixels of one colour (24 bits: its three low bytes repeated); null for none.
uint32_t* alloc_filled_mem(int count, int bits, uint32_t colour);
// Halves a 24-bit picture in place with a 2 x 2 box filter; answers the new height.
int felez(uint8_t* pixels, int width, int height, int stride);
// The position of the highest set bit of the low 16 bits; 0 when none is set.
int d3d_log2(uint32_t value);
