// See the header.
#include "kxlib/placeholders/kx3d_renderobject.h"

namespace kx3d {

void collect_pass_masks() {}

} // namespace kx3d
