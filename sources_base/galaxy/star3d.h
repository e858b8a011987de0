// The galaxy map's 3D scene: built from nothing on every entry into the galaxy screen (lights, control meshes, one
// planet body and two cloud shells per planet, the radar spheres, the production panel and control buttons, the
// particle groups of the star field and the star glows, the station models and the empty children that draw the
// map's 2D layers), with the map-to-scene transform the per-frame code shares. Legacy thread only.
#pragma once

#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate_particles.h"

#include <cstdint>

struct textureDescriptor_;

// Planet slots of the scene (slot i is planet i + 1), and the radar sphere handles: slots 0 .. HanyBolygo2 - 1
// the planets', HanyBolygo2 .. 399 the fleet circles'; 400 and above stay empty.
constexpr int STAR3D_SLOTS = 200;
constexpr int STAR3D_RADAR_SLOTS = 600;
constexpr int STAR3D_SPHERE_SLOTS = 400;
// Particles of each cloud layer.
constexpr int STAR3D_CLOUD_PARTICLES = 105;

// --- Particle storage and groups ---------------------------------------------------------------------------------
extern PARTICLETYPE FarStar[2500];      // FStars 0: background stars
extern PARTICLETYPE RadarRange[1000];   // FStars 2: radar marks
extern PARTICLETYPE Selection[40];      // FStars 3: selection ring
extern PARTICLETYPE FlottaMozgPart[1000]; // FStars 6: fleet movement markers
extern PARTICLETYPE ParticleWormHole[10]; // FStars 7: two per wormhole
extern PARTICLETYPE Clouds1[STAR3D_CLOUD_PARTICLES]; // FStars 8: fine cloud
extern PARTICLETYPE Clouds2[STAR3D_CLOUD_PARTICLES]; // FStars 9: coarse cloud
extern PARTICLETYPE KodPamacsok[300];   // FStars 10: fog puffs
extern PARTICLETYPE RealStars[8][STAR3D_SLOTS]; // DiffStars t: the glows of the planets of type t + 1
extern PARTICLESTYPE FStars[11];
extern PARTICLESTYPE DiffStars[8];
// Cloud particles in use per layer: the fog resolution x 50, at most the 105 a layer holds.
extern int32_t HANYFELHOPARTICLE;
// Radar marks in use in RadarRange (at most 999).
extern int32_t HanyRadarRangeElem;

// --- Per planet slot ---------------------------------------------------------------------------------------------
extern meshid PlanetId[STAR3D_SLOTS], CloudId[STAR3D_SLOTS], CloudId2[STAR3D_SLOTS];
extern meshid RRange[STAR3D_RADAR_SLOTS];
extern float StarSize[STAR3D_SLOTS];          // the glow's size, csillagmeret / 2
extern float tempzpos[STAR3D_SLOTS];          // height above the plane
extern float PlanetProperties[STAR3D_SLOTS][4]; // spin, tilt, orbit radius, orbit period factor
extern int32_t MCs[STAR3D_SLOTS];             // the slot's glow in its DiffStars group; -1 none

// --- Meshes, handles, lights and textures ------------------------------------------------------------------------
extern XVBStruct* PlanetMeshes[8];
extern XVBStruct* PCloud;
extern meshid Starmap_gombmesh2, bermudasharomszog, starmapRnulla, starmapnulla;
extern XVBStruct* spwmainxvb;
extern meshid spwmainmeshid;
extern XVBStruct* spwmainxvb2;
extern meshid spwmainmeshid2;
extern XVBStruct* prxvb;
extern meshid prmeshid, prod;
extern meshid KezeloId;
extern XVBStruct* KezeloPointer;
extern meshid StarmapGfxCallbackHordozo1, StarmapGfxCallbackHordozo2, StarmapGfxCallbackHordozo3,
    StarmapGfxCallbackHordozo4;
extern meshid StarmapUrallomasIDk[10][3];
extern XVBStruct* StarmapUrallomasPointerek[10][3];
extern lightid Star_MainLight1, Star_MainLight2;
extern textureDescriptor_ *bermtext, *wormhtext, *nyilhegy, *nyilszar, *prtext1, *prtext2, *prtext3;

// --- Map state ---------------------------------------------------------------------------------------------------
extern float starmaperosseg;      // brightness of the map, 0..1
extern bool starmaphideflottak;   // hides fleets, planet names and arrows
extern int32_t boxcount;          // planet and cloud children added
// A map point (height, x, y) is handed to the engine as (point - starmapeltolas) x starmapszorzo.
extern float starmapeltolas[3];
extern float starmapszorzo;

// The scene point of a map point (height h, map x, map y).
PONTTYPE StarmapScenePoint(float h, float x, float y);
// Colour words of the galaxy scene: red in the low byte, then green and blue.
constexpr uint32_t StarmapSzin(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

// Builds the galaxy scene (called by the galaxy screen's entry, with the world loaded).
void Init3dStarmap();
// Puts every planet's star glow into the group of its surface type again, as the build does (after a planet
// changed its type); a planet without a type is reported and left in no group.
void StarmapRegroupStarGlows();
// Adds the late 2D-layer children and overlays, and removes them again; the panels that add models of their own
// call the pair around them, so that these children stay after those models.
void smInitNullBoxes();
void smRemoveNullBoxes();
// The two coloured lights of the control buttons.
void smOldalsoFenyekBe();
// The ten places of three space-station models, hidden.
void StarmapLoadUrallomasok();
// The arrow textures (the research screen uses them too).
void LoadNyilszar();
// FStars group 7 from the wormhole table: two undrawn particles per wormhole in its colour.
void Wormhole3DSettings();
