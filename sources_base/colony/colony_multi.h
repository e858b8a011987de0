// The colony's network commands: every order that changes a colony or a ground battle is a typed command record of
// the current turn, applied when the turn is replayed, identically on every machine. Legacy thread only.
//
// Every field is an i32 of 4 bytes except the third field of MULTI_COLONY_AKNA (1 byte). A record whose sender is
// no empire, whose fields do not have their sizes or whose values lie outside their ranges is dropped. Building
// commands act only on the sender's own planets and occupied slots; unit orders only on the sender's units.
#pragma once

enum : int {
    MULTI_COLONY_EPIT = 31,          // planet, building type, grid x, grid y: build near the cell
    MULTI_COLONY_LEBONT = 32,        // planet, building slot: demolish with half the price back
    MULTI_COLONY_JAVITAS_JEL = 33,   // planet, building slot: toggle the repair bit
    MULTI_COLONY_MOZOG = 34,         // planet, unit slot, x, y: move
    MULTI_COLONY_UTPONT = 35,        // planet, unit slot, x, y: add a waypoint
    MULTI_COLONY_TAMAD = 36,         // planet, unit slot, target (a unit slot, or minus a building slot): attack
    MULTI_COLONY_ALLJ = 37,          // planet, unit slot: stop
    MULTI_COLONY_NEZI = 38,          // planet or -1: the planet whose colony view the sender has open
    MULTI_COLONY_ONMEGSEMMISITO = 39, // planet: arm the self-destruct
    MULTI_COLONY_ONMEGSEMMISITO_KI = 300, // planet: disarm it
    MULTI_COLONY_ROBBANT = 301,      // planet, unit slot, power (0 or 1): detonate the unit
    MULTI_COLONY_VISSZAVONUL = 303,  // planet: the sender's retreat on or off
    MULTI_COLONY_LEGICSAPAS = 304,   // planet, grid x, grid y, kind (0 fighters, 1 capital ships): air strike
    MULTI_COLONY_KAPCSOLO = 306,     // planet, building slot: switch the building off or on
    MULTI_COLONY_JAVIT = 307,        // planet, building slot: repair
    MULTI_COLONY_AKNA = 308,         // planet, unit slot, on (1 byte): mine laying on or off
};

// Applies the colony records of the replayed turn: all of types 31 to 39 in turn order, then those of 300 to 399.
// Types that are never sent are taken and skipped.
void MULTIGET_Colony();
