// ".kxmodel" models: nodes, their render objects and the animation, read whole and written back.
#include "fuzz/renderer_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::load_resource<kx3d::model_t>(data, size, "models/ship.kxmodel");
    return 0;
}
