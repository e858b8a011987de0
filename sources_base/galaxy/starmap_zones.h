// The galaxy map's hot zones: the 111 zones defined once per visit, and the per-frame step that enables the zones
// the selection and the open panel allow, rewrites the tooltips that depend on them, fills the four places of the
// radial icon menu, offers the ground-unit and production buttons and sets the pointer shape over the free map.
// Legacy thread only.
#pragma once

// The screen's zone count and hit map (picture slot 31).
constexpr int STARMAP_ZONES = 111;

// Defines zones 1 to 111 (tooltips from the string table at the time of the call).
void Starmap_MouseInit();
// Once per drawn frame, before the frame.
void Starmap_MouseInit2();
// The primary pointer, clamped into the 640 x 480 screen, lies on zone 8 (the name field); its enabled state is
// not consulted.
bool qtv_starmap_rename_check();
// The unit under the latched pointer as a press would pick it: with the production panel open the own planets only
// (kind 1), else a planet (kind 1) or fleet (kind 2) with the selection current, kind 0 or less for none.
int StarmapUnitUnderPointer(int* kind);
