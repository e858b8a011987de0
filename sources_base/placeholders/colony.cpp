// Stand-in for the colony screen and the planet economy (screen 3); see the header.
#include "sources_base/placeholders/colony.h"

#include "sources_base/at_start.h"
#include "sources_base/colony_elements.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/sound.h"

int GetNearestBuilding_Answer = 0;
int GetNearestBuilding(float x, float y) {
    Placeholder_Record("GetNearestBuilding", int(x), int(y));
    return GetNearestBuilding_Answer;
}
int32_t keretstartx = 0, keretstarty = 0;

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    GetNearestBuilding_Answer = 0;
    keretstartx = keretstarty = 0;
}));
} // namespace
