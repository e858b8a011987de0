// Vertex and index buffer bodies (the first byte picks which).
#include "fuzz/renderer_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    if (data[0] % 2)
        fuzz::load_resource<kx3d::vertexbuffer_t>(data + 1, size - 1, "models/ship.vb");
    else
        fuzz::load_resource<kx3d::indexbuffer_t>(data + 1, size - 1, "models/ship.ib");
    return 0;
}
