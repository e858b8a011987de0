// The legacy-thread half of the input path: every 10 ms sub-tick DoKeyboard empties the key ring the main thread
// fills, acts on the keys the game handles itself (screen keys, pause and game speed, the chat line, the shared
// single-line text entry) and passes the rest to the current screen; DoGesture passes the finger converter's
// two-finger samples to the screens that take them. Legacy thread.
#pragma once

#include <cstdint>

struct sGestureData;

// The entry being processed: its code, and its kind as in the key ring (0 character, 1 press, 2 release).
extern int32_t Key_Buffer;
extern uint8_t Key_Virt;

// --- Text entry ----------------------------------------------------------------------------------------------
// One single-line editor shared by every screen: a screen opens it by filling these fields and setting IOMode;
// the keyboard edits the text and calls the screen back on Return and Escape. The main loop closes it on every
// screen change.

extern bool IOMode;             // text entry is open
extern int32_t IOAzonosito;     // which entry: 1 the chat line; 21, 22 galaxy map, 141 lobby, 151/152/154 main menu
extern char* IOString;          // the text being edited (Latin-1, NUL-terminated), at least IOMaxLen + 1 bytes
extern char IOStringBackup[200]; // restored when Escape cancels an entry on the galaxy map
extern int32_t IOMaxLen;        // largest number of characters
extern int32_t IOX, IOY, IOCharSize, IOColor; // where and how the screens draw the entry
extern int32_t IOKurzor;        // cursor index
extern bool IOGombnyomasraTorles; // clear-on-key: the next edit first empties a pre-filled text

// The chat line's buffer; the chat line holds 52 characters.
extern char EnterChatText[200];
// The chat line is open for typing (it is typed in the top bar, where the ticker and the hints stand).
bool Keyboard_ChatLineOpen();

// Processes every queued key entry.
void DoKeyboard();
// Takes the next key entry into Key_Buffer and Key_Virt: from the tutorial's recorded state while a tutorial
// plays, else from the key ring (recorded first while a tutorial recording runs). False when there is none.
bool ReadNext();
// Drops all queued keys.
void ClearKeyboardBuffer();
// Passes a key to the current screen's handler: a virtual key with character 0, or a character with virtual key
// 0. A key for a screen without a handler is dropped.
void DispatchKeyboard(int vk, int ch, bool pressed);

// Passes every waiting gesture sample, oldest first, to DispatchGesture.
void DoGesture();
// Copies the oldest gesture sample of the finger converter; false when there is none.
bool ReadNextGesture(sGestureData& gesture);
// Passes a sample to the current screen's gesture handler; dropped for a screen without one.
void DispatchGesture(const sGestureData& gesture);
