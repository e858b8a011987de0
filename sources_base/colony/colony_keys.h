// The colony screen's keyboard: camera keys, unit groups and orders, the planet switch, building commands and, in
// debug mode, the developer keys that edit units, building heights and the building blink markers. Legacy thread.
#pragma once

#include <cstdint>

// The camera presets the camera key steps through (modes 0 to 2; mode 3 follows the first selected unit).
extern int32_t NextCameraMode;
extern const float PresetCameraZoom[3], PresetCameraRotate[3], PresetCameraPitch[3];
// The rotation a preset transition aims at.
extern float ColonyTargetRotate;
// Debug values of the developer keys.
extern int32_t testx, testy;

// A key going down (code, 0, true) or up (code, 0, false), or a typed character (0, character, true).
void ColonyKeyboardHandler(int code, int character, bool pressed);
// Releases the six camera keys.
void ColonyInitKeyboard();
// The planet switch: to the previous (direction < 0) or the next acceptable planet, when the switch is allowed.
void Colony_SwitchPlanet(int direction);
