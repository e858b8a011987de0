// The galaxy map's frame step: the model panels kept in step, the selection ring, the twinkling background stars,
// the pulsing star glows, the spinning planets and clouds, the control buttons, the highlight running along the
// movement lines, the camera glide and set-up, and the one render of the galaxy scene. Legacy thread only.
#pragma once

#include <cstdint>

// The camera glide: steps left and whether it runs.
extern int32_t TargetFrame;
extern bool TargetMozogj;
// Animation counters: the ring's phase, the ring step's gate (+1 every 10 ms), the ring's last scale, the movement
// highlight's frame (0..9), the quarter of the background stars twinkled next (0..3), the planets' spin angle.
extern float futofeny2;
extern int32_t lehetlepniakijelolesforgasban;
extern float elozoselectiont;
extern int32_t atiranyframe, melyikkiscsill;
extern float PlanetRotate;
// The zoom before the planet close-up; set while the fleet contents panel is open, cleared in the first frame
// after it without a glide.
extern float BackupStarmapZoom;
extern bool StarmapFleetModeVolt;
// The control buttons: the sub-mesh pressed, the phase (1 pressing, 2 releasing) and the animation frame (0..10).
extern int32_t MelyikGombot, GombFazis, KezeloGombFrame;
// Set by the first frame step (the tutorial waits for it).
extern bool TutorialStarmapElindult;
// The map's light direction.
constexpr float StmapLightX = 0, StmapLightY = 0, StmapLightZ = -10;

// One frame of the galaxy scene, last in the galaxy screen's drawing.
void ShowStarmap();
// One step of the camera glide: every camera value halves its way to its target.
void Mozgasd();
void PulzaljKisCsillag();
void PulzaljNagyCsillag();
void HideClouds();
// The selection ring's opacity (0..255) by the close-up, the fleet panel and the glide.
int StarmapSelectionOpacity();
