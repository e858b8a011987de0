// The galaxy map's transfers, split and unit lists as input: opening the ground-unit transfer (fleet and planet),
// the fleet-to-fleet transfer, the split request, the fleet contents list and the ground-unit list; the transfer
// list's cells with their held-button amounts, the list scroll bar, the close button, and the sell and refit
// pop-ups of the two lists. Moves leave as command records. Legacy thread only.
#pragma once

#include <cstdint>

// The transfer panel's two per-design unit counts of the local player's designs (side 1, side 2), grown with the
// design table; freed at shut-down.
extern int32_t* StarmapTransferDarab[2];
// The two sides: a fleet index, or minus a planet index (0 none).
extern int32_t StarmapTransferFlotta1, StarmapTransferFlotta2;
// The counts must be taken again: asked by the panel's openers, and by unit moves between the two sides.
extern bool StarmapTransferValtozott, StarmapTransferValtozott2;
// The selected fleet's units changed (the fleet contents list is rebuilt).
extern bool StarmapAktFlottaValtozott;

// Counts the units of both sides into StarmapTransferDarab (ships 1 each, ground-unit records their number).
void StarmapTransferCount();

// Radial action 1: opens the ground-unit transfer of the selected fleet or planet, or closes an open one.
void StarmapTransferAction();
// Radial action 14: the transfer between the nearest own fleet and the selected fleet.
void StarmapFleetTransferOpen();
// Radial action 9: the selected planet's ground-unit list.
void StarmapTanksInfoOpen();
// The selected fleet's contents list.
void StarmapFleetListOpen();
// Radial action 13: asks to split the selected fleet (one request in flight at a time).
void StarmapSplitRequest();
// The list cells (zones 67 to 82), the scroll bar (87) and the close button (9) of the open list or transfer.
void StarmapListInput();
