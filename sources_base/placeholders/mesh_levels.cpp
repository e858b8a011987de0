// Stand-in for the 3D engine's mesh detail limit; see the header.
#include "sources_base/placeholders/mesh_levels.h"

#include "sources_base/legacy_reset.h"

int32_t maxlevelszint = 5;

namespace {
const bool registered = (Legacy_RegisterReset([] { maxlevelszint = 5; }), true);
} // namespace
