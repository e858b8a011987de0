// Stand-in for the 3D engine's mesh detail limit until the scene tree lands.
#pragma once

#include <cstdint>

// The highest mesh level loaded; the options keep it equal to the building resolution.
extern int32_t maxlevelszint;
