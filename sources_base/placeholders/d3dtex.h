// Stand-in for the picture slots and the texture record of the legacy 2D layer until they land: loading and
// unloading slots, recorded in the call log; no picture is ever loaded.
#pragma once

#include <cstdint>

// Loads a picture slot on first use; recorded with the slot.
void LoadKepToMemory(int slot);
// Unloads a loaded slot; recorded with the slot.
void UnLoadKep(int slot);

// A picture slot `KEPLEIROTIPUS`, fields in order.
struct KEPLEIROTIPUS {
    char file_name[257];
    bool loaded;             // the slot's texture has been requested
    uint8_t* hit_map;        // owned; null when none
    int32_t hit_map_width;   // -1 until a load is tried
    int32_t hit_map_pixel_size;
    int32_t kind;
    uint32_t texture;        // bridge texture name, 0 when none
    int32_t width, height;
    int32_t layout_stamp;    // QTV_RESIZE_COUNT of the screen copies
    int32_t spare;
};
// The 107 picture slots; slot 0 is "no picture".
extern KEPLEIROTIPUS Kepek[107];
// Marks a slot other than 0 as loaded without loading anything; recorded with the slot.
void LefoglalKep(int slot, int width, int height);

// The texture record of the 3D engine's texture list.
class D3DTexture {
public:
    // Frees the frame table and releases the texture; recorded.
    void Release();
};
