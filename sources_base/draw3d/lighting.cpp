// Vertex lighting of the legacy 3D engine; see the header.
#include "sources_base/draw3d/lighting.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <cmath>

// Bakes light and opacity into a mesh's normal records and derives environment-map coordinates for
// single vertices. fenyekszamolasa works only while aktfenyvaltozik is non-zero; otherwise the
// colours of the last pass stay in the records. A pass clears the colours, adds the node's lights
// through the tables of the mesh's first material, and applies the opacity byte last. envszamol
// uses none of this shared state.
uint8_t aktfenyvaltozik = 0;
matrix33 aktinvm;
uint32_t rgbac = 0;

namespace {

constexpr uint32_t PROP_LIT = 0x1, PROP_FLATLIGHT = 0x100;

// The colour scaled by a table value s: each channel s x channel >> 8.
SZINTYPE scaled_lighting(SZINTYPE colour, uint16_t s) {
    // The loop stops before the top byte, which comes out as 0. A table value of 256 keeps a
    // channel as it is; 128 turns 200 into 100.
    SZINTYPE out = 0;
    for (int shift = 0; shift < 24; shift += 8) out |= ((uint32_t(s) * ((colour >> shift) & 0xFF)) >> 8) << shift;
    return out;
}

// The table index of a normal against a light direction L in the mesh's frame: the squared distance of
// (n.x, n.y, -n.z) from L, 0 .. 8188 for unit vectors (longer ones are held at the table's end).
int light_index(const vertexnormal& n, const PONTTYPE& l) {
    const float dx = n.x - l.x, dy = n.y - l.y, dz = -n.z - l.z;
    // For unit vectors the squared distance is 2 - 2 cos of the angle between them, so equal
    // directions give 0, perpendicular ones 4094 and opposite ones 8188.
    const long index = std::lround((dx * dx + dy * dy + dz * dz) * 2047);
    return index < 0 ? 0 : index > 8191 ? 8191 : int(index);
}

const XVMStruct* first_material_lighting(const XVOStruct* mesh) {
    return mesh && mesh->hanymaterial > 0 && mesh->materials ? mesh->materials[0] : nullptr;
}

} // namespace

uint8_t opacitybyte(const spsorttype* node, const XVOStruct* mesh) {
    float t = node ? node->fade : 0;
    // A fade of exactly 0 counts as unset, so a node cannot force full opacity over a transparent
    // first material.
    if (t == 0)
        if (const XVMStruct* material = first_material_lighting(mesh)) t = material->transparency;
    const float a = std::nearbyint(255 - 255 * t);
    return uint8_t(a < 0 ? 0 : a > 255 ? 255 : a);
}

void fenyekszamolasa(const VertType*, vertexnormal* normals, int count, const spsorttype* node, const XVOStruct* mesh,
                     uint8_t opacity) {
    // Opacity is baked in below, so a changed opacity reaches the records only on a pass with the
    // flag set.
    if (!aktfenyvaltozik || !normals || !node) return;
    InvertMatrix(&node->rotmatrix, &aktinvm);
    for (int i = 0; i < count; ++i) normals[i].color = normals[i].color2 = 0;
    const XVMStruct* material = first_material_lighting(mesh);
    const uint16_t* shade = material && material->shadetable ? material->shadetable : nullptr;
    const uint16_t* specular = material ? material->speculartable : nullptr;
    const uint32_t properties = node->properties;
    const int lights = node->lights ? node->lightcount : 0;

    if (properties & PROP_LIT) {
        for (int l = 0; l < lights; ++l) {
            const FenyforrasTipus* light = node->lights[l];
            if (!light) continue;
            if (light->type == 0) {
                for (int i = 0; i < count; ++i) addcolor(&normals[i].color, &light->color);
            } else if (light->type == 1) {
                PONTTYPE direction;
                // Turning the light into the mesh's frame once saves turning every normal.
                rotatepointmatrix(&light->turneddir, &direction, &aktinvm);
                for (int i = 0; i < count; ++i) {
                    const int index = light_index(normals[i], direction);
                    if (shade) {
                        const SZINTYPE diffuse = scaled_lighting(light->color, shade[index]);
                        addcolor(&normals[i].color, &diffuse);
                    }
                    if (light->specular && specular) {
                        const SZINTYPE highlight = scaled_lighting(light->color, specular[index]);
                        addcolor(&normals[i].color2, &highlight);
                    }
                }
            }
        }
    } else if (properties & PROP_FLATLIGHT) {
        for (int l = 0; l < lights; ++l) {
            const FenyforrasTipus* light = node->lights[l];
            if (!light) continue;
            SZINTYPE add = 0;
            if (light->type == 0) add = light->color;
            else if (light->type == 1 && shade)
                add = scaled_lighting(light->color, shade[1024]);
            for (int i = 0; i < count; ++i) addcolor(&normals[i].color, &add);
        }
    } else {
        for (int i = 0; i < count; ++i) {
            normals[i].color = 0x00FFFFFF;
            normals[i].color2 = 0x80000000;
        }
    }

    for (int i = 0; i < count; ++i) {
        uint32_t& c = normals[i].color;
        // Blended nodes keep their colour and carry opacity in alpha. Others are darkened instead
        // and get alpha 255: opacity 128 turns a channel of 200 into 100.
        if (properties & PROP_BLEND) c = (c & 0x00FFFFFF) | uint32_t(opacity) << 24;
        else
            c = scaled_lighting(c, opacity) | 0xFF000000u;
    }
}

void envszamol(const vertexnormal* normal, const VertType* vertex, const PONTTYPE* camera, _D3DTLVERTEX* out,
               const spsorttype*) {
    if (!normal || !vertex || !camera || !out) return;
    PONTTYPE d{-camera->x - vertex->x, -camera->y - vertex->y, -camera->z - vertex->z, 0};
    normalizevektor(&d);
    // With d and the normal both of unit length, each coordinate lies within -2 .. 2.
    out->tu1 = d.x - normal->x;
    out->tv1 = d.y - normal->y;
}

namespace {
// aktinvm keeps its value here; fenyekszamolasa rewrites it before reading it.
QTV_AT_START(Legacy_RegisterReset([] {
    aktfenyvaltozik = 0;
    rgbac = 0;
}));
} // namespace
