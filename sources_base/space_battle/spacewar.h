// The space battle's slots and screen state: the start list of a new battle, the choice of a slot for it (or the
// running battle it joins) with its war matrix, the addressed slot and the game step of every slot. Legacy thread
// only.
#pragma once

#include "sources_base/colony/colony_elements.h"
#include "sources_base/sound/sound.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/world/inter_records.h"

#include <cstddef>
#include <cstdint>

// The start list of the next space battle, entries 1 to SpWarHanyFlotta (entry 0 unused); the battle command
// carries it whole (30 bytes).
struct SpFlottaTipus {
    int16_t flotta;   // fleet index, -1 an entry to skip
    int16_t oldal;    // side tag: 1 attacker, 2 defender
    int16_t harmadik; // not read by the battle set-up
};
INTER_PIN_RECORD(SpFlottaTipus, 6);
constexpr int SP_FLOTTAK_MAX = 4;
extern SpFlottaTipus spFlottak[SP_FLOTTAK_MAX + 1];
static_assert(sizeof spFlottak == 30, "the start list travels whole");
extern int32_t SpWarHanyFlotta;
// The planet fought over (0 open space) and, in bit 0, that a ground battle follows the space battle.
extern int32_t spKozeliBolygo;
extern uint8_t spFoldiharcElottiUrharc;

// The addressed slot: every operation on the shown battle goes through the pair.
extern int32_t AktSpaceWar;
extern SpwC* AktSpaceWarp;
// Force an asteroid field in new battles (console "asteroids").
extern bool asteroidak;
// Progress 0..1 of the running view flight.
extern float nezetvisszaallitG;

// Puts the fleets of the start list into the lowest running slot that holds one of them, else into the lowest free
// slot (reset first), and rebuilds its war matrix; answers the slot, -1 with all ten busy. The slot is addressed.
int SpaceWar_NewBattle();
void SpaceWar_Init();

// Applies the battle commands of the replayed turn (types 110 to 119, then 1100 to 1110) and ends a network battle
// once every human player has left it. Records that do not fit the running slot they name are dropped.
void MULTIGET_SpaceWar();

// --- Screen 11 ---------------------------------------------------------------------------------------------------
// The command of a player who has left the finished battle (no fields).
constexpr int MULTI_SPWAR_LEFT = 1101;

// The battle screen has been entered for the running battle and not yet left finished.
extern bool spacewarbanvanbarkacs;
// The screen bans as they stood when a battle took the lock.
extern bool backKepernyokLetiltva[20];
// The battle's sounds (the first is the big blast); released on leaving the screen.
constexpr int SPWAR_HANGOK = 42;
extern Hang SpWar_Hangok[SPWAR_HANGOK];
// The battle view's camera interpolators, fed by gestures.
extern cValueInterpolator2 MoveX_Interpolator, MoveY_Interpolator, Zoom_Interpolator, Rotate_Interpolator;

// Entry: button texts, the lock on screens and speed, the pointer pulled in from the edge; from any screen but the
// galaxy map (or the options over a running battle) the galaxy map comes first and goes on to the battle.
void SpaceWar_Belep();
// Exit to AktKep: first the flight back to the galaxy map; then the graphics go, a finished battle ends (in a
// network game when every player has left it) and the lock is lifted, an unfinished one keeps it, paused.
void SpaceWar_Kilep();
// Per-frame input and drawing of every slot in index order, only on screen 11.
void SpaceWar_Main();
void GFX_SpaceWar();
// The animation step of the addressed slot, only on screen 11: the slot's own step, the keyboard's zoom and yaw
// inputs cleared, the gesture interpolators advanced into the view.
void FRISSIT_SpaceWar2();
// Shows slot n instead of the addressed one.
void SpaceWar_ChangeBattle(int n);
// The addressed slot has a selection with at least one ship of the local player (the touch toolbar's modifiers).
bool SpaceWarOwnShipsSelected();
// The small and the large info panel of the addressed slot (the galaxy map's panels call them).
void SpaceWarkisinfo(int a, int b, int c);
void SpaceWarnagyinfo(int a, int b);
// A text of the text table used as a format with the one argument value: integer conversions take it, "%%" is a
// percent sign, any other conversion stays as written; cut to size - 1 bytes.
void SpaceWarSzovegFormaz(const char* text, int value, char* out, size_t size);

// The game step of every slot in index order, only while the battle screen is shown or in a network game; the
// addressed slot is the same afterwards.
void FRISSIT_SpaceWar();
