// Loading entities from JSON layout objects: the value forms, the entity keys in their fixed order, the
// children built by class name, and the entity's texture and material.
#include "kxlib/Game/entity.h"

#include "kxlib/Game/entity_menu.h"
#include "kxlib/Game/entity_potmeter.h"
#include "kxlib/Game/entity_selector.h"
#include "kxlib/Game/entity_text.h"
#include "kxlib/Game/videoentity.h"
#include "kxlib/JSON/JSON.h"
#include "kxlib/JSON/JSONFile.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/ResourceLoader.h"
#include "kxlib/kx3d/kx2d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/texture.h"
#include "kxlib/kx3d/texture_lookup.h"
#include "kxlib/kxres/kxres.h"

#include <SDL_log.h>

#include <cmath>
#include <cstdlib>

// Layouts name classes only as text: referring to the library's class records here keeps the linker from
// dropping them (and with them their registration) from programs that never name the classes in code.
extern EntityClassItem* const entity_library_classes[];
EntityClassItem* const entity_library_classes[] = {&entity::EntityClass,           &menuentity::EntityClass,
                                                   &potmeterentity::EntityClass, &selectorentity::EntityClass,
                                                   &textentity::EntityClass,     &videoentity::EntityClass};

namespace entitylayout {

namespace {

const char* kind_name(const JSONValue& v) {
    if (v.IsString()) return "string";
    if (v.IsBool()) return "bool";
    if (v.IsNumber()) return "number";
    if (v.IsArray()) return "array";
    if (v.IsObject()) return "object";
    return "null";
}

void report_kind(const char* key, const resptr<JSONValue>& v) {
    SDL_Log("entity: layout key \"%s\" holds a %s, which it does not take; ignored\n", key,
            v ? kind_name(*v) : "null");
}

} // namespace

const resptr<JSONValue>* find(entity::map& members, const char* key) {
    // find, not the index operator: reading a layout must leave the document as it was.
    auto it = members.find(key);
    return it == members.end() ? nullptr : &it->second;
}

std::vector<std::string> split(const std::string& separator, const std::string& text) {
    std::vector<std::string> pieces = stringhelper::explode(separator, text, true, false);
    // The string helper leaves a piece of blanks only untrimmed; such a piece is empty too.
    std::erase_if(pieces, [](const std::string& piece) {
        return piece.find_first_not_of(" \t\r\n") == std::string::npos;
    });
    return pieces;
}

double to_number(const std::string& text) { return std::atof(text.c_str()); }

int32_t to_int(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return int32_t(value);
}

bool read_number(entity::map& members, const char* key, double& out) {
    const resptr<JSONValue>* v = find(members, key);
    if (!v) return false;
    double value = 0;
    if (*v && (*v)->IsNumber()) {
        value = std::as_const(**v).AsNumber();
    } else if (*v && (*v)->IsString()) {
        value = to_number((*v)->AsString());
    } else {
        report_kind(key, *v);
        return false;
    }
    // "nan" or "inf" would poison positions and the z-order sort; a layout never means them.
    if (!std::isfinite(value)) {
        SDL_Log("entity: layout key \"%s\" is not a finite number; ignored\n", key);
        return false;
    }
    out = value;
    return true;
}

bool read_float(entity::map& members, const char* key, float& out) {
    double v = 0;
    if (!read_number(members, key, v)) return false;
    out = float(v);
    return true;
}

bool read_int(entity::map& members, const char* key, int32_t& out) {
    double v = 0;
    if (!read_number(members, key, v)) return false;
    out = to_int(v);
    return true;
}

bool read_flag(entity::map& members, const char* key, bool& out) {
    double v = 0;
    if (!read_number(members, key, v)) return false;
    out = to_int(v) != 0;
    return true;
}

bool read_string(entity::map& members, const char* key, std::string& out) {
    const resptr<JSONValue>* v = find(members, key);
    if (!v) return false;
    if (!*v || !(*v)->IsString()) {
        report_kind(key, *v);
        return false;
    }
    out = (*v)->AsString();
    return true;
}

bool read_list(entity::map& members, const char* key, std::vector<std::string>& out) {
    std::string text;
    if (!read_string(members, key, text)) return false;
    out = split(",", text);
    return true;
}

kx3d::color8u with_channel(kx3d::color8u colour, int channel, uint8_t value) {
    const uint32_t shift = 8u * uint32_t(channel);
    colour.c = (colour.c & ~(0xFFu << shift)) | uint32_t(value) << shift;
    return colour;
}

void read_color(entity::map& members, const char* key, kx3d::color8u& out) {
    std::vector<std::string> pieces;
    if (!read_list(members, key, pieces)) return;
    for (size_t i = 0; i < pieces.size() && i < 4; ++i)
        out = with_channel(out, int(i), uint8_t(to_int(to_number(pieces[i]))));
}

void read_pair(entity::map& members, const char* key, float2& out) {
    std::vector<std::string> pieces;
    if (!read_list(members, key, pieces) || pieces.size() < 2) return;
    out = float2(float(to_number(pieces[0])), float(to_number(pieces[1])));
}

void read_reference_size(entity::map& members, const char* layout_name, float2& out) {
    std::vector<std::string> pieces;
    if (!read_list(members, "screen_ref_size", pieces) || pieces.size() < 2) return;
    const double width = to_number(pieces[0]);
    const double height = to_number(pieces[1]);
    // Zero would divide the fit to the window; the bound keeps the scale a usable float.
    const auto usable = [](double v) { return std::isfinite(v) && v >= 1.0 && v <= 1.0e6; };
    if (usable(width) && usable(height))
        out = float2(float(width), float(height));
    else
        SDL_Log("\"screen_ref_size\" of %s is no usable size; kept %gx%g\n", layout_name, double(out.x),
                double(out.y));
}

} // namespace entitylayout

using namespace entitylayout;

namespace {

struct blend_keyword_t {
    const char* keyword;
    int32_t value;
};
const blend_keyword_t blend_keywords[] = {
    {"NONE", 0}, {"ALPHA", 1}, {"ADD", 2}, {"ADDSMOOTH", 3}, {"ADDALPHA", 4}, {"MUL", 5}, {"PREMUL", 6},
};

} // namespace

void entity::loadTexture(const std::string& texname) {
    texturename = texname;
    if (texname.empty()) {
        texture = nullptr;
        return;
    }
    ResourceLoader::AddResource(&entity::Loader_Texture_Entity, texname, &texture, this);
}

void entity::Loader_Texture_Entity(void* target, const std::string& texname, void*) {
    if (!target) return;
    *static_cast<resptr<kx3d::texture_t>*>(target) = kx3d::try_texture(texname, 1);
}

void entity::loadV(const resptr<JSONValue>& value) {
    clear();
    if (value && value->IsObject()) load(&value->AsObject());
}

void entity::loadentities(const resptr<JSONValue>& value, const std::string& defaultclass) {
    if (value && value->IsObject()) {
        loadV(value);
        return;
    }
    clear();
    if (!value || !value->IsArray()) return;
    const JSONValue::JSONArray& elements = std::as_const(*value).AsArray();
    for (size_t i = 0; i < elements.size(); ++i) {
        const resptr<JSONValue>& element = elements[i];
        if (!element || !element->IsObject()) {
            SDL_Log("entity: element %d of \"%s\" is not an object; skipped\n", int(i), name.c_str());
            continue;
        }
        std::string classname = defaultclass;
        entity::map& members = element->AsObject();
        if (const resptr<JSONValue>* c = find(members, "class"); c && *c && (*c)->IsString())
            classname = (*c)->AsString();
        entity* child = entityFactory::Get()->CreateObj(classname);
        if (!child) {
            SDL_Log("entity: element %d of \"%s\" names the unknown class \"%s\"; skipped\n", int(i),
                    name.c_str(), classname.c_str());
            continue;
        }
        child->parent = this;
        child->load(&members);
        children.push_back(child);
    }
}

void entity::load(map* members) {
    if (!members) return;
    map& m = *members;

    // 1-2: the children first, built with this object's default class.
    std::string defaultclass = "entity";
    read_string(m, "defaultclass", defaultclass);
    if (const resptr<JSONValue>* list = find(m, "entities")) {
        if (*list && (*list)->IsArray())
            loadentities(*list, defaultclass);
        else
            report_kind("entities", *list);
    }

    // 3: the keys that each load sets afresh.
    screenscale = float2(1, 1);
    pos = float2(0, 0);
    randomangle = float2(0, 0);

    // 4-6: the texture and the size, also as a percentage of the texture.
    read_string(m, "texturename", texturename);
    loadTexture(texturename);
    read_float(m, "scale.x", scale.x);
    read_float(m, "scale.y", scale.y);
    std::string scaletext;
    if (read_string(m, "scale", scaletext)) {
        if (scaletext.find('%') != std::string::npos) {
            if (texture) {
                const float percent = float(to_number(scaletext));
                scale = float2(float(texture->m_width) * percent / 100.0f,
                               float(texture->m_height) * percent / 100.0f);
            }
        } else {
            read_pair(m, "scale", scale);
        }
    }

    // 7-8: a "pos" beginning with "+" is placed after the previous sibling. The document keeps its "+", so
    // loading the same document again places the entity the same way.
    read_flag(m, "incrementalpos", incrementalpos);
    std::string postext;
    bool has_postext = false;
    if (const resptr<JSONValue>* p = find(m, "pos"); p && *p && (*p)->IsString()) {
        postext = (*p)->AsString();
        has_postext = true;
        if (!postext.empty() && postext[0] == '+') {
            incrementalpos = true;
            postext.erase(0, 1);
        }
    }

    // 9-21: the single-value keys: position, texture mapping, angle, state, material, name, colour.
    read_float(m, "pos.x", pos.x);
    read_float(m, "pos.y", pos.y);
    read_float(m, "uvscale.x", uvscale.x);
    read_float(m, "uvscale.y", uvscale.y);
    read_float(m, "angle", angle);
    read_pair(m, "randomangle", randomangle);
    read_int(m, "status", status);
    read_int(m, "wraptexture", wraptexture);
    read_string(m, "materialname", materialname);
    read_string(m, "passname", passname);
    read_string(m, "name", name);
    read_float(m, "opacity", opacity);
    static const char* const channel_keys[4] = {"color.r", "color.g", "color.b", "color.a"};
    for (int i = 0; i < 4; ++i) {
        int32_t v = 0;
        if (read_int(m, channel_keys[i], v)) color = with_channel(color, i, uint8_t(v));
    }
    read_color(m, "color", color);
    std::vector<std::string> pieces;
    if (read_list(m, "uvrect", pieces) && pieces.size() >= 2) {
        uvrect.x = float(to_number(pieces[0]));
        uvrect.y = float(to_number(pieces[1]));
        if (pieces.size() >= 3) uvrect.z = float(to_number(pieces[2]));
        if (pieces.size() >= 4) uvrect.w = float(to_number(pieces[3]));
    }

    // 22-26: the position given as text, and the keys given as pairs.
    if (has_postext) {
        pieces = split(",", postext);
        if (pieces.size() >= 2) pos = float2(float(to_number(pieces[0])), float(to_number(pieces[1])));
    } else if (const resptr<JSONValue>* p = find(m, "pos")) {
        report_kind("pos", *p);
    }
    read_pair(m, "uvscale", uvscale);
    read_pair(m, "screenscale", screenscale);
    read_float(m, "zvalue", zvalue);
    read_int(m, "zsort", zsort);

    // 27: the parent appends a child only after its load, so its last child is the previous sibling.
    if (incrementalpos && parent && !parent->children.empty() && parent->children.back())
        pos += parent->children.back()->layoutpos;

    // 28: the blend mode. A word that is no keyword keeps the blend the entity had before this load.
    std::string blendtext;
    if (read_string(m, "blend", blendtext)) {
        for (const blend_keyword_t& k : blend_keywords)
            if (blendtext == k.keyword) blend = k.value;
    } else {
        blend = kx2d::blend_premul;
    }

    // 29-30: a random angle, and layouts give degrees.
    if (randomangle.x != 0 || randomangle.y != 0) angle = sfrand(randomangle.x, randomangle.y);
    angle *= degrees;

    // 31-32: custom textures and shader constants.
    if (const resptr<JSONValue>* ct = find(m, "customtextures")) {
        if (*ct && (*ct)->IsObject()) {
            for (auto& [key, value] : (*ct)->AsObject()) {
                resptr<kx3d::texture_t>& entry = customtextures[string_hash_t(key)];
                if (value && value->IsString() && !value->AsString().empty())
                    ResourceLoader::AddResource(&entity::Loader_Texture_Entity, value->AsString(), &entry,
                                                this);
            }
        } else {
            report_kind("customtextures", *ct);
        }
    }
    if (const resptr<JSONValue>* cc = find(m, "customconstants")) {
        if (*cc && (*cc)->IsObject()) {
            for (auto& [key, value] : (*cc)->AsObject())
                customconstants[string_hash_t(key)] =
                    float4(float(*JSONFile::getNumber(value, "x", true)), float(*JSONFile::getNumber(value, "y", true)),
                           float(*JSONFile::getNumber(value, "z", true)), float(*JSONFile::getNumber(value, "w", true)));
        } else {
            report_kind("customconstants", *cc);
        }
    }

    // 33-34: the material, and the layout values that a screen resize starts from.
    loadmaterial();
    layoutscreenscale = screenscale;
    layoutpos = pos;
}

void entity::loadmaterial() {
    if (materialname.empty()) return;
    material = kxres::get_resource<kx3d::material_t>(string_hash_t(materialname),
                                                    kxres::flag_load | kxres::flag_create_empty);
    if (passname.empty()) {
        while (material && !material->is_valid(passordinals[0]) && passordinals[0] < 31) ++passordinals[0];
        return;
    }
    const std::vector<std::string> names = split(",", passname);
    for (size_t i = 0; i < names.size() && i < 4; ++i)
        passordinals[i] = kx3d::material_t::get_pass_ordinal(string_hash_t(names[i]));
}
