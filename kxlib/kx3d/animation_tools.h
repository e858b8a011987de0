// Tools that edit a model's animation and textures from outside: copying clips from another model, copying
// local matrices by node name, completing clips with constant tracks and adding a texture to every submesh
// that lacks one. For tools and editors; main thread only. None reports an error: what does not match is
// passed over.
#pragma once

#include "kxlib/String/string_hash.h"
#include "kxlib/kxres/resource.h"

#include <cstdint>
#include <string>

namespace kx3d {

class model_t;
class texture_t;

// Copies the clips of source (only clip_name's when it is not empty) into target, renamed to rename when it
// is not empty. Tracks are matched to target nodes by index (by_index) or by node name; unmatched tracks are
// dropped and a clip left without tracks is not copied. Without replace, a clip target has already is kept.
void merge_animations(model_t& target, const model_t& source, bool replace, bool by_index,
                      const std::string& clip_name, const std::string& rename);
// Each source node's local matrix goes to the first target node of the same name; world matrices wait.
void replace_local_matrices(model_t& target, const model_t& source);
// Gives every clip a one-key track, the node's current local pose, for each node from first_node on that
// the clip does not drive.
void complete_animations(model_t& model, uint32_t first_node);
// Appends the slot {ordinal of ordinal_name, texture} to every mesh submesh without a texture of that
// ordinal.
void augment_with_texture(resptr<model_t>& model, const string_hash_t& ordinal_name,
                          const resptr<texture_t>& texture);

} // namespace kx3d
