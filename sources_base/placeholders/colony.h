// Stand-in for the colony screen and the planet economy (screen 3) until its issue lands: the calls the legacy
// runtime makes, recorded in the call log.
#pragma once

#include "sources_base/3dsystem.h"
#include "sources_base/colony_buildings3d.h"
#include "sources_base/colony_elements.h"
#include "sources_base/colony_scaffolds.h"
#include "sources_base/colony_scene.h"
#include "sources_base/colony_screen.h"
#include "sources_base/colony_surface_fx.h"
#include "sources_base/colony_show.h"
#include "sources_base/colony_sounds.h"

#include <cstdint>

// --- What the touch toolbar uses ---------------------------------------------------------------------------------
// The toolbar's build button and its unit-group buttons live with the colony's zones and placement.
#include "sources_base/colony_place.h"
#include "sources_base/colony_zones.h"

// --- What the colony's pointer, keys and placement use ------------------------------------------------------------
// The camera keys held (the camera's own).
#include "sources_base/colony_camera.h"
// The click on the 3D view and the rectangle selection's drag.
#include "sources_base/colony_orders.h"
