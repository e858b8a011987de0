// Where a building stands on its planet's ground. The height `ez` of a building record is world data: the ground
// battle aims at it and measures blasts from it, so every peer computes it the same way, from the planet's terrain
// table and the footprint alone (no model, no scene).
#pragma once

struct BuildingTipus;
struct EpuletTipus;

// The world point (x, y) over the middle of the building's footprint; an odd footprint's middle cell is a whole
// cell, so its middle lies half a cell off the cell's corner.
void BuildingFootprintCentre(const EpuletTipus& e, const BuildingTipus& type, float* x, float* y);
// The ground height a building of planet p stands on: the lowest ground (the largest vertical, the vertical grows
// downwards) under the four corners of the block covering the middle 80 % of its footprint. That is where the
// colony view's models touch the ground; 0 for a planet without a terrain table or a building of no type.
float BuildingGroundHeight(int p, const EpuletTipus& e);
// Sets `ez` of every building of planet p from the ground (after the planet's terrain changed).
void SetBuildingHeights(int p);
