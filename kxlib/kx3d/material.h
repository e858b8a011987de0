// How a surface is drawn in each of up to 32 named passes: a shader program and a state block per pass, read
// from a JSON file. Pass names are numbered once for the whole program, so render objects can keep a 32-bit
// mask of the passes they draw in.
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

    // The ordinal of a pass name, registering it when new; names past the 32nd get ordinals of 32 and more,
    // which no material uses.
    static uint32_t get_pass_ordinal(const string_hash_t& name);
    // Back to the names every program starts with (OPAQUE to EDITOR and HELLO); for tests.
    static void reset_pass_ordinals();

    // A pass is valid with a state block and a valid program; ordinals past the last pass are never valid.
    bool is_valid(uint32_t pass) const;
    bool is_valid() const override;
    // Requests the pass's program and state block on the device; false (and nothing requested) when invalid.
    bool set(uint32_t pass);

    // Reads the passes of a material file (paths relative to its folder) and recomputes the pass mask.
    void load_from(SDL_RWops* stream, meta_data_t* context) override;

    bool uses(const shader_program_t* program) const;
    bool uses(const stateblock_t* stateblock) const;

    pass_t m_passes[max_passes];
    uint32_t m_pass_mask = 0; // bit i set when pass i is valid
};

// The ordinals of the standard passes, fixed because every program registers these names first.
extern uint32_t m_default_ordinal_opaque_pass;
extern uint32_t m_default_ordinal_transparent_pass;
extern uint32_t m_default_ordinal_lightindex_pass;
extern uint32_t m_default_ordinal_zpass_pass;
extern uint32_t m_default_ordinal_editor_pass;

} // namespace kx3d
