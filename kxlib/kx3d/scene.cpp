// Scenes and cull sets; see the header.
#include "kxlib/kx3d/scene.h"

#include "kxlib/Math/kxmath.h"

#include <algorithm>

namespace kx3d {

namespace {

// Keeps the scene's models and free objects and turns them into sorted draw lists. cull tests
// model boxes, then node boxes, and files a draw item under each matching pass, with a key made
// from depth. cullset_t::render then draws one list, lending the model's node matrices as bone
// palette for each model item. The items point into the models' node arrays, so nodes must not be
// added or removed between cull and render.
template <class T> bool contains(const std::vector<resptr<T>>& list, const resptr<T>& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Fills the gap with the last entry instead of shifting: removing b from a, b, c, d leaves a, d,
// c. An absent item returns false and changes nothing.
template <class T> bool remove_unordered(std::vector<resptr<T>>& list, const resptr<T>& item) {
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    *it = list.back();
    list.pop_back();
    return true;
}

// Makes float depths sortable as unsigned integers: -1.0 gives 0x407FFFFF and 1.0 gives
// 0xBF800000, so the nearer value comes first.
uint32_t depth_key(float depth) {
    float2uint32_u v;
    v.f = depth;
    v.fixup_float_sign();
    return v.u;
}

// One item per set bit of m, lowest first, into the list of that pass.
void append_items(cullset_t& set, uint32_t m, uint32_t reverse_mask, uint32_t key, const void* object,
                  const model_t* model) {
    // m & (~m + 1) isolates the lowest set bit and m & (m - 1) clears it: 1010 in binary fills
    // list 1, then list 3. Inverting the key makes the same ascending sort run far to near.
    for (; m; m &= m - 1) {
        const uint32_t bit = m & (~m + 1);
        set.lists[log2ofpow2(bit)].push_back({(reverse_mask & bit) ? ~key : key, object, model});
    }
}

} // namespace

// ---- scene ---------------------------------------------------------------------------------------------

void scene_t::add_renderobject(const resptr<renderobject_t>& object) {
    if (!contains(objects, object)) objects.push_back(object);
}

bool scene_t::remove_renderobject(const resptr<renderobject_t>& object) {
    return remove_unordered(objects, object);
}

bool scene_t::has_model(const resptr<model_t>& model) const {
    return contains(models, model);
}

void scene_t::add_model(const resptr<model_t>& model) {
    if (!has_model(model)) models.push_back(model);
}

bool scene_t::remove_model(const resptr<model_t>& model) {
    return remove_unordered(models, model);
}

cullset_t scene_t::cull(uint32_t pass_mask, uint32_t reverse_mask, uint32_t, uint32_t plane_mask,
                        const frustum_planes_t& planes, bool use_box_centre) const {
    cullset_t set;
    uint32_t c = 0;
    for (const resptr<model_t>& model : models) {
        if (!model || !(model->pass_mask & pass_mask)) continue;
        // The nonzero result serves below as the plane mask for the node tests.
        const uint32_t v = is_visible(model->bbox, plane_mask, planes);
        if (!v) continue;
        const size_t n = model->nodes.size();
        for (size_t i = 0; i < n;) {
            const model_t::node_t& node = model->nodes[i];
            // Skips the whole subtree, so a node's pass_mask must cover its descendants' passes as
            // well.
            if (!(node.pass_mask & pass_mask)) {
                // At least the node itself and never past the last: a subtree size of 0 would stall the
                // walk and one past the end would count nodes that are not there.
                const size_t skip = kxclamp<size_t>(node.get_subtree_size(), 1, n - i);
                i += skip;
                // Counts skipped nodes too, so a node's share of the key does not depend on which
                // subtrees were passed over.
                c += uint32_t(skip);
                continue;
            }
            // A node without an object, or with the stop bit, is not listed, but the walk still
            // goes on to its children.
            if (node.object && !(node.count & model_t::stop_bit)) {
                const uint32_t m = node.pass_filter & node.object->pass_mask & pass_mask;
                if (m && is_visible(node.bbox, v, planes)) {
                    const float3 p = use_box_centre ? node.bbox.get_center() : node.world.translate();
                    const float d = plane_distance(planes.planes[0], p) + node.object->sort_bias;
                    // Adding the running count gives nodes at equal depth distinct keys in walk
                    // order, which std::sort alone would not preserve.
                    append_items(set, m, reverse_mask, depth_key(d) + c, &node, model);
                }
            }
            ++i;
            ++c;
        }
    }
    for (const resptr<renderobject_t>& object : objects) {
        if (!object) continue;
        // Free objects are not measured against the first plane; sort_bias alone stands as their
        // depth.
        const uint32_t m = object->pass_mask & pass_mask;
        if (m && is_visible(object->bbox, plane_mask, planes))
            append_items(set, m, reverse_mask, depth_key(object->sort_bias),
                         static_cast<const renderobject_t*>(object), nullptr);
    }
    // Sorting the requested passes is enough, since items were filed only under bits of pass_mask.
    for (uint32_t m = pass_mask; m; m &= m - 1) {
        std::vector<cullset_t::cullitem_t>& list = set.lists[log2ofpow2(m & (~m + 1))];
        std::sort(list.begin(), list.end());
    }
    return set;
}

// ---- cull set ------------------------------------------------------------------------------------------

void cullset_t::render(uint32_t pass, float) const {
    if (pass >= list_count) return;
    const uint32_t variation = get_shader_variation();
    for (const cullitem_t& item : lists[pass]) {
        if (item.model) {
            const std::vector<model_t::node_t>& nodes = item.model->nodes;
            const auto* node = static_cast<const model_t::node_t*>(item.object);
            // The node array itself is the palette, with the node size as stride, so a bone's node
            // index picks nodes[i].world.
            set_bone_matrices(&nodes[0].world, sizeof(model_t::node_t), uint32_t(nodes.size()));
            node->render(pass, node->world);
            // Cleared so that a free object drawn next cannot be skinned with this model's
            // matrices.
            set_bone_matrices(nullptr, 0, 0);
        } else {
            static_cast<const renderobject_t*>(item.object)->render(pass);
        }
    }
    set_shader_variation(variation);
}

} // namespace kx3d
