// The renderer's 3D model, read from a ".kxmodel" file: a tree of nodes in depth-first order, each with a local
// and a world matrix, a box, its parent and subtree size and at most one render object (a mesh or a camera),
// and at most one animation. Link nodes splice other model files in; posing blends two clips into the local
// matrices; drawing hands skinned meshes the node matrices as bone palette. Main thread only.
#pragma once

#include "kxlib/Math/kxmath.h"
#include "kxlib/String/string_hash.h"
#include "kxlib/kx3d/animation.h"
#include "kxlib/kx3d/renderobject.h"
#include "kxlib/kx3d/shader_program.h"
#include "kxlib/kxres/resource.h"

#include <cstdint>
#include <vector>

namespace kx3d {

class model_t : public resource_t {
    KXRES_RESOURCE()
  public:
    static constexpr uint32_t mesh_tag = 0x4D455348u;   // 'MESH'
    static constexpr uint32_t camera_tag = 0x43414D52u; // 'CAMR'
    static constexpr uint32_t stop_bit = 0x80000000u;
    static constexpr uint32_t no_parent = 0xFFFFFFFFu;

    struct node_t {
        string_hash_t name;
        aabb_t bbox; // in model space, the space of the world matrices
        float4x4 local;
        float4x4 world;
        uint32_t index = 0xFFFFFFFFu;
        uint32_t count = 0xFFFFFFFFu; // bits 0-30: subtree size, itself included; bit 31: stop bit
        uint32_t parent = 0xFFFFFFFFu;
        uint32_t pass_mask = 0xFFFFFFFFu;   // OR over the subtree's objects
        uint32_t pass_filter = 0xFFFFFFFFu; // ANDed with the object's mask when a scene is culled
        resptr<renderobject_t> object;
        resptr<constant_array_t> constants; // set only while this node's object draws

        // Nothing when the node has no object or its stop bit is set.
        void render(uint32_t pass, const float4x4& world) const;
        uint32_t get_subtree_size() const { return count & ~stop_bit; }
    };

    bool is_valid() const override { return !nodes.empty(); }
    void load_from(SDL_RWops* stream, meta_data_t* context) override;
    void save_to(SDL_RWops* stream) const override;

    // Bit 0: world matrices; bit 1: node and model boxes.
    void calculate_world_attribs(uint32_t flags);
    uint32_t collect_pass_mask();
    // Draws every node in the pass, each at its world matrix combined with the placement when there is one.
    void render(uint32_t pass, const float4x4* placement) const;

    // Poses the local matrices from clip A, blended towards clip B by weight (B is looked up only when weight
    // is above 0); true when any node was posed. World matrices wait for calculate_world_attribs.
    bool set_animation_frame(const string_hash_t& clip_a, float time_a, bool loop_a, const string_hash_t& clip_b,
                             float time_b, bool loop_b, float weight);
    // Poses the nodes from the first key of every track of the first clip.
    void set_start_position();
    float get_animation_length(const string_hash_t& clip) const;

    // The first node from index first on whose name hash equals name's, or with substring whose name text
    // contains name's text; null when none.
    node_t* find_by_name(const string_hash_t& name, uint32_t first, bool substring);
    // Appends a node; its parent is the nearest earlier node whose subtree holds the new index.
    node_t* add_node(uint32_t count);
    // Set or clear the stop bit on a node's subtree; the number of nodes changed.
    uint32_t set_travel_stop(uint32_t node);
    uint32_t clear_travel_stop(uint32_t node);

    aabb_t bbox;
    std::vector<node_t> nodes;
    resptr<animation_t> animation;
    uint32_t pass_mask = 0xFFFFFFFFu;

  private:
    bool read_nodes(SDL_RWops* stream, meta_data_t* context);
    void expand_links(meta_data_t* context);
    void splice(uint32_t at, const model_t& linked);
};

// The pose cache: one slot per blended clip, one entry per node index.
struct anim_cache_t {
    float3 scale{0, 0, 0};
    quat rotation;
    float3 translation{0, 0, 0};
};
inline constexpr uint32_t anim_cache_size = 1024;
extern anim_cache_t anim_cache[2][anim_cache_size];
// 1 when the entry was sampled by the current posing.
extern uint8_t valid_flag[2][anim_cache_size];

// The box around a box carried by M (invalid stays invalid).
aabb_t transform(const float4x4& m, const aabb_t& box);
// The box of half-size s along M's axes around M's translation.
aabb_t transform_bone(const float4x4& m, float s);

} // namespace kx3d
