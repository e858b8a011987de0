// The colony screen's 3D scene: the containers, lights, sky, fog plane and terrain of the shown planet, and the
// null boxes that carry the screen's 2D layers.
#pragma once

#include "sources_base/colony/colony_terrain.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/textures.h"

#include <cstdint>

struct textureDescriptor_;

// The ground spans -4096 .. 4096 on both ground axes.
constexpr float TEREPMINX = -4096, TEREPMINY = -4096, TEREPMAXX = 4096, TEREPMAXY = 4096;
// The smallest and largest ground x of the terrain's vertices at the set-up, before its rescale.
extern float TEREPMINX1, TEREPMAXX1;

// Containers: 1 holds the world, 2 the building preview, 3 the info object; 4 (in 1) the buildings, 5 (in 3) the
// small info object; the translucent objects go into atlatszodolgok (in 1).
extern XVBStruct* mainxvb1;
extern XVBStruct* mainxvb2;
extern XVBStruct* mainxvb3;
extern XVBStruct* mainxvb4;
extern XVBStruct* mainxvb5;
extern XVBStruct* atlatszodolgok;
extern meshid mainmeshid1, mainmeshid2, mainmeshid3, mainmeshid4, mainmeshid5, atlatszodolgokid;
// Null boxes whose render callbacks draw the screen's five 2D layers, the lens flare's, and the sun's.
extern meshid ColonyGfxCallbackHordozo0, ColonyGfxCallbackHordozo1, ColonyGfxCallbackHordozo2,
    ColonyGfxCallbackHordozo3, ColonyGfxCallbackHordozo4;
extern meshid LensFlarePutPixel, nulla;
// The sky dome (its loaded mesh is HAmp) and the texture of its first child (the buildings' reflection map).
extern meshid Colony_gombmesh;
extern textureDescriptor_* td;
// The terrain's scene object and the model it holds.
extern meshid terep;
extern XVBStruct* tereppointer;
// The two lake surfaces and their vertex lists (empty without lakes).
extern meshid water1, water2;
extern VertType* ToFelszinVertex1;
extern VertType* ToFelszinVertex2;
extern int32_t hanytofelszinvertex1, hanytofelszinvertex2;
// The water texture's name: the sky texture's with "v" as its first character.
extern char ColonyWaterTextureName[16];
extern lightid light1, light2, light3, light4x, light5, light5x, villamid;
extern textureDescriptor_* epuletkijelolestextura;
extern textureDescriptor_* shadowmaptexture;
extern bool shadowmapleszamolt; // the shadow map is up to date
extern bool colonyelsoframe;    // the next frame is the first of this visit
extern bool buildinginitok;     // the building objects exist
extern bool ujrakellcsinalniazutakat; // the roads must be rebuilt

// Terrain objects and trees cast shadows (a developer switch of the console, off by default).
extern bool kelltereptargyarnyek;

// The background (sky and fog) of the shown planet; the weather's set-up chooses it.
extern int32_t melyikhatter;

// Builds the whole scene of AktPlanet's surface and makes it the visible planet.
void Init3dColony();
