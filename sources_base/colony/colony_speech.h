// The colony's speech table: the recorded lines of the ground units, registered with the colony's speaking director
// by voice set, soldier and event. The space battle's table uses the same voice files.
#pragma once

// The speech events of the ground units (folders under "Sounds/Colony/Speech/").
enum : int {
    BESZED_MOVE = 0,
    BESZED_SELECTION = 1,
    BESZED_ATTACK = 2,
    BESZED_RETREAT = 3,
    BESZED_SELF_DESTRUCT = 4,
    BESZED_HIT = 5,
    BESZED_DYING = 6,
    BESZED_DEAD = 7,
    BESZED_ENEMY_HIT = 8,
    BESZED_ENEMY_DEAD = 9,
    BESZED_ENEMY_RETREAT = 10,
    BESZED_WEAPONS = 16,
};

// Once at start-up: the speech switch follows the sound switch, and every line of the table is registered with
// ColonySpeaker (speakers 1-3 voice set H, 4-6 set B, 7-9 set P; soldier n of a set is its n-th speaker).
void InitColonySpeech();
