// Shader programs: source texts, the program file, the preamble of each variation, compiling and linking
// with attribute rebinding and uniform discovery, constant arrays.
#include "kxlib/kx3d/shader_program.h"

#include "kxlib/JSON/JSON.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/kx3d/gl_dispatch.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kxres/kxres.h"

#include <SDL.h>

#include <cstring>
#include <functional>
#include <utility>

// Builds GL programs from shared source texts and a JSON program file. A program holds a
// power-of-two number of variations, which differ in the defines put before the source; each is
// compiled, linked, relinked with packed attribute locations and searched for uniforms. Variation
// 0 is normally built at load, the others when variation() first asks for them. Reloading a text
// reloads the programs that use it, and reloading a program reloads its materials. Building binds
// programs directly in GL, so the device's record of the current variation must be dropped
// afterwards.
KXRES_RESOURCE_IMPL(kx3d::shader_text_t, resource_single_t)
KXRES_RESOURCE_IMPL(kx3d::constant_array_t, resource_t)

// The program's factory is written out: its clear() must release the variations before the object is reset.
kx3d::shader_program_t::factory_t::factory_t() : factory_base_t("kx3d::shader_program_t") {}
resptr<resource_base_t> kx3d::shader_program_t::factory_t::create() const {
    resptr<shader_program_t> r;
    r.create();
    return r;
}
factory_base_t* kx3d::shader_program_t::factory_t::get_parent_factory() const {
    return &resource_single_t::m_factory;
}
kx3d::shader_program_t::factory_t kx3d::shader_program_t::m_factory;

namespace kx3d {

// Added to a program's preamble when initialise runs; a later change reaches only programs
// initialised after it.
std::string shader_program_t::m_global_include;
std::string shader_program_t::m_platform_include;
// When true, loading compiles nothing, so a shader error shows up at the first request for a
// variation instead of making initialise fail.
bool shader_program_t::m_build_on_first_draw = false;

namespace {

// Far more than any program asks for; a larger count from a file would only allocate and compile for ever.
constexpr uint32_t max_variations = 1024;

// The info log of a shader or program, or "" when it has none.
std::string info_log(uint32_t object, bool program) {
    GLint length = 0;
    if (program)
        gl->GetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        gl->GetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // Covers a driver without a log as well as a failed query, which leaves the initial 0.
    if (length <= 0) return std::string();
    // One byte beyond the reported length, zeroed, so the text stays terminated whatever the
    // driver writes.
    std::vector<char> text(size_t(length) + 1, 0);
    GLsizei written = 0;
    if (program)
        gl->GetProgramInfoLog(object, length, &written, text.data());
    else
        gl->GetShaderInfoLog(object, length, &written, text.data());
    text.back() = 0;
    return std::string(text.data());
}

// Returns the link status and logs failure first, then the driver's log if there is one.
bool link_succeeded(uint32_t program, const char* failure) {
    GLint status = 0;
    gl->GetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == GL_TRUE) return true;
    SDL_Log("%s", failure);
    const std::string log = info_log(program, true);
    if (!log.empty()) SDL_Log("shader program link: %s\n", log.c_str());
    // Clears GL errors left by the failed link, so that they are not blamed on a later call.
    gl_drain_errors();
    return false;
}

// A name buffer for the active attributes or uniforms: the longest name the program reports and a zero.
std::vector<char> name_buffer(uint32_t program, GLenum max_length_query) {
    GLint max_length = 0;
    gl->GetProgramiv(program, max_length_query, &max_length);
    // Holds at least one byte even when the program reports no names, because callers write
    // name[0] and name.back() unconditionally.
    return std::vector<char>(size_t(max_length > 0 ? max_length : 0) + 1, 0);
}

std::string build_platform_include() {
    // The minor version is padded to two digits: 1 and 20 give "#version 120", 3 and 30 give
    // "#version 330".
    std::string text = stringhelper::format("#version %i%02i\r\n", int(m_glsl_major), int(m_glsl_minor));
    // Desktop GLSL up to 1.20 does not know the precision qualifiers, so they are defined away to
    // let sources that use them compile.
    if (m_glsl_major == 1 && m_glsl_minor <= 20)
        text += "#define lowp\r\n#define mediump\r\n#define highp\r\n";
    return text + "#define KX3D_DESKTOP 1\r\n#define KX3D_NATIVEGL 1\r\n";
}

// Gives a source three ways to test its variation. For 5 it defines KX3D_VARIATION as 5, plus
// KX3D_VARIATION5, KX3D_VARIATION_BIT0 and KX3D_VARIATION_BIT2 as 1.
std::string variation_defines(uint32_t v) {
    std::string text =
        stringhelper::format("#define KX3D_VARIATION %u\r\n#define KX3D_VARIATION%u 1\r\n", v, v);
    for (uint32_t b = 0; b < 32; ++b)
        if (v & (1u << b)) text += stringhelper::format("#define KX3D_VARIATION_BIT%u 1\r\n", b);
    return text;
}

resptr<shader_text_t> make_text(const char* source) {
    resptr<shader_text_t> text;
    text.create();
    // A null source leaves the text empty; compile_variation skips such a text, and the build
    // fails if no other has content.
    if (source) {
        text->m_text.assign(source, source + std::strlen(source));
        // Terminated like a text loaded from a file, so both kinds have the same form.
        text->m_text.push_back(0);
    }
    return text;
}

// Each string of a shader list names a text relative to the program file's folder.
shader_program_t::text_list_t read_texts(const json_object_t& map, const char* key,
                                         const std::string& folder) {
    shader_program_t::text_list_t texts;
    auto it = map.find(key);
    // A missing key or a value that is not an array yields an empty list, which is noticed later,
    // when compiling finds no source.
    if (it == map.end() || !it->second || !it->second->IsArray()) return texts;
    for (const resptr<JSONValue>& item : it->second->AsArray()) {
        if (!item || !item->IsString()) continue;
        // Resolving the joined path lets programs in different folders name one text the same way
        // and so share it.
        const string_hash_t name(stringhelper::resolve_relative_path(folder + item->AsString()));
        texts.push_back(
            kxres::get_resource<shader_text_t>(name, kxres::flag_load | kxres::flag_create_empty));
    }
    return texts;
}

std::vector<constant_t> read_constants(const json_object_t& map) {
    std::vector<constant_t> constants;
    auto it = map.find("CONSTANT");
    if (it == map.end() || !it->second || !it->second->IsArray()) return constants;
    for (const resptr<JSONValue>& entry : it->second->AsArray()) {
        if (!entry || !entry->IsArray()) continue;
        const JSONValue::JSONArray& items = entry->AsArray();
        // An empty entry has no name to read.
        if (items.empty() || !items[0] || !items[0]->IsString()) continue;
        float v[4] = {};
        // Absent or non-numeric components stay 0 and values past the fourth are ignored: a name
        // followed by 1 and 0.5 gives (1, 0.5, 0, 0).
        for (size_t i = 1; i < items.size() && i <= 4; ++i)
            if (items[i] && items[i]->IsNumber()) v[i - 1] = float(items[i]->AsNumber());
        constants.emplace_back(string_hash_t(items[0]->AsString()), float4(v[0], v[1], v[2], v[3]));
    }
    return constants;
}

uint32_t read_variation_count(const json_object_t& map) {
    auto it = map.find("NUMVARIATIONS");
    // Without a usable number the program has a single variation, numbered 0.
    if (it == map.end() || !it->second || !it->second->IsNumber()) return 1;
    const double n = it->second->AsNumber();
    // Out of the range of u32 (or NaN): a count no power-of-two check would accept.
    return n >= 0 && n <= 4294967295.0 ? uint32_t(n) : 0;
}

} // namespace

void gl_drain_errors() {
    // GL keeps one flag per kind of error; the bound only guards against a context that keeps reporting loss.
    for (int i = 0; i < 64 && gl->GetError() != GL_NO_ERROR; ++i) {
    }
}

// ---- source texts --------------------------------------------------------------------------------------

void shader_text_t::load_from(SDL_RWops* stream, meta_data_t* context) {
    resource_single_t::load_from(stream, context);
    // The old bytes are replaced whole, with a zero added because file contents carry no
    // terminator.
    const std::vector<unsigned char> bytes = AssetHelper::read_whole_file(stream, 0xFFFFFFFFu, false);
    m_text.assign(bytes.begin(), bytes.end());
    m_text.push_back(0);
    // Programs are compiled from copies of the text, so those using this one must be loaded again
    // to see the change.
    reload_resources_where<shader_program_t>([this](const shader_program_t& p) { return p.uses(this); });
}

// ---- variations ----------------------------------------------------------------------------------------

shader_variation_t::shader_variation_t(shader_variation_t&& other) noexcept
    : program(std::exchange(other.program, 0)), vertex_shader(std::exchange(other.vertex_shader, 0)),
      fragment_shader(std::exchange(other.fragment_shader, 0)),
      attribute_layout(std::exchange(other.attribute_layout, 0)), uniforms(std::move(other.uniforms)),
      state(other.state) {}

shader_variation_t& shader_variation_t::operator=(shader_variation_t&& other) noexcept {
    // Self-assignment has to be caught here, since release() would delete the very GL objects
    // about to be taken over.
    if (this != &other) {
        // Frees this object's own GL names before they are overwritten; the exchanges then leave
        // the source at 0, so its destructor deletes nothing.
        release();
        program = std::exchange(other.program, 0);
        vertex_shader = std::exchange(other.vertex_shader, 0);
        fragment_shader = std::exchange(other.fragment_shader, 0);
        attribute_layout = std::exchange(other.attribute_layout, 0);
        uniforms = std::move(other.uniforms);
        state = other.state;
    }
    return *this;
}

shader_variation_t::~shader_variation_t() {
    release();
}

void shader_variation_t::release() {
    // Deleting the program first detaches its shaders, so the deletes that follow can free them.
    // Zeroing the names makes a second call harmless.
    if (program) gl->DeleteProgram(program);
    if (vertex_shader) gl->DeleteShader(vertex_shader);
    if (fragment_shader) gl->DeleteShader(fragment_shader);
    program = vertex_shader = fragment_shader = 0;
}

// Links twice: the first link reveals which attributes are active, the second applies the
// locations chosen for them. On failure the GL objects stay in the variation, and the callers of
// build_variation dispose of them.
bool shader_variation_t::create_program() {
    program = gl->CreateProgram();
    gl->AttachShader(program, vertex_shader);
    gl->AttachShader(program, fragment_shader);
    gl->LinkProgram(program);
    if (!link_succeeded(program, "shader program did not link\n")) return false;

    SDL_Log("  + Attributes\n");
    GLint attribute_count = 0;
    gl->GetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &attribute_count);
    std::vector<char> name = name_buffer(program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH);
    uint32_t semantics = 0;
    for (GLint i = 0; i < attribute_count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        name[0] = 0;
        gl->GetActiveAttrib(program, GLuint(i), GLsizei(name.size()), &length, &size, &type, name.data());
        name.back() = 0;
        // An attribute array would take several locations, but the layout has room for one per
        // semantic.
        if (size != 1) {
            SDL_Log("  - attrib \"%s\" is not size one!\n", name.data());
            return false;
        }
        // Semantic 0 means the name is not known, so bit 0 of the set below stays clear.
        const uint32_t semantic = get_attrib_semantic(string_hash_t(name.data()));
        if (semantic == 0) {
            SDL_Log("  - invalid attrib name \"%s\"\n", name.data());
            return false;
        }
        const GLint location = gl->GetAttribLocation(program, name.data());
        if (location < 0 || location >= GLint(attribute_locations)) {
            SDL_Log("  - unsupported location (%i)\n", location);
            return false;
        }
        SDL_Log("  - %s - %i - %i\n", name.data(), size, location);
        semantics |= 1u << semantic;
    }

    // Locations follow the semantic numbers, packed from 0.
    attribute_layout = 0;
    // Walks the semantics in ascending order and stores each in the 4 bits of its location.
    // Semantics 1, 3 and 4 get locations 0, 1 and 2 and the layout 0x431.
    uint32_t next = 0;
    for (uint32_t s = 0; s < 16; ++s) {
        if (!(semantics & (1u << s))) continue;
        // Attributes aliased onto shared locations could outnumber the locations.
        if (next >= attribute_locations) {
            SDL_Log("  - unsupported location (%i)\n", int(next));
            return false;
        }
        SDL_Log("  - reassigned: %s - %i\n", get_attrib_semantic_name(s), int(next));
        gl->BindAttribLocation(program, next, get_attrib_semantic_name(s));
        attribute_layout |= s << (4 * next);
        ++next;
    }
    // Bound locations take effect only at the next link. Linking also resets uniforms and may move
    // them, so they are queried after this point.
    gl->LinkProgram(program);
    if (!link_succeeded(program, "shader program did not link the second time\n")) return false;

    // Uniform1i below acts on the program in use, so this one has to be bound first.
    gl->UseProgram(program);
    SDL_Log("  + Uniforms\n");
    GLint uniform_count = 0;
    gl->GetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniform_count);
    name = name_buffer(program, GL_ACTIVE_UNIFORM_MAX_LENGTH);
    // Vector and matrix uniforms are collected apart, so that samplers come first in the final
    // list whatever order GL reports.
    std::vector<shader_uniform_t> constants;
    uniforms.clear();
    uint32_t unit = 0;
    for (GLint j = 0; j < uniform_count; ++j) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        name[0] = 0;
        gl->GetActiveUniform(program, GLuint(j), GLsizei(name.size()), &length, &size, &type, name.data());
        name.back() = 0;
        const GLint location = gl->GetUniformLocation(program, name.data());
        SDL_Log("  - %s - %i - %i\n", name.data(), size, location);
        // GL reports -1 for built-in uniforms and members of uniform blocks; they cannot be set by
        // location, and passing over them is no error.
        if (location < 0) {
            SDL_Log("  - skipping invalid location\n");
            continue;
        }
        const uint32_t count = size > 0 ? uint32_t(size) : 0;
        // GL reports an array under the name of its first element, with "[0]" at the end, and that
        // is the name registered.
        const string_hash_t uniform_name{std::string(name.data())};
        if (type == GL_FLOAT_VEC4) {
            constants.push_back({type, location, size, get_constant_ordinal(uniform_name, count), 0});
        } else if (type == GL_FLOAT_MAT4) {
            // A matrix fills four vector constants, so an array of 3 matrices registers 12.
            constants.push_back({type, location, size, get_constant_ordinal(uniform_name, count * 4), 0});
        } else if (is_sampler_type(type)) {
            // The device binds textures to a fixed number of units; a program needing more cannot be drawn.
            if (uint64_t(unit) + count > max_texture_units) {
                SDL_Log("  - too many sampler units (%u of %u)\n", unsigned(unit + count),
                        unsigned(max_texture_units));
                return false;
            }
            uniforms.push_back({type, location, size, get_texture_ordinal(uniform_name, count), 0});
            // Each array element gets its own texture unit: with unit at 2, an array of 3 samplers
            // takes units 2, 3 and 4, and the next sampler starts at 5.
            for (uint32_t k = 0; k < count; ++k)
                gl->Uniform1i(location + GLint(k), GLint(unit++));
        } else {
            SDL_Log("  - invalid uniform!\n");
            return false;
        }
    }
    uniforms.insert(uniforms.end(), constants.begin(), constants.end());
    return true;
}

// ---- programs ------------------------------------------------------------------------------------------

shader_program_t::~shader_program_t() {
    destroy_variations();
}

void shader_program_t::clear() {
    // The variations go while the reference counts are intact: the device may still point at one of them.
    destroy_variations();
    clear_in_place(this);
}

void shader_program_t::destroy_variations() {
    if (m_variations.empty()) return;
    // std::less orders unrelated pointers reliably, which the built-in < does not promise; the
    // current variation may belong to another program's array.
    const std::less<const variation_t*> before;
    const variation_t* first = m_variations.data();
    const variation_t* current = ic.current_variation;
    // The device must not compare against (or use) a variation that is gone, nor take a new one made at the
    // same address for it.
    if (current && !before(current, first) && before(current, first + m_variations.size()))
        invalidate_shader();
    m_variations.clear();
}

// Compares by identity, not content; shader_text_t::load_from asks this to find the programs to
// reload.
bool shader_program_t::uses(const shader_text_t* text) const {
    for (const text_list_t* list : {&m_vertex_texts, &m_fragment_texts})
        for (const resptr<shader_text_t>& t : *list)
            if (t == text) return true;
    return false;
}

void shader_program_t::load_from(SDL_RWops* stream, meta_data_t* context) {
    resource_single_t::load_from(stream, context);
    const std::string full_name = context ? context->name : std::string();
    const std::string folder = context ? context->path : std::string();
    SDL_Log("Loading program: %s\n", full_name.c_str());
    std::vector<unsigned char> text = AssetHelper::read_whole_file(stream, 0xFFFFFFFFu, false);
    // The parser takes a C string, so the file's bytes need a terminator.
    text.push_back(0);
    const resptr<JSONValue> root = JSON::Parse(reinterpret_cast<const char*>(text.data()));
    if (root && root->IsObject()) {
        const json_object_t& map = root->AsObject();
        const uint32_t count = read_variation_count(map);
        const text_list_t vertex_texts = read_texts(map, "VERTEXSHADER", folder);
        const text_list_t fragment_texts = read_texts(map, "FRAGMENTSHADER", folder);
        const std::vector<constant_t> constants = read_constants(map);
        // The upper-case file name without its extension becomes part of a define: water gives
        // KX3D_PROGRAM_WATER.
        const std::string name =
            stringhelper::to_upper(stringhelper::remove_extension(stringhelper::get_filename(full_name)));
        initialise(vertex_texts, fragment_texts, count, constants, name);
    }
    // Runs even when parsing or building failed, because materials must let go of what they took
    // from the earlier build.
    reload_resources_where<material_t>([this](const material_t& m) { return m.uses(this); });
}

bool shader_program_t::initialise(const text_list_t& vertex_texts, const text_list_t& fragment_texts,
                                  uint32_t count, const std::vector<constant_t>& constants,
                                  const std::string& name) {
    // The arguments may be this program's own lists, which clear() empties.
    text_list_t vertex = vertex_texts, fragment = fragment_texts;
    const std::vector<constant_t> defaults = constants;
    const std::string program_name = name;
    clear();
    // count & (count - 1) clears the lowest set bit, leaving 0 for a power of two: 8 & 7 is 0, 6 &
    // 5 is 4. Only then can count - 1 serve as the variation mask.
    if (count == 0 || (count & (count - 1)) != 0) {
        SDL_Log("Number of variations must be POW2!\n");
        invalidate_shader();
        return false;
    }
    if (count > max_variations) {
        SDL_Log("Too many variations (%u of %u)\n", count, max_variations);
        invalidate_shader();
        return false;
    }
    // The texts are stored before building because build_variation reads them, and they stay after
    // a failed build, so uses() still finds the program when a text is corrected.
    m_vertex_texts = std::move(vertex);
    m_fragment_texts = std::move(fragment);
    m_variations.resize(count);

    // Made once, at the first program, and then shared; the GLSL version must be known by then.
    if (m_platform_include.empty()) m_platform_include = build_platform_include();
    // The platform text leads because GLSL wants #version before anything but comments and blank
    // space.
    m_preamble = m_platform_include + "#define KX3D_PROGRAM_" + program_name + " 1\r\n" + m_global_include;

    const bool now = !m_build_on_first_draw;
    const bool ok = !now || build_variation(0);
    // Pending variations cost nothing until variation() asks for them. Starts at 0 when building
    // is deferred, otherwise at 1, so the state of the one just built is kept.
    for (uint32_t v = now ? 1 : 0; v < count; ++v)
        m_variations[v].state = variation_t::state_e::pending;
    // Building variation 0 bound its program directly, so the device must not go on assuming its
    // earlier one is bound.
    invalidate_shader();
    if (!ok) {
        destroy_variations();
        return false;
    }
    // Set only after success; a failed program keeps the values clear() left.
    m_variation_mask = count - 1;
    m_constants = defaults;
    return true;
}

bool shader_program_t::build_variation(uint32_t index) {
    variation_t& variation = m_variations[index];
    // Marked ready before the outcome is known, so a caller that gets false must discard the
    // variation: initialise destroys the whole set, variation() replaces the entry with a failed
    // one.
    variation.state = variation_t::state_e::ready;
    SDL_Log("Variation %d\n", int(index));
    std::string preamble = m_preamble + variation_defines(index);
    SDL_Log("Compiling vertex shader\n");
    variation.vertex_shader = compile_variation(m_vertex_texts, GL_VERTEX_SHADER, preamble.c_str());
    if (!variation.vertex_shader) return false;
    SDL_Log("Compiling fragment shader\n");
    // Appended after the vertex shader is compiled, so only the fragment source sees it.
    preamble += "#define KX3D_FRAGMENT_SHADER 1\r\n";
    variation.fragment_shader = compile_variation(m_fragment_texts, GL_FRAGMENT_SHADER, preamble.c_str());
    if (!variation.fragment_shader) return false;
    SDL_Log("Binding slots\n");
    return variation.create_program();
}

// Returns a drawable variation, building it on the first request, or null when the index is out of
// range or the build failed. The pointer lasts until the variations are destroyed.
shader_variation_t* shader_program_t::variation(uint32_t index) {
    if (index >= m_variations.size()) return nullptr;
    variation_t& v = m_variations[index];
    if (v.state == variation_t::state_e::pending) {
        const bool built = build_variation(index);
        // Linking bound the new program behind the device's back: its next commit binds its own again.
        ic.current_variation = nullptr;
        if (!built) {
            // Assigning an empty variation frees whatever the failed build had created. The failed
            // state then prevents another compile at each draw; a reload starts afresh.
            v = variation_t();
            v.state = variation_t::state_e::failed;
        }
    }
    return v.state == variation_t::state_e::ready ? &v : nullptr;
}

// Wraps two source strings as texts without resource names and passes them on, with no default
// constants.
bool shader_program_t::initialise(const char* vertex_source, const char* fragment_source, uint32_t count) {
    return initialise({make_text(vertex_source)}, {make_text(fragment_source)}, count, {}, "");
}

uint32_t shader_program_t::compile_variation(const text_list_t& texts, uint32_t gl_shader_type,
                                             const char* preamble) {
    std::string source = preamble ? preamble : "";
    bool any = false;
    for (const resptr<shader_text_t>& t : texts) {
        if (!t || t->m_text.empty()) continue;
        // Stops at the terminator stored with each text; a zero byte inside the joined source
        // would hide the texts after it.
        source.append(t->m_text.data(), strnlen(t->m_text.data(), t->m_text.size()));
        any = true;
    }
    // With no text at all the preamble alone is not worth compiling; 0 tells the caller that the
    // stage failed.
    if (!any) return 0;

    const uint32_t shader = gl->CreateShader(gl_shader_type);
    const GLchar* text = source.c_str();
    // One string with null lengths: GL reads up to the terminator, and copies the source, so the
    // local string may go afterwards.
    gl->ShaderSource(shader, 1, &text, nullptr);
    gl->CompileShader(shader);
    GLint status = 0;
    gl->GetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) return shader;

    const std::string log = info_log(shader, false);
    if (!log.empty())
        SDL_Log(gl_shader_type == GL_VERTEX_SHADER ? "Vertex shader failed:\n%s\n\n"
                                                   : "Fragment shader failed:\n%s\n\n",
                log.c_str());
    else
        SDL_Log("Logless shader compile error?!?!\n");
    // Nothing refers to a shader that did not compile; keeping it would leak the GL object.
    gl->DeleteShader(shader);
    gl_drain_errors();
    return 0;
}

// ---- constant arrays -----------------------------------------------------------------------------------

void constant_array_t::load_from(SDL_RWops* stream, meta_data_t* context) {
    resource_t::load_from(stream, context);
    if (!stream) return;
    uint32_t count = 0;
    // A stream too short for the count leaves the array without entries and logs nothing.
    if (!SDL_ReadAsLE32(stream, &count, 4)) return;
    // An entry takes at least 20 bytes: a count beyond the bytes left would allocate for garbage.
    const Sint64 size = SDL_RWsize(stream), position = SDL_RWtell(stream);
    // The 20 bytes are a 4-byte empty name and four floats, so 100 entries need at least 2000
    // bytes. A stream that cannot tell its size skips this test and relies on the read check in
    // the loop.
    if (size >= 0 && position >= 0 && uint64_t(count) * 20 > uint64_t(size - position)) {
        SDL_Log("constant_array_t: %u entries do not fit in %lld bytes\n", count,
                static_cast<long long>(size - position));
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        string_hash_t name;
        name.load_from(stream);
        float v[4];
        if (SDL_RWread(stream, v, sizeof(float), 4) != 4) {
            SDL_Log("constant_array_t: file ends inside entry %u of %u\n", i, count);
            // Drops the entries read so far, so a truncated file yields no constants instead of
            // some of them.
            m_constants.clear();
            return;
        }
        m_constants.emplace_back(name, float4(v[0], v[1], v[2], v[3]));
    }
}

void constant_array_t::save_to(SDL_RWops* stream) const {
    resource_t::save_to(stream);
    const uint32_t count = uint32_t(m_constants.size());
    SDL_WriteAsLE32(stream, &count, 4);
    for (const constant_t& c : m_constants) {
        // Ordinals are handed out at run time, so the name is what goes into the file.
        get_ordinal_constant(c.ordinal).save_to(stream);
        for (float v : {c.value.x, c.value.y, c.value.z, c.value.w})
            SDL_WriteLEFL(stream, v);
    }
}

// Applies the constants and, if saved is given, first stores each current value there. saved needs
// room for one float4 per entry, in the order of m_constants.
void constant_array_t::set(float4* saved) const {
    for (const constant_t& c : m_constants) {
        if (saved) {
            const float4* current = get_constant(c.ordinal);
            *saved++ = current ? *current : float4();
        }
        set_constant(c.ordinal, c.value);
    }
}

// Puts back what set stored, entry by entry in the same order. saved must not be null unless the
// array is empty, and m_constants must not change between the two calls.
void constant_array_t::unset(const float4* saved) const {
    for (const constant_t& c : m_constants)
        set_constant(c.ordinal, *saved++);
}

} // namespace kx3d
