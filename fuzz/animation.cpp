// The body of an animation: clips of keyframed tracks.
#include "fuzz/renderer_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::load_resource<kx3d::animation_t>(data, size, "models/ship.anim");
    return 0;
}
