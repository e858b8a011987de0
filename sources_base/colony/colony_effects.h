// Small visual layers of the colony view: the sun's lens flare on a clear sky, the status markers above the
// buildings (no power, no workers, switched off), the particle effects of two building types, the model of the
// small info panel and the buildings' picking switch during placement. Legacy thread.
#pragma once

#include <cstdint>

struct EpuletTipus;
struct XVBStruct;

// --- Lens flare --------------------------------------------------------------------------------------------------
// The sun point on the 640 x 480 screen, (-1, -1) when hidden.
extern float LensFlarePos[2];
// The flare's size in screen units, -1 before the first draw; and the change of the next step (+1 or -1).
extern float lastsize;
extern float LensFlareMeretValtozas;
constexpr float LENSFLARE_MAX = 160;
constexpr float LENSFLARE_STEP = 40;

// Render callback of the scene's LensFlarePutPixel box: projects the sun point and marks it with a red pixel.
void LensFlarePutPixelFunction();
// From the first 2D layer: the flare, when the sky is clear.
void CalculateLensFlarePosAndDraw();
// The colony's 10 ms pass: the flare grows or shrinks by one step.
void LensFlareFrissit2();
void DrawLensFlare(float x, float y, int32_t alpha, float maximum);
// One additive screen square of the bound texture, white at the opacity.
void DrawLensNegyzet(float x, float y, int32_t alpha, float half);

// --- Building markers and effects --------------------------------------------------------------------------------
// The highest point of building slot + 1's model above its ground centre: top (vertical) and the hit point.
void GetBuildingTop(int32_t slot, float* top, float* groundX, float* groundZ);
// The three markers of building slot + 1, above its roof.
void PlaceVillam(int32_t slot);
// Shows, hides and animates them by the building's state; every frame.
void UpdateVillam(int32_t slot);
// The particle effect of building types 52 and 53 (slot counts from 1).
void AddBuildingSpecEffect(EpuletTipus* building, int32_t slot);
// Deletes the buildings' particles of the shown battlefield.
void RefreshAllEpuletParticle();
// While a building is placed the buildings cannot be picked, so that the pointer reaches the ground.
void SetBuildingTestValues();

// --- Small info panel ----------------------------------------------------------------------------------------------
// The planet model was loaded for the panel and is still KisInfoMeshPointer.
extern bool legutobbbolygovoltbetoltve;
// The model the panel shows by ColonyInfoMod, or null.
XVBStruct* GetSelectedMeshPointer();
