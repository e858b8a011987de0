// The main-thread half of the legacy game's input: platform events update the legacy mouse state at once, keys
// and typed characters go into a ring of 256 entries that the legacy thread empties, and Escape and a few tutorial
// keys act at once. In touch mode finger input reaches the handler as mouse events converted by the finger
// converter and released one per frame. Main thread, while the legacy thread is parked.
#pragma once

#include <SDL_events.h>

#include <cstdint>

// --- Key ring ----------------------------------------------------------------------------------------------------
// Empty when fk_from == fk_to, full when (fk_to + 1) % FKBUF_SIZE == fk_from: at most 255 entries; one more is
// dropped. A key typed is up to four entries (Shift down and up, the character, the key's release), and the legacy
// thread empties the ring only between frames: a ring of 20 lost the letters typed during one slow frame, so it
// holds a whole chat line (52 characters) typed within one frame.

enum : int { FKBUF_SIZE = 256 };
enum : uint8_t {
    FKVIRT_CHAR = 0,    // a typed character (Latin-1 byte, sign-extended)
    FKVIRT_PRESS = 1,   // a key press (legacy key code)
    FKVIRT_RELEASE = 2, // a key release
};

extern int32_t FKBuf[FKBUF_SIZE];
extern uint8_t FKVirt[FKBUF_SIZE];
extern int32_t fk_from; // read position
extern int32_t fk_to;   // write position

// The game window is active: the main loop draws frames only while it is set (true at start).
extern bool IsActive;

// --- Entry points of the game screen -----------------------------------------------------------------------------

// Hands one platform event to the legacy game; nothing for a null event.
void QTV_MainCallBack(SDL_Event* event);
// Once per frame: releases the converted touch events due and hands each to the handler; their number.
int QTV_UpdateEvents();
// Resets the legacy drawing layer's cached render state; the bridge calls it before the first batch of a frame.
void QTV_GlSetDefaults();
// The main loop's message pump; does nothing.
void HANDLEMESSAGES();

// --- The handler -------------------------------------------------------------------------------------------------

// Touch mode: keys and text go straight to the handler, mouse events are ignored, everything else goes to the
// converter. Otherwise the event goes through the converter's finger tracking, then to the handler as it came.
void MainCallBack(SDL_Event& event);
// Updates the legacy state from one event. A mouse motion's position is rewritten to legacy screen coordinates.
void MainCallBackEventHandler(SDL_Event& event);
// The converter's intake and per-frame update as the handler uses them.
int ConvertFingerEventToMouse(const SDL_Event& event);
int ConvertFingerEventToMouseUpdate();
// A platform key to a legacy key code (Windows virtual-key numbers): true for the keys the legacy game knows;
// otherwise false with the platform key code unchanged.
bool remapKeyCodes(const SDL_Keysym& key, int& code);
// Opens the options screen, or returns from it.
void ESC_Pressed();
