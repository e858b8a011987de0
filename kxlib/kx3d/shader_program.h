// A family of GLSL programs built from the same sources: a power-of-two number of variations, picked by the
// device from the requested variation bits. Here is what the device's commit reads (the variations with their
// attribute layout and uniform list, the mask, the constant defaults) and the class-wide include texts;
// compiling, linking and reading the program file are completed with the shader-program files.
#pragma once

#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kxres/resource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kx3d {

// One uniform of a variation. The ordinal is a texture ordinal for samplers, a constant ordinal otherwise;
// the version is the one of that ordinal at the last upload, written by the device's commit.
struct shader_uniform_t {
    uint32_t type = 0; // GL uniform type
    int32_t location = 0;
    int32_t count = 0; // array elements
    uint32_t ordinal = 0;
    uint64_t version = 0;
};

// One compiled variation. Attribute layout: eight 4-bit semantics, location 0 in the lowest nibble.
// Uniform list: samplers first, then vectors and matrices.
struct shader_variation_t {
    uint32_t program = 0;
    uint32_t vertex_shader = 0;
    uint32_t fragment_shader = 0;
    uint32_t attribute_layout = 0;
    std::vector<shader_uniform_t> uniforms;
};

class shader_program_t : public resource_single_t {
    KXRES_RESOURCE()
  public:
    using variation_t = shader_variation_t;
    using info_t = shader_uniform_t;

    shader_program_t() { set_protected(); }

    bool is_valid() const override { return !m_variations.empty(); }

    static void set_global_include(const std::string& text) { m_global_include = text; }
    static void add_global_include(const std::string& text) { m_global_include += text; }

    uint32_t m_variation_mask = 0; // number of variations - 1
    std::vector<variation_t> m_variations;
    std::vector<constant_t> m_constants; // written into the constant table when a variation becomes current

    static std::string m_global_include;
    static std::string m_platform_include;
};

} // namespace kx3d
