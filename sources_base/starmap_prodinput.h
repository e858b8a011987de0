// The galaxy map's production panel and planet settings as input: opening and closing the panel, stepping through
// own planets, the quantity, repeat, into-fleet and design choices of the two queues, the planet's tax, automatic
// building and priority, and the sale of its space bases. Changes leave as command records. Legacy thread only.
#pragma once

// After the selected planet changed, while the panel is open: the shown models are dropped and those of the new
// planet's slot 0 asked for, with their built fractions.
void StarmapProductPlanetChange();
