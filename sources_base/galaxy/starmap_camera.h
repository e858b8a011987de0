// The galaxy map's camera as the player and the other galaxy-screen steps move it: glides toward a target (centre
// on a point, zoom onto a unit, the top and side overviews), panning inside the map's square, edge scrolling, the
// camera buttons and the mini map, and the planet close-up with its blocking zoom. Legacy thread only.
#pragma once

// The farthest zoom the overviews framed (the keyboard's zoom-out limit).
extern float StarmapMaxKiZoom;

// An 8-step glide centring the map point (x, y); zoom, rotation and pitch kept.
void StarmapKozepreAllit(float x, float y);
// An 8-step glide onto the map point (x, y) with the given zoom; the first call while not zoomed onto a unit
// remembers the camera as the way back, holds game time and plays the zoom sound.
void StarmapBeZoomol(float x, float y, float zoom);
// Rotation 0, straight down, framing the planets the local empire knows or owns (an 8-step glide when any).
void StarmapSetTopView();
// Rotation 0, the side pitch, framing the known planets; the caller starts the glide.
void StarmapSetSideView();
// The camera stands at its target at once, without a glide.
void StarmapJumpToTarget();
// Pans by the screen-space step (a, b); false, and the camera unchanged, when the centre would leave -300..300.
bool Starmap_Move0(float a, float b);
// Pans along x and then y, each step shrunk by whole units until it fits.
void Starmap_Move(float a, float b);
// The 10 ms edge-scrolling step.
void Starmap_Autoscroll();
// The camera buttons (zones 1 to 6) and the mini map (zone 7) in the galaxy map's input call.
void StarmapCameraInput();
// Enters the selected planet's close-up with its zoom, drawn frame by frame from inside the call.
void StarmapPlanetInfoBe();
// Leaves the close-up with its zoom-out (hold, tutorial event, sound, then the loop).
void StarmapPlanetInfoKi();
// Leaves the close-up without animation: its remembered camera becomes the way back of the next zoom-back.
void StarmapPlanetInfoOff();
