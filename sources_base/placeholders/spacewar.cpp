// Stand-in for the space battles (screen 11); see the header.
#include "sources_base/placeholders/spacewar.h"

#include "sources_base/world/at_start.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/shell/qtvmain.h"

#include <cmath>


bool spacewareditormode;
bool kelltereptargyarnyek;

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    spacewareditormode = false;
    kelltereptargyarnyek = false;
}));
} // namespace
