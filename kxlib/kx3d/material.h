// How a surface is drawn in each of up to 32 named passes: a shader program and a state block per pass.
// The passes and setting one on the device are here; pass names and reading the material file are completed
// with the material files.
#pragma once

#include "kxlib/kx3d/shader_program.h"
#include "kxlib/kx3d/state_block.h"
#include "kxlib/kxres/resource.h"

#include <cstdint>

namespace kx3d {

class material_t : public resource_t {
    KXRES_RESOURCE()
  public:
    static constexpr uint32_t max_passes = 32;

    struct pass_t {
        resptr<shader_program_t> program;
        resptr<stateblock_t> stateblock;
    };

    material_t() { set_protected(); }

    // A pass is valid with a state block and a valid program; ordinals past the last pass are never valid.
    bool is_valid(uint32_t pass) const;
    bool is_valid() const override;
    // Requests the pass's program and state block on the device; false (and nothing requested) when invalid.
    bool set(uint32_t pass);

    pass_t m_passes[max_passes];
    uint32_t m_pass_mask = 0; // bit i set when pass i is valid
};

} // namespace kx3d
