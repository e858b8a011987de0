// Textures and materials of the legacy 3D engine; see the header.
#include "sources_base/draw3d/textures.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"

#include <cstdlib>
#include <cstring>
#include <deque>

xvbp_id HAmp;

namespace {

// Room the table was sized for; beyond it the records must still stay put, which a deque guarantees.
constexpr size_t texture_table_room = 2000;

std::deque<textureDescriptor_>& texture_vector() {
    static std::deque<textureDescriptor_> table;
    return table;
}

// A material entry: three zero-terminated names and the transparency.
constexpr int material_entry_size = 52;

void copy_name_textures(char (&to)[16], const unsigned char* from) {
    std::memcpy(to, from, 16);
    // A name filling all 16 bytes has no terminator in the file.
    to[15] = 0;
}

// The texture name of the first material of the mesh in the sky's first slot; null while no sky is loaded.
const char* sky_texture_name() {
    XVBStruct* sky = HAmp;
    if (!sky || sky->obj & 1 || sky->hanybox < 1 || !sky->boxes) return nullptr;
    XVBStruct* held = sky->boxes[0].mesh;
    if (!held || !(held->obj & 1)) return nullptr;
    const auto* mesh = reinterpret_cast<const XVOStruct*>(held);
    if (mesh->hanymaterial < 1 || !mesh->materials || !mesh->materials[0]) return nullptr;
    return mesh->materials[0]->texturename;
}

const XVMStruct* material_of(int index, const XVOStruct* mesh) {
    if (!mesh || index < 0 || index >= mesh->hanymaterial || !mesh->materials) return nullptr;
    return mesh->materials[index];
}

} // namespace

void textureDescriptor_::load_texture() {
    loaded |= 1;
    Init();
    Load(path.c_str(), false, requested_frames, false);
}

textureDescriptor_* loadtexture(const char* name, int frames) {
    const std::string path = std::string(TextureDir) + (name ? name : "");
    for (textureDescriptor_& record : texture_vector())
        if (record.path == path) return &record;
    if (texture_vector().size() >= texture_table_room) LEGACY_REPORT("texture_vector.size() < 2000", "textures.cpp");
    textureDescriptor_& record = texture_vector().emplace_back();
    record.path = path;
    record.requested_frames = frames;
    return &record;
}

textureDescriptor_* loadanimtexture(const char* name, int frames) { return loadtexture(name, frames); }

textureDescriptor_* loadtexture2(const char* name, bool, bool) { return loadtexture(name, 0); }

void reloadtextures() {}

void freealltexture() {
    for (textureDescriptor_& record : texture_vector())
        if (record.loaded & 1) {
            record.Release();
            record.loaded &= ~1;
        }
}

XVMStruct* loadmaterial(const char* name, const char* prefix, bool flag1, bool flag2) {
    auto* material = static_cast<XVMStruct*>(std::calloc(1, sizeof(XVMStruct)));
    material->shadetable = shadetable;
    material->speculartable = speculartable;
    material->owned = 1;
    const std::string entry = std::string(prefix ? prefix : "") + (name ? name : "") + ".xvm";
    unsigned char bytes[material_entry_size];
    // A short entry is treated as a missing one: its names would be half read.
    if (openf(entry.c_str()) < 0 || xventryleft() < material_entry_size ||
        xvread(0, bytes, material_entry_size) != material_entry_size)
        return material;
    copy_name_textures(material->name, bytes);
    copy_name_textures(material->texturename, bytes + 16);
    copy_name_textures(material->selftexturename, bytes + 32);
    std::memcpy(&material->transparency, bytes + 48, 4);
    // Reflections mirror the sky that is shown; with no sky loaded the stored name stays.
    if (!std::strcmp(material->selftexturename, "fenyek_2.bmp") || !std::strcmp(material->selftexturename, "reflec.bmp"))
        if (const char* sky = sky_texture_name()) {
            std::memcpy(material->selftexturename, sky, 16);
            material->selftexturename[15] = 0;
        }
    material->texture = loadtexture2(material->texturename, flag1, flag2);
    material->selftexture = material->selftexturename[0] ? loadtexture(material->selftexturename, 1) : nullptr;
    return material;
}

void FreeMaterial(XVMStruct* material) {
    if (material && material->owned) std::free(material);
}

void changeaktmatarial(int index, uint32_t properties, const XVOStruct* mesh) {
    if (properties & 0x800) {
        setrenderstate_TEXTUREHANDLE(0);
        return;
    }
    const XVMStruct* material = material_of(index, mesh);
    if (material && material->texture) setrenderstate_TEXTUREHANDLE(material->texture->get_d3dt()->texture);
}

void changeaktmatarialself(int index, uint32_t, const XVOStruct* mesh) {
    const XVMStruct* material = material_of(index, mesh);
    if (material && material->selftexture) setrenderstate_TEXTUREHANDLE(material->selftexture->get_d3dt()->texture);
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    texture_vector().clear();
    HAmp = xvbp_id();
}));
} // namespace
