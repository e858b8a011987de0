// The bodies of render objects as a model file carries them: the first byte picks a mesh (submeshes with
// their vertex and index chunks, texture slots and bones), a camera or a light.
#include "fuzz/renderer_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    switch (data[0] % 3) {
    case 0: fuzz::load_resource<kx3d::mesh_t>(data + 1, size - 1, "models/ship.mesh"); break;
    case 1: fuzz::load_resource<kx3d::camera_t>(data + 1, size - 1, "models/ship.camera"); break;
    default: fuzz::load_resource<kx3d::light_t>(data + 1, size - 1, "models/ship.light"); break;
    }
    return 0;
}
