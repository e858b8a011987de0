// The galaxy map screen (screen 2) as the main loop drives it: the speech lines registered once at start-up,
// entering the screen (every panel, menu, request and held key cleared, the scene built, the info models loaded),
// leaving it (at once, or held while an open panel closes first), the two helpers that close the transfer panel and
// start the camera's way back from a unit, and the per-frame drawing entry. Also the interface state that the
// galaxy map's input, panels and drawing share. Legacy thread only.
#pragma once

#include "sources_base/draw2d/grafika_effects.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/cstr.h"

#include <cstdint>

struct BrushTipus;

// --- Shared interface state --------------------------------------------------------------------------------------

// The selection (AktFleet, StarmapMode) and the camera's target rotation (TargetRotate) are the view state's.
// Panels and views not owned by a panel module: the planet close-up and its zoom, the camera zoomed onto a unit.
extern bool StarmapPlanetInfoMod, StarmapPlanetInfoZoomMod, StarmapZoomMode;
// The camera, its glide target and the way back from a unit zoom.
extern float StarmapXStart, StarmapYStart, StarmapZoom, StarmapPitch, StarmapRotate;
extern float TargetXStart, TargetYStart, TargetZoom, TargetPitch;
extern float LastXStart, LastYStart, LastZoom, LastRotate, LastPitch;
// The target zoom when the last way back started.
extern float StarmapInfoOffLastZoom;
// The close-up's memory of the map camera and of the planet's glow size.
extern float BackupStarmapXStart, BackupStarmapYStart, BackupStarSize;

// The order being formed (0 none, 1 move, 2 attack, 13 waypoint, 14 waypoint closing the route) and the armed
// production-redirect click.
extern int32_t StarmapVillogasMode;
extern int32_t StarmapAtiranyitasMode;
// The radial menu: open, its phase (1 opening, 2 closing), frame (0..50), the action in each of its four places
// (1..4, 0 empty), its origin, the action under the pointer and the one to perform in this input call.
extern bool StarmapRopIkonMod;
extern int32_t RopIkonFazis;
extern float RopIkonFrame;
extern int32_t StarmapRopIkonok[5];
extern int32_t LastMouseX, LastMouseY;
extern int32_t AktRopIkon, AktRopIkon2;
// The pop-up menus: one open flag each, and their shared geometry.
extern bool StarmapProductSelectMode, StarmapSelectPlanet, StarmapSelectDeleteMode, StarmapSelectTankDeleteMode;
extern bool StarmapSelectTax, StarmapSelectAutoBuild, StarmapSelectPriority, StarmapSelectRemoveSpaceBase;
extern bool SelectDestinationMode;
extern int32_t smSelectX, smSelectY, smSelectChr, smSelectSz, smSelectMa, smSelected;
// The last order's text, the animation steps it stays shown (100 at the order, -1 per 10 ms) and its type.
extern CString StarmapLastCommandString;
extern int32_t StarmapLastCommandTime, StarmapLastCommandMod;
// Requests in flight: splits sent and not replayed (a count), a coloniser or terraformer, a satellite.
extern int32_t StarmapTransferOnElkuldve;
extern bool StarmapKolonizaloElkuldve, StarmapSatelliteElkuldve;
// The ground-unit and production buttons are offered; the nearest other own fleet to the selected one (0 none).
extern bool StarmapTanksGomb, StarmapProductGomb;
extern int32_t StarmapAktFleethezKozeliSajatFlotta;

// --- Screen life -------------------------------------------------------------------------------------------------

// The selection ring is shown.
extern bool KellSelect;
// The screen asked for while a panel still had to close (0 none) and a second such request; the space battle's
// screen before it (spwoldkep, sources_base/space_battle/spwc_gfx.h) is set on entry.
extern int32_t starmaphovaleptovabb, starmaphovaleptovabb2;
// The frames of the self-playing demo's transition off the map.
extern bool KilepesElott3;
// Game time stands still while the screen is entered or left (the animation tick does not release it then).
extern bool IdoPauseMertBelepesVan;
// The campaign type whose start speech still plays on the next entry, 0 none.
extern int32_t HangLejatszasKell;
// The lines shown by the map's third 2D layer this frame.
extern int32_t Starmap2DHanyvonal;
// The galaxy panels' second fader set (the fleet contents panel's is fifo); reset on entry.
extern faderstruktura starf;
// The screen's brush table (brushes 1 to 11).
extern BrushTipus StarmapBrushok[13];

// The speech lines of the map's nine speakers (220 files); once per run.
void StarmapInitSpeech();
void Starmap_Belep();
// AktKep holds the screen asked for. While the transfer panel, the fleet contents panel or the production panel
// is open the map stays (AktKep 2) and the request waits in starmaphovaleptovabb.
void Starmap_Kilep();
// Closes the transfer panel (nothing when it is closed); in a single-player game the local player's fleets that a
// finished split left empty are deleted.
void TransferOff();
// Starts the 8-step glide back from a unit zoom (nothing unless zoomed onto a unit).
void StarmapKiZoomol();
// One frame of the galaxy map.
void GFX_Starmap();
// The offset of planet p's body on its orbit (0, 0 for no planet).
void StarmapPlanetOrbitOffset(int p, float& ox, float& oy);
// The radar-range overlay's opacity factor while the close-up zooms out: (600 - zoom) / 20 above 580, else 1.
void StarmapCloseUpRadarFade();
// The close-up's zoom-out loop back to the camera it remembered, drawn frame by frame (zone 11 also slides the
// production panel in).
void StarmapPlanetInfoZoomOut();

// The pointer pulled 2 % of the way to the centre when it lies on the screen's edge (x 0 or less or 636 or more, y
// 0 or less or 474 or more).
int32_t StarmapEdgePull(int32_t v, int32_t centre, int32_t edge);
