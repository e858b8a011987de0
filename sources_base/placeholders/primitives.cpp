// Stand-in for the primitive emission of the 3D engine; see the header.
#include "sources_base/placeholders/primitives.h"

#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

std::vector<Line2dRecord> line2d_Log;

void line2d(_D3DTLVERTEX* vertices, int n, bool depth_test, bool additive) {
    Placeholder_Record("line2d", n, additive);
    if (!vertices || n <= 0) return;
    line2d_Log.push_back({std::vector<_D3DTLVERTEX>(vertices, vertices + 2 * n), depth_test, additive});
}

namespace {
const bool registered = (Legacy_RegisterReset([] { line2d_Log.clear(); }), true);
} // namespace
