// The galaxy map's input step: what one call does with the zone under the pointer (AktIkon2) and the latched buttons
// and keys: renaming, selection by pointer with the radial icon menu around the press point and its actions, the
// info panel with the close-up, the fleet list, the split and renaming, fleet orders (move, attack, follow,
// waypoints, looping routes) and the production redirect, the planet actions (satellites, colonisers and
// terraformers, the colony screen, three story actions), and the checks that close every call. The other panels'
// zones are handed to their own steps. World changes leave as command records. Legacy thread only.
#pragma once

// The icon places of the radial menu relative to its origin (press point minus (82, 84)): places 1 to 4 sit left
// of, below, right of and above the press point. Entry 0 is unused.
extern const int Starmap_RopIkonX[5], Starmap_RopIkonY[5];

// One input call of the galaxy map.
void Starmap_Main();
