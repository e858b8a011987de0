// The legacy 3D engine's textures and materials: the process-wide table of shared texture records (created on
// request, loaded on first use, all released at a screen change), the material entries of the mesh archives and
// the binding of a material's texture while faces are emitted. Legacy thread; the tables are unguarded.
#pragma once

#include "sources_base/draw2d/d3dtex.h"

#include <cstdint>
#include <string>

struct XVBStruct;
struct XVMStruct;
struct XVOStruct;
struct xvbp_id;

// One shared texture record; it begins with its texture (frame grid and bridge texture name).
struct textureDescriptor_ : D3DTexture {
    std::string path;             // TextureDir + name
    uint8_t loaded = 0;           // bit 0: the picture was loaded
    int32_t requested_frames = 0; // frame count asked for at creation

    // Marks the record loaded and loads its picture with the frame grid asked for.
    void load_texture();
    // The record itself, its picture loaded on first use.
    textureDescriptor_* get_d3dt();
};

// The record of TextureDir + name, created (not loaded) on the first request; the frame count of a later request
// is ignored. Records are never moved nor removed, so a pointer to one stays valid for the process.
textureDescriptor_* loadtexture(const char* name, int frames);
textureDescriptor_* loadanimtexture(const char* name, int frames);
// loadtexture(name, 0); the flags select nothing.
textureDescriptor_* loadtexture2(const char* name, bool flag1, bool flag2);
// Screens call it on entry; there is nothing to do.
void reloadtextures();
// Releases the texture of every loaded record and marks it not loaded; records and paths remain.
void freealltexture();

// The current background sky: reflection materials take the texture of its first mesh's first material.
extern xvbp_id HAmp;

// A new material read from the entry prefix + name + ".xvm" of the open archive; a missing or short entry gives
// one with empty names, transparency 0 and no texture records. The flags select nothing.
XVMStruct* loadmaterial(const char* name, const char* prefix, bool flag1, bool flag2);
// Releases a material that is owned by its mesh; null or shared ones stay.
void FreeMaterial(XVMStruct* material);
// Bind the texture (or the second texture) of material number index of the mesh for the following triangles;
// properties are the drawn node's property bits (0x800: untextured). A material without that texture keeps the
// current binding.
void changeaktmatarial(int index, uint32_t properties, const XVOStruct* mesh);
void changeaktmatarialself(int index, uint32_t properties, const XVOStruct* mesh);
