// A galaxy-sized 3D scene for the scene-walk benchmarks: 200 planets and 500 fleets as cubes under the scene's root
// and a star field of 2,000 points, seen by the standard camera. The same scene on every call.
#pragma once

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/mesh_objects.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_bounds.h"
#include "sources_base/draw3d/rotate_lines.h"
#include "tests/support/mesh_fixtures.h"

#include <cstdint>
#include <vector>

namespace benchscene {

inline uint32_t seed = 2024;
inline float next(float range) {
    seed = seed * 1103515245u + 12345u;
    return (float(seed >> 8 & 0xFFFF) / 65536.0f * 2 - 1) * range;
}

// A child of the scene's root at pos (engine units of 1024) holding a cube of half size scale.
inline void add_cube(float x, float y, float z, float scale) {
    XVOStruct* cube = testsupport::cube_mesh(1);
    CalcCullPoints(cube);
    matrix33 base{{scale, 0, 0}, {0, scale, 0}, {0, 0, scale}};
    const int slot = AddToXVB(&base, mainparentxvb, cube);
    BoxType& e = mainparentxvb->boxes[slot];
    e.pos[0] = x;
    e.pos[1] = y;
    e.pos[2] = z;
    e.worldsize = scale * 1.8f;
}

// Builds the scene on a reset legacy state; the star field lives in stars, which must outlive the frames.
inline void build_galaxy_scene(std::vector<VONALTYPE>& stars) {
    seed = 2024;
    Init3DVariables();
    CreateMainXVB();
    for (int i = 0; i < 200; ++i) add_cube(next(12), next(12), next(1), 0.2f);
    for (int i = 0; i < 500; ++i) add_cube(next(12), next(12), next(1), 0.04f);
    stars.assign(2000, VONALTYPE{});
    for (VONALTYPE& s : stars) {
        s.start[0] = s.end[0] = next(20000);
        s.start[1] = s.end[1] = next(20000);
        s.start[2] = s.end[2] = next(20000);
        s.startcolor = s.endcolor = 0x00C0C0C0;
    }
    SetLinePointer(stars.data(), int(stars.size()));
    xcenter = 320;
    ycenter = 240;
    zoom = 1;
    zbm = 100;
    kamerapont = PONTTYPE{0, 0, 30000, 0};
    elforgatas = PONTTYPE{0.9f, 0, 0.3f, 0};
}

} // namespace benchscene
