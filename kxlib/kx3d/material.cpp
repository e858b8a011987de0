// Materials: the pass name registry, the material file and the pass mask.
#include "kxlib/kx3d/material.h"

#include "kxlib/JSON/JSON.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/model.h"
#include "kxlib/kx3d/renderobject.h"
#include "kxlib/kxres/kxres.h"

#include <SDL.h>

#include <string>
#include <vector>

KXRES_RESOURCE_IMPL(kx3d::material_t, resource_t)

namespace kx3d {

// Constant: the registry below starts with these names at these positions, whatever runs first.
constinit uint32_t m_default_ordinal_opaque_pass = 0;
constinit uint32_t m_default_ordinal_transparent_pass = 1;
constinit uint32_t m_default_ordinal_lightindex_pass = 2;
constinit uint32_t m_default_ordinal_zpass_pass = 3;
constinit uint32_t m_default_ordinal_editor_pass = 4;

namespace {

// The device's five standard passes, then the material module's own "HELLO", which nothing uses.
const char* const initial_pass_names[] = {"OPAQUE", "TRANSPARENT", "LIGHTINDEX", "ZPASS", "EDITOR", "HELLO"};

std::vector<string_hash_t> initial_passes() {
    std::vector<string_hash_t> names;
    for (const char* name : initial_pass_names)
        names.emplace_back(std::string(name));
    return names;
}

// Built on first use, so it exists before any static initialiser asks for an ordinal.
std::vector<string_hash_t>& pass_names() {
    static std::vector<string_hash_t> names = initial_passes();
    return names;
}

resptr<shader_program_t> program_at(const std::string& folder, const std::string& path) {
    const string_hash_t name(stringhelper::resolve_relative_path(folder + path));
    return kxres::get_resource<shader_program_t>(name, kxres::flag_load | kxres::flag_create_empty);
}

resptr<stateblock_t> stateblock_at(const std::string& folder, const std::string& path) {
    const string_hash_t name(stringhelper::resolve_relative_path(folder + path));
    return kxres::get_resource<stateblock_t>(name, kxres::flag_load | kxres::flag_create_empty);
}

} // namespace

uint32_t material_t::get_pass_ordinal(const string_hash_t& name) {
    std::vector<string_hash_t>& names = pass_names();
    for (size_t i = 0; i < names.size(); ++i)
        if (unsigned(names[i]) == unsigned(name)) return uint32_t(i);
    names.push_back(name);
    if (names.size() > max_passes)
        SDL_Log("ERROR: Ran out of pass ordinals (%s)\n", name.c_str() ? name.c_str() : "[hash only]");
    return uint32_t(names.size() - 1);
}

void material_t::reset_pass_ordinals() {
    pass_names() = initial_passes();
}

bool material_t::is_valid(uint32_t pass) const {
    // Ordinals past the 32 passes come from names registered after the table ran out.
    if (pass >= max_passes) return false;
    const pass_t& p = m_passes[pass];
    return p.stateblock && p.program && p.program->is_valid();
}

bool material_t::is_valid() const {
    for (uint32_t pass = 0; pass < max_passes; ++pass)
        if (is_valid(pass)) return true;
    return false;
}

bool material_t::set(uint32_t pass) {
    if (!is_valid(pass)) return false;
    set_shader_program(m_passes[pass].program);
    set_stateblock(m_passes[pass].stateblock);
    return true;
}

bool material_t::uses(const shader_program_t* program) const {
    for (const pass_t& p : m_passes)
        if (p.program == program) return true;
    return false;
}

bool material_t::uses(const stateblock_t* stateblock) const {
    for (const pass_t& p : m_passes)
        if (p.stateblock == stateblock) return true;
    return false;
}

void material_t::load_from(SDL_RWops* stream, meta_data_t* context) {
    resource_t::load_from(stream, context);
    const std::string full_name = context ? context->name : std::string();
    const std::string folder = context ? context->path : std::string();
    SDL_Log("\nLoading material %s\n", full_name.c_str());
    std::vector<unsigned char> text = AssetHelper::read_whole_file(stream, 0xFFFFFFFFu, false);
    text.push_back(0);
    const resptr<JSONValue> root = JSON::Parse(reinterpret_cast<const char*>(text.data()));
    if (root && root->IsObject()) {
        // Keys in ascending byte order: the empty key, which takes the first free pass, comes first.
        for (const auto& [key, value] : root->AsObject()) {
            if (!value || !value->IsObject()) continue;
            pass_t* target = nullptr;
            if (key.empty()) {
                for (pass_t& p : m_passes) {
                    if (!p.program && !p.stateblock) {
                        target = &p;
                        break;
                    }
                }
            } else {
                const uint32_t ordinal = get_pass_ordinal(string_hash_t(key));
                if (ordinal < max_passes) target = &m_passes[ordinal];
            }
            if (!target) continue;
            const JSONValue::JSONObject& members = value->AsObject();
            auto program = members.find("PROGRAM");
            if (program != members.end() && program->second && program->second->IsString())
                target->program = program_at(folder, program->second->AsString());
            auto state = members.find("STATE");
            if (state != members.end() && state->second && state->second->IsString())
                target->stateblock = stateblock_at(folder, state->second->AsString());
        }
    }
    m_pass_mask = 0;
    for (uint32_t pass = 0; pass < max_passes; ++pass)
        if (is_valid(pass)) m_pass_mask |= 1u << pass;
    // A changed material can change the passes that render objects and models draw in; objects first, as
    // models gather their objects' masks.
    for (renderobject_t* object : resource_t::get_resource_pointers<renderobject_t>())
        object->collect_pass_mask();
    for (model_t* model : resource_t::get_resource_pointers<model_t>())
        model->collect_pass_mask();
}

} // namespace kx3d
