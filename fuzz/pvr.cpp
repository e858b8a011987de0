// PVR textures on the recording GL. The first byte is the set of compressed formats the device offers, so
// both the direct uploads and our transcoders (PVRTC, ETC1, DXT) are reached.
#include "fuzz/renderer_support.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint32_t offered = kx3d::m_supported_ctex;
    kx3d::m_supported_ctex = data[0] & 0x0F;
    fuzz::load_resource<kx3d::texture_t>(data + 1, size - 1, "gfx/t.pvr");
    kx3d::m_supported_ctex = offered;
    return 0;
}
