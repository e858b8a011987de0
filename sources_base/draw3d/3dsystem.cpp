// The scene tree, its handles, the mesh cache and the lights; see the header. The per-object operations are in
// 3dsystem_objects.
#include "sources_base/draw3d/3dsystem.h"

#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/mesh_objects.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"

#include <SDL_log.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unordered_map>

namespace {

constexpr const char* Modul3dsystem = "sources_base/3dsystem";

// The two id tables: created empty at the first binding.
bool id_tables_exist = false;
// A local static is built at its first use, so a handle made from a container while another file's
// globals are still being set up already finds a working table.
std::unordered_map<XVBStruct*, uint32_t>& from_xvbp() {
    static std::unordered_map<XVBStruct*, uint32_t> table;
    return table;
}
std::unordered_map<uint32_t, XVBStruct*>& to_xvbp() {
    static std::unordered_map<uint32_t, XVBStruct*> table;
    return table;
}

// The id resolved last: a frame asks for the same few containers thousands of times in a row (every planet's slot
// lies in the galaxy's one), and the table's lookup was a good part of the frame. Forgotten when an id goes.
uint32_t resolved_id = 0;
XVBStruct* resolved_xvbp = nullptr;

// A container keeps one id for as long as it is bound: a second call finds the entry and returns
// the same number. Numbers start at 1, because the counter is raised before use, which leaves 0 to
// mean that nothing is cached. Both tables are written together and xvbp_unbind erases from both.
// A null container is bound like the others, to an id that resolves to null.
uint32_t bind_xvbp(XVBStruct* container) {
    id_tables_exist = true;
    const auto found = from_xvbp().find(container);
    if (found != from_xvbp().end()) return found->second;
    const uint32_t id = ++last_xvbp;
    // A miss is cached as well, so a number that was looked up before it was issued would go on
    // resolving to null without this.
    if (id == resolved_id) resolved_id = 0;
    from_xvbp()[container] = id;
    to_xvbp()[id] = container;
    return id;
}

// Returns null for an id that was not issued or has been unbound. Before the first binding it
// answers without creating the tables.
XVBStruct* resolve_xvbp(uint32_t id) {
    if (!id_tables_exist) return nullptr;
    if (id == resolved_id && id != 0) return resolved_xvbp;
    const auto found = to_xvbp().find(id);
    XVBStruct* container = found == to_xvbp().end() ? nullptr : found->second;
    resolved_id = id;
    resolved_xvbp = container;
    return container;
}

// The cast is unchecked, here and in as_container: test the node with XvIsMesh first, as the tree
// walks below do.
XVOStruct* as_mesh_3dsystem(void* node) {
    return static_cast<XVOStruct*>(node);
}
XVBStruct* as_container(void* node) { return static_cast<XVBStruct*>(node); }

void identity_3dsystem(matrix33* m) {
    CreateMatrix(0, 0, 0, m);
}

void diagonal(matrix33* m, float a, float b, float c) {
    std::memset(m, 0, sizeof(matrix33));
    (*m)[0][0] = a;
    (*m)[1][1] = b;
    (*m)[2][2] = c;
}

// The first free slot of a container (no model and hidden), or a new last one. -1 when the array cannot grow.
int take_slot_3dsystem(XVBStruct* container) {
    // Both conditions are needed. AddNullBox leaves slots without a model that are still in use,
    // and only their hidden value of 0 keeps them from being handed out again.
    for (int i = 0; i < container->hanybox; ++i)
        if (!container->boxes[i].mesh && container->boxes[i].hidden == 1) return i;
    // Growing may move the whole array, so a BoxType pointer or reference taken earlier, from
    // scene_slot for instance, must not be used after a child is added. If it fails, the old array
    // and its count stay as they were.
    void* grown = std::realloc(container->boxes, sizeof(BoxType) * size_t(container->hanybox + 1));
    if (!grown) {
        SDL_Log("AddToXVB: no memory for another child slot\n");
        return -1;
    }
    container->boxes = static_cast<BoxType*>(grown);
    // The new slot has to be zero before fill_slot sees it, since that frees the slot's light list
    // and would otherwise free a garbage pointer.
    std::memset(&container->boxes[container->hanybox], 0, sizeof(BoxType));
    return container->hanybox++;
}

// Fills a slot as a new child: the base matrix, the identity rotation and every other field at its start value.
// The light list of a reused slot goes with it (handles of those lights no longer name a record).
void fill_slot(BoxType& slot, const matrix33* base, XVBStruct* model, uint32_t properties, uint32_t mask) {
    std::free(slot.lights);
    // Clearing also sets hidden to 0, which marks the slot as taken even when the model is null.
    std::memset(&slot, 0, sizeof(BoxType));
    std::memcpy(slot.basematrix, base, sizeof(matrix33));
    identity_3dsystem(&slot.rotmatrix);
    MultipleMatrix(&slot.basematrix, &slot.rotmatrix, &slot.matrix);
    slot.mesh = model;
    slot.inheritmask = mask;
    slot.properties = properties;
    slot.frame = -1;
    slot.relative = 1;
}

// Each node of the nextlevel chain gets the same container and slot index, since the whole chain
// hangs in one slot. Meshes and containers may be mixed, so the type is tested again at each step.
// A null model does nothing.
void set_back_links(void* model, XVBStruct* container, int index) {
    for (void* node = model; node;) {
        if (XvIsMesh(node)) {
            as_mesh_3dsystem(node)->parent = container;
            as_mesh_3dsystem(node)->parentmb = index;
            node = as_mesh_3dsystem(node)->nextlevel;
        } else {
            as_container(node)->parent = container;
            as_container(node)->parentmb = index;
            node = as_container(node)->nextlevel;
        }
    }
}

bool is_container_3dsystem(const XVBStruct* node) {
    return node && !(node->obj & 1);
}

} // namespace

// --- Handles -----------------------------------------------------------------------------------------------------

uint32_t last_xvbp = 0;

xvbp_id::xvbp_id(XVBStruct* container) : id(0) { id = bind_xvbp(container); }

xvbp_id& xvbp_id::operator=(XVBStruct* container) {
    id = bind_xvbp(container);
    return *this;
}

XVBStruct* xvbp_id::operator->() const { return resolve_xvbp(id); }

xvbp_id::operator XVBStruct*() const { return resolve_xvbp(id); }

// Must run before a container's memory is reused. Ids count upwards and are not handed out again
// before a reset, so a handle to a freed container resolves to null even when a new container gets
// the same address: the new one is bound under a new number. The cached id is dropped too, or
// resolve_xvbp would go on returning the old pointer.
void xvbp_unbind(XVBStruct* container) {
    if (!container || !id_tables_exist) return;
    const auto found = from_xvbp().find(container);
    if (found == from_xvbp().end()) return;
    if (found->second == resolved_id) resolved_id = 0;
    to_xvbp().erase(found->second);
    from_xvbp().erase(found);
}

// The pointer is good only until the container gains a slot or is freed, so fetch it again rather
// than keep it. The slot may hold no model; callers that need one test mesh themselves.
BoxType* scene_slot(const meshid* h) {
    if (!h) return nullptr;
    XVBStruct* container = resolve_xvbp(h->xvbp.id);
    // A freed container's id no longer resolves; an index beyond the slots names nothing.
    if (!is_container_3dsystem(container) || h->mb < 0 || h->mb >= container->hanybox) return nullptr;
    return &container->boxes[h->mb];
}

// --- Scene tree --------------------------------------------------------------------------------------------------

XVBStruct* mainparentxvb = nullptr;
XVBStruct* mainxvb = nullptr;
meshid mainmeshid;
// Names are appended directly, so the text must end with its slash. The buffer holds 63 characters
// and the terminator.
char VectorDir[64] = "vector/";
char TextureDir[64] = "textures/";
int32_t maxlevelszint = 5;
int32_t maxlevelload = 5;
int32_t aktlevelload = 0;

void Init3DSystem() {
    Init3DVariables();
    CreateMainXVB();
}

// Builds the two top levels: the main scene hangs as a child in a root container, and mainmeshid
// names that slot. Both containers come from the mesh cache, which owns them and frees them with
// everything else.
void CreateMainXVB() {
    mainparentxvb = CreateXVB();
    mainxvb = CreateXVB();
    matrix33 base;
    identity_3dsystem(&base);
    mainmeshid.mb = AddToXVB(&base, mainparentxvb, reinterpret_cast<XVOStruct*>(mainxvb));
    mainmeshid.xvbp = mainparentxvb;
    if (BoxType* slot = scene_slot(&mainmeshid)) slot->properties |= PROP_NOVIEWTEST;
}

XVBStruct* LoadBox(const char* name, bool flag) {
    aktlevelload = 0;
    XVBStruct* model = obj.Add(name ? name : "", flag);
    if (!model) {
        static char title[] = "Quorvane2";
        const std::string text = std::string("OBJECT NOT FOUND :  ") + (name ? name : "");
        KXL_MessageBox(text.c_str(), title);
    }
    Poll(false);
    return model;
}

// Gives the same result as LoadBox, which sets aktlevelload to 0 itself.
XVBStruct* LoadUjBox(const char* name, bool flag) {
    aktlevelload = 0;
    return LoadBox(name, flag);
}

// Swaps maxlevelload for the one load and puts it back whether or not the model was found. The
// swap can lower the value as well: after FreeMainXVB it is 10, and with maxlevelszint at 5 the
// load runs with 5.
XVBStruct* LoadMaxLevelBox(const char* name, bool flag) {
    const int32_t saved = maxlevelload;
    maxlevelload = maxlevelszint;
    XVBStruct* model = LoadBox(name, flag);
    maxlevelload = saved;
    return model;
}

// Returns the index of the new child, or -1 with nothing added. The slot is taken first because
// the back links need its index. The links and the slot's matrix must both be in place before
// meretszamol, which finds each nested container's transform through its parent and parentmb. The
// matrix is copied, so the caller may pass a local one.
int AddToXVB(matrix33* base, XVBStruct* container, XVOStruct* model) {
    if (!is_container_3dsystem(container) || !base) return -1;
    const int index = take_slot_3dsystem(container);
    if (index < 0) return -1;
    set_back_links(model, container, index);
    fill_slot(container->boxes[index], base, reinterpret_cast<XVBStruct*>(model), 0xF, 0xFFFEFFFF);
    meretszamol(container, -1, -1);
    return index;
}

namespace {
// A model that cannot be placed leaves the handle naming nothing.
void place_3dsystem(XVBStruct* model, XVBStruct* container, const matrix33* base, meshid* handle) {
    const int index = model ? AddToXVB(const_cast<matrix33*>(base), container, reinterpret_cast<XVOStruct*>(model))
                            : -1;
    if (!handle) return;
    handle->mb = index;
    handle->xvbp = index < 0 ? nullptr : container;
    if (index < 0) return;
    fenyvaltozikbeir(model);
    hasznaljak(model);
}
} // namespace

// Scales the model so that its largest extent becomes size and the proportions stay. Extents 2, 4,
// 1 with size 10 give m = 4 and a diagonal of 5, 10, 2.5. For a container, size is first
// multiplied by its sizefactor, so a factor of 2 gives 10, 20, 5.
void AddToScene(XVBStruct* model, XVBStruct* container, float size, meshid* handle) {
    matrix33 base{};
    if (model) {
        float m = model->extent[0];
        if (model->extent[1] > m) m = model->extent[1];
        if (model->extent[2] > m) m = model->extent[2];
        if (!XvIsMesh(model)) size *= model->sizefactor;
        diagonal(&base, model->extent[0] / m * size, model->extent[1] / m * size, model->extent[2] / m * size);
    }
    place_3dsystem(model, container, &base, handle);
}

// Unlike AddToScene this does not divide by the largest extent and ignores sizefactor: extents 2,
// 4, 1 with factor 10 give 20, 40, 10.
void AddToSceneGenesis(XVBStruct* model, XVBStruct* container, float factor, meshid* handle) {
    matrix33 base{};
    if (model) diagonal(&base, model->extent[0] * factor, model->extent[1] * factor, model->extent[2] * factor);
    place_3dsystem(model, container, &base, handle);
}

// Reserves a slot without a model. World values are not computed here, as meretszamol skips slots
// without a mesh; they stay zero until a model is put in and the container is computed again.
void AddNullBox(XVBStruct* container, meshid* handle) {
    const int index = is_container_3dsystem(container) ? take_slot_3dsystem(container) : -1;
    if (index >= 0) {
        matrix33 base;
        identity_3dsystem(&base);
        fill_slot(container->boxes[index], &base, nullptr, 0x1000F, 0xFFFFFFFF);
    }
    if (!handle) return;
    handle->mb = index;
    handle->xvbp = index < 0 ? nullptr : container;
}

// The slot stays in the array, so the indexes in other handles remain valid. Setting mesh to null
// and hidden to 1 together offers it to the next add. Its light list is kept until fill_slot frees
// it. The model itself is not freed. The handle is cleared, so a second call with it finds no slot
// and is reported.
void RemoveFromScene(meshid* handle) {
    BoxType* slot = scene_slot(handle);
    if (!slot) {
        LEGACY_REPORT("obj && obj->xvbp", Modul3dsystem);
        return;
    }
    slot->mesh = nullptr;
    slot->hidden = 1;
    slot->renderother = nullptr;
    handle->xvbp = nullptr;
    handle->mb = -1;
}

// Recomputes world position, matrix and size for the children in [first, end), then for everything
// below them. A first of -1 means all children, and other ranges are clipped to the slots that
// exist. It starts from the stored world values of the slot holding this container, so those must
// be current: after moving something, start at the container whose slot changed.
void meretszamol(XVBStruct* container, int first, int end) {
    if (!is_container_3dsystem(container)) return;
    if (first == -1) {
        first = 0;
        end = container->hanybox;
    }
    if (first < 0) first = 0;
    if (end > container->hanybox) end = container->hanybox;
    matrix33 w;
    float p[3] = {0, 0, 0};
    const XVBStruct* parent = container->parent;
    if (parent && container->parentmb >= 0 && container->parentmb < parent->hanybox) {
        const BoxType& holder = parent->boxes[container->parentmb];
        std::memcpy(w, holder.worldmatrix, sizeof w);
        std::memcpy(p, holder.worldpos, sizeof p);
    } else {
        // A container without a valid holder slot is a root: its space is scaled by 1024 on each
        // axis, with its origin at 0.
        diagonal(&w, 1024, 1024, 1024);
    }
    for (int i = first; i < end; ++i) {
        BoxType& slot = container->boxes[i];
        if (!slot.mesh) continue;
        PONTTYPE pos{slot.pos[0], slot.pos[1], slot.pos[2], 0}, placed;
        rotatepointmatrix(&pos, &placed, &w);
        slot.worldpos[0] = placed.x + p[0];
        slot.worldpos[1] = placed.y + p[1];
        slot.worldpos[2] = placed.z + p[2];
        MultipleMatrix(&slot.matrix, &w, &slot.worldmatrix);
        PONTTYPE sums{};
        sums.x = slot.worldmatrix[0][0] + slot.worldmatrix[0][1] + slot.worldmatrix[0][2];
        sums.y = slot.worldmatrix[1][0] + slot.worldmatrix[1][1] + slot.worldmatrix[1][2];
        sums.z = slot.worldmatrix[2][0] + slot.worldmatrix[2][1] + slot.worldmatrix[2][2];
        // The row sums are where the matrix takes the point (1, 1, 1), and worldsize is the length
        // of that vector. A diagonal of 3, 4, 12 gives 13.
        slot.worldsize = vektorhossz(&sums);
        // Comes after this slot's world values are written, because the nested call reads them as
        // its starting transform. A mesh ends the descent, as it is not a container.
        meretszamol(slot.mesh, -1, -1);
    }
    // Further levels share this container's parent and slot index, so they start from the same
    // transform.
    meretszamol(container->nextlevel, -1, -1);
}

// Sets fenyvaltozik on each mesh at or below the node, all levels included. The light functions
// call it after a change, and placing a model does so too. Null is allowed, so empty slots need no
// test.
void fenyvaltozikbeir(void* node) {
    if (!node) return;
    if (XvIsMesh(node)) {
        for (XVOStruct* mesh = as_mesh_3dsystem(node); mesh; mesh = mesh->nextlevel)
            mesh->fenyvaltozik = 1;
        return;
    }
    XVBStruct* container = as_container(node);
    for (int i = 0; i < container->hanybox; ++i) fenyvaltozikbeir(container->boxes[i].mesh);
    fenyvaltozikbeir(container->nextlevel);
}

// Adds one use to each container, mesh and material at or below the node. A material shared by two
// meshes is counted once for each of them.
void hasznaljak(XVBStruct* node) {
    if (!node) return;
    if (XvIsMesh(node)) {
        for (XVOStruct* mesh = as_mesh_3dsystem(node); mesh; mesh = mesh->nextlevel) {
            ++mesh->usecount;
            for (int i = 0; i < mesh->hanymaterial; ++i)
                if (mesh->materials[i]) ++mesh->materials[i]->usecount;
        }
        return;
    }
    ++node->usecount;
    for (int i = 0; i < node->hanybox; ++i) hasznaljak(node->boxes[i].mesh);
    hasznaljak(node->nextlevel);
}

// A zero vector comes out as zero, because its length is taken as 1 instead of dividing by 0. (3,
// 0, 4) becomes (0.6, 0, 0.8). In and out may be the same vector, since the length is computed
// before anything is written.
void normalizevektor(const PONTTYPE* in, PONTTYPE* out) {
    const float length2 = in->x * in->x + in->y * in->y + in->z * in->z;
    const float length = length2 > 0 ? std::sqrt(length2) : 1.0f;
    out->x = in->x / length;
    out->y = in->y / length;
    out->z = in->z / length;
}

// --- Mesh cache --------------------------------------------------------------------------------------------------

objnamedump obj;

namespace {
// An entry with an empty path holds a container made by Add with no name; lookups by name pass
// over it.
bool named(const objnamstruct* entry) { return !entry->path.empty(); }

int exact(const char* a, const char* b, size_t n) { return std::memcmp(a, b, n); }
int case_free(const char* a, const char* b, size_t n) { return strncasecmp(a, b, n); }

// VectorDir followed by a name, in its two parts: a lookup compares paths with it without building one.
struct split_path {
    const char* name;
    size_t dir, length;
    // Keeps the caller's pointer without copying, and measures VectorDir once, so neither may
    // change while the object is in use.
    explicit split_path(const char* n) : name(n), dir(std::strlen(VectorDir)), length(std::strlen(n)) {}
    // Compared by compare (exact or case_free).
    bool is(const std::string& path, int (*compare)(const char*, const char*, size_t)) const {
        // The size test comes first and keeps both comparisons inside the path. With a directory
        // of 7 characters and a name of 5, only paths of 12 are compared at all.
        return path.size() == dir + length && compare(path.c_str() + dir, name, length) == 0 &&
               compare(path.c_str(), VectorDir, dir) == 0;
    }
};

void free_instance(const objnamstruct* entry, XVBStruct* instance) { FreeXVBx(instance, named(entry)); }

// Walks the links rather than the entries, so removing the head needs no special case. The entry
// is not deleted here.
void unlink(objnamstruct*& head, objnamstruct* entry) {
    for (objnamstruct** link = &head; *link; link = &(*link)->next)
        if (*link == entry) {
            *link = entry->next;
            return;
        }
}
} // namespace

// count is the number of instances given out, not the number stored: a named entry may have a
// count of 0 and still hold its master in items[0].
objnamstruct::~objnamstruct() {
    for (int i = 0; i < count && i < int(items.size()); ++i) free_instance(this, items[size_t(i)]);
    // A named entry's kept master, with every instance given back.
    if (named(this) && count == 0 && !items.empty()) FreeXVBx(items[0], true);
}

// With nothing given out, the kept master itself is returned and no copy is made. Otherwise
// items[0] is copied, so two loads of one name give the master and then a clone, with count at 2.
XVBStruct* objnamstruct::clone(int g) {
    if (count == 0) {
        if (items.empty()) return nullptr;
        count = 1;
        return items[0];
    }
    XVBStruct* copy = cloneXVB(items[0], nullptr, 0);
    add(copy, g);
    return copy;
}

void objnamstruct::add(XVBStruct* instance, int g) {
    generation = g;
    // Brings the list to exactly count items, so that the new instance lands at index count.
    items.resize(size_t(count));
    items.push_back(instance);
    ++count;
}

// Returns true when the entry holds nothing more and may be deleted. A named entry returns false:
// its extra clones are freed, but items[0] is only cleared and kept, so that the next Add of the
// name need not load it again.
bool objnamstruct::clearclones() {
    if (count == 0 && items.empty()) return true;
    if (named(this)) {
        for (int i = 1; i < count && i < int(items.size()); ++i) FreeXVBx(items[size_t(i)], true);
        ClearXVBx(items[0], true);
        items.resize(1);
        count = 0;
        return false;
    }
    if (count > 0 && !items.empty()) FreeXVBx(items[0], false);
    items.clear();
    count = 0;
    return true;
}

// An empty name makes a new empty container at each call. Other names are looked up as VectorDir
// plus name, with case counting, so the same name under another VectorDir is loaded separately.
// The flag matters only for the first load; a hit ignores it.
XVBStruct* objnamedump::Add(const char* name, bool flag) {
    if (!name) name = "";
    auto* entry = static_cast<objnamstruct*>(nullptr);
    if (!*name) {
        entry = new objnamstruct;
        entry->count = 1;
        entry->items.push_back(CreateXVBx());
    } else {
        // A hit allocates nothing.
        const split_path wanted(name);
        for (objnamstruct* e = head; e; e = e->next)
            if (named(e) && wanted.is(e->path, exact)) return e->clone(0);
        entry = new objnamstruct;
        entry->path = std::string(VectorDir) + name;
        entry->count = 1;
        entry->items.push_back(LoadXVBx(name, mainobjectname, flag, nullptr, 0, true, false));
    }
    entry->next = head;
    head = entry;
    return entry->items[0];
}

// The copy is made from the first item of the entry that owns the instance, not from the instance
// itself, so changes made to a later clone are not carried over. An instance the cache does not
// own gives null.
XVBStruct* objnamedump::AddPointer(XVBStruct* instance) {
    if (!instance) return nullptr;
    for (objnamstruct* e = head; e; e = e->next)
        for (int i = 0; i < e->count && i < int(e->items.size()); ++i)
            if (e->items[size_t(i)] == instance) return e->clone(0);
    return nullptr;
}

// The last instance goes through clearclones, so a named model stays cached. Otherwise just this
// one is freed and the rest move up: giving back A from A, B, C leaves B, C with a count of 2, and
// later clones are copied from B. Pointers the cache does not know are ignored.
void objnamedump::ClearClone(XVBStruct* instance) {
    if (!instance) return;
    for (objnamstruct* e = head; e; e = e->next)
        for (int i = 0; i < e->count && i < int(e->items.size()); ++i) {
            if (e->items[size_t(i)] != instance) continue;
            if (e->count == 1) {
                e->clearclones();
                return;
            }
            free_instance(e, instance);
            e->items.erase(e->items.begin() + i);
            --e->count;
            return;
        }
}

// Ignores case, unlike Add, and handles only the first entry that matches.
void objnamedump::ClearName(const char* name) {
    const split_path wanted(name ? name : "");
    for (objnamstruct* e = head; e; e = e->next) {
        if (!named(e) || !wanted.is(e->path, case_free)) continue;
        if (e->clearclones()) {
            unlink(head, e);
            delete e;
        }
        return;
    }
}

// Frees named masters as well as clones. The head moves on before each delete, so the list does
// not lead to an entry that is being destroyed.
void objnamedump::ClearAllClones(bool) {
    while (head) {
        objnamstruct* e = head;
        head = e->next;
        delete e;
    }
}

void objnamedump::ClearAll() {
    ClearAllClones(true);
    head = nullptr;
}

XVBStruct* ClonePointer(XVBStruct* instance) { return obj.AddPointer(instance); }

// The new container belongs to the cache; give it back with FreeXVB, or it stays until the cache
// is emptied.
XVBStruct* CreateXVB() { return obj.Add("", false); }

void FreeXVB(XVBStruct* instance, bool) { obj.ClearClone(instance); }

void FreeXVBname(const char* name) { obj.ClearName(name); }

namespace {
// The root and main scene are freed with the cache: their pointers must not outlive them.
void release_scene_and_textures() {
    mainparentxvb = mainxvb = nullptr;
    freealltexture();
    fadertexture = nullptr;
}
} // namespace

// Leaves maxlevelload at 10, not at its starting value of 5. ClearMainXVB frees the same things
// but leaves both level values alone.
void FreeMainXVB() {
    obj.ClearAllClones(true);
    release_scene_and_textures();
    maxlevelload = 10;
    aktlevelload = 0;
}

void ClearMainXVB() {
    obj.ClearAll();
    release_scene_and_textures();
}

// --- Lights ------------------------------------------------------------------------------------------------------

namespace {

// A new record of the slot's list: the first free one, or a new last one. Null when the list cannot grow.
FenyforrasTipus* take_light(BoxType* slot, int* index) {
    // A type of -1 marks a removed light. Records are not moved together on removal, so the
    // indexes in other light handles stay valid.
    for (int i = 0; i < slot->lightcount; ++i)
        if (slot->lights[i].type == -1) {
            *index = i;
            return &slot->lights[i];
        }
    // May move the list, so light pointers must not be kept across the creation of another light
    // in the same slot.
    void* grown = std::realloc(slot->lights, sizeof(FenyforrasTipus) * size_t(slot->lightcount + 1));
    if (!grown) {
        SDL_Log("CreateLight: no memory for another light\n");
        return nullptr;
    }
    slot->lights = static_cast<FenyforrasTipus*>(grown);
    std::memset(&slot->lights[slot->lightcount], 0, sizeof(FenyforrasTipus));
    *index = slot->lightcount++;
    return &slot->lights[*index];
}

// Adds a light of the given type to the handle's slot. A handle that names no slot adds nothing and leaves out
// naming no light.
FenyforrasTipus* create_light(int type, SZINTYPE color, meshid* h, lightid* out) {
    BoxType* slot = scene_slot(h);
    int index = -1;
    FenyforrasTipus* light = slot ? take_light(slot, &index) : nullptr;
    if (out) {
        out->mesh = light ? *h : meshid();
        out->index = index;
    }
    if (!light) return nullptr;
    fenyvaltozikbeir(slot->mesh);
    // A reused record is wiped except for turneddir, which is carried over.
    const PONTTYPE turned = light->turneddir;
    std::memset(light, 0, sizeof(FenyforrasTipus));
    light->turneddir = turned;
    light->type = type;
    // Drops the top byte, so 0xFF102030 is stored as 0x102030. SetLightColor masks in the same way
    // before it compares.
    light->color = color & 0xFFFFFF;
    light->strength = 1.0f;
    return light;
}

// The record a light handle names and its slot; null when the handle names none.
FenyforrasTipus* light_of(lightid* l, BoxType** slot) {
    // May set slot and still return null, so callers test the light before they use the slot.
    if (!l) return nullptr;
    *slot = scene_slot(&l->mesh);
    if (!*slot || !(*slot)->lights || l->index < 0 || l->index >= (*slot)->lightcount) return nullptr;
    return &(*slot)->lights[l->index];
}

bool differs(const PONTTYPE& a, const PONTTYPE& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

} // namespace

void CreateLightAmbient(SZINTYPE color, meshid* slot, lightid* out) { create_light(0, color, slot, out); }

// Stores the direction at unit length; without one it stays zero.
void CreateLightParalell(SZINTYPE color, PONTTYPE* direction, meshid* slot, lightid* out) {
    FenyforrasTipus* light = create_light(1, color, slot, out);
    if (light && direction) normalizevektor(direction, &light->dir);
}

void CreateLightOmni(SZINTYPE color, PONTTYPE* position, float range, meshid* slot, lightid* out) {
    FenyforrasTipus* light = create_light(2, color, slot, out);
    if (!light) return;
    if (position) light->pos = *position;
    // This is the range squared times 400: a range of 10 gives 40000. It is worked out in double
    // and only the result is rounded to float. SetLightStrength later changes strength but not
    // this term.
    light->rangeterm = float(double(range) * range / 0.05 / 0.05);
    light->strength = range;
}

void RemoveLight(lightid* l) {
    BoxType* slot = nullptr;
    FenyforrasTipus* light = light_of(l, &slot);
    if (!light) return;
    light->type = -1;
    fenyvaltozikbeir(slot->mesh);
}

// Moves a light of type 2; for the other types the vector is a direction. It is normalised before
// the comparison, so going from (0, 0, 2) to (0, 0, 5) counts as no change and marks no meshes.
void SetLightPos(lightid* l, PONTTYPE* p) {
    BoxType* slot = nullptr;
    FenyforrasTipus* light = light_of(l, &slot);
    if (!light || !p) return;
    if (light->type == 2) {
        if (!differs(light->pos, *p)) return;
        light->pos = *p;
    } else {
        PONTTYPE dir = *p;
        normalizevektor(&dir);
        if (!differs(light->dir, dir)) return;
        light->dir = dir;
    }
    fenyvaltozikbeir(slot->mesh);
}

// Only type 2 takes a strength from here; the other types keep the 1 they were created with.
void SetLightStrength(lightid* l, float s) {
    BoxType* slot = nullptr;
    FenyforrasTipus* light = light_of(l, &slot);
    if (!light || light->type != 2 || s == light->strength) return;
    light->strength = s;
    fenyvaltozikbeir(slot->mesh);
}

void SetLightColor(lightid* l, SZINTYPE c) {
    BoxType* slot = nullptr;
    FenyforrasTipus* light = light_of(l, &slot);
    c &= 0xFFFFFF;
    if (!light || c == light->color) return;
    light->color = c;
    fenyvaltozikbeir(slot->mesh);
}

void SetLightSpecular(lightid* l, bool on) {
    BoxType* slot = nullptr;
    FenyforrasTipus* light = light_of(l, &slot);
    if (!light || uint8_t(on) == light->specular) return;
    light->specular = on;
    fenyvaltozikbeir(slot->mesh);
}

void SetLightShadow(lightid* l, bool on) {
    BoxType* slot = nullptr;
    FenyforrasTipus* light = light_of(l, &slot);
    if (!light || uint8_t(on) == light->shadow) return;
    light->shadow = on;
    fenyvaltozikbeir(slot->mesh);
}

namespace {
// The cache is emptied while the id tables still exist. Ids then start again at 1, so a handle
// kept from before could match a new container's number; mainmeshid is therefore cleared as well.
QTV_AT_START(Legacy_RegisterReset([] {
    obj.ClearAll();
    from_xvbp().clear();
    to_xvbp().clear();
    resolved_id = 0;
    id_tables_exist = false;
    last_xvbp = 0;
    mainparentxvb = mainxvb = nullptr;
    mainmeshid = meshid();
    std::strcpy(VectorDir, "vector/");
    std::strcpy(TextureDir, "textures/");
    maxlevelszint = 5;
    maxlevelload = 5;
    aktlevelload = 0;
}));
} // namespace
