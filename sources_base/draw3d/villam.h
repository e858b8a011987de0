// The lightning bolt effect of both battles: a chain of points from a start to an end point whose inner points
// wander sideways and are pulled back when they stray, flickering in brightness, drawn as a textured beam
// (smoothed into a spline when asked) with an optional lens flare at the end. Its look draws on the plain
// generator only: it takes no part in the lock-step world. Legacy thread.
#pragma once

#include "sources_base/colony/colony_elements.h"
#include "sources_base/draw3d/3drout.h"

#include <cstdint>

struct textureDescriptor_;

class villam : public Element {
public:
    // An empty bolt (init).
    villam();
    ~villam() override;
    villam(const villam&) = delete;
    villam& operator=(const villam&) = delete;

    // Clears the bolt: no points, no arrays, zero sizes.
    void init();
    // Builds the bolt of n points from start to end; false, nothing changed, when n < 2 or it already has points.
    // villogas: percent of refreshes in which it is dark; ido: refreshes it lasts (negative: for ever); szin: 1 blue,
    // 2 green textures, other values keep the last used.
    bool create(int n, float vastagsag, float erosseg, float fregmentaltsag, int szegmensek, bool flare,
                float texturescale, float texturespeed, int villogas, int ido, int szin, const PONTTYPE* start,
                const PONTTYPE* end);
    // Moves the ends; the inner points keep their places and are pulled towards the new line by Refresh.
    void setvillampontok(const PONTTYPE* start, const PONTTYPE* end);
    // One animation step; true when the bolt's time is up.
    bool Refresh() override;
    // Draws the bolt.
    void Update() override;
    // Scales the thickness, the flare and every current point by x.
    void scale(float x);
    // Frees the point arrays; the bolt is empty again.
    void release();

    bool flare = false;
    float fregmentaltsag = 0;
    float erosseg = 0;
    float vastagsag = 0;
    int32_t szegmensek = 0;
    float texturescale = 0;
    float texturespeed = 0;
    float villogas = 0;
    float flareMeret = 0;
    int32_t ido = 0;
    int32_t szin = 0;
    float amplitudo = 0;
    float textureeltolas = 0;
    PONTTYPE* alappontok = nullptr; // rest positions on the straight line
    PONTTYPE* sebessegek = nullptr; // drift of each inner point per refresh
    PONTTYPE irany = {};
    PONTTYPE kezdopont = {}, vegpont = {};
    int32_t hanypont = 0;          // 0: not created
    PONTTYPE* pontok = nullptr;    // current points; the fourth word is the colour (ARGB)
};

// A bolt created at once (the ground battle's firing).
class villamgenesis : public villam {
public:
    villamgenesis(int n, float vastagsag, float erosseg, float fregmentaltsag, int szegmensek, bool flare,
                  float texturescale, float texturespeed, int villogas, int ido, int szin, const PONTTYPE* start,
                  const PONTTYPE* end);
};

// The bolts' textures, shared: the blue and the green set, and the pair in use.
extern textureDescriptor_ *kekvillamtexture, *kekflaretexture, *zoldvillamtexture, *zoldflaretexture;
extern textureDescriptor_ *villamtexture, *flaretexture;
// Loads the textures not loaded yet from "textures/spacewar/"; the pair in use starts as the blue set.
void loadtextures();
// A random vector of the given length: (r1 - 50, r2 - 50, r3 - 50) of three draws of random(100), normalised.
void randomvektor(PONTTYPE* out, float length);
// A random vector of the given length perpendicular to the direction.
void randommerolegesvektor(PONTTYPE* out, const PONTTYPE* direction, float length);
