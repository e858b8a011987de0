// Stand-in for the fleet operations until they land: the way-point pool the shut-down frees.
#pragma once

#include "sources_base/inter_records.h"

// The way points of every route, an array made with new[]; null until the first way point.
extern WaypointTipus* Waypointek;
