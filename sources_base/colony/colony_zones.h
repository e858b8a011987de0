// The colony screen's pointer: its 32 hot zones (the lower bar's buttons, the radar, the building-choice panel, the
// planet-name panel, the planet-info panel's controls and the 3D surface), their per-frame enabling with the pointer
// shape, the action of each zone, the drop-down lists, planet-info mode and the toolbar's group buttons. Legacy
// thread only.
#pragma once

#include <cstdint>

// The open drop-down list: top-left corner, columns, rows, and the entry under the pointer (-1 none). Which list is
// open is told by ColonySelectEpuletMode, ColonySelectTax, ColonySelectAutoBuild or ColonySelectPriority.
extern int32_t colSelectX, colSelectY, colSelectSz, colSelectMa, colSelected;
// When the building-choice panel was pressed (ms of the clock).
extern uint32_t SelectBuildingMikorVoltLenyomas;
// The left button as it was in the previous frame that ran the zone actions.
extern bool VoltMouse_Bal;
// The selection marker's size: a click on another building restarts it at 500.
extern float BSelSize;

// Defines the 32 zones; once at entry.
void Colony_MouseInit();
// Enables the zones for this frame, renews the planet-name panel's tooltip and picks the pointer shape.
void Colony_MouseInit2();
// The action of the zone in AktIkon2.
void Colony_Main();
// Opens planet-info mode, dropping the selected building and the placement.
void Colony_EnterPlanetInfo();
// A toolbar group button: stores (store) or recalls the unit selection group while the ground battle is undecided.
void colony_group_callback(bool, bool store, int group);

// Ends the placement of a building model (the view removes it).
void Colony_CancelPlacement();
// Planet-info mode on or off; opening drops the selected building and the placement.
void Colony_TogglePlanetInfo();
// The switch order (command 306) for the selected building, or for the building of the first selected unit when
// that unit is a turret; nothing is sent without one. The click sounds either way.
void Colony_SwitchSelectedBuilding();
// The retreat order (command 303) is offered: every used unit slot holds a unit whose transporter still
// approaches and that does not wait aboard it.
bool Colony_RetreatAllowed();
// A planet setting order (command 25) of AktPlanet.
void Colony_SendPlanetSetting(int kind, int value);
