// The space battle's screen state (its rules, the battle slots and their game step, are spacewar_battles). Legacy
// thread only.
#pragma once

#include "sources_base/colony/colony_elements.h"
#include "sources_base/sound/sound.h"
#include "sources_base/space_battle/spacewar_battles.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/world/inter_records.h"

#include <cstddef>
#include <cstdint>

// Progress 0..1 of the running view flight.
extern float nezetvisszaallitG;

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

