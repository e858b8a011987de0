// A family of GLSL programs built from the same source texts: a power-of-two number of variations, each
// compiled with a preamble that spells out its index and bits, picked by the device from the requested
// variation bits. Also the source text resource, the program file reader with the reload chain from a changed
// text to its programs and their materials, and the constant array resource that sets and restores groups of
// constants. Main thread only, with the GL context current.
#pragma once

#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kxres/resource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kx3d {

// One source text file followed by one zero byte; empty when it was never loaded. Loading it reloads every
// program that lists it.
class shader_text_t : public resource_single_t {
    KXRES_RESOURCE()
  public:
    shader_text_t() { set_protected(); }

    void load_from(SDL_RWops* stream, meta_data_t* context) override;

    std::vector<char> m_text;
};

// One uniform of a variation. The ordinal is a texture ordinal for samplers, a constant ordinal otherwise;
// the version is the one of that ordinal at the last upload, written by the device's commit.
struct shader_uniform_t {
    uint32_t type = 0; // GL uniform type
    int32_t location = 0;
    int32_t count = 0; // array elements
    uint32_t ordinal = 0;
    uint64_t version = 0;
};

// One variation; it owns its GL program and shaders and deletes them when it goes. Attribute layout: eight
// 4-bit semantics, location 0 in the lowest nibble. Uniform list: samplers first, then vectors and matrices.
// A program's variations past the first wait for their first request before they are compiled.
struct shader_variation_t {
    enum class state_e : uint8_t { ready, pending, failed };

    shader_variation_t() = default;
    shader_variation_t(shader_variation_t&& other) noexcept;
    shader_variation_t& operator=(shader_variation_t&& other) noexcept;
    shader_variation_t(const shader_variation_t&) = delete;
    shader_variation_t& operator=(const shader_variation_t&) = delete;
    ~shader_variation_t();

    // Links the two shaders, rebinds the attributes to locations packed in semantic order, then fixes the
    // sampler units and lists the uniforms. False, after a log line, for anything the device cannot drive.
    bool create_program();

    uint32_t program = 0;
    uint32_t vertex_shader = 0;
    uint32_t fragment_shader = 0;
    uint32_t attribute_layout = 0;
    std::vector<shader_uniform_t> uniforms;
    state_e state = state_e::ready;

  private:
    void release();
};

class shader_program_t : public resource_single_t {
    KXRES_RESOURCE()
  public:
    using variation_t = shader_variation_t;
    using info_t = shader_uniform_t;
    using text_list_t = std::vector<resptr<shader_text_t>>;

    shader_program_t() { set_protected(); }
    ~shader_program_t() override;
    shader_program_t(const shader_program_t&) = delete;
    shader_program_t& operator=(const shader_program_t&) = delete;

    bool is_valid() const override { return !m_variations.empty(); }

    // Reads the program file, builds the program and reloads the materials that use it.
    void load_from(SDL_RWops* stream, meta_data_t* context) override;

    // Compiles and links variation 0; when it fails no variation survives (the text lists stay, so a later
    // change of a text still reloads the program). The others are built by their first request (variation()):
    // a program of many variations costs start-up time and memory only for those that are drawn. With
    // m_build_on_first_draw variation 0 waits for its first request too, and a broken text shows there.
    bool initialise(const text_list_t& vertex_texts, const text_list_t& fragment_texts, uint32_t count,
                    const std::vector<constant_t>& constants, const std::string& name);
    // The same from two sources in memory, held by unregistered texts.
    bool initialise(const char* vertex_source, const char* fragment_source, uint32_t count);

    // The preamble and every loaded text, as one source; the GL shader name, or 0 when there was no text or
    // the compile failed (the failed shader is deleted).
    static uint32_t compile_variation(const text_list_t& texts, uint32_t gl_shader_type,
                                      const char* preamble);

    bool uses(const shader_text_t* text) const;

    // The variation of that index, compiled and linked by its first request; null past the count and for a
    // variation that did not build (its failure is logged once, the other variations still draw).
    shader_variation_t* variation(uint32_t index);

    // Take effect for programs initialised afterwards.
    static void set_global_include(const std::string& text) { m_global_include = text; }
    static void add_global_include(const std::string& text) { m_global_include += text; }

    uint32_t m_variation_mask = 0; // number of variations - 1
    std::vector<variation_t> m_variations;
    text_list_t m_vertex_texts;
    text_list_t m_fragment_texts;
    std::vector<constant_t> m_constants; // written into the constant table when a variation becomes current

    static std::string m_global_include;
    // Built by the first initialise from the device's GLSL version and never rebuilt; tests clear it.
    static std::string m_platform_include;
    // Off: initialise builds variation 0 and reports its failure. On (the game, from start-up on): no
    // variation is built before it is drawn, so the first frame waits for no program it does not draw.
    static bool m_build_on_first_draw;

  private:
    void destroy_variations();
    bool build_variation(uint32_t index);

    std::string m_preamble; // the lines before every variation's own, from the last initialise
};

// A group of constants that a model node sets around its drawing and restores afterwards. File form,
// little-endian: u32 count, then per entry the constant's name (u32 length and bytes) and four f32.
class constant_array_t : public resource_t {
    KXRES_RESOURCE()
  public:
    void load_from(SDL_RWops* stream, meta_data_t* context) override;
    void save_to(SDL_RWops* stream) const override;

    // Sets every constant; with saved, first copies each one's current value there, one after the other.
    void set(float4* saved) const;
    // Puts back the values set() saved.
    void unset(const float4* saved) const;

    std::vector<constant_t> m_constants;
};

// Calls glGetError until the queue is empty.
void gl_drain_errors();

// Reloads in place, once each, the live resources of type T for which uses(const T&) holds. Each is held by
// a counted reference while the others reload, so a reload that drops references cannot free it meanwhile.
template <class T, class F> void reload_resources_where(F uses) {
    std::vector<T*> users;
    for (T* r : resource_t::get_resource_pointers<T>())
        if (uses(*r)) users.push_back(r);
    // Objects nobody counts belong to an owner of their own and must not be released here.
    std::vector<resptr<T>> held;
    for (T* r : users)
        if (r->get_ref_count() > 0) held.emplace_back(r);
    for (T* r : users)
        r->reload(true);
}

} // namespace kx3d
