// The pointer's work on the colony view for the ground battle of its planet: placing landed units, selecting units
// by click or by a dragged rectangle, orders to the selected units (move, way point, attack a unit or a building),
// and the build grid around the placement while a building is being placed. Legacy thread only.
#pragma once

#include <cstdint>

// The start of a rectangle drag on the logical screen.
extern int32_t keretstartx, keretstarty;

// A drag farther than this (|dx| + |dy|) selects by its rectangle; a shorter one is a click.
constexpr int COLONY_DRAG_PIXELS = 15;

// The click on the 3D view at the pointer (x, y): places or takes back landed units, gives orders or selects; the
// building slot under the pointer (from 1) when the click selected nothing else, 0 otherwise.
int32_t GetNearestBuilding(float x, float y);
// Evaluates the rectangle drag; every frame.
void WarfareKeretesKijeloles();
// The build grid around the pointer's cell and the outline of the snapped site; in build mode.
void ShowGrid();
