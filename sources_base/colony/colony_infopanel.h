// The colony screen's selection box at the bottom left: the selected building (name, health, how well it works and
// what it yields, or how far its construction is) or the selected ground units. Legacy thread only.
#pragma once

// Draws the box with its corner at (x, y); the galaxy map's short panel gives way to it on the colony screen while
// something is selected (ColonyInfoMod non-zero).
void ColonyKisInfo(int x, int y);
