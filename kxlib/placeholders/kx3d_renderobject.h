// Stand-in for the renderer's render objects and models until they land: the call with which a reloaded
// material asks every live render object and model to recompute its pass mask.
#pragma once

namespace kx3d {

// Does nothing yet: there are no render objects or models.
void collect_pass_masks();

} // namespace kx3d
