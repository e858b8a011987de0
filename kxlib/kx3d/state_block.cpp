// State blocks: the file reader and the reload of the materials that use a state block.
#include "kxlib/kx3d/state_block.h"

#include "kxlib/JSON/JSON.h"
#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"

#include <vector>

// Reads render state from JSON into a state block. Each getter looks up one key and falls back to
// the caller's default when the key is missing or its value has the wrong type. The loader passes
// the field's current value as that default, so a file needs to name only the states it changes.
KXRES_RESOURCE_IMPL(kx3d::stateblock_t, resource_single_t)

namespace kx3d {

namespace {

const JSONValue* member(const json_object_t& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : static_cast<const JSONValue*>(it->second);
}

} // namespace

bool get_json_bool(const json_object_t& map, const char* key, bool default_value) {
    const JSONValue* v = member(map, key);
    return v && v->IsBool() ? v->AsBool() : default_value;
}

uint32_t get_json_enum(const json_object_t& map, const char* key, uint32_t default_value) {
    const JSONValue* v = member(map, key);
    if (!v || !v->IsString()) return default_value;
    // All bits set is taken as the mark of an unknown name, so a misspelled enum gives the default
    // too.
    const uint32_t value = get_gl_enum(string_hash_t(v->AsString().c_str()));
    return value == 0xFFFFFFFFu ? default_value : value;
}

float get_json_float(const json_object_t& map, const char* key, float default_value) {
    const JSONValue* v = member(map, key);
    return v && v->IsNumber() ? float(v->AsNumber()) : default_value;
}

void stateblock_t::load_from(SDL_RWops* stream, meta_data_t* context) {
    resource_single_t::load_from(stream, context);
    std::vector<unsigned char> text = AssetHelper::read_whole_file(stream, 0xFFFFFFFFu, false);
    // The parser gets a bare pointer without a length, so the text must end in a zero byte; an
    // empty file becomes an empty string.
    text.push_back(0);
    const resptr<JSONValue> root = JSON::Parse(reinterpret_cast<const char*>(text.data()));
    if (root && root->IsObject()) {
        const json_object_t& map = root->AsObject();
        // A file holding only {"BLEND": true} sets this flag and leaves every field below as it
        // stands.
        m_flags.blend = get_json_bool(map, "BLEND", m_flags.blend);
        m_flags.cull_face = get_json_bool(map, "CULL_FACE", m_flags.cull_face);
        m_flags.cull_front = get_json_bool(map, "CULL_FRONT", m_flags.cull_front);
        m_flags.depth_test = get_json_bool(map, "DEPTH_TEST", m_flags.depth_test);
        m_flags.depth_mask = get_json_bool(map, "DEPTH_MASK", m_flags.depth_mask);
        m_flags.color_off = get_json_bool(map, "COLOR_OFF", m_flags.color_off);
        m_flags.polygon_offset = get_json_bool(map, "POLYGON_OFFSET", m_flags.polygon_offset);
        m_flags.alpha_to_coverage = get_json_bool(map, "ALPHA_TO_COVERAGE", m_flags.alpha_to_coverage);
        m_depth_func = get_json_enum(map, "DEPTH_FUNC", m_depth_func);
        m_src_blend = get_json_enum(map, "SRC_BLEND", m_src_blend);
        m_dst_blend = get_json_enum(map, "DST_BLEND", m_dst_blend);
        m_polygon_offset_factor = get_json_float(map, "POLYGON_OFFSET_FACTOR", m_polygon_offset_factor);
        m_polygon_offset_units = get_json_float(map, "POLYGON_OFFSET_UNITS", m_polygon_offset_units);
    }
    // Comes last so that the materials reload against the new values. It is outside the branch, so
    // they also reload when the text is not a JSON object.
    reload_resources_where<material_t>([this](const material_t& m) { return m.uses(this); });
}

} // namespace kx3d
