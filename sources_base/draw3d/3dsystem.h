// The legacy 3D engine's retained scene and its object interface: the node types of the scene tree (containers,
// child slots, meshes, materials, lights), the handles that game code keeps instead of pointers, the mesh cache
// that loads each model once per screen and hands out copies, the lights of the slots and the per-object
// operations every legacy screen uses (moving, turning, scaling, hiding, properties, attachments, textures,
// search, normals). Legacy thread; the tables are unguarded.
#pragma once

#include "sources_base/draw3d/3drout.h"
#include "sources_base/world/scene_handle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct textureDescriptor_;
struct PARTICLESTYPE;
struct VONALTYPE;
struct XVBStruct;

// --- Node types --------------------------------------------------------------------------------------------------

// One light of a slot's list.
struct FenyforrasTipus {
    int32_t type;       // 0 ambient, 1 parallel, 2 omni, -1 free
    uint32_t color;     // 24-bit colour in the vertex colour's byte order, then a zero byte
    PONTTYPE pos;       // omni lights: the position as given (all four words); 0 for the others
    PONTTYPE dir;       // parallel lights: the unit direction; 0 for the others at creation
    PONTTYPE turneddir; // written by the tree walk: the direction in the drawn child's camera space
    float rangeterm;    // omni lights: (range / 0.05)^2; 0 for the others
    float strength;     // omni lights: the range; 1.0 for the others
    uint8_t specular;   // 1: also adds the material's specular table
    uint8_t shadow;     // kept for the caller; the engine does not act on it
};

// One child slot of a container. The first 68 bytes are a child entry of the mesh archive as it stands.
struct BoxType {
    float pos[3];           // relative to the parent, engine units (legacy units / 1024)
    int32_t reserved;       // from the archive, not interpreted
    matrix33 basematrix;    // per-axis scale of the held model
    char name[16];          // from the archive; empty for a child added at run time
    XVBStruct* mesh;        // the held container or mesh (typed by its kind bit), null for a null box
    uint8_t hidden;         // 1 = hidden; hidden with no model = free for the next add
    uint32_t properties;    // the child's own property bits
    uint32_t inheritmask;   // bits taken from the parent instead of properties
    uint32_t framecolor;    // selection frame colour, 0 = none
    float transparency;     // 0 opaque .. 1 invisible
    matrix33 rotmatrix;
    matrix33 matrix;        // rotmatrix x basematrix
    float angles[3];        // the Euler angles last given to RotateObj / RotateObjr
    float spare_angles[3];
    PONTTYPE center;        // view-space position of the last drawn frame (written by the walk)
    uint8_t spare_byte;
    float radius;           // answered by GetObjCenter beside center
    float hp;               // free for game use
    int32_t frame;          // animation frame in 1/256 steps, -1 = the parent's
    uint8_t relative;       // 1: placed by the parent's transform
    int32_t lightcount;
    FenyforrasTipus* lights;
    int32_t particlecount;
    PARTICLESTYPE* particles; // the caller's
    int32_t linecount;
    VONALTYPE* lines;         // the caller's
    void (*renderother)();    // called by the walk when it passes the child
    float cutheight;          // 0 takes the parent's
    matrix33 worldmatrix;     // of the last size pass (a fresh hierarchy keeps its bounds block here)
    float worldpos[3];
    float worldsize;          // length of the row sums of worldmatrix
};
static_assert(offsetof(BoxType, reserved) == 12);
static_assert(offsetof(BoxType, basematrix) == 16);
static_assert(offsetof(BoxType, name) == 52);
static_assert(offsetof(BoxType, name) + sizeof(BoxType::name) == 68);

// A container (also the node type of a loaded mesh hierarchy). A mesh starts with the same kind flag, extents,
// switch size and next-detail link, so a held pointer is typed by bit 0 of obj.
struct XVBStruct {
    uint8_t obj;            // bit 0 clear: a container
    float extent[3];        // half extents (1024 each for an empty container)
    float nextsize;         // the size at which the walk switches to nextlevel
    XVBStruct* nextlevel;   // the next level of detail (container or mesh), or null
    int32_t numframes;      // low 31 bits: animation frames of the children
    int32_t hanybox;
    BoxType* boxes;
    void* framedata;        // numframes x hanybox animation keys of 84 bytes, or null
    XVBStruct* parent;      // the container whose slot holds this node; null for a root
    int32_t parentmb;
    int32_t usecount;       // counted by hasznaljak; nothing reads it
    int32_t walked;         // marker of the tree walk
    float sizefactor;       // scale of a loaded model; AddToScene multiplies the size by it
    int32_t loadedroot;     // 1 for a root loaded from an archive
    char name[68];          // the archive entry it was loaded from
};

// A mesh position, 40 bytes.
struct VertType {
    float x, y, z;
    float s, t;             // shadow-map coordinates
    int32_t fog;            // 0..255, 255 at load
    int32_t clipcode;
    int32_t stamp;          // the draw that last transformed it; -1 at load
    void* projected;        // its emitted vertex in that draw
};
static_assert(sizeof(VertType) == 40);

// A mesh face, 40 bytes.
struct FaceType {
    uint16_t a, b, c;       // position indices
    uint16_t na, nb, nc;    // normal indices
    uint16_t ta, tb, tc;    // texture-coordinate indices
    float nx, ny, nz;       // unit plane normal
    float d;                // plane distance
    int32_t material;
};
static_assert(sizeof(FaceType) == 40);
static_assert(offsetof(FaceType, nx) == 20);

struct vertexnormal {
    float x, y, z;
    uint32_t color;         // written by the vertex lighting
    uint32_t color2;
};

struct vertexuv {
    float u, v;
};

// A material of a mesh.
struct XVMStruct {
    char name[16];
    char texturename[16];
    char selftexturename[16];       // second texture (self-illumination or reflection), empty = none
    float transparency;             // 0 opaque .. 1 invisible
    uint16_t* shadetable;
    uint16_t* speculartable;
    textureDescriptor_* texture;
    textureDescriptor_* selftexture; // used for environment mapping (property 0x4000)
    int32_t usecount;
    uint8_t owned;                   // released with its mesh
};

// A mesh: header and arrays.
struct XVOStruct {
    uint8_t obj;            // bit 0 set: a mesh
    float extent[3];
    float nextsize;         // detail radius
    XVOStruct* nextlevel;
    int32_t numframes;      // low 31 bits: vertex-animation frames
    int32_t hanyvertex;     // vertices as read
    int32_t hanypont;       // positions
    int32_t hanyuv;         // texture coordinates
    int32_t hanynormal;     // normals (the array has room for at least hanypont of them too)
    int32_t hanyface;
    int32_t hanymaterial;
    XVMStruct** materials;  // hanymaterial pointers
    XVMStruct** ownmaterials; // the hanymaterial materials the mesh made, freed with it whatever materials holds
    VertType* vertices;
    FaceType* faces;
    float* framedata;       // per frame and vertex: x, y, z and three further floats
    vertexuv* uvs;
    vertexnormal* normals;
    uint8_t* edges;         // per face: bit 0 edge c-a, bit 1 a-b, bit 2 b-c
    XVBStruct* parent;
    int32_t parentmb;
    int32_t usecount;
    matrix33 invmatrix;     // written by the scene vertex dump
    PONTTYPE worldposition;
    int32_t fenyvaltozik;   // lighting-dirty word: 1 = relight in the next frame
    char name[64];
};

// The render record of one node in the scene walk: made by the walk for every visible child and handed to the
// visibility test, the lighting and the face emitters.
struct spsorttype {
    matrix33 matrix;            // node to camera space, scale included (the root's: cmatrix x 1024)
    matrix33 rotmatrix;         // the same without scale, for normals and light directions
    PONTTYPE origin;            // the node's origin in camera space
    XVBStruct* node;            // container or mesh (typed by its kind bit); null draws nothing
    uint8_t testfrustum;        // 1 while the children must be tested against the view volume
    float fade;                 // transparency 0 opaque .. 1
    int32_t frame;              // frame x 256 + fraction, -1 = none
    uint32_t properties;
    FenyforrasTipus** lights;   // the lights that reach the node
    int32_t lightcount;         // at most 15
    float cutheight;
    uint8_t culled;
    uint8_t clipneeded;         // 1: the depth extent was not tested, so the faces go through the clipping output
    float projectedsize;        // squared on-screen size in logical pixels
    uint8_t nearclip;           // bit 0x20: a corner of the node's box lies on the eye's side of the near plane
    BoxType* entry;             // the slot the record was made from
};

// --- Handles (declared in world/scene_handle.h) ----------------------------------------------------------------------

// The number of ids issued.
extern uint32_t last_xvbp;
// Withdraws a container's id when it is freed, so that handles naming it resolve to null (every freeing of a
// container calls it).
void xvbp_unbind(XVBStruct* container);

// The slot a handle names; null when its container does not resolve, holds a mesh, or the index is outside its
// slots. Every operation on a handle goes through it.
BoxType* scene_slot(const meshid* h);

// --- Scene tree --------------------------------------------------------------------------------------------------

// Property bits of a slot (own bits and inheritance mask).
constexpr uint32_t PROP_SHADED = 0x1, PROP_ZTEST = 0x2, PROP_ZWRITE = 0x4, PROP_BLEND = 0x8,
                   PROP_NOVIEWTEST = 0x10000, PROP_CASTSHADOW = 0x400000;

extern XVBStruct* mainparentxvb; // the root, holding the main scene
extern XVBStruct* mainxvb;       // the main scene
extern meshid mainmeshid;        // the main scene's slot in the root
extern char VectorDir[64];       // mesh folder, "vector/" at start
extern char TextureDir[64];      // texture folder, "textures/" at start
extern int32_t maxlevelszint;    // detail limit of the options
extern int32_t maxlevelload;     // further-detail archives one load may follow
extern int32_t aktlevelload;     // followed by the current load

void Init3DSystem();
void CreateMainXVB();
XVBStruct* LoadBox(const char* name, bool flag);
XVBStruct* LoadUjBox(const char* name, bool flag);
XVBStruct* LoadMaxLevelBox(const char* name, bool flag);
// Fills a slot of the container with the model (mesh or container); answers the slot index.
int AddToXVB(matrix33* base, XVBStruct* container, XVOStruct* model);
// Places the model so that its largest half extent becomes size engine units.
void AddToScene(XVBStruct* model, XVBStruct* container, float size, meshid* handle);
// Places the model with its own proportions times factor.
void AddToSceneGenesis(XVBStruct* model, XVBStruct* container, float factor, meshid* handle);
void AddNullBox(XVBStruct* container, meshid* handle);
void RemoveFromScene(meshid* handle);
// The size pass over the slots first .. end - 1 (first -1: all) and everything below them.
void meretszamol(XVBStruct* container, int first, int end);
// Marks the lighting of a mesh, or of every mesh below a container, as changed.
void fenyvaltozikbeir(void* node);
void hasznaljak(XVBStruct* node);
// out = in / |in|; a vector of no length stays as it is.
void normalizevektor(const PONTTYPE* in, PONTTYPE* out);

// --- Mesh cache --------------------------------------------------------------------------------------------------

// One model path (or one created empty container): the loaded master in items[0], clones after it.
struct objnamstruct {
    objnamstruct* next = nullptr;
    std::string path;                 // VectorDir + name; empty for a container made by CreateXVB
    int32_t count = 0;                // instances handed out and not given back
    std::vector<XVBStruct*> items;    // empty = no array
    int32_t generation = 0;

    objnamstruct() = default;
    ~objnamstruct();
    objnamstruct(const objnamstruct&) = delete;
    objnamstruct& operator=(const objnamstruct&) = delete;

    XVBStruct* clone(int g);
    void add(XVBStruct* instance, int g);
    // True when the entry has no items array afterwards.
    bool clearclones();
};

class objnamedump {
public:
    objnamedump() = default;
    // Frees nothing: the one table is a static, destroyed on every way out of the process, exit() from Xlib on a
    // lost display included, when the mesh and texture modules that ClearAll calls may already be gone. The game
    // empties it at its end; the process takes what is left.
    ~objnamedump() = default;
    objnamedump(const objnamedump&) = delete;
    objnamedump& operator=(const objnamedump&) = delete;

    XVBStruct* Add(const char* name, bool flag);
    XVBStruct* AddPointer(XVBStruct* instance);
    void ClearClone(XVBStruct* instance);
    void ClearName(const char* name);
    void ClearAllClones(bool);
    void ClearAll();

    objnamstruct* head = nullptr;     // newest first
};

extern objnamedump obj;

XVBStruct* ClonePointer(XVBStruct* instance);
XVBStruct* CreateXVB();
void FreeXVB(XVBStruct* instance, bool);
void FreeXVBname(const char* name);
void FreeMainXVB();
void ClearMainXVB();

// --- Lights ------------------------------------------------------------------------------------------------------

void CreateLightAmbient(SZINTYPE color, meshid* slot, lightid* out);
void CreateLightParalell(SZINTYPE color, PONTTYPE* direction, meshid* slot, lightid* out);
void CreateLightOmni(SZINTYPE color, PONTTYPE* position, float range, meshid* slot, lightid* out);
void RemoveLight(lightid* l);
void SetLightPos(lightid* l, PONTTYPE* p);
void SetLightStrength(lightid* l, float s);
void SetLightColor(lightid* l, SZINTYPE c);
void SetLightSpecular(lightid* l, bool on);
void SetLightShadow(lightid* l, bool on);

// --- Scene-object operations -------------------------------------------------------------------------------------
// Each does nothing (or answers its null result) for a handle that names no slot in use.

void MoveObj(meshid* h, float x, float y, float z);
void MoveObjr(meshid* h, float dx, float dy, float dz);
void GetObjPos(meshid* h, PONTTYPE* out);
void GetObjWorldSpacePos(meshid* h, PONTTYPE* out);
void GetObjCenter(meshid* h, PONTTYPE* out, float* r);
void RotateObj(meshid* h, float a, float b, float c);
void RotateObjr(meshid* h, float da, float db, float dc);
void RotateObj2(meshid* h, PONTTYPE* axis, float angle);
void RotateObjToAxis(meshid* h, PONTTYPE* axis, float roll);
void GetObjMatrix(meshid* h, matrix33* out);
void SetObjMatrix(meshid* h, matrix33* m);
// Scales the base matrix rows; the combined matrix follows at the next rotation call.
void ScaleObj(meshid* h, float a, float b, float c);
void ScaleObj2(meshid* h, float a, float b, float c);
void ScaleObja(meshid* h, float a, float b, float c);
void ScaleObjGenesis(meshid* h, float factor);
void GetObjScale(meshid* h, float* a, float* b, float* c);

void HideObj(meshid* h);
void UnhideObj(meshid* h);
void PropertiesOn(meshid* h, int bits);
void PropertiesOff(meshid* h, int bits);
void PropertiesClearMask(meshid* h, int bits);
void PropertiesSetMask(meshid* h, int bits);
void PropertiesSet(meshid* h, int bits);
int PropertiesGet(meshid* h);
void OroklodikVisszaallitas(meshid* h);
void SetObjShade(meshid* h, bool on);
void SetObjTransparency(meshid* h, float t);
void settransparency(BoxType* slot, float t);
void SetFrame(meshid* h, float f);
void SetRelative(meshid* h, bool on);
void KeretObj(meshid* h, unsigned colour);
void SetHP(meshid* h, float v);
void setvagashatar(meshid* h, float y);
void setcastshadowdown(meshid* h);
void setcastshadow(meshid* h);

void SetParticle(meshid* h, PARTICLESTYPE* list, int count);
void SetBoxLine(meshid* h, VONALTYPE* list, int count);
void SetRenderOther(meshid* h, void (*callback)(), int n);

void ChangeTexture(meshid* h, textureDescriptor_* t);
void ChangeSelfTexture(meshid* h, textureDescriptor_* t);
void SetMaterial(meshid* h, XVMStruct* m);
void GetMaterial(meshid* h, XVMStruct* out);
void GetMaterialp(meshid* h, XVMStruct** out);
textureDescriptor_* GetTexture(meshid* h);
void getvertexlistpointer(meshid* h, VertType** out, int* count);

bool GetSubMeshid(meshid* h, meshid* out, int n);
XVBStruct* GetObjectPointer(meshid* h);
XVBStruct* getnextmeshpointer(XVBStruct* node);
void setnextsize(XVBStruct* node, float s);
void exchangemeshid(meshid* a, meshid* b);
int findbox(const char* text, meshid* h);
int findboxxvb(const char* text, XVBStruct* node);
int findboxxvb2(const char* text, XVBStruct* node, int first);
bool findboxr(const char* text, meshid* h, meshid* out);
int findmeshid(const char* name, meshid* h, meshid* out);
void normalujraszamol(meshid* h);

// The model tree walks: a node is a mesh when the low bit of its first byte is set.
inline bool XvIsMesh(const void* node) {
    return node && (*static_cast<const uint8_t*>(node) & 1);
}
inline XVOStruct* XvAsMesh(XVBStruct* node) {
    return reinterpret_cast<XVOStruct*>(node);
}
inline XVBStruct* XvNextLevel(XVBStruct* node) {
    return XvIsMesh(node) ? reinterpret_cast<XVBStruct*>(XvAsMesh(node)->nextlevel) : node->nextlevel;
}
// Detail chains end long before this; a chain made in code that names itself must not hold a walk.
constexpr int XV_MAX_DETAIL_STEPS = 64;
