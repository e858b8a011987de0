// The colony screen's spine (screen 3): the new-game reset with the mafia names, the entry and exit, the 10 ms
// passes and the 50 ms effect tick, and the screen state the other colony modules share.
#pragma once

#include "sources_base/colony/colony_state.h"
#include "sources_base/world/cstr.h"

#include <cstdint>

// --- Screen state ---------------------------------------------------------------------------------------------------
extern int32_t VisiblePlanet; // planet whose surface the 3D view holds, 0 none
extern int32_t AktEpulet;     // the selected building slot of AktPlanet, 0 none
extern int32_t AktEpuletTipus; // type of the building being placed or of the selected one
extern bool ColonyBuildMode;
extern bool ColonyAddBuilding, ColonyRemoveBuilding; // requests to the 3D view for the placement model
extern bool ColonyPlanetInfoMod;
extern int32_t ColonyInfoMod; // 0 nothing selected, 1 units, 2 a building
extern bool ColonySelectEpuletMode, ColonySelectTax, ColonySelectAutoBuild, ColonySelectPriority;
extern bool ColonyDemolishWindow, ColonyRepairWindow;
extern int32_t SpecWeaponMode; // 0 none, 1 fighter strike aimed, 2 capital-ship strike aimed
extern int32_t NemSzabadEpiteni; // build orders on their way
extern bool CanModifyAktEpulet;
extern int32_t ColonyBuildingPlace;
extern bool KeretesKijeloles, LastFramePressed;
extern int64_t ColonyCounter; // 10 ms passes; a float would stop counting after 2^24 of them (46 hours)
// The placement marker: frame 0..39, pulse 0..9 (-1 off) and its direction.
extern int32_t BuildFrame, PulzalasFrame, MerreIzzik;
// The selection marker: size, phase (-1 shrinking, 0 breathing), opacity 0..255, the building it belongs to.
extern float selectionsize;
extern int32_t selectionzoomirany, selectionatlatszosag, OldAktEpulet;
extern bool KellTamadasSzovegKiiras; // the attack caption shows (its counter is TamadasSzovegCounter)
// The camera of the shown surface, restored from and stored into the planet's battlefield.
extern float ColonyXStart, ColonyYStart, ColonyZoom, ColonyPitch, ColonyRotate;
// The planet each empire's colony view last showed, -1 none.
extern int32_t KiMelyikBolygonVan[19];


// The animated panels of the screen (the planet info, the name panel and its two buttons).
struct faderstruktura;
extern faderstruktura cof;
// The shown planet's ground battle was undecided at the previous pass (the music follows it).
extern bool ColonyVoltHarc;

class ElementList;
// The colony view's short-lived effects (scorch decals, lightning bolts); it owns them.
extern ElementList Villamok;

// --- Routines -------------------------------------------------------------------------------------------------------
void Colony_Belep();
// Works on VisiblePlanet (the main loop has already switched AktPlanet); stores the camera into its battlefield.
void Colony_Kilep();
// Every drawn frame of the screen: the surface's visibility, the darkened and animated panels, the pointer, the 2D
// layers and the 3D view.
void GFX_Colony();
void FRISSIT_Colony();
void FRISSIT_Colony2();
void Frissit2_Colony();

// The pointer pulled in from the edge of the 640 x 480 screen at entry (the edge would scroll the view at once).
void Colony_PullPointerIn(int* x, int* y);
// The camera glides over the field's point (x, y in real coordinates, as Grid2Real gives them) in the next frames.
void Colony_GlideOver(float x, float y);
// The clip rectangle of the 640 x 480 screen widened to the window's aspect (HatarX1 .. HatarYm).
void Colony_SetClipRect();
