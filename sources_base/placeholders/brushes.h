// Stand-in for the legacy brush tables until they land: the program entry's choice of the interface brush
// layout, recorded in the call log.
#pragma once

// Chooses the global brush layout from QTV_TOOLBAR; the entry calls it once, before the library starts.
void HACK_SetBrushok();
