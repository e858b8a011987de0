// The main menu's backdrop: four spiral galaxies of particles, the translucent galaxy model, three background
// galaxy sprites and two nebula clouds, built with the scene and turned and recoloured every frame. The clouds are
// placed and coloured from a generator of their own, reseeded with 400 on every pass, so they look the same on every
// frame and construction without moving the C library generator that the rest of the game shares. Legacy thread.
#pragma once

#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate_particles.h"
#include "sources_base/world/routines.h"

#include <cstdint>

constexpr int MAIN_GALAXIS_RESZECSKE = 3500;

struct GalaxisTipus {
    PARTICLESTYPE lista;
    PARTICLETYPE reszecskek[MAIN_GALAXIS_RESZECSKE];
    meshid mesh;
};
using KodTipus = GalaxisTipus;
struct HatterGalaxisTipus {
    PARTICLESTYPE lista;
    PARTICLETYPE reszecske;
    meshid mesh;
};

extern GalaxisTipus Galaxisok[4];
extern HatterGalaxisTipus HatterGalaxisok[7];
extern int32_t hanyhattergalaxis;
extern KodTipus Kodok[3];
extern meshid Maingombmesh;

// The backdrop's own generator, apart from the rules' C generator: the same sequence as the C library's rand().
using MainKodRandom = CLibraryGenerator;

void GenerateGalaxy(PARTICLETYPE* particles, int count, int dimming, float cx, float cy, float cz, float scale);
void GenerateKod(PARTICLETYPE* particles, int count, float red, float green, float blue, int dimming, float ox,
                 float oy, float oz, float step);
void GenerateKod2(PARTICLETYPE* particles, int count, float ox, float oy, float oz, float step);
void DeGenerateKod(PARTICLETYPE* particles, int count, float red, float green, float blue, int dimming);
void ChangeGalaxyColors(PARTICLETYPE* particles, int count, float red, float green, float blue, int dimming);
void ChangeHatterGalaxyColors(PARTICLETYPE* particle, int dimming);
// Construction (the folders "textures/main/" and "vector/main/" set) and the per-frame steps.
void MainBackdropInit();
void MainBackdropKodSzinek();
void MainBackdropUpdate();
