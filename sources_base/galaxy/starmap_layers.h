// The galaxy map's four 2D layers, each the render callback of an empty child of the galaxy scene, drawn in this
// order over the 3D scene: 1 the screen marks, the backdrops under the later texts, the debug overlay and the last
// order; 2 the production panel's frames and their slide, the pop-up frames and the info-off panel; 3 the info
// panels, buttons, rename field, transfer and production texts, message log, radial icons and sell pop-up frames;
// 4 the pop-up menus' rows. Almost everything is drawn only when panels are wanted: KilepesElott clear (not the
// bare frame for a leaving screen's picture) or KilepesElott2 set. Legacy thread, inside frame drawing.
#pragma once

#include <string>
#include <vector>

#include <cstdint>

// How far the bottom-right info-off panel has slid in (0..1); rebuilt every frame by layers 1 and 2.
extern float StarmapInfoOffHoltart;
// The radial icon ring shows this frame (layer 1 decides, layer 3 draws its icons).
extern bool StarmapVoltRopikonAlap;
// Non-zero while the side panel slides out after the transfer panel or the fleet list closed (layer 2 keeps it).
extern float StarmapOffTransferKellKiZoom;
// Non-zero: a ground-unit transfer was opened from the planet close-up (the transfer input sets it).
extern float StarmapOffPlanetInfoKellKiZoom;

// The icon cell of each radial action (0..18) and the four icon places relative to the ring's origin (1..4).
extern const int32_t Starmap_RopIkonKonvert[19];
extern const int32_t Starmap_RopIkonX2[5], Starmap_RopIkonY2[5];

void StarmapGfx2D_1();
void StarmapGfx2D_2();
void StarmapGfx2D_3();
void StarmapGfx2D_4();

// Panels are wanted: not the bare frame drawn for a leaving screen's picture.
bool StarmapPanelsWanted();
// The standard translucent panel of the galaxy layers in slot n of the fader set starf.
void StarmapSlotPanel(int n, float x, float y, float w, float h);
// The rectangles of the lines layer 3 writes at the map's top left this frame, added to boxes as x0, y0, x1, y1 on
// the logical screen (ends excluded): the game's lines (a scenario's "Months left") and the message log.
void StarmapTextLineBoxes(std::vector<int>& boxes);

// The transfer panel's texts (names, ground-unit figures, the visible page of the list) and the list's entry
// count into StarmapTransferHanyHely.
void StarmapTransferTexts();
// The production panel's texts and progress bars (PrShipTrans, PrTankTrans) and the design pop-up's frame.
void StarmapProductionTexts();

// The planet list pop-up's widths in characters: the longest own planet name and the longest production text.
void StarmapPlanetListWidths(int* names, int* production);
// The space-base removal pop-up's one row: the removal format with the base design's name and its sale value.
std::string StarmapRemoveSpaceBaseText();
