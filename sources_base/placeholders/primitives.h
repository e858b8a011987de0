// Stand-in for the primitive emission of the legacy 3D engine until it lands: the 2D lines that the clipped lines
// of the 2D layer hand on, recorded in the call log with their count and the additive flag; their vertices are
// kept in line2d_Log, oldest first. Nothing is drawn.
#pragma once

#include "sources_base/ddutil.h"

#include <vector>

// n lines of two vertices each, with or without the depth test, additive or normally blended.
void line2d(_D3DTLVERTEX* vertices, int n, bool depth_test, bool additive);

struct Line2dRecord {
    std::vector<_D3DTLVERTEX> vertices; // 2 n
    bool depth_test;
    bool additive;
};
extern std::vector<Line2dRecord> line2d_Log;
