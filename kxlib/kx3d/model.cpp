// Models: the ".kxmodel" file, link nodes, world matrices and boxes, pass masks, drawing and posing; see the
// header.
#include "kxlib/kx3d/model.h"

#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/kx3d/chunk_stream.h"
#include "kxlib/kxres/kxres.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <string>

// Turns a stream into a flat vector of nodes in which parents stand before their children, so one
// forward or backward loop can walk the tree. Reading comes first, then link expansion, which
// inserts the nodes of other models, and then world matrices, boxes and pass masks, which need the
// final node list. Posing rewrites local matrices through a shared two-slot cache, and
// calculate_world_attribs must run afterwards for drawing to show the new pose. Drawing hands the
// world matrices over as bone matrices before it visits the nodes.
KXRES_RESOURCE_IMPL(kx3d::model_t, resource_t)

namespace kx3d {

using namespace chunk;

// Scratch space shared by all models: slot 0 is for clip_a, slot 1 for clip_b, indexed by node. An
// entry counts only where valid_flag is set for the same slot and node, and the next
// set_animation_frame call writes over it.
anim_cache_t anim_cache[2][anim_cache_size];
uint8_t valid_flag[2][anim_cache_size];

namespace {

// Name, matrix, count, parent and tag of a node without an object.
constexpr uint64_t min_node_bytes = 4 + 64 + 4 + 4 + 4;
// Links nested deeper than this are refused, whatever their names: a cycle through names that differ in
// text but open the same file would otherwise read models without end.
constexpr size_t max_link_depth = 32;

// The models being read, outermost first, by normalised name: a link to one of them is a cycle.
std::vector<std::string>& models_loading() {
    // One stack for the whole program, so it describes reads that nest inside each other, not
    // reads that overlap.
    static std::vector<std::string> names;
    return names;
}

// Lower-case, forward slashes, no "." parts and ".." folded, so that spellings of one file compare equal.
std::string normalised_name(const std::string& name) {
    // With fixup's lower-casing, "Data/./cars/../Tree.kxmodel" becomes "data/tree.kxmodel". A
    // leading slash is lost with the empty parts, which does no harm because the result is used
    // for comparing names and not for opening files.
    std::vector<std::string> parts;
    for (const std::string& part : stringhelper::explode("/", stringhelper::fixup(name))) {
        if (part.empty() || part == ".") continue;
        // A ".." with nothing before it to fold is kept, so "../a" and "a" stay different names.
        if (part == ".." && !parts.empty() && parts.back() != "..")
            parts.pop_back();
        else
            parts.push_back(part);
    }
    return stringhelper::join("/", parts);
}

// Keeps a model's name on the stack for exactly as long as load_from runs, early returns included.
// A copy would pop a second name, hence the deleted copy operations.
class loading_guard_t {
  public:
    explicit loading_guard_t(const std::string& name) { models_loading().push_back(name); }
    ~loading_guard_t() { models_loading().pop_back(); }
    loading_guard_t(const loading_guard_t&) = delete;
    loading_guard_t& operator=(const loading_guard_t&) = delete;
};

bool is_loading(const std::string& name) {
    for (const std::string& n : models_loading())
        if (n == name) return true;
    return false;
}

float3 abs3(const float3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

float3 mul3(const float3& a, float s) {
    return a * s;
}

// The node's current translation, rotation and scale: what a clip leaves of it where a track has no keys.
void current_pose(const float4x4& local, anim_cache_t& entry) {
    entry.translation = local.translate();
    entry.scale = local.get_scale();
    float3 axes[3];
    for (int a = 0; a < 3; ++a) {
        // Reads x, y and z as an array of three, which relies on them lying next to each other in
        // float3.
        const float s = (&entry.scale.x)[a];
        // Dividing by the scale leaves unit axes for from_rotation. An axis of zero scale has no
        // direction left, so the matching unit axis stands in and the division by zero is avoided.
        axes[a] = s > 0 ? local.axis(a) / s : float3(a == 0, a == 1, a == 2);
    }
    entry.rotation.from_rotation(axes[0], axes[1], axes[2]);
}

// A track that passes needs no current_pose first, since sampling has keys for translation,
// rotation and scale alike.
bool has_every_key(const animation_t::clip_t::track_t& track) {
    return !track.positions.empty() && !track.rotations.empty() && !track.scales.empty();
}

bool has_any_key(const animation_t::clip_t::track_t& track) {
    return !track.positions.empty() || !track.rotations.empty() || !track.scales.empty();
}

} // namespace

// ---- boxes ---------------------------------------------------------------------------------------------

aabb_t transform(const float4x4& m, const aabb_t& box) {
    // An invalid box has no meaningful centre or extent, so it stays a default box instead of
    // being turned into a real one.
    if (!box.is_valid()) return aabb_t();
    const float3 c = mul4x3(box.get_center(), m);
    const float3 e = box.get_extent();
    // Absolute axes give the smallest axis-aligned box around the turned one without visiting
    // eight corners. For a quarter turn about z, half extents (2, 1, 1) become (1, 2, 1).
    const float3 extent = mul3(abs3(m.axis(0)), e.x) + mul3(abs3(m.axis(1)), e.y) + mul3(abs3(m.axis(2)), e.z);
    return aabb_t(c - extent, c + extent);
}

// Bounds a cube of half size s around the bone's origin. An unrotated, unscaled bone at (5, 0, 0)
// with s = 1 gives (4, -1, -1) to (6, 1, 1).
aabb_t transform_bone(const float4x4& m, float s) {
    const float3 c = m.translate();
    const float3 extent = (abs3(m.axis(0)) + abs3(m.axis(1)) + abs3(m.axis(2))) * s;
    return aabb_t(c - extent, c + extent);
}

// ---- reading and writing -------------------------------------------------------------------------------

void model_t::load_from(SDL_RWops* stream, meta_data_t* context) {
    resource_t::load_from(stream, context);
    if (!stream) return;
    const std::string self = normalised_name(context ? context->name : std::string());
    // Must be in place before expand_links, which loads other models from inside this call and
    // looks for this name to detect cycles.
    loading_guard_t guard(self);
    sized_stream_t sized(stream);
    if (!sized.get() || !read_nodes(sized.get(), context)) {
        AssetHelper::ReportFileProblem(context ? context->name : std::string(), "its nodes cannot be read",
                                       "the model is left empty");
        // Drops the nodes read before the failure, so that no half-built tree remains.
        clear();
        return;
    }
    expand_links(context);
    calculate_world_attribs(0xFFFFFFFFu);
    collect_pass_mask();
}

bool model_t::read_nodes(SDL_RWops* stream, meta_data_t* context) {
    const uint32_t n = read_u32(stream);
    // Comes before the resize, so that a damaged count is refused before memory is requested for
    // it.
    if (!count_fits(stream, n, min_node_bytes, "Model nodes")) return false;
    nodes.resize(n);
    bool clamped = false;
    for (uint32_t i = 0; i < n; ++i) {
        node_t& node = nodes[i];
        node.name.load_from(stream);
        float m[16];
        if (read_floats(stream, m, 16))
            node.local = float4x4(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12],
                                  m[13], m[14], m[15]);
        node.index = i;
        node.count = read_u32(stream);
        node.parent = read_u32(stream);
        // Parents precede their children; any other index would send the world pass and the masks astray.
        if (node.parent != no_parent && node.parent >= i) {
            SDL_Log("Model: node %u names node %u as its parent\n", i, node.parent);
            return false;
        }
        // A subtree reaching past the last node would send subtree walks past the vector.
        const uint32_t size = node.get_subtree_size();
        // A subtree size includes the node itself, hence the minimum of 1. With n = 10 and i = 7,
        // a size of 5 becomes 3 and a size of 0 becomes 1.
        const uint32_t fitted = kxclamp(size, 1u, n - i);
        if (fitted != size) {
            clamped = true;
            node.count = (node.count & stop_bit) | fitted;
        }
        // Any tag other than the two below leaves the node without an object, and reading goes on
        // directly with the next node.
        const uint32_t tag = read_u32(stream);
        if (tag == mesh_tag) {
            resptr<mesh_t> mesh;
            mesh.create();
            node.object = mesh;
            if (!mesh->read_chunk(stream, context)) return false;
        } else if (tag == camera_tag) {
            resptr<camera_t> camera;
            camera.create();
            node.object = camera;
            camera->load_from(stream, context);
        }
    }
    if (clamped) SDL_Log("Model: subtree sizes past the last node were clamped\n");
    if (read_u32(stream) != 0) {
        animation.create();
        if (!animation->read_chunk(stream, context)) return false;
    }
    return true;
}

void model_t::expand_links(meta_data_t* context) {
    const std::string folder = context ? context->path : std::string();
    // The size is read again on each round because splice makes the vector grow.
    for (size_t i = 0; i < nodes.size(); ++i) {
        const char* text = nodes[i].name.c_str();
        if (!text) continue;
        const std::string name(text);
        const size_t at = name.find("kxlink");
        if (at == std::string::npos) continue;
        // The file name is everything after the first underscore that follows "kxlink":
        // "kxlink01_big_wheel" leads to "big_wheel.kxmodel" in this model's folder. Without an
        // underscore the node is an ordinary one.
        const size_t underscore = name.find('_', at + 6);
        if (underscore == std::string::npos) continue;
        const std::string full = folder + name.substr(underscore + 1) + ".kxmodel";
        // Has to be decided before get_resource, because that call may start reading the linked
        // file.
        if (is_loading(normalised_name(full)) || models_loading().size() >= max_link_depth) {
            SDL_Log("Model %s: link to %s leads back to a model being read, skipped\n",
                    context ? context->name.c_str() : "", full.c_str());
            continue;
        }
        const resptr<model_t> linked =
            kxres::get_resource<model_t>(string_hash_t(full), kxres::flag_load | kxres::flag_create_empty);
        if (!linked || !linked->is_valid() || linked == this) continue;
        splice(uint32_t(i), *linked);
        // The linked model expanded its own links when it was read.
        i += linked->nodes.size();
    }
}

// Inserts the linked nodes right behind node at and repairs every index that moved. With at = 2
// and n = 3 the block fills 3 to 5, linked parents "none", 0, 1 become 2, 3, 4, and a later node's
// parent 4 becomes 7.
void model_t::splice(uint32_t at, const model_t& linked) {
    const uint32_t n = uint32_t(linked.nodes.size());
    nodes.insert(nodes.begin() + at + 1, linked.nodes.begin(), linked.nodes.end());
    // The link node and its ancestors now hold n more nodes. The walk ends at a root, whose
    // no_parent value is not below its own index.
    for (uint32_t a = at;;) {
        nodes[a].count += n;
        const uint32_t p = nodes[a].parent;
        if (p >= a) break;
        a = p;
    }
    // The linked model's first node loses its own placement, so it sits exactly where the link
    // node is.
    nodes[at + 1].local = float4x4();
    // Roots of the linked model (no parent) wrap round to the link node.
    for (uint32_t k = at + 1; k <= at + n; ++k)
        nodes[k].parent += at + 1;
    // Roots after the block keep having no parent.
    for (size_t k = at + 1 + n; k < nodes.size(); ++k)
        if (nodes[k].parent > at && nodes[k].parent != no_parent) nodes[k].parent += n;
    for (size_t k = at + 1; k < nodes.size(); ++k)
        nodes[k].index = uint32_t(k);
    // Must happen before the linked clips are merged below, as their tracks would otherwise be
    // shifted a second time.
    if (animation)
        for (auto& [name, clip] : animation->clips)
            for (animation_t::clip_t::track_t& track : clip.tracks)
                if (track.node > at && track.node != no_parent) track.node += n;
    if (!linked.animation) return;
    if (!animation) animation.create();
    for (const auto& [name, clip] : linked.animation->clips) {
        // Creates an empty clip when the name is new, so existing tracks are the sign of a clash.
        // The linked clip wins in either case.
        animation_t::clip_t& mine = animation->clips[name];
        if (!mine.tracks.empty()) {
            const char* linked_name = linked.get_name().c_str();
            SDL_Log("Model: clip %s of %s replaces a clip of the same name\n", name.c_str() ? name.c_str() : "",
                    linked_name ? linked_name : "");
            PlatformUtils::MessageWindow("Animacio utkozes!", linked_name ? linked_name : "", "OK", ":noresp", "",
                                         nullptr);
        }
        mine = clip;
        for (animation_t::clip_t::track_t& track : mine.tracks)
            track.node += at + 1;
    }
}

// Writes the fields in the order read_nodes expects. World matrices, boxes and masks are left out
// because load_from works them out again.
void model_t::save_to(SDL_RWops* stream) const {
    write_u32(stream, uint32_t(nodes.size()));
    for (const node_t& node : nodes) {
        node.name.save_to(stream);
        write_floats(stream, &node.local.r[0].x, 16);
        write_u32(stream, node.count);
        write_u32(stream, node.parent);
        if (node.object && node.object->is_derived_from_type<mesh_t>()) {
            write_u32(stream, mesh_tag);
            node.object->save_to(stream);
        } else if (node.object && node.object->is_derived_from_type<camera_t>()) {
            write_u32(stream, camera_tag);
            node.object->save_to(stream);
        } else {
            // An object that is neither a mesh nor a camera is not stored, and its node comes back
            // without one.
            write_u32(stream, 0);
        }
    }
    write_u32(stream, animation ? 1 : 0);
    if (animation) animation->save_to(stream);
}

// ---- world matrices, boxes and masks -------------------------------------------------------------------

void model_t::calculate_world_attribs(uint32_t flags) {
    const size_t n = nodes.size();
    if (flags & 1)
        for (size_t i = 0; i < n; ++i) {
            node_t& node = nodes[i];
            // The parent's world matrix is already final because parents come first. A root's
            // no_parent is not below i, so its local matrix is taken as it is.
            node.world = node.parent < i ? mul(node.local, nodes[node.parent].world) : node.local;
        }
    if (!(flags & 2)) return;
    bbox = aabb_t();
    for (node_t& node : nodes) {
        node.bbox = aabb_t();
        if (!node.object) continue;
        bool whole_object = true;
        if (const mesh_t* mesh = node.object->cast<mesh_t>()) {
            // A mesh whose submeshes all have bones is bounded by its bones' positions, since the
            // bones move it and not its own node. One submesh without bones is enough to use the
            // object's box instead, which replaces the bone boxes.
            whole_object = false;
            for (const mesh_t::submesh_t& submesh : mesh->submeshes) {
                if (submesh.bones.empty()) whole_object = true;
                for (const bone_t& bone : submesh.bones)
                    if (bone.node < n) node.bbox.extend(transform_bone(nodes[bone.node].world, 1));
            }
        }
        if (whole_object) node.bbox = transform(node.world, node.object->bbox);
        bbox.extend(node.bbox);
    }
}

uint32_t model_t::collect_pass_mask() {
    pass_mask = 0;
    for (node_t& node : nodes)
        node.pass_mask = 0;
    // Going backwards, a node has received its descendants' masks before it passes its own on. A
    // child drawing in pass 3 (mask 8) under a parent drawing in pass 0 (mask 1) leaves the parent
    // with 9.
    for (size_t i = nodes.size(); i-- > 0;) {
        node_t& node = nodes[i];
        if (node.object) {
            node.pass_mask |= node.object->collect_pass_mask();
            pass_mask |= node.pass_mask;
        }
        if (node.parent < i) nodes[node.parent].pass_mask |= node.pass_mask;
    }
    return pass_mask;
}

// ---- drawing -------------------------------------------------------------------------------------------

void model_t::node_t::render(uint32_t pass, const float4x4& world_matrix) const {
    // Tests this node's own bit only, which is why set_travel_stop marks the whole subtree.
    if (!object || (count & stop_bit)) return;
    set_constant(m_default_ordinal_world_matrix, world_matrix);
    if (constants && !constants->m_constants.empty()) {
        // Takes one slot per constant, filled around the draw by set and handed back to unset, so
        // that this node's constants do not carry over to the next.
        std::vector<float4> saved(constants->m_constants.size());
        constants->set(saved.data());
        object->render(pass);
        constants->unset(saved.data());
    } else {
        object->render(pass);
    }
}

void model_t::render(uint32_t pass, const float4x4* placement) const {
    if (nodes.empty()) return;
    const uint32_t n = uint32_t(nodes.size());
    if (placement) {
        // On the heap: a model of many nodes would not fit on the stack.
        std::vector<float4x4> matrices(n);
        for (uint32_t i = 0; i < n; ++i)
            matrices[i] = mul(nodes[i].world, *placement);
        set_bone_matrices(matrices.data(), sizeof(float4x4), n);
        for (uint32_t i = 0; i < n; ++i)
            nodes[i].render(pass, matrices[i]);
    } else {
        // The stride of a whole node lets the matrices be read in place from the node vector,
        // without a copy.
        set_bone_matrices(&nodes[0].world, sizeof(node_t), n);
        for (const node_t& node : nodes)
            node.render(pass, node.world);
    }
    // The matrices belong to this call or this model, so the pointer must not stay behind for
    // later draws.
    set_bone_matrices(nullptr, 0, 0);
}

// ---- posing --------------------------------------------------------------------------------------------

bool model_t::set_animation_frame(const string_hash_t& clip_a, float time_a, bool loop_a,
                                  const string_hash_t& clip_b, float time_b, bool loop_b, float weight) {
    if (!animation) return false;
    const auto& clips = animation->clips;
    const auto a = clips.find(clip_a);
    // A weight of zero or less leaves clip_b out altogether, even when clip_a is not found.
    const auto b = weight > 0 ? clips.find(clip_b) : clips.end();
    const animation_t::clip_t* slots[2] = {a != clips.end() ? &a->second : nullptr,
                                           b != clips.end() ? &b->second : nullptr};
    if (!slots[0] && !slots[1]) return false;
    const float times[2] = {time_a, time_b};
    const bool loops[2] = {loop_a, loop_b};
    // The cache holds the first anim_cache_size nodes; nodes past them are not posed.
    const uint32_t n = uint32_t(kxmin(nodes.size(), size_t(anim_cache_size)));
    std::memset(valid_flag[0], 0, n);
    std::memset(valid_flag[1], 0, n);

    // Both clips are sampled before any local matrix is written, so current_pose sees the same
    // starting pose for either slot.
    for (int slot = 0; slot < 2; ++slot) {
        const animation_t::clip_t* clip = slots[slot];
        if (!clip) continue;
        const float frame = clip->get_frame(times[slot], loops[slot]);
        for (const animation_t::clip_t::track_t& track : clip->tracks) {
            if (track.node >= n || !has_any_key(track)) continue;
            anim_cache_t& entry = anim_cache[slot][track.node];
            if (!has_every_key(track)) current_pose(nodes[track.node].local, entry);
            track.sample(frame, entry.translation, entry.rotation, entry.scale);
            valid_flag[slot][track.node] = 1;
        }
    }

    bool posed = false;
    for (uint32_t i = 0; i < n; ++i) {
        const bool in_a = valid_flag[0][i] != 0, in_b = valid_flag[1][i] != 0;
        if (!in_a && !in_b) continue;
        const anim_cache_t& ea = anim_cache[0][i];
        const anim_cache_t& eb = anim_cache[1][i];
        if (in_a && in_b)
            nodes[i].local.compose(lerp(ea.scale, eb.scale, weight), slerp(ea.rotation, eb.rotation, weight),
                                   lerp(ea.translation, eb.translation, weight));
        else {
            // A node moved by one clip alone takes that pose in full; the weight does not fade it.
            const anim_cache_t& e = in_a ? ea : eb;
            nodes[i].local.compose(e.scale, e.rotation, e.translation);
        }
        posed = true;
    }
    return posed;
}

// Poses nodes from the first key of each channel in whichever clip the container holds first. It
// changes local matrices only and, using its own entry, is not bound by the cache size.
void model_t::set_start_position() {
    if (!animation || animation->clips.empty()) return;
    for (const animation_t::clip_t::track_t& track : animation->clips.begin()->second.tracks) {
        if (track.node >= nodes.size() || !has_any_key(track)) continue;
        node_t& node = nodes[track.node];
        anim_cache_t pose;
        if (!has_every_key(track)) current_pose(node.local, pose);
        if (!track.positions.empty()) pose.translation = track.positions[0];
        if (!track.rotations.empty()) pose.rotation = track.rotations[0];
        if (!track.scales.empty()) pose.scale = track.scales[0];
        node.local.compose(pose.scale, pose.rotation, pose.translation);
    }
}

// Gives 0 for a missing animation or unknown clip, the same as for a clip of length 0.
float model_t::get_animation_length(const string_hash_t& clip) const {
    if (!animation) return 0;
    const auto it = animation->clips.find(clip);
    return it != animation->clips.end() ? it->second.length : 0;
}

// ---- nodes ---------------------------------------------------------------------------------------------

model_t::node_t* model_t::find_by_name(const string_hash_t& name, uint32_t first, bool substring) {
    const char* wanted = name.c_str();
    // To find the next match, call again with first one past the previous index. The returned
    // pointer lasts until the node vector changes size.
    for (size_t i = first; i < nodes.size(); ++i) {
        node_t& node = nodes[i];
        if (!substring) {
            // Compares hashes, so it also works for names without text, which the substring search
            // has to pass over.
            if (unsigned(node.name) == unsigned(name)) return &node;
        } else if (wanted && node.name.c_str() && std::strstr(node.name.c_str(), wanted)) {
            return &node;
        }
    }
    return nullptr;
}

model_t::node_t* model_t::add_node(uint32_t count) {
    const uint32_t index = uint32_t(nodes.size());
    node_t node;
    node.index = index;
    node.count = count;
    for (uint32_t j = index; j-- > 0;) {
        // The nearest earlier node whose announced subtree still covers the new index becomes the
        // parent. If node 0 announces 3 and node 1 announces 1, node 2 fails 1 + 1 > 2 but passes
        // 0 + 3 > 2, so its parent is 0. The 64-bit sum cannot wrap.
        if (uint64_t(j) + nodes[j].get_subtree_size() > index) {
            node.parent = j;
            break;
        }
    }
    nodes.push_back(node);
    return &nodes.back();
}

uint32_t model_t::set_travel_stop(uint32_t node) {
    if (node >= nodes.size()) return 0;
    const size_t end = kxmin(size_t(node) + nodes[node].get_subtree_size(), nodes.size());
    for (size_t k = node; k < end; ++k)
        nodes[k].count |= stop_bit;
    return uint32_t(end - node);
}

// Clears the bit throughout the subtree, including on nodes that an earlier call had stopped on
// their own.
uint32_t model_t::clear_travel_stop(uint32_t node) {
    if (node >= nodes.size()) return 0;
    const size_t end = kxmin(size_t(node) + nodes[node].get_subtree_size(), nodes.size());
    for (size_t k = node; k < end; ++k)
        nodes[k].count &= ~stop_bit;
    return uint32_t(end - node);
}

} // namespace kx3d
