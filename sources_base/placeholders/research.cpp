// Stand-in for the design screen's invention table; see the header.
#include "sources_base/placeholders/research.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <cstring>

uint8_t Talalmanyok2[193][9];

namespace {
QTV_AT_START(Legacy_RegisterReset([] { std::memset(Talalmanyok2, 0, sizeof Talalmanyok2); }));
} // namespace
