// The galaxy map's per-frame placement and marks: planets on their orbits with what the local player does not know
// hidden, the map-to-camera transform, textured arrows (moves, waypoints, redirections, wormhole links), planet
// names, fleet icons and names, the control buttons' orbiting lights and the story's triangle. Drawing only: the
// world is read, never changed (wormhole ends are discovered by the strategic tick's radar pass). Legacy thread.
#pragma once

#include "sources_base/draw3d/3drout.h"

#include <cstdint>

struct BolygoTipus;
struct FlottaTipus;

extern int32_t waypointvillogok, waypointvillogo; // the waypoint blink counters
extern float smkeringeto;                          // light clock, + 0.0002 per animation tick
extern float futofeny;                             // the fleet icons' animation counter
// The story triangle's clock.
extern int32_t ZS;

// Places the planets on their orbits and the radar spheres on the planets; hides what the local empire does not
// know and sizes the star glows.
void rotate_stars();
// The per-frame fleet hook of the scene: fleets are drawn as screen marks only.
void rotate_fleets();
// out = cmatrix x in + Kozeppont.
void smRotatePoint(const PONTTYPE* in, PONTTYPE* out);
// A textured arrow between two points (mode 1: map points (0, x, y); otherwise scene points) with a half-width in
// pixels; mode 1 dims it with the map, mode 2 fades it in as the map dims.
void DrawArrow(const PONTTYPE* from, const PONTTYPE* to, uint32_t colour, float width, int mode);
// A textured arrow between two screen points (x, y of each) with a half-width in pixels, drawn additively; the
// shaft stops 10 pixels short of the tip.
void DrawArrowAbsolute(const PONTTYPE* from, const PONTTYPE* to, uint32_t colour, float width);
// The glow particle of a planet slot, null when the slot has none.
struct PARTICLETYPE;
PARTICLETYPE* StarmapGlow(int i);
// Planet names and virus marks, and the links of wormholes known at both ends.
void Show_Stars2d3d();
// The redirection arrows of the local empire's planets.
void Show_Atiranyitas3d();
// Movement arrows and the selected fleet's waypoint chain.
void Show_Flottak3d();
// Fleet icons, names and blink marks.
void Show_Flottak2d();
// Moves the two lights of the control buttons round with the light clock.
void smMozgatMainFenyek();
// Draws the story triangle (the render callback of bermudasharomszog).
void BermudaKirak();

// The local empire sees the fleet on the map: in use and (visible to it and not hidden, or always visible, or in
// debug mode).
bool StarmapFlottaLathato(const FlottaTipus& f);
// The local empire knows the planet (or debug mode is on).
bool StarmapBolygoIsmert(const BolygoTipus& b);
// Where the map shows a planet now, on the logical screen, for picking it where the player sees it: the rectangle of
// its name line (false when no name is written: an unowned planet outside the story's and tutorial's names, the
// marks hidden, the name faded out in a close-up), and its body on its orbit with its cloud shell, as a disc of a
// centre and a radius in pixels (false when it is not drawn or lies behind the camera).
bool StarmapPlanetNameRect(int p, int& x, int& y, int& w, int& h);
// The rectangle where the map wrote the fleet's name in its last frame (with its shadow row): under its mark, or
// where it stood clear of the planets' names, the other fleets' names and the map's text lines; false when it wrote
// none.
bool StarmapFleetLabelRect(int f, int& x, int& y, int& w, int& h);
// The tests the last frame's placement of the fleets' names made (each screen cell of 64 x 8 pixels a candidate row
// of a name covers), 0 when the frame kept the rows of the frame before (neither the view nor a name had moved).
long StarmapFleetLabelTests();
bool StarmapPlanetDisc(int p, float& x, float& y, float& r);
// The brightness in percent of a planet's name: the blink pulse for a blinking planet, else the remembered value;
// fading from 590 to 0 at 599.1 as the camera closes in (never below 0).
int StarmapNevFenyesseg(const BolygoTipus& b, int remembered);
