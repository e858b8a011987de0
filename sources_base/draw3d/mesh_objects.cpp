// Mesh hierarchies and mesh objects of the legacy 3D engine; see the header. Every count read from an entry is
// checked against the bytes left in that entry before anything is allocated or read, so a damaged entry is
// treated as a missing one instead of reading into its neighbours.
#include "sources_base/draw3d/mesh_objects.h"

#include "kxlib/Tools/AssetHelper.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_bounds.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"

#include <SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

uint8_t nemkellboxszamolas = 0;

namespace {

constexpr const char* ModulMeshObjects = "sources_base/mesh_objects";
constexpr int64_t child_entry_size = 68;
constexpr int64_t animation_key_size = 84;
constexpr int64_t vertex_record_size = 32;
constexpr int64_t face_record_size = 8;
constexpr int64_t frame_record_size = 24;
constexpr int64_t name_field_size = 16;
// Nested hierarchies and detail chains deeper than this are taken for a cycle in the data (an entry naming itself
// as its child or next detail) and end there.
constexpr int max_load_depth = 64;

int load_depth = 0;

struct depth_guard {
    bool ok;
    depth_guard() : ok(++load_depth <= max_load_depth) {}
    ~depth_guard() { --load_depth; }
    depth_guard(const depth_guard&) = delete;
    depth_guard& operator=(const depth_guard&) = delete;
};

XVBStruct* as_node(XVOStruct* mesh) { return reinterpret_cast<XVBStruct*>(mesh); }

int32_t frame_count(int32_t frameword) { return frameword & 0x7FFFFFFF; }

// Reads of the entry last found in the open archive: a read that does not fit the bytes left in the entry fails,
// and so does every read after it.
struct entry_reader {
    bool ok = true;

    int64_t left() const { return ok ? xventryleft() : 0; }
    bool read(void* to, int64_t n) {
        if (!ok || n < 0 || n > xventryleft() || xvread(0, to, int(n)) != int(n)) ok = false;
        return ok;
    }
    bool skip(int64_t n) {
        if (!ok || n < 0 || n > xventryleft()) return ok = false;
        xvlseek(0, int(n), 1);
        return true;
    }
    uint16_t u16() {
        uint8_t b[2] = {};
        read(b, 2);
        return uint16_t(b[0] | b[1] << 8);
    }
    int32_t i32() {
        uint8_t b[4] = {};
        read(b, 4);
        return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    }
    float f32() {
        const int32_t bits = i32();
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    // A 16-byte name field; a name filling all 16 bytes has no terminator in the file and is cut to 15.
    void name16(char (&to)[16]) {
        std::memset(to, 0, sizeof to);
        read(to, name_field_size);
        to[15] = 0;
    }
};

// The tag and extents that open both kinds of entry: 0xFFFF version 1, 0xFFFE version 2 (float extents), any
// other tag version 0 with the tag as the integer extent x.
int read_header(entry_reader& in, float (&extent)[3]) {
    const uint16_t tag = in.u16();
    if (tag == 0xFFFF || tag == 0xFFFE) {
        for (float& e : extent) e = in.f32();
        return tag == 0xFFFF ? 1 : 2;
    }
    extent[0] = float(tag);
    extent[1] = float(in.u16());
    extent[2] = float(in.u16());
    return 0;
}

// Skips the extents after the tag; answers the version.
int skip_header(entry_reader& in) {
    const uint16_t tag = in.u16();
    const int version = tag == 0xFFFF ? 1 : tag == 0xFFFE ? 2 : 0;
    in.skip(version == 0 ? 4 : 12);
    return version;
}

// An entry of the open archive that cannot be read as what it claims to be.
void damaged(const char* entry, const char* why) {
    const std::string problem = std::string("entry ") + entry + ": " + why;
    AssetHelper::ReportFileProblem(DatTarolo::AssetName(xvfilename), problem.c_str(),
                                   "the entry is read as missing");
}

float read_f32_at(const uint8_t* at) {
    float v;
    std::memcpy(&v, at, 4);
    return v;
}
uint16_t read_u16_at(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }

size_t align8(size_t n) { return (n + 7) & ~size_t(7); }

struct mesh_counts {
    int positions, uvs, normals, faces, materials, frames, vertices;
};

// One block: header, positions, faces, per-frame data, normals, texture coordinates, edge flags, material pointers
// (those in use, then the mesh's own).
XVOStruct* alloc_mesh(const mesh_counts& n) {
    size_t size = align8(sizeof(XVOStruct));
    const size_t at_vertices = size;
    size += align8(sizeof(VertType) * size_t(n.positions));
    const size_t at_faces = size;
    size += align8(sizeof(FaceType) * size_t(n.faces));
    const size_t at_frames = size;
    size += align8(sizeof(float) * 6 * size_t(n.frames) * size_t(n.vertices));
    const size_t at_normals = size;
    size += align8(sizeof(vertexnormal) * size_t(n.normals));
    const size_t at_uvs = size;
    size += align8(sizeof(vertexuv) * size_t(n.uvs));
    const size_t at_edges = size;
    size += align8(size_t(n.faces));
    const size_t at_materials = size;
    size += 2 * sizeof(XVMStruct*) * size_t(n.materials);
    char* block = static_cast<char*>(std::calloc(1, size));
    if (!block) return nullptr;
    auto* mesh = reinterpret_cast<XVOStruct*>(block);
    mesh->obj = 1;
    mesh->numframes = n.frames;
    mesh->hanyvertex = n.vertices;
    mesh->hanypont = n.positions;
    mesh->hanyuv = n.uvs;
    mesh->hanynormal = n.normals;
    mesh->hanyface = n.faces;
    mesh->hanymaterial = n.materials;
    mesh->vertices = reinterpret_cast<VertType*>(block + at_vertices);
    mesh->faces = reinterpret_cast<FaceType*>(block + at_faces);
    mesh->framedata = n.frames > 0 ? reinterpret_cast<float*>(block + at_frames) : nullptr;
    mesh->normals = reinterpret_cast<vertexnormal*>(block + at_normals);
    mesh->uvs = reinterpret_cast<vertexuv*>(block + at_uvs);
    mesh->edges = reinterpret_cast<uint8_t*>(block + at_edges);
    mesh->materials = reinterpret_cast<XVMStruct**>(block + at_materials);
    mesh->ownmaterials = mesh->materials + n.materials;
    return mesh;
}

// The mesh frees the materials it was made with, also while a screen has put a shared copy in their place.
void keep_own_materials(XVOStruct* mesh) {
    std::copy(mesh->materials, mesh->materials + mesh->hanymaterial, mesh->ownmaterials);
}

// The vertex, face and per-frame records of a mesh entry as read: v vertices of 32 bytes, n faces of 8, f frames
// of v records of 24.
struct mesh_records {
    int32_t v = 0, n = 0, f = 0;
    std::vector<uint8_t> bytes;

    // Valid only once fits() has held: f x v x 24 alone can pass 64 bits.
    int64_t size() const {
        return int64_t(v) * vertex_record_size + int64_t(n) * face_record_size +
               int64_t(f) * int64_t(v) * frame_record_size;
    }
    // Whether the records fit in left bytes, each part weighed against what the parts before it leave, so that no
    // product of the counts is formed beyond the bytes the entry holds.
    bool fits(int64_t left) const {
        if (v < 0 || n < 0 || f < 0 || v > left / vertex_record_size) return false;
        left -= int64_t(v) * vertex_record_size;
        if (n > left / face_record_size) return false;
        left -= int64_t(n) * face_record_size;
        return v == 0 || f <= left / (int64_t(v) * frame_record_size);
    }
    const uint8_t* vertex(int i) const { return bytes.data() + int64_t(i) * vertex_record_size; }
    const uint8_t* face(int i) const {
        return bytes.data() + int64_t(v) * vertex_record_size + int64_t(i) * face_record_size;
    }
    const uint8_t* frames() const { return bytes.data() + int64_t(v) * vertex_record_size + int64_t(n) * face_record_size; }

    bool read(entry_reader& in) {
        if (!fits(in.left())) return false;
        bytes.resize(size_t(size()));
        return in.read(bytes.data(), size());
    }
    // Every face names vertices of the entry.
    bool faces_fit() const {
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k)
                if (read_u16_at(face(i) + 2 * k) >= v) return false;
        return true;
    }

    // Writes the records into the mesh's arrays, which hold at least v positions, normals and texture coordinates,
    // n faces and f x v frame records. Version 2 faces carry a material index, clamped to the mesh's materials.
    void fill(XVOStruct* mesh, int version) const {
        for (int i = 0; i < v; ++i) {
            const uint8_t* r = vertex(i);
            VertType& p = mesh->vertices[i];
            p.x = read_f32_at(r);
            p.y = read_f32_at(r + 4);
            p.z = read_f32_at(r + 8);
            p.s = p.t = 0;
            p.fog = 255;
            p.stamp = -1;
            vertexnormal& normal = mesh->normals[i];
            normal.x = read_f32_at(r + 12);
            normal.y = read_f32_at(r + 16);
            normal.z = read_f32_at(r + 20);
            const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
            if (length > 0) {
                normal.x /= length;
                normal.y /= length;
                normal.z /= length;
            } else {
                normal.x = 1;
                normal.y = normal.z = 0;
            }
            normal.color = normal.color2 = 0;
            mesh->uvs[i].u = read_f32_at(r + 24);
            mesh->uvs[i].v = read_f32_at(r + 28);
        }
        for (int i = 0; i < n; ++i) {
            const uint8_t* r = face(i);
            FaceType& face = mesh->faces[i];
            face.a = face.na = face.ta = read_u16_at(r);
            face.b = face.nb = face.tb = read_u16_at(r + 2);
            face.c = face.nc = face.tc = read_u16_at(r + 4);
            const int material = read_u16_at(r + 6);
            face.material = version == 2 ? (material < mesh->hanymaterial ? material : mesh->hanymaterial - 1) : 0;
        }
        CalcCullPoints(mesh);
        // The per-frame records as they stand: x, y, z and three further floats.
        // A mesh of no vertices has no frame records (and no bytes to copy them from).
        if (mesh->framedata && v > 0)
            std::memcpy(mesh->framedata, frames(), size_t(int64_t(f) * v * frame_record_size));
    }
};

// A loaded child slot's start values beyond the 68 bytes read from the file.
void init_loaded_slot(BoxType& slot, XVBStruct* held) {
    slot.name[15] = 0;
    slot.mesh = held;
    CreateMatrix(0, 0, 0, &slot.rotmatrix);
    MultipleMatrix(&slot.basematrix, &slot.rotmatrix, &slot.matrix);
    slot.hidden = 0;
    slot.properties = 15;
    slot.inheritmask = 0xFFFAFFFF;
    slot.frame = -1;
    slot.relative = 1;
}

XVMStruct* copy_material(const XVMStruct* m) {
    if (!m) return nullptr;
    auto* copy = static_cast<XVMStruct*>(std::malloc(sizeof(XVMStruct)));
    *copy = *m;
    copy->owned = 1;
    return copy;
}

XVOStruct* clone_mesh(const XVOStruct* mesh, XVBStruct* parent, int index) {
    // Room for a normal per position, as every mesh has, for the normals' recomputation.
    const mesh_counts n{mesh->hanypont,     mesh->hanyuv,    std::max(mesh->hanynormal, mesh->hanypont),
                        mesh->hanyface,     mesh->hanymaterial, frame_count(mesh->numframes),
                        mesh->hanyvertex};
    XVOStruct* copy = alloc_mesh(n);
    if (!copy) return nullptr;
    // The header but the array pointers, then the arrays.
    const XVOStruct arrays = *copy;
    *copy = *mesh;
    copy->materials = arrays.materials;
    copy->ownmaterials = arrays.ownmaterials;
    copy->vertices = arrays.vertices;
    copy->faces = arrays.faces;
    copy->framedata = arrays.framedata;
    copy->normals = arrays.normals;
    copy->uvs = arrays.uvs;
    copy->edges = arrays.edges;
    std::memcpy(copy->vertices, mesh->vertices, sizeof(VertType) * size_t(n.positions));
    std::memcpy(copy->faces, mesh->faces, sizeof(FaceType) * size_t(n.faces));
    if (copy->framedata && mesh->framedata)
        std::memcpy(copy->framedata, mesh->framedata, sizeof(float) * 6 * size_t(n.frames) * size_t(n.vertices));
    std::memcpy(copy->normals, mesh->normals, sizeof(vertexnormal) * size_t(mesh->hanynormal));
    std::memcpy(copy->uvs, mesh->uvs, sizeof(vertexuv) * size_t(n.uvs));
    std::memcpy(copy->edges, mesh->edges, size_t(n.faces));
    for (int i = 0; i < n.materials; ++i) copy->materials[i] = copy_material(mesh->materials[i]);
    keep_own_materials(copy);
    copy->parent = parent;
    copy->parentmb = index;
    copy->fenyvaltozik = 0;
    copy->nextlevel = mesh->nextlevel ? clone_mesh(mesh->nextlevel, parent, index) : nullptr;
    return copy;
}

void clear_node(XVBStruct* node, bool deep) {
    if (!node || XvIsMesh(node) || !deep) return;
    for (int i = 0; i < node->hanybox; ++i) {
        BoxType& slot = node->boxes[i];
        free2(slot.lights);
        slot.lightcount = 0;
        slot.hidden = 0;
        clear_node(slot.mesh, true);
    }
    node->walked = 0;
    clear_node(node->nextlevel, true);
}

// Merges the records of one array: record i joins the first earlier group that same(first member, i) accepts,
// else starts a new one; each group keeps the record of its last member, moved to the front in group order.
// Answers the group count; map[i] is the group of record i.
template <typename T, typename Same>
int merge_records(T* records, int count, std::vector<int>& map, Same same) {
    map.assign(size_t(count), 0);
    std::vector<int> first; // the first member of each group
    for (int i = 0; i < count; ++i) {
        int group = -1;
        for (size_t g = 0; g < first.size() && group < 0; ++g)
            if (same(records[first[g]], records[i])) group = int(g);
        if (group < 0) {
            group = int(first.size());
            first.push_back(i);
        }
        map[size_t(i)] = group;
    }
    // A group's number is never above its members' indices, so moving in order overwrites only records already
    // passed (and no group's first member before the comparisons above are done).
    for (int i = 0; i < count; ++i) records[map[size_t(i)]] = records[i];
    return int(first.size());
}

} // namespace

// --- Loading ---------------------------------------------------------------------------------------------------

XVBStruct* LoadXVBx(const char* name, const char*, bool flag1, void* parent, int index, bool flag2, bool flag3) {
    openxv(name, 0);
    XVBStruct* root = LoadXVB(name, mainobjectname, flag1, static_cast<XVBStruct*>(parent), index, flag2, flag3);
    if (root) root->loadedroot = 1;
    BoxUjraszamol(root);
    closexv();
    return root;
}

XVBStruct* LoadXVB(const char* name, const char* prefix, bool flag1, XVBStruct* parent, int index, bool flag2,
                   bool flag3) {
    const depth_guard depth;
    if (!depth.ok) {
        damaged(name ? name : "", "nested too deep (a cycle)");
        return nullptr;
    }
    if (!name || openf(name) < 0) return nullptr;
    entry_reader in;
    float extent[3];
    read_header(in, extent);
    const int32_t frameword = in.i32();
    const float detail = in.f32();
    char nextname[16];
    in.name16(nextname);
    const int children = in.u16();
    const int64_t frames = frame_count(frameword);
    const int64_t keys = int64_t(children) * frames * animation_key_size;
    if (!in.ok || int64_t(children) * child_entry_size + keys > in.left()) {
        damaged(name, "its children or keys run past the entry");
        return nullptr;
    }
    auto* node = static_cast<XVBStruct*>(std::calloc(1, sizeof(XVBStruct)));
    node->boxes = children ? static_cast<BoxType*>(std::calloc(size_t(children), sizeof(BoxType))) : nullptr;
    node->framedata = keys ? std::malloc(size_t(keys)) : nullptr;
    std::memcpy(node->extent, extent, sizeof extent);
    node->numframes = frameword;
    node->hanybox = children;
    node->parent = parent;
    node->parentmb = index;
    node->sizefactor = 1.0f;
    std::strncpy(node->name, name, sizeof node->name - 1);
    for (int i = 0; i < children; ++i) in.read(&node->boxes[i], child_entry_size);
    in.read(node->framedata, keys);

    const std::string base = prefix ? prefix : "";
    for (int i = 0; i < children; ++i) {
        BoxType& slot = node->boxes[i];
        slot.name[15] = 0;
        XVBStruct* held = LoadXVB((base + slot.name + ".xvb").c_str(), base.c_str(), flag1, node, i, flag2, flag3);
        if (!held)
            held = as_node(LoadObject((base + slot.name + ".xvo").c_str(), base.c_str(), flag1, node, i, flag2, flag3));
        init_loaded_slot(slot, held);
    }

    if (nextname[0] && aktlevelload < maxlevelload) {
        ++aktlevelload;
        // A child's detail level reopens its parent's archive afterwards, so that the parent's remaining children
        // still load.
        const std::string current = parent && objectfilename ? objectfilename : "";
        closexv();
        openxv(nextname, 0);
        const std::string detail_prefix = std::string(nextname, std::min<size_t>(std::strcspn(nextname, "."), 16)) + "-";
        node->nextlevel = LoadXVB(nextname, detail_prefix.c_str(), flag1, parent, index, flag2, flag3);
        closexv();
        if (!current.empty()) openxv(current.c_str(), 0);
    }
    node->nextsize = node->nextlevel ? detail : 0;
    return node;
}

XVOStruct* LoadObject(const char* name, const char* prefix, bool flag1, XVBStruct* parent, int index, bool flag2,
                      bool flag3) {
    const depth_guard depth;
    if (!depth.ok) {
        damaged(name ? name : "", "its detail chain is too long (a cycle)");
        return nullptr;
    }
    // openf finds no name of 64 characters or more, so the name always fits the mesh's field.
    if (!name || openf(name) < 0) return nullptr;
    entry_reader in;
    float extent[3];
    const int version = read_header(in, extent);
    mesh_records records;
    records.v = in.i32();
    const int32_t frameword = in.i32();
    in.skip(4);
    char nextname[16];
    in.name16(nextname);
    records.n = in.u16();
    records.f = frame_count(frameword);
    int32_t materials = 1;
    bool named_materials = true;
    if (version == 2) {
        materials = in.i32();
        if (materials < 1) {
            materials = 1;
            named_materials = false;
        }
    }
    if (!in.ok || records.v < 0 || (named_materials && int64_t(materials) * name_field_size > in.left())) {
        damaged(name, "its counts run past the entry");
        return nullptr;
    }
    std::vector<std::string> material_names(static_cast<size_t>(materials));
    for (std::string& material : material_names) {
        if (!named_materials) break;
        char field[16];
        in.name16(field);
        material = field;
    }
    if (!in.ok || !records.read(in)) {
        damaged(name, "its vertices, faces or frames run past the entry");
        return nullptr;
    }
    if (!records.faces_fit()) {
        damaged(name, "a face names a vertex beyond its count");
        return nullptr;
    }
    XVOStruct* mesh = alloc_mesh({records.v, records.v, records.v, records.n, materials, records.f, records.v});
    if (!mesh) {
        SDL_Log("LoadObject: %s: no memory for the mesh; the entry is read as missing\n", name);
        return nullptr;
    }
    std::memcpy(mesh->extent, extent, sizeof extent);
    mesh->numframes = frameword;
    mesh->parent = parent;
    mesh->parentmb = index;
    std::strncpy(mesh->name, name, sizeof mesh->name - 1);
    records.fill(mesh, version);
    // Edge flags may be left out of the entry: every edge is drawn then.
    if (in.left() < records.n || !in.read(mesh->edges, records.n)) std::memset(mesh->edges, 7, size_t(records.n));
    for (int i = 0; i < materials; ++i)
        mesh->materials[i] = loadmaterial(material_names[size_t(i)].c_str(), prefix, flag1, flag2);
    keep_own_materials(mesh);

    // Per-frame data keeps the order as read, so only meshes of at most 2 frames can be merged.
    if (frameword >= 0 && records.f <= 2) {
        const size_t prefix_length = prefix ? std::strlen(prefix) : 0;
        const char* shortname = prefix_length && !strncasecmp(name, prefix, prefix_length) ? name + prefix_length : name;
        optimizeobject(mesh, strncasecmp(shortname, "quadpatch", 9) != 0);
    }
    if (nextname[0]) mesh->nextlevel = LoadObject(nextname, prefix, flag1, parent, index, flag2, flag3);
    mesh->nextsize = mesh->nextlevel ? 1.0f : 0;
    return mesh;
}

void optimizeobject(XVOStruct* mesh, bool mergeNormals) {
    if (!mesh || mesh->hanyface <= 2) return;
    std::vector<int> map;
    mesh->hanypont = merge_records(mesh->vertices, mesh->hanypont, map, [](const VertType& a, const VertType& b) {
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        return dx * dx + dy * dy + dz * dz <= 0.000001f;
    });
    for (int i = 0; i < mesh->hanyface; ++i) {
        FaceType& f = mesh->faces[i];
        f.a = uint16_t(map[f.a]);
        f.b = uint16_t(map[f.b]);
        f.c = uint16_t(map[f.c]);
    }
    if (mergeNormals) {
        mesh->hanynormal =
            merge_records(mesh->normals, mesh->hanynormal, map, [](const vertexnormal& a, const vertexnormal& b) {
                return a.x == b.x && a.y == b.y && a.z == b.z;
            });
        for (int i = 0; i < mesh->hanyface; ++i) {
            FaceType& f = mesh->faces[i];
            f.na = uint16_t(map[f.na]);
            f.nb = uint16_t(map[f.nb]);
            f.nc = uint16_t(map[f.nc]);
        }
    }
    mesh->hanyuv = merge_records(mesh->uvs, mesh->hanyuv, map,
                                 [](const vertexuv& a, const vertexuv& b) { return a.u == b.u && a.v == b.v; });
    for (int i = 0; i < mesh->hanyface; ++i) {
        FaceType& f = mesh->faces[i];
        f.ta = uint16_t(map[f.ta]);
        f.tb = uint16_t(map[f.tb]);
        f.tc = uint16_t(map[f.tc]);
    }
}

void BoxUjraszamol(XVBStruct* root) {
    bool skip = nemkellboxszamolas || !root || XvIsMesh(root) ||
                (root->hanybox > 1 && root->boxes[0].mesh && !XvIsMesh(root->boxes[0].mesh));
    for (XVBStruct* n = root; n && !skip; n = XvIsMesh(n) ? as_node(XvAsMesh(n)->nextlevel) : n->nextlevel)
        skip = frame_count(XvIsMesh(n) ? XvAsMesh(n)->numframes : n->numframes) > 2;
    if (!skip) {
        matrix33 extents = {{root->extent[0], 0, 0}, {0, root->extent[1], 0}, {0, 0, root->extent[2]}};
        elsobefoglalo = 1;
        kilogasvizsgalat(root, PONTTYPE{0, 0, 0, 0}, &extents);
        float half[3], largest = 0, largest_old = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const float* row = befoglalomatrix[axis];
            half[axis] = std::max(std::fabs(row[0] - row[2]), std::fabs(row[1] - row[2]));
            largest = std::max(largest, half[axis]);
            largest_old = std::max(largest_old, root->extent[axis]);
        }
        if (largest_old == 1024.0f) root->sizefactor = largest / 1024.0f;
        std::memcpy(root->extent, half, sizeof half);
        boxujraszamol(root, &befoglalomatrix);
    }
    nemkellboxszamolas = 0;
}

// --- Copying and release ---------------------------------------------------------------------------------------

XVBStruct* cloneXVB(XVBStruct* node, XVBStruct* parent, int index) {
    if (!node) return nullptr;
    if (XvIsMesh(node)) return as_node(clone_mesh(XvAsMesh(node), parent, index));
    auto* copy = static_cast<XVBStruct*>(std::malloc(sizeof(XVBStruct)));
    *copy = *node;
    copy->parent = parent;
    copy->parentmb = index;
    copy->walked = 0;
    const size_t keys = size_t(frame_count(node->numframes)) * size_t(node->hanybox) * animation_key_size;
    copy->framedata = nullptr;
    if (node->framedata && keys) {
        copy->framedata = std::malloc(keys);
        std::memcpy(copy->framedata, node->framedata, keys);
    }
    copy->boxes = nullptr;
    if (node->hanybox > 0) {
        copy->boxes = static_cast<BoxType*>(std::malloc(sizeof(BoxType) * size_t(node->hanybox)));
        std::memcpy(copy->boxes, node->boxes, sizeof(BoxType) * size_t(node->hanybox));
        for (int i = 0; i < node->hanybox; ++i) {
            BoxType& slot = copy->boxes[i];
            slot.hidden = 0;
            slot.lightcount = 0;
            slot.lights = nullptr;
            slot.mesh = cloneXVB(node->boxes[i].mesh, copy, i);
        }
    }
    copy->nextlevel = cloneXVB(node->nextlevel, parent, index);
    return copy;
}

void FreeXVOx(XVOStruct* mesh) {
    if (!mesh) return;
    for (int i = 0; i < mesh->hanymaterial; ++i) FreeMaterial(mesh->ownmaterials[i]);
    FreeXVOx(mesh->nextlevel);
    std::free(mesh);
}

void FreeXVBx(XVBStruct* node, bool deep) {
    if (!node) return;
    if (XvIsMesh(node)) {
        FreeXVOx(XvAsMesh(node));
        return;
    }
    for (int i = 0; i < node->hanybox; ++i) {
        BoxType& slot = node->boxes[i];
        free2(slot.lights);
        slot.lightcount = 0;
        if (deep) {
            FreeXVBx(slot.mesh, true);
            slot.mesh = nullptr;
        }
    }
    FreeXVBx(node->nextlevel, deep);
    std::free(node->framedata);
    std::free(node->boxes);
    xvbp_unbind(node);
    std::free(node);
}

void ClearXVBx(XVBStruct* container, bool deep) { clear_node(container, deep); }

XVBStruct* CreateXVBx() {
    auto* node = static_cast<XVBStruct*>(std::calloc(1, sizeof(XVBStruct)));
    node->extent[0] = node->extent[1] = node->extent[2] = 1024.0f;
    node->sizefactor = 1.0f;
    return node;
}

void NULLXVB(XVBStruct* tree, XVBStruct* node) {
    if (!tree || tree == node) return;
    if (!XvIsMesh(tree))
        for (int i = 0; i < tree->hanybox; ++i) {
            BoxType& slot = tree->boxes[i];
            NULLXVB(slot.mesh, node);
            if (slot.mesh == node) slot.mesh = nullptr;
        }
    if (XvIsMesh(tree)) {
        XVOStruct* mesh = XvAsMesh(tree);
        NULLXVB(as_node(mesh->nextlevel), node);
        if (as_node(mesh->nextlevel) == node) mesh->nextlevel = nullptr;
        return;
    }
    NULLXVB(tree->nextlevel, node);
    if (tree->nextlevel == node) tree->nextlevel = nullptr;
}

XVBStruct* GetXVBRoot(XVBStruct* container) {
    return container && !XvIsMesh(container) && container->loadedroot == 1 ? container : nullptr;
}

XVOStruct* AllocXVO(int vertices, int faces, int materials, int frames) {
    XVOStruct* mesh = alloc_mesh({vertices, vertices, vertices, faces, materials, frames, vertices});
    for (int i = 0; i < vertices; ++i) {
        mesh->vertices[i].fog = 255;
        mesh->vertices[i].stamp = -1;
        mesh->normals[i].x = 1.0f;
    }
    std::memset(mesh->edges, 7, size_t(faces));
    for (int i = 0; i < materials; ++i) {
        mesh->materials[i] = static_cast<XVMStruct*>(std::calloc(1, sizeof(XVMStruct)));
        mesh->materials[i]->owned = 1;
    }
    keep_own_materials(mesh);
    return mesh;
}

// --- Reloading ---------------------------------------------------------------------------------------------------

void ReloadXVBAnimData(XVBStruct* container) {
    if (!container || XvIsMesh(container) || openf(container->name) < 0) return;
    entry_reader in;
    skip_header(in);
    const int32_t frameword = in.i32();
    in.skip(20);
    const int children = in.u16();
    const int64_t keys = int64_t(children) * frame_count(frameword) * animation_key_size;
    // A reload that does not match the loaded node would read past its arrays: it is refused.
    if (!in.ok || frameword < 0 || children != container->hanybox ||
        frame_count(frameword) != frame_count(container->numframes) ||
        int64_t(children) * child_entry_size + keys > in.left()) {
        LEGACY_REPORT("the reloaded entry matches the container", ModulMeshObjects);
        return;
    }
    container->numframes = frameword;
    in.skip(int64_t(children) * child_entry_size);
    in.read(container->framedata, keys);
}

void ReloadObjectVertexData(XVBStruct* node) {
    if (!node) return;
    if (!XvIsMesh(node)) return ReloadXVBAnimData(node);
    XVOStruct* mesh = XvAsMesh(node);
    if (!std::strchr(mesh->name, '-')) return;
    mesh->fenyvaltozik = 1;
    if (openf(mesh->name) < 0) return;
    entry_reader in;
    const int version = skip_header(in);
    mesh_records records;
    records.v = in.i32();
    const int32_t frameword = in.i32();
    in.skip(20);
    records.n = in.u16();
    records.f = frame_count(frameword);
    // The arrays were sized by the first load and merging shrank them: only the same, unmerged counts fit.
    const bool fits = in.ok && frameword >= 0 && records.v == mesh->hanyvertex && records.v == mesh->hanypont &&
                      records.v == mesh->hanynormal && records.v == mesh->hanyuv && records.n == mesh->hanyface &&
                      records.f == frame_count(mesh->numframes);
    if (!fits) {
        LEGACY_REPORT("the reloaded entry matches the mesh", ModulMeshObjects);
        return;
    }
    if (version == 2) {
        const int32_t materials = in.i32();
        in.skip(materials < 1 ? 0 : int64_t(materials) * name_field_size);
    } else {
        in.skip(name_field_size);
    }
    if (!in.ok || !records.read(in) || !records.faces_fit()) {
        LEGACY_REPORT("the reloaded entry holds the mesh's records", ModulMeshObjects);
        return;
    }
    mesh->numframes = frameword;
    records.fill(mesh, version);
    if (in.left() >= records.n) in.read(mesh->edges, records.n);
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    nemkellboxszamolas = 0;
    load_depth = 0;
}));
} // namespace
