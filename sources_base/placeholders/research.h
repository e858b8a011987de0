// Stand-in for what the research rules read of the design screen's tables until its issue lands.
#pragma once

#include <cstdint>

// Production prices, planet capacity and the equipment-slot rules are the real ones (design_rules).
#include "sources_base/design/design_rules.h"

// The second race preference of each invention (races 0 to 8), used for automatic tank designs; all 0 in the
// stand-in.
extern uint8_t Talalmanyok2[193][9];

// The research rules, commands and the screen's saved state are the real ones (research).
#include "sources_base/research/research.h"
