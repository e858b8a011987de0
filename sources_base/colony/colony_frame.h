// The small helpers of the colony screen's frame: the latched pointer buttons of the 3D view, the selected
// building (or the building of the selected turret), the camera glides and the hold of the eye inside the terrain.
#pragma once

#include "sources_base/draw3d/3drout.h"

#include <cstdint>

// The pointer of the 3D view: held this frame, pressed and released since the previous frame, held in the previous
// frame; the position this and the previous frame.
extern bool mousebal, mousejobb, mouseballenyom, mousejobblenyom, mousebalelenged, mousejobbelenged;
extern bool mousebalelozo, mousejobbelozo;
extern int32_t mousex, mousey, mousexelozo, mouseyelozo;
// A camera glide towards (ColTargetX, ColTargetY) runs for ColTFrame more steps.
extern bool ColMozogj;
extern float ColTargetX, ColTargetY, ColTFrame;
// A zoom-and-pitch glide towards the targets runs; TransfRotFrame counts its steps up to 15.
extern bool TransfRot;
extern float ColonyTargetZoom, ColonyTargetPitch, TransfRotFrame;

// Latches the legacy buttons and pointer into the 3D view's pointer state.
void ColonyMouse();
// AktEpulet when positive; else the building of the first selected unit (a turret's, 0 for others); else AktEpulet.
int32_t GetAktEpulet();
// One step of each glide.
void SetMovement();
void TransformRotation();
// Keeps the eye's ground coordinates (y, z) within -bound..bound along the line from the focus, and shifts the
// focus by the eye's displacement.
void MaximizeCamera(PONTTYPE* eye, PONTTYPE* focus, float bound);
