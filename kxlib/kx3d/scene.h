// A scene of models and free render objects, culled against a view frustum into a cull set: one list of draw
// items per material pass ordinal, each sorted by a 32-bit depth key, drawn pass by pass. A cull set holds
// plain pointers and lives only while the scene is unchanged (one view, one frame). Main thread only.
#pragma once

#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/model.h"
#include "kxlib/kx3d/renderobject.h"
#include "kxlib/kxres/resource.h"

#include <cstdint>
#include <vector>

// A float and its 32 bits. After fixup_float_sign, the unsigned order of the bits is the order of the floats,
// negative numbers first.
union float2uint32_u {
    float f;
    uint32_t u;

    void fixup_float_sign() { u ^= (u & 0x80000000u) ? 0xFFFFFFFFu : 0x80000000u; }
};

namespace kx3d {

class cullset_t {
  public:
    static constexpr uint32_t list_count = 32;

    struct cullitem_t {
        uint32_t key = 0;
        const void* object = nullptr; // a model_t::node_t when model is set, else a renderobject_t
        const model_t* model = nullptr;

        bool operator<(const cullitem_t& o) const { return key < o.key; }
    };

    // Draws the items of the pass in list order; the shader variation is restored afterwards.
    void render(uint32_t pass, float reserved) const;

    std::vector<cullitem_t> lists[list_count]; // list k: the items of pass ordinal k
};

class scene_t {
  public:
    // Adding what is there already changes nothing; removing moves the last entry into the gap.
    void add_renderobject(const resptr<renderobject_t>& object);
    bool remove_renderobject(const resptr<renderobject_t>& object);
    bool has_model(const resptr<model_t>& model) const;
    void add_model(const resptr<model_t>& model);
    bool remove_model(const resptr<model_t>& model);

    // Lists what the planes of plane_mask see in the passes of pass_mask, by ascending depth from the first
    // plane (descending in the passes of reverse_mask). Node boxes must be current.
    cullset_t cull(uint32_t pass_mask, uint32_t reverse_mask, uint32_t reserved, uint32_t plane_mask,
                   const frustum_planes_t& planes, bool use_box_centre) const;

    std::vector<resptr<model_t>> models;
    std::vector<resptr<renderobject_t>> objects;
};

} // namespace kx3d
