// The galaxy map's star field: 2500 background stars (a two-armed spiral, a flat disc, a thick halo and a distant
// shell), two layers of tinted cloud along the spiral and 30 clusters of fog puffs, generated once per run into the
// scene's particle storage (star3d), and the slow drift of the cloud. Legacy thread only.
#pragma once

#include <cstdint>

// The star field has been generated (once per run; the scene's rebuilds keep it).
extern bool voltmargeneralva;
// Calls of GalaxisGomolygas.
extern int32_t GomolygasCounter;

// Generates the field; does nothing after the first call.
void GenerateStarParticles();
// Tints both cloud layers around the scene point (x, y, z): each channel gains its increment times
// (1 - distance / 849.06)^power, the weight held at 0..1, and stays at most 255.
void AddColor(float x, float y, float z, float power, int dr, int dg, int db);
// One drift step of the cloud particles in use (every fifth call moves them).
void GalaxisGomolygas();

// The galaxy scene's own generator of presentation draws (the star field, the story triangle's wobble, the wormhole
// markers' flicker): building and drawing the scene leave the C library generator, which rules may draw from,
// where it was. 0 to n - 1, and 0 without a draw when n <= 0.
int StarmapRandom(int n);
// Seeds it (the star field seeds it with 1, so that every run shows the same field).
void StarmapRandomSeed(uint32_t seed);
