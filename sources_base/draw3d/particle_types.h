// The particle records of the scene tree's emitters (the drawing is rotate_particles): one simple particle and one
// emitter over an array of them.
#pragma once

#include <cstddef>
#include <cstdint>

struct textureDescriptor_;
struct XVBStruct;

// One simple particle.
struct PARTICLETYPE {
    float pos[3];        // in the space of the child that carries the emitter
    uint32_t color;      // bytes R, G, B, A with A a transparency; 0 marks a dead particle
    float basesize;      // size before flicker
    float size;          // current half size, in the child's units; 0 or less is not drawn
    float vel[3];        // added to the position each update; the rotation axis of mesh particles
    uint32_t savedcolor; // the colour as made: screens that fade their particles restore it from here
    float angle;         // rotation of mesh particles about the velocity
    float age;           // + 0.7 each update; the animation frame
    float intensity;     // 1 when new
    float damping;       // velocity factor per update
    float fadefactor;    // intensity factor per update
    float fadestep;      // then subtracted from the intensity
    float flickeramount; // relative amplitude of the size flicker
    float flickerspeed;  // radians per update counter step
    int32_t flickerrange; // upper bound of the random phase (thousandths of a radian)
};
static_assert(sizeof(PARTICLETYPE) == 76);
static_assert(offsetof(PARTICLETYPE, vel) == 24);
static_assert(offsetof(PARTICLETYPE, flickerrange) == 72);

// One emitter.
struct PARTICLESTYPE {
    PARTICLETYPE* particles;
    textureDescriptor_* texture; // of a textured emitter, or null
    XVBStruct* mesh;             // drawn for every particle of a mesh emitter, or null
    uint8_t meshflag;            // bit 0: a mesh emitter
    int32_t count;
    float blend;                 // 99: normal blending with depth writes; otherwise additive
};
