// The fixed-function render state of one draw: blending, culling, depth test and writes, colour writes,
// polygon offset and alpha to coverage. The device commits it by comparing it with the one it committed last.
// The fields and the factory are here; reading the state-block file is completed with the state-block files.
#pragma once

#include "kxlib/kxres/resource.h"

#include <cstdint>

namespace kx3d {

class stateblock_t : public resource_single_t {
    KXRES_RESOURCE()
  public:
    struct flags_t {
        uint8_t blend : 1;
        uint8_t cull_face : 1;
        uint8_t cull_front : 1; // culls GL_BACK when set, GL_FRONT when clear
        uint8_t depth_test : 1;
        uint8_t depth_mask : 1;
        uint8_t color_off : 1;
        uint8_t polygon_offset : 1;
        uint8_t alpha_to_coverage : 1;
    };
    static_assert(sizeof(flags_t) == 1);

    stateblock_t() { set_protected(); }

    flags_t m_flags{};
    uint32_t m_depth_func = 0x0201; // GL_LESS
    uint32_t m_src_blend = 1;       // GL_ONE
    uint32_t m_dst_blend = 0;       // GL_ZERO
    float m_polygon_offset_factor = 0;
    float m_polygon_offset_units = 0;
};

} // namespace kx3d
