// Clip merging and completion, local matrices by name, texture augmentation; see the header.
#include "kxlib/kx3d/animation_tools.h"

#include "kxlib/kx3d/animation.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/model.h"
#include "kxlib/kx3d/renderobject.h"
#include "kxlib/kx3d/texture.h"

#include <map>
#include <vector>

namespace kx3d {

namespace {

using clip_t = animation_t::clip_t;
using track_t = animation_t::clip_t::track_t;

constexpr uint32_t no_node = 0xFFFFFFFFu;

// The target node a source track drives, or no_node.
uint32_t target_node(const model_t& target, const model_t& source, const track_t& track, bool by_index) {
    if (by_index) return track.node < target.nodes.size() ? track.node : no_node;
    // A track naming a node the source lacks has no name to match.
    if (track.node >= source.nodes.size()) return no_node;
    const unsigned wanted = unsigned(source.nodes[track.node].name);
    for (size_t i = 0; i < target.nodes.size(); ++i)
        if (unsigned(target.nodes[i].name) == wanted) return uint32_t(i);
    return no_node;
}

} // namespace

void merge_animations(model_t& target, const model_t& source, bool replace, bool by_index,
                      const std::string& clip_name, const std::string& rename) {
    if (!source.animation) return;
    const unsigned wanted = string_hash_t::compute(clip_name);
    // A copy when both share one animation: the clips written below would otherwise join the walk.
    std::map<string_hash_t, clip_t> shared_copy;
    if (target.animation == source.animation) shared_copy = source.animation->clips;
    const std::map<string_hash_t, clip_t>& clips =
        target.animation == source.animation ? shared_copy : source.animation->clips;

    for (const auto& [name, clip] : clips) {
        if (!clip_name.empty() && unsigned(name) != wanted) continue;
        const string_hash_t target_name = rename.empty() ? name : string_hash_t(rename);
        if (!replace && target.animation && target.animation->clips.count(target_name)) continue;

        clip_t merged;
        for (const track_t& track : clip.tracks) {
            const uint32_t node = target_node(target, source, track, by_index);
            if (node == no_node) continue;
            merged.tracks.push_back(track);
            merged.tracks.back().node = node;
        }
        if (merged.tracks.empty()) continue;
        if (!target.animation) target.animation.create();
        merged.rate = clip.rate;
        merged.length = clip.length;
        // Erased first so that the map keeps the new name's text, not the one of a clip it replaces.
        target.animation->clips.erase(target_name);
        target.animation->clips.emplace(target_name, std::move(merged));
    }
}

void replace_local_matrices(model_t& target, const model_t& source) {
    for (const model_t::node_t& node : source.nodes)
        if (model_t::node_t* match = target.find_by_name(node.name, 0, false)) match->local = node.local;
}

void complete_animations(model_t& model, uint32_t first_node) {
    if (!model.animation) return;
    const size_t n = model.nodes.size();
    for (auto& [name, clip] : model.animation->clips) {
        std::vector<bool> driven(n, false);
        // A track naming a node past the last (a damaged file) drives nothing here.
        for (const track_t& track : clip.tracks)
            if (track.node < n) driven[track.node] = true;
        for (size_t i = first_node; i < n; ++i) {
            if (driven[i]) continue;
            const float4x4& local = model.nodes[i].local;
            const float3 scale = local.get_scale();
            // The rotation of the unscaled axes: a scaled matrix converted whole gives no unit quaternion.
            float3 axes[3];
            for (int a = 0; a < 3; ++a) {
                const float s = scale[a];
                axes[a] = s > 0 ? local.axis(a) / s : float3(a == 0, a == 1, a == 2);
            }
            quat rotation;
            rotation.from_rotation(axes[0], axes[1], axes[2]);
            track_t& track = clip.tracks.emplace_back();
            track.node = uint32_t(i);
            track.positions.push_back(local.translate());
            track.rotations.push_back(rotation);
            track.scales.push_back(scale);
        }
    }
}

void augment_with_texture(resptr<model_t>& model, const string_hash_t& ordinal_name,
                          const resptr<texture_t>& texture) {
    if (!model) return;
    const uint32_t ordinal = get_texture_ordinal(ordinal_name, 1);
    for (model_t::node_t& node : model->nodes) {
        mesh_t* mesh = node.object ? node.object->cast<mesh_t>() : nullptr;
        if (!mesh) continue;
        for (mesh_t::submesh_t& submesh : mesh->submeshes) {
            if (submesh.get_texture(ordinal)) continue;
            mesh_t::submesh_t::texture_slot_t& slot = submesh.textures.emplace_back();
            slot.ordinal = ordinal;
            slot.texture = texture;
        }
    }
}

} // namespace kx3d
