// Stand-in for the fleet operations; see the header.
#include "sources_base/placeholders/fleets.h"

WaypointTipus* Waypointek = nullptr;
