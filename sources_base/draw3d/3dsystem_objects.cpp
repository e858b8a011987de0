// The per-object operations of the scene interface; see 3dsystem.h. Every handle is checked: one that names no
// slot in use (a removed child, a container freed with the previous screen) changes nothing.
#include "sources_base/draw3d/3dsystem.h"

#include "sources_base/world/legacy_check.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Works on single boxes of the scene tree: a handle pairs a container with a child index, and
// scene_slot turns it into the slot that is read or changed. A slot's one pointer leads to either
// a nested container or a mesh, so the helpers ask XvIsMesh before they cast or recurse. Rotation
// and scale are kept as two matrices, and rebuild joins them into the combined one. Moves, turns,
// scalings, transparency and frame changes then hand the slot's mesh to fenyvaltozikbeir, while
// the plain flag and pointer setters do not. The searches walk the same tree and answer with an
// index or a filled handle.
constexpr const char* Modul3dsystemObjects = "sources_base/3dsystem";

// Null is neither container nor mesh, so the recursive walks below stop at an empty box as well as
// at a mesh.
bool is_container_3dsystem_objects(const void* node) {
    return node && !XvIsMesh(node);
}

XVBStruct* container_of(const meshid* h) { return scene_slot(h) ? static_cast<XVBStruct*>(h->xvbp) : nullptr; }

// The mesh a slot holds, null for a container or nothing.
XVOStruct* held_mesh(const meshid* h) {
    BoxType* slot = scene_slot(h);
    return slot && XvIsMesh(slot->mesh) ? reinterpret_cast<XVOStruct*>(slot->mesh) : nullptr;
}

// The first material of the held mesh; null for a container or a mesh without one.
XVMStruct* first_material_3dsystem_objects(const meshid* h) {
    XVOStruct* mesh = held_mesh(h);
    return mesh && mesh->hanymaterial > 0 && mesh->materials ? mesh->materials[0] : nullptr;
}

// The combined matrix is derived data: whoever writes basematrix or rotmatrix has to call this, or
// the slot goes on using the old product. ScaleObj is the one caller that puts it off.
void rebuild(BoxType* slot) { MultipleMatrix(&slot->basematrix, &slot->rotmatrix, &slot->matrix); }

// Covers just the one child, from mb up to mb + 1. The callers have already checked the handle, so
// container_of does not yield null here.
void size_pass(const meshid* h) { meretszamol(container_of(h), h->mb, h->mb + 1); }

// Rows of the base matrix times a, b and c; the combined matrix follows now or at the next rotation call.
void scale_rows(const meshid* h, float a, float b, float c, bool now) {
    BoxType* slot = scene_slot(h);
    if (!slot) return;
    const float by[3] = {a, b, c};
    // Each factor multiplies a whole row, so scaling accumulates: a row (2, 0, 0) scaled by 0.5
    // becomes (1, 0, 0).
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) slot->basematrix[r][col] *= by[r];
    if (now) rebuild(slot);
    size_pass(h);
    fenyvaltozikbeir(slot->mesh);
}

// R applied on top of the current rotation.
void turn_3dsystem_objects(meshid* h, const matrix33* r) {
    BoxType* slot = scene_slot(h);
    if (!slot) return;
    // The product goes to a local first because rotmatrix is also an input. The stored angles are
    // not touched, so a later RotateObj or RotateObjr, which builds rotmatrix from angles,
    // replaces this turn.
    matrix33 turned;
    MultipleMatrix(&slot->rotmatrix, r, &turned);
    std::memcpy(slot->rotmatrix, turned, sizeof turned);
    rebuild(slot);
    fenyvaltozikbeir(slot->mesh);
}

std::string upper(const char* text, size_t limit) {
    // strnlen stops at the limit, so a name that fills its field without a terminator is not read
    // past its end.
    std::string out(text, strnlen(text, limit));
    // The cast matters: toupper is undefined for a negative char, which bytes above 127 can be.
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Ignores case only if the caller has already put wanted in upper case; just the slot's name is
// converted here. An empty wanted text is found in every name.
bool name_contains(const BoxType& slot, const std::string& wanted) {
    return upper(slot.name, sizeof slot.name).find(wanted) != std::string::npos;
}

// Case counts here, unlike in name_contains. The length test refuses a name as long as the field
// or longer, which strncmp alone would accept when the first bytes agree.
bool name_equals(const BoxType& slot, const char* name) {
    return std::strncmp(slot.name, name, sizeof slot.name) == 0 && std::strlen(name) < sizeof slot.name;
}

// Looks at one level only. A negative first starts at 0, and one at or past hanybox gives -1.
int find_from(const std::string& wanted, XVBStruct* node, int first) {
    if (!is_container_3dsystem_objects(node)) return -1;
    for (int i = first < 0 ? 0 : first; i < node->hanybox; ++i)
        if (name_contains(node->boxes[i], wanted)) return i;
    return -1;
}

// Depth first: a child is tested before its own subtree, and that subtree before the next sibling.
// On a miss, out keeps its old contents.
bool find_in_subtree(const std::string& wanted, XVBStruct* node, meshid* out) {
    if (!is_container_3dsystem_objects(node)) return false;
    for (int i = 0; i < node->hanybox; ++i) {
        if (name_contains(node->boxes[i], wanted)) {
            out->xvbp = node;
            out->mb = i;
            return true;
        }
        if (find_in_subtree(wanted, node->boxes[i].mesh, out)) return true;
    }
    return false;
}

// The result is the index inside the container where the match was found, not inside the starting
// node. A match that is child 3 of a nested container returns 3, and out names that container.
int find_exact(const char* name, XVBStruct* node, meshid* out) {
    if (!is_container_3dsystem_objects(node)) return -1;
    for (int i = 0; i < node->hanybox; ++i) {
        if (name_equals(node->boxes[i], name)) {
            out->xvbp = node;
            out->mb = i;
            return i;
        }
        const int found = find_exact(name, node->boxes[i].mesh, out);
        // Compared with -1 because index 0 is a valid hit.
        if (found != -1) return found;
    }
    return -1;
}

// Sets the bit directly and leaves inheritmask alone, where PropertiesOn would clear the bit there
// too.
void cast_shadow_down(BoxType* slot) {
    slot->properties |= PROP_CASTSHADOW;
    if (!is_container_3dsystem_objects(slot->mesh)) return;
    for (int i = 0; i < slot->mesh->hanybox; ++i) cast_shadow_down(&slot->mesh->boxes[i]);
}

// The value saturated into an int: an enormous or invalid frame must not overflow the conversion.
int32_t to_int32(double v) {
    // Only NaN differs from itself. It has to be caught first, since both range tests below are
    // false for it and the cast would be undefined.
    if (!(v == v)) return 0;
    if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

} // namespace

// --- Transforms --------------------------------------------------------------------------------------------------

void MoveObj(meshid* h, float x, float y, float z) {
    BoxType* slot = scene_slot(h);
    if (!slot) return;
    // Arguments are in units of 1/1024 of the stored position: 2048 is stored as 2.0. GetObjPos
    // returns the stored value, so it answers 2.0 and not 2048.
    slot->pos[0] = x / 1024;
    slot->pos[1] = y / 1024;
    slot->pos[2] = z / 1024;
    fenyvaltozikbeir(slot->mesh);
}

void MoveObjr(meshid* h, float dx, float dy, float dz) {
    BoxType* slot = scene_slot(h);
    if (!slot) return;
    slot->pos[0] += dx / 1024;
    slot->pos[1] += dy / 1024;
    slot->pos[2] += dz / 1024;
    fenyvaltozikbeir(slot->mesh);
}

void GetObjPos(meshid* h, PONTTYPE* out) {
    BoxType* slot = scene_slot(h);
    if (!slot || !out) return;
    out->x = slot->pos[0];
    out->y = slot->pos[1];
    out->z = slot->pos[2];
}

// Reads worldpos, which the move functions do not assign themselves, so it need not agree with pos
// right after a MoveObj.
void GetObjWorldSpacePos(meshid* h, PONTTYPE* out) {
    BoxType* slot = scene_slot(h);
    if (!slot || !out) return;
    out->x = slot->worldpos[0];
    out->y = slot->worldpos[1];
    out->z = slot->worldpos[2];
}

void GetObjCenter(meshid* h, PONTTYPE* out, float* r) {
    BoxType* slot = scene_slot(h);
    if (!slot) return;
    if (out) *out = slot->center;
    if (r) *r = slot->radius;
}

// Absolute: the matrix is built anew from the three angles, which are kept so that RotateObjr can
// add to them.
void RotateObj(meshid* h, float a, float b, float c) {
    BoxType* slot = scene_slot(h);
    if (!slot) return;
    slot->angles[0] = a;
    slot->angles[1] = b;
    slot->angles[2] = c;
    CreateMatrix(a, b, c, &slot->rotmatrix);
    rebuild(slot);
    fenyvaltozikbeir(slot->mesh);
}

void RotateObjr(meshid* h, float da, float db, float dc) {
    BoxType* slot = scene_slot(h);
    if (!slot) return;
    // Adds to the angles instead of multiplying matrices, so rounding does not build up in
    // rotmatrix. A stored 0.5 with da 0.25 calls RotateObj with 0.75.
    RotateObj(h, slot->angles[0] + da, slot->angles[1] + db, slot->angles[2] + dc);
}

void RotateObj2(meshid* h, PONTTYPE* axis, float angle) {
    if (!axis) return;
    // A copy is normalized, so the caller's axis stays as it was.
    PONTTYPE unit = *axis;
    normalizevektor(&unit);
    matrix33 r;
    creatematrixfromaxis(&unit, angle, &r);
    turn_3dsystem_objects(h, &r);
}

void RotateObjToAxis(meshid* h, PONTTYPE* axis, float roll) {
    if (!axis) return;
    matrix33 r;
    CreateMatrix2(axis, roll, &r);
    turn_3dsystem_objects(h, &r);
}

// Gives the rotation alone, without the scale held in basematrix.
void GetObjMatrix(meshid* h, matrix33* out) {
    BoxType* slot = scene_slot(h);
    if (slot && out) std::memcpy(out, slot->rotmatrix, sizeof(matrix33));
}

void SetObjMatrix(meshid* h, matrix33* m) {
    BoxType* slot = scene_slot(h);
    if (!slot || !m) return;
    // The angles keep their old values, so the next RotateObjr starts from those and not from this
    // matrix.
    std::memcpy(slot->rotmatrix, m, sizeof(matrix33));
    rebuild(slot);
    fenyvaltozikbeir(slot->mesh);
}

// The combined matrix keeps the old scale until something calls rebuild; ScaleObj2 does so at
// once.
void ScaleObj(meshid* h, float a, float b, float c) { scale_rows(h, a, b, c, false); }

void ScaleObj2(meshid* h, float a, float b, float c) { scale_rows(h, a, b, c, true); }

void ScaleObja(meshid* h, float a, float b, float c) {
    BoxType* slot = scene_slot(h);
    if (!slot) return;
    // Replaces the scale instead of multiplying it: ScaleObja with 2 called twice leaves 2, where
    // ScaleObj2 from 1 would reach 4. Clearing first also removes anything off the diagonal.
    std::memset(slot->basematrix, 0, sizeof(matrix33));
    slot->basematrix[0][0] = a;
    slot->basematrix[1][1] = b;
    slot->basematrix[2][2] = c;
    rebuild(slot);
    size_pass(h);
    fenyvaltozikbeir(slot->mesh);
}

void ScaleObjGenesis(meshid* h, float factor) {
    BoxType* slot = scene_slot(h);
    // A null box has no extents to take.
    if (!slot || !slot->mesh) return;
    // Read through the container type even when the slot holds a mesh, so extent has to lie at the
    // same place in both structs. Extents 3, 1, 2 with factor 0.5 give the scale 1.5, 0.5, 1.
    const float* extent = slot->mesh->extent;
    ScaleObja(h, extent[0] * factor, extent[1] * factor, extent[2] * factor);
}

void GetObjScale(meshid* h, float* a, float* b, float* c) {
    BoxType* slot = scene_slot(h);
    if (!slot) return;
    // Only the diagonal is read, which is the exact scale after ScaleObja; other elements of
    // basematrix are ignored.
    if (a) *a = slot->basematrix[0][0];
    if (b) *b = slot->basematrix[1][1];
    if (c) *c = slot->basematrix[2][2];
}

// --- Visibility and appearance -----------------------------------------------------------------------------------

void HideObj(meshid* h) {
    if (BoxType* slot = scene_slot(h)) slot->hidden = 1;
}

void UnhideObj(meshid* h) {
    if (BoxType* slot = scene_slot(h)) slot->hidden = 0;
}

void PropertiesOn(meshid* h, int bits) {
    BoxType* slot = scene_slot(h);
    if (!slot) return;
    slot->properties |= uint32_t(bits);
    // A bit given an explicit value leaves inheritmask, whether it is switched on here or off in
    // PropertiesOff. PropertiesSetMask puts it back.
    slot->inheritmask &= ~uint32_t(bits);
}

void PropertiesOff(meshid* h, int bits) {
    BoxType* slot = scene_slot(h);
    if (!slot) return;
    slot->properties &= ~uint32_t(bits);
    slot->inheritmask &= ~uint32_t(bits);
}

void PropertiesClearMask(meshid* h, int bits) {
    if (BoxType* slot = scene_slot(h)) slot->inheritmask &= ~uint32_t(bits);
}

void PropertiesSetMask(meshid* h, int bits) {
    if (BoxType* slot = scene_slot(h)) slot->inheritmask |= uint32_t(bits);
}

void PropertiesSet(meshid* h, int bits) {
    BoxType* slot = scene_slot(h);
    if (!slot) return;
    slot->properties = uint32_t(bits);
    slot->inheritmask = 0;
}

int PropertiesGet(meshid* h) {
    BoxType* slot = scene_slot(h);
    // An unknown handle answers 0, the same as a slot with no bits set.
    return slot ? int(slot->properties) : 0;
}

void OroklodikVisszaallitas(meshid*) {}

void SetObjShade(meshid* h, bool on) {
    if (on)
        PropertiesOn(h, int(PROP_SHADED));
    else
        PropertiesOff(h, int(PROP_SHADED));
}

void SetObjTransparency(meshid* h, float t) {
    XVBStruct* container = h ? static_cast<XVBStruct*>(h->xvbp) : nullptr;
    if (container && XvIsMesh(container)) LEGACY_REPORT("!obj->xvbp->obj", Modul3dsystemObjects);
    if (container && !(container->hanybox > h->mb))
        LEGACY_REPORT("obj->xvbp->hanybox>obj->mb", Modul3dsystemObjects);
    if (BoxType* slot = scene_slot(h)) settransparency(slot, t);
}

void settransparency(BoxType* slot, float t) {
    // An unchanged value returns early, so repeated calls with the same value do not reach
    // fenyvaltozikbeir.
    if (!slot || t == slot->transparency) return;
    slot->transparency = t;
    fenyvaltozikbeir(slot->mesh);
}

void SetFrame(meshid* h, float f) {
    BoxType* slot = scene_slot(h);
    if (!slot) return;
    // The frame is stored in 1/256 steps: 2.5 gives 2 * 256 + 0.5 * 256 = 640, and -0.25 gives
    // -256 + 192 = -64. A huge finite frame saturates in to_int32. An infinite one ends as 0,
    // because infinity minus infinity is NaN.
    const double whole = std::floor(double(f));
    const int32_t v = to_int32(whole * 256 + (double(f) - whole) * 256);
    if (v == slot->frame) return;
    slot->frame = v;
    fenyvaltozikbeir(slot->mesh);
}

void SetRelative(meshid* h, bool on) {
    if (BoxType* slot = scene_slot(h)) slot->relative = on;
}

void KeretObj(meshid* h, unsigned colour) {
    if (BoxType* slot = scene_slot(h)) slot->framecolor = colour;
}

void SetHP(meshid* h, float v) {
    if (BoxType* slot = scene_slot(h)) slot->hp = v;
}

void setvagashatar(meshid* h, float y) {
    if (BoxType* slot = scene_slot(h)) slot->cutheight = y;
}

void setcastshadowdown(meshid* h) {
    if (BoxType* slot = scene_slot(h)) cast_shadow_down(slot);
}

void setcastshadow(meshid* h) {
    XVBStruct* container = container_of(h);
    if (!container) return;
    // Climbs to the root and marks the slot that holds each container on the way, so the ancestors
    // get the bit but their other children do not. The object and its subtree are marked after the
    // loop.
    for (XVBStruct* node = container; node->parent; node = node->parent) {
        XVBStruct* parent = node->parent;
        // parentmb indexes the parent's boxes, so a value out of range ends the climb; the subtree
        // below is still marked.
        if (node->parentmb < 0 || node->parentmb >= parent->hanybox) break;
        parent->boxes[node->parentmb].properties |= PROP_CASTSHADOW;
    }
    setcastshadowdown(h);
}

// --- Attachments -------------------------------------------------------------------------------------------------

void SetParticle(meshid* h, PARTICLESTYPE* list, int count) {
    BoxType* slot = scene_slot(h);
    if (!slot) return;
    // Only the pointer is kept, so the caller's array must live as long as the slot refers to it.
    // SetBoxLine works the same way.
    slot->particles = list;
    slot->particlecount = count;
}

void SetBoxLine(meshid* h, VONALTYPE* list, int count) {
    BoxType* slot = scene_slot(h);
    if (!slot) return;
    slot->lines = list;
    slot->linecount = count;
}

void SetRenderOther(meshid* h, void (*callback)(), int) {
    if (BoxType* slot = scene_slot(h)) slot->renderother = callback;
}

// --- Materials and textures --------------------------------------------------------------------------------------

void ChangeTexture(meshid* h, textureDescriptor_* t) {
    // Writes into the material itself, so every mesh whose list points to the same material
    // changes with it.
    if (XVMStruct* material = first_material_3dsystem_objects(h)) material->texture = t;
}

void ChangeSelfTexture(meshid* h, textureDescriptor_* t) {
    if (XVMStruct* material = first_material_3dsystem_objects(h)) material->selftexture = t;
}

void SetMaterial(meshid* h, XVMStruct* m) {
    XVOStruct* mesh = held_mesh(h);
    // Swaps the pointer without copying m or freeing the old material. A null m is stored too, and
    // from then on the first-material functions treat the mesh as having none.
    if (mesh && mesh->hanymaterial > 0 && mesh->materials) mesh->materials[0] = m;
}

void GetMaterial(meshid* h, XVMStruct* out) {
    XVMStruct* material = first_material_3dsystem_objects(h);
    // Copies the struct, so edits to the copy do not reach the mesh; GetMaterialp hands out the
    // pointer for that.
    if (material && out) *out = *material;
}

void GetMaterialp(meshid* h, XVMStruct** out) {
    XVOStruct* mesh = held_mesh(h);
    // For a mesh without a material out becomes null, while for a container it is left unchanged.
    if (mesh && out) *out = first_material_3dsystem_objects(h);
}

textureDescriptor_* GetTexture(meshid* h) {
    XVMStruct* material = first_material_3dsystem_objects(h);
    return material ? material->texture : nullptr;
}

void getvertexlistpointer(meshid* h, VertType** out, int* count) {
    XVOStruct* mesh = held_mesh(h);
    if (!mesh) return;
    // This is the mesh's own array, not a copy. Positions changed through it leave the normals as
    // they were until normalujraszamol runs.
    if (out) *out = mesh->vertices;
    if (count) *count = mesh->hanypont;
}

// --- Navigation --------------------------------------------------------------------------------------------------

bool GetSubMeshid(meshid* h, meshid* out, int n) {
    BoxType* slot = scene_slot(h);
    if (!slot || !is_container_3dsystem_objects(slot->mesh) || !out) return false;
    // The handle is filled in before the range test: with 3 children and n = 3, out holds index 3
    // and the answer is false. The slot was looked up beforehand, so h and out may be the same
    // handle.
    out->xvbp = slot->mesh;
    out->mb = n;
    return n >= 0 && n < slot->mesh->hanybox;
}

// The pointer really leads to a mesh, despite its type, and must not be walked as a container.
// Containers and empty boxes give null.
XVBStruct* GetObjectPointer(meshid* h) { return reinterpret_cast<XVBStruct*>(held_mesh(h)); }

XVBStruct* getnextmeshpointer(XVBStruct* node) { return node ? node->nextlevel : nullptr; }

void setnextsize(XVBStruct* node, float s) {
    if (node) node->nextsize = s;
}

void exchangemeshid(meshid* a, meshid* b) {
    BoxType* first = scene_slot(a);
    BoxType* second = scene_slot(b);
    if (!first || !second) return;
    // The whole slot moves, with name, position, matrices and flags, not just the mesh. Any other
    // copy of either handle now finds the other child.
    std::swap(*first, *second);
    // Each handle keeps naming its child, now at the other place (in the other container, if they differ).
    std::swap(*a, *b);
}

int findbox(const char* text, meshid* h) {
    BoxType* slot = scene_slot(h);
    if (!slot || !text) return -1;
    return find_from(upper(text, std::strlen(text)), slot->mesh, 0);
}

int findboxxvb(const char* text, XVBStruct* node) { return text ? find_from(upper(text, std::strlen(text)), node, 0) : -1; }

// Passing the last hit plus one continues a search. With matches at 2 and 5, first = 0 gives 2, 3
// gives 5 and 6 gives -1.
int findboxxvb2(const char* text, XVBStruct* node, int first) {
    return text ? find_from(upper(text, std::strlen(text)), node, first) : -1;
}

bool findboxr(const char* text, meshid* h, meshid* out) {
    BoxType* slot = scene_slot(h);
    if (!slot || !text || !out) return false;
    return find_in_subtree(upper(text, std::strlen(text)), slot->mesh, out);
}

int findmeshid(const char* name, meshid* h, meshid* out) {
    BoxType* slot = scene_slot(h);
    if (!slot || !name || !out) return -1;
    return find_exact(name, slot->mesh, out);
}

// --- Normals -----------------------------------------------------------------------------------------------------

void normalujraszamol(meshid* h) {
    XVOStruct* mesh = held_mesh(h);
    if (!mesh) return;
    struct sum {
        float weight, x, y, z;
    };
    // One entry for each position; a count of zero or less leaves the vector empty, so every face
    // is then skipped.
    std::vector<sum> sums(size_t(mesh->hanypont > 0 ? mesh->hanypont : 0), sum{0, 0, 0, 0});
    for (int f = 0; f < mesh->hanyface; ++f) {
        const FaceType& face = mesh->faces[f];
        // A face naming a position the mesh does not have contributes nothing.
        if (face.a >= sums.size() || face.b >= sums.size() || face.c >= sums.size()) continue;
        const VertType& a = mesh->vertices[face.a];
        const VertType& b = mesh->vertices[face.b];
        const VertType& c = mesh->vertices[face.c];
        const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        const float wx = c.x - a.x, wy = c.y - a.y, wz = c.z - a.z;
        PONTTYPE n{uz * wy - uy * wz, ux * wz - uz * wx, ux * wy - uy * wx, 0};
        const float length = vektorhossz(&n);
        // Unit length makes a large and a small face count the same. Three equal corners give
        // length 0, and dividing by it would put NaN into the sums.
        if (length != 0) {
            n.x /= length;
            n.y /= length;
            n.z /= length;
        } else {
            n = PONTTYPE{};
        }
        for (const uint16_t v : {face.a, face.b, face.c}) {
            sums[v].weight += 1;
            sums[v].x += n.x;
            sums[v].y += n.y;
            sums[v].z += n.z;
        }
    }
    // The loader merges equal normals, so faces may share a normal between positions or index normals in another
    // order than positions: each face's corners are pointed at the normal of their position, which every mesh
    // has room for.
    for (int f = 0; f < mesh->hanyface; ++f) {
        FaceType& face = mesh->faces[f];
        if (face.a >= sums.size() || face.b >= sums.size() || face.c >= sums.size()) continue;
        face.na = face.a, face.nb = face.b, face.nc = face.c;
    }
    // From here normal i belongs to position i, matching the indices the faces were just given.
    mesh->hanynormal = int(sums.size());
    const int normals = int(sums.size());
    for (int i = 0; i < normals; ++i) {
        vertexnormal& normal = mesh->normals[i];
        const sum& s = sums[size_t(i)];
        // No usable face touches this position, so there is nothing to divide by and it gets the
        // fixed normal (1, 0, 0).
        if (s.weight == 0) {
            normal.x = 1;
            normal.y = normal.z = 0;
            continue;
        }
        PONTTYPE v{s.x / s.weight, s.y / s.weight, s.z / s.weight, 0};
        normalizevektor(&v);
        normal.x = v.x;
        normal.y = v.y;
        normal.z = v.z;
    }
    // Called last, once the faces and all the normals are in their new state.
    fenyvaltozikbeir(mesh);
}
