// The space battle's small vector and curve helpers: the easing curves of its view, panel and radar animations,
// vector arithmetic on points (x, y, z only; the fourth word is left alone unless stated), distances and the
// mixer volume of a percentage. The 3D engine uses tav and subvektor2 too. Legacy thread; no state.
#pragma once

#include "sources_base/world/vec3.h"

// Easing: 2t^2 below 0.5 (negative t too: not clamped from below), 1 - 2(1 - t)^2 up to 1, then 1.
float gorbe(float t);
// t^2 below 1, then the tangent line 2t - 1.
float gorbe2(float t);
// out = a / |a| when |a|^2 > 0.00001 (out's fourth word kept); otherwise out becomes a copy of all of a.
void spwnormalizevektor(const PONTTYPE* a, PONTTYPE* out);
// b += a.
void addvektor(const PONTTYPE* a, PONTTYPE* b);
// b -= a.
void subvektor(const PONTTYPE* a, PONTTYPE* b);
// out = a - b.
void subvektor2(const PONTTYPE* a, const PONTTYPE* b, PONTTYPE* out);
// p *= f.
void mulvektor(PONTTYPE* p, float f);
// out = b - a: the vector from a to b.
void iranyvektor2(const PONTTYPE* a, const PONTTYPE* b, PONTTYPE* out);
float tav(const PONTTYPE* a, const PONTTYPE* b);
float tavnegyzet(const PONTTYPE* a, const PONTTYPE* b);
// The distance in the x-y plane; z is ignored.
float tav2(const PONTTYPE* a, const PONTTYPE* b);
// The mixer volume of a percentage: volume x MaxVolume / 100, truncated.
int hangero(int volume);
