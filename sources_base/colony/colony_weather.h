// The colony view's weather and environment: the sky's fog colour, snow, rain with lightning, the rippling lakes,
// the fogged border of the terrain, and the fixed noon lighting with the sun. The scene set-up prepares them; the
// frame moves them. Legacy thread.
#pragma once

#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/particle_types.h"

#include <cstdint>

struct textureDescriptor_;

// --- Weather state of the shown colony ---------------------------------------------------------------------------
extern int32_t fogr, fogg, fogb; // the background's fog colour
extern bool HOESES;              // snow falls
extern int32_t KELLVILLAM;       // lightning flashes (0 or 1)
extern int32_t HANYESOCSEPP;     // rain drops in use: 0 or COLONY_WEATHER_DROPS
extern int32_t HANYHOPEHELY;     // snow flakes shown: 0 to COLONY_WEATHER_DROPS
extern int32_t HANYHOMOKVIHAR;   // sand-storm drops: nothing sets it
extern bool SEMMI;               // no weather: the lens flare is drawn only then

constexpr int COLONY_WEATHER_DROPS = 1000;
// The weather box around the camera focus: the terrain's 8192 by 5 (its span) and by 10 (its depth).
constexpr float COLONY_WEATHER_SPAN = 1638, COLONY_WEATHER_HALF = 819.2f;

// Snow: one emitter over the flakes, their velocities, and the null box that carries it.
extern PARTICLESTYPE Snow;
extern PARTICLETYPE SnowP[COLONY_WEATHER_DROPS];
extern float SnowS[COLONY_WEATHER_DROPS][3];
extern meshid snowid;

// Rain: positions relative to the weather box and the step added each frame; points are (vertical, x, z).
struct RainDrop {
    float position[3];
    float velocity[3];
};
extern RainDrop Rain[COLONY_WEATHER_DROPS];

// The sun and its aura: two emitters of one particle each, carried by the scene's null box nulla.
extern PARTICLESTYPE Particles[2];
extern PARTICLETYPE HTest[1];
extern PARTICLETYPE SunAura[1];

// --- Set-up ------------------------------------------------------------------------------------------------------
// The background, its fog colour and the weather flags of AktPlanet's battlefield, with the weather option.
void InitWeather();
void InitSnow();
void InitRain();
void InitHomokVihar();
// The sun's two emitters with their textures (the set-up attaches them to nulla).
void InitSun();
// Collects the object's world vertices into the scene vertex list (marks it with 0x400 for the dump).
void ColonyDumpVertices(meshid* object);
// Every vertex of the object fully fogged.
void SetTotalFog(meshid object);
// The terrain's border fogged: half beyond 0.95 of the ground's extent, fully beyond 0.99.
void SetBorderFog(meshid object);
// The lakes ("tavak" children) of one level of the terrain's detail chain become water1 and water2: reflective
// with the water texture, flattened and 0.28 opaque on surfaces 1 and 5; plain and 0.4 opaque on the others.
void ColonySetUpLakes(XVBStruct* level, int surface, textureDescriptor_* water);
// Hooks of the scene set-up that change nothing.
float LoadScapeObj(float v);
void FixLandscape(meshid object);

// --- Per frame ---------------------------------------------------------------------------------------------------
void UpdateSnow();
void UpdateRain();
void UpdateHomokVihar();
// Rain as 3D lines; from a 2D layer of the view.
void ShowRain();
void ShowHomokVihar();
// Ripples the two lakes; the synchronised stream 12 is left as it was.
void UpdateWater();
// The lights, the fog colour and the sun at noon.
void SetEnvironment();
