// The galaxy map's production panel and planet settings as input: opening and closing the panel, stepping through
// own planets, the quantity, repeat, into-fleet and design choices of the two queues, the planet's tax, automatic
// building and priority, and the sale of its space bases. Changes leave as command records. Legacy thread only.
#pragma once

#include <cstdint>
#include <string>

// The row (0 ships, 1 ground units) and slot of the open design pop-up.
extern int32_t StarmapProductSelectTerulet, StarmapProductSelectHely;

// After the selected planet changed, while the panel is open: the shown models are dropped and those of the new
// planet's slot 0 asked for, with their built fractions.
void StarmapProductPlanetChange();
// A planet's progress label in the own-planet list: the per cent built of the ship in production (at most 99, a
// leading blank below 10), "%-" and the design's name; "" when no ship is built.
std::string StarmapProductionLabel(int planet);
// The panel slides out and its models are dropped.
void StarmapProductionSlideOut();
// The close button (zone 9): click, slide out, game time held.
void StarmapProductionClose();
// Radial action 2 (or zone 11): opens or closes the panel.
void StarmapProductionToggle();
// The panel's zones 12 to 50 in the galaxy map's input call.
void StarmapProductionInput();
// The close-up's settings and space-base zones 90 to 110.
void StarmapPlanetSettingsInput();
