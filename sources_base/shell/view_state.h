// What the local player is looking at: the current and requested screen, the shown planet, the screen change in
// progress and the hot zone under the pointer (defined by the main loop, qtvmain), and the galaxy map's selection
// and camera (defined by its screen, starmap_screen and star3d_fleetinfo). Presentation state, different on
// every peer: a rules module that reads or sets it is a listed exception of the layers test, which reads the names
// below (one declaration a line).
#pragma once

#include <cstdint>

// Screens are numbered as legacy_screen_t lists them (sources_base/shell/legacy_codes.h). Any module changes screens by
// setting AktKepKell (and AktPlanetKell for a planet view); the loop takes the request in its next pass. Legacy
// thread only.
extern int32_t AktKep;        // the current screen; SCREEN_RELEASE_WAIT during a release wait
extern int32_t AktKepKell;    // requested screen, 0 none
extern int32_t AktPlanetKell; // planet to make current with the request, 0 none
extern int32_t AktPlanet;     // the current planet
extern int32_t AktKepShadow;  // the real screen while AktKep holds SCREEN_RELEASE_WAIT
extern int32_t OldKep;        // the screen of the previous pass, 0 before the first
extern bool Atlepes;          // a screen change is pending
extern bool Belep;            // this pass enters the screen in AktKep
extern int32_t STARTSCREEN;   // shown after a loaded game or a started campaign ("startscreen"; 2 by default)

extern int32_t AktIkon;     // hot-zone slot under the pointer after the hit test, 0 none
extern int32_t AktIkon2;    // AktIkon - 30: the screen's own zone number
extern int32_t OldIkon;     // AktIkon of the previous frame; -1 after a release wait
extern int32_t AktIkonKell; // a click requested by code: the slot to act on, 0 none
extern int32_t AktIkonKiir; // the slot whose tooltip the frame shows

// The galaxy map's selection and camera. Legacy thread only.
extern int32_t AktFleet;         // the selected fleet
extern int32_t StarmapMode;      // the selection: 1 the planet AktPlanet is shown, 2 the fleet AktFleet (both stay set)
extern bool StarmapTransferMode; // the transfer panel of ground units or ships is open
extern float TargetRotate;       // the rotation the camera glides to
