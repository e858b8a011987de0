// Particle lists: growable lists of short-lived camera-facing sprites (explosions, smoke, sparks, glows) sharing one
// texture and blend mode. Every ground battlefield is one and holds two more; the galaxy map keeps its own for the
// wormholes. The battle and frame steps move, age and delete the particles; this module adds them, empties a list
// and trims it. Legacy thread only.
#pragma once

#include "sources_base/draw3d/3drout.h"

#include <cstdint>

struct textureDescriptor_;

// One particle. Points are (vertical, x, y) in x, y, z of PONTTYPE; the vertical grows downward.
struct Particle {
    PONTTYPE vel;  // per movement step
    PONTTYPE pos;
    int32_t red, green, blue;
    int32_t fade;      // 0 full brightness; the ageing raises it and deletes the particle past its kind's limit
    int32_t startFade;
    float size;        // half the sprite's edge; 0 or less is not drawn
    int32_t kind;      // behaviour kind 0 to 14, read by the ageing
    int32_t age;       // animation frame of animated kinds
    void* parent;      // the tag of a parented particle (a building's index), else null
};

// Whether the local player may watch the planet's surface: it is the colony screen's planet and its network ground
// battle runs, or the player owns it, keeps satellites there or has units on its battlefield.
bool ViewerSeesPlanetSurface(int planet);

class ParticleOwner {
public:
    ParticleOwner() = default;
    ParticleOwner(const ParticleOwner&) = delete;
    ParticleOwner& operator=(const ParticleOwner&) = delete;
    ~ParticleOwner() { ZapAll(); }

    // Appends a particle when the viewer can see it: only on the colony, galaxy map, options and main menu
    // screens, and for a list with a planet only while the colony screen shows that planet to a player who owns
    // it, has units on its battlefield or keeps satellites there (or its network ground battle runs).
    void AddParticle(float z, float x, float y, float vz, float vx, float vy, int red, int green, int blue, int fade,
                     float size, int kind);
    // The same with a parent tag and without the screen and planet tests.
    void AddParentedParticle(float z, float x, float y, float vz, float vx, float vy, int red, int green, int blue,
                             int fade, float size, int kind, void* parent);
    // Deletes every particle and the array.
    void ZapAll();
    // Cuts the trailing empty entries and shrinks the array to fit.
    void CollapseParts();
    // Draws every live particle but those of kind 4 as a camera-facing square of the list's texture, in one call:
    // blend mode 0 additive, 1 darkening, 2 normal.
    void Draw();

    // "struct": the 3D engine's drawing function Particle hides the type where both are declared.
    struct Particle** particles = nullptr; // entries 0 .. count - 1; an entry may be null
    int32_t count = 0;
    int32_t capacity = 0;
    int32_t blendMode = 0;
    textureDescriptor_* texture = nullptr; // the sprite texture of the whole list (set when its models load)
    int32_t planet = -1;  // the planet whose visibility governs new particles; -1 none
    int32_t allocated = 0; // entries of the array (count plus the spare ones)

private:
    void append(float z, float x, float y, float vz, float vx, float vy, int red, int green, int blue, int fade,
                float size, int kind, void* parent);
};
