// The state block's factory; see the header.
#include "kxlib/kx3d/state_block.h"

KXRES_RESOURCE_IMPL(kx3d::stateblock_t, resource_single_t)
