// The 3D vocabulary of the legacy engine: the plain maths (world/vec3.h) and, beside it, the software triangle
// rasteriser, the colour adder and the block release. Legacy thread.
#pragma once

#include "sources_base/world/vec3.h"

#include <cstdint>
#include <cstdlib>

// A 24-bit colour passed as 32 bits: its three low bytes in memory order are the engine's R, G, B.
typedef uint32_t SZINTYPE;

// --- Other routines ----------------------------------------------------------------------------------------------
// Adds the three colour bytes of add to the low three bytes of *colour; a sum above 254 becomes 255.
void addcolor(uint32_t* colour, const SZINTYPE* add);
// Frees a heap block and clears its pointer; nothing for null.
template <typename T>
inline void free2(T*& block) {
    std::free(block);
    block = nullptr;
}
// Does nothing: the scene render calls it while the rotate debug switch is on.
void semmi();

// --- Software triangle buffers -----------------------------------------------------------------------------------
extern uint16_t* fptarget; // 16-bit colours
extern float* fpztarget;   // depths of the same size; greater values are nearer
extern int fpxsize, fpysize;
extern uint16_t fff;       // the colour written
// Rasterises a triangle (x, y on the buffer, z its depth) into the buffers, or with test answers whether any of
// its pixels would be hidden. Pixels outside the buffers are skipped.
bool fillpoly(const PONTTYPE* a, const PONTTYPE* b, const PONTTYPE* c, uint16_t* colours, float* depths, int width,
              int height, bool test);
// Fills a triangle by recursive centroid subdivision into the buffers of the last fillpoly.
void fillpolyr(const PONTTYPE* a, const PONTTYPE* b, const PONTTYPE* c);
// One pixel (x, y, depth): with test, true when the stored depth is greater (the pixel would be hidden);
// otherwise it is written when not hidden, and the answer is false. Outside the buffers: nothing, false.
bool ppix(const PONTTYPE* p, bool test);
