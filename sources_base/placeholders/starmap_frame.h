// Stand-in for the galaxy map's per-frame state that a shown battle reads and drives until the galaxy map's frame
// issue lands: the 3D control button's press phase and frame, the command delay, the fleet-target animation and
// the zoom kept for the planet info mode, and the two star pulses (they do nothing here).
#pragma once

#include <cstdint>

extern int32_t GombFazis;          // the control button: 1 pressed, 2 released
extern float KezeloGombFrame;      // its frame, 0..10
extern int32_t MelyikGombot;       // the sub-mesh of the control that shows it
extern int32_t StarmapLastCommandTime; // animation steps before the next map command is taken
extern bool TargetMozogj;          // the fleet target marker moves
extern int32_t TargetFrame;        // its frame, 0..7
extern bool StarmapFleetModeVolt;  // fleet mode was on while the marker moved
extern float BackupStarmapZoom;    // the zoom before the planet info mode
void PulzaljKisCsillag();
void PulzaljNagyCsillag();
