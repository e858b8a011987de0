// The shadow map of the legacy 3D engine; see the header.
#include "sources_base/draw3d/shadow.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_bounds.h"
#include "sources_base/draw3d/rotate_scene_passes.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/main.h"

#include <cmath>

// Renders the scene as seen along a fixed diagonal light into render target 1, walking the tree
// from its root twice. The map's scale and centre are globals, which shadow_map_coordinates
// applies to points in light view. The pass borrows the global camera points, so the order counts:
// switch target, save the camera, derive the light's matrix, walk, then put target and camera
// back.
uint8_t lehetarnyek = 1;
PONTTYPE fenyegyenes;
PONTTYPE ffe;
PONTTYPE shadowkp{128, 128, 0, 0};
float shadowzoom = 0.03125f;
matrix33 shadowinvmatrix;
void* fzbuffer = nullptr;
void* fbuffer = nullptr;

void rendershadowmap() {
    if (!QTV_USE_SHADOW) return;
    KXL_glSetTarget(1);
    fzbuffer = fbuffer = nullptr;
    fenyegyenes = PONTTYPE{2, 2, 2, 0};
    normalizevektor(&fenyegyenes);
    const float x = fenyegyenes.x;
    const float c = std::sqrt(fenyegyenes.y * fenyegyenes.y + fenyegyenes.z * fenyegyenes.z);
    const float h = std::tan(std::atan(x / c)) * x;
    const float l = std::sqrt(h * h + x * x);
    // With x = 0.577, c is 0.816, h is 0.408 and l is 0.707, so ffe.x comes to 1.732.
    ffe = PONTTYPE{(c + h) / l, 0.70710677f, 0.70710677f, 0};
    shadowkp = PONTTYPE{128, 128, 0, 0};
    shadowzoom = 0.03125f;

    const PONTTYPE saved_camera = kamerapont, saved_centre = forgaspont;
    kamerapont = PONTTYPE{0, 0, 0, 0};
    forgaspont = fenyegyenes;
    CameraRotate(kamerapont, forgaspont, 0, kocka1, kocka2);
    kozeppont(kocka2, &Kozeppont);
    InvertMatrix(&cmatrix, &shadowinvmatrix);

    matrix33 root;
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) root[r][col] = cmatrix[r][col] * 1024;
    const PONTTYPE origin{0, 0, 0, 0};
    Kockashadow(&root, &origin, mainparentxvb, 15);
    Kockarecshadow(&root, &origin, mainparentxvb, 15);

    KXL_glSetTarget(0);
    kamerapont = saved_camera;
    forgaspont = saved_centre;
}

void shadow_map_coordinates(const PONTTYPE* lightview, float* s, float* t) {
    if (!lightview) return;
    // A light-view x of 1024 gives 1024 / 32 + 128 = 160, and 160 / 256 = 0.625. Nothing is
    // clamped: more than 4096 units from the centre the result leaves 0..1.
    if (s) *s = (lightview->x * shadowzoom + shadowkp.x) / 256;
    if (t) *t = (lightview->y * shadowzoom + shadowkp.y) / 256;
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    lehetarnyek = 1;
    fenyegyenes = ffe = PONTTYPE{};
    shadowkp = PONTTYPE{128, 128, 0, 0};
    shadowzoom = 0.03125f;
    fzbuffer = fbuffer = nullptr;
}));
} // namespace
