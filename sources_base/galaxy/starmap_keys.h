// The galaxy map's keys and touch gestures: the camera keys as held flags (and typed zoom bursts) that the 10 ms
// step turns into camera motion, the fleet list's choice, stepping through own planets and fleets, the coloniser
// key, the developer's scenario and cheat keys; the gestures' camera; and the selection's repair when the story
// destroys a planet. Legacy thread only.
#pragma once

struct sGestureData;

// A key event of the galaxy map: (code, 0, pressed) for a mapped key, (0, character, true) for a typed character.
void StarmapKeyboardHandler(int key, int character, bool pressed);
// The held flags as camera motion; every 10 ms sub-step on every screen.
void StarmapKeyboardDoModifies();
// A two-finger gesture on the galaxy map (gesture switch on).
void StarmapGestureHandler(const sGestureData& gesture);
// Planet d is being destroyed: the selection moves to another known planet when d is selected.
void StarmapBolygoFelrobban(int d);
