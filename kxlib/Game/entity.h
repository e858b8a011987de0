// UI entities: the node of every layout tree, the class records that let layouts create nodes by class name,
// the tree's ownership and lookups, loading from JSON layout objects, fitting a root into the logical window,
// the per-frame update and the rendering of each node as a sprite. Main thread only.
#pragma once

#include "kxlib/Math/kxmath.h"
#include "kxlib/String/string_hash.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kxres/resource.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class JSONValue;
class JSONMembers;
class entity;
namespace kx2d {
enum blend_e : uint32_t;
}

// One per entity class: the name layouts give in "class" and the function that makes a default object.
class EntityClassItem {
  public:
    // Enters itself into the factory; a later record of the same name takes its place there.
    EntityClassItem(const std::string& name, entity* (*create)());
    // Leaves the factory when it is still the record registered under its name.
    ~EntityClassItem();
    EntityClassItem(const EntityClassItem&) = delete;
    EntityClassItem& operator=(const EntityClassItem&) = delete;

    std::string classname;
    entity* (*createfunc)();
};

// The process-wide registry of entity classes by exact, case-sensitive name. Created by its first use (the
// first class record, during static initialisation) and never destroyed.
class entityFactory {
  public:
    static entityFactory* Get();
    void AddClass(EntityClassItem* item);
    // Null, after the internal check "it!=ClassRegistry.end()", for a name no class registered.
    EntityClassItem* getClass(const std::string& name);
    // A new entity the caller owns, remembering its record; null for an unknown name.
    entity* CreateObj(const std::string& name);

    std::map<std::string, EntityClassItem*> ClassRegistry;

    static entityFactory* instance;
};

class entity {
  public:
    // How a layout root is fitted into the logical window; the layout's origin is the window centre.
    enum align_t : int32_t {
        SCREENALIGN_NONE = 0,
        SCREENALIGN_WIDTH = 1,
        SCREENALIGN_HEIGHT = 2,
        SCREENALIGN_COVER = 3,
        SCREENALIGN_FIT = 4,
    };

    // The members of one JSON layout object.
    using map = JSONMembers;
    using sprite_renderer_t = void (*)(kx3d::texture_t*, const float2&, const float2&, const float2&,
                                       const float2&, float, kx2d::blend_e, const kx3d::color8u&,
                                       kx3d::material_t*, const kx3d::color8u&, uint32_t*);

    static EntityClassItem EntityClass;
    static entity* Create();

    entity();
    // Releases the entity's own members only; the owner of a tree calls clear() first.
    virtual ~entity();
    entity(const entity&) = delete;
    entity& operator=(const entity&) = delete;

    EntityClassItem* getClass() const { return classitem; }
    virtual bool isInstanceOf(EntityClassItem& entityclass);
    // Applies the keys of one layout object in their fixed order; null does nothing.
    virtual void load(map* members);
    // Clears the entity, then loads it from the value when that is an object.
    virtual void loadV(const resptr<JSONValue>& value);
    // Rebuilds the children from an array of layout objects; an object reloads the entity itself.
    virtual void loadentities(const resptr<JSONValue>& value, const std::string& defaultclass);
    virtual void update(float seconds);
    // pos, scale, angle and opacity are the parent's accumulated render values.
    virtual void render(const float2& pos, const float2& scale, float angle, float opacity);
    // Drops the texture and, when the entity owns them, deletes the children (each cleared first).
    virtual void clear();
    virtual void loadmaterial();

    // The first match of a depth-first pre-order walk (the entity itself not included), or null.
    entity* getEntity(const std::string& name, bool recursive);
    // Null, after the internal check "ent->isInstanceOf(entityclass)", when the match is of another class.
    entity* getEntityWithCheck(const std::string& name, EntityClassItem& entityclass, bool recursive);
    // The children whose names contain the text, each followed by its own matches when recursive.
    std::vector<entity*> searchEntities(const std::string& text, bool recursive);

    void loadTexture(const std::string& name);
    // The resource loader's callback: target is a resptr<kx3d::texture_t>.
    static void Loader_Texture_Entity(void* target, const std::string& name, void* owner);

    // Sets screenscale and pos from the layout values for the current logical window.
    void alignToScreen(align_t mode, int offsetx, int offsety, uint32_t refwidth, uint32_t refheight);
    // Layout space of this entity's pos to render space, as of the last render, and back.
    float2 getrenderpos(const float2& p) const;
    float2 getlogicpos(const float2& p) const;
    static float2 scalemul(float2 a, float2 b) { return float2(a.x * b.x, a.y * b.y); }

    // What entities draw their sprites with: kx2d::render_sprite; tests put a recorder in its place.
    static sprite_renderer_t spriteRenderer;

    EntityClassItem* classitem = nullptr;
    std::vector<entity*> children;
    entity* parent = nullptr;
    resptr<kx3d::texture_t> texture;
    std::map<string_hash_t, resptr<kx3d::texture_t>> customtextures;
    std::map<string_hash_t, float4> customconstants;
    float2 pos{0, 0};
    float2 scale{0, 0};
    float2 uvscale{1, 1};
    float4 uvrect{0, 1, 0, 1}; // u offset, u extent, v offset, v extent
    float angle = 0;           // radians
    std::string texturename;
    std::string name;
    std::string materialname;
    std::string passname;
    uint32_t passordinals[5];
    int32_t shadervariation = -1;
    int32_t status = 1; // bit 0: rendered with its subtree
    std::function<void(entity*)> rendercallback;
    int32_t wraptexture = 0;
    float opacity = 1.0f;
    kx3d::color8u color;
    int32_t blend = 6; // kx2d::blend_e, premultiplied alpha
    resptr<kx3d::material_t> material;
    kx3d::color8u debugoutlinecolor{0};
    float zvalue = 0;
    int32_t zsort = 0; // 0 layout order, above 0 ascending zvalue, below 0 descending
    bool ownschildren = true;
    bool incrementalpos = false;
    float2 renderpos{0, 0};
    float2 rendersize{1, 1};
    float2 renderscale{1, 1};
    float2 screenscale{1, 1};
    float2 parentscale{1, 1};
    float2 parentpos{0, 0};
    float renderangle = 0;
    float renderopacity = 1.0f;
    float2 layoutscreenscale{1, 1};
    float2 layoutpos{0, 0};

  protected:
    float2 randomangle{0, 0}; // degrees, set by the layout's "randomangle"
};

// Reading layout values the way every entity class reads its keys: a number is a JSON number or a string
// read with the decimal conversion; a list is a comma-separated string. A key of another JSON kind is
// ignored after one log line.
namespace entitylayout {

const resptr<JSONValue>* find(entity::map& members, const char* key);
bool read_number(entity::map& members, const char* key, double& out);
bool read_float(entity::map& members, const char* key, float& out);
// Truncated towards zero; values past the 32-bit range stop at its limits.
bool read_int(entity::map& members, const char* key, int32_t& out);
bool read_flag(entity::map& members, const char* key, bool& out);
bool read_string(entity::map& members, const char* key, std::string& out);
// The pieces of a comma-separated string, blanks trimmed and empty pieces dropped.
bool read_list(entity::map& members, const char* key, std::vector<std::string>& out);
// Each present piece of an "r, g, b, a" list sets its byte (the low 8 bits of the integer).
void read_color(entity::map& members, const char* key, kx3d::color8u& out);
// A list of at least two numbers sets both components.
void read_pair(entity::map& members, const char* key, float2& out);
// A screen layout's "screen_ref_size": the reference size its entities are laid out on. A pair outside
// 1 to 1e6 (or not numbers) keeps out as it is after one log line naming the layout.
void read_reference_size(entity::map& members, const char* layout_name, float2& out);
// Pieces between separators, blanks trimmed; pieces that are empty after trimming are dropped.
std::vector<std::string> split(const std::string& separator, const std::string& text);
double to_number(const std::string& text);
int32_t to_int(double value);
kx3d::color8u with_channel(kx3d::color8u colour, int channel, uint8_t value);

// Layouts give angles in degrees: one degree in radians.
inline constexpr float degrees = 0.017453292f;

} // namespace entitylayout
