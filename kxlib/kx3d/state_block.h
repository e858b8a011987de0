// The fixed-function render state of one draw: blending, culling, depth test and writes, colour writes,
// polygon offset and alpha to coverage, read from a small JSON file or set field by field in code. The device
// commits it by comparing it with the one it committed last.
#pragma once

#include "kxlib/kxres/resource.h"

#include <cstdint>
#include <map>
#include <string>

class JSONValue;
class JSONMembers;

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

    // Resets to the defaults, reads the keys the file gives, then reloads every material that uses this
    // state block. Malformed files and wrong value types fall back to the defaults silently.
    void load_from(SDL_RWops* stream, meta_data_t* context) override;

    flags_t m_flags{};
    uint32_t m_depth_func = 0x0201; // GL_LESS
    uint32_t m_src_blend = 1;       // GL_ONE
    uint32_t m_dst_blend = 0;       // GL_ZERO
    float m_polygon_offset_factor = 0;
    float m_polygon_offset_units = 0;
};

// Readers of one key of a parsed JSON object: the default unless the key is there with the right type.
using json_object_t = JSONMembers;
bool get_json_bool(const json_object_t& map, const char* key, bool default_value);
// A GL enum name such as "LEQUAL"; the default for a name the device does not know.
uint32_t get_json_enum(const json_object_t& map, const char* key, uint32_t default_value);
float get_json_float(const json_object_t& map, const char* key, float default_value);

} // namespace kx3d
