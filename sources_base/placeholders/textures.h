// Stand-in for the 3D engine's texture table until it lands: shared texture records by path, created without
// loading and loaded on first use, and the release of every loaded texture at a screen change.
#pragma once

#include "sources_base/d3dtex.h"

#include <cstdint>
#include <string>

// One shared texture record; it begins with its texture (frame grid and bridge texture name).
struct textureDescriptor_ : D3DTexture {
    std::string path;     // TextureDir + name
    uint8_t loaded = 0;   // bit 0: the picture was loaded
    int32_t requested_frames = 0; // frame count asked for at creation

    // Loads the picture named by the record and sets the loaded flag; recorded.
    void load_texture();
    // The record itself, its picture loaded on first use.
    textureDescriptor_* get_d3dt();
};

// The record of TextureDir + name, created (not loaded) on the first request; records stay put for the process.
textureDescriptor_* loadtexture(const char* name, int frames);
// Releases the texture of every loaded record and marks it not loaded; recorded.
void freealltexture();
